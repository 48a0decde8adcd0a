#pragma once
// The byte stream of a hard copy as a 24-pin ESC/P printer would follow it:
// where its head puts dots on the paper. Knows the commands the hard copy
// sends and refuses every other one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace escp_stream {


constexpr int kUnitsPerInch = 360;  // across: a multiple of 90, 120 and 180
constexpr int kRowsPerInch = 180;   // down: the pitch of the pins
constexpr int kPinCount = 24;
constexpr int kBlankUnits = kUnitsPerInch / 10;  // 10 characters per inch after a reset
constexpr int kDefaultLineRows = kRowsPerInch / 6;
constexpr int kPageRows = 11 * kRowsPerInch;
constexpr int kPaperWidthUnits = 8 * kUnitsPerInch;
// Far beyond any paper: a stream that goes further is no hard copy.
constexpr int kMaxWidthUnits = 30 * kUnitsPerInch;
constexpr int kMaxRows = 100 * kRowsPerInch;

constexpr uint8_t kWhite = 255;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kPageEdgeGrey = 192;

// One dot of the print head: a pin's row and the width of a bit-image column.
struct Dot {
  int row{0};
  int xUnit{0};
  int widthUnits{0};
};

struct Paper {
  std::vector<Dot> dots;
  int widthUnits{kPaperWidthUnits};
  int rows{0};           // how far the paper went
  int pagesStarted{0};   // form feeds
  bool onlyTripleDensity{true};
};

struct Head {
  int xUnit{0};
  int row{0};
  int lineRows{kDefaultLineRows};
};

// "0x1B" and the like, for messages.
std::string Hex(unsigned value);

// Follows the print head through the stream. On a command it does not know,
// or one cut off by the end, returns false with the reason and its offset.
bool Print(const std::string& stream, Paper& paper, size_t& faultOffset, std::string& error);

}  // namespace escp_stream
