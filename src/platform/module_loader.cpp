#include "platform/internal/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace module_loader {
namespace {

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

}  // namespace

void* FindEntry(const char* moduleName, const char* entryName, std::string& error) {
  const std::string folder = ProgramFolder();
  std::string errors;
  for (const std::string& path : {folder + "/" + moduleName, folder + "/../lib/zerlin/" + moduleName}) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      errors += std::string(errors.empty() ? "" : "; ") + dlerror();
      continue;
    }
    // The module stays loaded for the rest of the run.
    void* entry = dlsym(module, entryName);
    if (entry == nullptr) error = path + ": no " + entryName;
    return entry;
  }
  error = errors;
  return nullptr;
}

}  // namespace module_loader
