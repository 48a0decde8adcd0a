// SPDX-License-Identifier: GPL-3.0-or-later
// Reading definition files: small files against the values read and the
// lines written while reading.

#include "definition/definition_file.h"
#include "definition/definition_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "text/fixed_text.h"
#include "menus/menu.h"
#include "screen/cp932.h"
#include "support/in_process.h"
#include "support/run_program.h"

namespace {

using definition::LoadStatus;
using definition::StartupImage;
using test_support::ScreenRow;

// Runs the definition-file loader inside the test process on small fixture files and compares what
// it leaves behind. Load writes the file, starts a headless session with its path and returns only
// the status; the values are then read from the startup image and the progress lines from the
// screen rows. Checks therefore have to follow the load they belong to. The last test goes one
// step further, from the file through the definition to the menu and back.
std::string Text(const char* text, size_t size) { return std::string(text, fixed_text::Length(text, size)); }

// The example file of the manual, with its line ends replaced by `lineEnd`.
std::string Example(const std::string& lineEnd) {
  // The labels are full-width characters, so each line is converted to Shift-JIS before its line
  // end is added. The last line gets a line end too.
  const char* lines[] = {"; saddle with two parameters", "A*Sin(x)*Cos(y)^2+B", "2.8, 0.0, 1.0  \"Ｘ\"",
                         "4.0, -2.0, 1.0 \"Ｙ\"",          "2.2, -1.1, 1.0 \"Ｚ\"", "-60 60",
                         "A=2.0",                          "B=A*X/10"};
  std::string file;
  for (const char* line : lines) file += cp932::FromUtf8(line) + lineEnd;
  return file;
}

// The loader takes no path itself: the file has to be written and its path handed to StartHeadless
// before LoadDefinitionFile is called.
LoadStatus Load(const std::string& fileName, const std::string& content) {
  const std::string path = test_support::WriteFixture(fileName, content);
  test_support::StartHeadless("", {path});
  definition::SetVersionTag("V1.1 ");
  return definition::LoadDefinitionFile();
}

std::string Formula(const StartupImage& image) { return Text(image.formula, sizeof image.formula); }
// The index counts from 0 and is not checked. A slot the file did not fill reads as an empty text.
std::string Name(const StartupImage& image, int k) {
  return Text(image.parameters[k].name, sizeof image.parameters[k].name);
}
std::string ParameterFormula(const StartupImage& image, int k) {
  return Text(image.parameters[k].formula, sizeof image.parameters[k].formula);
}

void ExpectExample(const StartupImage& image) {
  EXPECT_EQ(Formula(image), "A*Sin(x)*Cos(y)^2+B");
  // Each row holds high, low and tick, in the order in which the file gives them.
  const double axes[3][3] = {{2.8, 0.0, 1.0}, {4.0, -2.0, 1.0}, {2.2, -1.1, 1.0}};
  const char* labels[3] = {"Ｘ", "Ｙ", "Ｚ"};
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_DOUBLE_EQ(image.axes[axis].high, axes[axis][0]);
    EXPECT_DOUBLE_EQ(image.axes[axis].low, axes[axis][1]);
    EXPECT_DOUBLE_EQ(image.axes[axis].tick, axes[axis][2]);
    EXPECT_EQ(Text(image.axes[axis].label, sizeof image.axes[axis].label), Sj(labels[axis]));
  }
  EXPECT_DOUBLE_EQ(image.angleX, -60.0);
  EXPECT_DOUBLE_EQ(image.angleZ, 60.0);
  EXPECT_EQ(Name(image, 0), "A");
  // Parameter formulas are kept as text: "2.0" is compared with its zero, not as a number.
  EXPECT_EQ(ParameterFormula(image, 0), "2.0");
  EXPECT_EQ(Name(image, 1), "B");
  EXPECT_EQ(ParameterFormula(image, 1), "A*X/10");
  EXPECT_EQ(Name(image, 2), "");
}

TEST(DefinitionFile, TheExampleWithEveryKindOfLineEnd) {
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    // The second character tells the two kinds that begin with CR apart: it is the terminating NUL
    // when the line end is CR alone.
    SCOPED_TRACE(testing::Message() << "line end " << (lineEnd[0] == '\n' ? "LF" : lineEnd[1] ? "CR LF" : "CR"));
    EXPECT_EQ(Load("example.fx", Example(lineEnd)), LoadStatus::Loaded);
    ExpectExample(definition::TheStartupImage());
  }
}

