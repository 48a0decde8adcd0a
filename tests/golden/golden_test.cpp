// SPDX-License-Identifier: GPL-3.0-or-later
// Reviewed pictures: whole screens after Draw, made by the real program and
// compared pixel for pixel with the references in tests/golden/reference/.
// Each picture is also checked by rule (frame corners, a tick number, the
// zero mark, the X axis name, the title and message rows at the pixels the
// projection gives), so that a reference cannot have been made wrong
// unnoticed.
//
// On a difference the picture made now is kept as NAME-ACTUAL.png, with
// NAME-DIFF.png beside it, under the test output folder. After a reviewed
// change, tests/golden/remake.sh makes the references again
// (ZERLIN_REMAKE_GOLDEN=1 writes every reference that differs).
//
// To add a case, add a line to Cases(); each file in examples/ is a case of
// its own (example_NAME).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "definition/definition.h"
#include "definition/definition_file.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "text/scale_number.h"
#include "screen/cp932.h"
#include "pictures/png_writer.h"
#include "platform/video_bios.h"
#include "support/in_process.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace {

constexpr char kClock[] = "2026-12-19 06:08";
constexpr char kClockInTitle[] = "'26-12-19 06:08  ";
const std::string kReferenceDir = std::string(GOLDEN_DIR) + "/reference";
const std::string kExamplesDir = EXAMPLES_DIR;

struct GoldenCase {
  std::string name{};                  // the reference is reference/NAME.png
  std::string file{};                  // a definition file given first, or empty
  std::string fixture{};               // or the text of a file NAME.fx written for the case
  std::vector<std::string> options{};  // --view, --grid, ... (--render runs)
  std::string keys{};                  // empty: a --render run; else a headless run with this key script
  std::string title{};                 // the Name on the title row
  std::string view{};                  // "ANGLEX,ANGLEZ" the keys turn the view to (a drag), or empty
  bool numbersOff{false};              // the keys turn the tick numbers off
  std::string message{};               // UTF-8 text on the message row from column 5, or empty
  // Features of the rule checks that the surface lies over, so the picture
  // cannot show them: frame corners "O", "P1" ... "P5", "X number",
  // "Z zero", "X name".
  std::vector<std::string> covered{};
};

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// From the start (marker on Name): type the name, then go down to Draw.
std::string NameThenDraw(const std::string& name) {
  return "{Enter}" + name + "{Enter}" + Repeat("{Down}", 16) + "{Enter}";
}

// The built-in surface in a definition file, with another Z range.
std::string BuiltInSurfaceWithZ(const std::string& zLine) {
  return "; the built-in surface, its Z range cutting it\n2*Sin(x)*Cos(y)^2\n2.8, 0.0, 1.0 \"Ｘ\"\n"
         "4.0, -2.0, 1.0 \"Ｙ\"\n" +
         zLine + "\n-60 60\nC0=2.0\n";
}

// Square roots and logarithms of negative numbers on part of the surface.
const char kFailingSamples[] =
    "; samples that fail: roots and logarithms of negative numbers\nSqrt(X-1)*Ln(Y)\n"
    "2.8, 0.0, 1.0 \"X\"\n4.0, -2.0, 1.0 \"Y\"\n2.2, -1.1, 1.0 \"Z\"\n-60 60\nA=1\n";

