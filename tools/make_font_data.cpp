// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: turns GNU Unifont's hex file into the glyph tables of the
// text console, indexed by CP932 code.
//
//   make_font_data <unifont_jp.hex> <out.cpp> [--late <glyphs.bin> <text files>...]
//
// The generated source defines, in namespace font_data:
//   kSingleByteGlyphs[256 * 16]   16 rows per byte, most significant bit leftmost.
//   kDoubleByteSlots[60 * 189]    for each lead byte (0x81-0x9F, then 0xE0-0xFC)
//                                 and trail byte 0x40-0xFC, the glyph's slot in
//                                 kDoubleByteGlyphs, or 0xFFFF when it has none.
//   kDoubleByteGlyphs[slots * 32] 16 rows of two bytes, left half first.
//   kSingleByteCodePoints[256], kDoubleByteCodePoints[60 * 189]
//                                 the Unicode code point of every CP932 code
//                                 (0: none), for turning CP932 into UTF-8.
//   kCp932Exceptions[count * 2]   the CP932 code of every code point of the
//                                 Basic Multilingual Plane as iconv encodes it
//                                 (0: none; single bytes below 0x100), given
//                                 as what differs from the inverse of the code
//                                 point tables (each code point's first code,
//                                 single bytes first, then double-byte codes
//                                 in the order of kDoubleByteCodePoints): pairs
//                                 of code point and code.
//   kCp932OfCodePoint[65536]      (without --late) the same encoding whole,
//                                 so that the program makes nothing of it at
//                                 start; the page, whose bytes travel, makes
//                                 it from the exceptions.
// Codes that CP932 maps to the same code point share one slot. The program
// thus converts CP932 without iconv (and quickly) at run time.
//
// With --late, kDoubleByteGlyphs holds only the glyphs of the double-byte
// characters the given UTF-8 text files contain (the program's own texts),
// the slot of every other code with a glyph is kLateSlot (0xFFFE), and all
// glyphs go to glyphs.bin, loaded when one of them is first needed: the
// slot table as 60 * 189 little-endian words, then 32 bytes per slot.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSingleGlyphBytes = 16;
constexpr int kDoubleGlyphBytes = 32;
constexpr int kLeadCount = 60;
constexpr int kTrailCount = 189;  // 0x40..0xFC, with 0x7F never mapped.
constexpr uint16_t kNoSlot = 0xFFFF;
constexpr uint16_t kLateSlot = 0xFFFE;

// Unifont glyphs by code point: 16 bytes for a half-width glyph, 32 for a
// full-width one.
using GlyphMap = std::unordered_map<uint32_t, std::vector<uint8_t>>;

int HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

