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

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/internal/module_loader.h"

namespace module_loader {
namespace {

constexpr const char* kDynamicProgram = "morvat-dynamic";

std::string handOverFailure;

}  // namespace

void HandOver(char** argv) {
  const std::string folder = files::ProgramFolder();
  std::string failures;
  for (const std::string& path :
       {folder + "/" + kDynamicProgram, folder + "/../lib/zerlin/" + kDynamicProgram}) {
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
