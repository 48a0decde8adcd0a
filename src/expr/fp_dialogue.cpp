#include "expr/fp_dialogue.h"

#include <cfenv>
#include <cstring>

#include "text/console_text.h"
#include "text/fixed_text.h"
#include "platform/dos.h"

namespace expr {
namespace {

constexpr int kReportedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;
constexpr int kDialogueColumn = 2;
constexpr int kDialogueRow = 25;
constexpr int kDialogueBlanks = 58;

struct KindRow {
  const char* text;
  ErrorBit bit;
  double product;  // what the next multiplication gives instead
};
constexpr KindRow kKindRows[] = {
    {" Invalid80x87", FpInvalid, 0.0},   {" Denormal", FpDenormal, 0.0},
    {" ZeroDiv", FpZeroDivide, 1E200},   {" Overflow", FpOverflow, 1E200},
    {" Underflow", FpUnderflow, 1E-200}, {" Inexact", FpInexact, 0.0},
};

struct FpDialogueState {
  bool pendingException{false};
  bool stopRequested{false};
  FpExceptionKind lastExceptionKind{FpExceptionKind::Invalid};
  ErrorSet errors{0};
};
FpDialogueState state;

const KindRow& RowOf(FpExceptionKind kind) { return kKindRows[static_cast<int>(kind)]; }

// A key of the user's; an extended key is one key with its scan code.
uint8_t ReadAnswer() {
  while (!dos::KeyAvailable(dos::KeyCheck::Idle)) {
  }
  const uint8_t key = dos::ReadKey();
  if (key == 0x00 && dos::KeyAvailable(dos::KeyCheck::Pending)) dos::ReadKey();
  return key;
}

}  // namespace

void InitFpDialogue() {
  state = FpDialogueState{};
  ArmFpDialogue();
}

void ArmFpDialogue() { std::feclearexcept(kReportedFlags); }

bool FpExceptionsRaisedAnywhere() { return std::fetestexcept(kReportedFlags) != 0; }

void ReportFpExceptions() {
  const int raised = std::fetestexcept(kReportedFlags);
  if (raised == 0) return;
  std::feclearexcept(kReportedFlags);
  if (raised & FE_INVALID) {
    FpDialogue(FpExceptionKind::Invalid);
  } else if (raised & FE_DIVBYZERO) {
    FpDialogue(FpExceptionKind::ZeroDivide);
  } else if (raised & FE_OVERFLOW) {
    FpDialogue(FpExceptionKind::Overflow);
  } else {
    FpDialogue(FpExceptionKind::Underflow);
  }
}

void FpDialogue(FpExceptionKind kind) {
  console_text::Beep();
  console_text::GotoXY(kDialogueColumn, kDialogueRow);
  console_text::WriteText(Sj(" 計算エラーが発生した！ "));
  console_text::WriteText(RowOf(kind).text);
  state.errors = static_cast<ErrorSet>(state.errors | RowOf(kind).bit);
  state.lastExceptionKind = kind;
  state.pendingException = true;
  state.stopRequested = true;
  console_text::WriteText(Sj("   続けますか Y/N:"));
  const uint8_t answer = ReadAnswer();
  if (answer == 'Y' || answer == 'y') state.stopRequested = false;
  console_text::GotoXY(kDialogueColumn, kDialogueRow);
  char blanks[kDialogueBlanks];
  std::memset(blanks, ' ', sizeof blanks);
  console_text::WriteText(blanks, sizeof blanks);
  // The console and the keyboard may have left flags of their own.
  ArmFpDialogue();
}

ErrorSet DialogueErrors() { return state.errors; }

void ClearDialogueErrors() { state.errors = 0; }

bool FpExceptionPending() { return state.pendingException || state.stopRequested; }

bool ConsumeFpDialogue(double& product) {
  if (state.pendingException) {
    product = RowOf(state.lastExceptionKind).product;
    state.pendingException = false;
  }
  if (!state.stopRequested) return false;
  state.stopRequested = false;
  state.pendingException = false;
  return true;
}

}  // namespace expr
