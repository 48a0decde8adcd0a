#include "platform/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/batch_answers.h"
#include "platform/internal/console_device.h"
#include "platform/cp932.h"
#include "platform/internal/framebuffer.h"
#include "platform/internal/interruption.h"
#include "platform/internal/key_script.h"
#include "platform/internal/keyboard_queue.h"
#include "platform/internal/platform_internal.h"
#include "platform/internal/png_writer.h"
#include "platform/printer.h"
#include "platform/internal/vector_file.h"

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
    "  --printer PATH       where the hard copy's bytes go (default ./zerlin-printer.prn)\n"
    "  --clock \"YYYY-MM-DD HH:MM\"  fixed date and time for the title line\n"
    "  --scale N            window size: N times 640 x 480 (1..8, default 2)\n"
    "  --mouse-buttons N    buttons the mouse driver reports (default 2; 0: no driver)\n"
    "  --render PATH        batch picture: draw the definition, write it to PATH (.png, .svg, .pdf), end\n"
    "  --name TEXT          with --render: the Name (default: the file's name without extension)\n"
    "  --formula TEXT       with --render: the formula instead of the file's\n"
    "  --view AX,AZ         with --render: the view angles about the X and Z axes in degrees\n"
    "  --grid N             with --render: grid lines, 10, 20 or 40\n"
    "  --png-scale N        the PNG of --render or --screenshot enlarged N times (1..16)\n"
    "  --save-definition PATH  when the run ends, save the definition to PATH (a definition file)\n"
    "  --vector-background black|white  SVG and PDF pictures on the screen's black or on white\n"
    "  --help               this text\n"
    "  --version            the program's version\n";

struct PlatformState {
  Options options;
  std::vector<std::string> arguments;
  std::unique_ptr<FrontEnd> frontEnd;
  bool keysFromScript{false};  // a headless run: the key script is the keyboard
  bool fixedClock{false};
  std::tm clock{};
  int beepCount{0};
  Overlay shownOverlay;
  Clock::time_point lastRefresh{};
  void (*scriptEndHandler)(){nullptr};
  void (*runEndHandler)(int){nullptr};
  SaveDefinitionHandler saveDefinitionHandler{nullptr};
  bool screenshotFailed{false};  // a --screenshot or {Shot:PATH} was not written

  // EndRun closes the front end itself. Any other end of the program runs
  // this: Xlib, for one, calls exit() when the display goes away, and
  // closing the window then waits forever on the broken connection (at full
  // processor load). So the front end is left as it is, still reachable.
  ~PlatformState() { frontEndLeftAtExit = frontEnd.release(); }
  static inline FrontEnd* frontEndLeftAtExit{nullptr};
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

// What the menu entries can hold: the formula's text field, the Name of the
// definition, and the limits of the view angles in the Misc menu.
constexpr size_t kFormulaBytes = 80;
constexpr size_t kNameBytes = 44;
constexpr double kAngleXLowDeg = -90.0, kAngleXHighDeg = 90.0;
constexpr double kAngleZLowDeg = 0.0, kAngleZHighDeg = 90.0;
constexpr int kPngScaleHigh = 16;

bool ParseReal(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(value);
}

// "ANGLEX,ANGLEZ", each within the limits the Misc menu sets.
bool ParseView(const std::string& text, double& angleXDeg, double& angleZDeg) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  if (!ParseReal(text.substr(0, comma), angleXDeg) || !ParseReal(text.substr(comma + 1), angleZDeg)) return false;
  return angleXDeg >= kAngleXLowDeg && angleXDeg <= kAngleXHighDeg && angleZDeg >= kAngleZLowDeg &&
         angleZDeg <= kAngleZHighDeg;
}

// UTF-8 of the command line to the CP932 the program keeps; false when a
// character has no CP932 code or the text is longer than the field.
bool ToProgramText(const std::string& utf8, size_t maxBytes, std::string& cp932Text) {
  int dropped = 0;
  cp932Text = cp932::FromUtf8(utf8, &dropped);
  return dropped == 0 && cp932Text.size() <= maxBytes;
}

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

