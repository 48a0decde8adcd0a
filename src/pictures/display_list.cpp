// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/display_list.h"
#include "screen/screen_size.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "screen/cp932.h"
#include "screen/framebuffer.h"
#include "screen/line_walk.h"
#include "screen/paint_notes.h"
#include "screen/palette.h"

namespace display_list {

namespace detail {
bool recording = false;
}  // namespace detail

namespace {

constexpr int kWidthPx = screen::kWidthPx;
constexpr int kHeightPx = screen::kHeightPx;
constexpr int kCellHeightPx = screen::kCellHeightPx;

// A long session in the window draws again and again over the same screen;
// the record is weeded (lines no longer seen, the same line drawn twice,
// characters painted over) whenever it has doubled since it was last.
constexpr size_t kFirstSegmentLimit = size_t{1} << 16;
constexpr size_t kFirstCharacterLimit = size_t{1} << 13;

struct Segment {
  int x1, y1, x2, y2;
  uint8_t colour;
  uint16_t style;
  auto Key() const { return std::tie(x1, y1, x2, y2, colour, style); }
};

struct Character {
  int x, y;
  int widthPx;
  uint8_t colour;
  uint16_t code;
  bool startsText;  // not the next cell after the character recorded before it
  uint16_t rows[kCellHeightPx];  // leftmost pixel in the highest bit
};

struct Record {
  std::vector<Segment> segments;
  std::vector<Character> characters;
  // For each pixel, 1 + the index of the character that painted it last, or 0.
  std::vector<uint32_t> owner;
  size_t segmentLimit{kFirstSegmentLimit};
  size_t characterLimit{kFirstCharacterLimit};
};
Record record;

inline bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < kWidthPx && y < kHeightPx; }

// The part of a cell that lies on the screen.
struct Box {
  int left, top, right, bottom;  // right and bottom excluded
  int Area() const { return right > left && bottom > top ? (right - left) * (bottom - top) : 0; }
};
Box ClippedBox(int x, int y, int widthPx, int heightPx) {
  return {std::max(x, 0), std::max(y, 0), std::min(x + widthPx, kWidthPx), std::min(y + heightPx, kHeightPx)};
}

template <typename Visit>
void WalkSegment(const Segment& s, Visit&& visit) {
  line_walk::Walk(s.x1, s.y1, s.x2, s.y2, [&](int x, int y, int step) {
    visit(x, y, step, line_walk::StyleDraws(s.style, step) && Inside(x, y));
  });
}

bool SegmentShows(const Segment& s, const uint8_t* pixels) {
  bool shows = false;
  WalkSegment(s, [&](int x, int y, int, bool drawn) {
    if (drawn && pixels[y * kWidthPx + x] == s.colour) shows = true;
  });
  return shows;
}

void WeedSegments() {
  const uint8_t* pixels = framebuffer::Pixels();
  std::vector<Segment>& segments = record.segments;
  // The same line drawn again: only the last one is kept, where it was drawn.
  std::vector<size_t> order(segments.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return segments[a].Key() < segments[b].Key(); });
  std::vector<bool> keep(segments.size(), true);
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    if (segments[order[i]].Key() == segments[order[i + 1]].Key()) keep[order[i]] = false;
  }
  size_t kept = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (keep[i] && SegmentShows(segments[i], pixels)) segments[kept++] = segments[i];
  }
  segments.resize(kept);
  record.segmentLimit = std::max(kFirstSegmentLimit, 2 * kept);
}

void WeedCharacters() {
  std::vector<Character>& characters = record.characters;
  std::vector<uint32_t> owned(characters.size() + 1, 0);
  for (uint32_t id : record.owner) ++owned[id];
  std::vector<uint32_t> newId(characters.size() + 1, 0);
  size_t kept = 0;
  for (size_t i = 0; i < characters.size(); ++i) {
    if (owned[i + 1] == 0) continue;
    characters[kept] = characters[i];
    newId[i + 1] = static_cast<uint32_t>(++kept);
  }
  characters.resize(kept);
  for (uint32_t& id : record.owner) id = newId[id];
  record.characterLimit = std::max(kFirstCharacterLimit, 2 * kept);
}

}  // namespace

// What the display list hears of the screen's painting while it records.
constexpr paint_notes::Listener kPaintListener{AddSegment, AddCharacter, ForgetRectangle, Clear, ScrollUp};

void SetRecording(bool on) {
  record = Record{};
  detail::recording = on && kMayRecord;
  if (detail::recording) record.owner.assign(static_cast<size_t>(kWidthPx) * kHeightPx, 0);
  paint_notes::Listen(detail::recording ? &kPaintListener : nullptr);
}

