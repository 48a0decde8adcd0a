/*
 * Shows short messages that wait for a key, and remembers in one shared state whether such a key
 * asked the drawing to stop. A request stays set until AllowStopAtWaits is called again, whatever
 * its argument.
 */
#include "expr/evaluation_waits.h"

#include <cstring>

#include "text/console_text.h"
#include "platform/dos.h"

namespace expr {
namespace {

constexpr int kMessageColumn = 5;
constexpr int kMessageRow = 22;

struct WaitState {
  bool stopAllowed{false};
  bool stopRequested{false};
};
WaitState state;

}  // namespace

void AllowStopAtWaits(bool allowed) {
  state.stopAllowed = allowed;
  state.stopRequested = false;
}

bool StopAtWaitRequested() { return state.stopRequested; }

void NoteKeyAtWait(uint8_t key) {
  if (state.stopAllowed && (key == 'E' || key == 'e' || key == 0x1B)) state.stopRequested = true;
}

void ShowRowMessage(const char* text, size_t blanks) {
  console_text::Beep();
  console_text::GotoXY(kMessageColumn, kMessageRow);
  console_text::WriteText(text);
  NoteKeyAtWait(dos::ReadAnswer(0x0D));
  console_text::GotoXY(kMessageColumn, kMessageRow);
  char spaces[64];
  std::memset(spaces, ' ', sizeof spaces);
  // The count is capped at the 64 blanks the array holds.
  console_text::WriteText(spaces, blanks < sizeof spaces ? blanks : sizeof spaces);
}

}  // namespace expr
