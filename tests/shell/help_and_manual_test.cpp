// SPDX-License-Identifier: GPL-3.0-or-later
// --help, the man page and the README's options table must name the same
// long options, and every option --help lists must be one the program takes.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "support/run_program.h"

namespace {

using test_support::ReadFile;
using test_support::RunWithArguments;

std::set<std::string> LongOptions(const std::string& text, const std::regex& pattern) {
  std::set<std::string> options;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    std::string option = (*it)[1].str();
    // roff writes a hyphen as "\-".
    for (size_t at = option.find("\\-"); at != std::string::npos; at = option.find("\\-")) option.erase(at, 1);
    options.insert("--" + option);
  }
  return options;
}

TEST(HelpAndManual, NameTheSameOptions) {
  const auto help = RunWithArguments("help", {"--help"});
  ASSERT_EQ(help.exitStatus, 0);
  // An option line of --help: two blanks, the option, its value, its meaning.
  const std::set<std::string> helpOptions =
      LongOptions(help.standardOutput, std::regex(R"(\n  --([a-z][a-z-]*))"));
  ASSERT_GE(helpOptions.size(), 15u) << help.standardOutput;
  for (const std::string& option : helpOptions) {
    SCOPED_TRACE(option);
    const auto run = RunWithArguments("help_option", {option});
    EXPECT_EQ(run.standardError.find("unknown option"), std::string::npos) << run.standardError;
  }

  const std::string manual = ReadFile(std::string(SOURCE_DIR) + "/doc/morvat.1");
  // The page's option list: a .TP line, then the option in bold.
  const std::set<std::string> manualOptions =
      LongOptions(manual, std::regex(R"(\.TP\n\.BI? \\-\\-([a-z](?:[a-z]|\\-)*))"));
  EXPECT_EQ(manualOptions, helpOptions);

  const std::string readme = ReadFile(std::string(SOURCE_DIR) + "/README.md");
  const std::set<std::string> readmeOptions = LongOptions(readme, std::regex(R"(\n\| `--([a-z][a-z-]*))"));
  EXPECT_EQ(readmeOptions, helpOptions);
}

TEST(HelpAndManual, HelpHasOneLinePerOption) {
  const auto help = RunWithArguments("help_lines", {"--help"});
  const size_t options = help.standardOutput.find("Options:\n");
  ASSERT_NE(options, std::string::npos) << help.standardOutput;
  for (size_t start = options + 9; start < help.standardOutput.size();) {
    const size_t end = help.standardOutput.find('\n', start);
    const std::string line = help.standardOutput.substr(start, end - start);
    EXPECT_EQ(line.rfind("  --", 0), 0u) << line;
    EXPECT_LE(line.size(), 100u) << line;
    start = end == std::string::npos ? end : end + 1;
  }
}

}  // namespace