void AddSegment(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t style) {
  record.segments.push_back({x1, y1, x2, y2, colour, style});
  if (record.segments.size() > record.segmentLimit) WeedSegments();
}

void AddCharacter(int x, int y, uint16_t code, const uint8_t* pattern, int bytesPerRow, uint8_t colour) {
  Character character{};
  character.x = x;
  character.y = y;
  character.widthPx = 8 * bytesPerRow;
  character.colour = colour;
  character.code = code;
  for (int r = 0; r < kCellHeightPx; ++r) {
    character.rows[r] = static_cast<uint16_t>(pattern[r * bytesPerRow] << 8);
    if (bytesPerRow == 2) character.rows[r] |= pattern[r * 2 + 1];
  }
  // Pixel text puts a single-byte character three rows below a double-byte
  // one; it still continues the same text.
  const Character* before = record.characters.empty() ? nullptr : &record.characters.back();
  character.startsText = before == nullptr || before->colour != colour || before->x + before->widthPx != x ||
                         std::abs(before->y - y) > 3;
  record.characters.push_back(character);
  const auto id = static_cast<uint32_t>(record.characters.size());
  const Box box = ClippedBox(x, y, character.widthPx, kCellHeightPx);
  for (int row = box.top; row < box.bottom; ++row) {
    std::fill_n(record.owner.begin() + row * kWidthPx + box.left, std::max(box.right - box.left, 0), id);
  }
  if (record.characters.size() > record.characterLimit) WeedCharacters();
}

void ForgetRectangle(int x, int y, int widthPx, int heightPx) {
  if (!detail::recording) return;
  const Box box = ClippedBox(x, y, widthPx, heightPx);
  for (int row = box.top; row < box.bottom; ++row) {
    std::fill_n(record.owner.begin() + row * kWidthPx + box.left, std::max(box.right - box.left, 0), 0u);
  }
}

void Clear() {
  if (!detail::recording) return;
  record.segments.clear();
  record.characters.clear();
  std::fill(record.owner.begin(), record.owner.end(), 0u);
  record.segmentLimit = kFirstSegmentLimit;
  record.characterLimit = kFirstCharacterLimit;
}

void ScrollUp(int heightPx) {
  if (!detail::recording || heightPx <= 0) return;
  heightPx = std::min(heightPx, kHeightPx);
  for (Segment& s : record.segments) {
    s.y1 -= heightPx;
    s.y2 -= heightPx;
  }
  for (Character& c : record.characters) c.y -= heightPx;
  std::vector<uint32_t>& owner = record.owner;
  std::move(owner.begin() + heightPx * kWidthPx, owner.end(), owner.begin());
  std::fill(owner.end() - heightPx * kWidthPx, owner.end(), 0u);
}

uint32_t ColourRgb(int colour, Background background) {
  // On white: 0 is the paper; 7 and 15 (the text, the frame, the first
  // surface line) black; light green, light cyan and yellow darkened to
  // show (contrast with white at least 3:1); the rest as on the screen.
  constexpr uint32_t kOnWhite[16] = {
      0xFFFFFF, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0x000000,
      0x555555, 0x5555FF, 0x44AA00, 0x0099BB, 0xFF5555, 0xFF55FF, 0x998800, 0x000000,
  };
  colour &= 0x0F;
  return background == Background::White ? kOnWhite[colour] : palette::kColours[colour];
}

namespace {

// Pieces of the recorded lines that still show, joined where one line goes
// on from the end of the one before (the surface is drawn that way).
class LineBuilder {
 public:
  LineBuilder(const uint8_t* pixels, uint8_t* fill, uint8_t* explained)
      : pixels_(pixels), fill_(fill), explained_(explained) {}

  std::vector<std::vector<vector_picture::Point>> lines[16];

  void Add(const Segment& s) {
    const int steps = std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
    int runStart = -1;
    int startX = 0, startY = 0;
    bool endsOpen = false;
    auto finish = [&](int lastStep, int lastX, int lastY) {
      Piece(s, steps, runStart, startX, startY, lastStep, lastX, lastY);
      if (lastStep == steps) endsOpen = true;
      runStart = -1;
    };
    int lastX = 0, lastY = 0;
    WalkSegment(s, [&](int x, int y, int step, bool drawn) {
      const bool shows = drawn && pixels_[y * kWidthPx + x] == s.colour;
      if (shows) {
        explained_[y * kWidthPx + x] = 1;
        if (runStart < 0) runStart = step, startX = x, startY = y;
      } else if (runStart >= 0) {
        finish(step - 1, lastX, lastY);
      }
      lastX = x;
      lastY = y;
    });
    if (runStart >= 0) finish(steps, lastX, lastY);
    if (!endsOpen) open_ = false;
  }

