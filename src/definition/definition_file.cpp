// SPDX-License-Identifier: GPL-3.0-or-later
#include "definition/definition_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "definition/definition_screens.h"
#include "definition/text_reader.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "screen/cp932.h"
#include "platform/dos.h"
#include "system/files.h"

namespace definition {
namespace {

using console_text::Beep;
using console_text::NewLine;
using console_text::WriteText;
// Texts from the file (and its name) are written with WriteVisible, so that
// their control bytes show instead of acting on the terminal.
using console_text::WriteVisible;
using text_reader::TextFile;

constexpr const char* kDefaultFileName = "ZERLIN.FX";
constexpr size_t kLineBufferSize = 89;
constexpr size_t kLabelBytes = 22;
constexpr size_t kNameChars = 30;
constexpr size_t kFormulaChars = 80;

struct StartupState {
  StartupImage image;
  LoadStatus status{LoadStatus::NotLoaded};
  char versionTag[kVersionTagSize + 1]{};
  int replacedLine{0};  // a line of the file whose control bytes were replaced, not yet noted
  int notedLine{0};     // the line noted last
};
StartupState state;

void WriteLine(const char* text) {
  WriteText(text);
  NewLine();
}

// "Zerlin " and the version tag, the start of every message of the loader.
void WriteMessageStart() {
  WriteText("Zerlin ");
  WriteText(state.versionTag);
}

void WriteValue(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.3g", value);
  WriteText(text);
}

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameCharacter(int c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }
bool IsEnd(int c) { return c == text_reader::kEndOfFile || c == text_reader::kCtrlZ; }

// A control byte other than tab in a text the program keeps would act on the
// screen wherever the text is shown (and the definition could not be saved
// again): when the file is read it is replaced by a visible character that
// no formula accepts.
constexpr char kControlByteStandIn = '?';

bool IsControlByte(char c) {
  const auto byte = static_cast<uint8_t>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

bool HasControlByte(const char* text) {
  for (; *text != '\0'; ++text)
    if (IsControlByte(*text)) return true;
  return false;
}

// Replaces the control bytes of a text that starts on `line` of the file;
// WriteReplacementNote says so.
void ReplaceControlBytes(char* text, size_t length, int line) {
  for (size_t i = 0; i < length; ++i) {
    if (!IsControlByte(text[i])) continue;
    text[i] = kControlByteStandIn;
    if (state.replacedLine == 0) state.replacedLine = line;
  }
}

// After the loader's output for a text: a line saying that control bytes of
// the file were replaced, once for each line of the file that had one.
// `startLine` when the cursor is not at the start of a line.
void WriteReplacementNote(bool startLine) {
  const int line = state.replacedLine;
  state.replacedLine = 0;
  if (line == 0 || line == state.notedLine) return;
  state.notedLine = line;
  if (startLine) NewLine();
  char number[16];
  std::snprintf(number, sizeof number, " %d ", line);
  WriteText(number);
  WriteText(Sj("行目の制御文字を "));
  console_text::WriteVisibleChar(static_cast<uint8_t>(kControlByteStandIn));
  WriteLine(Sj(" に置き換えた"));
}


enum class Encoding { ShiftJis, Utf8 };

bool HasUtf8Mark(const std::string& bytes) { return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0; }

// A file that is valid UTF-8 with something beyond ASCII in it (or that
// starts with the UTF-8 byte-order mark) was written by a modern editor, or
// is Shift-JIS whose bytes happen to form UTF-8 (see LoadDefinitionFile).
Encoding DetectEncoding(const std::string& bytes) {
  if (HasUtf8Mark(bytes)) return Encoding::Utf8;
  bool beyondAscii = false;
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = cp932::Utf8SequenceLength(bytes, i);
    if (length == 0) return Encoding::ShiftJis;
    beyondAscii = beyondAscii || length > 1;
    i += length;
  }
  return beyondAscii ? Encoding::Utf8 : Encoding::ShiftJis;
}

// The name of the wide encoding a file is in, from its byte-order mark or
// from the NUL bytes of its first two characters; null for any other file.
// Such a file cannot be read: the NUL after its first byte ends the reading.
const char* WideEncodingName(const std::string& bytes) {
  const auto at = [&](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0xFFu; };
  const auto pattern = [&](const char* zeros) {  // '0': a NUL byte, 'x': any other
    for (size_t i = 0; zeros[i] != '\0'; ++i)
      if (i >= bytes.size() || (zeros[i] == '0') != (at(i) == 0)) return false;
    return true;
  };
  if (bytes.compare(0, 4, std::string("\xFF\xFE\0\0", 4)) == 0 || pattern("x000x000")) return "UTF-32 (little-endian)";
  if (bytes.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0 || pattern("000x000x")) return "UTF-32 (big-endian)";
  if (bytes.compare(0, 2, "\xFF\xFE") == 0 || pattern("x0x0")) return "UTF-16 (little-endian)";
  if (bytes.compare(0, 2, "\xFE\xFF") == 0 || pattern("0x0x")) return "UTF-16 (big-endian)";
  return nullptr;
}

// Converts a UTF-8 file to Shift-JIS. On a character Shift-JIS cannot hold,
// returns false with its line number and code point; the bytes stay as they
// were.
bool ConvertUtf8File(std::string& bytes, int& badLine, uint32_t& badCodePoint) {
  size_t i = HasUtf8Mark(bytes) ? 3 : 0;
  std::string converted;
  converted.reserve(bytes.size());
  int line = 1;
  while (i < bytes.size()) {
    const size_t length = cp932::Utf8SequenceLength(bytes, i);
    const std::string character = bytes.substr(i, length);
    if (length == 1) {
      converted += character;
      if (character[0] == '\n') ++line;
    } else {
      int dropped = 0;
      const std::string sjis = cp932::FromUtf8(character, &dropped);
      if (dropped > 0 || sjis.empty()) {
        badLine = line;
        const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(character[k]) & 0x3F); };
        const auto lead = static_cast<uint32_t>(static_cast<uint8_t>(character[0]));
        badCodePoint = length == 2   ? ((lead & 0x1F) << 6) | b(1)
                       : length == 3 ? ((lead & 0x0F) << 12) | (b(1) << 6) | b(2)
                                     : ((lead & 0x07) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
        return false;
      }
      converted += sjis;
    }
    i += length;
  }
  bytes = std::move(converted);
  return true;
}

[[noreturn]] void EndWithOpenError(const std::string& name, const std::string& reason) {
  Beep();
  WriteMessageStart();
  WriteText(Sj("   指定ファイル:"));
  WriteVisible(name.c_str());
  WriteText(Sj("  オープンエラー"));
  NewLine();
  if (!reason.empty()) std::fprintf(stderr, "morvat: %s: %s\n", name.c_str(), reason.c_str());
  dos::Exit(1);
}

// Reads an axis label between quotes (double or single, either closes it).
// False when the end of the file comes first; a longer label is cut.
bool ReadLabel(TextFile& file, char (&label)[23]) {
  int c = text_reader::NextByte(file);
  while (!IsEnd(c) && c != '"' && c != '\'') c = text_reader::NextByte(file);
  if (IsEnd(c)) return false;
  const int line = file.line;
  std::string text;
  for (c = text_reader::NextByte(file); c != '"' && c != '\''; c = text_reader::NextByte(file)) {
    if (IsEnd(c)) return false;
    text.push_back(static_cast<char>(c));
  }
  ReplaceControlBytes(text.data(), text.size(), line);
  fixed_text::Copy(label, kLabelBytes, text.c_str(), text.size());
  label[kLabelBytes] = '\0';
  return true;
}

bool ReadAxis(TextFile& file, AxisSetting& axis) {
  double* values[3] = {&axis.high, &axis.low, &axis.tick};
  for (double* value : values) {
    const text_reader::RealNumber number = text_reader::ReadRealNum(file);
    if (!number.ok) return false;
    *value = number.value;
    WriteValue(number.value);
  }
  if (!ReadLabel(file, axis.label)) return false;
  WriteText(" ");
  WriteVisible(axis.label, sizeof axis.label);
  NewLine();
  WriteReplacementNote(false);
  return true;
}

[[noreturn]] void EndWithParameterError(const char* messageUtf8, const std::string& name, const std::string* formula) {
  Beep();
  WriteText(Sj(messageUtf8));
  WriteVisible(name.c_str());
  if (formula != nullptr) {
    WriteText(" ");
    WriteVisible(formula->c_str());
  }
  NewLine();
  console_text::WaitForKey();
  dos::Exit(1);
}

enum class ParameterRead { Read, NoneLeft };

// NAME=FORMULA: the name from its first letter over letters, digits and
// "_"; the character after it is skipped; the formula runs to a line end,
// blank, ";", "," or the end of the file.
ParameterRead ReadParameter(TextFile& file, ParameterEntry& parameter) {
  int c = text_reader::NextByte(file);
  while (!IsEnd(c) && !IsLetter(c)) c = text_reader::NextByte(file);
  if (IsEnd(c)) return ParameterRead::NoneLeft;
  const int line = file.line;
  std::string name(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  int ending = 0;
  for (;;) {
    ending = text_reader::NextByte(file);
    if (!IsEnd(ending)) console_text::WriteVisibleChar(static_cast<uint8_t>(ending));
    if (!IsNameCharacter(ending)) break;
    name.push_back(static_cast<char>(ending));
    if (name.size() > kNameChars) EndWithParameterError(" 係数名記述エラー:", name, nullptr);
  }
  std::string formula;
  // A name that ends its line has no formula; with CR the formula part
  // still runs to the LF behind it.
  if (!IsEnd(ending) && ending != '\n') {
    for (c = text_reader::NextByte(file); !IsEnd(c); c = text_reader::NextByte(file)) {
      if (c == '\n' || c == '\r' || c == ' ' || c == ';' || c == ',') break;
      formula.push_back(static_cast<char>(c));
      if (formula.size() > kFormulaChars) EndWithParameterError(" 係数式記述エラー:", name, &formula);
    }
  }
  ReplaceControlBytes(formula.data(), formula.size(), line);
  fixed_text::Copy(parameter.name, name.c_str(), name.size());
  fixed_text::Copy(parameter.formula, formula.c_str(), formula.size());
  return ParameterRead::Read;
}

// Settings the file format has no place for come on comment lines of their
// own, before the formula line, which other readers skip as comments:
//   ;zerlin origin X Y           ;zerlin lengths X Y Z      ;zerlin grid N
//   ;zerlin scale yes|no         ;zerlin printer MARGIN yes|no
//   ;zerlin name K NAME          the K-th parameter (from 0) is named NAME
// A name line keeps a name that the parameter's own line cannot (C:, or a
// lower-case first letter). The numbers must lie within the limits of their
// menu entries; a line that starts ";zerlin " and is none of these (or holds
// a control byte, which the writer never writes) is reported and skipped.
struct SettingLines {
  char names[kParameterCount][sizeof ParameterEntry::name]{};
};
SettingLines settingLines;

void StartSettingLines() {
  state.image.view = BuiltInDefinition().view;
  state.image.print = BuiltInDefinition().print;
  settingLines = SettingLines{};
}

std::vector<std::string> SettingWords(const char* text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = text;; ++c) {
    if (*c == ' ' || *c == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*c == '\0') return words;
    } else {
      word.push_back(*c);
    }
  }
}

