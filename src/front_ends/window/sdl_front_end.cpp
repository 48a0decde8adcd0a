// SPDX-License-Identifier: GPL-3.0-or-later
// The front end of window runs: an SDL window that shows the framebuffer at
// the largest integer scale that fits, centred, with the console cursor and
// the mouse pointer drawn over it; keys and typed text from the window; tones
// through the sound device when there is one.

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/internal/cursor_shape.h"
#include "platform/internal/front_end.h"
#include "screen/palette.h"
#include "platform/internal/pointer_shape.h"
#include "platform/platform.h"
#include "screen/screen_size.h"
#include "front_ends/window/sdl_key_map.h"
#include "front_ends/window/tone_queue.h"
#include "front_ends/window/window_icon.h"
#include "front_ends/window/window_manager.h"

namespace platform {
namespace {

constexpr int kScreenWidthPx = screen::kWidthPx;
constexpr int kScreenHeightPx = screen::kHeightPx;
constexpr int kCellWidthPx = screen::kCellWidthPx;
constexpr int kCellHeightPx = screen::kCellHeightPx;
constexpr uint64_t kBlinkIntervalMs = kCursorBlinkMs;
// How often a busy program's checks for a key look at the window.
constexpr uint64_t kPollIntervalMs = 5;

// How long the title bar says where a screen was saved.
constexpr uint64_t kSavedTitleMs = 4000;
constexpr const char* kTitle = "Zerlin";
// The window's class, which the desktop entry names (StartupWMClass), so
// that a desktop puts the window with the program's entry and icon. SDL
// otherwise takes the name the program was started by.
constexpr const char* kWindowClass = "morvat";

constexpr int kWantedSampleRateHz = 44100;

constexpr std::array<uint32_t, 16> MakeTextureColours() {
  std::array<uint32_t, 16> colours{};
  for (size_t index = 0; index < colours.size(); ++index) {
    colours[index] = 0xFF000000u | palette::kColours[index];
  }
  return colours;
}
constexpr std::array<uint32_t, 16> kTextureColours = MakeTextureColours();

constexpr size_t kPointerMaxRuns = 32;

// The sound library's own complaints (eight lines of them when there is no
// sound card) are not for the user: without a device the beeps are silent.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  // Loaded here, before SDL loads it, and kept, so that the handler is the
  // one SDL's sound driver meets.
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
    setHandler(IgnoreAlsaError);
  }
}

// Whether the only OpenGL draws in software (Mesa's llvmpipe or softpipe,
// as in a virtual display): SDL's software renderer shows the window there
// for a fraction of the processor time and memory, and with one thread
// where OpenGL keeps one a processor (bench/window_renderer.sh). A child
// process looks while this one opens its window, so that the GL driver the
// look loads (tens of MB) never enters this one; when no child can be made
// or it fails, OpenGL is used as it comes. A renderer the user asked for
// (SDL_RENDER_DRIVER) is left to SDL, and nothing looks.
class OpenGlLook {
 public:
  OpenGlLook() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked != nullptr && *asked != '\0') return;
    child_ = fork();
    if (child_ != 0) return;
    // What the window system's libraries say while the child looks (no
    // display, for one) is said again when this process opens its window.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) dup2(null, STDERR_FILENO);
    _exit(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SoftwareHere() ? kSoftware : 0);
  }
  ~OpenGlLook() { SoftwareOnly(); }

  OpenGlLook(const OpenGlLook&) = delete;
  OpenGlLook& operator=(const OpenGlLook&) = delete;

  // Waits for the child's answer (once).
  bool SoftwareOnly() {
    if (child_ > 0) {
      int status = 0;
      pid_t ended = 0;
      do {
        ended = waitpid(child_, &status, 0);
      } while (ended < 0 && errno == EINTR);
      software_ = ended == child_ && WIFEXITED(status) && WEXITSTATUS(status) == kSoftware;
      child_ = -1;
    }
    return software_;
  }

 private:
  static constexpr int kSoftware = 3;

  // The OpenGL of a hidden window says what draws it.
  static bool SoftwareHere() {
    SDL_Window* look = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (look == nullptr) return false;
    bool software = false;
    if (SDL_GLContext context = SDL_GL_CreateContext(look)) {
      constexpr unsigned kGlRenderer = 0x1F01;
      using GetString = const unsigned char* (*)(unsigned);
      const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
      const char* name = getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
      if (name != nullptr) {
        for (const char* softwareName : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
          if (std::strstr(name, softwareName) != nullptr) software = true;
        }
      }
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(look);
    return software;
  }

  pid_t child_{-1};
  bool software_{false};
};

