// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs parts of the program inside the test process on the headless screen,
// with keys from a key script. When the script is used up and the program
// waits for another key, the run stops and control comes back to the test.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// Starts the platform headless with the key script, the fixed clock
// 2026-12-19 06:08 and these program arguments, and opens the screen.
void StartHeadless(const std::string& keys = "", const std::vector<std::string>& arguments = {},
                   int mouseButtons = 2);

// Adds keys to the end of the key script, to go on after RunUntilKeysUsedUp.
void TypeMoreKeys(const std::string& keys);

// Runs `body`; returns true when it stopped because the key script was used
// up (the program was waiting for a key), false when it returned by itself.
bool RunUntilKeysUsedUp(const std::function<void()>& body);

// Row text of the current headless screen, trailing blanks removed.
std::string ScreenRow(int row);
std::string WholeScreen();
int CellColourAt(int column, int row);

}  // namespace test_support
