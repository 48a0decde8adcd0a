// SPDX-License-Identifier: GPL-3.0-or-later
// What the platform does with a front end: it shows the screen before a
// beep, and turns the events the front end reports into keyboard bytes,
// CP932 text, beeps and notes. The recording front end here only records
// and reports, as a window or the page would; the cases that both it and
// the key script's front end can give run against each.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/internal/keyboard_queue.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "front_ends/front_ends.h"
#include "platform/internal/platform_internal.h"
#include "platform/speaker.h"
#include "support/in_process.h"
#include "support/run_program.h"

namespace {

using platform::InputEvent;
using Log = std::vector<std::string>;

// Notes what the platform asks of it, in order (each frame by the colour of
// its top-left pixel), and reports the events it was given, one batch per
// wait or poll.
class RecordingFrontEnd final : public platform::FrontEnd {
 public:
  RecordingFrontEnd(std::shared_ptr<Log> log, std::deque<std::vector<InputEvent>> batches)
      : log_(std::move(log)), batches_(std::move(batches)) {}
  bool Open(std::string&) override { return true; }
  void Present(const uint8_t* pixels, const platform::Overlay&) override {
    log_->push_back("present " + std::to_string(pixels[0]));
  }
  void WaitEvents(int, std::vector<InputEvent>& events) override { Report("wait", events); }
  void PollEvents(std::vector<InputEvent>& events) override { Report("poll", events); }
  void StartTone(int frequencyHz, int durationMs) override {
    log_->push_back("tone " + std::to_string(frequencyHz) + " " + std::to_string(durationMs));
  }
  void MovePointer(int xPx, int yPx) override {
    log_->push_back("pointer " + std::to_string(xPx) + "," + std::to_string(yPx));
  }
  void ShowNote(const std::string& note) override { log_->push_back("note " + note.substr(0, note.find(' ', 7))); }
  void Close() override {}

 private:
  void Report(const char* what, std::vector<InputEvent>& events) {
    log_->push_back(what);
    if (batches_.empty()) return;
    events.insert(events.end(), batches_.front().begin(), batches_.front().end());
    batches_.pop_front();
  }

