// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C and SIGTERM sent to the real program: it ends as after Quit, at its
// next look for a key, and leaves whole files behind.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

extern char** environ;

namespace {

using test_support::OutputPath;
using test_support::ReadFile;

// Starts the program with these arguments, its output in files named after
// `name`. Returns its process id, or -1.
pid_t Spawn(const std::string& name, std::vector<std::string> arguments) {
  const std::string outPath = OutputPath(name + ".stdout");
  const std::string errPath = OutputPath(name + ".stderr");
  std::string program = MORVAT_PATH;
  std::vector<char*> argv = {program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Reads what the pipe brings until `enough` bytes came, or (enough 0) until
// its writer closes it.
void ReadPipe(int pipe, std::string& received, size_t enough) {
  char chunk[65536];
  for (;;) {
    if (enough > 0 && received.size() >= enough) return;
    pollfd ready{pipe, POLLIN, 0};
    if (poll(&ready, 1, 30000) <= 0) return;  // a program that sends nothing more
    const size_t room = enough > 0 ? std::min(sizeof chunk, enough - received.size()) : sizeof chunk;
    const ssize_t count = read(pipe, chunk, room);
    if (count == 0 && !received.empty()) return;
    if (count > 0) received.append(chunk, static_cast<size_t>(count));
  }
}

TEST(Interruption, AHardCopyEndsAfterTheBandItIsSendingAndTheRunEndsAsAfterQuit) {
  // Ten double-size copies into a pipe that the test reads slowly: the
  // signal comes while the first copy waits for room in the pipe.
  std::string keys;
  for (int i = 0; i < 21; ++i) keys += "{Down}";
  for (int i = 0; i < 10; ++i) keys += "{Enter}";
  constexpr size_t kBandBytes = 5 + 5 + 3 * 1280 + 1;
  const std::string start = std::string("\n\n\x1B@\x1B\x33\x18", 7);
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    const std::string pipePath = OutputPath("interrupted_copy.prn");
    const std::string shotPath = OutputPath("interrupted_copy.png");
    unlink(pipePath.c_str());
    unlink(shotPath.c_str());
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0644), 0);
    // Open first, so that the program finds a reader.
    const int pipe = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    const pid_t pid = Spawn("interrupted_copy", {"--headless", "--clock", "2026-12-19 06:08", "--keys", keys,
                                                 "--printer", pipePath, "--screenshot", shotPath});
    ASSERT_GT(pid, 0);
    std::string received;
    ReadPipe(pipe, received, 10000);
    // Let the program fill the pipe and wait for room.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, signalNumber);
    ReadPipe(pipe, received, 0);
    close(pipe);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "status " << status;

    // Whole bands only, all that were begun.
    ASSERT_GT(received.size(), 10000u);
    EXPECT_EQ(received.substr(0, start.size()), start);
    EXPECT_EQ((received.size() - start.size()) % kBandBytes, 0u) << received.size() << " bytes";
    EXPECT_LT(received.size(), start.size() + 38 * kBandBytes) << "the copy went on to its end";
    int wrongBands = 0;
    for (size_t band = start.size(); band + kBandBytes <= received.size(); band += kBandBytes)
      wrongBands += received.compare(band, 10, std::string("     \x1B*\x27\x00\x05", 10)) != 0 ||
                    received[band + kBandBytes - 1] != '\n';
    EXPECT_EQ(wrongBands, 0);
    // As after Quit: the screenshot of the end.
    struct stat info {};
    EXPECT_EQ(stat(shotPath.c_str(), &info), 0) << ReadFile(OutputPath("interrupted_copy.stderr"));
    unlink(pipePath.c_str());
  }
}

TEST(Interruption, ABatchPictureIsWholeOrAsItWasWhateverEndsTheRun) {
  // A large picture takes a while to write; signals come at several moments
  // of it. Its bytes are the same every time, so the file is either the
  // earlier one or the new one, never a part.
  // What a killed run leaves behind, its temporary files, goes first.
  const std::string folder = OutputPath("interrupted_render");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string picture = folder + "/big.png";
  const std::vector<std::string> arguments = {"--clock", "2026-12-19 06:08", "--png-scale", "16", "--render", picture};
  unlink(picture.c_str());
  const auto started = std::chrono::steady_clock::now();
  const pid_t first = Spawn("interrupted_render", arguments);
  ASSERT_GT(first, 0);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(OutputPath("interrupted_render.stderr"));
  const auto runTime = std::chrono::steady_clock::now() - started;
  const std::string whole = ReadFile(picture);
  ASSERT_GT(whole.size(), 100000u);

  for (const int signalNumber : {SIGTERM, SIGKILL}) {
    for (int moment = 1; moment <= 4; ++moment) {
      SCOPED_TRACE("signal " + std::to_string(signalNumber) + " at " + std::to_string(moment) + "/5 of the run");
      const pid_t pid = Spawn("interrupted_render", arguments);
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(runTime * moment / 5);
      kill(pid, signalNumber);
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      const std::string left = ReadFile(picture);
      EXPECT_EQ(left.size(), whole.size());
      EXPECT_TRUE(left == whole);
    }
  }
}

}  // namespace
