#include "platform/internal/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Item = key_script::Item;

std::vector<uint8_t> AllBytes(const std::vector<Item>& items) {
  std::vector<uint8_t> bytes;
  for (const Item& item : items) bytes.insert(bytes.end(), item.bytes.begin(), item.bytes.end());
  return bytes;
}

TEST(KeyScript, NamedKeysAndPlainText) {
  struct Case {
    const char* script;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"{Enter}{Esc}{BS}{Tab}", {0x0D, 0x1B, 0x08, 0x09}},
      {"{Up}{Down}{Left}{Right}{Del}", {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D, 0, 0x53}},
      {"{Ctrl-A}{Ctrl-Z}{Hex:1E}{Hex:e0}", {0x01, 0x1A, 0x1E, 0xE0}},
      {"a{{b}", {'a', '{', 'b', '}'}},
      {"Ｘ", {0x82, 0x77}},
  };
  for (const Case& c : cases) {
    std::vector<Item> items;
    std::string error;
    ASSERT_TRUE(key_script::Parse(c.script, items, error)) << c.script << ": " << error;
    EXPECT_EQ(AllBytes(items), c.bytes) << c.script;
  }
}

TEST(KeyScript, EachKeyIsOneItemAndShotsKeepTheirPlace) {
  std::vector<Item> items;
  std::string error;
  ASSERT_TRUE(key_script::Parse("x{Shot:a b.png}{Down}軸", items, error));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].kind, Item::Kind::Shot);
  EXPECT_EQ(items[1].path, "a b.png");
  EXPECT_EQ(items[2].bytes.size(), 2u);  // an extended key comes at once
  EXPECT_EQ(items[3].bytes.size(), 2u);  // so does a double-byte character
  EXPECT_EQ(items[3].kind, Item::Kind::Text);
}

TEST(KeyScript, BusyKeysCarryTheirCheckCount) {
  struct Case {
    const char* script;
    std::vector<uint8_t> bytes;
    int checks;
  };
  const Case cases[] = {
      {"{Busy:E}", {'E'}, 1},
      {"{Busy:e:3}", {'e'}, 3},
      {"{Busy:Esc:2}", {0x1B}, 2},
      {"{Busy:Hex:12}", {0x12}, 1},
      {"{Busy:Hex:12:4}", {0x12}, 4},
      {"{Busy::}", {':'}, 1},
  };
  for (const Case& c : cases) {
    std::vector<Item> items;
    std::string error;
    ASSERT_TRUE(key_script::Parse(c.script, items, error)) << c.script << ": " << error;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, Item::Kind::Busy) << c.script;
    EXPECT_EQ(items[0].bytes, c.bytes) << c.script;
    EXPECT_EQ(items[0].busyChecks, c.checks) << c.script;
  }
}

TEST(KeyScript, FaultsNameTheirPlace) {
  for (const char* script : {"{Enter", "{Nope}", "{Hex:G1}", "{Ctrl-1}", "😀", "\xff", "{Busy:}", "{Busy:EE}",
                             "{Busy:E:0}", "{Busy:E:x}"}) {
    std::vector<Item> items;
    std::string error;
    EXPECT_FALSE(key_script::Parse(script, items, error)) << script;
    EXPECT_NE(error.find("offset"), std::string::npos) << error;
  }
}

TEST(KeyScript, SaveDefNamesAFileOrLeavesItToTheProgram) {
  std::vector<Item> items;
  std::string error;
  ASSERT_TRUE(key_script::Parse("{SaveDef}x{SaveDef:a b.fx}", items, error)) << error;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, Item::Kind::SaveDefinition);
  EXPECT_EQ(items[0].path, "");
  EXPECT_EQ(items[2].kind, Item::Kind::SaveDefinition);
  EXPECT_EQ(items[2].path, "a b.fx");
  for (const char* script : {"{SaveDef:}", "{SaveDefs}"}) EXPECT_FALSE(key_script::Parse(script, items, error));
}

TEST(KeyScript, NestedBusyKeysAreRefusedWithoutTryingEverySplit) {
  // {Busy:Busy:...E:1:1...} has a key that is itself a busy key: refused.
  // Read level by level in every way its colons allow, 60 levels would
  // take 2^60 looks.
  std::string script = "{";
  for (int level = 0; level < 60; ++level) script += "Busy:";
  script += "E";
  for (int level = 0; level < 60; ++level) script += ":1";
  script += "}";
  std::vector<Item> items;
  std::string error;
  EXPECT_FALSE(key_script::Parse(script, items, error));
  EXPECT_NE(error.find("unknown key {Busy:Busy:"), std::string::npos) << error;
  EXPECT_NE(error.find("at offset 0"), std::string::npos) << error;
}

}  // namespace