  // Lines of one pixel become squares.
  void Finish() {
    for (const Dot& dot : dots_) {
      std::vector<vector_picture::Point>& line = lines[dot.colour][dot.line];
      if (line.size() != 1) continue;
      line.clear();
      fill_[dot.y * kWidthPx + dot.x] = dot.colour;
    }
    for (auto& colourLines : lines) {
      colourLines.erase(std::remove_if(colourLines.begin(), colourLines.end(),
                                       [](const std::vector<vector_picture::Point>& line) { return line.empty(); }),
                        colourLines.end());
    }
  }

 private:
  struct Dot {
    uint8_t colour;
    size_t line;
    int x, y;
  };

  // The point of the ideal line at a step's pixel: the centres of the end
  // pixels, and in between the line through them at the pixel's column
  // (or row, for a steep line).
  static vector_picture::Point PointAt(const Segment& s, int steps, int step, int x, int y) {
    if (step == 0) return {s.x1 + 0.5, s.y1 + 0.5};
    if (step == steps) return {s.x2 + 0.5, s.y2 + 0.5};
    if (std::abs(s.x2 - s.x1) >= std::abs(s.y2 - s.y1)) {
      return {x + 0.5, s.y1 + 0.5 + static_cast<double>(x - s.x1) * (s.y2 - s.y1) / (s.x2 - s.x1)};
    }
    return {s.x1 + 0.5 + static_cast<double>(y - s.y1) * (s.x2 - s.x1) / (s.y2 - s.y1), y + 0.5};
  }

  void Piece(const Segment& s, int steps, int first, int firstX, int firstY, int last, int lastX, int lastY) {
    const bool continues = first == 0 && open_ && openColour_ == s.colour && openX_ == s.x1 && openY_ == s.y1;
    if (first == last && continues) return;  // the line it goes on from ends on this pixel
    if (first == last) {
      // One pixel starts a line of its own, which the next segment may go on
      // with; one left alone becomes a square.
      lines[s.colour].push_back({PointAt(s, steps, first, firstX, firstY)});
      openLine_ = lines[s.colour].size() - 1;
      dots_.push_back({s.colour, openLine_, firstX, firstY});
    } else if (continues) {
      lines[s.colour][openLine_].push_back(PointAt(s, steps, last, lastX, lastY));
    } else {
      lines[s.colour].push_back({PointAt(s, steps, first, firstX, firstY), PointAt(s, steps, last, lastX, lastY)});
      openLine_ = lines[s.colour].size() - 1;
    }
    if (last == steps) {
      open_ = true;
      openColour_ = s.colour;
      openX_ = s.x2;
      openY_ = s.y2;
    }
  }

  std::vector<Dot> dots_;
  const uint8_t* pixels_;
  uint8_t* fill_;
  uint8_t* explained_;
  bool open_{false};
  uint8_t openColour_{0};
  int openX_{0}, openY_{0};
  size_t openLine_{0};
};

// Filled pixels as rectangles: the runs of a colour along each row, a run
// that the row below repeats exactly growing downward.
void AddRectangles(const uint8_t* fill, std::vector<vector_picture::Layer::Rectangle> rectangles[16]) {
  struct Open {
    int left, right;  // right excluded
    uint8_t colour;
    size_t index;
  };
  std::vector<Open> above, here;
  for (int y = 0; y < kHeightPx; ++y) {
    here.clear();
    size_t a = 0;
    const uint8_t* row = fill + y * kWidthPx;
    for (int x = 0; x < kWidthPx;) {
      const uint8_t colour = row[x];
      int end = x + 1;
      while (end < kWidthPx && row[end] == colour) ++end;
      if (colour != 0) {
        while (a < above.size() && above[a].left < x) ++a;
        if (a < above.size() && above[a].left == x && above[a].right == end && above[a].colour == colour) {
          ++rectangles[colour][above[a].index].height;
          here.push_back(above[a]);
        } else {
          rectangles[colour].push_back({x, y, end - x, 1});
          here.push_back({x, end, colour, rectangles[colour].size() - 1});
        }
      }
      x = end;
    }
    std::swap(above, here);
  }
}

bool Ink(const Character& c, int dx, int dy) { return ((c.rows[dy] >> (15 - dx)) & 1u) != 0; }

std::string CharacterUtf8(uint16_t code) {
  const uint32_t codePoint = cp932::ToCodePoint(code);
  if (codePoint < 0x20 || codePoint == 0x7F) return "";
  std::string bytes;
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  return cp932::ToUtf8(bytes);
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

vector_picture::Picture BuildPicture(Background background, int* unexplainedPixels) {
  const uint8_t* pixels = framebuffer::Pixels();
  // Lines drawn again (a Draw over the same picture) would be drawn twice.
  if (detail::recording) WeedSegments();
  constexpr size_t kPixels = static_cast<size_t>(kWidthPx) * kHeightPx;
  std::vector<uint8_t> fill(kPixels, 0);  // colour of the pixels drawn as squares
  std::vector<uint8_t> explained(kPixels, 0);
  const bool recorded = detail::recording;

  // Characters: the ink each painted last that still has its colour.
  const std::vector<Character>& characters = record.characters;
  std::vector<int> owned(characters.size() + 1, 0);
  if (recorded) {
    for (uint32_t id : record.owner) ++owned[id];
  }
  for (size_t i = 0; i < characters.size(); ++i) {
    const Character& c = characters[i];
    const Box box = ClippedBox(c.x, c.y, c.widthPx, kCellHeightPx);
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const size_t p = static_cast<size_t>(y) * kWidthPx + x;
        if (record.owner[p] == i + 1 && Ink(c, x - c.x, y - c.y) && pixels[p] == c.colour && c.colour != 0) {
          fill[p] = c.colour;
          explained[p] = 1;
        }
      }
    }
  }

