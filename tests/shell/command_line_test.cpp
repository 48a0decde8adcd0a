// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "shell/shell.h"

namespace {

struct Case {
  std::vector<const char*> arguments;
  bool mouse;
  bool colourGiven;
  int colour;
};

TEST(CommandLine, OptionsFromLastToFirst) {
  const Case cases[] = {
      {{"-C12", "-C3"}, false, true, 12},  // the leftmost -C decides
      {{"-C3", "-C12"}, false, true, 3},
      {{"-c5"}, false, true, 5},           // lower case works
      {{"-m"}, true, false, 10},
      {{"-M", "-C9"}, true, true, 9},
      {{"-C"}, false, false, 10},          // nothing behind -C
      {{"-C123"}, false, true, 12},        // further characters ignored
      {{"-Cx"}, false, false, 10},         // not digits: ignored
      {{"-C1x"}, false, false, 10},
      {{"-C12", "-Cz"}, false, true, 12},  // an ignored -C does not hide another
      {{"file.fx", "-X"}, false, false, 10},
      {{}, false, false, 10},
  };
  for (const Case& c : cases) {
    const shell::CommandLineOptions options =
        shell::ParseCommandLine(static_cast<int>(c.arguments.size()), c.arguments.data());
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_EQ(options.useMouse, c.mouse);
    EXPECT_EQ(options.colourGiven, c.colourGiven);
    if (c.colourGiven) {
      EXPECT_EQ(options.colour, c.colour);
    }
  }
}

}  // namespace
