/*
 * Looks for a function in a shared library, first beside the program and then in the lib folder
 * next to it.
 */
#include "platform/internal/module_loader.h"

#include <dlfcn.h>

#include "platform/files.h"

namespace module_loader {

void HandOver(char**) {}

void* FindEntry(const char* moduleName, const char* entryName, std::string& error) {
  const std::string folder = files::ProgramFolder();
  std::string errors;
  for (const std::string& path : {folder + "/" + moduleName, folder + "/../lib/zerlin/" + moduleName}) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      errors += std::string(errors.empty() ? "" : "; ") + dlerror();
      continue;
    }
    // The module stays loaded for the rest of the run.
    void* entry = dlsym(module, entryName);
    // A module that loads but lacks the entry ends the search; the second folder is not tried.
    if (entry == nullptr) error = path + ": no " + entryName;
    return entry;
  }
  error = errors;
  return nullptr;
}

}  // namespace module_loader