  LineBuilder lines(pixels, fill.data(), explained.data());
  for (const Segment& s : record.segments) lines.Add(s);
  lines.Finish();

  int unexplained = 0;
  for (size_t p = 0; p < kPixels; ++p) {
    if (pixels[p] != 0 && explained[p] == 0 && fill[p] == 0) {
      fill[p] = pixels[p] & 0x0F;
      ++unexplained;
    }
  }
  if (unexplainedPixels != nullptr) *unexplainedPixels = unexplained;

  vector_picture::Picture picture;
  picture.widthPx = kWidthPx;
  picture.heightPx = kHeightPx;
  picture.backgroundRgb = ColourRgb(0, background);
  for (int colour = 1; colour < 16; ++colour) {
    if (lines.lines[colour].empty()) continue;
    vector_picture::Layer layer;
    layer.rgb = ColourRgb(colour, background);
    layer.polylines = std::move(lines.lines[colour]);
    picture.layers.push_back(std::move(layer));
  }
  std::vector<vector_picture::Layer::Rectangle> rectangles[16];
  AddRectangles(fill.data(), rectangles);
  for (int colour = 1; colour < 16; ++colour) {
    if (rectangles[colour].empty()) continue;
    vector_picture::Layer layer;
    layer.rgb = ColourRgb(colour, background);
    layer.rectangles = std::move(rectangles[colour]);
    picture.layers.push_back(std::move(layer));
  }

  // Searchable text: the characters that still hold at least half of their
  // cell, a text going on while its characters follow each other.
  std::vector<vector_picture::Character> topRow;
  bool going = false;
  for (size_t i = 0; i < characters.size(); ++i) {
    const Character& c = characters[i];
    const int area = ClippedBox(c.x, c.y, c.widthPx, kCellHeightPx).Area();
    if (area == 0 || 2 * owned[i + 1] < area) {
      going = false;
      continue;
    }
    std::string utf8 = CharacterUtf8(c.code);
    if (utf8.empty()) continue;
    if (!going || c.startsText) picture.texts.emplace_back();
    going = true;
    vector_picture::Character character{c.x, c.y, c.widthPx, std::move(utf8)};
    if (c.y >= 0 && c.y < kCellHeightPx) topRow.push_back(character);
    picture.texts.back().push_back(std::move(character));
  }
  // Blanks at either end of a text say nothing.
  auto blank = [](const vector_picture::Character& c) { return c.utf8 == " "; };
  for (std::vector<vector_picture::Character>& text : picture.texts) {
    while (!text.empty() && blank(text.back())) text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  }
  picture.texts.erase(std::remove_if(picture.texts.begin(), picture.texts.end(),
                                     [](const std::vector<vector_picture::Character>& text) { return text.empty(); }),
                      picture.texts.end());
  std::stable_sort(topRow.begin(), topRow.end(),
                   [](const vector_picture::Character& a, const vector_picture::Character& b) { return a.x < b.x; });
  std::string title;
  for (const vector_picture::Character& c : topRow) title += c.utf8;
  picture.title = Trimmed(title);
  return picture;
}

size_t SegmentCount() { return record.segments.size(); }
size_t CharacterCount() { return record.characters.size(); }

}  // namespace display_list