class SdlFrontEnd final : public FrontEnd {
 public:
  explicit SdlFrontEnd(const Options& options)
      : requestedScale_(options.windowScale), scaleGiven_(options.windowScaleGiven) {}
  ~SdlFrontEnd() override { Close(); }

  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  bool Open(std::string& reason) override {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // SDL_VIDEODRIVER in the environment still overrides this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, RealVideoDrivers().c_str());
    // SDL reads the class from the environment when video starts; a class
    // the user set there stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    OpenGlLook openGlLook;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      reason = ErrorText();
      SDL_Quit();
      return false;
    }
    videoStarted_ = true;

    const int scale = FittingScale();
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidthPx * scale, kScreenHeightPx * scale,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return FailOpen(reason);

    const bool softwareOpenGl = openGlLook.SoftwareOnly();
    // The software renderer then shows its picture through the window
    // system's own, not through an OpenGL texture (which SDL would look
    // for, loading the GL driver after all).
    if (softwareOpenGl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // No vsync: a present must never hold the program up.
    if (!softwareOpenGl) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return FailOpen(reason);
    // Only now: a renderer may make the window anew (for OpenGL on X11),
    // and what the window manager was told of its least size and icon goes
    // with it.
    SDL_SetWindowMinimumSize(window_, kScreenWidthPx, kScreenHeightPx);
    ShowIcon();
    if (SDL_RenderSetLogicalSize(renderer_, kScreenWidthPx, kScreenHeightPx) != 0 ||
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE) != 0) {
      return FailOpen(reason);
    }
    if (!CreateTexture()) return FailOpen(reason);