std::vector<GoldenCase> Cases() {
  const std::string builtIn = "Zerlin";
  std::vector<GoldenCase> cases = {
      // The built-in definition at several views (its grid is 10 lines).
      {.name = "builtin_view_m60_60", .title = builtIn},
      {.name = "builtin_view_30_45", .options = {"--view", "30,45"}, .title = builtIn},
      {.name = "builtin_view_0_60", .options = {"--view", "0,60"}, .title = builtIn},
      {.name = "builtin_view_m90_0", .options = {"--view", "-90,0"}, .title = builtIn},
      // Seen from straight above, the surface's edges lie on the frame and
      // its lines cross the X numbers and name.
      {.name = "builtin_view_90_90",
       .options = {"--view", "90,90"},
       .title = builtIn,
       .covered = {"O", "P1", "P2", "P4", "X number", "X name"}},
      {.name = "builtin_grid_20", .options = {"--grid", "20"}, .title = builtIn},
      {.name = "builtin_grid_40", .options = {"--grid", "40"}, .title = builtIn},
      // Z ranges that cut the surface: at its top, and one above 0 that cuts
      // it at both ends.
      {.name = "z_range_cuts_top",
       .fixture = BuiltInSurfaceWithZ("1.5, -0.5, 0.5 \"Ｚ\""),
       .title = "z_range_cuts_top"},
      {.name = "z_range_above_zero",
       .fixture = BuiltInSurfaceWithZ("1.5, 0.3, 0.5 \"Ｚ\""),
       .title = "z_range_above_zero"},
      // In "Grid & Prin", "Scale 目盛数字" switched off; back, then Draw.
      {.name = "builtin_numbers_off",
       .keys = "{Enter}Zerlin{Enter}" + Repeat("{Down}", 19) + "{Enter}{Down}{Enter}" + Repeat("{Down}", 3) +
               "{Enter}" + Repeat("{Up}", 3) + "{Enter}",
       .title = builtIn,
       .numbersOff = true},
      // The summaries: the first after the first family (it has two), and
      // the last after the second family.
      {.name = "failing_samples_first_family",
       .fixture = kFailingSamples,
       .keys = NameThenDraw("fails"),
       .title = "fails",
       .message = "負数の平方根があった"},
      {.name = "failing_samples_second_family",
       .fixture = kFailingSamples,
       .keys = NameThenDraw("fails") + "xxx",
       .title = "fails",
       .message = "負数 Log があった"},
      // The live view: the built-in surface dragged 40 pixels to the right
      // and 10 up (angleX -80, angleZ 55), and the saddle's parameter A
      // stepped up five notches of the wheel (2.5).
      {.name = "live_view_drag",
       .keys = NameThenDraw("Zerlin") + "{Drag:400,300,440,290}",
       .title = builtIn,
       .view = "-80,55"},
      {.name = "live_view_wheel",
       .file = kExamplesDir + "/example.fx",
       .keys = NameThenDraw("saddle") + "{Wheel:60,88,5}",
       .title = "saddle"},
  };
  std::vector<std::string> examples;
  for (const auto& entry : std::filesystem::directory_iterator(kExamplesDir)) {
    if (entry.path().extension() == ".fx") examples.push_back(entry.path().stem().string());
  }
  std::sort(examples.begin(), examples.end());
  // What the surfaces of the examples lie over: the bell's flat floor lies
  // on the floor edges of the frame.
  const std::vector<std::pair<std::string, std::vector<std::string>>> coveredInExamples = {
      {"gauss", {"O", "P3", "P4"}},
      {"ripple", {"P3"}},
  };
  for (const std::string& example : examples) {
    GoldenCase c{.name = "example_" + example, .file = kExamplesDir + "/" + example + ".fx", .title = example};
    for (const auto& [name, covered] : coveredInExamples) {
      if (name == example) c.covered = covered;
    }
    cases.push_back(c);
  }
  return cases;
}

std::string GoldenOutputPath(const std::string& fileName) {
  mkdir(test_support::OutputPath("golden").c_str(), 0755);
  return test_support::OutputPath("golden/" + fileName);
}

// --- The projection, from the rules of the view transform ---

constexpr double kPi = 3.1415926536;
constexpr double kHalfPi = 1.5707963268;

struct Pixel {
  int x{0};
  int y{0};
};

struct Projection {
  double originX, originY, xLow, xHigh, yLow, yHigh, zLow, zHigh;
  double xDirection{0}, yDirection{0}, xOrigin{0}, yOrigin{0}, scaleX{0}, scaleY{0}, scaleZ{0}, zAxisTop{0};

