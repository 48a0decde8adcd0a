// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

TEST(Cp932FromUtf8, ConvertsAndDropsOnlyWhatCp932CannotHold) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string expected;
    int dropped;
  };
  // One broken sequence counts as one drop, and the byte that cuts it short is kept, as the "("
  // is. C0h can begin no valid sequence, so it and the AFh after it count separately, while the
  // encoded surrogate is one drop for its three bytes. "A\x80" and "B" are separate literals
  // because \x80B would be read as a single escape.
  const Case cases[] = {
      {"kanji and ASCII", "数式 ", "\x90\x94\x8E\xAE\x20", 0},
      {"empty", "", "", 0},
      {"half-width katakana", "ｱ", "\xB1", 0},
      {"symbol", "±", "\x81\x7D", 0},
      {"emoji between kept characters", "数😀式", "\x90\x94\x8E\xAE", 1},
      {"two unmappable characters", "A€😀B", "AB", 2},
      {"stray continuation byte", "A\x80" "B", "AB", 1},
      {"sequence cut short by ASCII", "\xE6\x95(", "(", 1},
      {"sequence cut short at the end", "A\xE6\x95", "A", 1},
      {"overlong slash", "\xC0\xAFx", "x", 2},
      {"encoded surrogate", "\xED\xA0\x80x", "x", 1},
  };
  for (const Case& testCase : cases) {
    // Starts at a count no call can give, so that a FromUtf8 that never wrote it would fail even
    // where 0 is expected.
    int dropped = -1;
    EXPECT_EQ(cp932::FromUtf8(testCase.utf8, &dropped), testCase.expected) << testCase.name;
    EXPECT_EQ(dropped, testCase.dropped) << testCase.name;
  }
}

TEST(Cp932FromUtf8, CountIsOptional) {
  EXPECT_EQ(cp932::FromUtf8("😀x"), "x");
}

TEST(Cp932ToUtf8, ReplacesWhatDoesNotConvertAndGoesOn) {
  struct Case {
    const char* name;
    std::string cp932Text;
    std::string expected;
  };
  // A lead byte is replaced alone if the next byte cannot trail, and that byte is then read
  // afresh: the blank after 81h survives. 40h can trail, so 85h 40h goes as a pair and leaves one
  // U+FFFD. The NUL needs its explicit length, or the string would be empty.
  const Case cases[] = {
      {"kanji", "\x90\x94\x8E\xAE", "数式"},
      {"half-width katakana", "\xB1", "ｱ"},
      {"backslash stays a backslash", "\x5C", "\\"},
      {"NUL", std::string("\0", 1), std::string("\0", 1)},
      {"lone lead byte at the end", "A\x81", "A\uFFFD"},
      {"lead byte before a byte that cannot trail", "\x81 x", "\uFFFD x"},
      {"unmapped pair counts once", "\x85\x40X", "\uFFFDX"},
      {"unmapped single bytes", "\x80\xA0\xFD", "\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(cp932::ToUtf8(testCase.cp932Text), testCase.expected) << testCase.name;
  }
}

TEST(Cp932ToCodePoint, SingleAndDoubleByteCodes) {
  struct Case {
    uint16_t code;
    uint32_t codePoint;
  };
  // A result of 0 means no character. That covers a lead byte alone (81h), trail bytes outside the
  // allowed ranges (7Fh, FDh) and A1h, a single-byte katakana that cannot lead a pair.
  const Case cases[] = {
      {0x41, 0x41},     {0xB1, 0xFF71},   {0x8277, 0xFF38}, {0x817D, 0xB1},
      {0xF040, 0xE000}, {0x8540, 0},      {0x81, 0},        {0x80, 0},
      {0x817F, 0},      {0xA140, 0},      {0x81FD, 0},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(cp932::ToCodePoint(testCase.code), testCase.codePoint)
        << "code 0x" << std::hex << testCase.code;
  }
}

// Every code goes to UTF-8 and back to a code for the same character (codes
// that share a character come back as the one CP932 prefers).
TEST(Cp932RoundTrip, EveryMappedCodeKeepsItsCharacter) {
  int checkedCount = 0;
  int failureCount = 0;
  for (int code = 0x20; code <= 0xFCFC; ++code) {
    const uint32_t codePoint = cp932::ToCodePoint(static_cast<uint16_t>(code));
    if (codePoint == 0) continue;
    std::string bytes;
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    int dropped = -1;
    const std::string back = cp932::FromUtf8(cp932::ToUtf8(bytes), &dropped);
    uint16_t backCode = 0;
    // Puts the bytes back into a code, lead byte first: 90h 94h becomes 9094h.
    for (unsigned char byte : back) backCode = static_cast<uint16_t>(backCode << 8 | byte);
    // Characters are compared, not codes, since a duplicate may come back as another code. The
    // size check matters because a longer result would lose its first bytes in the 16-bit
    // backCode.
    const bool same = dropped == 0 && back.size() <= 2 && back.size() == bytes.size() &&
                      cp932::ToCodePoint(backCode) == codePoint;
    // The count goes up for every failure but only the first is printed, so a damaged table does
    // not flood the log.
    if (!same && failureCount++ == 0) {
      ADD_FAILURE() << "first failure at code 0x" << std::hex << code;
    }
    ++checkedCount;
  }
  EXPECT_EQ(failureCount, 0);
  // Without this, a ToCodePoint that returned 0 for everything would skip every code and pass.
  EXPECT_GT(checkedCount, 9000);
}

// The program encodes every character of the Basic Multilingual Plane as the
// C library's CP932 converter does, the duplicates of CP932 and the
// characters it holds only one way included.
TEST(Cp932FromUtf8, EncodesEveryCharacterAsTheConverter) {
  iconv_t converter = iconv_open("CP932", "UTF-32LE");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  int failureCount = 0;
  for (uint32_t codePoint = 1; codePoint < 0x10000; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    // Little-endian bytes, as the converter was opened for; the upper two are 0 because the loop
    // stays below 10000h.
    char input[4] = {static_cast<char>(codePoint & 0xFF), static_cast<char>(codePoint >> 8), 0, 0};
    char output[8];
    char* in = input;
    char* out = output;
    size_t inLeft = sizeof input;
    size_t outLeft = sizeof output;
    // The call with null buffers returns the converter to its initial state, so a character it
    // refused cannot affect the next one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const bool held = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    // iconv lowers outLeft by what it writes, so the difference is the length of the code; a
    // character it cannot hold expects an empty string.
    const std::string expected = held ? std::string(output, sizeof output - outLeft) : std::string();
    std::string utf8;
    if (codePoint < 0x80) {
      utf8 += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
      utf8 += static_cast<char>(0xC0 | codePoint >> 6);
      utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
      // For example U+6570 becomes E6h 95h B0h: the top four bits, the middle six and the low six.
      utf8 += static_cast<char>(0xE0 | codePoint >> 12);
      utf8 += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    int dropped = -1;
    const std::string got = cp932::FromUtf8(utf8, &dropped);
    // A character that CP932 cannot hold must count as exactly one drop, whatever the length of
    // its UTF-8 form.
    if ((got != expected || dropped != (held ? 0 : 1)) && failureCount++ == 0) {
      ADD_FAILURE() << "first difference at U+" << std::hex << codePoint;
    }
  }
  iconv_close(converter);
  EXPECT_EQ(failureCount, 0);
}

}  // namespace
