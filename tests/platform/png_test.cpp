// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/png_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/palette.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace {

// Writes pictures with png_writer and reads them back to compare every pixel, the colour type and
// the palette or density. WriteIndexed takes a whole picture of colour numbers, while GreyRows is
// fed row by row between Begin and End. Reading back goes through png_reader, and for the varied
// indexed pictures also through a Python script, so that two independent decoders have to agree.
// The remaining tests make writing or reading fail and check the message and what is left on the
// disk.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Gives each test an empty folder named after the process and the test, and removes it afterwards
// with all that the test wrote.
class PngTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process's own folder, so that two runs of the suite at once never
    // share one.
    directory_ = std::filesystem::path(testing::TempDir()) /
                 ("png_test_" + std::to_string(getpid()) + "_" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed never reached TearDown, and process numbers are used again, so an old
    // folder of the same name may still be there. Tests that count files need it empty.
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }

  // Every colour, in stripes that differ from row to row.
  static std::vector<uint8_t> TestScreen() {
    std::vector<uint8_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Stripes are 3 pixels wide and move on by one colour per row: row 0 starts 0, 0, 0, 1 and
        // row 1 starts 1, 1, 1, 2. The colours repeat after 48 pixels across and 16 rows down, and
        // two neighbouring rows are never equal.
        pixels[y * kWidth + x] = static_cast<uint8_t>((x / 3 + y) % 16);
      }
    }
    return pixels;
  }

  std::filesystem::path directory_;
};

TEST_F(PngTest, ScreenRoundTripsAsEightBitIndexedWithTheScreenPalette) {
  const std::vector<uint8_t> pixels = TestScreen();
  const std::string path = PathOf("screen.png");
  std::string error;
  ASSERT_TRUE(png_writer::WriteIndexed(path, pixels.data(), kWidth, kHeight, error)) << error;

  png_reader::Image image;
  ASSERT_TRUE(png_reader::Read(path, image, error)) << error;
  EXPECT_EQ(image.width, kWidth);
  EXPECT_EQ(image.height, kHeight);
  EXPECT_EQ(image.bitDepth, 8);
  EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(image.palette, std::vector<uint32_t>(std::begin(palette::kColours),
                                                 std::end(palette::kColours)));
  EXPECT_EQ(image.indices, pixels);
  ASSERT_EQ(image.rgb.size(), pixels.size());
  // Pixel 5 of row 1 has colour number 5 / 3 + 1 = 2, so its RGB value must be the palette's entry
  // 2.
  EXPECT_EQ(image.rgb[kWidth + 5], palette::kColours[pixels[kWidth + 5]]);
}

// What Python's standard library reads of a file (tests/platform/read_png.py):
// false with its reason when it refuses the file.
struct PythonRead {
  int width{0};
  int height{0};
  std::string palette;  // RRGGBB,RRGGBB,...
  std::string filters;  // TYPE:ROWS,...
  std::vector<uint8_t> indices;
};

// Runs the script through the shell. It prints one line with width, height, palette and filters,
// and puts the colour numbers in the file named by its second argument. Since 2>&1 joins the error
// output to that line, the first line of a Python error ends up in reason.
bool ReadWithPython(const std::string& path, PythonRead& read, std::string& reason) {
  const std::string raw = path + ".raw";
  const std::string command =
      "python3 " TESTS_DIR "/platform/read_png.py '" + path + "' '" + raw + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char line[4096] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  // pclose runs even when no line came, since it both frees the pipe and gives the exit status. A
  // line that was read counts only if the script also ended with status 0.
  const int status = pclose(pipe);
  reason = line;
  if (!got || status != 0) return false;
  char palette[2048] = {};
  char filters[1024] = {};
  // The widths 2047 and 1023 leave one byte in each buffer for the closing zero. All four fields
  // must be there, and none may contain a space, because %s stops at one.
  if (std::sscanf(line, "%d %d %2047s %1023s", &read.width, &read.height, palette, filters) != 4) return false;
  read.palette = palette;
  read.filters = filters;
  const std::string bytes = test_support::ReadFile(raw);
  read.indices.assign(bytes.begin(), bytes.end());
  return true;
}

// Writes the palette in the form the Python script prints it, six hex digits a colour with commas
// between, so that the two can be compared as text.
std::string PaletteText() {
  std::string text;
  for (uint32_t colour : palette::kColours) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "%06X", colour);
    text += (text.empty() ? "" : ",") + std::string(entry);
  }
  return text;
}

