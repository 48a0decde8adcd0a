// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the definition file's text: lines, number tokens and numbers.
// The file is held in memory and read byte by byte from its start.

#include <cstddef>
#include <cstdint>
#include <string>

namespace text_reader {

struct TextFile {
  std::string bytes;
  size_t position{0};
  int line{1};  // the line of the file the next byte is on
};

constexpr int kEndOfFile = -1;
constexpr uint8_t kCtrlZ = 0x1A;        // also the end of the file
constexpr uint8_t kRecordSeparator = 30;  // ends a line like CR

// The next byte, or kEndOfFile. A line ends with LF, with CR that has no LF
// after it, or with code 30.
int NextByte(TextFile& file);
int PeekByte(const TextFile& file);

enum class LineResult {
  Ended,  // a line end was read (CR, LF, CR LF or code 30)
  Full,   // the buffer holds size - 1 bytes; the rest of the line is unread
  AtEnd,  // end of the file, Ctrl-Z or NUL (also after some bytes were stored)
};

// Reads one line into the buffer (cleared first, NUL-terminated).
LineResult ReadLine(TextFile& file, char* buffer, size_t size);

// Skips to the end of the current line, its line end included.
void SkipRestOfLine(TextFile& file);

constexpr size_t kNumberTextSize = 30;

struct NumberToken {
  char text[kNumberTextSize]{};  // at most 29 characters
  int terminator{kEndOfFile};    // the byte that ended it
  int count{0};
  bool atEnd{false};             // the end of the file came first
  bool ok{true};                 // false: a 30th character would have been stored
};

// Skips to a character that can start a number (+ - . digit) and collects
// up to a blank, comma, apostrophe, slash, line end, code 30 or the end;
// every other character is part of the number.
NumberToken ReadNumberToken(TextFile& file);

struct RealNumber {
  bool ok{false};
  bool atEnd{false};
  double value{0.0};
  int terminator{kEndOfFile};
};

// A number token converted. Text that is not a number ends the program with
// " MyDskIO.ReadRealNum error! " and the text.
RealNumber ReadRealNum(TextFile& file);

}  // namespace text_reader
