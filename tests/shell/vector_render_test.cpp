// SPDX-License-Identifier: GPL-3.0-or-later
// Batch pictures as SVG and PDF: rasterised they must show the PNG of the
// same run (support/vector_compare.h says how closely), and their texts must
// be in the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pictures/display_list.h"
#include "support/png_reader.h"
#include "support/run_program.h"
#include "support/vector_compare.h"

namespace {

using display_list::Background;
using test_support::OutputPath;
using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunWithArguments;
using vector_compare::CommandOutput;

const std::string kExamples = EXAMPLES_DIR;

// Single quotes make the shell of CommandOutput take the path as one word, blanks included. The
// text itself must hold no single quote, since that would end the quoting early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the program once in batch mode, with the definition's own arguments first and the options
// common to all runs after them. The caller chooses the format only through the extension of the
// path.
ProgramRun Render(const std::string& name, const std::vector<std::string>& definition, const std::string& path,
                  Background background) {
  // A picture left by an earlier run must go first, or a run that writes nothing could be judged
  // by the old file.
  unlink(path.c_str());
  std::vector<std::string> arguments = definition;
  // The clock is fixed because the title line shows date and time: the PNG and the vector files
  // must agree on it, and the text tests look for '26-12-19 06:08.
  arguments.insert(arguments.end(), {"--clock", "2026-12-19 06:08", "--render", path});
  // Black passes no option at all, so those cases also rely on black being the program's default.
  if (background == Background::White) arguments.insert(arguments.end(), {"--vector-background", "white"});
  // LC_ALL would override LANG, and an empty one counts as unset.
  return RunWithArguments(name, arguments, {"LANG=C.UTF-8", "LC_ALL="});
}

struct Definition {
  const char* name;
  std::vector<std::string> arguments;
};

std::vector<Definition> Definitions() {
  // The built-in definition is the run without a file argument, hence the empty list.
  std::vector<Definition> definitions = {{"builtin", {}}};
  for (const char* example : {"example", "saddle", "gauss", "ripple", "japanese"}) {
    definitions.push_back({example, {kExamples + "/" + example + ".fx"}});
  }
  return definitions;
}

// One PNG for each definition is the reference for four vector files, two backgrounds times two
// formats, so six definitions give 24 comparisons. A failed ASSERT ends the whole test, the
// remaining definitions included; a failed EXPECT lets the other variants go on.
TEST(VectorRender, PicturesOfEveryExampleShowTheScreen) {
  for (const Definition& definition : Definitions()) {
    SCOPED_TRACE(definition.name);
    const std::string base = std::string("vector_") + definition.name;
    const std::string pngPath = OutputPath(base + ".png");
    // The reference is rendered on black even for the white variants; Compare is told the
    // background of the raster instead.
    const ProgramRun pngRun = Render(base + "_png", definition.arguments, pngPath, Background::Black);
    ASSERT_EQ(pngRun.exitStatus, 0) << pngRun.standardError;
    png_reader::Image screen;
    std::string error;
    ASSERT_TRUE(png_reader::Read(pngPath, screen, error)) << error;
    for (const Background background : {Background::Black, Background::White}) {
      for (const char* extension : {".svg", ".pdf"}) {
        // The variant goes into both the run name and the file name, as in
        // vector_saddle_white.pdf, so no variant overwrites the output of another.
        const std::string variant = std::string(background == Background::White ? "_white" : "_black") + extension;
        SCOPED_TRACE(variant);
        const std::string path = OutputPath(base + variant);
        const ProgramRun run = Render(base + variant, definition.arguments, path, background);
        ASSERT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_TRUE(run.standardOutput.empty()) << run.standardOutput;
        png_reader::Image raster;
        ASSERT_TRUE(vector_compare::Rasterise(path, raster, error)) << error;
        // The size is asserted before Compare, which sets the raster against the 640 by 480
        // screen.
        ASSERT_EQ(raster.width, 640);
        ASSERT_EQ(raster.height, 480);
        const vector_compare::Comparison comparison = vector_compare::Compare(screen, raster, background);
        // Without a lower bound on the line pixels, a nearly empty picture could pass the two zero
        // counts below.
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
    // On a last line without a newline find gives npos, which min turns into the text's size. For
    // "ab\ncd" the lines are 0 to 2 and 3 to 5; then start becomes 6 and the loop ends.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    const size_t at = line.find(first);
    // The search for second begins behind the first match, so the two cannot overlap. An empty
    // second is found there at once, which lets callers ask for first alone.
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
  // The -layout option keeps texts that stand side by side on one output line, which the
  // HasLineWith checks of a menu entry and its description need. The final dash sends the text to
  // standard output.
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
  // The document title is the title line, two blanks and the definition's name; the blanks after
  // "Title:" are pdfinfo's own padding.
  const std::string information = CommandOutput("pdfinfo " + Quoted(path), status);
  EXPECT_NE(information.find("Title:           Zerlin(QL R3) Ver1.3 '26-12-19 06:08  japanese\n"), std::string::npos)
      << information;
  // Texts paint nothing and the glyphs need no font: no font file inside.
  const std::string fonts = CommandOutput("pdffonts " + Quoted(path), status);
  // pdffonts prints a row with the type of each font. The search is for a part of the row, so "CID
  // TrueType" fails here and "Type 1C" fails in the next check.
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
  // The first fill-opacity of zero marks where the invisible texts begin. The searches below start
  // from it, so a match earlier in the file does not count.
  const size_t layer = svg.find("fill-opacity=\"0\"");
  ASSERT_NE(layer, std::string::npos);
  // The closing bracket before the words and the end tag after them pin the match to the full
  // content of an element, not a part of a longer text.
  EXPECT_NE(svg.find(">Draw   図を描く</text>", layer), std::string::npos);
  EXPECT_NE(svg.find(">数式 H*Exp(-(X^2+Y^2)/(2*S^2))</text>", layer), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);  // lines and shapes, no pixels
}

TEST(VectorRender, APictureThatCannotBeWrittenEndsWithStatusOne) {
  // The folder is not created by the test, so opening the file fails with "No such file or
  // directory". The second name has its extension in capitals, and the same message is expected
  // for it.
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
