// SPDX-License-Identifier: GPL-3.0-or-later
// Editing menu values: numbers through the line input, texts with the line
// editor, switches, parameter lines.

#include "menus/edit_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/fixed_text.h"
#include "menus/menu.h"
#include "platform/platform.h"
#include "support/in_process.h"

namespace {

using menu::NumberKind;
using test_support::CellColourAt;
using test_support::RunUntilKeysUsedUp;
using test_support::ScreenRow;
using test_support::StartHeadless;

// Called again for each case in the loops below. The beep counts in the cases rely on this: a case
// that expects 0 may follow one that expects 1, so a start must bring the count back to zero. The
// headless start comes first because the menus are set up on its screen, and the layout keeps row
// 1 free as the edit row that the tests read.
void StartMenus(const std::string& keys) {
  StartHeadless(keys);
  menu::InitMenus();
  menu::SetMenuLayout(0, 2, 25, 18, 1);
}

// Real and integer texts fail differently when too large: "1e999" is refused as a real, while
// "40000" is accepted as an integer and cut to 32767. A caller's own limits must therefore still
// catch the cut value. Blanks around a number are accepted, blanks inside it are not.
TEST(ConvertNumberText, RealsAndIntegers) {
  struct Case {
    const char* text;
    NumberKind kind;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"", NumberKind::Real, false, 0},          {"2.5", NumberKind::Real, true, 2.5},
      {"-5", NumberKind::Real, true, -5},        {" +1.5e3 ", NumberKind::Real, true, 1500},
      {".5", NumberKind::Real, true, 0.5},       {"5.", NumberKind::Real, true, 5},
      {"-1E-2", NumberKind::Real, true, -0.01},  {"1e999", NumberKind::Real, false, 0},
      {"inf", NumberKind::Real, false, 0},       {"nan", NumberKind::Real, false, 0},
      {"0x10", NumberKind::Real, false, 0},      {"12abc", NumberKind::Real, false, 0},
      {"1e", NumberKind::Real, false, 0},        {".", NumberKind::Real, false, 0},
      {"1 2", NumberKind::Real, false, 0},       {"junk", NumberKind::Real, false, 0},
      {"7", NumberKind::Integer, true, 7},       {" +12", NumberKind::Integer, true, 12},
      {"40000", NumberKind::Integer, true, 32767},  // beyond the range: the largest
      {"-40000", NumberKind::Integer, true, -32768},
      {"-5", NumberKind::Integer, false, 0},     // minus five is no number
      {"2.5", NumberKind::Integer, false, 0},
      {"1e3", NumberKind::Integer, false, 0},    {"junk", NumberKind::Integer, false, 0},
      {"", NumberKind::Integer, false, 0},
  };
  for (const Case& c : cases) {
    const menu::NumberRead read = menu::ConvertNumberText(c.text, c.kind);
    EXPECT_EQ(read.ok, c.ok) << "\"" << c.text << "\"";
    // The 0 in the refused rows is only a filler; what the value holds after a refusal is left
    // open.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(read.value, c.value) << "\"" << c.text << "\"";
    }
  }
}

// A beep tells a number outside the limits from a text that is no number. "51" reads well, lies
// above 50 and beeps; "abc", an integer "-5" and an empty line keep the old value silently. In
// each of these the stored 5 and the unset mark must survive.
TEST(EditItem, NumbersAreCheckedAgainstTheLimits) {
  struct Case {
    const char* keys;
    menu::ItemKind kind;
    double stored;  // the value afterwards
    bool edited;
    int beeps;
  };
  const Case cases[] = {
      {"25{Enter}", menu::ItemKind::IntegerItem, 25, true, 0},
      {"40000{Enter}", menu::ItemKind::IntegerItem, 5, false, 1},  // 32767, then out of 0..50
      {"-5{Enter}", menu::ItemKind::IntegerItem, 5, false, 0},
      {"{Enter}", menu::ItemKind::RealItem, 5, false, 0},
      {"2.5{Enter}", menu::ItemKind::RealItem, 2.5, true, 0},
      {"51{Enter}", menu::ItemKind::RealItem, 5, false, 1},
      {"abc{Enter}", menu::ItemKind::RealItem, 5, false, 0},
  };
  for (const Case& c : cases) {
    StartMenus(c.keys);
    // Both number fields and both pairs of limits are filled alike, so one item serves either kind
    // and only the field of its own kind is compared below.
    menu::MenuItem item;
    fixed_text::Copy(item.label, "Value");
    item.kind = c.kind;
    item.intValue = 5;
    item.intMin = 0;
    item.intMax = 50;
    item.realValue = 5;
    item.realMin = 0;
    item.realMax = 50;
    menu::EditItem(item, menu::MenuPlace::Main);
    const double stored = c.kind == menu::ItemKind::IntegerItem ? item.intValue : item.realValue;
    EXPECT_DOUBLE_EQ(stored, c.stored) << c.keys;
    EXPECT_EQ(item.edited, c.edited) << c.keys;
    EXPECT_EQ(platform::BeepCount(), c.beeps) << c.keys;
    EXPECT_EQ(ScreenRow(1), "") << c.keys;  // the edit row is erased afterwards
  }
}