  std::shared_ptr<Log> log_;
  std::deque<std::vector<InputEvent>> batches_;
};

// A window run on the recording front end.
std::shared_ptr<Log> StartWindowRun(std::deque<std::vector<InputEvent>> batches = {}) {
  test_support::StartHeadless();
  auto log = std::make_shared<Log>();
  platform::UseFrontEnd(std::make_unique<RecordingFrontEnd>(log, std::move(batches)));
  return log;
}

std::vector<int> Drain() {
  std::vector<int> bytes;
  while (!keyboard_queue::Empty()) bytes.push_back(keyboard_queue::Pop());
  return bytes;
}

TEST(Speaker, TheScreenIsShownBeforeEachToneStarts) {
  auto log = StartWindowRun();
  graphics::PlotPixel(0, 0, 4);
  speaker::Tone(1000, 200);
  // Nothing new drawn: the next tone needs no new frame.
  speaker::Tone(1000, 200);
  graphics::PlotPixel(0, 0, 12);
  speaker::Tone(440, 50);
  EXPECT_EQ(*log, (Log{"present 4", "tone 1000 200", "tone 1000 200", "present 12", "tone 440 50"}));
  EXPECT_EQ(platform::BeepCount(), 3);
  test_support::StartHeadless();
}

TEST(FrontEndEvents, KeysAndTextBecomeTheBytesDosDelivers) {
  auto log = StartWindowRun({{InputEvent::KeyByte(InputEvent::Kind::Key, 0x0D),
                              InputEvent::KeyByte(InputEvent::Kind::ExtendedKey, 0x48),
                              InputEvent::TypedText("aあ")}});
  ASSERT_TRUE(dos::KeyAvailable(dos::KeyCheck::Idle));
  EXPECT_EQ(Drain(), (std::vector<int>{0x0D, 0x00, 0x48, 'a', 0x82, 0xA0}));
  EXPECT_EQ(platform::BeepCount(), 0);
  test_support::StartHeadless();
}

TEST(FrontEndEvents, TextShiftJisCannotHoldIsDroppedWithOneBeep) {
  auto log = StartWindowRun({{InputEvent::TypedText("é漢é")}});
  ASSERT_TRUE(dos::KeyAvailable(dos::KeyCheck::Idle));
  EXPECT_EQ(Drain(), (std::vector<int>{0x8A, 0xBF}));
  EXPECT_EQ(platform::BeepCount(), 1);
  test_support::StartHeadless();
}

TEST(FrontEndEvents, BusyAndPendingChecksPollWithoutWaiting) {
  auto log = StartWindowRun({{}, {InputEvent::KeyByte(InputEvent::Kind::Key, 'E')}});
  EXPECT_FALSE(dos::KeyAvailable(dos::KeyCheck::Pending));
  EXPECT_TRUE(dos::KeyAvailable(dos::KeyCheck::Busy));
  EXPECT_EQ(Drain(), (std::vector<int>{'E'}));
  // A busy program's look shows what it drew so far; neither look waits.
  EXPECT_EQ(*log, (Log{"poll", "present 0", "poll"}));
  test_support::StartHeadless();
}

TEST(FrontEndEvents, ThePointerFollowsTheLatestMotionUntilTheProgramPlacesIt) {
  auto log = StartWindowRun({{InputEvent::Motion(10, 20), InputEvent::Motion(30, 40)}, {InputEvent::Motion(5, 6)}});
  platform::PollEvents();
  int x = 0, y = 0;
  mouse::GetPosition(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  platform::PollEvents();
  // A placement by the program wins over a motion it has not taken yet.
  mouse::SetPosition(50, 400);
  mouse::GetPosition(x, y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 400);
  EXPECT_EQ(log->back(), "pointer 50,400");
  test_support::StartHeadless();
}

std::vector<std::string> TakeActions() {
  static const char* const kKinds[] = {"press", "drag", "release", "wheel"};
  std::vector<std::string> actions;
  mouse::Action action;
  while (mouse::TakeAction(action)) {
    std::string text = std::string(kKinds[static_cast<int>(action.kind)]) + " " + std::to_string(action.xPx) + "," +
                       std::to_string(action.yPx);
    if (action.kind == mouse::Action::Kind::Wheel) {
      text += " " + std::to_string(action.wheelSteps) + (action.shift ? " shift" : "");
    }
    actions.push_back(text);
  }
  return actions;
}

TEST(FrontEndEvents, TheLeftButtonAndTheWheelBecomeTheDriversActions) {
  using Button = InputEvent::Button;
  auto log = StartWindowRun({
      {
          InputEvent::Motion(1, 1),  // no button held: only the pointer moves
          InputEvent::ButtonChange(Button::Right, true, 2, 2),
          InputEvent::ButtonChange(Button::Left, false, 3, 3),  // a release without its press
          InputEvent::ButtonChange(Button::Left, true, 100, 200),
          InputEvent::Motion(101, 200),
          InputEvent::Motion(105, 210),  // replaces the motion not yet taken
          InputEvent::ButtonChange(Button::Left, false, 106, 211),
          InputEvent::Motion(107, 212),
          InputEvent::WheelTurn(1, false, 60, 88),
          InputEvent::WheelTurn(2, false, 60, 88),  // added to the turn at the same place
          InputEvent::WheelTurn(1, true, 60, 88),
          InputEvent::WheelTurn(-1, false, 60, 90),
      },
      {InputEvent::ButtonChange(Button::Left, true, 10, 10), InputEvent::Motion(11, 10)},
      {InputEvent::Motion(12, 10)},
  });
  platform::PollEvents();
  EXPECT_EQ(TakeActions(), (std::vector<std::string>{"press 100,200", "drag 105,210", "release 106,211",
                                                      "wheel 60,88 3", "wheel 60,88 1 shift", "wheel 60,90 -1"}));
  platform::PollEvents();
  EXPECT_EQ(TakeActions(), (std::vector<std::string>{"press 10,10", "drag 11,10"}));
  // A motion after the program took the last one is an action of its own.
  platform::PollEvents();
  EXPECT_EQ(TakeActions(), (std::vector<std::string>{"drag 12,10"}));
  test_support::StartHeadless();
}

// A screen made anew as a whole is not shown half made by a busy program's
// looks for a key; a wait for a key (a message) shows it as it is.
TEST(FrontEndEvents, AWholeScreenIsShownWhenDoneOrWhenTheProgramWaits) {
  auto log = StartWindowRun();
  graphics::BeginWholeScreen();
  graphics::PlotPixel(0, 0, 4);
  EXPECT_FALSE(dos::KeyAvailable(dos::KeyCheck::Busy));
  EXPECT_EQ(*log, (Log{"poll"}));
  EXPECT_FALSE(dos::KeyAvailable(dos::KeyCheck::Idle));
  EXPECT_EQ(*log, (Log{"poll", "present 4", "wait"}));
  graphics::EndWholeScreen();
  test_support::StartHeadless();
}

// The menu takes the action at once, and the screen drawn for the action
// before it is shown on the way.
TEST(FrontEndEvents, AnIdleLookDoesNotWaitWhileAMouseActionWaits) {
  auto log = StartWindowRun({{InputEvent::WheelTurn(1, false, 5, 5)}});
  platform::PollEvents();
  graphics::PlotPixel(0, 0, 4);
  EXPECT_FALSE(dos::KeyAvailable(dos::KeyCheck::Idle));
  EXPECT_EQ(*log, (Log{"poll", "present 4"}));
  EXPECT_TRUE(mouse::ActionWaiting());
  test_support::StartHeadless();
}

TEST(FrontEndEvents, MouseActionsWhileTheProgramWaitsForAKeyAreDropped) {
  auto log = StartWindowRun({{InputEvent::ButtonChange(InputEvent::Button::Left, true, 300, 300),
                              InputEvent::WheelTurn(1, false, 5, 5)},
                             {InputEvent::KeyByte(InputEvent::Kind::Key, 0x0D)}});
  EXPECT_EQ(dos::ReadKey(), 0x0D);
  EXPECT_FALSE(mouse::ActionWaiting());
  test_support::StartHeadless();
}

// The front ends the shared cases run against.
enum class Peer { Recording, Script };
void PrintTo(Peer peer, std::ostream* out) { *out << (peer == Peer::Recording ? "recording" : "script"); }

// One case, as each peer is given it: the events a window reports, a batch
// at each of the program's looks, and the key script that types the same.
struct SharedCase {
  const char* name;
  std::deque<std::vector<InputEvent>> batches;
  std::string script;
  std::string looks;  // one letter a look: i idle, b busy, p pending
  Log seen;           // what the program has after each look
};

// The program's looks, and after each the bytes it reads and the mouse
// actions it takes.
Log Look(const std::string& looks) {
  Log seen;
  for (char look : looks) {
    dos::KeyAvailable(look == 'i' ? dos::KeyCheck::Idle : look == 'b' ? dos::KeyCheck::Busy : dos::KeyCheck::Pending);
    std::string text;
    while (!keyboard_queue::Empty()) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", dos::ReadKey());
      text += hex;
    }
    for (const std::string& action : TakeActions()) text += action + " ";
    seen.push_back(text);
  }
  return seen;
}

std::vector<SharedCase> CasesForEachFrontEnd(const std::string& shotPath) {
  using Button = InputEvent::Button;
  using Kind = InputEvent::Kind;
  return {
      {"keys and text",
       {{InputEvent::KeyByte(Kind::Key, 0x0D)},
        {InputEvent::KeyByte(Kind::ExtendedKey, 0x48)},
        {InputEvent::TypedText("a")},
        {InputEvent::TypedText("あ")},
        {InputEvent::KeyByte(Kind::Key, '{')}},
       "{Enter}{Up}aあ{{",
       "iiiii",
       {"0D ", "00 48 ", "61 ", "82 A0 ", "7B "}},
      {"a key for a busy program's check",
       {{}, {}, {InputEvent::KeyByte(Kind::Key, 'E')}, {}, {InputEvent::KeyByte(Kind::Key, 'x')}},
       "{Busy:E:2}x",
       "pbbbi",
       {"", "", "45 ", "", "78 "}},
      {"a drag and a wheel turn",
       {{InputEvent::ButtonChange(Button::Left, true, 100, 200)},
        {InputEvent::Motion(101, 200)},
        {InputEvent::Motion(102, 201)},
        {InputEvent::ButtonChange(Button::Left, false, 102, 201)},
        {InputEvent::WheelTurn(3, true, 60, 88)}},
       "{Drag:100,200,102,201}{Wheel:60,88,3,Shift}",
       "iiiii",
       {"press 100,200 ", "drag 101,200 ", "drag 102,201 ", "release 102,201 ", "wheel 60,88 3 shift "}},
      {"a screenshot asked for on the way to a key",
       {{InputEvent::WriteTo(Kind::WriteScreenshot, shotPath), InputEvent::KeyByte(Kind::Key, 'x')}},
       "{Shot:" + shotPath + "}x",
       "i",
       {"78 "}},
  };
}

class EachFrontEnd : public ::testing::TestWithParam<Peer> {};

TEST_P(EachFrontEnd, TheProgramGetsTheSameFromEachFrontEnd) {
  const std::string shotPath = test_support::OutputPath("front_end_shot.png");
  for (SharedCase& c : CasesForEachFrontEnd(shotPath)) {
    unlink(shotPath.c_str());
    if (GetParam() == Peer::Recording) {
      StartWindowRun(std::move(c.batches));
    } else {
      test_support::StartHeadless(c.script);
    }
    EXPECT_EQ(Look(c.looks), c.seen) << c.name;
    if (c.script.find("{Shot:") != std::string::npos) {
      struct stat written{};
      EXPECT_EQ(stat(shotPath.c_str(), &written), 0) << c.name;
    }
  }
  test_support::StartHeadless();
}

INSTANTIATE_TEST_SUITE_P(Peers, EachFrontEnd, ::testing::Values(Peer::Recording, Peer::Script),
                         [](const auto& info) { return info.param == Peer::Recording ? "Recording" : "Script"; });

// The key script's front end ends the run where the script is used up, as
// ever; in a batch run, where nobody types, the batch answers end it.
TEST(ScriptFrontEnd, AWaitPastTheScriptEndsTheRun) {
  test_support::StartHeadless("x");
  EXPECT_TRUE(test_support::RunUntilKeysUsedUp([] {
    EXPECT_EQ(dos::ReadKey(), 'x');
    dos::ReadKey();
  }));
  test_support::StartHeadless("x");
  EXPECT_FALSE(platform::AddToKeyScript("{Enter"));
  EXPECT_TRUE(platform::AddToKeyScript("y"));
  EXPECT_EQ(dos::ReadKey(), 'x');
  EXPECT_EQ(dos::ReadKey(), 'y');
  // Keys are added only to a key script.
  StartWindowRun();
  EXPECT_FALSE(platform::AddToKeyScript("y"));

  test_support::StartHeadless();
  platform::Options batch;
  batch.headless = true;
  batch.picturePath = test_support::OutputPath("front_end_batch.png");
  front_ends::Install();
  platform::StartWithOptions(batch, 0, nullptr);
  platform::SetRunEndHandler([](int status) { throw status; });
  graphics::SetVideoMode(18);
  testing::internal::CaptureStderr();
  int status = -1;
  EXPECT_FALSE(test_support::RunUntilKeysUsedUp([&status] {
    try {
      dos::ReadKey();
    } catch (int ended) {
      status = ended;
    }
  }));
  EXPECT_EQ(status, 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("nobody types in a batch run"), std::string::npos);
  platform::SetRunEndHandler(nullptr);
  test_support::StartHeadless();
}

TEST(FrontEndEvents, ASaveRequestIsCarriedOutAndTheFrontEndToldWhere) {
  const std::string folder = test_support::OutputPath("front_end_save");
  mkdir(folder.c_str(), 0755);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  auto log = StartWindowRun({{InputEvent::Of(InputEvent::Kind::SaveScreen)}});
  platform::PollEvents();
  EXPECT_EQ(log->back(), "note screen saved");
  EXPECT_TRUE(keyboard_queue::Empty());
  EXPECT_EQ(chdir(previous), 0);
  test_support::StartHeadless();
}

}  // namespace
