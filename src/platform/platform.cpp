#include "platform/platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console_device.h"
#include "platform/framebuffer.h"
#include "platform/key_script.h"
#include "platform/keyboard_queue.h"
#include "platform/platform_internal.h"
#include "platform/png_writer.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kVersionText = "morvat (Zerlin) 1.3";

constexpr const char* kUsage =
    "Usage: morvat [file_name] [-M] [-Ccc] [options]\n"
    "\n"
    "  file_name            definition file (default ZERLIN.FX)\n"
    "  -M                   show the mouse pointer\n"
    "  -Ccc                 colour of the menu markers (0..15, default 10)\n"
    "\n"
    "Options:\n"
    "  --headless           no window; the screen lives in memory, keys come from --keys\n"
    "  --keys SCRIPT        key script, e.g. '{Down}{Down}{Enter}' (see README)\n"
    "  --screenshot PATH    when the run ends, write the screen to PATH as PNG\n"
    "  --printer PATH       where the hard copy's bytes go (default: zerlin-printer.prn\n"
    "                       in the current directory)\n"
    "  --clock \"YYYY-MM-DD HH:MM\"  fixed date and time for the title line\n"
    "  --scale N            window size: N times 640 x 480 (1..8, default 2)\n"
    "  --mouse-buttons N    buttons the mouse driver reports (default 2; 0: no driver)\n"
    "  --help               this text\n"
    "  --version            the program's version\n";

struct PlatformState {
  Options options;
  std::vector<std::string> arguments;
  std::unique_ptr<FrontEnd> frontEnd;
  bool fixedClock{false};
  std::tm clock{};
  int beepCount{0};
  Overlay shownOverlay;
  Clock::time_point lastRefresh{};
  void (*scriptEndHandler)(){nullptr};
};
PlatformState state;

bool ParseClock(const std::string& text, std::tm& clock) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &tail) != 5)
    return false;
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || hour < 0 ||
      minute < 0)
    return false;
  clock = std::tm{};
  clock.tm_year = year - 1900;
  clock.tm_mon = month - 1;
  clock.tm_mday = day;
  clock.tm_hour = hour;
  clock.tm_min = minute;
  return true;
}

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

void Reset(const Options& options) {
  if (state.frontEnd) state.frontEnd->Close();
  state.frontEnd.reset();
  state.options = options;
  state.arguments.clear();
  state.fixedClock = !options.clock.empty() && ParseClock(options.clock, state.clock);
  state.beepCount = 0;
  state.shownOverlay = Overlay{};
  ResetGraphicsState();
  keyboard_queue::Init();
  console_device::Init();
}

}  // namespace

int Start(int argc, char** argv) {
  Options options;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      arguments.push_back(argument);
      continue;
    }
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("%s\n", kVersionText);
      return 0;
    }
    if (argument == "--headless") {
      options.headless = true;
      continue;
    }
    const bool takesValue = argument == "--keys" || argument == "--screenshot" || argument == "--printer" ||
                            argument == "--clock" || argument == "--scale" || argument == "--mouse-buttons";
    if (!takesValue) {
      std::fprintf(stderr, "morvat: unknown option %s (see --help)\n", argument.c_str());
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "morvat: %s needs a value (see --help)\n", argument.c_str());
      return 2;
    }
    const std::string value = argv[++i];
    if (argument == "--keys") {
      std::vector<key_script::Item> items;
      std::string error;
      if (!key_script::Parse(value, items, error)) {
        std::fprintf(stderr, "morvat: %s\n", error.c_str());
        return 2;
      }
      options.keyScript = value;
    } else if (argument == "--screenshot") {
      options.screenshotPath = value;
    } else if (argument == "--printer") {
      options.printerPath = value;
    } else if (argument == "--clock") {
      std::tm clock{};
      if (!ParseClock(value, clock)) {
        std::fprintf(stderr, "morvat: --clock wants \"YYYY-MM-DD HH:MM\", not \"%s\"\n", value.c_str());
        return 2;
      }
      options.clock = value;
    } else if (argument == "--scale") {
      if (!ParseNumber(value, 1, 8, options.windowScale)) {
        std::fprintf(stderr, "morvat: --scale wants a number from 1 to 8, not \"%s\"\n", value.c_str());
        return 2;
      }
    } else if (!ParseNumber(value, 0, 65535, options.mouseButtons)) {
      std::fprintf(stderr, "morvat: --mouse-buttons wants a number from 0 to 65535, not \"%s\"\n",
                   value.c_str());
      return 2;
    }
  }
  if (!options.keyScript.empty() && !options.headless) {
    std::fprintf(stderr, "morvat: --keys is for headless runs (add --headless)\n");
    return 2;
  }
  Reset(options);
  state.arguments = std::move(arguments);
  return -1;
}