// A step of the number the menu shows, taken as if it were typed.
TEST(StepItem, NumbersStepInTheLastDigitShownWithinTheLimits) {
  struct Case {
    menu::ItemKind kind;
    double value;
    int units;
    menu::StepOutcome outcome;
    double stored;
  };
  using menu::StepOutcome;
  const Case cases[] = {
      {menu::ItemKind::RealItem, -60, 1, StepOutcome::Stepped, -59.9},        // shown -60.0
      {menu::ItemKind::RealItem, 2.8, 10, StepOutcome::Stepped, 2.9},         // shown 2.80
      {menu::ItemKind::RealItem, 0.001, -1, StepOutcome::Stepped, 0.0009},    // shown  1.0E-3
      {menu::ItemKind::RealItem, 0, -1, StepOutcome::Stepped, -1},            // shown 0
      {menu::ItemKind::RealItem, 89.99, 1, StepOutcome::Refused, 89.99},      // shown 90.0: 90.1 is too large
      {menu::ItemKind::RealItem, -90, -1, StepOutcome::Refused, -90},
      {menu::ItemKind::IntegerItem, 300, -10, StepOutcome::Stepped, 290},
      {menu::ItemKind::IntegerItem, 500, 1, StepOutcome::Refused, 500},
      {menu::ItemKind::IntegerItem, 60, -1, StepOutcome::Refused, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " by " + std::to_string(c.units));
    menu::MenuItem item;
    item.kind = c.kind;
    item.realValue = c.value;
    item.realMin = -90;
    item.realMax = 90;
    // For the real cases this cast drops the fraction and may fall outside 60..500, which does no
    // harm because the integer field and its limits play no part for that kind.
    item.intValue = static_cast<int16_t>(c.value);
    item.intMin = 60;
    item.intMax = 500;
    EXPECT_EQ(menu::StepItem(item, c.units), c.outcome);
    EXPECT_DOUBLE_EQ(c.kind == menu::ItemKind::RealItem ? item.realValue : item.intValue, c.stored);
    EXPECT_EQ(item.edited, c.outcome == StepOutcome::Stepped);
  }
}