bool SettingNumber(const std::string& word, Range<int> range, int& value) {
  if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(word);
  return range.Holds(value);
}

bool SettingYesNo(const std::string& word, bool& value) {
  value = word == "yes";
  return word == "yes" || word == "no";
}

void ReadSettingLine(const char* line) {
  if (std::strncmp(line, ";zerlin ", 8) != 0) return;
  const std::vector<std::string> words = HasControlByte(line) ? std::vector<std::string>{} : SettingWords(line + 8);
  const std::string key = words.empty() ? "" : words[0];
  const size_t count = words.size();
  ViewSetting& view = state.image.view;
  PrintSetting& print = state.image.print;
  int a = 0, b = 0, c = 0;
  bool yes = false;
  const auto u16 = [](int value) { return static_cast<uint16_t>(value); };
  if (key == "origin" && count == 3 && SettingNumber(words[1], kOriginXRange, a) && SettingNumber(words[2], kOriginYRange, b)) {
    view.originX = u16(a);
    view.originY = u16(b);
  } else if (key == "lengths" && count == 4 && SettingNumber(words[1], kLengthXRange, a) &&
             SettingNumber(words[2], kLengthYRange, b) && SettingNumber(words[3], kLengthZRange, c)) {
    view.lengthX = u16(a);
    view.lengthY = u16(b);
    view.lengthZ = u16(c);
  } else if (key == "grid" && count == 2 && SettingNumber(words[1], kGridLinesRange, a)) {
    view.gridLines = u16(a);
  } else if (key == "scale" && count == 2 && SettingYesNo(words[1], yes)) {
    view.showScale = yes;
  } else if (key == "printer" && count == 3 && SettingNumber(words[1], kPrinterOffsetRange, a) && SettingYesNo(words[2], yes)) {
    print.printerOffset = u16(a);
    print.printerDouble = yes;
  } else if (key == "name" && count == 3 && SettingNumber(words[1], Range<int>{0, kParameterCount - 1}, a) &&
             words[2].size() <= kNameChars) {
    fixed_text::Copy(settingLines.names[a], words[2].c_str());
  } else {
    WriteText(Sj(" 設定行を無視:"));
    WriteVisible(line);
    NewLine();
  }
}