// Pictures that take the encoder's every way: one run from the first pixel
// to the last, runs of every length around the longest copy, rows longer
// than a block holds pieces for, noise that fills many blocks, one pixel,
// and enlarged pictures (rows repeated as "Up"). libpng and Python's reader
// must both read every pixel back, with the screen palette.
TEST_F(PngTest, EveryKindOfPictureReadsBackInLibpngAndPython) {
  struct Case {
    const char* name;
    int width;
    int height;
    int scale;
    std::vector<uint8_t> pixels;
  };
  uint32_t seed = 7;
  // A small generator with a fixed seed, so every run of the test makes the same pictures.
  // Unsigned arithmetic wraps without harm, and the shift drops the low bits, which repeat after
  // short periods in a generator of this kind.
  auto random = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::vector<Case> cases;
  cases.push_back({"black", kWidth, kHeight, 1, std::vector<uint8_t>(kWidth * kHeight, 0)});
  cases.push_back({"stripes", kWidth, kHeight, 1, TestScreen()});
  {
    // Runs of 1 to 270 pixels, then runs of 1000 and more in the same
    // colour as the row before ends with.
    Case c{"every run length", 40000, 3, 1, {}};
    for (int y = 0; y < c.height; ++y) {
      int x = 0;
      // Lengths 1 to 270 add up to 36,585 pixels, so each row of 40,000 holds all of them once and
      // then starts again from 1. That passes 258, the longest copy deflate can express.
      // Neighbouring lengths differ in colour, also where 270 goes back to 1, so that no two runs
      // melt into one.
      for (int length = 1; x < c.width; length = length % 270 + 1) {
        const auto colour = static_cast<uint8_t>((length + y) % 16);
        // The second condition cuts the last run at the edge of the row, which keeps every row
        // exactly c.width pixels long.
        for (int k = 0; k < length && x < c.width; ++k, ++x) c.pixels.push_back(colour);
      }
    }
    // These 5000 pixels lie within the last row, so the rows above keep their full set of run
    // lengths.
    std::fill(c.pixels.end() - 5000, c.pixels.end(), uint8_t{3});
    cases.push_back(std::move(c));
  }
  {
    Case c{"noise", kWidth, kHeight, 1, {}};
    for (int i = 0; i < kWidth * kHeight; ++i) c.pixels.push_back(static_cast<uint8_t>(random() % 16));
    cases.push_back(std::move(c));
  }
  cases.push_back({"one pixel", 1, 1, 1, {9}});
  {
    Case c{"enlarged 16 times", 40, 30, 16, {}};
    // About four pixels in five are colour 0, which gives a mix of runs and single dots. Enlarged
    // 16 times, 40 by 30 becomes 640 by 480.
    for (int i = 0; i < 40 * 30; ++i) c.pixels.push_back(static_cast<uint8_t>(random() % 5 == 0 ? random() % 16 : 0));
    std::copy(c.pixels.begin(), c.pixels.begin() + 40, c.pixels.begin() + 40);  // two equal rows
    cases.push_back(std::move(c));
  }
  {
    Case c{"enlarged 3 times", kWidth, 20, 3, {}};
    const std::vector<uint8_t> screen = TestScreen();
    // Neighbouring rows of the stripes differ, so after enlarging, the only rows equal to the one
    // above are the copies made by the scale. The filter count further down depends on that.
    c.pixels.assign(screen.begin(), screen.begin() + kWidth * 20);
    cases.push_back(std::move(c));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is numbered by the case's position in the vector. This needs c to be a reference
    // into cases; a copy would have an unrelated address.
    const std::string path = PathOf(std::string("case-") + std::to_string(&c - cases.data()) + ".png");
    std::string error;
    ASSERT_TRUE(png_writer::WriteIndexed(path, c.pixels.data(), c.width, c.height, error, c.scale)) << error;
    const int width = c.width * c.scale;
    const int height = c.height * c.scale;
    std::vector<uint8_t> expected(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Integer division maps each enlarged pixel back to its source: at scale 3, columns 6, 7
        // and 8 all come from column 2.
        expected[static_cast<size_t>(y) * width + x] = c.pixels[static_cast<size_t>(y / c.scale) * c.width + x / c.scale];
      }
    }
    png_reader::Image image;
    ASSERT_TRUE(png_reader::Read(path, image, error)) << error;
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(image.palette, std::vector<uint32_t>(std::begin(palette::kColours), std::end(palette::kColours)));
    EXPECT_TRUE(image.indices == expected);
    if (width > 20000) continue;  // slow to read in Python, and libpng has read it
    PythonRead python;
    ASSERT_TRUE(ReadWithPython(path, python, error)) << error;
    EXPECT_EQ(python.width, width);
    EXPECT_EQ(python.height, height);
    EXPECT_EQ(python.palette, PaletteText());
    EXPECT_TRUE(python.indices == expected);
    // A row that repeats the one above is filtered "Up" (all zeros), any
    // other is as it is.
    if (c.scale == 3) {
      // The 20 source rows become 60. The first of each three is stored with filter 0 (none), the
      // two copies below it with filter 2 (Up), which makes 20 and 40.
      EXPECT_EQ(python.filters, "0:20,2:40");
    }
  }
}