display_list::Background VectorBackground() {
  return state.options.vectorOnWhite ? display_list::Background::White : display_list::Background::Black;
}

void Reset(const Options& options) {
  if (state.frontEnd) state.frontEnd->Close();
  state.frontEnd.reset();
  state.options = options;
  state.screenshotFailed = false;
  state.arguments.clear();
  state.fixedClock = !options.clock.empty() && ParseClock(options.clock, state.clock);
  state.beepCount = 0;
  state.shownOverlay = Overlay{};
  // The window can save the screen as SVG at any moment; a batch picture
  // names its format.
  vector_picture::Format format;
  display_list::SetRecording(!options.headless || vector_file::FormatOfPath(options.render.pngPath, format));
  ResetGraphicsState();
  keyboard_queue::Init();
  console_device::Init();
  batch_answers::Reset();
}

}  // namespace

int Start(int argc, char** argv) {
  // Standard error is written a line at a time, not a byte at a time (the
  // terminal text of a batch run comes a byte at a time); every message
  // ends its line.
  static char errorLine[4096];
  std::setvbuf(stderr, errorLine, _IOLBF, sizeof errorLine);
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
                            argument == "--clock" || argument == "--scale" || argument == "--mouse-buttons" ||
                            argument == "--render" || argument == "--name" || argument == "--formula" ||
                            argument == "--view" || argument == "--grid" || argument == "--png-scale" ||
                            argument == "--save-definition" || argument == "--vector-background";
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
      options.windowScaleGiven = true;
    } else if (argument == "--render") {
      if (value.empty()) {
        std::fprintf(stderr, "morvat: --render wants the path of the PNG to write\n");
        return 2;
      }
      options.render.pngPath = value;
    } else if (argument == "--name") {
      // An empty Name would only bring Draw's reminder to set one.
      if (value.empty() || !ToProgramText(value, kNameBytes, options.render.nameCp932)) {
        std::fprintf(stderr, "morvat: --name wants 1 to %zu bytes of Shift-JIS text, not \"%s\"\n", kNameBytes,
                     value.c_str());
        return 2;
      }
      options.render.nameGiven = true;
    } else if (argument == "--formula") {
      if (value.empty() || !ToProgramText(value, kFormulaBytes, options.render.formulaCp932)) {
        std::fprintf(stderr, "morvat: --formula wants 1 to %zu bytes of Shift-JIS text, not \"%s\"\n",
                     kFormulaBytes, value.c_str());
        return 2;
      }
      options.render.formulaGiven = true;
    } else if (argument == "--view") {
      if (!ParseView(value, options.render.viewAngleXDeg, options.render.viewAngleZDeg)) {
        std::fprintf(stderr,
                     "morvat: --view wants ANGLEX,ANGLEZ in degrees, ANGLEX from -90 to 90 and ANGLEZ from 0 to "
                     "90, not \"%s\"\n",
                     value.c_str());
        return 2;
      }
      options.render.viewGiven = true;
    } else if (argument == "--grid") {
      if (value != "10" && value != "20" && value != "40") {
        std::fprintf(stderr, "morvat: --grid wants 10, 20 or 40, not \"%s\"\n", value.c_str());
        return 2;
      }
      options.render.gridLines = std::atoi(value.c_str());
    } else if (argument == "--save-definition") {
      if (value.empty()) {
        std::fprintf(stderr, "morvat: --save-definition wants the path of the definition file to write\n");
        return 2;
      }
      options.saveDefinitionPath = value;
    } else if (argument == "--vector-background") {
      if (value != "black" && value != "white") {
        std::fprintf(stderr, "morvat: --vector-background wants black or white, not \"%s\"\n", value.c_str());
        return 2;
      }
      options.vectorOnWhite = value == "white";
    } else if (argument == "--png-scale") {
      if (!ParseNumber(value, 1, kPngScaleHigh, options.pngScale)) {
        std::fprintf(stderr, "morvat: --png-scale wants a number from 1 to %d, not \"%s\"\n", kPngScaleHigh,
                     value.c_str());
        return 2;
      }
    } else if (!ParseNumber(value, 0, 65535, options.mouseButtons)) {
      std::fprintf(stderr, "morvat: --mouse-buttons wants a number from 0 to 65535, not \"%s\"\n",
                   value.c_str());
      return 2;
    }
  }
  const BatchRender& render = options.render;
  if (!render.Active() && (render.nameGiven || render.formulaGiven || render.viewGiven || render.gridLines != 0)) {
    std::fprintf(stderr, "morvat: --name, --formula, --view and --grid change a batch picture (add --render PATH)\n");
    return 2;
  }
  if (render.Active()) {
    if (!options.keyScript.empty()) {
      std::fprintf(stderr, "morvat: --render types no keys (leave out --keys)\n");
      return 2;
    }
    // A batch picture needs no window.
    options.headless = true;
  }
  if (!options.keyScript.empty() && !options.headless) {
    std::fprintf(stderr, "morvat: --keys is for headless runs (add --headless)\n");
    return 2;
  }
  Reset(options);
  state.arguments = std::move(arguments);
  interruption::Install();
  return -1;
}

