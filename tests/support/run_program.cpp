// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "support/png_reader.h"
#include "support/screen_text.h"

// Runs the program as a child process and collects what it leaves behind. RunHeadless adds the
// headless options and a screenshot path, then hands over to RunWithArguments, which spawns the
// child with its output going to files and has WaitForEnd reap it. Those files are read only once
// the child has ended. The screenshot's colour numbers become `screen`, which Row, Cells and Text
// turn back into text. Files are named after the run, so a second run of the same name overwrites
// the first one's.
extern char** environ;

namespace test_support {
namespace {

// A run that hangs is killed after this long, so that the test fails and
// the suite goes on.
constexpr int kLongestRunMs = 120000;

// Waits for the program to end; false when it was killed for taking too long.
bool WaitForEnd(pid_t pid, int& status) {
  // A pidfd becomes readable when its process ends, which lets poll wait with a time limit and no
  // signal handler. If none can be opened, only the waitpid below is left.
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool inTime = true;
  if (pidFd >= 0) {
    pollfd ended{pidFd, POLLIN, 0};
    int ready = 0;
    do {
      ready = poll(&ended, 1, kLongestRunMs);
    } while (ready < 0 && errno == EINTR);
    // poll returns 0 only when the time has run out.
    inTime = ready != 0;
    close(pidFd);
    if (!inTime) kill(pid, SIGKILL);
  }
  // Needed after a kill too: it removes the dead child from the process table and fills `status`.
  waitpid(pid, &status, 0);
  return inTime;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string OutputPath(const std::string& fileName) {
  // The result is ignored because the folder usually exists already.
  mkdir(TEST_OUTPUT_DIR, 0755);
  return std::string(TEST_OUTPUT_DIR) + "/" + fileName;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string ProgramRun::Row(int row) const {
  if (screen.empty()) return "(no screen)";
  return TrimRight(screen_text::CellRowText(screen.data(), row));
}

std::string ProgramRun::Cells(int row, int fromColumn, int endColumn) const {
  if (screen.empty()) return "(no screen)";
  // Blank out the cells on either side; the reader then starts with blanks.
  std::vector<uint8_t> part = screen;
  // Colour 0 reads as a space. For row 2, columns 10 to 20, the pixels kept are y 32 to 47 and x
  // 80 to 159.
  for (int y = row * 16; y < row * 16 + 16; ++y)
    for (int x = 0; x < 640; ++x)
      if (x < fromColumn * 8 || x >= endColumn * 8) part[static_cast<size_t>(y) * 640 + x] = 0;
  std::string text = TrimRight(screen_text::CellRowText(part.data(), row));
  // The blanked cells on the left are one byte each, so `fromColumn` bytes are that many cells.
  // When nothing but blanks was there, trimming leaves an empty string, and the min keeps substr
  // from throwing.
  return text.substr(std::min(text.size(), static_cast<size_t>(fromColumn)));
}

std::string ProgramRun::Text() const {
  if (screen.empty()) return "(no screen)";
  return screen_text::ScreenText(screen.data());
}

std::string WriteFixture(const std::string& fileName, const std::string& content) {
  const std::string path = OutputPath(fileName);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return path;
}

ProgramRun RunWithArguments(const std::string& name, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, const std::string& workingDirectory) {
  ProgramRun run;
  const std::string outPath = OutputPath(name + ".stdout");
  const std::string errPath = OutputPath(name + ".stderr");
  std::vector<char*> argv;
  std::string program = MORVAT_PATH;
  argv.push_back(program.data());
  // argv wants writable text, so the arguments are copied. Pointers are taken only when the vector
  // is complete, because growing it could move the strings; the environment below follows the same
  // order.
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> environmentCopies;
  for (char** e = environ; *e != nullptr; ++e) environmentCopies.emplace_back(*e);
  for (const std::string& e : environment) environmentCopies.push_back(e);
  std::vector<char*> envp;
  for (std::string& e : environmentCopies) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads standard input meets its end at once instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so the output files are opened before the
  // folder changes and their relative paths still count from the test's own folder.
  if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  pid_t pid = 0;
  // When the spawn fails, `exitStatus` stays -1 and `endedInTime` stays true.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    run.endedInTime = WaitForEnd(pid, status);
    // Follows the shell's way of showing a signal: SIGKILL, number 9, gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.standardOutput = ReadFile(outPath);
  run.standardError = ReadFile(errPath);
  if (!run.endedInTime) run.standardError += "(killed: the run took longer than two minutes)\n";
  return run;
}

ProgramRun RunHeadless(const std::string& name, const std::string& keys, const std::vector<std::string>& arguments,
                       const std::string& workingDirectory) {
  const std::string shotPath = OutputPath(name + ".png");
  // Otherwise a run that writes no screenshot would be judged by the one from an earlier run.
  unlink(shotPath.c_str());
  std::vector<std::string> all = {"--headless", "--clock", "2026-12-19 06:08", "--keys", keys,
                                  "--screenshot", shotPath};
  all.insert(all.end(), arguments.begin(), arguments.end());
  ProgramRun run = RunWithArguments(name, all, {"LANG=C.UTF-8", "LC_ALL="}, workingDirectory);
  png_reader::Image image;
  std::string error;
  // Any other size is dropped, because Row, Cells and Text index `screen` as 640 x 480 without
  // checking. An empty screen makes them answer "(no screen)".
  if (png_reader::Read(shotPath, image, error) && image.width == 640 && image.height == 480) run.screen = image.indices;
  return run;
}

}  // namespace test_support