TEST_F(PngTest, UnwritableTargetIsReportedWithPathAndReason) {
  const std::vector<uint8_t> pixels = TestScreen();
  const std::string path = PathOf("no/such/directory/screen.png");
  std::string error;
  // The folders in the path do not exist and the writer is not expected to create them. The
  // message must carry the system's own reason besides the path.
  EXPECT_FALSE(png_writer::WriteIndexed(path, pixels.data(), kWidth, kHeight, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(PngTest, BadImagesAreRefusedWithoutLeavingAFile) {
  std::vector<uint8_t> pixels = TestScreen();
  // Colour numbers run from 0 to 15, so 16 is the first one outside. A single such pixel in the
  // second row is enough for the whole picture to be refused.
  pixels[1234] = 16;
  // Wider than libpng and others read.
  const int tooWide = 2'000'000;
  // A real buffer of the full width, so the pointer passed below is valid for every pixel the case
  // claims to have.
  const std::vector<uint8_t> line(tooWide, 0);
  struct Case {
    const char* name;
    const uint8_t* pixels;
    int width;
    int height;
  };
  const Case cases[] = {
      {"colour number outside the palette", pixels.data(), kWidth, kHeight},
      {"no pixels", nullptr, kWidth, kHeight},
      {"zero width", pixels.data(), 0, kHeight},
      {"wider than the common readers take", line.data(), tooWide, 1},
  };
  for (const Case& testCase : cases) {
    const std::string path = PathOf("bad.png");
    std::string error;
    EXPECT_FALSE(png_writer::WriteIndexed(path, testCase.pixels, testCase.width, testCase.height,
                                          error))
        << testCase.name;
    EXPECT_NE(error.find(path), std::string::npos) << testCase.name << ": " << error;
    // All cases share one path, so a file left by any of them would be noticed here.
    EXPECT_FALSE(std::filesystem::exists(path)) << testCase.name;
  }
}

TEST_F(PngTest, AWriteThatFailsOrIsCutShortLeavesTheEarlierFile) {
  const std::vector<uint8_t> pixels = TestScreen();
  const std::string path = PathOf("screen.png");
  std::string error;
  ASSERT_TRUE(png_writer::WriteIndexed(path, pixels.data(), kWidth, kHeight, error)) << error;
  const std::string earlier = test_support::ReadFile(path);
  // A file-size limit stands for a full disk.
  std::vector<uint8_t> noise(kWidth * kHeight);
  uint32_t seed = 1;
  // The top four bits of the generator give colours 0 to 15. Such noise hardly compresses, so its
  // file needs far more room than the limit set below, which is half the size of the regular
  // stripes.
  for (uint8_t& pixel : noise) pixel = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 28);
  rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit full = before;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again without special rights.
  full.rlim_cur = earlier.size() / 2;
  // Passing the file-size limit sends SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write call fails with an error instead, and the writer gets to report it.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  // The result is kept and checked only after the limit is back in place. The limit holds for the
  // whole process, so it would also hit test output sent to a file and the tests that follow.
  const bool written = png_writer::WriteIndexed(path, noise.data(), kWidth, kHeight, error);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
  EXPECT_TRUE(test_support::ReadFile(path) == earlier);
  // Nothing else is left in the folder, no temporary file either.
  int files = 0;
  // Goes through the folder itself, so a leftover is counted whatever its name is.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory_)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(PngTest, ANewPictureReplacesTheFileALinkNamesAndKeepsItsRights) {
  const std::vector<uint8_t> pixels = TestScreen();
  const std::string real = PathOf("real.png");
  const std::string link = PathOf("link.png");
  std::ofstream(real) << "old";
  // Rights set explicitly, and unlike the 0644 a new file usually gets, so that a file created
  // afresh without taking them over would show.
  std::filesystem::permissions(real, std::filesystem::perms(0640));
  std::filesystem::create_symlink(real, link);
  std::string error;
  ASSERT_TRUE(png_writer::WriteIndexed(link, pixels.data(), kWidth, kHeight, error)) << error;
  // Renaming a finished file onto the link's own path would replace the link and leave real.png
  // with its old text. The link must survive and the picture must arrive in the file it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  png_reader::Image image;
  ASSERT_TRUE(png_reader::Read(real, image, error)) << error;
  EXPECT_EQ(image.indices, pixels);
  EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0640));
}