// The names of the name lines replace those of the parameters read.
LoadStatus ApplyNameLines(LoadStatus status) {
  if (status != LoadStatus::Loaded) return status;
  for (int k = 0; k < kParameterCount; ++k) {
    ParameterEntry& parameter = state.image.parameters[k];
    if (settingLines.names[k][0] != '\0' && parameter.name[0] != '\0')
      fixed_text::Copy(parameter.name, settingLines.names[k]);
  }
  return status;
}

LoadStatus ReadDefinition(TextFile& file) {
  StartupImage& image = state.image;
  // The formula line: the first line that is not a comment.
  char line[kLineBufferSize];
  text_reader::LineResult result;
  int formulaLine = 0;
  do {
    formulaLine = file.line;
    result = text_reader::ReadLine(file, line, sizeof line);
    if (result == text_reader::LineResult::AtEnd) return LoadStatus::ReadError;
    ReadSettingLine(line);
  } while (line[0] == '\'' || line[0] == ';' || line[0] == ':');
  size_t firstNonBlank = 0;
  while (line[firstNonBlank] == ' ') ++firstNonBlank;
  fixed_text::Copy(image.formula, line + firstNonBlank);
  ReplaceControlBytes(image.formula, fixed_text::Length(image.formula), formulaLine);
  WriteText(Sj(" 関数="));
  WriteVisible(image.formula);
  NewLine();
  WriteReplacementNote(false);
  if (result == text_reader::LineResult::Full) text_reader::SkipRestOfLine(file);

  WriteLine(Sj(" X,Y,Z data 読み込み"));
  const char* axisNames[3] = {"   X ", "   Y ", "   Z "};
  for (int axis = 0; axis < 3; ++axis) {
    WriteText(axisNames[axis]);
    if (!ReadAxis(file, image.axes[axis])) return LoadStatus::ReadError;
  }

  WriteLine("   Angl");
  double* angles[2] = {&image.angleX, &image.angleZ};
  for (double* angle : angles) {
    const text_reader::RealNumber number = text_reader::ReadRealNum(file);
    if (!number.ok) return LoadStatus::ReadError;
    *angle = number.value;
    WriteValue(number.value);
    NewLine();
  }

  WriteLine(Sj(" 係数読み込み"));
  for (int slot = 0; slot < kParameterCount; ++slot) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d", slot);
    WriteLine(number);
    if (ReadParameter(file, image.parameters[slot]) == ParameterRead::NoneLeft) {
      Beep();
      return slot == 0 ? LoadStatus::ReadError : LoadStatus::Loaded;
    }
    WriteReplacementNote(true);
  }
  return LoadStatus::Loaded;
}

}  // namespace

