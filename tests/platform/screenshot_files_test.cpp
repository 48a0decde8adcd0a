// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of a headless run that cannot be written: the run says so and
// ends with status 1, whether the PNG was asked for in the script or at the
// end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/run_program.h"

namespace {

using test_support::OutputPath;
using test_support::ProgramRun;
using test_support::RunWithArguments;

TEST(ScreenshotFiles, AScreenshotThatCannotBeWrittenEndsTheRunWithStatusOne) {
  const std::string written = OutputPath("shot_after_a_failed_one.png");
  struct Case {
    const char* what;
    std::string keys;
    std::string screenshot;
  };
  const Case cases[] = {
      // The run goes on after the failed shot: the next one is written.
      {"in the script", "{Down}{Shot:/nonexistent/a.png}{Down}{Shot:" + written + "}", ""},
      {"at the end", "{Down}", "/nonexistent/b.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(written.c_str());
    std::vector<std::string> arguments = {"--headless", "--clock", "2026-12-19 06:08", "--keys", c.keys};
    if (!c.screenshot.empty()) arguments.insert(arguments.end(), {"--screenshot", c.screenshot});
    const ProgramRun run = RunWithArguments("shot_not_written", arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardError.find("morvat: screenshot not written: cannot write /nonexistent/"), std::string::npos)
        << run.standardError;
    if (c.screenshot.empty()) {
      EXPECT_FALSE(test_support::ReadFile(written).empty());
    }
  }
}

}  // namespace
