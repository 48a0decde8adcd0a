// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating-point exceptions during an evaluation. The evaluation tests the
// exception flags after its operations; an invalid operation, a division by
// zero, an overflow or an underflow stops it for a one-line dialogue on the
// console that asks whether to go on. The answer and the kind take effect
// at the next multiplication, which may come in a later evaluation.

#include <cstdint>

#include "expr/fp_operations.h"
#include "expr/rpn_program.h"

// The tests of the flags rely on IEEE arithmetic as written.
#if defined(__FAST_MATH__)
#error "The floating-point exception tests need IEEE semantics; do not build with -ffast-math."
#endif

namespace expr {

// In the order of precedence when several are raised at once. Denormal
// operands and inexact results are never reported.
enum class FpExceptionKind : uint8_t { Invalid, Denormal, ZeroDivide, Overflow, Underflow, Inexact };

// Start of the run: nothing pending, the flags cleared.
void InitFpDialogue();

// Clears the exception flags, so that only exceptions from here on are
// reported.
void ArmFpDialogue();

// The reported exceptions raised since the flags were last cleared, as FE_
// bits, from the C library (or those the operations found from their
// operands, fp_operations.h).
int FpExceptionFlags();

// The reported exceptions raised since the flags were last cleared (FE_
// bits), as cheaply as the machine allows: the register of the flags found
// from operands where there is one; on x86-64 double arithmetic and the C
// library's double functions work in the SSE unit only, so its status
// register is all there is to read (its flag bits are the FE_ values).
inline int RaisedFpExceptions() {
#if ZERLIN_FP_FLAGS_FROM_OPERANDS
  return fp::RaisedFromOperands();
#elif defined(__x86_64__) && defined(__SSE2_MATH__)
  constexpr uint32_t kInvalidZeroDivideOverflowUnderflow = 0x01 | 0x04 | 0x08 | 0x10;
  uint32_t status = 0;
  asm volatile("stmxcsr %0" : "=m"(status) : : "memory");
  return static_cast<int>(status & kInvalidZeroDivideOverflowUnderflow);
#else
  return FpExceptionFlags();
#endif
}

inline bool FpExceptionsRaised() { return RaisedFpExceptions() != 0; }

// Clears the flags when one is raised: for the operations of an evaluation
// the same as ArmFpDialogue, but cheap (on x86-64 the SSE status register,
// the only one they raise flags in, is cleared by itself).
inline void RearmFpDialogue() {
#if ZERLIN_FP_FLAGS_FROM_OPERANDS
  fp::ClearOperandFlags();
#elif defined(__x86_64__) && defined(__SSE2_MATH__)
  constexpr uint32_t kAllFlags = 0x3F;
  uint32_t status = 0;
  asm volatile("stmxcsr %0" : "=m"(status) : : "memory");
  if ((status & kAllFlags) == 0) return;
  status &= ~kAllFlags;
  asm volatile("ldmxcsr %0" : : "m"(status) : "memory");
#else
  if (FpExceptionsRaised()) ArmFpDialogue();
#endif
}

// The kind a dialogue reports for these raised exceptions (FE_ bits, one at
// least).
FpExceptionKind KindOfFpExceptions(int raised);

// Shows the dialogue for the first reported exception raised since the flags
// were last cleared, if there is one, and clears the flags.
void ReportFpExceptions();

// The dialogue itself for one kind: beep, the line at column 2 of row 25,
// the kind's bit into the dialogue's error set, then a key: Y or y goes on,
// anything else asks to stop (E, e and Esc also stop the drawing of a
// surface, evaluation_waits.h). The line is erased afterwards.
void FpDialogue(FpExceptionKind kind);

// `count` dialogues of one kind, one after the other (the steps of a power
// that raise the same exception). A batch run, whose answers are known,
// shows the first and counts the others as repeats of it. Fewer when the
// user stops the drawing at one of them.
void FpDialogues(FpExceptionKind kind, uint64_t count);

// The bits the dialogue collected since they were last cleared.
ErrorSet DialogueErrors();
void ClearDialogueErrors();

// True while a dialogue has not yet been consumed by a multiplication.
bool FpExceptionPending();

// For a multiplication: replaces the product after an exception reported
// since the last multiplication (0.0 for an invalid operation, 1E200 for a
// division by zero or an overflow, 1E-200 for an underflow). Then returns
// true, clearing every flag, when the user did not answer Y.
bool ConsumeFpDialogue(double& product);

// Keeps the compiler from moving floating-point work across this point: the
// value is taken as computed and as possibly changed here.
inline void FpFence(double& value) { asm volatile("" : "+m"(value) : : "memory"); }

}  // namespace expr