void StartWithOptions(const Options& options, int argumentCount, const char* const* arguments) {
  Reset(options);
  for (int i = 0; i < argumentCount; ++i) state.arguments.emplace_back(arguments[i]);
}

void SetScriptEndHandler(void (*handler)()) { state.scriptEndHandler = handler; }

void SetRunEndHandler(void (*handler)(int status)) { state.runEndHandler = handler; }

void SetSaveDefinitionHandler(SaveDefinitionHandler handler) { state.saveDefinitionHandler = handler; }

bool SaveDefinitionNow(const std::string& path, std::string& report) {
  if (state.saveDefinitionHandler == nullptr) {
    report = "the program ended before it had a definition";
    return false;
  }
  return state.saveDefinitionHandler(path, report);
}

const Options& CurrentOptions() { return state.options; }

int BeepCount() { return state.beepCount; }
void CountBeep() { ++state.beepCount; }
void CountBeeps(uint64_t count) {
  const uint64_t room = static_cast<uint64_t>(INT_MAX - state.beepCount);
  state.beepCount += static_cast<int>(count < room ? count : room);
}

bool OpenScreen(std::string& reason) {
  if (state.frontEnd) {
    state.frontEnd->Close();
    state.frontEnd.reset();
  }
  if (state.options.headless && !StartKeyScript(state.options.keyScript, reason)) return false;
  std::unique_ptr<FrontEnd> frontEnd =
      state.options.headless ? MakeHeadlessFrontEnd(state.options) : MakeSdlFrontEnd(state.options);
  if (!frontEnd->Open(reason)) return false;
  UseFrontEnd(std::move(frontEnd));
  state.keysFromScript = state.options.headless;
  return true;
}

void UseFrontEnd(std::unique_ptr<FrontEnd> frontEnd) {
  if (state.frontEnd) state.frontEnd->Close();
  state.frontEnd = std::move(frontEnd);
  state.keysFromScript = false;
  state.shownOverlay = Overlay{};
  framebuffer::MarkChanged();
}

FrontEnd* ActiveFrontEnd() { return state.frontEnd.get(); }

bool KeysFromScript() { return state.keysFromScript; }

void RefreshDisplay(Refresh when) {
  if (!state.frontEnd) return;
  const Clock::time_point now = Clock::now();
  if (when == Refresh::Soon && now - state.lastRefresh < std::chrono::milliseconds(16)) return;
  Overlay overlay;
  overlay.cursorVisible = console_device::CursorVisible();
  overlay.cursorColumn = console_device::CursorColumn();
  overlay.cursorRow = console_device::CursorRow();
  PointerOverlay(overlay.pointerVisible, overlay.pointerXPx, overlay.pointerYPx);
  const bool overlayChanged = !(overlay == state.shownOverlay);
  if (!framebuffer::TakeChanged() && !overlayChanged) return;
  state.shownOverlay = overlay;
  state.lastRefresh = now;
  state.frontEnd->Present(framebuffer::Pixels(), overlay);
}