bool LoadHexFile(const std::string& path, GlyphMap& glyphs, std::string& error) {
  std::ifstream input(path);
  if (!input) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  int lineNumber = 0;
  while (std::getline(input, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    const std::string where = path + ":" + std::to_string(lineNumber);
    if (colon == std::string::npos || colon == 0 || colon > 6) {
      error = where + ": expected CODEPOINT:HEX";
      return false;
    }
    uint32_t codePoint = 0;
    for (size_t index = 0; index < colon; ++index) {
      const int value = HexDigitValue(line[index]);
      if (value < 0) {
        error = where + ": bad code point";
        return false;
      }
      codePoint = codePoint * 16 + static_cast<uint32_t>(value);
    }
    const std::string hex = line.substr(colon + 1);
    if (hex.size() != 2 * kSingleGlyphBytes && hex.size() != 2 * kDoubleGlyphBytes) {
      error = where + ": glyph is neither 8x16 nor 16x16";
      return false;
    }
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t index = 0; index < bytes.size(); ++index) {
      const int high = HexDigitValue(hex[2 * index]);
      const int low = HexDigitValue(hex[2 * index + 1]);
      if (high < 0 || low < 0) {
        error = where + ": bad hex digit";
        return false;
      }
      bytes[index] = static_cast<uint8_t>(high * 16 + low);
    }
    glyphs[codePoint] = std::move(bytes);
  }
  if (input.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

// The code point CP932 gives one code (one or two bytes), if it gives one.
std::optional<uint32_t> CodePointOf(iconv_t converter, const uint8_t* bytes, size_t length) {
  char inputBuffer[2];
  std::memcpy(inputBuffer, bytes, length);
  char outputBuffer[16];
  char* input = inputBuffer;
  char* output = outputBuffer;
  size_t inputLeft = length;
  size_t outputLeft = sizeof outputBuffer;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  const size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
  if (result == static_cast<size_t>(-1) || inputLeft != 0) return std::nullopt;
  // Anything but exactly one code point (none, or a sequence) is no glyph.
  if (sizeof outputBuffer - outputLeft != 4) return std::nullopt;
  const auto* units = reinterpret_cast<const uint8_t*>(outputBuffer);
  return static_cast<uint32_t>(units[0]) | static_cast<uint32_t>(units[1]) << 8 |
         static_cast<uint32_t>(units[2]) << 16 | static_cast<uint32_t>(units[3]) << 24;
}

uint8_t LeadByte(int leadIndex) {
  return static_cast<uint8_t>(leadIndex < 31 ? 0x81 + leadIndex : 0xE0 + (leadIndex - 31));
}

struct Tables {
  std::vector<uint8_t> singleByte = std::vector<uint8_t>(256 * kSingleGlyphBytes, 0);
  std::vector<uint16_t> slots = std::vector<uint16_t>(kLeadCount * kTrailCount, kNoSlot);
  std::vector<uint8_t> doubleByte;
  // For the comments of the generated source: each slot's code point and the
  // first code that uses it.
  std::vector<uint32_t> slotCodePoints;
  std::vector<uint16_t> slotFirstCodes;
  int paddedGlyphCount = 0;
  std::vector<uint16_t> singleCodePoints = std::vector<uint16_t>(256, 0);
  std::vector<uint16_t> doubleCodePoints = std::vector<uint16_t>(kLeadCount * kTrailCount, 0);
  std::vector<uint16_t> cp932OfCodePoint = std::vector<uint16_t>(0x10000, 0);
};

// The CP932 code iconv gives for a code point: one or two bytes, or none.
std::optional<uint16_t> Cp932Of(iconv_t encoder, uint32_t codePoint) {
  char input[4] = {static_cast<char>(codePoint & 0xFF), static_cast<char>(codePoint >> 8 & 0xFF),
                   static_cast<char>(codePoint >> 16 & 0xFF), static_cast<char>(codePoint >> 24 & 0xFF)};
  char output[8];
  char* in = input;
  char* out = output;
  size_t inLeft = sizeof input;
  size_t outLeft = sizeof output;
  iconv(encoder, nullptr, nullptr, nullptr, nullptr);
  if (iconv(encoder, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  const size_t length = sizeof output - outLeft;
  if (length == 1) return static_cast<uint8_t>(output[0]);
  if (length == 2) return static_cast<uint16_t>(static_cast<uint8_t>(output[0]) << 8 | static_cast<uint8_t>(output[1]));
  return std::nullopt;
}

bool BuildTables(const GlyphMap& glyphs, Tables& tables, std::string& error) {
  iconv_t converter = iconv_open("UTF-32LE", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    error = std::string("iconv cannot convert from CP932: ") + std::strerror(errno);
    return false;
  }

  for (int byte = 0; byte <= 0xFF; ++byte) {
    const uint8_t code = static_cast<uint8_t>(byte);
    const std::optional<uint32_t> codePoint = CodePointOf(converter, &code, 1);
    if (!codePoint) continue;
    if (*codePoint < 0x10000) tables.singleCodePoints[byte] = static_cast<uint16_t>(*codePoint);
    if (byte < 0x20 || byte == 0x7F) continue;  // Control codes stay blank.
    const auto found = glyphs.find(*codePoint);
    if (found == glyphs.end() || found->second.size() != kSingleGlyphBytes) continue;
    std::memcpy(&tables.singleByte[byte * kSingleGlyphBytes], found->second.data(),
                kSingleGlyphBytes);
  }

  std::map<uint32_t, uint16_t> slotOfCodePoint;
  for (int leadIndex = 0; leadIndex < kLeadCount; ++leadIndex) {
    for (int trailIndex = 0; trailIndex < kTrailCount; ++trailIndex) {
      const uint8_t bytes[2] = {LeadByte(leadIndex), static_cast<uint8_t>(0x40 + trailIndex)};
      if (bytes[1] == 0x7F) continue;
      const std::optional<uint32_t> codePoint = CodePointOf(converter, bytes, 2);
      if (!codePoint) continue;
      if (*codePoint < 0x10000) {
        tables.doubleCodePoints[leadIndex * kTrailCount + trailIndex] = static_cast<uint16_t>(*codePoint);
      }
      const auto found = glyphs.find(*codePoint);
      if (found == glyphs.end()) continue;

      auto existing = slotOfCodePoint.find(*codePoint);
      if (existing == slotOfCodePoint.end()) {
        const size_t slot = tables.slotCodePoints.size();
        if (slot >= kLateSlot) {
          iconv_close(converter);
          error = "too many double-byte glyphs for 16-bit slots";
          return false;
        }
        const std::vector<uint8_t>& glyph = found->second;
        if (glyph.size() == kDoubleGlyphBytes) {
          tables.doubleByte.insert(tables.doubleByte.end(), glyph.begin(), glyph.end());
        } else {
          // Centre a half-width glyph in the full-width cell: four blank
          // columns on each side.
          for (int row = 0; row < kSingleGlyphBytes; ++row) {
            tables.doubleByte.push_back(static_cast<uint8_t>(glyph[row] >> 4));
            tables.doubleByte.push_back(static_cast<uint8_t>(glyph[row] << 4));
          }
          ++tables.paddedGlyphCount;
        }
        tables.slotCodePoints.push_back(*codePoint);
        tables.slotFirstCodes.push_back(static_cast<uint16_t>(bytes[0] << 8 | bytes[1]));
        existing = slotOfCodePoint.emplace(*codePoint, static_cast<uint16_t>(slot)).first;
      }
      tables.slots[leadIndex * kTrailCount + trailIndex] = existing->second;
    }
  }
  iconv_close(converter);

  iconv_t encoder = iconv_open("CP932", "UTF-32LE");
  if (encoder == reinterpret_cast<iconv_t>(-1)) {
    error = std::string("iconv cannot convert to CP932: ") + std::strerror(errno);
    return false;
  }
  for (uint32_t codePoint = 1; codePoint < 0x10000; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    if (const std::optional<uint16_t> code = Cp932Of(encoder, codePoint)) tables.cp932OfCodePoint[codePoint] = *code;
  }
  iconv_close(encoder);

  if (tables.slotCodePoints.empty()) {
    error = "no double-byte glyph found: is this a Unifont hex file?";
    return false;
  }
  return true;
}

// Where iconv's encoding differs from the inverse of the code point tables,
// as pairs of code point and code (the program makes the inverse and puts
// these in).
std::vector<uint16_t> EncodingExceptions(const Tables& tables) {
  std::vector<uint16_t> inverse(0x10000, 0);
  for (int byte = 0; byte < 256; ++byte) {
    const uint16_t codePoint = tables.singleCodePoints[byte];
    if (codePoint != 0 && inverse[codePoint] == 0) inverse[codePoint] = static_cast<uint16_t>(byte);
  }
  for (int index = 0; index < kLeadCount * kTrailCount; ++index) {
    const uint16_t codePoint = tables.doubleCodePoints[index];
    const uint16_t code = static_cast<uint16_t>(LeadByte(index / kTrailCount) << 8 | (0x40 + index % kTrailCount));
    if (codePoint != 0 && inverse[codePoint] == 0) inverse[codePoint] = code;
  }
  std::vector<uint16_t> exceptions;
  for (uint32_t codePoint = 1; codePoint < 0x10000; ++codePoint) {
    if (inverse[codePoint] == tables.cp932OfCodePoint[codePoint]) continue;
    exceptions.push_back(static_cast<uint16_t>(codePoint));
    exceptions.push_back(tables.cp932OfCodePoint[codePoint]);
  }
  return exceptions;
}

void WriteWords(std::ostream& output, const std::string& declaration, const std::vector<uint16_t>& words) {
  output << declaration << " = {\n";
  for (size_t index = 0; index < words.size(); ++index) {
    output << words[index] << ((index % 16 == 15 || index + 1 == words.size()) ? ",\n" : ",");
  }
  output << "};\n\n";
}

void WriteBytes(std::ostream& output, const uint8_t* bytes, size_t count) {
  char text[8];
  for (size_t index = 0; index < count; ++index) {
    std::snprintf(text, sizeof text, "0x%02X,", bytes[index]);
    output << text;
    output << ((index % 16 == 15 || index + 1 == count) ? "\n" : "");
  }
}

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Appends the code points of a UTF-8 text's characters beyond ASCII.
void CollectCodePoints(const std::string& text, std::vector<uint32_t>& codePoints) {
  for (size_t index = 0; index < text.size();) {
    const auto lead = static_cast<uint8_t>(text[index]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > 1 && index + length <= text.size()) {
      uint32_t codePoint = lead & (0x7F >> length);
      for (int k = 1; k < length; ++k) codePoint = codePoint << 6 | (static_cast<uint8_t>(text[index + k]) & 0x3F);
      codePoints.push_back(codePoint);
    }
    index += length;
  }
}

// The tables with only the glyphs of these code points built in: the other
// slots become kLateSlot, the kept glyphs are numbered anew.
Tables BuiltInPart(const Tables& whole, const std::vector<uint32_t>& codePoints) {
  std::unordered_map<uint32_t, size_t> slotOfCodePoint;
  for (size_t slot = 0; slot < whole.slotCodePoints.size(); ++slot) slotOfCodePoint[whole.slotCodePoints[slot]] = slot;
  std::vector<bool> kept(whole.slotCodePoints.size(), false);
  for (const uint32_t codePoint : codePoints) {
    if (const auto found = slotOfCodePoint.find(codePoint); found != slotOfCodePoint.end()) kept[found->second] = true;
  }
  Tables part = whole;
  part.doubleByte.clear();
  part.slotCodePoints.clear();
  part.slotFirstCodes.clear();
  std::vector<uint16_t> newSlot(whole.slotCodePoints.size(), kLateSlot);
  for (size_t slot = 0; slot < kept.size(); ++slot) {
    if (!kept[slot]) continue;
    newSlot[slot] = static_cast<uint16_t>(part.slotCodePoints.size());
    part.slotCodePoints.push_back(whole.slotCodePoints[slot]);
    part.slotFirstCodes.push_back(whole.slotFirstCodes[slot]);
    const auto glyph = whole.doubleByte.begin() + static_cast<std::ptrdiff_t>(slot * kDoubleGlyphBytes);
    part.doubleByte.insert(part.doubleByte.end(), glyph, glyph + kDoubleGlyphBytes);
  }
  for (uint16_t& slot : part.slots) {
    if (slot != kNoSlot) slot = newSlot[slot];
  }
  return part;
}

// The late glyph file: every slot, then every glyph.
std::string LateGlyphFile(const Tables& whole) {
  std::string bytes;
  for (const uint16_t slot : whole.slots) {
    bytes.push_back(static_cast<char>(slot & 0xFF));
    bytes.push_back(static_cast<char>(slot >> 8));
  }
  bytes.append(whole.doubleByte.begin(), whole.doubleByte.end());
  return bytes;
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream input(path, std::ios::binary);
  if (!input) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream contents;
  contents << input.rdbuf();
  text = contents.str();
  return true;
}

std::string GenerateSource(const Tables& tables, const std::string& hexPath, bool late) {
  std::ostringstream output;
  const size_t slotCount = tables.slotCodePoints.size();
  output << "// Generated by make_font_data from " << hexPath << "; do not edit.\n"
         << "#include <cstdint>\n\n"
         << "namespace font_data {\n\n"
         << "extern const uint8_t kSingleByteGlyphs[256 * 16];\n"
         << "extern const uint16_t kDoubleByteSlots[" << kLeadCount << " * " << kTrailCount
         << "];\n"
         << "extern const uint8_t kDoubleByteGlyphs[" << slotCount << " * 32];\n"
         << "extern const uint16_t kSingleByteCodePoints[256];\n"
         << "extern const uint16_t kDoubleByteCodePoints[" << kLeadCount << " * " << kTrailCount << "];\n"
         << "extern const uint16_t kCp932ExceptionCount;\n"
         << "extern const uint16_t kCp932Exceptions[];\n\n";

  output << "const uint8_t kSingleByteGlyphs[256 * 16] = {\n";
  for (int byte = 0; byte < 256; ++byte) {
    output << "// " << Hex(static_cast<uint32_t>(byte), 2) << "\n";
    WriteBytes(output, &tables.singleByte[byte * kSingleGlyphBytes], kSingleGlyphBytes);
  }
  output << "};\n\n";

  output << "const uint16_t kDoubleByteSlots[" << kLeadCount << " * " << kTrailCount << "] = {\n";
  for (int leadIndex = 0; leadIndex < kLeadCount; ++leadIndex) {
    output << "// Lead byte " << Hex(LeadByte(leadIndex), 2) << "\n";
    for (int trailIndex = 0; trailIndex < kTrailCount; ++trailIndex) {
      output << tables.slots[leadIndex * kTrailCount + trailIndex] << ",";
      output << ((trailIndex % 16 == 15 || trailIndex + 1 == kTrailCount) ? "\n" : "");
    }
  }
  output << "};\n\n";

  output << "const uint8_t kDoubleByteGlyphs[" << slotCount << " * 32] = {\n";
  for (size_t slot = 0; slot < slotCount; ++slot) {
    output << "// " << Hex(tables.slotFirstCodes[slot], 4) << " U+"
           << Hex(tables.slotCodePoints[slot], 4) << "\n";
    WriteBytes(output, &tables.doubleByte[slot * kDoubleGlyphBytes], kDoubleGlyphBytes);
  }
  output << "};\n\n";
  WriteWords(output, "const uint16_t kSingleByteCodePoints[256]", tables.singleCodePoints);
  WriteWords(output, "const uint16_t kDoubleByteCodePoints[60 * 189]", tables.doubleCodePoints);
  const std::vector<uint16_t> exceptions = EncodingExceptions(tables);
  output << "const uint16_t kCp932ExceptionCount = " << exceptions.size() / 2 << ";\n";
  WriteWords(output, "const uint16_t kCp932Exceptions[" + std::to_string(exceptions.size()) + "]", exceptions);
  if (!late) {
    output << "extern const uint16_t kCp932OfCodePoint[65536];\n";
    WriteWords(output, "const uint16_t kCp932OfCodePoint[65536]", tables.cp932OfCodePoint);
  }
  output << "}  // namespace font_data\n";
  return output.str();
}

// Writes beside the target and renames, so a failed run leaves no half file
// that the build would take as up to date.
bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
  const std::string temporaryPath = path + ".tmp";
  {
    std::ofstream output(temporaryPath, std::ios::binary | std::ios::trunc);
    if (!output) {
      error = "cannot create " + temporaryPath + ": " + std::strerror(errno);
      return false;
    }
    output << text;
    output.close();
    if (!output) {
      error = "cannot write " + temporaryPath;
      std::remove(temporaryPath.c_str());
      return false;
    }
  }
  if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temporaryPath + " to " + path + ": " + std::strerror(errno);
    std::remove(temporaryPath.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  const bool late = argumentCount >= 4 && std::strcmp(arguments[3], "--late") == 0;
  if (argumentCount != 3 && !(late && argumentCount >= 5)) {
    std::cerr << "usage: make_font_data <unifont_jp.hex> <out.cpp> [--late <glyphs.bin> <text files>...]\n";
    return 2;
  }
  const std::string hexPath = arguments[1];
  const std::string outputPath = arguments[2];
  std::string error;

  GlyphMap glyphs;
  Tables tables;
  if (!LoadHexFile(hexPath, glyphs, error) || !BuildTables(glyphs, tables, error)) {
    std::cerr << "make_font_data: " << error << "\n";
    return 1;
  }
  const size_t glyphCount = tables.slotCodePoints.size();
  if (late) {
    std::vector<uint32_t> codePoints;
    for (int index = 5; index < argumentCount; ++index) {
      std::string text;
      if (!ReadFile(arguments[index], text, error)) {
        std::cerr << "make_font_data: " << error << "\n";
        return 1;
      }
      CollectCodePoints(text, codePoints);
    }
    if (!WriteFile(arguments[4], LateGlyphFile(tables), error)) {
      std::cerr << "make_font_data: " << error << "\n";
      return 1;
    }
    tables = BuiltInPart(tables, codePoints);
  }
  if (!WriteFile(outputPath, GenerateSource(tables, hexPath, late), error)) {
    std::cerr << "make_font_data: " << error << "\n";
    return 1;
  }
  std::cout << "make_font_data: " << glyphCount << " double-byte glyphs (" << tables.paddedGlyphCount
            << " centred half-width) written to " << outputPath;
  if (late) std::cout << " (" << tables.slotCodePoints.size() << " of them built in, all to " << arguments[4] << ")";
  std::cout << "\n";
  return 0;
}