TEST(DefinitionFile, ALongPathIsTakenWhole) {
  // Cut to 89 characters this path would name another file.
  ASSERT_EQ(Load(std::string(100, 'l') + ".fx", Example("\r\n")), LoadStatus::Loaded);
  ExpectExample(definition::TheStartupImage());
}

TEST(DefinitionFile, WritesItsProgressWhileReading) {
  ASSERT_EQ(Load("progress.fx", Example("\r\n")), LoadStatus::Loaded);
  EXPECT_EQ(ScreenRow(0), " 関数=A*Sin(x)*Cos(y)^2+B");
  EXPECT_EQ(ScreenRow(1), " X,Y,Z data 読み込み");
  // The numbers are written from the values read, not echoed from the file: "0.0" appears as 0 and
  // "1.0" as 1.
  EXPECT_EQ(ScreenRow(2), "   X      2.8       0       1 Ｘ");
  EXPECT_EQ(ScreenRow(4), "   Z      2.2    -1.1       1 Ｚ");
  EXPECT_EQ(ScreenRow(5), "   Angl");
  EXPECT_EQ(ScreenRow(6), "     -60");
  EXPECT_EQ(ScreenRow(7), "      60");
  EXPECT_EQ(ScreenRow(8), " 係数読み込み");
  // The counter starts at 0 and moves on after each parameter, so the example with A and B ends at
  // 2.
  EXPECT_EQ(ScreenRow(9), "  0");
  EXPECT_EQ(ScreenRow(10), "=  1");  // what follows the name's first letter is echoed
  EXPECT_EQ(ScreenRow(11), "=  2");
}

TEST(DefinitionFile, Utf8FilesAreConvertedAndShiftJisFilesReadAsTheyAre) {
  const std::string utf8 =
      "\xEF\xBB\xBF; 鞍\nX*Y\n1 0 1 \"横軸\"\n1 0 1 '縦軸'\n1 0 1 \"高さ\"\n-60 60\nA=1\n";
  ASSERT_EQ(Load("utf8.fx", utf8), LoadStatus::Loaded);
  const StartupImage& image = definition::TheStartupImage();
  EXPECT_EQ(Text(image.axes[0].label, 23), Sj("横軸"));
  EXPECT_EQ(Text(image.axes[1].label, 23), Sj("縦軸"));
  EXPECT_EQ(Formula(image), "X*Y");

  // Dropping the first three bytes removes the byte-order mark. The same text is then loaded again
  // as Shift-JIS, with nothing in front to announce its encoding.
  const std::string sjis = cp932::FromUtf8(utf8.substr(3));
  ASSERT_EQ(Load("sjis.fx", sjis), LoadStatus::Loaded);
  EXPECT_EQ(Text(definition::TheStartupImage().axes[2].label, 23), Sj("高さ"));
}

// Control bytes other than tab in the texts the file gives (the formula, the
// labels, the parameter formulas) become "?", which no formula accepts, and
// the loader notes each line that had one once. Ctrl-Z still ends the file.
TEST(DefinitionFile, ControlBytesOfItsTextsAreReplacedAndEachLineNotedOnce) {
  const std::string file =
      "X\x1b[2J\x7f\r\n1 0 1 'a\x01\r\nb'\r\n1 0 1 'y\tz'\r\n1 0 1 'z'\r\n-60 60\r\nA=1\x02,B=\x1e\r\nC=3\r\n\x1a";
  ASSERT_EQ(Load("control.fx", file), LoadStatus::Loaded);
  const StartupImage& image = definition::TheStartupImage();
  EXPECT_EQ(Formula(image), "X?[2J?");
  // Three bytes were replaced here: the 0x01 and both bytes of the CR LF inside the quotes.
  EXPECT_EQ(Text(image.axes[0].label, 23), "a???b");  // a label may run over a line end
  EXPECT_EQ(Text(image.axes[1].label, 23), "y\tz");
  EXPECT_EQ(ParameterFormula(image, 0), "1?");
  EXPECT_EQ(ParameterFormula(image, 1), "?");
  EXPECT_EQ(Name(image, 2), "C");
  EXPECT_EQ(ParameterFormula(image, 2), "3");
  std::string screen;
  // The rows are joined with line feeds so that one search can also match text running from one
  // row into the next, as the last check on this screen does.
  for (int row = 0; row < 25; ++row) screen += ScreenRow(row) + "\n";
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("行目の制御文字を ? に置き換えた"), 3) << screen;
  for (const char* line : {" 1 行目の制御文字", " 2 行目の制御文字", " 7 行目の制御文字"}) {
    EXPECT_EQ(count(line), 1) << line << "\n" << screen;
  }
  EXPECT_NE(screen.find(" 関数=X?[2J?\n 1 行目"), std::string::npos) << screen;

  // A DOS file's closing Ctrl-Z is only its end.
  ASSERT_EQ(Load("ctrl_z.fx", Example("\r\n") + "\x1a"), LoadStatus::Loaded);
  ExpectExample(definition::TheStartupImage());
  for (int row = 0; row < 25; ++row) EXPECT_EQ(ScreenRow(row).find("制御文字"), std::string::npos) << row;
}