  explicit Projection(const definition::Definition& d)
      : originX(d.view.originX),
        originY(d.view.originY),
        xLow(d.axes[0].low),
        xHigh(d.axes[0].high),
        yLow(d.axes[1].low),
        yHigh(d.axes[1].high),
        zLow(d.axes[2].low),
        zHigh(d.axes[2].high) {
    double a1 = d.view.angleX / 180 * kPi;
    double a2 = d.view.angleZ / 180 * kPi;
    bool positive = d.view.angleX > 0;
    if (a1 == 0) a1 = 0.01, positive = true;
    if (a2 == 0) a2 = 0.01;
    xDirection = std::atan(std::sin(a1) / (std::cos(a1) * std::sin(a2))) + kHalfPi;
    yDirection = positive ? std::atan(std::cos(a1) / (std::sin(a1) * std::sin(a2))) - kHalfPi
                          : std::atan(std::sin(-a1) * std::cos(a2) / std::cos(a1));
    const double xLength = std::fabs(d.view.lengthX * std::sqrt(std::pow(std::sin(a1), 2) +
                                                                 std::pow(std::cos(a1) * std::sin(a2), 2)));
    const double yLength = std::fabs(d.view.lengthY * std::sqrt(std::pow(std::cos(a1), 2) +
                                                                 std::pow(std::sin(a1) * std::sin(a2), 2)));
    const double zLength = d.view.lengthZ * std::cos(a2);
    zAxisTop = originY - zLength;
    xOrigin = xLow > 0 && xLow / xHigh < 0.01 ? 0 : xLow;
    yOrigin = yLow > 0 && yLow / yHigh < 0.01 ? 0 : yLow;
    scaleX = xLength / (xHigh - xOrigin);
    scaleY = yLength / (yHigh - yOrigin);
    scaleZ = zLength / (zHigh - zLow);
  }

  bool RightView() const { return xDirection < kHalfPi; }

  Pixel Project(double x, double y, double z) const {
    const double u = x - xOrigin;
    const double v = y - yOrigin;
    const double sx = u * std::cos(xDirection) * scaleX + originX + v * std::cos(yDirection) * scaleY + 0.5;
    const double h = scaleZ * z + v * std::sin(yDirection) * scaleY - u * std::sin(xDirection) * scaleX;
    const double s = zLow > 0 ? originY - h : scaleZ * zLow + (originY - h);
    return Pixel{static_cast<int>(std::trunc(sx)), s >= 1000 ? 1000 : static_cast<int>(std::trunc(s + 0.5))};
  }
};

// --- Reading the picture ---

struct Screen {
  const std::vector<uint8_t>& pixels;
  int At(int x, int y) const { return x < 0 || x >= 640 || y < 0 || y >= 480 ? -1 : pixels[y * 640 + x]; }
};

// An opaque cell of `width` pixels (8 or 16) and 16 rows at (x, y):
// `rowBits(r)` holds row r's pattern, leftmost pixel in the highest bit.
template <typename RowBits>
bool ShowsCell(const Screen& screen, int x, int y, int width, RowBits rowBits) {
  for (int r = 0; r < 16; ++r) {
    const unsigned bits = rowBits(r);
    for (int k = 0; k < width; ++k) {
      const int want = (bits >> (width - 1 - k)) & 1 ? 7 : 0;
      if (screen.At(x + k, y + r) != want) return false;
    }
  }
  return true;
}

// Single-byte text in the 8 x 16 font, colour 7 on black, from (x, y).
bool ShowsRomText(const Screen& screen, int x, int y, const std::string& text) {
  const uint8_t* font = bios::RomFont8x16();
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = font + static_cast<uint8_t>(text[i]) * 16;
    if (!ShowsCell(screen, x + 8 * static_cast<int>(i), y, 8, [&](int r) { return glyph[r]; })) return false;
  }
  return true;
}

// Shift-JIS text: double-byte characters 16 x 16 at (x, y), single bytes
// 8 x 16 three rows lower.
bool ShowsMixedText(const Screen& screen, int x, int y, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x80) {
      if (!ShowsRomText(screen, x, y + 3, text.substr(i, 1))) return false;
      x += 8;
      i += 1;
      continue;
    }
    uint8_t pattern[32] = {};
    const auto code = static_cast<uint16_t>(byte << 8 | static_cast<uint8_t>(text[i + 1]));
    if (!bios::GetFontPattern(code, pattern)) return false;
    if (!ShowsCell(screen, x, y, 16, [&](int r) { return pattern[2 * r] << 8 | pattern[2 * r + 1]; })) return false;
    x += 16;
    i += 2;
  }
  return true;
}

