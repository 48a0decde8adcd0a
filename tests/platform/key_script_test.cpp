// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/script/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Item = key_script::Item;

// Runs scripts written in a brace notation through key_script::Parse and checks the items that
// come out, or the error text when a script is refused. An item stands for one key, character or
// action; those that type something carry bytes, the others a path, points or counts. AllBytes
// joins the bytes of a whole script, so tests that use it say nothing of where one item ends and
// the next begins. Other tests check that division, and the fields of the items that are no plain
// keys.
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
  // Keys without a character code give two bytes, a zero and then the key's scan code, so {Up} is
  // 0, 0x48. Ctrl with a letter gives the letter's place in the alphabet: Z is the 26th, 0x1A. A
  // doubled opening brace stands for one, and a closing brace on its own is plain text. The
  // full-width X comes out in its two-byte Shift-JIS code, 0x82 0x77.
  const Case cases[] = {
      {"{Enter}{Esc}{BS}{Tab}", {0x0D, 0x1B, 0x08, 0x09}},
      {"{Up}{Down}{Left}{Right}{Del}", {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D, 0, 0x53}},
      {"{Ctrl-A}{Ctrl-Z}{Hex:1E}{Hex:e0}", {0x01, 0x1A, 0x1E, 0xE0}},
      // Keys of the view, with the codes the PC gives them.
      {"{PgUp}{PgDn}{Ctrl-PgUp}{Ctrl-PgDn}", {0, 0x49, 0, 0x51, 0, 0x84, 0, 0x76}},
      {"{Ctrl-Left}{Ctrl-Right}{Ctrl-Up}{Ctrl-Down}", {0, 0x73, 0, 0x74, 0, 0x8D, 0, 0x91}},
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
  // The size is asserted, not just expected, because the lines below index up to items[3] and
  // would read past the end of a shorter list.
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
  // The check count is 1 unless a number follows the key. A colon can also belong to the key: in
  // {Busy:Hex:12} the 12 is the hex value and the count stays 1, while {Busy:Hex:12:4} has both.
  // In {Busy::} the second colon is itself the key.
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
  // Here a message only has to mention an offset; the exact wording is checked in the next test. A
  // count of 0 is refused just as a count that is no number is, and {Ctrl-Home} is refused
  // although Ctrl with the arrows and page keys is accepted.
  for (const char* script : {"{Enter", "{Nope}", "{Hex:G1}", "{Ctrl-1}", "😀", "\xff", "{Busy:}", "{Busy:EE}",
                             "{Busy:E:0}", "{Busy:E:x}", "{Ctrl-Home}",
                             // Off the screen, fields missing or too many, no notch, Shift misspelt.
                             "{Drag:640,0,1,1}", "{Drag:0,0,0,480}", "{Drag:-1,0,1,1}", "{Drag:1,2,3}",
                             "{Drag:1,2,3,4,5}", "{Drag:1,2,3,x}", "{Drag:}", "{Wheel:1,2,0}", "{Wheel:1,2}",
                             "{Wheel:1,2,100}", "{Wheel:1,2,3,shift}", "{Wheel:1,2,3,Shift,4}",
                             "{Wheel:Shift,1,2,3}", "{Wheel:640,2,1}"}) {
    std::vector<Item> items;
    std::string error;
    EXPECT_FALSE(key_script::Parse(script, items, error)) << script;
    EXPECT_NE(error.find("offset"), std::string::npos) << error;
  }
}

// A notation written right with a value out of range says so; a wrong one
// is an unknown key.
TEST(KeyScript, OutOfRangeValuesAreNamedAsSuch) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Offsets count from 0, so the plain "a" before the second drag moves it to 1. The screen is 640
  // by 480, which makes 639 and 479 the last valid coordinates. Zero notches count as out of
  // range, but "shift" in small letters breaks the notation itself and gives an unknown key.
  for (const Case& c : std::vector<Case>{
           {"{Drag:640,0,0,0}", "{Drag:640,0,0,0} at offset 0 is out of range: a point off the screen"},
           {"a{Drag:0,0,0,480}", "{Drag:0,0,0,480} at offset 1 is out of range: a point off the screen"},
           {"{Wheel:1,1,100}", "{Wheel:1,1,100} at offset 0 is out of range: notches from -99 to 99"},
           {"{Wheel:1,1,0,Shift}", "is out of range: notches from -99 to 99"},
           {"{Wheel:-1,1,3}", "is out of range: a point off the screen"},
           {"{Drag:1,2,3}", "unknown key {Drag:1,2,3} at offset 0"},
           {"{Wheel:1,2,3,shift}", "unknown key {Wheel:1,2,3,shift}"}}) {
    std::vector<Item> items;
    std::string error;
    EXPECT_FALSE(key_script::Parse(c.script, items, error)) << c.script;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.script << ": " << error;
  }
}

