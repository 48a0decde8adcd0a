// The window front end lives in a module of its own (zerlin-window.so, next
// to the program or in its lib/zerlin folder), loaded only when a window is
// wanted: SDL brings some fifty libraries with it, which would otherwise be
// loaded by every headless run.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/front_end.h"

namespace platform {
namespace {

constexpr const char* kModuleName = "zerlin-window.so";
constexpr const char* kEntryName = "ZerlinCreateWindowFrontEnd";

using CreateFrontEnd = FrontEnd* (*)(const Options*);

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

// A front end that only says why there is no window.
class MissingWindow final : public FrontEnd {
 public:
  explicit MissingWindow(std::string reason) : reason_(std::move(reason)) {}
  bool Open(std::string& reason) override {
    reason = reason_;
    return false;
  }
  void Present(const uint8_t*, const Overlay&) override {}
  void WaitEvents(int, std::vector<InputEvent>&) override {}
  void PollEvents(std::vector<InputEvent>&) override {}
  void StartTone(int, int) override {}
  void MovePointer(int, int) override {}
  void ShowNote(const std::string&) override {}
  void Close() override {}

 private:
  std::string reason_;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeSdlFrontEnd(const Options& options) {
  const std::string folder = ProgramFolder();
  std::string errors;
  for (const std::string& path : {folder + "/" + kModuleName, folder + "/../lib/zerlin/" + kModuleName}) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      errors += std::string(errors.empty() ? "" : "; ") + dlerror();
      continue;
    }
    // The module stays loaded for the rest of the run.
    auto create = reinterpret_cast<CreateFrontEnd>(dlsym(module, kEntryName));
    if (create == nullptr) return std::make_unique<MissingWindow>(path + ": no " + kEntryName);
    return std::unique_ptr<FrontEnd>(create(&options));
  }
  return std::make_unique<MissingWindow>("the window module cannot be loaded: " + errors);
}

}  // namespace platform