LoadStatus LoadDefinitionFile() {
  state.image = StartupImage{};
  state.replacedLine = 0;
  state.notedLine = 0;
  StartSettingLines();
  std::string name;
  if (dos::ArgumentCount() >= 1) {
    const std::string first = dos::Argument(0);
    // The name is taken whole: cut to a fixed length, a long path would name
    // another file.
    if (first.size() >= 2 && first[0] != '-') name = first;
  }
  std::string path = name;
  if (name.empty()) {
    path = files::FindIgnoringCase(kDefaultFileName);
    if (path.empty()) {
      Beep();
      WriteMessageStart();
      WriteText(kDefaultFileName);
      WriteLine(Sj(" が無いからデフォールト設定とする"));
      return LoadStatus::NotLoaded;
    }
  }
  TextFile file;
  std::string reason;
  if (!files::ReadWholeFile(path, file.bytes, reason)) EndWithOpenError(name.empty() ? path : name, reason);
  if (const char* wide = WideEncodingName(file.bytes))
    std::fprintf(stderr, "morvat: %s looks like %s text; definition files are read in Shift-JIS or UTF-8\n",
                 path.c_str(), wide);
  if (DetectEncoding(file.bytes) == Encoding::Utf8) {
    int badLine = 0;
    uint32_t badCodePoint = 0;
    if (!ConvertUtf8File(file.bytes, badLine, badCodePoint) && !HasUtf8Mark(file.bytes)) {
      // Without the mark UTF-8 was a guess, and a wrong one: the file is
      // Shift-JIS, which reads any bytes.
      std::fprintf(stderr,
                   "morvat: %s is read as Shift-JIS: as UTF-8, line %d would hold U+%04X, which Shift-JIS has not\n",
                   path.c_str(), badLine, static_cast<unsigned>(badCodePoint));
    } else if (badLine > 0) {
      char detail[64];
      std::snprintf(detail, sizeof detail, " %d ", badLine);
      char codePoint[16];
      std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(badCodePoint));
      Beep();
      WriteMessageStart();
      WriteText(Sj("   指定ファイル:"));
      WriteVisible(path.c_str());
      WriteText(" ");
      WriteText(detail + 1);
      WriteText(Sj("行目の文字 "));
      WriteText(codePoint);
      WriteLine(Sj(" は Shift-JIS に無い"));
      dos::Exit(1);
    }
  }
  return ApplyNameLines(ReadDefinition(file));
}

const StartupImage& TheStartupImage() { return state.image; }
LoadStatus CurrentLoadStatus() { return state.status; }

void SetVersionTag(const char* text) {
  fixed_text::Copy(state.versionTag, kVersionTagSize, text);
  state.versionTag[kVersionTagSize] = '\0';
}

const char* VersionTag() { return state.versionTag; }

void InitDefinitionScreens() {
  SetVersionTag("V1.1 ");
  state.status = LoadDefinitionFile();
  if (state.status == LoadStatus::ReadError) {
    Beep();
    NewLine();
    WriteMessageStart();
    WriteText("   ");
    WriteVisible(state.image.formula, sizeof state.image.formula);
    WriteLine(Sj(" リードエラー"));
    dos::Exit(1);
  }
  BuildDefinitionMenu(definition::NameEntry::Reset);
  CollectDefinition();
}

}  // namespace definition
