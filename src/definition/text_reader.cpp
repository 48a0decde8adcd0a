// SPDX-License-Identifier: GPL-3.0-or-later
#include "definition/text_reader.h"

#include <cstring>

#include "text/console_text.h"
#include "text/decimal_text.h"
#include "platform/dos.h"

namespace text_reader {
namespace {

bool CanStartNumber(int c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// Letters and signs do not end a token, so "1.5E-3" stays in one piece, and so does "3-4".
bool EndsNumber(int c) {
  return c == ' ' || c == ',' || c == '\'' || c == '/' || c == '\r' || c == '\n' || c == kRecordSeparator;
}

// NextByte hands out Ctrl-Z as an ordinary byte and moves past it, so each loop here has to test
// for it.
bool IsEnd(int c) { return c == kEndOfFile || c == kCtrlZ; }

}  // namespace

// CR LF counts as one line: the CR sees the LF coming and leaves the count to it.
int NextByte(TextFile& file) {
  if (file.position >= file.bytes.size()) return kEndOfFile;
  // Without the cast, a byte 0xFF could come out as -1 where char is signed, and pass for
  // kEndOfFile.
  const int c = static_cast<uint8_t>(file.bytes[file.position++]);
  if (c == '\n' || c == kRecordSeparator || (c == '\r' && PeekByte(file) != '\n')) ++file.line;
  return c;
}

int PeekByte(const TextFile& file) {
  if (file.position >= file.bytes.size()) return kEndOfFile;
  return static_cast<uint8_t>(file.bytes[file.position]);
}

LineResult ReadLine(TextFile& file, char* buffer, size_t size) {
  std::memset(buffer, 0, size);
  size_t count = 0;
  for (;;) {
    // The check comes before the read, so on Full the next byte is still in the file. With size
    // 81, 80 bytes are stored and the last stays NUL.
    if (count + 1 >= size) {
      // A line that just fills the buffer is not split: its line end goes
      // with it.
      const int next = PeekByte(file);
      // The end of the file right after a full buffer also gives Full; the next call then reports
      // AtEnd.
      if (next != '\r' && next != '\n' && next != kRecordSeparator) return LineResult::Full;
      NextByte(file);
      if (next == '\r' && PeekByte(file) == '\n') NextByte(file);
      return LineResult::Ended;
    }
    const int c = NextByte(file);
    if (IsEnd(c) || c == 0) return LineResult::AtEnd;
    if (c == '\r') {
      if (PeekByte(file) == '\n') NextByte(file);
      return LineResult::Ended;
    }
    if (c == '\n' || c == kRecordSeparator) return LineResult::Ended;
    buffer[count++] = static_cast<char>(c);
  }
}

void SkipRestOfLine(TextFile& file) {
  for (;;) {
    const int c = NextByte(file);
    if (IsEnd(c) || c == '\n' || c == kRecordSeparator) return;
    if (c == '\r') {
      if (PeekByte(file) == '\n') NextByte(file);
      return;
    }
  }
}

NumberToken ReadNumberToken(TextFile& file) {
  NumberToken token;
  // The skipping crosses line ends, so the number may come from a later line.
  int c = NextByte(file);
  while (!IsEnd(c) && !CanStartNumber(c)) c = NextByte(file);
  if (IsEnd(c)) {
    token.atEnd = true;
    token.terminator = c;
    return token;
  }
  for (;;) {
    // The character that does not fit has already been read and is lost; the terminator stays
    // kEndOfFile.
    if (token.count + 1 >= static_cast<int>(kNumberTextSize)) {
      token.ok = false;
      return token;
    }
    token.text[token.count++] = static_cast<char>(c);
    c = NextByte(file);
    if (IsEnd(c)) {
      token.atEnd = true;
      token.terminator = c;
      return token;
    }
    if (EndsNumber(c)) {
      // The terminator is consumed, but after CR LF the LF is still unread: a ReadLine that
      // follows would return an empty line.
      token.terminator = c;
      return token;
    }
  }
}

RealNumber ReadRealNum(TextFile& file) {
  const NumberToken token = ReadNumberToken(file);
  RealNumber number;
  number.atEnd = token.atEnd;
  number.terminator = token.terminator;
  // Digits that run up to the end of the file are not converted: a final "12" with nothing after
  // it gives ok false and atEnd true.
  if (token.atEnd || !token.ok) return number;
  if (!decimal_text::ParseReal(token.text, static_cast<size_t>(token.count), number.value)) {
    console_text::WriteText(" MyDskIO.ReadRealNum error! ");
    console_text::WriteVisible(token.text);
    console_text::NewLine();
    dos::Exit(1);
  }
  number.ok = true;
  return number;
}

}  // namespace text_reader
