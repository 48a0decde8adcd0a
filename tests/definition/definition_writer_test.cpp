// SPDX-License-Identifier: GPL-3.0-or-later
// Writing definition files: the text of a definition, what it refuses, and
// that the reader gets back exactly what was written (numbers, names and
// the ";zerlin" setting lines).

#include "definition/definition_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "definition/definition_file.h"
#include "definition/definition_screens.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "screen/cp932.h"
#include "support/in_process.h"
#include "support/run_program.h"

namespace {

using definition::Definition;
using definition::LoadStatus;
using definition::StartupImage;

// Takes definitions through the writer and back through the reader. Format turns a definition into
// bytes under a fixed date and time, so the header line can be compared exactly. Load puts bytes
// into the running test's own file, starts headless with that path and reads it, and the result is
// then found in TheStartupImage(). That image is shared and each Load replaces it, so its values
// must be checked before the next one. Other tests go through the menu or check the file name made
// from a definition's name.
const dos::Date kDate{2026, 12, 19};
const dos::Time kTime{6, 8, 0};

// The size must be that of the field. For the startup image the tests pass it as a number: 89 for
// the formula, 81 for a parameter formula and 31 for a parameter name.
std::string Text(const char* text, size_t size) { return std::string(text, fixed_text::Length(text, size)); }

std::string Format(const Definition& d, std::string* error = nullptr) {
  // Set on every call because Load sets a different tag; a test that loops over both would
  // otherwise write the reader's tag into the header.
  definition::SetVersionTag("Ver1.3");
  std::string bytes;
  std::string message;
  const bool ok = definition::FormatDefinitionFile(d, kDate, kTime, bytes, message);
  if (error != nullptr) *error = message;
  // Success and output must go together: a refused definition leaves no partial text behind.
  EXPECT_EQ(ok, !bytes.empty()) << message;
  return bytes;
}

// The file of the current test read back as at start-up (tests run side by
// side, each with its own file).
std::string WrittenPath() {
  return test_support::OutputPath(std::string("written_") +
                                  testing::UnitTest::GetInstance()->current_test_info()->name() + ".fx");
}

LoadStatus Load(const std::string& bytes) {
  const std::string path = WrittenPath();
  // WriteFixture gets the bare file name while StartHeadless gets the whole path, so both must
  // lead to the same directory. If there were no slash, rfind would give npos, npos + 1 wraps to 0
  // and the whole string is used.
  test_support::WriteFixture(path.substr(path.rfind('/') + 1), bytes);
  test_support::StartHeadless("", {path});
  // Follows the start and differs from the tag Format writes, so a file is read under another tag
  // than it was written with.
  definition::SetVersionTag("V1.1 ");
  return definition::LoadDefinitionFile();
}

// Setting lines come first, then the formula, one line per axis (high, low, tick, label), the two
// angles and the parameters. A name that cannot stand on its own line gets a placeholder made from
// its index, and a name line holds the real one: entry 10 is written as "P10_=2.0" with ";zerlin
// name 10 C:".
TEST(DefinitionWriter, TheBuiltInDefinition) {
  // Names such as C: would end early on their own lines; name lines keep them.
  const std::string expected = cp932::FromUtf8(
      "; Zerlin Ver1.3 が保存した定義 2026-12-19 06:08:00\r\n"
      ";zerlin origin 300 250\r\n"
      ";zerlin lengths 160 160 300\r\n"
      ";zerlin grid 10\r\n"
      ";zerlin scale yes\r\n"
      ";zerlin printer 5 yes\r\n"
      ";zerlin name 10 C:\r\n"
      ";zerlin name 11 C;\r\n"
      ";zerlin name 12 C<\r\n"
      ";zerlin name 13 C=\r\n"
      "2*Sin(x)*Cos(y)^2\r\n"
      "2.8, 0, 1 \"Ｘ\"\r\n"
      "4, -2, 1 \"Ｙ\"\r\n"
      "2.2, -1.1, 1 \"Ｚ\"\r\n"
      "-60 60\r\n"
      "C0=2.0\r\nC1=2.0\r\nC2=2.0\r\nC3=2.0\r\nC4=2.0\r\nC5=2.0\r\nC6=2.0\r\nC7=2.0\r\nC8=2.0\r\nC9=2.0\r\n"
      "P10_=2.0\r\nP11_=2.0\r\nP12_=2.0\r\nP13_=2.0\r\n");
  EXPECT_EQ(Format(definition::BuiltInDefinition()), expected);
}

TEST(DefinitionWriter, TextsTheFileCannotHoldAreRefused) {
  struct Case {
    const char* what;
    // A plain function pointer is enough since the lambdas below capture nothing.
    void (*change)(Definition&);
    const char* message;
  };
  // The memset cases fill a field to its last byte and leave no terminator. That gives 23, 81 and
  // 31 characters, each one more than the file keeps, so the writer has to measure within the
  // field size.
  const Case cases[] = {
      {"label with a quote", [](Definition& d) { fixed_text::Copy(d.axes[1].label, "a\"b"); },
       "the Y axis name \"a\"b\" holds a quote"},
      {"label with an apostrophe", [](Definition& d) { fixed_text::Copy(d.axes[0].label, "it's"); },
       "the X axis name \"it's\" holds a quote"},
      {"label of 23 bytes", [](Definition& d) { std::memset(d.axes[2].label, 'z', sizeof d.axes[2].label); },
       "is 23 bytes long; the file keeps 22"},
      {"label with a line end", [](Definition& d) { fixed_text::Copy(d.axes[0].label, "a\rb"); },
       "holds a control character"},
      {"formula with a control character", [](Definition& d) { fixed_text::Copy(d.formula, "X\x1AY"); },
       "holds a control character"},
      {"parameter formula with a blank", [](Definition& d) { fixed_text::Copy(d.parameters[3].formula, "X + 1"); },
       "parameter \"C3\": its formula \"X + 1\" holds a blank"},
      {"parameter formula with a comma", [](Definition& d) { fixed_text::Copy(d.parameters[0].formula, "1,5"); },
       "holds \",\""},
      {"parameter formula with a semicolon", [](Definition& d) { fixed_text::Copy(d.parameters[0].formula, "1;"); },
       "holds \";\""},
      {"parameter formula of 81 characters",
       [](Definition& d) { std::memset(d.parameters[0].formula, '1', sizeof d.parameters[0].formula); },
       "its formula is 81 characters long; the file keeps 80"},
      {"parameter name of 31 characters",
       [](Definition& d) { std::memset(d.parameters[0].name, 'N', sizeof d.parameters[0].name); },
       "the name is 31 characters long; the file keeps 30"},
      {"no parameter",
       [](Definition& d) {
         // Clearing the names is enough; the formulas stay, so an entry counts as a parameter by
         // its name.
         for (auto& parameter : d.parameters) parameter.name[0] = '\0';
       },
       "there is no parameter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy per case, so that one broken field cannot cause the refusal expected for the
    // next.
    Definition d = definition::BuiltInDefinition();
    c.change(d);
    std::string error;
    EXPECT_EQ(Format(d, &error), "");
    // Only part of the message is compared, as some cases give just its telling end.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(DefinitionWriter, NumbersAreTheShortestTextThatReadsBackTheSame) {
  struct Case {
    double value;
    const char* text;
  };
  // The values cover a negative zero, a fraction that needs sixteen digits, both notations (1e-07
  // but 12345678) and the largest and smallest positive doubles.
  const Case cases[] = {
      {0.1, "0.1"},      {-1.25, "-1.25"},       {1.0 / 3.0, "0.3333333333333333"}, {-0.0, "-0"},
      {1e-7, "1e-07"},   {12345678.0, "12345678"}, {DBL_MAX, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Definition d = definition::BuiltInDefinition();
    // The same value goes into an axis line and the angle line, so both places where numbers are
    // written and read are covered.
    d.axes[0].tick = c.value;
    d.view.angleZ = c.value;
    const std::string file = Format(d);
    // 2.8 and 0 are the built-in X high and low, which pins the match to the tick of the X axis.
    EXPECT_NE(file.find(std::string("2.8, 0, ") + c.text + " \""), std::string::npos) << file;
    ASSERT_EQ(Load(file), LoadStatus::Loaded);
    const StartupImage& image = definition::TheStartupImage();
    // Compares the bytes because == takes -0.0 and 0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&image.axes[0].tick, &c.value, sizeof c.value), 0) << image.axes[0].tick;
    EXPECT_EQ(std::memcmp(&image.angleZ, &c.value, sizeof c.value), 0) << image.angleZ;
  }
}

// Formula lines as the reader takes them: leading blanks dropped, a line
// that would look like a comment kept from being one.
TEST(DefinitionWriter, FormulaLinesReadBackAsTheMenuMeantThem) {
  struct Case {
    const char* formula;
    const char* line;
    const char* read;
  };
  // A formula starting with ; or ' is written with one blank before it, which the reader drops
  // again: ";X" goes out as " ;X" and returns as ";X". Inner tabs and trailing blanks survive. An
  // empty formula still takes a line of its own, between the last name line and the X axis, so the
  // lines after it keep their places.
  const Case cases[] = {
      {"  X+Y", "\r\nX+Y\r\n", "X+Y"},
      {";X", "\r\n ;X\r\n", ";X"},
      {"'X", "\r\n 'X\r\n", "'X"},
      {"X\t*Y ", "\r\nX\t*Y \r\n", "X\t*Y "},
      {"", "C=\r\n\r\n2.8", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    Definition d = definition::BuiltInDefinition();
    fixed_text::Copy(d.formula, c.formula);
    const std::string file = Format(d);
    EXPECT_NE(file.find(c.line), std::string::npos) << file;
    ASSERT_EQ(Load(file), LoadStatus::Loaded);
    EXPECT_EQ(Text(definition::TheStartupImage().formula, 89), c.read);
  }
}

// Every parameter comes back with its exact name in its place, free slots
// closed up; the reader's own rules would upper-case "alpha", end "C:" at
// its colon and not read a Japanese name at all.
TEST(DefinitionWriter, ParameterNamesComeBackExactly) {
  Definition d = definition::BuiltInDefinition();
  // The empty third name is a free slot, so later entries move up by one: "C:" from slot 3 is
  // written as entry 2, with the placeholder P2_. The Japanese name becomes entry 3, but P3_ is a
  // real name in this list, so its placeholder grows to P3__.
  const char* names[] = {"Amp", "alpha", "", "C:", "係数", "P3_", "x_1"};
  // Empties all entries first, or the built-in C7 to C13 would follow the seven names below.
  for (int k = 0; k < definition::kParameterCount; ++k) d.parameters[k] = definition::ParameterEntry{};
  for (int k = 0; k < 7; ++k) {
    fixed_text::Copy(d.parameters[k].name, Sj(names[k]));
    // The formula carries the original slot number, which shows where an entry came from after the
    // slots close up.
    fixed_text::Copy(d.parameters[k].formula, ("X*" + std::to_string(k)).c_str());
  }
  const std::string file = Format(d);
  // The placeholder for "C:" must not be the name of another parameter.
  for (const char* line : {"\r\nAmp=X*0\r\n", "\r\nAlpha=X*1\r\n", "\r\nP2_=X*3\r\n", "\r\nP3__=X*4\r\n",
                           "\r\nP3_=X*5\r\n", "\r\nX_1=X*6\r\n", ";zerlin name 1 alpha\r\n", ";zerlin name 2 C:\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << cp932::ToUtf8(file);
  ASSERT_EQ(Load(file), LoadStatus::Loaded);
  const StartupImage& image = definition::TheStartupImage();
  const char* expected[] = {"Amp", "alpha", "C:", "係数", "P3_", "x_1", ""};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(Text(image.parameters[k].name, 31), Sj(expected[k])) << k;
  }
  // "X*5" in entry 4 proves that the formula moved together with its name, P3_ from slot 5.
  EXPECT_EQ(Text(image.parameters[4].formula, 81), "X*5");
}

TEST(DefinitionWriter, SettingLinesAreReadBackAndBadOnesReported) {
  // Laid out differently from the writer's output: blanks without commas between the numbers and
  // apostrophes around the labels. Only entries 0 and 1 are parameters, which matters for the name
  // lines.
  const std::string body = "X*Y\r\n1 0 1 'x'\r\n1 0 1 'y'\r\n1 0 1 'z'\r\n-60 60\r\nA=1\r\nB=2\r\n";
  // The first lines hold accepted values, many of them at the limits of the menu entries, such as
  // 500 for origin X and 40 for the grid. The later ones fail in different ways: 501 is out of
  // range, the grid has no number, "maybe" is neither yes nor no, and "colour" is no known
  // setting.
  const std::string settings =
      "; made by hand\r\n"
      ";zerlin origin 500 60\r\n;zerlin lengths 40 500 800\r\n;zerlin grid 40\r\n;zerlin scale no\r\n"
      ";zerlin printer 50 no\r\n;zerlin name 1 b\r\n;zerlin name 5 Unused\r\n"
      ";zerlin origin 501 60\r\n;zerlin grid\r\n;zerlin scale maybe\r\n;zerlin colour 3\r\n;zerlinorigin 1 2\r\n";
  ASSERT_EQ(Load(settings + body), LoadStatus::Loaded);
  const StartupImage& image = definition::TheStartupImage();
  // Still 500, so the refused line with 501 did not overwrite the accepted one before it.
  EXPECT_EQ(image.view.originX, 500);
  EXPECT_EQ(image.view.originY, 60);
  EXPECT_EQ(image.view.lengthX, 40);
  EXPECT_EQ(image.view.lengthY, 500);
  EXPECT_EQ(image.view.lengthZ, 800);
  EXPECT_EQ(image.view.gridLines, 40);
  EXPECT_FALSE(image.view.showScale);
  EXPECT_EQ(image.print.printerOffset, 50);
  EXPECT_FALSE(image.print.printerDouble);
  // The name line replaces the "B" that the parameter line gave.
  EXPECT_EQ(Text(image.parameters[1].name, 31), "b");
  EXPECT_EQ(Text(image.parameters[5].name, 31), "");  // a name line names no free slot
  // The bad lines, one each, before the formula (a line without the blank
  // after "zerlin" is a plain comment).
  for (int row = 0; row < 4; ++row) EXPECT_EQ(test_support::ScreenRow(row).rfind(" 設定行を無視:;zerlin ", 0), 0u);
  EXPECT_EQ(test_support::ScreenRow(4), " 関数=X*Y");

  // The menu starts from them, also after Init.
  menu::InitMenus();
  test_support::StartHeadless("", {WrittenPath()});
  definition::InitDefinitionScreens();
  // Differs from both the file's 500 and the built-in 300, so the check below tells which of them
  // the rebuild went back to.
  menu::SlotSubmenu(definition::kSlotView).items[definition::kViewOriginX].intValue = 100;
  definition::BuildDefinitionMenu(definition::NameEntry::Keep);
  definition::CollectDefinition();
  const Definition& d = definition::TheDefinition();
  EXPECT_EQ(d.view.originX, 500);
  EXPECT_EQ(d.view.lengthZ, 800);
  EXPECT_EQ(d.view.gridLines, 40);
  EXPECT_EQ(d.print.printerOffset, 50);
  EXPECT_DOUBLE_EQ(d.view.angleX, -60.0);

  // Without setting lines: the built-in values.
  ASSERT_EQ(Load(body), LoadStatus::Loaded);
  // The same path was loaded with settings just before, so 300 instead of 500 shows that nothing
  // is carried over from the earlier load.
  EXPECT_EQ(definition::TheStartupImage().view.originX, 300);
  EXPECT_EQ(definition::TheStartupImage().print.printerOffset, 5);
  EXPECT_EQ(Text(definition::TheStartupImage().parameters[1].name, 31), "B");
}

// What the menu holds is saved, without changing the menu or the definition.
TEST(DefinitionWriter, MenuDefinitionLeavesTheMenuAsItIs) {
  test_support::StartHeadless();
  menu::InitMenus();
  definition::InitDefinitionScreens();
  menu::MenuItem& gridLines = menu::SlotSubmenu(definition::kSlotGridAndPrinter).items[definition::kGridLines];
  // 11 is not an allowed step and has to become 20 in the returned copy. CollectDefinition would
  // write that 20 back into the item; MenuDefinition must leave the 11 standing.
  gridLines.intValue = 11;
  menu::SetItemText(menu::Slot(definition::kSlotFormula).item.text, "X+Y");
  const Definition saved = definition::MenuDefinition();
  EXPECT_EQ(saved.view.gridLines, 20);
  EXPECT_EQ(Text(saved.formula, sizeof saved.formula), "X+Y");
  EXPECT_EQ(gridLines.intValue, 11);
  // No collect has run since the edit, so the shared definition keeps the built-in formula while
  // the copy has "X+Y".
  EXPECT_EQ(Text(definition::TheDefinition().formula, 89), "2*Sin(x)*Cos(y)^2");
}

TEST(DefinitionWriter, FileNamesAreMadeSafe) {
  struct Case {
    const char* name;
    const char* stem;
  };
  // Outer blanks are dropped, inner ones become underscores, and a name with nothing left gives
  // "zerlin". A dot or minus is replaced only at the start: in "../a/b" the first dot and both
  // slashes turn into underscores and the second dot stays, giving "_._a_b".
  const Case cases[] = {
      {"", "zerlin"},           {"   ", "zerlin"},          {"saddle", "saddle"},
      {"  鞍形 2  ", "鞍形_2"}, {"../a/b", "_._a_b"},       {"-rf *", "_rf__"},
      {".hidden", "_hidden"},   {"a:b?c\"d<e>f|g\\h", "a_b_c_d_e_f_g_h"}, {"x\x1By", "x_y"},
      {"v1.2+3-4_5", "v1.2+3-4_5"},
  };
  for (const Case& c : cases) {
    const std::string name = Sj(c.name);
    // The name goes in as converted by Sj, but the stem is compared with the plain UTF-8 literal,
    // so the function also changes the encoding.
    EXPECT_EQ(definition::DefinitionFileStem(name.c_str(), name.size()), c.stem) << c.name;
  }
  // A lead byte with nothing after it is no character.
  EXPECT_EQ(definition::DefinitionFileStem("ab\x82", 3), "ab_");
}

}  // namespace
