// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include "front_ends/front_ends.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace fuzz_support {
namespace {

// Starts the headless platform for one input and turns both ways a run can finish, a used-up key
// script and a program exit, into a ProgramStopped exception, which unwinds the stack to
// fuzz_support::Run.
[[noreturn]] void Stop() { throw ProgramStopped{}; }
[[noreturn]] void StopWithStatus(int) { throw ProgramStopped{}; }

}  // namespace

void Start(const std::string& keys, const std::string& firstArgument) {
  platform::Options options;
  options.headless = true;
  options.keyScript = keys;
  // A fixed clock keeps a run from depending on the real time.
  options.clock = "2026-12-19 06:08";
  const char* arguments[] = {firstArgument.c_str()};
  front_ends::Install();
  platform::StartWithOptions(options, firstArgument.empty() ? 0 : 1, arguments);
  platform::SetScriptEndHandler(Stop);
  platform::SetRunEndHandler(StopWithStatus);
  graphics::SetVideoMode(18);
}

}  // namespace fuzz_support
