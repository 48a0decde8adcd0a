// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/fp_dialogue.h"

#include <cfenv>

#include "expr/evaluation_waits.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "platform/batch_answers.h"
#include "platform/dos.h"

namespace expr {
namespace {

// Carries a floating-point exception from the operation that raised it to the next multiplication,
// where it takes effect. ReportFpExceptions reads the flags, clears them and shows the dialogue,
// which stores the kind, the answer and an error bit in the shared state. ConsumeFpDialogue later
// turns that state into a replaced product or a stop. The error bits stay on after that, until
// ClearDialogueErrors.
constexpr int kReportedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;
constexpr int kDialogueColumn = 2;
constexpr int kDialogueRow = 25;
constexpr int kDialogueBlanks = 58;

struct KindRow {
  const char* text;
  ErrorBit bit;
  double product;  // what the next multiplication gives instead
};
// RowOf indexes this table by the enum's value, so the rows must keep the order of
// FpExceptionKind.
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

#if defined(__x86_64__) && defined(__SSE2_MATH__)
// The status register's flags are read as FE_ bits.
static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08 && FE_UNDERFLOW == 0x10);
#endif
// So are the flags found from operands.
static_assert(fp::kInvalid == FE_INVALID && fp::kZeroDivide == FE_DIVBYZERO && fp::kOverflow == FE_OVERFLOW &&
              fp::kUnderflow == FE_UNDERFLOW);

}  // namespace

void InitFpDialogue() {
  state = FpDialogueState{};
  ArmFpDialogue();
}

void ArmFpDialogue() {
  if constexpr (fp::kFlagsFromOperands) {
    fp::ClearOperandFlags();
  } else {
    std::feclearexcept(kReportedFlags);
  }
}

int FpExceptionFlags() {
  if constexpr (fp::kFlagsFromOperands) return fp::RaisedFromOperands();
  return std::fetestexcept(kReportedFlags);
}

FpExceptionKind KindOfFpExceptions(int raised) {
  // The first match wins: a division by zero and an overflow together, 0x04 | 0x08, are reported
  // as ZeroDivide.
  if (raised & FE_INVALID) return FpExceptionKind::Invalid;
  if (raised & FE_DIVBYZERO) return FpExceptionKind::ZeroDivide;
  if (raised & FE_OVERFLOW) return FpExceptionKind::Overflow;
  return FpExceptionKind::Underflow;
}

void ReportFpExceptions() {
  const int raised = RaisedFpExceptions();
  if (raised == 0) return;
  ArmFpDialogue();
  FpDialogue(KindOfFpExceptions(raised));
}

void FpDialogue(FpExceptionKind kind) {
  console_text::Beep();
  console_text::Message question = console_text::BeginMessage(kDialogueColumn, kDialogueRow);
  console_text::WriteMessage(question, Sj(" 計算エラーが発生した！ "));
  console_text::WriteMessage(question, RowOf(kind).text);
  state.errors = static_cast<ErrorSet>(state.errors | RowOf(kind).bit);
  state.lastExceptionKind = kind;
  state.pendingException = true;
  // Stopping is assumed until the answer proves to be Y or y. A later dialogue overwrites both the
  // kind and the answer of one not yet consumed.
  state.stopRequested = true;
  console_text::WriteMessage(question, Sj("   続けますか Y/N:"));
  const uint8_t answer = dos::ReadAnswer('Y', "goes on computing");
  if (answer == 'Y' || answer == 'y') state.stopRequested = false;
  NoteKeyAtWait(answer);
  console_text::EraseMessage(question, kDialogueBlanks);
  // The console and the keyboard may have left flags of their own.
  ArmFpDialogue();
}

void FpDialogues(FpExceptionKind kind, uint64_t count) {
  if (count == 0) return;
  FpDialogue(kind);
  // The first dialogue may already have ended the drawing; the rest are then neither shown nor
  // counted.
  if (count == 1 || StopAtWaitRequested()) return;
  if (batch_answers::Active()) {
    // The others would do just what the first did: beep, show the same
    // line, get the same answer, erase the line.
    batch_answers::ReportAgain(count - 1, 1);
    return;
  }
  // One was shown above, so a count of 3 shows at most two more.
  for (uint64_t i = 1; i < count && !StopAtWaitRequested(); ++i) FpDialogue(kind);
}

ErrorSet DialogueErrors() { return state.errors; }

void ClearDialogueErrors() { state.errors = 0; }

bool FpExceptionPending() { return state.pendingException || state.stopRequested; }

bool ConsumeFpDialogue(double& product) {
  if (state.pendingException) {
    // The product is replaced even when the user chose to go on: after an overflow answered with Y
    // it becomes 1E200, and false is returned.
    product = RowOf(state.lastExceptionKind).product;
    state.pendingException = false;
  }
  if (!state.stopRequested) return false;
  // The request is used up here, so it stops this multiplication and not the ones after it.
  state.stopRequested = false;
  state.pendingException = false;
  return true;
}

}  // namespace expr
