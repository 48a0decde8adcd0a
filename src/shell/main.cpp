// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/front_ends.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/shell.h"

// Starts the platform from the command line, then runs the shell until Quit.
int main(int argc, char** argv) {
  shell::CommandLine commandLine;
  const int status = shell::ReadCommandLine(argc, argv, commandLine);
  // Only a negative status lets the program go on.
  if (status >= 0) return status;
  front_ends::Install();
  platform::Start(commandLine.options, commandLine.arguments);
  // Must come before RunProgram, whose unattended path fetches the batch render.
  shell::SetBatchRender(commandLine.render);
  shell::RunProgram();
  dos::Exit(0);
}