void StartWithOptions(const Options& options, int argumentCount, const char* const* arguments) {
  Reset(options);
  for (int i = 0; i < argumentCount; ++i) state.arguments.emplace_back(arguments[i]);
}

void SetScriptEndHandler(void (*handler)()) { state.scriptEndHandler = handler; }

const Options& CurrentOptions() { return state.options; }

int BeepCount() { return state.beepCount; }
void CountBeep() { ++state.beepCount; }

bool OpenScreen(std::string& reason) {
  if (state.frontEnd) {
    state.frontEnd->Close();
    state.frontEnd.reset();
  }
  std::unique_ptr<FrontEnd> frontEnd =
      state.options.headless ? MakeHeadlessFrontEnd(state.options) : MakeSdlFrontEnd(state.options);
  if (!frontEnd->Open(reason)) return false;
  state.frontEnd = std::move(frontEnd);
  framebuffer::MarkChanged();
  return true;
}

FrontEnd* ActiveFrontEnd() { return state.frontEnd.get(); }

void RefreshDisplay(Refresh when) {
  if (!state.frontEnd) return;
  const Clock::time_point now = Clock::now();
  if (when == Refresh::Soon && now - state.lastRefresh < std::chrono::milliseconds(16)) return;
  Overlay overlay;
  overlay.cursorVisible = console_device::CursorVisible();
  overlay.cursorColumn = console_device::CursorColumn();
  overlay.cursorRow = console_device::CursorRow();
  PointerOverlay(overlay.pointerVisible, overlay.pointerXPx, overlay.pointerYPx);
  const bool overlayChanged = std::memcmp(&overlay, &state.shownOverlay, sizeof overlay) != 0;
  if (!framebuffer::TakeChanged() && !overlayChanged) return;
  state.shownOverlay = overlay;
  state.lastRefresh = now;
  state.frontEnd->Present(framebuffer::Pixels(), overlay);
}

void KeyScriptUsedUp() {
  if (state.scriptEndHandler != nullptr) state.scriptEndHandler();
  EndRun(0);
}

bool WriteScreenshot(const std::string& path) {
  std::string error;
  if (!png_writer::WriteIndexed(path, framebuffer::Pixels(), framebuffer::kWidthPx, framebuffer::kHeightPx,
                                error)) {
    std::fprintf(stderr, "morvat: screenshot not written: %s\n", error.c_str());
    return false;
  }
  return true;
}

void EndRun(int status) {
  std::fflush(stdout);
  if (state.frontEnd && !state.options.screenshotPath.empty()) {
    if (!WriteScreenshot(state.options.screenshotPath) && status == 0) status = 1;
  }
  if (state.frontEnd) {
    state.frontEnd->Close();
    state.frontEnd.reset();
  }
  std::fflush(stdout);
  std::exit(status);
}

std::tm CurrentTime() {
  if (state.fixedClock) return state.clock;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int ProgramArgumentCount() { return static_cast<int>(state.arguments.size()); }

const char* ProgramArgument(int index) {
  if (index < 0 || index >= static_cast<int>(state.arguments.size())) return "";
  return state.arguments[static_cast<size_t>(index)].c_str();
}

}  // namespace platform