TEST_F(PngTest, ReaderTurnsScreenColoursOfAnRgbFileIntoColourNumbers) {
  // As a window capture would be saved: RGB, one pixel not a screen colour.
  const uint32_t colours[4] = {palette::kColours[0], palette::kColours[9], palette::kColours[15],
                               0x123456};
  uint8_t rgbBytes[4 * 3];
  for (int index = 0; index < 4; ++index) {
    // Splits each colour into red, green and blue bytes in that order: 0x123456 becomes 0x12,
    // 0x34, 0x56.
    rgbBytes[3 * index] = static_cast<uint8_t>(colours[index] >> 16);
    rgbBytes[3 * index + 1] = static_cast<uint8_t>(colours[index] >> 8);
    rgbBytes[3 * index + 2] = static_cast<uint8_t>(colours[index]);
  }
  // libpng's simplified interface wants the structure zeroed and its version set before any call.
  // In the write below, the row stride of 0 means rows packed without gaps.
  png_image written{};
  written.version = PNG_IMAGE_VERSION;
  written.width = 2;
  written.height = 2;
  written.format = PNG_FORMAT_RGB;
  const std::string path = PathOf("capture.png");
  ASSERT_TRUE(png_image_write_to_file(&written, path.c_str(), 0, rgbBytes, 0, nullptr));

  png_reader::Image image;
  std::string error;
  ASSERT_TRUE(png_reader::Read(path, image, error)) << error;
  EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(image.rgb, std::vector<uint32_t>(std::begin(colours), std::end(colours)));
  // The reader does not refuse a file for a colour outside the palette. That pixel gets the marker
  // value in indices, while rgb still holds its true colour.
  EXPECT_EQ(image.indices, (std::vector<uint8_t>{0, 9, 15, png_reader::kNotAScreenColour}));
}

