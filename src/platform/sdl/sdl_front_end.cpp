// The front end of window runs: an SDL window that shows the framebuffer at
// the largest integer scale that fits, with the console cursor and the mouse
// pointer drawn over it; keys and typed text from the window; tones through
// the sound device when there is one.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/front_end.h"
#include "platform/keyboard_queue.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/speaker.h"

namespace platform {


namespace {

constexpr int kScreenWidthPx = 640;
constexpr int kScreenHeightPx = 480;
constexpr int kCellWidthPx = 8;
constexpr int kCellHeightPx = 16;
constexpr uint64_t kBlinkIntervalMs = 500;
// How long an idle wait lasts when no blink is due: long enough to use no
// processor time, short enough for the caller to look around now and then.
constexpr uint32_t kIdleWaitMs = 250;
// How often a busy program's checks for a key look at the window.
constexpr uint64_t kPollIntervalMs = 5;

constexpr int kBeepFrequencyHz = 1000;
constexpr int kBeepDurationMs = 200;
constexpr int kWantedSampleRateHz = 44100;
constexpr double kToneAmplitude = 0.15 * 32767.0;
// A short ramp at both ends of a tone keeps the speaker from clicking.
constexpr int kToneFadeMs = 5;

constexpr std::array<uint32_t, 16> MakeTextureColours() {
  std::array<uint32_t, 16> colours{};
  for (size_t index = 0; index < colours.size(); ++index) {
    colours[index] = 0xFF000000u | palette::kColours[index];
  }
  return colours;
}
constexpr std::array<uint32_t, 16> kTextureColours = MakeTextureColours();

// The mouse pointer, tip at the top left: B is the black outline, W the white
// inside, a space lets the picture show through.
constexpr const char* kPointerShape[] = {
    "B",       "BB",       "BWB",   "BWWB",   "BWWWB",  "BWWWWB",
    "BWWWWWB", "BWWWBBBB", "BWBWB", "BB BWB", "B  BWB", "    BB",
};
constexpr size_t kPointerMaxRuns = 32;

// A square wave like the PC speaker's, faded in and out.
void FillToneSamples(std::vector<int16_t>& samples, int frequencyHz, int sampleRateHz) {
  const size_t count = samples.size();
  const size_t fadeSamples =
      std::min(count / 2, static_cast<size_t>(sampleRateHz) * kToneFadeMs / 1000);
  const double cyclesPerSample = static_cast<double>(frequencyHz) / sampleRateHz;
  double phase = 0.0;
  for (size_t index = 0; index < count; ++index) {
    double level = phase < 0.5 ? kToneAmplitude : -kToneAmplitude;
    const size_t fromEnd = count - 1 - index;
    const size_t fromEdge = std::min(index, fromEnd);
    if (fromEdge < fadeSamples) level *= static_cast<double>(fromEdge) / fadeSamples;
    samples[index] = static_cast<int16_t>(level);
    phase += cyclesPerSample;
    if (phase >= 1.0) phase -= 1.0;
  }
}

class SdlFrontEnd final : public FrontEnd {
 public:
  explicit SdlFrontEnd(const Options& options) : requestedScale_(options.windowScale) {}
  ~SdlFrontEnd() override { Close(); }

  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  bool Open(std::string& reason) override {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // SDL_VIDEODRIVER in the environment still overrides this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, RealVideoDrivers().c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      reason = ErrorText();
      SDL_Quit();
      return false;
    }
    videoStarted_ = true;

