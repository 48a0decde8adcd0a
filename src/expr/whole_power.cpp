// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/whole_power.h"

#include <cstddef>
#include <cstring>

#include "expr/evaluation_waits.h"
#include "expr/fp_dialogue.h"
#include "expr/fp_operations.h"

namespace expr {
namespace {

// Shorter powers cost less than looking them up.
constexpr int kRememberedFromSteps = 64;
// Steps done between two looks at the flags while none is raised.
constexpr int kBlockSteps = 64;
// Remembered powers: sets of a few, found by base and exponent.
constexpr int kSetBits = 10;
constexpr int kSetSize = 4;
// The dialogues of a remembered power: runs of one kind each. A power
// with more runs is not remembered.
constexpr int kMostRuns = 4;

uint64_t Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

int StepCount(int exponent) { return exponent > 0 ? exponent : -exponent; }

double Step(double value, double a, int exponent) {
  return exponent > 0 ? fp::Multiply(value, a) : fp::Multiply(value, fp::Divide(1.0, a));
}

// The same step of a chain whose last value is looked at (fp_operations.h).
double ChainStep(double value, double a, int exponent) { return exponent > 0 ? value * a : value * (1.0 / a); }

// Dialogues of one kind in a row.
struct DialogueRun {
  FpExceptionKind kind{FpExceptionKind::Invalid};
  uint64_t count{0};
};

struct Remembered {
  uint64_t base{0};
  int32_t exponent{0};  // 0: an empty slot
  uint8_t runCount{0};
  double value{0.0};
  DialogueRun runs[kMostRuns];
};

struct RememberedSet {
  Remembered slots[kSetSize];
  uint8_t next{0};  // the slot a new power takes: the one filled longest ago
};

struct PowerState {
  RememberedSet sets[size_t{1} << kSetBits];
};
PowerState state;

RememberedSet& SetOf(double a, int exponent) {
  const uint64_t key = Bits(a) ^ (uint64_t{static_cast<uint32_t>(exponent)} * 0x9E3779B97F4A7C15ull);
  return state.sets[(key * 0xBF58476D1CE4E5B9ull) >> (64 - kSetBits)];
}

const Remembered* Recall(double a, int exponent) {
  if (StepCount(exponent) < kRememberedFromSteps) return nullptr;
  const RememberedSet& set = SetOf(a, exponent);
  for (const Remembered& slot : set.slots) {
    if (slot.exponent == exponent && slot.base == Bits(a)) return &slot;
  }
  return nullptr;
}

Remembered& NewSlot(double a, int exponent) {
  RememberedSet& set = SetOf(a, exponent);
  Remembered& slot = set.slots[set.next];
  set.next = static_cast<uint8_t>((set.next + 1) % kSetSize);
  return slot;
}

// The dialogues of the steps, gathered into runs of one kind and shown
// when the kind changes and at the end; what the steps compute meanwhile
// is seen by nobody. The runs are kept for remembering the power.
class Dialogues {
 public:
  // False when the user stopped the drawing.
  bool Add(FpExceptionKind kind, uint64_t count) {
    if (pending_ && kind == current_.kind) {
      current_.count += count;
      return true;
    }
    if (!Show()) return false;
    pending_ = true;
    current_ = DialogueRun{kind, count};
    return true;
  }

  bool Show() {
    if (!pending_) return !StopAtWaitRequested();
    pending_ = false;
    if (runCount_ < kMostRuns) runs_[runCount_] = current_;
    ++runCount_;
    FpDialogues(current_.kind, current_.count);
    return !StopAtWaitRequested();
  }

  void Remember(double a, int exponent, double value) const {
    if (StepCount(exponent) < kRememberedFromSteps || runCount_ > kMostRuns) return;
    Remembered& slot = NewSlot(a, exponent);
    slot.base = Bits(a);
    slot.exponent = exponent;
    slot.value = value;
    slot.runCount = static_cast<uint8_t>(runCount_);
    for (int i = 0; i < runCount_; ++i) slot.runs[i] = runs_[i];
  }

