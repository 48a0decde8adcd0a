// SPDX-License-Identifier: GPL-3.0-or-later
#include "hardcopy/hard_copy.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "hardcopy/error_writer.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "screen/cp932.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/printer.h"
#include "screen/screen_size.h"

namespace hardcopy {
namespace {

constexpr int kScreenWidthPx = screen::kWidthPx;
constexpr int kScreenHeightPx = screen::kHeightPx;
constexpr int kPinCount = 24;
constexpr int kColumnBytes = kPinCount / 8;
constexpr uint32_t kMaxBitImageDots = 0xFFFF;

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kBlank = 0x20;
// ESC 3 n spaces lines n/180 inch apart: 24 makes one line feed one band.
constexpr uint8_t kBandLineSpacing = 24;

constexpr const char* kUsageLine = "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn";

// Cells left on the message row from its column 5, one spare so that the
// cursor does not wrap onto the menu below.
constexpr size_t kMessageBytes = 74;
constexpr std::string_view kEllipsis = "...";

struct HardCopyState {
  int screenWidthPx{kScreenWidthPx};
  int screenHeightPx{kScreenHeightPx};
};
HardCopyState state;

void Send(uint8_t byte) { printer::PrintCharacter(byte); }

bool IsDensity(uint16_t mode) { return mode == kDensityDouble || mode == kDensityCrtIII || mode == kDensityTriple; }

bool IsDot(int x, int y) {
  if (x >= state.screenWidthPx || y >= state.screenHeightPx) return false;
  return graphics::ReadPixel(x, y) != 0;
}

// E stops the copy; anything else typed meanwhile is dropped, an extended
// key whole, lest its scan code count as a key of its own at the next band
// (Ctrl-F8 ends in 65h, an "e").
bool StopTyped() {
  if (!dos::KeyAvailable(dos::KeyCheck::Busy)) return false;
  const uint8_t key = dos::ReadKey();
  if (key == 0x00 && dos::KeyAvailable(dos::KeyCheck::Pending)) dos::ReadKey();
  return key == 'E' || key == 'e';
}

void PrintBand(int topRow, int xLeft, int xRight, uint16_t mode, uint32_t dots, PrintScale scale) {
  Send(kEscape);
  Send('*');
  Send(static_cast<uint8_t>(mode));
  Send(static_cast<uint8_t>(dots % 256));
  Send(static_cast<uint8_t>(dots / 256));
  const bool doubled = scale == PrintScale::Double;
  for (int x = xLeft; x <= xRight; ++x) {
    uint8_t column[kColumnBytes] = {};
    for (int pin = 0; pin < kPinCount; ++pin) {
      const int row = topRow + (doubled ? pin / 2 : pin);
      if (IsDot(x, row)) column[pin / 8] |= static_cast<uint8_t>(0x80 >> (pin % 8));
    }
    for (int copy = 0; copy < (doubled ? 2 : 1); ++copy)
      for (uint8_t byte : column) Send(byte);
  }
  Send(kLineFeed);
}

}  // namespace

void InitHardCopy() {
  state = HardCopyState{};
  printer::Reset();
}

HardCopyEnd VGAHardCopy(PrinterType type, uint16_t xLeft, uint16_t xRight, uint16_t yTop, uint16_t yBottom,
                        uint16_t mode, uint16_t marginBlanks, PrintScale scale) {
  const uint32_t columns = xRight >= xLeft ? uint32_t{xRight} - xLeft + 1 : 0;
  const uint32_t dots = scale == PrintScale::Double ? 2 * columns : columns;
  const bool wrongMode = type == PrinterType::EscP && !IsDensity(mode);
  if (wrongMode || columns == 0 || dots > kMaxBitImageDots) {
    WriteErrorLine(kUsageLine);
    return HardCopyEnd::Refused;
  }
  state.screenWidthPx = kScreenWidthPx;
  state.screenHeightPx = kScreenHeightPx;
  Send(kEscape);
  Send('@');
  Send(kEscape);
  Send('3');
  Send(kBandLineSpacing);
  const int rowsPerBand = scale == PrintScale::Double ? kPinCount / 2 : kPinCount;
  // The row is counted in int: a bottom row near 65535 must not wrap round
  // into a copy that never ends.
  for (int row = yTop; row <= yBottom; row += rowsPerBand) {
    if (StopTyped()) return HardCopyEnd::StoppedByKey;
    if (marginBlanks > 0 && marginBlanks < kMarginBlanksLimit)
      for (int blank = 0; blank < marginBlanks; ++blank) Send(kBlank);
    PrintBand(row, xLeft, xRight, mode, dots, scale);
  }
  return HardCopyEnd::Printed;
}

void PrinterLineFeed() { Send(kLineFeed); }

void PrinterFormFeed() { Send(kFormFeed); }

void EndPrinterJob() {
  printer::Failure failure;
  if (printer::EndJob(failure)) return;
  const std::string prefix = Sj("プリンタに出力出来ない: ");
  const std::string reason = " (" + cp932::FromUtf8(failure.reason) + ")";
  std::string target = cp932::FromUtf8(failure.target);
  // The end of a path says which file it is, so a long one loses its start.
  const size_t room = kMessageBytes - std::min(kMessageBytes, prefix.size() + reason.size());
  if (target.size() > room && room > kEllipsis.size()) {
    size_t start = 0;
    while (target.size() - start > room - kEllipsis.size())
      start += fixed_text::CharacterLength(target.data(), target.size(), start);
    target = std::string(kEllipsis) + target.substr(start);
  }
  const std::string whole = prefix + target + reason;
  char message[kMessageBytes];
  fixed_text::Copy(message, whole.c_str(), whole.size());
  console_text::ShowMessage(message, sizeof message);
}

}  // namespace hardcopy
