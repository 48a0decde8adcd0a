// Batch pictures as SVG and PDF: rasterised at 640 x 480 by rsvg-convert and
// pdftoppm they must show the PNG of the same run, every coloured pixel of
// the PNG drawn within one pixel in its colour and nothing drawn more than a
// pixel away from what the PNG shows (antialiased edges of the lines may
// spill into the next pixel); and the texts must be in the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display_list.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace {

using display_list::Background;
using test_support::OutputPath;
using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunWithArguments;

const std::string kExamples = EXAMPLES_DIR;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The output of a command, or empty when it failed.
std::string CommandOutput(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  status = pclose(pipe);
  return output;
}

ProgramRun Render(const std::string& name, const std::vector<std::string>& definition, const std::string& path,
                  Background background) {
  unlink(path.c_str());
  std::vector<std::string> arguments = definition;
  arguments.insert(arguments.end(), {"--clock", "2026-12-19 06:08", "--render", path});
  if (background == Background::White) arguments.insert(arguments.end(), {"--vector-background", "white"});
  return RunWithArguments(name, arguments, {"LANG=C.UTF-8", "LC_ALL="});
}

// The file rasterised at 640 x 480 (one pixel per unit).
bool Rasterise(const std::string& path, png_reader::Image& image, std::string& error) {
  const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
  const std::string png = path + ".png";
  unlink(png.c_str());
  const std::string command =
      svg ? "rsvg-convert -w 640 -h 480 -o " + Quoted(png) + " " + Quoted(path)
          : "pdftoppm -r 72 -png -singlefile " + Quoted(path) + " " + Quoted(path);  // writes PATH.png
  int status = 0;
  const std::string output = CommandOutput(command, status);
  if (status != 0) {
    error = command + ": " + output;
    return false;
  }
  return png_reader::Read(png, image, error);
}

int Distance(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

struct Comparison {
  int linePixels{0};
  int uncovered{0};  // PNG pixels with no pixel of their colour within one pixel
  int stray{0};      // drawn pixels with no PNG pixel within one pixel
  std::string firstProblem;
};

template <typename Test>
bool AnyNeighbour(int x, int y, Test&& test) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && test(ny * kWidth + nx)) return true;
    }
  }
  return false;
}

