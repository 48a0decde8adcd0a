// SPDX-License-Identifier: GPL-3.0-or-later
// --help, both man pages and both READMEs' options tables must name the same
// long options, and every option --help lists must be one the program takes;
// both man pages of escp2png must list every option of its --help.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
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

// Every --word of a --help text's option list (what comes before it may
// name another program's options).
std::set<std::string> HelpOptions(const std::string& help) {
  const size_t list = help.find("\nOptions:\n");
  if (list == std::string::npos) return {};
  return LongOptions(help.substr(list), std::regex(R"(--([a-z][a-z-]*))"));
}

// A man page's option list: a .TP line, then the option in bold.
const std::regex kManualOption(R"(\.TP\n\.BI? \\-\\-([a-z](?:[a-z]|\\-)*))");
// A README's options table: a row that starts with the option.
const std::regex kReadmeOption(R"(\n\| `--([a-z][a-z-]*))");

// The long options a document of the source tree lists.
std::set<std::string> Listed(const std::string& document, const std::regex& pattern) {
  return LongOptions(ReadFile(std::string(SOURCE_DIR) + "/" + document), pattern);
}

// The options of a --help text that a document does not list.
std::set<std::string> Missing(const std::set<std::string>& helpOptions, const std::string& document,
                              const std::regex& pattern) {
  const std::set<std::string> listed = Listed(document, pattern);
  std::set<std::string> missing;
  for (const std::string& option : helpOptions)
    if (listed.count(option) == 0) missing.insert(option);
  return missing;
}

TEST(HelpAndManual, NameTheSameOptions) {
  const auto help = RunWithArguments("help", {"--help"});
  ASSERT_EQ(help.exitStatus, 0);
  const std::set<std::string> helpOptions = HelpOptions(help.standardOutput);
  ASSERT_GE(helpOptions.size(), 15u) << help.standardOutput;
  for (const std::string& option : helpOptions) {
    SCOPED_TRACE(option);
    const auto run = RunWithArguments("help_option", {option});
    EXPECT_EQ(run.standardError.find("unknown option"), std::string::npos) << run.standardError;
  }

  // The texts of both languages list exactly the options of --help.
  for (const char* manual : {"doc/morvat.1", "doc/morvat.ja.1"})
    EXPECT_EQ(Listed(manual, kManualOption), helpOptions) << manual;
  for (const char* readme : {"README.md", "README.ja.md"})
    EXPECT_EQ(Listed(readme, kReadmeOption), helpOptions) << readme;
}

TEST(HelpAndManual, PreviewToolsPagesNameItsOptions) {
  std::FILE* pipe = popen("'" ESCP2PNG_PATH "' --help", "r");
  ASSERT_NE(pipe, nullptr);
  std::string help;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) help.append(buffer, got);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_NE(help.find("Usage: escp2png STREAM OUT.png"), std::string::npos) << help;
  const std::set<std::string> helpOptions = HelpOptions(help);
  ASSERT_FALSE(helpOptions.empty()) << help;
  const std::set<std::string> none;
  EXPECT_EQ(Missing(helpOptions, "doc/escp2png.1", kManualOption), none);
  EXPECT_EQ(Missing(helpOptions, "doc/escp2png.ja.1", kManualOption), none);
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