// The stepped formula is joined to the name with a blank and the whole line is split again, so the
// name can change as well. "C:" and "2.0" make the line "C: 2.1"; the split ends the name at the
// colon and leaves ": 2.1" as the formula. A formula that is more than a number, or empty, is
// refused.
TEST(StepItem, AParameterLineStepsAPlainNumberAsItsEditWould) {
  struct Case {
    const char* name;
    const char* formula;
    menu::StepOutcome outcome;
    const char* line;  // text, name and formula afterwards
    const char* newName;
    const char* newFormula;
  };
  using menu::StepOutcome;
  const Case cases[] = {
      {"A", "2.0", StepOutcome::Stepped, "A 2.1", "A", "2.1"},
      {"B", "A*X/10", StepOutcome::Refused, "", "B", "A*X/10"},
      {"C", "", StepOutcome::Refused, "", "C", ""},
      // The line the editor would leave is split as the editor's is.
      {"C:", "2.0", StepOutcome::Stepped, "C: 2.1", "C", ": 2.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    menu::MenuItem item;
    item.kind = menu::ItemKind::NameFormulaItem;
    fixed_text::Copy(item.nameText, c.name);
    fixed_text::Copy(item.formulaText, c.formula);
    EXPECT_EQ(menu::StepItem(item, 1), c.outcome);
    // After a refusal the line is still empty, as in a new item: it is written only when the step
    // is taken.
    EXPECT_STREQ(item.text, c.line);
    EXPECT_STREQ(item.nameText, c.newName);
    EXPECT_STREQ(item.formulaText, c.newFormula);
    EXPECT_EQ(item.edited, c.outcome == StepOutcome::Stepped);
  }
  // A text item gives NoNumber even when its text reads as a number, which keeps it apart from a
  // parameter line whose step is Refused.
  menu::MenuItem text;
  text.kind = menu::ItemKind::TextItem;
  fixed_text::Copy(text.text, "2.0");
  EXPECT_EQ(menu::StepItem(text, 1), StepOutcome::NoNumber);
  EXPECT_FALSE(text.edited);
}

TEST(ReadNumber, AsksOnTheEditRowAfterTheLabel) {
  // Without an Enter the input is still waiting when the script runs out, so the row can be read
  // before it is erased.
  StartMenus("12");
  EXPECT_TRUE(RunUntilKeysUsedUp([] { menu::ReadNumber("X low", NumberKind::Real); }));
  EXPECT_EQ(ScreenRow(1), "X low 12");
}

struct EditorCase {
  const char* keys;
  const char* before;
  // Counts bytes, and the text may fill all of them with no zero at the end: 31 characters fit a
  // size of 31. It must not exceed the 89 bytes of the buffer in ExpectEdits.
  size_t size;
  bool cancelled;
  const char* after;
};

void ExpectEdits(const EditorCase* cases, size_t count, menu::EditMode mode) {
  for (size_t i = 0; i < count; ++i) {
    const EditorCase& c = cases[i];
    StartMenus(c.keys);
    char buffer[89];
    fixed_text::Copy(buffer, c.size, Sj(c.before));
    // Cancelling does not restore the buffer: "zz" and Esc on "abc" return true with "zzabc" in
    // it. A caller that wants the old text back must keep its own copy.
    const bool cancelled = menu::LineEditor(mode, "Name", 1, 5, buffer, c.size);
    EXPECT_EQ(cancelled, c.cancelled) << c.keys;
    // The length is bounded by the size because a full buffer has no closing zero; building the
    // string from the bare pointer could read past the text.
    EXPECT_EQ(std::string(buffer, fixed_text::Length(buffer, c.size)), Sj(c.after)) << c.keys;
    EXPECT_EQ(ScreenRow(1), "") << c.keys;
  }
}

TEST(LineEditor, InsertsDeletesAndMovesInPlainText) {
  // The cursor starts before the first character in this mode, so typed text goes in front, and it
  // stops at either end. In the full buffer of 31, "#" pushes the last digit out.
  const EditorCase cases[] = {
      {"xy{Enter}", "", 89, false, "xy"},
      {"a{Left}b{Enter}", "", 89, false, "ba"},
      {"{Right}{Right}-{Enter}", "abc", 89, false, "ab-c"},
      {"{Ctrl-D}{BS}{Enter}", "abc", 89, false, "bc"},
      {"{Del}{Del}{Enter}", "abc", 89, false, "c"},
      {"{BS}{Left}{Enter}", "abc", 89, false, "abc"},  // nothing before the start
      {"{Right}{Right}{Right}{Right}{Del}z{Enter}", "abc", 89, false, "abcz"},
      {"zz{Esc}", "abc", 89, true, "zzabc"},
      {"{Tab}{Ctrl-A}{Enter}", "abc", 89, false, "abc"},  // control keys do nothing
      {"#{Enter}", "0123456789012345678901234567890", 31, false, "#012345678901234567890123456789"},
  };
  ExpectEdits(cases, std::size(cases), menu::EditMode::PlainText);
}

TEST(LineEditor, DoubleByteCharactersAreOneUnit) {
  // A double-byte character takes two bytes of the size. With 28 digits and 曲 filling 30 bytes,
  // "x" needs one more; cutting one byte would split 曲, so both go and 29 bytes remain. In the
  // last case the cursor stands behind 30 digits with a single byte free, so 曲 does not fit and
  // the text stays as it was.
  const EditorCase cases[] = {
      {"{Right}{BS}{Enter}", "曲面", 89, false, "面"},       // BS removes the whole character
      {"{Right}{Del}{Enter}", "曲面x", 89, false, "曲x"},
      {"{Right}{Right}{Left}y{Enter}", "曲面", 89, false, "曲y面"},
      {"鞍{Enter}", "ab", 89, false, "鞍ab"},
      // A full buffer loses its end, never half a character.
      {"x{Enter}", "0123456789012345678901234567曲", 30, false, "x0123456789012345678901234567"},
      {"曲{Enter}", "012345678901234567890123456789", 31, false, "曲01234567890123456789012345678"},
      {"{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}"
       "{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}"
       "{Right}{Right}{Right}{Right}曲{Enter}",
       "012345678901234567890123456789", 31, false, "012345678901234567890123456789"},
  };
  ExpectEdits(cases, std::size(cases), menu::EditMode::PlainText);
}

TEST(LineEditor, NameFormulaModeStartsOnTheFormula) {
  // The empty script stops the editor before any key, which shows where the cursor starts. The
  // line begins in column 6, so the "2" after "C0 " stands in column 9.
  StartMenus("");
  char line[89];
  fixed_text::Copy(line, "C0 2.0");
  EXPECT_TRUE(RunUntilKeysUsedUp([&] { menu::LineEditor(menu::EditMode::NameFormula, "Para ", 1, 6, line, 89); }));
  EXPECT_EQ(ScreenRow(1), "Para  C0 2.0");
  EXPECT_EQ(CellColourAt(9, 1), 10);  // the cursor mark on "2" in the menu colour
  EXPECT_EQ(CellColourAt(10, 1), 7);

  const EditorCase cases[] = {
      {"1{Enter}", "C0 2.0", 89, false, "C0 12.0"},
      {"{BS}{BS}{BS}X{Enter}", "A  B", 89, false, "XB"},  // from the formula back over the name
  };
  ExpectEdits(cases, std::size(cases), menu::EditMode::NameFormula);
}

// The first blank, colon, comma or semicolon ends the name. A blank is dropped together with those
// after it, but the other separators stay at the head of the formula. Later separators belong to
// the formula, as in "A 1 2", and a line that starts with a blank has an empty name.
TEST(SplitNameFormula, SeparatorsAndBlanks) {
  struct Case {
    const char* line;
    const char* name;
    const char* formula;
  };
  const Case cases[] = {
      {"", "", ""},
      {"A  X*Y", "A", "X*Y"},
      {"A:X*Y", "A", ":X*Y"},   // after a colon nothing is skipped
      {"A, 1", "A", ", 1"},
      {"A;B", "A", ";B"},
      {"Alpha", "Alpha", ""},
      {" 2.0", "", "2.0"},
      {"A 1 2", "A", "1 2"},
  };
  for (const Case& c : cases) {
    const menu::NameAndFormula parts = menu::SplitNameFormula(c.line, std::strlen(c.line));
    EXPECT_EQ(std::string(parts.name), c.name) << c.line;
    EXPECT_EQ(std::string(parts.formula), c.formula) << c.line;
  }
}

TEST(EditItem, TextsSwitchesAndParameterLinesSetTheirMarks) {
  struct Case {
    const char* keys;
    menu::ItemKind kind;
    bool edited;
    const char* text;
  };
  // A parameter line counts as edited only if it was changed, unlike a text. The last case empties
  // the line from the formula's start: three of the seven BS remove "C0 ", the others find
  // nothing, and three Del remove "2.0".
  const Case cases[] = {
      {"{Enter}", menu::ItemKind::TextItem, true, "old"},  // Enter alone still counts as an edit
      {"{Esc}", menu::ItemKind::TextItem, false, "old"},
      {"{Enter}", menu::ItemKind::NameFormulaItem, false, "C0 2.0"},
      {"{Esc}", menu::ItemKind::NameFormulaItem, false, ""},
      {"{BS}{BS}{BS}{BS}{BS}{BS}{BS}{Del}{Del}{Del}{Enter}", menu::ItemKind::NameFormulaItem, true, ""},
  };
  for (const Case& c : cases) {
    StartMenus(c.keys);
    menu::MenuItem item;
    fixed_text::Copy(item.label, "Para ");
    item.kind = c.kind;
    fixed_text::Copy(item.text, "old");
    fixed_text::Copy(item.nameText, "C0");
    fixed_text::Copy(item.formulaText, "2.0");
    // Cleared so that the composed line "C0 2.0" found after Enter must come from the edit, and an
    // empty text after Esc shows that nothing was written.
    if (c.kind == menu::ItemKind::NameFormulaItem) item.text[0] = '\0';
    menu::EditItem(item, menu::MenuPlace::Main);
    EXPECT_EQ(item.edited, c.edited) << c.keys;
    EXPECT_EQ(std::string(item.text), c.text) << c.keys;
    if (c.kind == menu::ItemKind::NameFormulaItem && c.edited) {
      EXPECT_EQ(std::string(item.nameText), "");
      EXPECT_EQ(std::string(item.formulaText), "");
    }
  }

  // With no keys in the script, the switch has to flip without waiting for one.
  StartMenus("");
  menu::MenuItem yesNo;
  yesNo.kind = menu::ItemKind::YesNoItem;
  yesNo.yesNo = true;
  menu::EditItem(yesNo, menu::MenuPlace::Submenu);
  EXPECT_FALSE(yesNo.yesNo);
  EXPECT_TRUE(yesNo.edited);

  // An empty formula is offered as "0", and stored so even when the line
  // was left as offered (which is not an edit).
  StartMenus("{Enter}");
  menu::MenuItem empty;
  empty.kind = menu::ItemKind::NameFormulaItem;
  fixed_text::Copy(empty.nameText, "A");
  menu::EditItem(empty, menu::MenuPlace::Main);
  EXPECT_EQ(std::string(empty.formulaText), "0");
  EXPECT_FALSE(empty.edited);
}

}  // namespace
