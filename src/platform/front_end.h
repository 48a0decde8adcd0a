#pragma once
// What the platform asks of a front end: a peer for the window (SDL) and one
// for headless runs. Only the platform layer sees this interface.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

// Things the window shows over the framebuffer without painting them into it.
struct Overlay {
  bool cursorVisible{false};
  int cursorColumn{0};
  int cursorRow{0};
  bool pointerVisible{false};
  int pointerXPx{0};
  int pointerYPx{0};

  bool operator==(const Overlay&) const = default;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Opens the display. Returns false and fills `reason` (the window system's
  // own words) when there is none.
  virtual bool Open(std::string& reason) = 0;

  // Shows the 640 x 480 colour numbers (row by row) with the overlay.
  // Called whenever either changed and the program is about to wait.
  virtual void Present(const uint8_t* pixels, const Overlay& overlay) = 0;

  // The program wants a key and none is pending. Delivers whatever input
  // comes next through keyboard_queue::Push, waiting for it: at most a few
  // hundred milliseconds, so the caller may look again (it does not spin).
  virtual void AwaitInput() = 0;

  // Delivers input that is already there, without waiting. `Busy`: the
  // program is at work and looks whether a key was pressed; `Pending`: it
  // only asks whether more of what was typed is waiting.
  enum class Poll { Busy, Pending };
  virtual void PollInput(Poll poll) = 0;

  // Sounds a tone after any still sounding and returns at once (headless:
  // nothing is heard). The screen was presented just before.
  virtual void Tone(int frequencyHz, int durationMs) = 0;

  // Where the mouse pointer is, in screen pixels, when the user moved it in
  // the window; false when it did not move since the last call.
  virtual bool TakePointerMotion(int& xPx, int& yPx) = 0;

  // The program put the mouse pointer at this screen pixel. While the real
  // pointer is over the window it is moved there too, so the two agree.
  virtual void MovePointer(int xPx, int yPx) = 0;

  virtual void Close() = 0;
};

std::unique_ptr<FrontEnd> MakeSdlFrontEnd(const Options& options);
std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(const Options& options);

}  // namespace platform
