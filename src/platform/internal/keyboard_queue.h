// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard buffer: bytes in the order the user typed them.

#include <cstddef>
#include <cstdint>

namespace keyboard_queue {

// Where a byte came from: a key (or a byte named in a key script), or the
// text the user typed. An E0h of typed text is the first byte of a Shift-JIS
// character, not the prefix of an extended key, and is kept as it is.
enum class Source { Key, Text };

void Init();
void Push(uint8_t byte, Source source = Source::Key);
void PushExtended(uint8_t scanCode);  // 00h, scan code
bool Empty();
// Takes the next byte; Empty() must be false.
uint8_t Pop(Source* source = nullptr);
void Clear();

}  // namespace keyboard_queue