// Half-width katakana in Shift-JIS can be UTF-8 too ("ﾃｽﾄｱ" is C3 BD C4 B1,
// "ýı" in UTF-8); a file that Shift-JIS cannot hold as UTF-8 is Shift-JIS.
TEST(DefinitionFile, AFileWhoseUtf8ReadingShiftJisCannotHoldIsReadAsShiftJis) {
  const std::string label = "\xC3\xBD\xC4\xB1";
  // Everything outside the label is ASCII and reads the same in both encodings, so the label alone
  // decides.
  ASSERT_EQ(Load("katakana.fx", "A*Sin(X)\r\n2.8, 0.0, 1 \"" + label + "\"\r\n4 -2 1 'Y'\r\n2 -1 1 'Z'\r\n-60 60\r\nA=2\r\n"),
            LoadStatus::Loaded);
  EXPECT_EQ(Text(definition::TheStartupImage().axes[0].label, 23), label);
  EXPECT_EQ(Text(definition::TheStartupImage().axes[0].label, 23), cp932::FromUtf8("ﾃｽﾄｱ"));
  EXPECT_EQ(ParameterFormula(definition::TheStartupImage(), 0), "2");
}

// Only the first two parameter slots are compared; an empty string expects an empty field.
struct ParameterCase {
  const char* lines;  // after the axes and angles
  const char* name0;
  const char* formula0;
  const char* name1;
  const char* formula1;
};

TEST(DefinitionFile, ParameterRule) {
  // Names come out with a capital first letter. In "A=1.5 ; slope" the blank ends the formula and
  // the semicolon starts no comment: "slope" becomes the second parameter, with an empty formula
  // because its line ends there. C then falls into the third slot, which is not compared.
  const ParameterCase cases[] = {
      {"A = 1.5\r\n", "A", "=", "", ""},                  // the blank ends the name, "=" starts the formula
      {"A=1.5 ; slope\r\nC=3\r\n", "A", "1.5", "Slope", ""},
      {"alpha=2\r\n", "Alpha", "2", "", ""},
      {"x_1=Y*2,B=3\r\n", "X_1", "Y*2", "B", "3"},
      {"A=1.5", "A", "1.5", "", ""},                      // the end of the file ends the formula
      {"A=1\nB=2\n", "A", "1", "B", "2"},
      {"slope\nB=2\n", "Slope", "", "B", "2"},            // a name ending its line has no formula
      {"slope\r\nB=2\r\n", "Slope", "", "B", "2"},
  };
  const std::string head = "Z\r\n1 0 1 'x'\r\n1 0 1 'y'\r\n1 0 1 'z'\r\n-60 60\r\n";
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.lines);
    ASSERT_EQ(Load("parameters.fx", head + c.lines), LoadStatus::Loaded);
    const StartupImage& image = definition::TheStartupImage();
    EXPECT_EQ(Name(image, 0), c.name0);
    EXPECT_EQ(ParameterFormula(image, 0), c.formula0);
    EXPECT_EQ(Name(image, 1), c.name1);
    EXPECT_EQ(ParameterFormula(image, 1), c.formula1);
  }
}