 private:
  bool pending_{false};
  DialogueRun current_;
  DialogueRun runs_[kMostRuns];
  int runCount_{0};
};

// The kind a step's flags report; kNone for none.
constexpr int kNone = -1;
int KindOf(int flags) { return flags == 0 ? kNone : static_cast<int>(KindOfFpExceptions(flags)); }

// Where the steps stand: `done` steps carried out, `value` the last
// result, `before` the one before it and `lastFlags` what the last step
// raised.
struct Steps {
  double a;
  int exponent;
  int total;
  int done{0};
  double value{1.0};
  double before{0.0};
  int lastFlags{0};
};

// Steps up to `end` without a look at the flags, for a block that is
// then found to have raised none. True when the rest of the steps repeat
// themselves; `steps` then holds the final value.
bool RunBlock(Steps& steps, int end) {
  double value = steps.value;
  double before = steps.before;
  for (int done = steps.done + 1; done <= end; ++done) {
    const double next = ChainStep(value, steps.a, steps.exponent);
    // The step before the block may have raised a flag: a repetition of
    // two steps counts only when that one raised none.
    const bool beforeInBlock = done - 1 > steps.done || steps.lastFlags == 0;
    if (Bits(next) == Bits(value) || (done >= 2 && beforeInBlock && Bits(next) == Bits(before))) {
      const bool twoStep = Bits(next) != Bits(value);
      steps.value = twoStep && (steps.total - done) % 2 != 0 ? value : next;
      steps.done = steps.total;
      FpFence(steps.value);
      fp::NoteChainEnd(steps.value);
      return true;
    }
    before = value;
    value = next;
  }
  steps.before = before;
  steps.value = value;
  steps.done = end;
  steps.lastFlags = 0;
  FpFence(steps.value);
  fp::NoteChainEnd(steps.value);
  return false;
}

// The same steps one at a time, each with its own flags. False when the
// user stopped the drawing.
bool RunBlockStepByStep(Steps& steps, int end, Dialogues& dialogues) {
  while (steps.done < end) {
    RearmFpDialogue();
    double value = steps.value;
    double a = steps.a;
    FpFence(value);
    FpFence(a);
    double next = Step(value, a, steps.exponent);
    FpFence(next);
    const int flags = RaisedFpExceptions();
    const int done = ++steps.done;
    if (flags != 0 && !dialogues.Add(KindOfFpExceptions(flags), 1)) return false;
    // A step that gives its own start repeats; two steps that give each
    // other's start repeat in turn, with their flags in turn.
    const bool oneStep = Bits(next) == Bits(value);
    const bool twoSteps = done >= 2 && Bits(next) == Bits(steps.before) && KindOf(flags) == KindOf(steps.lastFlags);
    if (oneStep || twoSteps) {
      const uint64_t rest = static_cast<uint64_t>(steps.total - done);
      if (flags != 0 && rest > 0 && !dialogues.Add(KindOfFpExceptions(flags), rest)) return false;
      steps.value = !oneStep && rest % 2 != 0 ? value : next;
      steps.done = steps.total;
      return true;
    }
    steps.before = value;
    steps.value = next;
    steps.lastFlags = flags;
  }
  return true;
}

}  // namespace

bool WholePower(double a, int exponent, double& value) {
  const int total = StepCount(exponent);
  if (total < kRememberedFromSteps) {
    value = 1.0;
    for (int step = 0; step < total; ++step) value = Step(value, a, exponent);
    return true;
  }
  if (const Remembered* remembered = Recall(a, exponent)) {
    value = remembered->value;
    return remembered->runCount == 0;
  }
  const bool clearBefore = !FpExceptionsRaised();
  FpFence(a);
  Steps steps{a, exponent, total};
  RunBlock(steps, total);
  value = steps.value;
  // Only a power that raised nothing may be remembered from here.
  if (clearBefore && !FpExceptionsRaised()) Dialogues().Remember(a, exponent, value);
  return true;
}

bool WholePowers(const double* bases, double* values, int count, int exponent) {
  constexpr int kMostPoints = 512;
  double factors[kMostPoints];
  const int total = StepCount(exponent);
  for (int first = 0; first < count; first += kMostPoints) {
    const int n = count - first < kMostPoints ? count - first : kMostPoints;
    // Each step multiplies by a, or by 1 / a for a negative exponent, as
    // Step does; 1 / a is the same number whenever it is made.
    for (int j = 0; j < n; ++j) factors[j] = exponent > 0 ? bases[first + j] : fp::Divide(1.0, bases[first + j]);
    double* out = values + first;
    for (int j = 0; j < n; ++j) out[j] = 1.0;
    int done = 0;
    while (done < total) {
      const int end = total - done < kBlockSteps ? total : done + kBlockSteps;
      for (; done < end; ++done) {
        for (int j = 0; j < n; ++j) out[j] *= factors[j];
      }
      FpFence(out[0]);
      fp::NoteChainEnds(out, n);
      // A raised flag (an overflow, values running into the denormals) is
      // for the points one by one, which also cut such runs short.
      if (FpExceptionsRaised()) return false;
      if (done + 2 > total) continue;
      // Once every point gives back the value of two steps before (a value
      // rounding keeps, or the same with the sign changing), the later
      // steps repeat operations already done: they are counted, not
      // carried out.
      uint64_t before[kMostPoints];
      for (int j = 0; j < n; ++j) before[j] = Bits(out[j]);
      for (int twice = 0; twice < 2; ++twice) {
        for (int j = 0; j < n; ++j) out[j] *= factors[j];
      }
      done += 2;
      bool repeating = true;
      for (int j = 0; j < n && repeating; ++j) repeating = Bits(out[j]) == before[j];
      if (!repeating) continue;
      if ((total - done) % 2 != 0) {
        for (int j = 0; j < n; ++j) out[j] *= factors[j];
      }
      done = total;
    }
    FpFence(out[0]);
    fp::NoteChainEnds(out, n);
    if (FpExceptionsRaised()) return false;
  }
  return true;
}

bool WholePowerStepByStep(double a, int exponent, double& value) {
  if (const Remembered* remembered = Recall(a, exponent)) {
    value = remembered->value;
    for (int i = 0; i < remembered->runCount; ++i) {
      FpDialogues(remembered->runs[i].kind, remembered->runs[i].count);
      if (StopAtWaitRequested()) return false;
    }
    return true;
  }
  Steps steps{a, exponent, StepCount(exponent)};
  Dialogues dialogues;
  while (steps.done < steps.total) {
    const int end = steps.total - steps.done < kBlockSteps ? steps.total : steps.done + kBlockSteps;
    const Steps start = steps;
    RearmFpDialogue();
    FpFence(steps.a);
    const bool repeats = RunBlock(steps, end);
    if (!FpExceptionsRaised()) {
      if (repeats) break;
      continue;
    }
    steps = start;
    if (!RunBlockStepByStep(steps, end, dialogues)) return false;
  }
  RearmFpDialogue();
  if (!dialogues.Show()) return false;
  value = steps.value;
  dialogues.Remember(a, exponent, value);
  return true;
}

void ForgetWholePowers() {
  for (RememberedSet& set : state.sets) set = RememberedSet{};
}

}  // namespace expr
