// SPDX-License-Identifier: GPL-3.0-or-later
// The names of screens saved from the window sort by the time they were
// saved, and two saves in one second do not overwrite each other.

#include <gtest/gtest.h>

#include <ctime>

#include "platform/internal/platform_internal.h"

namespace {

TEST(TimedScreenshot, NameHoldsDateAndTimeAndAttempt) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 0;
  time.tm_mday = 5;
  time.tm_hour = 7;
  time.tm_min = 3;
  time.tm_sec = 9;
  EXPECT_EQ(platform::TimedScreenshotName(time, 1), "zerlin-2026-01-05-070309.png");
  EXPECT_EQ(platform::TimedScreenshotName(time, 2), "zerlin-2026-01-05-070309-2.png");
  time.tm_hour = 23;
  time.tm_min = 59;
  EXPECT_EQ(platform::TimedScreenshotName(time, 12), "zerlin-2026-01-05-235909-12.png");
  EXPECT_EQ(platform::TimedScreenshotName(time, 1, platform::ScreenFormat::Svg), "zerlin-2026-01-05-235909.svg");
  EXPECT_EQ(platform::TimedScreenshotName(time, 3, platform::ScreenFormat::Svg), "zerlin-2026-01-05-235909-3.svg");
}

}  // namespace