TEST_F(PngTest, ReaderReportsFilesItCannotRead) {
  const std::vector<uint8_t> pixels = TestScreen();
  std::string error;
  const std::string whole = PathOf("whole.png");
  ASSERT_TRUE(png_writer::WriteIndexed(whole, pixels.data(), kWidth, kHeight, error)) << error;
  const std::string truncated = PathOf("truncated.png");
  std::filesystem::copy_file(whole, truncated);
  // The first half still has a valid signature and header, so the reader can only find the fault
  // once it is reading the picture data.
  std::filesystem::resize_file(truncated, std::filesystem::file_size(whole) / 2);
  const std::string text = PathOf("text.png");
  std::ofstream(text) << "not an image at all";

  for (const std::string& path : {truncated, text, PathOf("absent.png")}) {
    png_reader::Image image;
    // Clears the message of the file before, so that the check below sees only what this read
    // reports.
    error.clear();
    EXPECT_FALSE(png_reader::Read(path, image, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

}  // namespace

// Pictures of the paper, made row by row: white rows, rows of dots that
// repeat, noise, a grey line, and rows too wide for a block's pieces. libpng
// reads every pixel back as grey, and the density is the one given.
TEST_F(PngTest, GreyPicturesWrittenRowByRowReadBackWithTheirDensity) {
  struct Case {
    const char* name;
    int width;
    int height;
    double dotsPerInch;
  };
  // Only the page has enough rows to reach the noise and the grey line; the six rows of the wide
  // picture are three white and three dotted. A density of 0 stands for none given.
  const Case cases[] = {{"a page at 180 dpi", 1440, 60, 180}, {"rows wider than a block", 20000, 6, 360},
                        {"one pixel", 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t seed = 3;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        uint8_t grey = 255;
        // Within every ten rows, rows 3 to 5 are dotted, row 7 is noise, row 9 is a flat grey and
        // the others are white. Equal and changing rows thus follow each other in both orders.
        if (y % 10 >= 3 && y % 10 < 6) grey = x % 7 < 2 ? 0 : 255;  // three equal rows
        if (y % 10 == 7) grey = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        if (y % 10 == 9) grey = 192;
        pixels.push_back(grey);
      }
    }
    const std::string path = PathOf("paper.png");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_writer::GreyRows picture;
    std::string error;
    // Begin comes first, then one Row for each row of the picture, then End. Once a step fails,
    // the later ones are skipped, so error still holds the reason of the first failure.
    bool written = picture.Begin(file, c.width, c.height, c.dotsPerInch, error);
    for (int y = 0; written && y < c.height; ++y)
      written = picture.Row(pixels.data() + static_cast<size_t>(y) * c.width, error);
    written = written && picture.End(error);
    // GreyRows writes to a file the caller opened, and the caller closes it. It has to be closed
    // before reading back, as bytes may still wait in the stream's buffer.
    std::fclose(file);
    ASSERT_TRUE(written) << error;

    png_reader::Image image;
    ASSERT_TRUE(png_reader::Read(path, image, error)) << error;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.bitDepth, 8);
    EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_GRAY);
    std::vector<uint32_t> expected;
    // Multiplying by 0x010101 repeats the grey in all three channels: 192 is 0xC0 and becomes
    // 0xC0C0C0.
    for (const uint8_t grey : pixels) expected.push_back(grey * 0x010101u);
    EXPECT_TRUE(image.rgb == expected);
    const std::string bytes = test_support::ReadFile(path);
    // Looks for the density chunk by its name in the raw bytes. After the four letters come the
    // dots per unit across, the same downwards, four bytes each, and one byte for the unit.
    const size_t density = bytes.find("pHYs");
    if (c.dotsPerInch == 0) {
      EXPECT_EQ(density, std::string::npos);
      continue;
    }
    ASSERT_NE(density, std::string::npos);
    // PNG numbers have their highest byte first. Each char goes through uint8_t, because where
    // char is signed a byte of 0x80 or more would otherwise widen to a negative number and spoil
    // the bits above it.
    const auto dotsPerMetre = static_cast<uint32_t>(static_cast<uint8_t>(bytes[density + 4])) << 24 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bytes[density + 5])) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bytes[density + 6])) << 8 |
                              static_cast<uint8_t>(bytes[density + 7]);
    // An inch is 0.0254 m, and adding 0.5 rounds to the nearest: 180 dpi is 7086.6 and is stored
    // as 7087, 360 dpi is 14173.2 and is stored as 14173.
    EXPECT_EQ(dotsPerMetre, static_cast<uint32_t>(c.dotsPerInch / 0.0254 + 0.5));
    EXPECT_EQ(bytes.substr(density + 4, 4), bytes.substr(density + 8, 4));
    EXPECT_EQ(bytes[density + 12], 1);  // per metre
  }
}

// A row too many, rows too few, a picture no reader takes and a disk that
// is full are each refused with the reason.
TEST_F(PngTest, GreyPicturesRefuseWrongRowCountsAndReportWriteFailures) {
  const std::vector<uint8_t> row(64, 255);
  std::string error;
  png_writer::GreyRows picture;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(picture.Begin(file, 64, 1, 180, error)) << error;
  ASSERT_TRUE(picture.Row(row.data(), error)) << error;
  EXPECT_FALSE(picture.Row(row.data(), error));
  EXPECT_EQ(error, "a row beyond the picture");
  // Begin is called again on the same object after a refused row and without an End. It must start
  // afresh, with the row count back at zero.
  ASSERT_TRUE(picture.Begin(file, 64, 2, 180, error)) << error;
  ASSERT_TRUE(picture.Row(row.data(), error)) << error;
  EXPECT_FALSE(picture.End(error));
  EXPECT_EQ(error, "the picture lacks rows");
  // One more than the largest side is refused by Begin itself, before any row is given, and the
  // message names the size asked for.
  EXPECT_FALSE(picture.Begin(file, 64, int64_t{png_writer::kMostPixelsPerSide} + 1, 180, error));
  EXPECT_NE(error.find("64 x 1000001"), std::string::npos) << error;
  std::fclose(file);

  // On Linux every write to /dev/full fails with "no space left". Where the device is missing, the
  // test is marked as skipped, though the checks above have already run.
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  // Without a buffer in the stream, a failed write is known at once. Otherwise the bytes could sit
  // in the buffer and the error would first appear at fclose, after End had reported success.
  std::setvbuf(full, nullptr, _IONBF, 0);
  ASSERT_TRUE(picture.Begin(full, 64, 1, 180, error)) << error;
  ASSERT_TRUE(picture.Row(row.data(), error)) << error;
  // Begin and Row are expected to succeed even on the full device with a picture this small. It is
  // End that has to return the system's reason, so a caller may not take accepted rows for written
  // ones.
  EXPECT_FALSE(picture.End(error));
  EXPECT_EQ(error, std::strerror(ENOSPC));
  std::fclose(full);
}
