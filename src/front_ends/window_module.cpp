// SPDX-License-Identifier: GPL-3.0-or-later
// The window front end lives in a module of its own (zerlin-window.so, next
// to the program or in its lib/zerlin folder), loaded only when a window is
// wanted: SDL brings some fifty libraries with it, which would otherwise be
// loaded by every headless run.

#include <string>

#include "platform/internal/front_end.h"
#include "front_ends/front_ends.h"
#include "system/module_loader.h"

namespace platform {
namespace {

constexpr const char* kModuleName = "zerlin-window.so";
constexpr const char* kEntryName = "ZerlinCreateWindowFrontEnd";
constexpr const char* kFailureEntryName = "ZerlinShowFailure";

using CreateFrontEnd = FrontEnd* (*)(const Options*);
using ShowFailure = void (*)(const char* title, const char* text);

// A front end that only says why there is no window.
class MissingWindow final : public NullFrontEnd {
 public:
  explicit MissingWindow(std::string reason) : reason_(std::move(reason)) {}
  bool Open(std::string& reason) override {
    reason = reason_;
    return false;
  }

 private:
  std::string reason_;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeSdlFrontEnd(const Options& options) {
  std::string error;
  auto create = reinterpret_cast<CreateFrontEnd>(module_loader::FindEntry(kModuleName, kEntryName, error));
  if (create == nullptr) return std::make_unique<MissingWindow>("the window module cannot be loaded: " + error);
  return std::unique_ptr<FrontEnd>(create(&options));
}

void ShowWindowFailure(const std::string& title, const std::string& text) {
  std::string error;
  auto show = reinterpret_cast<ShowFailure>(module_loader::FindEntry(kModuleName, kFailureEntryName, error));
  if (show != nullptr) show(title.c_str(), text.c_str());
}

}  // namespace platform
