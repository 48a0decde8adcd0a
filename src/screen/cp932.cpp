// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/cp932.h"

#include <string>

namespace font_data {
extern const uint16_t kSingleByteCodePoints[256];
extern const uint16_t kDoubleByteCodePoints[60 * 189];
// Where the encoding differs from the inverse of the tables above: pairs of
// code point and CP932 code (0: none).
extern const uint16_t kCp932ExceptionCount;
extern const uint16_t kCp932Exceptions[];
#ifndef __EMSCRIPTEN__
extern const uint16_t kCp932OfCodePoint[65536];
#endif
}  // namespace font_data

namespace cp932 {

namespace {

// The conversion tables are made from glibc's CP932 converter when the
// program is built, so that no converter is opened at run time.
constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr int kLeadCount = 60;
constexpr int kTrailCount = 189;  // Trail bytes 0x40..0xFC.

bool IsTrailByte(unsigned byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

int LeadIndex(unsigned lead) {
  if (lead >= 0x81 && lead <= 0x9F) return static_cast<int>(lead - 0x81);
  if (lead >= 0xE0 && lead <= 0xFC) return static_cast<int>(lead - 0xE0 + 31);
  return -1;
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

#ifdef __EMSCRIPTEN__
// The CP932 code of every code point of the Basic Multilingual Plane (0:
// none; single bytes below 0x100), made when first needed: each code point's
// first code, single bytes first, then the double-byte codes in the order of
// their table, and the exceptions put in.
struct Encoder {
  uint16_t codeOf[0x10000]{};
  Encoder() {
    for (int byte = 0; byte < 0x100; ++byte) {
      const uint16_t codePoint = font_data::kSingleByteCodePoints[byte];
      if (codePoint != 0 && codeOf[codePoint] == 0) codeOf[codePoint] = static_cast<uint16_t>(byte);
    }
    for (int index = 0; index < kLeadCount * kTrailCount; ++index) {
      const uint16_t codePoint = font_data::kDoubleByteCodePoints[index];
      const int leadIndex = index / kTrailCount;
      const unsigned lead = leadIndex < 31 ? 0x81 + leadIndex : 0xE0 + (leadIndex - 31);
      if (codePoint != 0 && codeOf[codePoint] == 0) {
        codeOf[codePoint] = static_cast<uint16_t>(lead << 8 | (0x40 + index % kTrailCount));
      }
    }
    for (int index = 0; index < font_data::kCp932ExceptionCount; ++index) {
      codeOf[font_data::kCp932Exceptions[2 * index]] = font_data::kCp932Exceptions[2 * index + 1];
    }
  }
};

#endif

// The program has the table whole; the page, whose bytes travel, makes it
// when first needed.
uint16_t Cp932Of(uint32_t codePoint) {
#ifdef __EMSCRIPTEN__
  static const Encoder encoder;
  return encoder.codeOf[codePoint];
#else
  return font_data::kCp932OfCodePoint[codePoint];
#endif
}

// Appends the CP932 bytes of one code point; false when CP932 has none.
bool Encode(uint32_t codePoint, std::string& output) {
  if (codePoint == 0) {
    output.push_back('\0');
    return true;
  }
  if (codePoint >= 0x10000) return false;
  const uint16_t code = Cp932Of(codePoint);
  if (code == 0) return false;
  if (code > 0xFF) output.push_back(static_cast<char>(code >> 8));
  output.push_back(static_cast<char>(code & 0xFF));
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
    if (!NextCodePoint(utf8, position, codePoint) || !Encode(codePoint, output)) {
      ++droppedCount;
    }
  }
  if (dropped) *dropped = droppedCount;
  return output;
}

std::string ToUtf8(const std::string& cp932Text) {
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
      codePoint = font_data::kSingleByteCodePoints[byte];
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
  if (code <= 0xFF) return font_data::kSingleByteCodePoints[code];
  const int leadIndex = LeadIndex(code >> 8);
  const unsigned trail = code & 0xFFu;
  if (leadIndex < 0 || !IsTrailByte(trail)) return 0;
  return font_data::kDoubleByteCodePoints[leadIndex * kTrailCount + (trail - 0x40)];
}

size_t Utf8SequenceLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  const auto lead = static_cast<uint8_t>(text[pos]);
  size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<uint8_t>(text[pos + k]) & 0xC0) != 0x80) return 0;
  }
  const auto second = static_cast<uint8_t>(text[pos + 1]);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

}  // namespace cp932