    SDL_StartTextInput();
    PlaceTextInput();
    nextBlinkMs_ = SDL_GetTicks64() + kBlinkIntervalMs;
    Render();
    return true;
  }

  void Present(const uint8_t* pixels, const Overlay& overlay) override {
    if (std::memcmp(pixels_.data(), pixels, pixels_.size()) != 0) {
      std::memcpy(pixels_.data(), pixels, pixels_.size());
      textureStale_ = true;
    }
    SetOverlay(overlay);
    Render();
  }

  void WaitEvents(int timeoutMs, std::vector<InputEvent>& events) override {
    if (!videoStarted_) return;
    events_ = &events;
    const uint64_t nowMs = SDL_GetTicks64();
    uint64_t wakeMs = nowMs + static_cast<uint64_t>(std::max(0, timeoutMs));
    if (overlay_.cursorVisible) wakeMs = std::min(wakeMs, nextBlinkMs_);
    if (titleResetMs_ != 0) wakeMs = std::min(wakeMs, titleResetMs_);
    const uint32_t waitMs = wakeMs <= nowMs ? 0 : static_cast<uint32_t>(wakeMs - nowMs);
    SDL_Event event;
    const bool gotEvent = waitMs == 0 ? SDL_PollEvent(&event) != 0 : SDL_WaitEventTimeout(&event, waitMs) != 0;
    if (gotEvent) HandleEvent(event);
    FinishInput();
    events_ = nullptr;
  }

  void PollEvents(std::vector<InputEvent>& events) override {
    if (!videoStarted_) return;
    // Looking at the window costs microseconds, and a busy program may ask
    // far more often than anyone can type.
    const uint64_t nowMs = SDL_GetTicks64();
    if (nowMs - lastPollMs_ < kPollIntervalMs) return;
    lastPollMs_ = nowMs;
    events_ = &events;
    FinishInput();
    events_ = nullptr;
  }

  // The sound device plays the tone from its own thread.
  void StartTone(int frequencyHz, int durationMs) override {
    if (durationMs <= 0 || !videoStarted_ || !OpenAudio()) return;
    SDL_LockAudioDevice(audioDevice_);
    toneQueue_->Add(frequencyHz, durationMs);
    SDL_UnlockAudioDevice(audioDevice_);
  }

  void ShowNote(const std::string& noteUtf8) override {
    if (window_ == nullptr) return;
    const std::string title = std::string(kTitle) + " - " + noteUtf8;
    SDL_SetWindowTitle(window_, title.c_str());
    titleResetMs_ = SDL_GetTicks64() + kSavedTitleMs;
  }

  void ShowStatus(const std::string& statusUtf8) override {
    status_ = statusUtf8;
    if (window_ != nullptr && titleResetMs_ == 0) SDL_SetWindowTitle(window_, PlainTitle().c_str());
  }

  // The title without a note: the program's name and any status.
  std::string PlainTitle() const { return status_.empty() ? kTitle : std::string(kTitle) + " - " + status_; }

  void MovePointer(int xPx, int yPx) override {
    if (window_ == nullptr) return;
    if (SDL_GetMouseFocus() != window_) {
      // The real pointer goes there when it first comes over the window.
      placementPending_ = true;
      placementXPx_ = xPx;
      placementYPx_ = yPx;
      return;
    }
    placementPending_ = false;
    if (xPx == motionXPx_ && yPx == motionYPx_) return;
    WarpPointer(xPx, yPx);
  }

  void WarpPointer(int xPx, int yPx) {
    int windowX = 0;
    int windowY = 0;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(xPx) + 0.5f, static_cast<float>(yPx) + 0.5f,
                              &windowX, &windowY);
    SDL_WarpMouseInWindow(window_, windowX, windowY);
    motionXPx_ = xPx;
    motionYPx_ = yPx;
  }

  void Close() override {
    if (audioDevice_ != 0) {
      SDL_CloseAudioDevice(audioDevice_);
      audioDevice_ = 0;
    }
    if (audioStarted_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioStarted_ = false;
    }
    // Nothing may start the sound again once the window is gone.
    audio_ = AudioState::Unavailable;
    toneQueue_.reset();
    if (videoStarted_ && window_ != nullptr) SDL_StopTextInput();
    if (texture_ != nullptr) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
    if (renderer_ != nullptr) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (window_ != nullptr) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (videoStarted_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_Quit();
      videoStarted_ = false;
    }
  }

 private:
  enum class AudioState { Untried, Ready, Unavailable };

  static std::string ErrorText() {
    const char* error = SDL_GetError();
    return error != nullptr && error[0] != '\0' ? error : "the window cannot be opened";
  }

  // The video drivers that show a window. Without a display SDL would fall
  // back to one that draws nowhere, and the program would run unseen instead
  // of saying that there is no display.
  static std::string RealVideoDrivers() {
    std::string drivers;
    for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
      const std::string name = SDL_GetVideoDriver(index);
      if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
      if (!drivers.empty()) drivers += ',';
      drivers += name;
    }
    return drivers;
  }

  // A window without its icon is still a window: a failure here is not one
  // of the run.
  void ShowIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(window_icon::kPixels), window_icon::kWidthPx, window_icon::kHeightPx, 32,
        4 * window_icon::kWidthPx, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  bool FailOpen(std::string& reason) {
    reason = ErrorText();
    Close();
    return false;
  }

  // The scale asked for, made smaller while the window would not fit the
  // display. A user who chose the scale is told.
  int FittingScale() const {
    int scale = std::max(1, requestedScale_);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      while (scale > 1 &&
             (kScreenWidthPx * scale > usable.w || kScreenHeightPx * scale > usable.h)) {
        --scale;
      }
      if (scale < requestedScale_ && scaleGiven_) {
        std::fprintf(stderr,
                     "morvat: the window opens at scale %d (%d x %d), since scale %d (%d x %d) would not fit "
                     "the screen's %d x %d\n",
                     scale, kScreenWidthPx * scale, kScreenHeightPx * scale, requestedScale_,
                     kScreenWidthPx * requestedScale_, kScreenHeightPx * requestedScale_, usable.w, usable.h);
      }
    }
    return scale;
  }

  bool CreateTexture() {
    // No alpha: the software renderer copies the picture as it is, where it
    // would blend a texture with alpha.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                 SDL_TEXTUREACCESS_STREAMING, kScreenWidthPx, kScreenHeightPx);
    textureStale_ = true;
    return texture_ != nullptr;
  }

  void SetOverlay(const Overlay& overlay) {
    const bool cursorMoved = overlay.cursorColumn != overlay_.cursorColumn ||
                             overlay.cursorRow != overlay_.cursorRow;
    // A cursor that appears or moves is shown at once, so it never vanishes
    // while the user types.
    if (overlay.cursorVisible && (!overlay_.cursorVisible || cursorMoved)) {
      cursorBlinkOn_ = true;
      nextBlinkMs_ = SDL_GetTicks64() + kBlinkIntervalMs;
    }
    if (overlay.pointerVisible != systemCursorHidden_) {
      SDL_ShowCursor(overlay.pointerVisible ? SDL_DISABLE : SDL_ENABLE);
      systemCursorHidden_ = overlay.pointerVisible;
    }
    overlay_ = overlay;
    if (cursorMoved) PlaceTextInput();
  }

  // An input method shows its composition next to the console cursor.
  void PlaceTextInput() {
    if (renderer_ == nullptr) return;
    int leftPx = 0;
    int topPx = 0;
    int rightPx = 0;
    int bottomPx = 0;
    const float cellLeft = static_cast<float>(overlay_.cursorColumn * kCellWidthPx);
    const float cellTop = static_cast<float>(overlay_.cursorRow * kCellHeightPx);
    SDL_RenderLogicalToWindow(renderer_, cellLeft, cellTop, &leftPx, &topPx);
    SDL_RenderLogicalToWindow(renderer_, cellLeft + kCellWidthPx, cellTop + kCellHeightPx,
                              &rightPx, &bottomPx);
    SDL_Rect rect{leftPx, topPx, rightPx - leftPx, bottomPx - topPx};
    SDL_SetTextInputRect(&rect);
  }

  void UploadTexture() {
    void* data = nullptr;
    int pitchBytes = 0;
    if (SDL_LockTexture(texture_, nullptr, &data, &pitchBytes) != 0) return;
    auto* rowBytes = static_cast<uint8_t*>(data);
    const uint8_t* source = pixels_.data();
    for (int y = 0; y < kScreenHeightPx; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(rowBytes);
      for (int x = 0; x < kScreenWidthPx; ++x) row[x] = kTextureColours[*source++ & 0x0F];
      rowBytes += pitchBytes;
    }
    SDL_UnlockTexture(texture_);
    textureStale_ = false;
  }

  // Draws everything again: what a renderer shows after a present is not
  // kept, so a frame is always whole.
  void Render() {
    renderWanted_ = false;
    if (renderer_ == nullptr || texture_ == nullptr) return;
    if (textureStale_) UploadTexture();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (overlay_.cursorVisible && cursorBlinkOn_) DrawCursor();
    if (overlay_.pointerVisible) DrawPointer();
    SDL_RenderPresent(renderer_);
  }

  void DrawCursor() {
    const uint32_t grey = palette::kColours[kCursorColour];
    SDL_SetRenderDrawColor(renderer_, (grey >> 16) & 0xFF, (grey >> 8) & 0xFF, grey & 0xFF, 255);
    const SDL_Rect underline{overlay_.cursorColumn * kCellWidthPx,
                             overlay_.cursorRow * kCellHeightPx + kCursorTopPx, kCellWidthPx, kCursorHeightPx};
    SDL_RenderFillRect(renderer_, &underline);
  }

  // The arrow in runs of one colour per row, cut at the screen's edges.
  void DrawPointer() {
    std::array<SDL_Rect, kPointerMaxRuns> outline;
    std::array<SDL_Rect, kPointerMaxRuns> inside;
    size_t outlineCount = 0;
    size_t insideCount = 0;
    int y = overlay_.pointerYPx;
    for (const char* shapeRow : kPointerShape) {
      if (y >= kScreenHeightPx) break;
      for (size_t start = 0; shapeRow[start] != '\0';) {
        size_t end = start;
        while (shapeRow[end] == shapeRow[start]) ++end;
        const int left = overlay_.pointerXPx + static_cast<int>(start);
        const int right = std::min(overlay_.pointerXPx + static_cast<int>(end), kScreenWidthPx);
        if (y >= 0 && left < right) {
          const SDL_Rect run{left, y, right - left, 1};
          if (shapeRow[start] == 'B' && outlineCount < outline.size()) {
            outline[outlineCount++] = run;
          } else if (shapeRow[start] == 'W' && insideCount < inside.size()) {
            inside[insideCount++] = run;
          }
        }
        start = end;
      }
      ++y;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRects(renderer_, outline.data(), static_cast<int>(outlineCount));
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderFillRects(renderer_, inside.data(), static_cast<int>(insideCount));
  }

  void AdvanceBlink(uint64_t nowMs) {
    if (!overlay_.cursorVisible || nowMs < nextBlinkMs_) return;
    cursorBlinkOn_ = !cursorBlinkOn_;
    nextBlinkMs_ = nowMs + kBlinkIntervalMs;
    renderWanted_ = true;
  }

  void HandlePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  }

  void FinishInput() {
    HandlePendingEvents();
    const uint64_t nowMs = SDL_GetTicks64();
    AdvanceBlink(nowMs);
    if (titleResetMs_ != 0 && nowMs >= titleResetMs_) {
      titleResetMs_ = 0;
      SDL_SetWindowTitle(window_, PlainTitle().c_str());
    }
    if (renderWanted_) Render();
  }

  void Report(InputEvent event) {
    if (events_ != nullptr) events_->push_back(std::move(event));
  }

  void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        Report(InputEvent::Of(InputEvent::Kind::Quit));
        break;
      case SDL_KEYDOWN:
        shiftHeld_ = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        HandleKeyDown(event.key.keysym);
        break;
      case SDL_KEYUP:
        shiftHeld_ = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        if (event.key.keysym.sym == SDLK_LCTRL || event.key.keysym.sym == SDLK_RCTRL) {
          controlTextSuppressed_ = false;
        }
        break;
      case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
      case SDL_MOUSEMOTION:
        HandleMotion(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        HandleButton(event.button);
        break;
      case SDL_MOUSEWHEEL:
        HandleWheel(event.wheel);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window.event);
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The textures went with the device.
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        CreateTexture();
        renderWanted_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
        textureStale_ = true;
        renderWanted_ = true;
        break;
      default:
        break;
    }
  }

  void HandleKeyDown(const SDL_Keysym& keysym) {
    // Some systems send the text of a Ctrl key as well as the key itself;
    // while Ctrl (without AltGr) is held that text is not typed.
    controlTextSuppressed_ = (keysym.mod & KMOD_CTRL) != 0 && (keysym.mod & KMOD_ALT) == 0;
    switch (sdl_keys::WindowCommandForKeyDown(keysym.sym, keysym.mod)) {
      case sdl_keys::WindowCommand::SaveScreen:
        Report(InputEvent::Of(InputEvent::Kind::SaveScreen));
        return;
      case sdl_keys::WindowCommand::SaveScreenAsSvg:
        Report(InputEvent::Of(InputEvent::Kind::SaveScreenAsSvg));
        return;
      case sdl_keys::WindowCommand::SaveDefinition:
        Report(InputEvent::Of(InputEvent::Kind::SaveDefinition));
        return;
      case sdl_keys::WindowCommand::Record:
        Report(InputEvent::Of(InputEvent::Kind::Record));
        return;
      case sdl_keys::WindowCommand::ToggleFullScreen:
        ToggleFullScreen();
        return;
      case sdl_keys::WindowCommand::None:
        break;
    }
    const sdl_keys::KeyBytes bytes = sdl_keys::KeyBytesForKeyDown(keysym.sym, keysym.mod);
    switch (bytes.kind) {
      case sdl_keys::KeyBytes::Kind::Byte:
        Report(InputEvent::KeyByte(InputEvent::Kind::Key, bytes.code));
        break;
      case sdl_keys::KeyBytes::Kind::Extended:
        Report(InputEvent::KeyByte(InputEvent::Kind::ExtendedKey, bytes.code));
        break;
      case sdl_keys::KeyBytes::Kind::None:
        break;
    }
  }

  void ToggleFullScreen() {
    if (coveringDisplay_) {
      SDL_SetWindowSize(window_, windowedBounds_.w, windowedBounds_.h);
      SDL_SetWindowPosition(window_, windowedBounds_.x, windowedBounds_.y);
      coveringDisplay_ = false;
    } else if (FullScreenBySystem()) {
      SDL_SetWindowFullscreen(window_, 0);
    } else if (window_manager::MakesWindowsFullScreen(window_)) {
      // The desktop's own mode: no mode switch, the picture scaled to fit.
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      // Nothing would answer the request: only SDL's idea of the window's
      // size would change, and the picture would be drawn for a window that
      // is not there. The window itself covers the display instead.
      CoverDisplay();
      coveringDisplay_ = true;
    }
    FitPicture();
  }

  bool FullScreenBySystem() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

  void CoverDisplay() {
    SDL_GetWindowPosition(window_, &windowedBounds_.x, &windowedBounds_.y);
    SDL_GetWindowSize(window_, &windowedBounds_.w, &windowedBounds_.h);
    SDL_Rect display{0, 0, kScreenWidthPx, kScreenHeightPx};
    const int displayIndex = SDL_GetWindowDisplayIndex(window_);
    if (displayIndex >= 0) SDL_GetDisplayBounds(displayIndex, &display);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  }

  // The picture at the largest whole scale the window holds, centred. The
  // renderer is told again after every change of size, since a change that
  // SDL made itself reaches it through no event.
  void FitPicture() {
    SDL_RenderSetLogicalSize(renderer_, kScreenWidthPx, kScreenHeightPx);
    PlaceTextInput();
    renderWanted_ = true;
  }

  // A window manager may let the window be made smaller than its least size,
  // and without one nothing keeps it from that.
  void KeepLeastSize() {
    if (coveringDisplay_ || FullScreenBySystem()) return;
    int widthPx = 0;
    int heightPx = 0;
    SDL_GetWindowSize(window_, &widthPx, &heightPx);
    if (widthPx >= kScreenWidthPx && heightPx >= kScreenHeightPx) return;
    SDL_SetWindowSize(window_, std::max(widthPx, kScreenWidthPx), std::max(heightPx, kScreenHeightPx));
  }

  void HandleText(const char* utf8) {
    if (controlTextSuppressed_) return;
    Report(InputEvent::TypedText(utf8));
  }

  // The renderer has already turned the position into screen pixels (its
  // logical size); outside the picture it runs past the screen's edges.
  void HandleMotion(int xPx, int yPx) {
    if (placementPending_) {
      placementPending_ = false;
      WarpPointer(placementXPx_, placementYPx_);
      return;
    }
    motionXPx_ = std::clamp(xPx, 0, kScreenWidthPx - 1);
    motionYPx_ = std::clamp(yPx, 0, kScreenHeightPx - 1);
    Report(InputEvent::Motion(motionXPx_, motionYPx_));
    // The arrow follows at once, before the program takes the motion.
    if (overlay_.pointerVisible &&
        (overlay_.pointerXPx != motionXPx_ || overlay_.pointerYPx != motionYPx_)) {
      overlay_.pointerXPx = motionXPx_;
      overlay_.pointerYPx = motionYPx_;
      renderWanted_ = true;
    }
  }

  static bool OnScreen(int xPx, int yPx) {
    return xPx >= 0 && xPx < kScreenWidthPx && yPx >= 0 && yPx < kScreenHeightPx;
  }

  // A press counts over the picture only, not over the border around it; a
  // release wherever it comes, so that no drag is left without its end.
  void HandleButton(const SDL_MouseButtonEvent& event) {
    InputEvent::Button button = InputEvent::Button::Left;
    switch (event.button) {
      case SDL_BUTTON_LEFT: button = InputEvent::Button::Left; break;
      case SDL_BUTTON_MIDDLE: button = InputEvent::Button::Middle; break;
      case SDL_BUTTON_RIGHT: button = InputEvent::Button::Right; break;
      default: return;
    }
    const bool pressed = event.state == SDL_PRESSED;
    if (pressed && !OnScreen(event.x, event.y)) return;
    Report(InputEvent::ButtonChange(button, pressed, std::clamp(event.x, 0, kScreenWidthPx - 1),
                                    std::clamp(event.y, 0, kScreenHeightPx - 1)));
  }

  // The wheel acts where the pointer is, over the picture only. Shift is
  // taken from the key events before it, in their order: the keyboard's
  // state now may be that of a later event already waiting.
  void HandleWheel(const SDL_MouseWheelEvent& event) {
    int steps = event.y;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
    if (steps == 0 || SDL_GetMouseFocus() != window_) return;
    int windowX = 0;
    int windowY = 0;
    SDL_GetMouseState(&windowX, &windowY);
    float xPx = 0.0f;
    float yPx = 0.0f;
    SDL_RenderWindowToLogical(renderer_, windowX, windowY, &xPx, &yPx);
    const int x = static_cast<int>(std::floor(xPx));
    const int y = static_cast<int>(std::floor(yPx));
    if (!OnScreen(x, y)) return;
    Report(InputEvent::WheelTurn(steps, shiftHeld_, x, y));
  }

  void HandleWindowEvent(uint8_t windowEvent) {
    switch (windowEvent) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
        KeepLeastSize();
        FitPicture();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
        renderWanted_ = true;
        break;
      default:
        break;
    }
  }

  // The sound device is opened on the first tone; when there is none the
  // program goes on in silence without asking again.
  bool OpenAudio() {
    if (audio_ != AudioState::Untried) return audio_ == AudioState::Ready;
    audio_ = AudioState::Unavailable;
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedSampleRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = FillAudio;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    audioDevice_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audioDevice_ == 0 || obtained.freq <= 0) {
      if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
      audioDevice_ = 0;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioStarted_ = false;
      return false;
    }
    toneQueue_.emplace(obtained.freq);
    // The device plays from now on, silence between the tones: SDL's sound
    // thread runs even while a device is paused, so pausing would save
    // nothing.
    SDL_PauseAudioDevice(audioDevice_, 0);
    audio_ = AudioState::Ready;
    return true;
  }

  // Runs on the sound device's thread, with the device locked.
  static void FillAudio(void* userdata, uint8_t* stream, int lengthBytes) {
    auto* frontEnd = static_cast<SdlFrontEnd*>(userdata);
    const size_t count = static_cast<size_t>(lengthBytes) / sizeof(int16_t);
    frontEnd->toneQueue_->Fill(reinterpret_cast<int16_t*>(stream), count);
  }

  int requestedScale_;
  bool scaleGiven_;
  bool videoStarted_{false};
  SDL_Window* window_{nullptr};
  SDL_Renderer* renderer_{nullptr};
  SDL_Texture* texture_{nullptr};

  // The last frame and overlay shown, so that a blink or a cover is drawn
  // again without the program.
  std::array<uint8_t, kScreenWidthPx * kScreenHeightPx> pixels_{};
  bool textureStale_{true};
  Overlay overlay_{};
  bool renderWanted_{false};
  bool cursorBlinkOn_{true};
  uint64_t nextBlinkMs_{0};
  uint64_t lastPollMs_{0};
  bool systemCursorHidden_{false};

  int motionXPx_{0};
  int motionYPx_{0};
  bool placementPending_{false};
  int placementXPx_{0};
  int placementYPx_{0};

  bool controlTextSuppressed_{false};
  bool shiftHeld_{false};  // as the last key event said
  // Where the events of the current wait or poll go.
  std::vector<InputEvent>* events_{nullptr};
  uint64_t titleResetMs_{0};  // 0: the plain title is shown
  std::string status_;        // what the plain title says after the name (empty: nothing)

  // Full screen without a window manager: the window covers the display, and
  // goes back to these bounds.
  bool coveringDisplay_{false};
  SDL_Rect windowedBounds_{};

  AudioState audio_{AudioState::Untried};
  bool audioStarted_{false};
  SDL_AudioDeviceID audioDevice_{0};
  std::optional<ToneQueue> toneQueue_;
};

}  // namespace

}  // namespace platform

// The entry of the window module: the program loads this file only for
// window runs, so that headless runs never load SDL and its libraries.
extern "C" platform::FrontEnd* ZerlinCreateWindowFrontEnd(const platform::Options* options) {
  return new platform::SdlFrontEnd(*options);
}

// A message window with an OK button, shown until the user closes it; it
// needs no window of the program, nor SDL started. Where no display can be
// reached it fails at once, and nothing more is to be done.
extern "C" void ZerlinShowFailure(const char* title, const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}
