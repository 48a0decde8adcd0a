// The module loader of `morvat` linked statically. Such a program starts
// sooner (no shared library to find, load and relocate), but it cannot load
// the window and vector modules: they are linked with the shared C and C++
// libraries, and a second C library in the process would take back memory
// the first one handed out. So a run that needs a module goes to
// morvat-dynamic, the same program linked with the shared libraries, which
// lies next to this one (a build folder) or in its lib/zerlin folder (an
// installed tree): the process becomes that program, with the same
// arguments, before it has done anything. This file takes the place of
// module_loader.cpp in that program.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "system/files.h"
#include "system/module_loader.h"

namespace module_loader {
namespace {

constexpr const char* kDynamicProgram = "morvat-dynamic";

std::string handOverFailure;

// Whether `path` is this very program (a broken install where the name of
// the other one leads here), which would hand over to itself for ever.
bool IsThisProgram(const std::string& path, const struct stat& self) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_dev == self.st_dev && info.st_ino == self.st_ino;
}

}  // namespace

void HandOver(char** argv) {
  const std::string program = files::ProgramPath();
  struct stat self {};
  if (program.empty() || stat(program.c_str(), &self) != 0) {
    // Never the current folder in its place: a file there would run as ours.
    handOverFailure = "the program's own folder is unknown (no /proc)";
    return;
  }
  const std::string folder = files::ProgramFolder();
  std::string failures;
  for (const std::string& path :
       {folder + "/" + kDynamicProgram, folder + "/../lib/zerlin/" + kDynamicProgram}) {
    if (IsThisProgram(path, self)) {
      failures += (failures.empty() ? "" : "; ") + path + ": is this program itself, not the one that loads modules";
      continue;
    }
    execv(path.c_str(), argv);
    failures += (failures.empty() ? "" : "; ") + path + ": " + std::strerror(errno);
  }
  handOverFailure = failures;
}

void* FindEntry(const char* moduleName, const char*, std::string& error) {
  error = std::string("this program is linked statically and loads no module (") + moduleName + "), and " +
          kDynamicProgram + ", which does, cannot be started" +
          (handOverFailure.empty() ? std::string() : ": " + handOverFailure);
  return nullptr;
}

}  // namespace module_loader