Comparison Compare(const png_reader::Image& screen, const png_reader::Image& raster, Background background) {
  Comparison c;
  const uint32_t paper = display_list::ColourRgb(0, background);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int p = y * kWidth + x;
      const int colour = screen.indices[p];
      if (colour != 0) {
        ++c.linePixels;
        // Covered: a pixel nearby is nearer to the colour than half its way
        // from the paper (partly covered pixels at a line's edge are between).
        const uint32_t want = display_list::ColourRgb(colour, background);
        const bool covered =
            AnyNeighbour(x, y, [&](int q) { return 2 * Distance(raster.rgb[q], want) < Distance(want, paper); });
        if (!covered && c.uncovered++ == 0) {
          c.firstProblem = "colour " + std::to_string(colour) + " missing at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
      if (Distance(raster.rgb[p], paper) > 8 && !AnyNeighbour(x, y, [&](int q) { return screen.indices[q] != 0; })) {
        if (c.stray++ == 0 && c.firstProblem.empty()) {
          c.firstProblem = "drawn where the screen is black at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
  }
  return c;
}

struct Definition {
  const char* name;
  std::vector<std::string> arguments;
};

std::vector<Definition> Definitions() {
  std::vector<Definition> definitions = {{"builtin", {}}};
  for (const char* example : {"example", "saddle", "gauss", "ripple", "japanese"}) {
    definitions.push_back({example, {kExamples + "/" + example + ".fx"}});
  }
  return definitions;
}

TEST(VectorRender, PicturesOfEveryExampleShowTheScreen) {
  for (const Definition& definition : Definitions()) {
    SCOPED_TRACE(definition.name);
    const std::string base = std::string("vector_") + definition.name;
    const std::string pngPath = OutputPath(base + ".png");
    const ProgramRun pngRun = Render(base + "_png", definition.arguments, pngPath, Background::Black);
    ASSERT_EQ(pngRun.exitStatus, 0) << pngRun.standardError;
    png_reader::Image screen;
    std::string error;
    ASSERT_TRUE(png_reader::Read(pngPath, screen, error)) << error;
    for (const Background background : {Background::Black, Background::White}) {
      for (const char* extension : {".svg", ".pdf"}) {
        const std::string variant = std::string(background == Background::White ? "_white" : "_black") + extension;
        SCOPED_TRACE(variant);
        const std::string path = OutputPath(base + variant);
        const ProgramRun run = Render(base + variant, definition.arguments, path, background);
        ASSERT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_TRUE(run.standardOutput.empty()) << run.standardOutput;
        png_reader::Image raster;
        ASSERT_TRUE(Rasterise(path, raster, error)) << error;
        ASSERT_EQ(raster.width, kWidth);
        ASSERT_EQ(raster.height, kHeight);
        const Comparison comparison = Compare(screen, raster, background);
        EXPECT_GT(comparison.linePixels, 5000);
        EXPECT_EQ(comparison.uncovered, 0) << comparison.firstProblem;
        EXPECT_EQ(comparison.stray, 0) << comparison.firstProblem;
      }
    }
  }
}

// A line of the text holding `first` and, after it, `second`.
bool HasLineWith(const std::string& text, const std::string& first, const std::string& second) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    const size_t at = line.find(first);
    if (at != std::string::npos && line.find(second, at + first.size()) != std::string::npos) return true;
    start = end + 1;
  }
  return false;
}

TEST(VectorRender, PdfTextHoldsTheTitleLineTheMenuAndTheAxisNames) {
  const std::string path = OutputPath("vector_text.pdf");
  const ProgramRun run = Render("vector_text", {kExamples + "/japanese.fx"}, path, Background::White);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  int status = 0;
  const std::string text = CommandOutput("pdftotext -layout " + Quoted(path) + " -", status);
  ASSERT_EQ(status, 0) << text;
  // The title line first, on a line of its own; the menu rows one by one.
  EXPECT_EQ(text.rfind("Zerlin(QL R3) Ver1.3 '26-12-19 06:08", 0), 0u) << text;
  EXPECT_NE(text.find("japanese\n"), std::string::npos) << text;
  EXPECT_TRUE(HasLineWith(text, "*Draw", "図を描く")) << text;
  EXPECT_TRUE(HasLineWith(text, "Erase", "図を消す")) << text;
  EXPECT_TRUE(HasLineWith(text, "Para T0 15", "")) << text;
  EXPECT_TRUE(HasLineWith(text, "T1 10", "")) << text;
  EXPECT_TRUE(HasLineWith(text, "温度 ℃", "")) << text;  // pixel text: the axis names
  EXPECT_NE(text.find("時間 h"), std::string::npos) << text;
  const std::string information = CommandOutput("pdfinfo " + Quoted(path), status);
  EXPECT_NE(information.find("Title:           Zerlin(QL R3) Ver1.3 '26-12-19 06:08  japanese\n"), std::string::npos)
      << information;
  // Texts paint nothing and the glyphs need no font: no font file inside.
  const std::string fonts = CommandOutput("pdffonts " + Quoted(path), status);
  EXPECT_EQ(fonts.find("TrueType"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("Type 1"), std::string::npos) << fonts;
}

TEST(VectorRender, SvgHoldsTheTitleAndTheTextsAsInvisibleText) {
  const std::string path = OutputPath("vector_text.svg");
  const ProgramRun run = Render("vector_text_svg", {kExamples + "/gauss.fx"}, path, Background::Black);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  const std::string svg = ReadFile(path);
  EXPECT_NE(svg.find("width=\"640px\" height=\"480px\" viewBox=\"0 0 640 480\""), std::string::npos);
  EXPECT_NE(svg.find("<title>Zerlin(QL R3) Ver1.3 '26-12-19 06:08  gauss</title>"), std::string::npos);
  const size_t layer = svg.find("fill-opacity=\"0\"");
  ASSERT_NE(layer, std::string::npos);
  EXPECT_NE(svg.find(">Draw   図を描く</text>", layer), std::string::npos);
  EXPECT_NE(svg.find(">数式 H*Exp(-(X^2+Y^2)/(2*S^2))</text>", layer), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);  // lines and shapes, no pixels
}

TEST(VectorRender, APictureThatCannotBeWrittenEndsWithStatusOne) {
  for (const char* name : {"picture.svg", "picture.PDF"}) {
    SCOPED_TRACE(name);
    const std::string path = OutputPath(std::string("no_such_folder/") + name);
    const ProgramRun run = Render("vector_unwritable", {kExamples + "/saddle.fx"}, path, Background::Black);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardError.find("morvat: picture not written: " + path + ": No such file or directory"),
              std::string::npos)
        << run.standardError;
  }
}

}  // namespace