TEST(DefinitionFile, LinesNumbersAndLabels) {
  struct Case {
    const char* what;
    std::string content;
    LoadStatus status;
    const char* formula;
    double xHigh;
    double xLow;
  };
  // Begins with a line end, so the contents below stop right after the label of the first axis.
  const std::string rest = "\r\n4 -2 1 'y'\r\n2 -1 1 'z'\r\n-60 60\r\nA=1\r\n";
  // The long comment has 100 characters. Its first 88 are skipped as a comment and the other 12
  // are taken as the formula; the line "X" after it is then passed over as text before the first
  // axis number. With exactly 88 characters nothing is left over, and "X" is the formula.
  const Case cases[] = {
      {"comments and leading blanks", "' one\r\n; two\r\n: three\r\n   X+Y\r\n2.8 0 1 'x'" + rest,
       LoadStatus::Loaded, "X+Y", 2.8, 0},
      {"a long comment is split", ";" + std::string(99, 'c') + "\r\nX\r\n2.8 0 1 'x'" + rest, LoadStatus::Loaded,
       "cccccccccccc", 2.8, 0},
      {"an 88-character comment is not", ";" + std::string(87, 'c') + "\r\nX\r\n2.8 0 1 'x'" + rest,
       LoadStatus::Loaded, "X", 2.8, 0},
      {"a slash ends a number", "X\r\n1/2 1 'x'" + rest, LoadStatus::Loaded, "X", 1, 2},
      {"text between numbers", "X\r\nhigh=3 low=-1 tick=1 name='x'" + rest, LoadStatus::Loaded, "X", 3, -1},
      {"a long label is cut", "X\r\n1 0 1 'ＡＢＣＤＥＦＧＨＩＪＫＬ'" + rest, LoadStatus::Loaded, "X", 1, 0},
      {"only comments", "; nothing\r\n", LoadStatus::ReadError, "", 0, 0},
      {"a formula without line end", "X", LoadStatus::ReadError, "", 0, 0},
      {"the file ends after the angles", "X\r\n1 0 1 'x'\r\n4 -2 1 'y'\r\n2 -1 1 'z'\r\n-60 60\r\n",
       LoadStatus::ReadError, "X", 1, 0},
      {"a label without its closing quote", "X\r\n1 0 1 'x", LoadStatus::ReadError, "X", 1, 0},
      {"a number missing", "X\r\n1 0", LoadStatus::ReadError, "X", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Load("lines.fx", cp932::FromUtf8(c.content)), c.status);
    const StartupImage& image = definition::TheStartupImage();
    // Also checked after a failed load: a formula that was read completely stays in the image,
    // while an "X" without a line end leaves it empty.
    EXPECT_EQ(Formula(image), c.formula);
    // The axis numbers in the ReadError rows are placeholders that are not compared.
    if (c.status == LoadStatus::Loaded) {
      EXPECT_DOUBLE_EQ(image.axes[0].high, c.xHigh);
      EXPECT_DOUBLE_EQ(image.axes[0].low, c.xLow);
    }
  }
  // The cut label keeps whole characters: 11 of the 12 (22 bytes).
  ASSERT_EQ(Load("label.fx", cp932::FromUtf8("X\r\n1 0 1 'ＡＢＣＤＥＦＧＨＩＪＫＬ'" + rest)), LoadStatus::Loaded);
  // The twelve characters take 24 bytes. Up to 23 are read here, so half of the twelfth would show
  // up if the cut had split it.
  EXPECT_EQ(Text(definition::TheStartupImage().axes[0].label, 23), Sj("ＡＢＣＤＥＦＧＨＩＪＫ"));
}

TEST(DefinitionFile, TheMenuAndInitTakeTheFileValues) {
  // Puts menu.fx in place; the second start below opens the same file again by its output path.
  ASSERT_EQ(Load("menu.fx", Example("\r\n")), LoadStatus::Loaded);
  menu::InitMenus();
  // Read the file the way start-up does.
  test_support::StartHeadless("", {test_support::OutputPath("menu.fx")});
  definition::InitDefinitionScreens();
  const definition::Definition& d = definition::TheDefinition();
  EXPECT_EQ(Text(d.formula, sizeof d.formula), "A*Sin(x)*Cos(y)^2+B");
  EXPECT_EQ(Text(d.parameters[1].name, 31), "B");
  EXPECT_EQ(Text(d.parameters[2].name, 31), "");
  EXPECT_DOUBLE_EQ(d.parameters[1].value, 0.0);  // values start at 0 with a file
  EXPECT_EQ(d.view.originX, 300);                // not in the file: built in

  // Overwrites the formula in the menu only. Building the menu again has to put the definition's
  // formula back into the slot, otherwise CollectDefinition would bring the "X" into the
  // definition.
  menu::SetItemText(menu::Slot(0).item.text, "X");
  definition::BuildDefinitionMenu(definition::NameEntry::Keep);
  definition::CollectDefinition();
  EXPECT_EQ(Text(d.formula, sizeof d.formula), "A*Sin(x)*Cos(y)^2+B");
}

}  // namespace