std::string Text(const char* text, size_t size) { return std::string(text, fixed_text::Length(text, size)); }

// The definition the run draws, read the way the program reads it.
definition::Definition DefinitionOf(const GoldenCase& c, const std::string& file) {
  definition::Definition d = definition::BuiltInDefinition();
  if (!file.empty()) {
    test_support::StartHeadless("", {file});
    menu::InitMenus();
    definition::InitDefinitionScreens();
    d = definition::TheDefinition();
  }
  for (size_t i = 0; i + 1 < c.options.size(); ++i) {
    if (c.options[i] == "--view") std::sscanf(c.options[i + 1].c_str(), "%lf,%lf", &d.view.angleX, &d.view.angleZ);
  }
  if (!c.view.empty()) std::sscanf(c.view.c_str(), "%lf,%lf", &d.view.angleX, &d.view.angleZ);
  if (c.numbersOff) d.view.showScale = false;
  return d;
}

// The features every picture must show where the rules put them.
void CheckByRule(const GoldenCase& c, const definition::Definition& d, const png_reader::Image& image) {
  const Screen screen{image.indices};
  auto shown = [&](const std::string& feature) {
    return std::find(c.covered.begin(), c.covered.end(), feature) == c.covered.end();
  };
  const char* kIfCovered = " (if the surface lies over it, name it in the case's `covered`)";
  const Projection p(d);
  const bool right = p.RightView();
  const double yEdge = right ? p.yOrigin : p.yHigh;

  // Frame: the ends of its four thick lines (clamped onto the screen), in
  // colour 7, except where the title row is written over them.
  const Pixel p1 = p.Project(p.xOrigin, p.yOrigin, p.zHigh), p2 = p.Project(p.xOrigin, p.yHigh, p.zHigh),
              p3 = p.Project(p.xHigh, p.yOrigin, p.zLow), p4 = p.Project(p.xHigh, p.yHigh, p.zLow),
              p5 = p.Project(p.xOrigin, p.yHigh, p.zLow);
  const Pixel origin{static_cast<int>(p.originX), static_cast<int>(p.originY)};
  const std::vector<std::pair<const char*, Pixel>> corners =
      right ? std::vector<std::pair<const char*, Pixel>>{{"O", origin}, {"P1", p1}, {"P2", p2}, {"P3", p3}, {"P4", p4}}
            : std::vector<std::pair<const char*, Pixel>>{{"P1", p1}, {"P2", p2}, {"P3", p3}, {"P4", p4}, {"P5", p5}};
  for (const auto& [label, corner] : corners) {
    const int x = std::clamp(corner.x, 0, 639), y = std::clamp(corner.y, 0, 479);
    if (y < 16 || !shown(label)) continue;
    EXPECT_EQ(screen.At(x, y), 7) << "frame corner " << label << " at (" << x << ", " << y << ")" << kIfCovered;
  }

  // The first X tick number after the start of the upward walk.
  const double step = std::fabs(d.axes[0].tick);
  const bool whole = std::fabs(step - std::trunc(step)) < 0.001;
  const double value = (p.xLow < 0 ? 0.0 : p.xOrigin) + step;
  if (value <= p.xHigh && value != 0 && shown("X number")) {
    char label[9];
    if (whole) {
      std::snprintf(label, sizeof label, "%d", static_cast<int>(std::trunc(value)));
    } else {
      scale_number::FormatScaleNumber(value, scale_number::kMilliMode, label, sizeof label);
    }
    const std::string text = Text(label, sizeof label);
    const Pixel tick = p.Project(value, yEdge, p.zLow);
    const int width = 8 * static_cast<int>(text.size());
    const int x = right ? (whole ? tick.x - width - 2 : tick.x - width + 2) : tick.x + 5;
    EXPECT_EQ(ShowsRomText(screen, x, tick.y + 4, text), !c.numbersOff)
        << "X tick number " << text << " at (" << x << ", " << tick.y + 4 << ")" << kIfCovered;
  }

  // The zero mark of the Z axis, with or without the tick numbers.
  if (p.zLow <= 0 && 0 <= p.zHigh && shown("Z zero")) {
    const Pixel zero = p.Project(p.xOrigin, yEdge, 0);
    const int x = right ? static_cast<int>(p.originX) - 12 : zero.x + 5;
    EXPECT_TRUE(ShowsRomText(screen, x, zero.y - 7, "0"))
        << "Z zero mark at (" << x << ", " << zero.y - 7 << ")" << kIfCovered;
  }

  // The X axis name.
  const std::string xName = Text(d.axes[0].label, sizeof d.axes[0].label);
  const int nameWidth = 8 * static_cast<int>(xName.size());
  const Pixel anchor = p.Project((p.xHigh + p.xLow) / 2, yEdge, p.zLow);
  const Pixel name = right ? Pixel{anchor.x - nameWidth - (whole ? 10 : 15), anchor.y + 24}
                     : whole ? Pixel{anchor.x + 10, anchor.y + 16}
                             : Pixel{anchor.x + 20, anchor.y + 31};
  if (shown("X name")) {
    EXPECT_TRUE(ShowsMixedText(screen, name.x, name.y, xName))
        << "X axis name " << cp932::ToUtf8(xName) << " at (" << name.x << ", " << name.y << ")" << kIfCovered;
  }

  // The title row and the message row, read as text.
  test_support::ProgramRun text;
  text.screen = image.indices;
  EXPECT_NE(text.Row(0).find(kClockInTitle + c.title), std::string::npos) << text.Row(0);
  if (!c.message.empty()) {
    EXPECT_EQ(text.Cells(25, 5), c.message);
  }
}