TEST(KeyScript, DragsAndWheelTurnsAtAPixel) {
  std::vector<Item> items;
  std::string error;
  // A wheel turn keeps its point in the same from fields as the start of a drag. The last turn is
  // at row 479, the lowest one still on the screen.
  ASSERT_TRUE(key_script::Parse("{Drag:400,300,430,290}{Drag:5,6,5,6}{Wheel:60,88,-3}{Wheel:0,479,12,Shift}", items,
                                error))
      << error;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, Item::Kind::Drag);
  EXPECT_EQ(std::vector<int>({items[0].fromXPx, items[0].fromYPx, items[0].toXPx, items[0].toYPx}),
            std::vector<int>({400, 300, 430, 290}));
  // One motion a pixel along the longer way; none for a press and release
  // at one place.
  EXPECT_EQ(key_script::DragMotions(items[0]), 30);
  EXPECT_EQ(key_script::DragMotions(items[1]), 0);
  EXPECT_EQ(items[2].kind, Item::Kind::Wheel);
  EXPECT_EQ(std::vector<int>({items[2].fromXPx, items[2].fromYPx, items[2].wheelSteps}),
            std::vector<int>({60, 88, -3}));
  EXPECT_FALSE(items[2].shift);
  EXPECT_EQ(items[3].wheelSteps, 12);
  EXPECT_TRUE(items[3].shift);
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
  // The name may be left out only together with its colon, and a longer word that merely begins
  // with SaveDef is no match.
  for (const char* script : {"{SaveDef:}", "{SaveDefs}"}) EXPECT_FALSE(key_script::Parse(script, items, error));
}

TEST(KeyScript, RecordingsStartAndEndInPairs) {
  std::vector<Item> items;
  std::string error;
  // A bare {Record} starts a recording and one with a path ends it. The second pair shows that a
  // new recording may start once the one before is written.
  ASSERT_TRUE(key_script::Parse("{Record}x{Record:a b.gif}{Record}{Record:c.gif}", items, error)) << error;
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, Item::Kind::StartRecording);
  EXPECT_EQ(items[2].kind, Item::Kind::WriteRecording);
  EXPECT_EQ(items[2].path, "a b.gif");
  EXPECT_EQ(items[4].path, "c.gif");
  struct Case {
    const char* script;
    const char* message;
  };
  // Pairing is checked while parsing, so a script with an unmatched half is refused as a whole.
  // {Record} is 8 characters long, which puts whatever follows it at offset 8. In the fourth case
  // the malformed key is reported, not the recording left open before it.
  for (const Case& c : std::vector<Case>{
           {"x{Record}{Down}", "{Record} at offset 1 is never written"},
           {"{Record}{Record}{Record:a.gif}", "{Record} at offset 8 while the {Record} at offset 0 still records"},
           {"{Down}{Record:a.gif}", "{Record:a.gif} at offset 6 ends no {Record}"},
           {"{Record}{Record:}", "unknown key {Record:} at offset 8"},
           {"{Records}", "unknown key {Records}"}}) {
    EXPECT_FALSE(key_script::Parse(c.script, items, error)) << c.script;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.script << ": " << error;
  }
}

TEST(KeyScript, NestedBusyKeysAreRefusedWithoutTryingEverySplit) {
  // {Busy:Busy:...E:1:1...} has a key that is itself a busy key: refused.
  // Read level by level in every way its colons allow, 60 levels would
  // take 2^60 looks.
  std::string script = "{";
  // Builds 60 prefixes, one key and 60 counts. Each ":1" could be read as the count of its level
  // or as part of the key inside, which is where the doubling at each level comes from. No time
  // limit is set here: a parser that tried every reading would show itself by the test not ending.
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