    const int scale = FittingScale();
    window_ = SDL_CreateWindow("Zerlin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidthPx * scale, kScreenHeightPx * scale,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return FailOpen(reason);
    SDL_SetWindowMinimumSize(window_, kScreenWidthPx, kScreenHeightPx);

    // No vsync: a present must never hold the program up.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return FailOpen(reason);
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

  void AwaitInput() override {
    if (!videoStarted_) return;
    uint32_t timeoutMs = kIdleWaitMs;
    if (overlay_.cursorVisible) {
      const uint64_t nowMs = SDL_GetTicks64();
      timeoutMs = nowMs >= nextBlinkMs_ ? 0 : static_cast<uint32_t>(nextBlinkMs_ - nowMs);
    }
    SDL_Event event;
    const bool gotEvent =
        timeoutMs == 0 ? SDL_PollEvent(&event) != 0 : SDL_WaitEventTimeout(&event, timeoutMs) != 0;
    if (gotEvent) HandleEvent(event);
    FinishInput();
  }

  void PollInput(Poll) override {
    if (!videoStarted_) return;
    // Looking at the window costs microseconds, and a busy program may ask
    // far more often than anyone can type.
    const uint64_t nowMs = SDL_GetTicks64();
    if (nowMs - lastPollMs_ < kPollIntervalMs) return;
    lastPollMs_ = nowMs;
    FinishInput();
  }

  void Tone(int frequencyHz, int durationMs) override {
    if (durationMs <= 0) return;
    if (!videoStarted_) {
      SDL_Delay(static_cast<uint32_t>(durationMs));
      return;
    }
    Render();
    const uint64_t endMs = SDL_GetTicks64() + static_cast<uint64_t>(durationMs);
    StartTone(frequencyHz, durationMs);
    // The window stays alive while the tone sounds: keys typed meanwhile are
    // kept, and a cover or resize is drawn again.
    for (uint64_t nowMs = SDL_GetTicks64(); nowMs < endMs; nowMs = SDL_GetTicks64()) {
      uint64_t waitMs = endMs - nowMs;
      if (overlay_.cursorVisible) {
        waitMs = std::min(waitMs, nextBlinkMs_ > nowMs ? nextBlinkMs_ - nowMs : uint64_t{1});
      }
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(waitMs)) != 0) HandleEvent(event);
      HandlePendingEvents();
      AdvanceBlink(SDL_GetTicks64());
      if (renderWanted_) Render();
    }
  }

  bool TakePointerMotion(int& xPx, int& yPx) override {
    if (!pointerMoved_) return false;
    pointerMoved_ = false;
    xPx = motionXPx_;
    yPx = motionYPx_;
    return true;
  }

  void MovePointer(int xPx, int yPx) override {
    // A motion the program has not taken yet is older than this placement.
    pointerMoved_ = false;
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

  bool FailOpen(std::string& reason) {
    reason = ErrorText();
    Close();
    return false;
  }

  // The scale asked for, made smaller while the window would not fit the
  // display.
  int FittingScale() const {
    int scale = std::max(1, requestedScale_);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      while (scale > 1 &&
             (kScreenWidthPx * scale > usable.w || kScreenHeightPx * scale > usable.h)) {
        --scale;
      }
    }
    return scale;
  }

  bool CreateTexture() {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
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
    const uint32_t grey = palette::kColours[7];
    SDL_SetRenderDrawColor(renderer_, (grey >> 16) & 0xFF, (grey >> 8) & 0xFF, grey & 0xFF, 255);
    const SDL_Rect underline{overlay_.cursorColumn * kCellWidthPx,
                             overlay_.cursorRow * kCellHeightPx + 14, kCellWidthPx, 2};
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
    AdvanceBlink(SDL_GetTicks64());
    if (renderWanted_) Render();
    // The beep for untypable text waits until the events are handled, since
    // a tone handles events itself. It goes through the speaker so that it is
    // counted like every other beep.
    if (beepWanted_) {
      beepWanted_ = false;
      speaker::Tone(kBeepFrequencyHz, kBeepDurationMs);
    }
  }

