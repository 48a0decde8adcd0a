// SPDX-License-Identifier: GPL-3.0-or-later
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
  menu::ViewRequest view;
};

void MakeMenu() {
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
}

Outcome Type(const KeyCase& c) {
  test_support::StartHeadless();
  MakeMenu();
  for (uint8_t byte : c.bytes) keyboard_queue::Push(byte, c.source);
  Outcome outcome;
  menu::MenuChoice choice;
  outcome.returned = !test_support::RunUntilKeysUsedUp([&] { choice = menu::RunMenu(); });
  outcome.index = outcome.returned && choice.view.kind == menu::ViewRequest::Kind::None ? choice.mainIndex
                                                                                       : menu::CurrentMainIndex();
  outcome.toggled = menu::Slot(4).item.yesNo;
  outcome.bufferEmpty = keyboard_queue::Empty();
  outcome.view = choice.view;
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
    EXPECT_EQ(outcome.view.kind, menu::ViewRequest::Kind::None);
  }
}

// The keys of the view, which the menu ignored before, come back as
// requests at once; the marker stays.
TEST(MenuKeys, ViewKeysAreReturnedAsRequests) {
  using Kind = menu::ViewRequest::Kind;
  struct ViewCase {
    const char* what;
    uint8_t scanCode;
    Kind kind;
    int turnX, turnZ, units;
  };
  const ViewCase cases[] = {
      {"Ctrl+Left", 0x73, Kind::Turn, -1, 0, 0},   {"Ctrl+Right", 0x74, Kind::Turn, 1, 0, 0},
      {"Ctrl+Up", 0x8D, Kind::Turn, 0, -1, 0},     {"Ctrl+Down", 0x91, Kind::Turn, 0, 1, 0},
      {"PgUp", 0x49, Kind::Step, 0, 0, 1},         {"PgDn", 0x51, Kind::Step, 0, 0, -1},
      {"Ctrl+PgUp", 0x84, Kind::Step, 0, 0, 10},   {"Ctrl+PgDn", 0x76, Kind::Step, 0, 0, -10},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = Type({c.what, {0x00, c.scanCode}, Step::Nothing});
    ASSERT_TRUE(outcome.returned);
    EXPECT_EQ(outcome.view.kind, c.kind);
    EXPECT_EQ(outcome.view.turnX, c.turnX);
    EXPECT_EQ(outcome.view.turnZ, c.turnZ);
    EXPECT_EQ(outcome.view.units, c.units);
    // PgUp and PgDn step the entry under the marker.
    EXPECT_EQ(outcome.view.entry.place, menu::MenuPlace::Main);
    EXPECT_EQ(outcome.view.entry.slot, 4);
    EXPECT_EQ(outcome.index, 4);
    EXPECT_FALSE(outcome.toggled);
    EXPECT_TRUE(outcome.bufferEmpty);
  }
}

// What a key script does with the mouse over the fixture's menu, as the
// requests RunMenu returns until the script is used up.
std::vector<menu::ViewRequest> Requests(const std::string& script) {
  test_support::StartHeadless(script);
  MakeMenu();
  std::vector<menu::ViewRequest> requests;
  test_support::RunUntilKeysUsedUp([&] {
    for (;;) requests.push_back(menu::RunMenu().view);
  });
  return requests;
}

TEST(MenuMouse, TheWheelStepsTheEntryItIsOver) {
  // Entry 7 is the middle one of the third column: columns 40 to 59, row 3.
  const std::vector<menu::ViewRequest> requests =
      Requests("{Wheel:320,48,2}{Wheel:479,63,-1,Shift}{Wheel:480,48,1}{Wheel:320,90,1}{Wheel:8,20,1}");
  ASSERT_EQ(requests.size(), 2u);  // the last three are beside the entries and on the edit row
  EXPECT_EQ(requests[0].kind, menu::ViewRequest::Kind::Step);
  EXPECT_EQ(requests[0].entry.slot, 7);
  EXPECT_EQ(requests[0].units, 2);
  EXPECT_EQ(requests[1].entry.slot, 7);
  EXPECT_EQ(requests[1].units, -10);
  EXPECT_EQ(menu::CurrentMainIndex(), 4);
}

TEST(MenuMouse, OnlyAPressOutsideTheEntriesAndTheEditRowGrabs) {
  using Kind = menu::ViewRequest::Kind;
  // Pressed on entry 1, on the edit row, then beside the menu.
  const std::vector<menu::ViewRequest> requests =
      Requests("{Drag:8,50,200,300}{Drag:500,20,510,20}{Drag:500,200,502,199}");
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].kind, Kind::Grab);
  EXPECT_EQ(std::make_pair(requests[0].xPx, requests[0].yPx), std::make_pair(500, 200));
  EXPECT_EQ(requests[1].kind, Kind::Drag);
  EXPECT_EQ(std::make_pair(requests[1].xPx, requests[1].yPx), std::make_pair(501, 200));
  EXPECT_EQ(requests[2].kind, Kind::Drag);
  EXPECT_EQ(requests[3].kind, Kind::LetGo);
  EXPECT_EQ(std::make_pair(requests[3].xPx, requests[3].yPx), std::make_pair(502, 199));
  EXPECT_EQ(menu::CurrentMainIndex(), 4);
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