// --- Comparing with the reference ---

struct Difference {
  int count{0};
  int left{640}, right{-1}, top{480}, bottom{-1};
  int firstX{-1}, firstY{-1};
  int referenceColour{0}, actualColour{0};
};

Difference Compare(const std::vector<uint8_t>& reference, const std::vector<uint8_t>& actual, int width) {
  Difference d;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (reference[i] == actual[i]) continue;
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    if (d.count++ == 0) d.firstX = x, d.firstY = y, d.referenceColour = reference[i], d.actualColour = actual[i];
    d.left = std::min(d.left, x), d.right = std::max(d.right, x);
    d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
  }
  return d;
}

// Grey where both agree, red where only the reference has ink, green where
// only the new picture has, yellow where both have in different colours.
void WriteDifferencePicture(const std::string& path, const std::vector<uint8_t>& reference,
                            const std::vector<uint8_t>& actual, int width, int height) {
  std::vector<uint8_t> picture(actual.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    if (reference[i] == actual[i]) {
      picture[i] = actual[i] == 0 ? 0 : 8;
    } else {
      picture[i] = actual[i] == 0 ? 12 : reference[i] == 0 ? 10 : 14;
    }
  }
  std::string error;
  EXPECT_TRUE(png_writer::WriteIndexed(path, picture.data(), width, height, error)) << error;
}

