// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/evaluation_waits.h"

#include "text/console_text.h"
#include "platform/dos.h"

namespace expr {
namespace {

constexpr int kMessageColumn = 5;
constexpr int kMessageRow = 22;

struct WaitState {
  bool stopAllowed{false};
  // Once set, it stays set through later keys until AllowStopAtWaits is called again.
  bool stopRequested{false};
};
WaitState state;

}  // namespace

void AllowStopAtWaits(bool allowed) {
  state.stopAllowed = allowed;
  // Cleared whether stops are allowed or not, so a stop asked for earlier cannot end the next
  // evaluation.
  state.stopRequested = false;
}

bool StopAtWaitRequested() { return state.stopRequested; }

void NoteKeyAtWait(uint8_t key) {
  if (state.stopAllowed && (key == 'E' || key == 'e' || key == 0x1B)) state.stopRequested = true;
}

void ShowRowMessage(const char* text, size_t blanks) {
  constexpr size_t kMostBlanks = 64;
  console_text::Beep();
  console_text::Message message = console_text::BeginMessage(kMessageColumn, kMessageRow);
  console_text::WriteMessage(message, text);
  NoteKeyAtWait(dos::ReadAnswer(0x0D));
  // Capped while still size_t, so the cast to int cannot overflow: 80 blanks become 64, 10 stay
  // 10.
  console_text::EraseMessage(message, static_cast<int>(blanks < kMostBlanks ? blanks : kMostBlanks));
}

}  // namespace expr
