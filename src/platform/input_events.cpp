// SPDX-License-Identifier: GPL-3.0-or-later
// What a front end reports, turned into what the program sees: bytes in the
// keyboard buffer (typed text as CP932), the pointer's place and the mouse
// driver's actions, the end of the run, and the window's and the key
// script's requests carried out.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/batch_answers.h"
#include "screen/cp932.h"
#include "platform/internal/keyboard_queue.h"
#include "platform/internal/platform_internal.h"
#include "platform/speaker.h"

namespace platform {
namespace {

struct PointerState {
  bool moved{false};
  int xPx{0};
  int yPx{0};
};
PointerState pointer;

// The screen as the program drew it (no cursor, no pointer) goes to a file
// named by the date and time; the front end says where, outside the screen.
void SaveScreen(FrontEnd& frontEnd, ScreenFormat format) {
  std::string path;
  std::string error;
  frontEnd.ShowNote(SaveScreenNamedByTime(path, error, format) ? "screen saved as " + path
                                                               : "screen not saved: " + error);
}

void SaveDefinition(FrontEnd& frontEnd) {
  std::string report;
  frontEnd.ShowNote(SaveDefinitionNow("", report) ? "definition saved as " + report
                                                  : "definition not saved: " + report);
}

// A file named by the program is worth a line saying which; a path the
// script gave is not.
void WriteDefinition(const std::string& path) {
  std::string report;
  if (!SaveDefinitionNow(path, report)) {
    std::fprintf(stderr, "morvat: definition not saved: %s\n", report.c_str());
    NoteFailedWrite();
  } else if (path.empty()) {
    std::fprintf(stderr, "morvat: definition saved as %s\n", report.c_str());
  }
}

// Nobody will type the key the program waits for: a batch run ends as its
// answers say, a key script's run as when the script is used up.
[[noreturn]] void EndForLackOfInput() {
  if (batch_answers::Active()) batch_answers::EndAtUnansweredWait();
  KeyScriptUsedUp();
}

void Deliver(const InputEvent& event) {
  FrontEnd* frontEnd = ActiveFrontEnd();
  switch (event.kind) {
    case InputEvent::Kind::Key:
      keyboard_queue::Push(event.code);
      break;
    case InputEvent::Kind::ExtendedKey:
      keyboard_queue::PushExtended(event.code);
      break;
    case InputEvent::Kind::Text: {
      int dropped = 0;
      const std::string text = cp932::FromUtf8(event.text, &dropped);
      for (char byte : text) keyboard_queue::Push(static_cast<uint8_t>(byte), keyboard_queue::Source::Text);
      // What Shift-JIS cannot hold is not typed; one beep says so.
      if (dropped > 0) speaker::Tone(speaker::kBeepFrequencyHz, speaker::kBeepDurationMs);
      break;
    }
    case InputEvent::Kind::PointerMotion:
      pointer = PointerState{true, event.xPx, event.yPx};
      QueuePointerMotion(event.xPx, event.yPx);
      break;
    case InputEvent::Kind::PointerButton:
      pointer = PointerState{true, event.xPx, event.yPx};
      QueuePointerButton(event.button, event.pressed, event.xPx, event.yPx);
      break;
    case InputEvent::Kind::Wheel:
      pointer = PointerState{true, event.xPx, event.yPx};
      QueueWheel(event.steps, event.shift, event.xPx, event.yPx);
      break;
    case InputEvent::Kind::Quit:
      EndRun(0);
    case InputEvent::Kind::SaveScreen:
      if (frontEnd != nullptr) SaveScreen(*frontEnd, ScreenFormat::Png);
      break;
    case InputEvent::Kind::SaveScreenAsSvg:
      if (frontEnd != nullptr) SaveScreen(*frontEnd, ScreenFormat::Svg);
      break;
    case InputEvent::Kind::SaveDefinition:
      if (frontEnd != nullptr) SaveDefinition(*frontEnd);
      break;
    case InputEvent::Kind::Record:
      if (frontEnd != nullptr) ToggleRecording(*frontEnd);
      break;
    case InputEvent::Kind::WriteScreenshot:
      WriteScreenshot(event.text);
      break;
    case InputEvent::Kind::WriteDefinition:
      WriteDefinition(event.text);
      break;
    case InputEvent::Kind::StartRecording:
      StartScriptRecording();
      break;
    case InputEvent::Kind::WriteRecording:
      WriteScriptRecording(event.text);
      break;
    case InputEvent::Kind::EndOfInput:
      EndForLackOfInput();
  }
}

}  // namespace

void DeliverEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) Deliver(event);
}

void AwaitEvents(int timeoutMs) {
  FrontEnd* frontEnd = ActiveFrontEnd();
  if (frontEnd == nullptr) return;
  std::vector<InputEvent> events;
  frontEnd->WaitEvents(timeoutMs, events);
  DeliverEvents(events);
}

void PollEvents() {
  FrontEnd* frontEnd = ActiveFrontEnd();
  if (frontEnd == nullptr) return;
  std::vector<InputEvent> events;
  frontEnd->PollEvents(events);
  DeliverEvents(events);
}

void PollEventsWhileBusy() {
  FrontEnd* frontEnd = ActiveFrontEnd();
  if (frontEnd == nullptr) return;
  std::vector<InputEvent> events;
  frontEnd->PollEventsWhileBusy(events);
  DeliverEvents(events);
}

bool TakePointerMotion(int& xPx, int& yPx) {
  if (!pointer.moved) return false;
  pointer.moved = false;
  xPx = pointer.xPx;
  yPx = pointer.yPx;
  return true;
}

void ForgetPointerMotion() { pointer.moved = false; }

}  // namespace platform