bool RemakeAsked() {
  const char* value = std::getenv("ZERLIN_REMAKE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

// Runs the case and compares its picture with the reference.
void CheckPicture(const GoldenCase& c) {
  const std::string actualPath = GoldenOutputPath(c.name + "-ACTUAL.png");
  const std::string diffPath = GoldenOutputPath(c.name + "-DIFF.png");
  const std::string referencePath = kReferenceDir + "/" + c.name + ".png";
  unlink(actualPath.c_str());
  unlink(diffPath.c_str());

  std::string file = c.file;
  if (!c.fixture.empty()) {
    file = GoldenOutputPath(c.name + ".fx");
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr) << file;
    std::fwrite(c.fixture.data(), 1, c.fixture.size(), out);
    std::fclose(out);
  }
  std::vector<std::string> arguments;
  if (!file.empty()) arguments.push_back(file);
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  if (c.keys.empty()) {
    arguments.insert(arguments.end(), {"--render", actualPath, "--clock", kClock});
  } else {
    arguments.insert(arguments.end(), {"--headless", "--clock", kClock, "--keys", c.keys, "--screenshot", actualPath});
  }
  std::string command = "morvat";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  SCOPED_TRACE("run (in " + GoldenOutputPath("") + "): " + command);

  // In the output folder, where no ZERLIN.FX is found.
  const test_support::ProgramRun run =
      test_support::RunWithArguments("golden_" + c.name, arguments, {"LANG=C.UTF-8", "LC_ALL="}, GoldenOutputPath(""));
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  png_reader::Image actual;
  std::string error;
  ASSERT_TRUE(png_reader::Read(actualPath, actual, error)) << error;
  ASSERT_EQ(actual.width, 640);
  ASSERT_EQ(actual.height, 480);

  CheckByRule(c, DefinitionOf(c, file), actual);
  const bool brokeARule = ::testing::Test::HasFailure();

  png_reader::Image reference;
  const bool haveReference = png_reader::Read(referencePath, reference, error);
  const bool sameSize = haveReference && reference.width == actual.width && reference.height == actual.height;
  const Difference difference = sameSize ? Compare(reference.indices, actual.indices, actual.width) : Difference{};
  const bool same = sameSize && difference.count == 0 && reference.palette == actual.palette;

  if (RemakeAsked()) {
    // A picture that breaks a rule is never made a reference.
    if (brokeARule) return;
    if (!same) {
      std::filesystem::copy_file(actualPath, referencePath, std::filesystem::copy_options::overwrite_existing);
      std::printf("remade %s\n", referencePath.c_str());
    }
    unlink(actualPath.c_str());
    return;
  }
  ASSERT_TRUE(haveReference) << "no reference " << referencePath << " (" << error << "); the picture made now is "
                             << actualPath << ". Look at it, then run tests/golden/remake.sh.";
  ASSERT_TRUE(sameSize) << referencePath << " is " << reference.width << " x " << reference.height;
  EXPECT_EQ(reference.palette, actual.palette) << "the palette differs from " << referencePath;
  if (difference.count > 0) {
    WriteDifferencePicture(diffPath, reference.indices, actual.indices, actual.width, actual.height);
    ADD_FAILURE() << c.name << ": " << difference.count << " pixels differ from " << referencePath
                  << ", within columns " << difference.left << ".." << difference.right << " and rows "
                  << difference.top << ".." << difference.bottom << "; the first at (" << difference.firstX << ", "
                  << difference.firstY << "): colour " << difference.referenceColour << " in the reference, "
                  << difference.actualColour << " now.\n  now:        " << actualPath
                  << "\n  difference: " << diffPath
                  << " (grey: the same, red: only in the reference, green: only now, yellow: another colour)"
                  << "\n  after a reviewed change: tests/golden/remake.sh";
    return;
  }
  if (same) unlink(actualPath.c_str());
}

// One test for each case: Golden.NAME.
class GoldenPicture : public ::testing::Test {
 public:
  explicit GoldenPicture(GoldenCase c) : case_(std::move(c)) {}
  void TestBody() override { CheckPicture(case_); }

 private:
  GoldenCase case_;
};

[[maybe_unused]] const bool kRegistered = [] {
  for (const GoldenCase& c : Cases()) {
    ::testing::RegisterTest("Golden", c.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [c]() -> ::testing::Test* { return new GoldenPicture(c); });
  }
  return true;
}();

// The projection the rule checks use gives the documented pixels of the
// built-in definition.
TEST(GoldenRules, ProjectionOfTheBuiltInDefinition) {
  const Projection p(definition::BuiltInDefinition());
  struct Case {
    double x, y, z;
    int sx, sy;
  };
  const Case cases[] = {{0.0, -2.0, -1.1, 300, 250}, {2.8, -2.0, -1.1, 439, 319}, {0.0, 4.0, -1.1, 409, 156},
                        {2.8, 4.0, -1.1, 548, 225},  {0.0, -2.0, 2.2, 300, 100},  {0.0, 4.0, 2.2, 409, 6}};
  for (const Case& c : cases) {
    const Pixel pixel = p.Project(c.x, c.y, c.z);
    EXPECT_EQ(pixel.x, c.sx) << c.x << ", " << c.y << ", " << c.z;
    EXPECT_EQ(pixel.y, c.sy) << c.x << ", " << c.y << ", " << c.z;
  }
  EXPECT_TRUE(p.RightView());
}

}  // namespace