  void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        EndRun(0);
      case SDL_KEYDOWN:
        HandleKeyDown(event.key.keysym);
        break;
      case SDL_KEYUP:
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
        SaveScreen();
        return;
      case sdl_keys::WindowCommand::SaveScreenAsSvg:
        SaveScreen(ScreenFormat::Svg);
        return;
      case sdl_keys::WindowCommand::SaveDefinition:
        SaveDefinition();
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
        keyboard_queue::Push(bytes.code);
        break;
      case sdl_keys::KeyBytes::Kind::Extended:
        keyboard_queue::PushExtended(bytes.code);
        break;
      case sdl_keys::KeyBytes::Kind::None:
        break;
    }
  }

  // The screen as the program drew it (no cursor, no pointer) goes to a
  // file named by the date and time; the title bar says where, since the
  // 640 x 480 screen is the program's own.
  void SaveScreen(ScreenFormat format = ScreenFormat::Png) {
    std::string path;
    std::string error;
    const std::string title = SaveScreenNamedByTime(path, error, format) ? "Zerlin - screen saved as " + path
                                                                         : "Zerlin - screen not saved: " + error;
    SDL_SetWindowTitle(window_, title.c_str());
  }

  // The definition as the menu holds it goes to a new file named after it;
  // the title bar says where, as for the screen.
  void SaveDefinition() {
    std::string report;
    const std::string title = SaveDefinitionNow("", report) ? "Zerlin - definition saved as " + report
                                                            : "Zerlin - definition not saved: " + report;
    SDL_SetWindowTitle(window_, title.c_str());
  }

  void ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The desktop's own mode: no mode switch, the picture scaled to fit.
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    renderWanted_ = true;
  }

  void HandleText(const char* utf8) {
    if (controlTextSuppressed_) return;
    int dropped = 0;
    const std::string text = cp932::FromUtf8(utf8, &dropped);
    for (char byte : text) {
      keyboard_queue::Push(static_cast<uint8_t>(byte), keyboard_queue::Source::Text);
    }
    if (dropped > 0) beepWanted_ = true;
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
    pointerMoved_ = true;
    // The arrow follows at once, before the program takes the motion.
    if (overlay_.pointerVisible &&
        (overlay_.pointerXPx != motionXPx_ || overlay_.pointerYPx != motionYPx_)) {
      overlay_.pointerXPx = motionXPx_;
      overlay_.pointerYPx = motionYPx_;
      renderWanted_ = true;
    }
  }

  void HandleWindowEvent(uint8_t windowEvent) {
    switch (windowEvent) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
        PlaceTextInput();
        renderWanted_ = true;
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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedSampleRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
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
    sampleRateHz_ = obtained.freq;
    audio_ = AudioState::Ready;
    return true;
  }

  void StartTone(int frequencyHz, int durationMs) {
    if (!OpenAudio()) return;
    // A tone the device cannot carry is silence of the same length.
    if (frequencyHz <= 0 || frequencyHz >= sampleRateHz_ / 2) return;
    const size_t count = static_cast<size_t>(sampleRateHz_) * static_cast<size_t>(durationMs) / 1000;
    if (count == 0) return;
    toneSamples_.resize(count);
    FillToneSamples(toneSamples_, frequencyHz, sampleRateHz_);
    SDL_QueueAudio(audioDevice_, toneSamples_.data(),
                   static_cast<uint32_t>(count * sizeof(int16_t)));
    SDL_PauseAudioDevice(audioDevice_, 0);
  }

  int requestedScale_;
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
  bool pointerMoved_{false};
  bool placementPending_{false};
  int placementXPx_{0};
  int placementYPx_{0};

  bool controlTextSuppressed_{false};
  bool beepWanted_{false};

  AudioState audio_{AudioState::Untried};
  bool audioStarted_{false};
  SDL_AudioDeviceID audioDevice_{0};
  int sampleRateHz_{0};
  std::vector<int16_t> toneSamples_;
};

}  // namespace

}  // namespace platform

// The entry of the window module: the program loads this file only for
// window runs, so that headless runs never load SDL and its libraries.
extern "C" platform::FrontEnd* ZerlinCreateWindowFrontEnd(const platform::Options* options) {
  return new platform::SdlFrontEnd(*options);
}
