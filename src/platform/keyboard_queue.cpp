// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/internal/keyboard_queue.h"

#include <cassert>
#include <deque>

namespace keyboard_queue {
namespace {

// One first-in, first-out queue serves the whole process: bytes join at the back with their source
// and leave at the front, with no lock and no limit on length.
struct QueuedByte {
  uint8_t byte{0};
  Source source{Source::Key};
};

struct KeyboardState {
  std::deque<QueuedByte> bytes;
};
KeyboardState state;

}  // namespace

void Init() { state.bytes.clear(); }

void Push(uint8_t byte, Source source) { state.bytes.push_back({byte, source}); }

// Two entries of source Key, so the reader pops twice.
void PushExtended(uint8_t scanCode) {
  Push(0x00);
  Push(scanCode);
}

bool Empty() { return state.bytes.empty(); }

uint8_t Pop(Source* source) {
  assert(!state.bytes.empty());
  QueuedByte next = state.bytes.front();
  state.bytes.pop_front();
  if (source != nullptr) *source = next.source;
  return next.byte;
}

void Clear() { state.bytes.clear(); }

}  // namespace keyboard_queue
