// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the real program headless with a key script and gives back what it
// left: exit status, standard output and error, and the final screen.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
  int exitStatus{-1};
  std::string standardOutput;
  std::string standardError;
  std::vector<uint8_t> screen;  // 640 x 480 colour numbers; empty without a screenshot
  bool endedInTime{true};       // false: killed after two minutes (a hang)

  // The text on a screen row (UTF-8), trailing blanks removed.
  std::string Row(int row) const;
  // The text of the cells from `fromColumn` up to `endColumn` (UTF-8),
  // trailing blanks removed.
  std::string Cells(int row, int fromColumn, int endColumn = 80) const;
  // The whole screen as text, for failure messages.
  std::string Text() const;
};

// Runs `morvat --headless --clock "2026-12-19 06:08" --keys KEYS
// --screenshot ...` followed by `arguments`. `name` names the output files
// under the test output folder.
ProgramRun RunHeadless(const std::string& name, const std::string& keys,
                       const std::vector<std::string>& arguments = {}, const std::string& workingDirectory = "");

// Runs the program with exactly these arguments (no options added).
// `workingDirectory` (when not empty) is the folder it runs in.
ProgramRun RunWithArguments(const std::string& name, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment = {},
                            const std::string& workingDirectory = "");

// Writes `content` to a file under the test output folder; returns its path.
std::string WriteFixture(const std::string& fileName, const std::string& content);

std::string OutputPath(const std::string& fileName);
std::string ReadFile(const std::string& path);

}  // namespace test_support
