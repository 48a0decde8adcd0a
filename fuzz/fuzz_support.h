// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: the headless platform started for one input,
// with keys that answer the program's waits, and a way back when the
// program would end or wait once more.

#include <string>

namespace fuzz_support {

// Starts the platform headless with `keys` as the key script and the given
// first argument (none when empty), and opens the screen.
void Start(const std::string& keys, const std::string& firstArgument = "");

// Runs `body`; returns normally also when the program ended (a fatal
// message) or waited for a key after the script was used up.
template <typename Body>
void Run(Body body);

struct ProgramStopped {};

}  // namespace fuzz_support

template <typename Body>
void fuzz_support::Run(Body body) {
  try {
    body();
  } catch (const ProgramStopped&) {
  }
}
