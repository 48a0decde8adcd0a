// Every key the menu knows, and keys it must ignore, typed into the menu
// loop one at a time: what each one does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/fixed_text.h"
#include "menus/menu.h"
#include "platform/internal/keyboard_queue.h"
#include "support/in_process.h"

namespace {

using keyboard_queue::Source;

enum class Step { Up, Down, Left, Right, Select, Edit, Nothing };

struct KeyCase {
  const char* what;
  std::vector<uint8_t> bytes;  // waiting in the keyboard buffer together
  Step step;
  Source source{Source::Key};
};

// Nine entries in three columns of three; the marker starts on the middle
// one, a command whose Yes/No value R and E toggle, so that every step
// shows: up 3, down 5, left 1, right 7, select returns 4, edit toggles.
struct Outcome {
  bool returned{false};
  int index{0};
  bool toggled{false};
  bool bufferEmpty{false};
};

Outcome Type(const KeyCase& c) {
  test_support::StartHeadless();
  menu::InitMenus();
  menu::SetMenuLayout(0, 2, 3, 20, 1);
  menu::SetLastMainIndex(8);
  for (int i = 0; i < 9; ++i) {
    menu::MenuItem& item = menu::Slot(i).item;
    item = menu::MenuItem{};
    fixed_text::Copy(item.label, ("entry " + std::to_string(i)).c_str());
    item.kind = menu::ItemKind::IntegerItem;
    item.valueColumn = 15;
  }
  menu::MenuItem& middle = menu::Slot(4).item;
  middle.kind = menu::ItemKind::YesNoItem;
  middle.isCommand = true;
  middle.editable = true;
  menu::SelectItem(4);
  menu::DrawMenu(menu::MenuPart::Whole);
  for (uint8_t byte : c.bytes) keyboard_queue::Push(byte, c.source);
  Outcome outcome;
  menu::MenuChoice choice;
  outcome.returned = !test_support::RunUntilKeysUsedUp([&] { choice = menu::RunMenu(); });
  outcome.index = outcome.returned ? choice.mainIndex : menu::CurrentMainIndex();
  outcome.toggled = menu::Slot(4).item.yesNo;
  outcome.bufferEmpty = keyboard_queue::Empty();
  return outcome;
}

TEST(MenuKeys, EachKeyIsDecodedAsItsStep) {
  const KeyCase cases[] = {
      {"cursor up (00h 48h)", {0x00, 0x48}, Step::Up},
      {"separate cursor up (E0h 48h)", {0xE0, 0x48}, Step::Up},
      {"Ctrl-E", {0x05}, Step::Up},
      {"cursor down (00h 50h)", {0x00, 0x50}, Step::Down},
      {"separate cursor down (E0h 50h)", {0xE0, 0x50}, Step::Down},
      {"Ctrl-X", {0x18}, Step::Down},
      {"cursor left (00h 4Bh)", {0x00, 0x4B}, Step::Left},
      {"separate cursor left (E0h 4Bh)", {0xE0, 0x4B}, Step::Left},
      {"Ctrl-S", {0x13}, Step::Left},
      {"cursor right (00h 4Dh)", {0x00, 0x4D}, Step::Right},
      {"separate cursor right (E0h 4Dh)", {0xE0, 0x4D}, Step::Right},
      {"Ctrl-D", {0x04}, Step::Right},
      {"CR", {0x0D}, Step::Select},
      {"LF", {0x0A}, Step::Select},
      {"Ctrl-Z", {0x1A}, Step::Select},
      {"1Eh", {0x1E}, Step::Select},
      {"R", {'R'}, Step::Edit},
      {"r", {'r'}, Step::Edit},
      {"E", {'E'}, Step::Edit},
      {"e", {'e'}, Step::Edit},
      {"F1 (00h 3Bh)", {0x00, 0x3B}, Step::Nothing},
      {"Del (00h 53h)", {0x00, 0x53}, Step::Nothing},
      {"Home (00h 47h)", {0x00, 0x47}, Step::Nothing},
      {"Ins (00h 52h): a scan code, not R", {0x00, 'R'}, Step::Nothing},
      {"00h 45h: a scan code, not E", {0x00, 'E'}, Step::Nothing},
      {"a lone 00h", {0x00}, Step::Nothing},
      {"the scan codes as characters", {'H', 'P', 'K', 'M'}, Step::Nothing},
      {"E0h 48h typed as text (a Shift-JIS lead byte, then H)", {0xE0, 0x48}, Step::Nothing, Source::Text},
      {"Esc, BS, Tab, blank", {0x1B, 0x08, 0x09, ' '}, Step::Nothing},
      {"other control keys", {0x01, 0x03, 0x06, 0x12, 0x14, 0x17, 0x19, 0x1B, 0x1C, 0x1D, 0x1F, 0x7F},
       Step::Nothing},
      {"other letters", {'x', 'Q', 'd', 's'}, Step::Nothing},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = Type(c);
    const int index[] = {3, 5, 1, 7, 4, 4, 4};
    EXPECT_EQ(outcome.returned, c.step == Step::Select);
    EXPECT_EQ(outcome.index, index[static_cast<int>(c.step)]);
    EXPECT_EQ(outcome.toggled, c.step == Step::Edit);
    EXPECT_TRUE(outcome.bufferEmpty);
  }
}

// A key already waiting behind a selection is thrown away with it.
TEST(MenuKeys, SelectingDiscardsTheKeyBehindIt) {
  for (uint8_t select : {0x0D, 0x0A, 0x1A, 0x1E}) {
    const Outcome outcome = Type({"select, then R", {select, 'R'}, Step::Select});
    EXPECT_TRUE(outcome.returned) << int(select);
    EXPECT_FALSE(outcome.toggled) << int(select);
    EXPECT_TRUE(outcome.bufferEmpty) << int(select);
  }
}

}  // namespace
