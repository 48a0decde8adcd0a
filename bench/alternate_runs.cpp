// SPDX-License-Identifier: GPL-3.0-or-later
// Runs several commands in turn, round after round, so that whatever else
// the machine does falls on all of them alike, and reports for each its
// wall time (median, min, max), its peak memory and its median against the
// first command's.
//
//   alternate_runs [--runs N] [--warm-up N] -- LABEL PROGRAM ARGS... [-- LABEL PROGRAM ARGS...]...
//
// Each command runs with standard input, output and error on /dev/null, in
// the current folder; one that fails (a status other than 0) ends the
// benchmark with status 1. The order within a round turns by one from
// round to round, so no command always comes first after a pause.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string label;
  std::vector<char*> argv;
  std::vector<double> ms;
  long peakKb{0};
};

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One run: its wall time in ms, or a negative number when it failed.
double RunOnce(Command& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  pid_t child = 0;
  const double start = NowMs();
  const int spawned = posix_spawnp(&child, command.argv[0], &actions, nullptr, command.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "alternate_runs: cannot start %s: %s\n", command.argv[0], std::strerror(spawned));
    return -1.0;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1.0;
  const double ms = NowMs() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "alternate_runs: %s failed (status %d)\n", command.label.c_str(), status);
    return -1.0;
  }
  command.peakKb = std::max(command.peakKb, usage.ru_maxrss);
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int Usage() {
  std::fprintf(stderr, "usage: alternate_runs [--runs N] [--warm-up N] -- LABEL PROGRAM ARGS... [-- LABEL PROGRAM ARGS...]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  int warmUp = 2;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--warm-up") == 0 && i + 1 < argc) {
      warmUp = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  std::vector<Command> commands;
  while (i < argc) {
    ++i;  // the "--"
    if (i + 1 >= argc) return Usage();
    Command command;
    command.label = argv[i++];
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) command.argv.push_back(argv[i]);
    command.argv.push_back(nullptr);
    commands.push_back(std::move(command));
  }
  if (commands.empty() || runs < 1) return Usage();

  const size_t count = commands.size();
  for (int round = 0; round < warmUp + runs; ++round) {
    for (size_t k = 0; k < count; ++k) {
      Command& command = commands[(k + static_cast<size_t>(round)) % count];
      const double ms = RunOnce(command);
      if (ms < 0.0) return 1;
      if (round >= warmUp) command.ms.push_back(ms);
    }
  }

  const double first = Median(commands[0].ms);
  std::printf("%-34s %9s %9s %9s %9s %8s\n", "command", "median ms", "min ms", "max ms", "peak MB", "ratio");
  for (const Command& command : commands) {
    const double median = Median(command.ms);
    const auto [low, high] = std::minmax_element(command.ms.begin(), command.ms.end());
    std::printf("%-34s %9.2f %9.2f %9.2f %9.1f %7.2fx\n", command.label.c_str(), median, *low, *high,
                static_cast<double>(command.peakKb) / 1024.0, median / first);
  }
  std::printf("(%d alternated runs each; ratio: median against the first command's)\n", runs);
  return 0;
}
