// SPDX-License-Identifier: GPL-3.0-or-later
// The message a start-up failure shows: made of what the program said on
// its screen or terminal and what it wrote to standard error.

#include "platform/internal/failure_notice.h"

#include <gtest/gtest.h>

#include "screen/cp932.h"

namespace {

TEST(FailureNotice, TitleIsWhatEndedTheRunAndTextHoldsEverything) {
  struct Case {
    const char* said;    // UTF-8 here, CP932 to the notice
    const char* errors;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      // A screen's rows: blank rows and the blanks around a message go.
      {"\n  Zerlin V1   指定ファイル:a.fx  オープンエラー   \n\n",
       "morvat: a.fx: No such file or directory\n", "Zerlin V1   指定ファイル:a.fx  オープンエラー",
       "Zerlin V1   指定ファイル:a.fx  オープンエラー\n\nmorvat: a.fx: No such file or directory"},
      // The terminal: the last line said is the failure, and gets the name.
      {"Zerlin V1 ZERLIN.FX が無い\r\nVideoMode 18 が使えない\r\n",
       "morvat: no window can be opened: x\nmorvat: --headless runs without a display\n",
       "Zerlin: VideoMode 18 が使えない",
       "Zerlin V1 ZERLIN.FX が無い\nVideoMode 18 が使えない\n\nmorvat: no window can be opened: x\n"
       "morvat: --headless runs without a display"},
      // Nothing said: the first error is the title.
      {"", "morvat: bad\nmore\n", "Zerlin: bad", "morvat: bad\nmore"},
      {"   \n", "", "Zerlin", "morvat ended before it was up."},
  };
  for (const Case& c : cases) {
    std::string title;
    std::string text;
    failure_notice::Compose(cp932::FromUtf8(c.said), c.errors, title, text);
    EXPECT_EQ(title, c.title) << c.said;
    EXPECT_EQ(text, c.text) << c.said;
  }
}

TEST(FailureNotice, OnlyAWindowRunWithoutTerminalShowsAFailure) {
  platform::Options window;
  platform::Options headless;
  headless.headless = true;
  platform::Options batch;
  batch.headless = true;
  batch.picturePath = "x.png";
  struct Case {
    const platform::Options* options;
    bool withoutTerminal;
    int status;
    bool shown;
  };
  const Case cases[] = {{&window, true, 1, true},      {&window, true, 0, false},   {&window, true, 143, false},
                        {&window, false, 1, false},    {&headless, true, 1, false}, {&batch, true, 1, false}};
  for (const Case& c : cases) {
    failure_notice::Arm(*c.options, c.withoutTerminal);
    failure_notice::NoteTerminalByte('x');
    std::string title;
    std::string text;
    EXPECT_EQ(failure_notice::Take(c.status, title, text), c.shown)
        << c.options->headless << c.withoutTerminal << c.status;
    failure_notice::Disarm();
  }
  // Once the program is up, a failure is its screen's to show.
  failure_notice::Arm(window, true);
  failure_notice::Disarm();
  std::string title;
  std::string text;
  EXPECT_FALSE(failure_notice::Take(1, title, text));
}

}  // namespace