void KeyScriptUsedUp() {
  if (state.scriptEndHandler != nullptr) state.scriptEndHandler();
  EndRun(0);
}

bool WriteScreenshot(const std::string& path, int scale) {
  std::string error;
  // Each pixel a sharp block of scale x scale, made row by row as it is
  // written.
  if (!png_writer::WriteIndexed(path, framebuffer::Pixels(), framebuffer::kWidthPx, framebuffer::kHeightPx, error,
                                scale)) {
    std::fprintf(stderr, "morvat: screenshot not written: %s\n", error.c_str());
    state.screenshotFailed = true;
    return false;
  }
  return true;
}

bool WritePicture(const std::string& path, int pngScale) {
  vector_picture::Format format;
  if (!vector_file::FormatOfPath(path, format)) return WriteScreenshot(path, pngScale);
  std::string error;
  if (!vector_file::WriteScreen(path, format, VectorBackground(), kVersionText, error)) {
    std::fprintf(stderr, "morvat: picture not written: %s\n", error.c_str());
    return false;
  }
  return true;
}

std::string TimedScreenshotName(const std::tm& localTime, int attempt, ScreenFormat format) {
  char name[64];
  std::snprintf(name, sizeof name, "zerlin-%04d-%02d-%02d-%02d%02d%02d", localTime.tm_year + 1900,
                localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
  std::string text = name;
  if (attempt > 1) text += "-" + std::to_string(attempt);
  return text + (format == ScreenFormat::Svg ? ".svg" : ".png");
}

bool SaveScreenNamedByTime(std::string& path, std::string& error, ScreenFormat format) {
  // The real time even under --clock: the files of a session must sort by
  // when they were made.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char folder[4096];
  const std::string directory = getcwd(folder, sizeof folder) != nullptr ? std::string(folder) + "/" : "";
  constexpr int kMostAttempts = 100;
  for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string name = TimedScreenshotName(local, attempt, format);
    // Claiming the name first keeps two saves in one second apart.
    const int claimed = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (claimed < 0 && errno == EEXIST) continue;
    if (claimed < 0) {
      error = name + ": " + std::strerror(errno);
      return false;
    }
    close(claimed);
    path = directory + name;
    const bool written =
        format == ScreenFormat::Svg
            ? vector_file::WriteScreen(name, vector_picture::Format::Svg, VectorBackground(), kVersionText, error)
            : png_writer::WriteIndexed(name, framebuffer::Pixels(), framebuffer::kWidthPx, framebuffer::kHeightPx,
                                       error);
    if (written) return true;
    unlink(name.c_str());
    return false;
  }
  error = "every name for this second is taken";
  return false;
}

void EndRun(int status) {
  batch_answers::Finish();
  if (state.runEndHandler != nullptr) state.runEndHandler(status);
  std::fflush(stdout);
  if (!state.options.saveDefinitionPath.empty()) {
    std::string report;
    if (!SaveDefinitionNow(state.options.saveDefinitionPath, report)) {
      std::fprintf(stderr, "morvat: definition not saved: %s\n", report.c_str());
      if (status == 0) status = 1;
    }
  }
  if (state.frontEnd && !state.options.screenshotPath.empty()) {
    if (!WriteScreenshot(state.options.screenshotPath, state.options.pngScale) && status == 0) status = 1;
  }
  // A batch picture is written only when the definition could be drawn.
  if (state.frontEnd && state.options.render.Active() && status == 0) {
    if (!WritePicture(state.options.render.pngPath, state.options.pngScale)) status = 1;
  }
  if (state.screenshotFailed && status == 0) status = 1;
  printer::Close();
  if (state.frontEnd) {
    state.frontEnd->Close();
    state.frontEnd.reset();
  }
  std::fflush(stdout);
  interruption::EndLikeTheSignal();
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
