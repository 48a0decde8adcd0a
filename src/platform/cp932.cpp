#include "platform/cp932.h"

#include <iconv.h>

#include <vector>

namespace cp932 {

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr int kLeadCount = 60;
constexpr int kTrailCount = 189;  // Trail bytes 0x40..0xFC.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The encoder is opened on first use and kept for the life of the program.
// Decoding goes through tables filled once from iconv on first use, as text
// is read back a cell at a time.
struct State {
  bool opened = false;
  iconv_t toCp932 = kNoConverter;
  bool tablesBuilt = false;
  uint32_t singleByteCodePoints[256] = {};
  std::vector<uint32_t> doubleByteCodePoints;
};

State state;

void OpenEncoder() {
  if (state.opened) return;
  state.opened = true;
  state.toCp932 = iconv_open("CP932", "UTF-32LE");
}

bool IsTrailByte(unsigned byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

int LeadIndex(unsigned lead) {
  if (lead >= 0x81 && lead <= 0x9F) return static_cast<int>(lead - 0x81);
  if (lead >= 0xE0 && lead <= 0xFC) return static_cast<int>(lead - 0xE0 + 31);
  return -1;
}

// Converts one CP932 code of one or two bytes; 0 when iconv rejects it or
// gives other than exactly one code point.
uint32_t DecodeWithIconv(iconv_t converter, const uint8_t* bytes, size_t length) {
  char inputBuffer[2] = {static_cast<char>(bytes[0]),
                         length > 1 ? static_cast<char>(bytes[1]) : '\0'};
  char outputBuffer[8];
  char* input = inputBuffer;
  char* output = outputBuffer;
  size_t inputLeft = length;
  size_t outputLeft = sizeof outputBuffer;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  const size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
  const size_t outputLength = sizeof outputBuffer - outputLeft;
  if (result == static_cast<size_t>(-1) || inputLeft != 0 || outputLength != 4) return 0;
  const auto* units = reinterpret_cast<const uint8_t*>(outputBuffer);
  return static_cast<uint32_t>(units[0]) | static_cast<uint32_t>(units[1]) << 8 |
         static_cast<uint32_t>(units[2]) << 16 | static_cast<uint32_t>(units[3]) << 24;
}

void BuildTables() {
  if (state.tablesBuilt) return;
  state.tablesBuilt = true;
  state.doubleByteCodePoints.assign(kLeadCount * kTrailCount, 0);
  iconv_t fromCp932 = iconv_open("UTF-32LE", "CP932");
  if (fromCp932 == kNoConverter) return;
  for (int byte = 0; byte < 256; ++byte) {
    const uint8_t code = static_cast<uint8_t>(byte);
    state.singleByteCodePoints[byte] = DecodeWithIconv(fromCp932, &code, 1);
  }
  for (int leadIndex = 0; leadIndex < kLeadCount; ++leadIndex) {
    const uint8_t lead =
        static_cast<uint8_t>(leadIndex < 31 ? 0x81 + leadIndex : 0xE0 + leadIndex - 31);
    for (int trailIndex = 0; trailIndex < kTrailCount; ++trailIndex) {
      const uint8_t bytes[2] = {lead, static_cast<uint8_t>(0x40 + trailIndex)};
      if (!IsTrailByte(bytes[1])) continue;
      state.doubleByteCodePoints[leadIndex * kTrailCount + trailIndex] =
          DecodeWithIconv(fromCp932, bytes, 2);
    }
  }
  iconv_close(fromCp932);
}

void AppendUtf8(uint32_t codePoint, std::string& output) {
  if (codePoint < 0x80) {
    output += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    output += static_cast<char>(0xC0 | codePoint >> 6);
    output += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    output += static_cast<char>(0xE0 | codePoint >> 12);
    output += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    output += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    output += static_cast<char>(0xF0 | codePoint >> 18);
    output += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    output += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    output += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Reads one UTF-8 sequence at `position`, moving past it. Returns false for
// a malformed sequence (overlong, surrogate, out of range, cut short): then
// it moves past the lead byte and the continuation bytes that follow it, so
// that the sequence counts as one dropped character and decoding resumes at
// the first byte that could start a new one.
bool NextCodePoint(const std::string& text, size_t& position, uint32_t& codePoint) {
  const auto lead = static_cast<uint8_t>(text[position++]);
  int continuationCount = 0;
  uint32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    continuationCount = 1;
    codePoint = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuationCount = 2;
    codePoint = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuationCount = 3;
    codePoint = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return false;
  }
  size_t cursor = position;
  for (int index = 0; index < continuationCount; ++index, ++cursor) {
    if (cursor >= text.size() || (static_cast<uint8_t>(text[cursor]) & 0xC0) != 0x80) {
      position = cursor;
      return false;
    }
    codePoint = codePoint << 6 | (static_cast<uint8_t>(text[cursor]) & 0x3Fu);
  }
  position = cursor;
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  return codePoint >= minimum && codePoint <= 0x10FFFF && !surrogate;
}

// Appends the CP932 bytes of one code point; false when CP932 has none.
bool EncodeWithIconv(uint32_t codePoint, std::string& output) {
  OpenEncoder();
  if (state.toCp932 == kNoConverter) return false;
  char inputBuffer[4] = {
      static_cast<char>(codePoint & 0xFF), static_cast<char>(codePoint >> 8 & 0xFF),
      static_cast<char>(codePoint >> 16 & 0xFF), static_cast<char>(codePoint >> 24 & 0xFF)};
  char outputBuffer[8];
  char* input = inputBuffer;
  char* outputCursor = outputBuffer;
  size_t inputLeft = sizeof inputBuffer;
  size_t outputLeft = sizeof outputBuffer;
  iconv(state.toCp932, nullptr, nullptr, nullptr, nullptr);
  const size_t result = iconv(state.toCp932, &input, &inputLeft, &outputCursor, &outputLeft);
  if (result == static_cast<size_t>(-1) || inputLeft != 0) return false;
  output.append(outputBuffer, sizeof outputBuffer - outputLeft);
  return true;
}

}  // namespace

std::string FromUtf8(const std::string& utf8, int* dropped) {
  std::string output;
  output.reserve(utf8.size());
  int droppedCount = 0;
  size_t position = 0;
  while (position < utf8.size()) {
    uint32_t codePoint = 0;
    if (!NextCodePoint(utf8, position, codePoint) || !EncodeWithIconv(codePoint, output)) {
      ++droppedCount;
    }
  }
  if (dropped) *dropped = droppedCount;
  return output;
}

std::string ToUtf8(const std::string& cp932Text) {
  BuildTables();
  std::string output;
  output.reserve(cp932Text.size() * 2);
  size_t position = 0;
  while (position < cp932Text.size()) {
    const auto byte = static_cast<uint8_t>(cp932Text[position]);
    uint32_t codePoint = 0;
    if (IsLeadByte(byte)) {
      // A lead byte without a proper trail byte is replaced on its own, and
      // the byte after it is read afresh.
      const bool hasTrail = position + 1 < cp932Text.size() &&
                            IsTrailByte(static_cast<uint8_t>(cp932Text[position + 1]));
      if (hasTrail) {
        codePoint = ToCodePoint(static_cast<uint16_t>(
            byte << 8 | static_cast<uint8_t>(cp932Text[position + 1])));
        position += 2;
      } else {
        position += 1;
      }
    } else {
      codePoint = state.singleByteCodePoints[byte];
      position += 1;
    }
    // U+0000 only ever comes from the byte 0x00; anything else without a
    // code point is unconvertible.
    if (codePoint == 0 && byte != 0) codePoint = kReplacementCharacter;
    AppendUtf8(codePoint, output);
  }
  return output;
}

uint32_t ToCodePoint(uint16_t code) {
  BuildTables();
  if (code <= 0xFF) return state.singleByteCodePoints[code];
  const int leadIndex = LeadIndex(code >> 8);
  const unsigned trail = code & 0xFFu;
  if (leadIndex < 0 || !IsTrailByte(trail)) return 0;
  return state.doubleByteCodePoints[leadIndex * kTrailCount + (trail - 0x40)];
}

}  // namespace cp932
