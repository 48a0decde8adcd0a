// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts played through the program itself, as the soak test plays
// them: the menus, editing, the live view, Draw on a small grid, hard copies
// and saves into a folder of the target's own. Every run ends by itself
// (its keys used up, Quit, or the end of the run with status 0, or 1 when a
// save was refused), and leaves no temporary file of a write behind.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "front_ends/script/key_script.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

// The example saddle on the smallest grid, so that Draw is quick.
constexpr const char* kDefinition =
    "; fuzzing\r\nA*Sin(x)*Cos(y)^2+B\r\n2.8, 0.0, 1.0  \"X\"\r\n4.0, -2.0, 1.0 \"Y\"\r\n"
    "2.2, -1.1, 1.0 \"Z\"\r\n-60 60\r\nA=2.0\r\nB=A*X/10\r\n;zerlin grid 10\r\n";
// Beyond these a script takes long without reaching anything new.
constexpr size_t kMostItems = 1500;
constexpr long kMostDragMotions = 4000;
constexpr int kMostBusyChecks = 50;

int runStatus = -1;

[[noreturn]] void StopWithStatus(int status) {
  runStatus = status;
  throw fuzz_support::ProgramStopped{};
}

// A file name in the target's folder: no folder, not hidden.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 40 || name[0] == '.' || name[0] == '-') return false;
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

bool Playable(const std::vector<key_script::Item>& items) {
  if (items.size() > kMostItems) return false;
  long motions = 0;
  for (const key_script::Item& item : items) {
    if ((item.kind == key_script::Item::Kind::Shot || item.kind == key_script::Item::Kind::SaveDefinition) &&
        !item.path.empty() && !PlainName(item.path))
      return false;
    if (item.kind == key_script::Item::Kind::Shot && item.path.empty()) return false;
    if (item.kind == key_script::Item::Kind::Drag) motions += key_script::DragMotions(item);
    if (item.kind == key_script::Item::Kind::Busy && item.busyChecks > kMostBusyChecks) return false;
  }
  return motions <= kMostDragMotions;
}

// Empties the folder; false when a write left a temporary file there
// (".NAME.XXXXXX").
bool ClearFolder() {
  bool clean = true;
  DIR* folder = opendir(".");
  if (folder == nullptr) return true;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == "start.fx") continue;
    if (name[0] == '.') clean = false;
    names.push_back(name);
  }
  closedir(folder);
  for (const std::string& name : names) unlink(name.c_str());
  return clean;
}

std::string folder;
int folderDescriptor = -1;
int startDescriptor = -1;

// The folder goes when the fuzzer ends.
void RemoveFolder() {
  if (fchdir(folderDescriptor) == 0) ClearFolder();
  unlink((folder + "/start.fx").c_str());
  rmdir(folder.c_str());
}

}  // namespace

// The runs write into a folder of their own; the fuzzer itself stays in the
// folder it was started in, where it keeps its logs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Memory is quicker than a disk, and a save's fsync costs nothing there.
  folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  folder += "/zerlin-fuzz-program-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  startDescriptor = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor < 0 || startDescriptor < 0) std::abort();
  std::FILE* file = std::fopen((folder + "/start.fx").c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fputs(kDefinition, file);
  std::fclose(file);
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<key_script::Item> items;
  std::string error;
  if (!key_script::Parse(script, items, error) || !Playable(items)) return -1;
  if (fchdir(folderDescriptor) != 0) std::abort();
  fuzz_support::Start(script, "start.fx");
  platform::SetRunEndHandler(StopWithStatus);
  runStatus = -1;
  fuzz_support::Run([] { shell::RunProgram(); });
  if (runStatus != -1 && runStatus != 0 && runStatus != 1) __builtin_trap();  // the run failed
  if (!ClearFolder()) __builtin_trap();  // a write left its temporary file
  if (fchdir(startDescriptor) != 0) std::abort();
  return 0;
}
