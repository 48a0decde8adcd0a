// SPDX-License-Identifier: GPL-3.0-or-later
// The command HardCopy of the real program, run headless with --printer, and
// the preview tool on what it printed.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hardcopy/band_reader.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace {

using band_reader::Band;
using test_support::OutputPath;
using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunHeadless;

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

// From Name, the start-up entry, down to HardCopy.
const std::string kToHardCopy = Repeat("{Down}", 21);
// "Printer x2" to No in "Grid & Prin", the sub-menu closed, then down to HardCopy.
const std::string kNaturalSizeToHardCopy = Repeat("{Down}", 19) + "{Enter}{Down}{Down}{Down}{Enter}{Down}{Enter}{Down}{Down}";

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Runs the tool through the shell and gives its exit status as text, or "killed" when the shell
// itself did not exit normally. The old picture is removed first, so that a test which finds no
// picture afterwards knows that this run left none. The error output goes through a file beside
// the picture.
std::string Preview(const std::string& streamPath, const std::string& picturePath, std::string& standardError) {
  const std::string tool = ESCP2PNG_PATH;
  const std::string errorPath = picturePath + ".stderr";
  unlink(picturePath.c_str());
  const std::string command = "'" + tool + "' '" + streamPath + "' '" + picturePath + "' 2>'" + errorPath + "'";
  const int status = std::system(command.c_str());
  standardError = ReadFile(errorPath);
  return WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "killed";
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// Takes a screenshot just before the copy and holds it against the same copy in two forms: the
// bits in the printer stream, then the pixels the preview tool draws from that stream. Both sizes
// go through the same checks.
TEST(HardCopyCommand, PrintsTheScreenAsItWasAndThePreviewShowsIt) {
  struct Case {
    const char* name;
    std::string keys;
    // Printer dots for one screen dot, across and down.
    int scale;
  };
  const Case cases[] = {{"double", kToHardCopy, 2}, {"natural", kNaturalSizeToHardCopy, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("hardcopy_") + c.name;
    const std::string streamPath = OutputPath(name + ".prn");
    const std::string shotPath = OutputPath(name + "_printed.png");
    // A stream left by an earlier run must not be what is measured below.
    unlink(streamPath.c_str());
    // The shot stands before the Enter that starts the copy, so it holds the menu as it was when
    // the command was given.
    const ProgramRun run = RunHeadless(name, c.keys + "{Shot:" + shotPath + "}{Enter}", {"--printer", streamPath});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // The star was on HardCopy when the copy began; that it is on Name again shows that the menu
    // started afresh afterwards.
    EXPECT_EQ(run.Row(3), "*Name") << run.Text();

    png_reader::Image shot;
    std::string error;
    ASSERT_TRUE(png_reader::Read(shotPath, shot, error)) << error;
    // A colour index other than 0 counts as a lit dot. Rows are taken as 640 wide, without a check
    // against the size of the shot.
    auto isDot = [&](int x, int y) { return shot.indices[static_cast<size_t>(y) * 640 + x] != 0; };
    int screenDots = 0;
    for (int y = 0; y < 456; ++y)
      for (int x = 0; x < 640; ++x) screenDots += isDot(x, y);
    // On an empty screen the comparisons below would hold for an empty copy as well.
    ASSERT_GT(screenDots, 1000) << "the menu is on the screen";

    // Two line feeds around the first beep, the copy, and no form feed.
    const std::string stream = ReadFile(streamPath);
    // Five blanks, the five bytes of the ESC * header, three bytes per column and the line feed:
    // 1931 bytes at natural size, 3851 at double size. With 38 double-size bands the whole stream
    // is 2 + 5 + 38 * 3851 = 146345 bytes.
    const size_t bandBytes = 5 + 5 + 3 * 640 * c.scale + 1;
    EXPECT_EQ(stream.size(), 2 + 5 + (19 * c.scale) * bandBytes);
    EXPECT_EQ(stream.substr(0, 2), "\n\n");
    std::vector<Band> bands;
    ASSERT_TRUE(band_reader::ReadHardCopy(stream, 2, bands, error)) << error;
    // 19 bands of 24 pins are the 456 screen rows; at double size twice as many are needed.
    ASSERT_EQ(bands.size(), 19u * c.scale);
    // Mismatches are counted and checked once, so a shifted picture gives one failure instead of
    // up to a million.
    int wrongDots = 0;
    for (size_t b = 0; b < bands.size(); ++b) {
      EXPECT_EQ(bands[b].blanks, 5);
      EXPECT_EQ(bands[b].mode, 39);
      EXPECT_EQ(bands[b].announcedColumns, 640 * c.scale);
      // Goes back from printer dot to screen dot by integer division. At double size column 7 and
      // pin 5 of band 1 belong to screen dot x = 7 / 2 = 3, y = 24 / 2 + 5 / 2 = 14.
      for (int column = 0; column < 640 * c.scale; ++column)
        for (int pin = 0; pin < 24; ++pin)
          wrongDots += band_reader::Dot(bands[b], column, pin) !=
                       isDot(column / c.scale, static_cast<int>(b) * 24 / c.scale + pin / c.scale);
    }
    EXPECT_EQ(wrongDots, 0);

    // At 180 dots per inch the page is 8 inches wide; the picture starts
    // below the two line feeds of 1/6 inch and right of five blanks of 1/10.
    const std::string picturePath = OutputPath(name + "_page.png");
    std::string toolError;
    ASSERT_EQ(Preview(streamPath, picturePath, toolError), "0") << toolError;
    png_reader::Image page;
    ASSERT_TRUE(png_reader::Read(picturePath, page, error)) << error;
    EXPECT_EQ(page.width, 1440);
    // Two line feeds of 30 dots make the 60; at double size the page is 60 + 38 * 24 = 972 high.
    EXPECT_EQ(page.height, 60 + static_cast<int>(bands.size()) * 24);
    int wrongPixels = 0;
    int pageDots = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        const uint32_t colour = page.rgb[static_cast<size_t>(y) * page.width + x];
        pageDots += colour == kBlack;
        // Five blanks are 5 * 18 = 90 pixels. Division rounds toward zero, so at double size x =
        // 89 also gives column 0; the test for x >= 90 below is what keeps the margin out, and y
        // works the same way.
        const int screenX = (x - 90) / c.scale;
        const int screenY = (y - 60) / c.scale;
        if (x >= 90 && y >= 60 && screenX < 640 && screenY < 456)
          wrongPixels += colour != (isDot(screenX, screenY) ? kBlack : kWhite);
      }
    EXPECT_EQ(wrongPixels, 0);
    // The loop compares only pixels inside the picture, but counts black over the whole page. Once
    // the inside agrees, the total can match only if the margins hold no black. At double size a
    // screen dot makes four.
    EXPECT_EQ(pageDots, screenDots * c.scale * c.scale) << "dots outside the picture";
  }
}

TEST(HardCopyCommand, WithoutPrinterOptionTheBytesGoToAFileInTheCurrentFolder) {
  const std::string folder = OutputPath("hardcopy_default_target");
  // The result is not looked at, because the folder may be there from an earlier run.
  mkdir(folder.c_str(), 0755);
  const std::string target = folder + "/zerlin-printer.prn";
  unlink(target.c_str());
  const ProgramRun run = RunHeadless("hardcopy_default_target", kToHardCopy + "{Enter}", {}, folder);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  // The same double-size copy as above: 38 bands with 3 * 1280 = 3840 data bytes each.
  EXPECT_EQ(ReadFile(target).size(), 2 + 5 + 38 * (5 + 5 + 3840 + 1));
}

TEST(HardCopyCommand, EStopsItBetweenBands) {
  const std::string streamPath = OutputPath("hardcopy_stopped.prn");
  const ProgramRun run =
      RunHeadless("hardcopy_stopped", kToHardCopy + "{Enter}{Busy:E:4}", {"--printer", streamPath});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  std::vector<Band> bands;
  std::string error;
  // The reader refuses a band that is cut short, so success here means that the stream ends right
  // after a whole band.
  ASSERT_TRUE(band_reader::ReadHardCopy(ReadFile(streamPath), 2, bands, error)) << error;
  // A full copy at this size would have 38.
  EXPECT_EQ(bands.size(), 3u);
  EXPECT_EQ(run.Row(3), "*Name") << run.Text();
}

// The targets fail at different moments: a folder and a missing path cannot be opened for writing,
// while /dev/full opens and then refuses the bytes. Each has to give the message on the screen and
// on standard error, and leave the program running.
TEST(HardCopyCommand, ATargetThatCannotBeWrittenIsShownAndTheProgramGoesOn) {
  struct Case {
    std::string target;
    std::string message;
  };
  std::vector<Case> cases = {
      {OutputPath("hardcopy_a_folder"), "(Is a directory)"},
      {"/nonexistent/p.prn", "/nonexistent/p.prn (No such file or directory)"},
  };
  // The folder has to exist before the runs, or its path would be an ordinary file name that can
  // be written.
  mkdir(cases[0].target.c_str(), 0755);
  // Not every system has this device, so the case is added only where it is found.
  if (Exists("/dev/full")) cases.push_back({"/dev/full", "/dev/full (No space left on device)"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const ProgramRun shown = RunHeadless("hardcopy_unwritable", kToHardCopy + "{Enter}", {"--printer", c.target});
    ASSERT_EQ(shown.exitStatus, 0) << shown.standardError;
    const std::string row = shown.Row(25);
    // The Japanese text says that output to the printer is not possible. The comparison counts
    // bytes, so start.size() cuts the row exactly after this text.
    const std::string start = " Initプリンタに出力出来ない: ";
    EXPECT_EQ(row.substr(0, start.size()), start) << shown.Text();
    EXPECT_NE(row.find(c.message), std::string::npos) << row;
    EXPECT_NE(shown.standardError.find("morvat: printer target " + c.target), std::string::npos)
        << shown.standardError;

    // A key takes the message away; the menu is back and works.
    const ProgramRun after =
        RunHeadless("hardcopy_unwritable_after", kToHardCopy + "{Enter} {Down}", {"--printer", c.target});
    ASSERT_EQ(after.exitStatus, 0);
    EXPECT_EQ(after.Row(25), " Initデータ初期化") << after.Text();
    // The blank after Enter takes the message away, and Down then moves the star from Name in row
    // 3 to the next entry in row 4.
    EXPECT_EQ(after.Row(4), "*Area X,Y,Z 軸");
  }
}

// Mixes three densities on one page and checks the corners of single dots. The pieces of the
// stream carry explicit lengths, because they contain zero bytes that would end a plain C string.
TEST(Preview, DensitiesAndSheetsOfAHandMadeStream) {
  // Two columns at 120 dots per inch, pin 0 then pin 23, one at 90 with
  // all three bytes full; then a form feed, a line feed and one column at
  // 180 dots per inch, pin 0, on the next sheet.
  const std::string stream = std::string("\x1B@\x1B\x33\x18 \x1B*\x21\x02\x00", 11) + std::string("\x80\0\0\0\0\x01", 6) +
                             std::string("\x1B*\x26\x01\x00\xFF\xFF\xFF\n\f\n", 11) +
                             std::string("\x1B*\x27\x01\x00\x80\0\0", 8);
  const std::string streamPath = test_support::WriteFixture("preview_densities.prn", stream);
  const std::string picturePath = OutputPath("preview_densities.png");
  std::string error;
  ASSERT_EQ(Preview(streamPath, picturePath, error), "0") << error;
  png_reader::Image page;
  ASSERT_TRUE(png_reader::Read(picturePath, page, error)) << error;
  // Not all at 180: 360 pixels per inch both ways, a pin two rows high. The
  // page ends with its last band.
  ASSERT_EQ(page.width, 8 * 360);
  // In steps of 1/180 inch: the form feed leads to 11 * 180 = 1980, the line feed adds 24 and the
  // last band is 24 high. That makes 2028 steps, or 4056 pixel rows.
  ASSERT_EQ(page.height, 2 * (11 * 180 + 24 + 24));
  auto at = [&](int x, int y) { return page.rgb[static_cast<size_t>(y) * page.width + x]; };
  const int left = 36;  // one blank
  EXPECT_EQ(at(left, 0), kBlack);
  // The far corner of the first dot, three pixels wide and two high.
  EXPECT_EQ(at(left + 2, 1), kBlack);
  EXPECT_EQ(at(left, 2), kWhite);  // pin 1
  EXPECT_EQ(at(left + 3, 45), kWhite);
  // Pin 23 starts at row 2 * 23 = 46, and the second column at left + 3.
  EXPECT_EQ(at(left + 3, 46), kBlack);  // second column, pin 23
  EXPECT_EQ(at(left + 5, 47), kBlack);
  // The single column at 90 dots per inch follows two columns of three pixels, so it covers left +
  // 6 to left + 9.
  for (int x = left + 6; x < left + 10; ++x) EXPECT_EQ(at(x, 0), kBlack) << x;
  EXPECT_EQ(at(left + 10, 0), kWhite);
  EXPECT_EQ(at(left + 9, 48), kWhite);  // below the band
  EXPECT_EQ(at(100, 2 * 11 * 180), 0xC0C0C0u) << "the top edge of the second sheet";
  EXPECT_EQ(at(100, 2 * 11 * 180 - 1), kWhite);
  // The second sheet's band has no blank before it, so its dot starts at x = 0. At 180 dots per
  // inch it is two pixels wide and two high.
  const int sheetBand = 2 * (11 * 180 + 24);
  EXPECT_EQ(at(0, sheetBand), kBlack);
  EXPECT_EQ(at(1, sheetBand + 1), kBlack);
  EXPECT_EQ(at(2, sheetBand), kWhite);
  EXPECT_EQ(at(0, sheetBand + 2), kWhite);
}

// Each copy is measured as a page by itself. The twenty together take 972 + 19 * 960 = 19212 dots
// of paper, about 107 inches, which is more than the 100 inches a single page may have in the
// refusals below.
TEST(Preview, EachCopyIsAPictureOfItsOwnAlsoAfterNineteenDoubleSizeCopies) {
  // 20 double-size copies are more than 100 inches of paper in all.
  const std::string streamPath = OutputPath("preview_twenty_copies.prn");
  unlink(streamPath.c_str());
  // The keys can simply be repeated, because the menu stands on Name again after each copy.
  const ProgramRun run =
      RunHeadless("preview_twenty_copies", Repeat(kToHardCopy + "{Enter}", 20), {"--printer", streamPath});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  const std::string folder = OutputPath("preview_twenty_copies");
  // The files are counted below, so pictures from an earlier run must be gone.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::string error;
  // The tool's output goes to a file beside the folder, not into it, where it would be counted as
  // a picture.
  const std::string command = "'" + std::string(ESCP2PNG_PATH) + "' '" + streamPath + "' '" + folder + "/page.png' >'" +
                              folder + ".stdout' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(folder + ".stdout");
  EXPECT_EQ(ReadFile(folder + ".stdout"),
            "escp2png: 20 copies: " + folder + "/page.png to " + folder + "/page-20.png\n");
  // The two line feeds before a copy go 1/6 inch each on a fresh printer
  // and one band each (the spacing the copy before left) after that: the
  // first picture has a deeper top margin, the others are all the same.
  png_reader::Image page;
  ASSERT_TRUE(png_reader::Read(folder + "/page.png", page, error)) << error;
  EXPECT_EQ(page.width, 1440);
  EXPECT_EQ(page.height, 60 + 38 * 24);
  ASSERT_TRUE(png_reader::Read(folder + "/page-2.png", page, error)) << error;
  EXPECT_EQ(page.width, 1440);
  // Two line feeds of 24 dots instead of 30 make a top margin of 48.
  EXPECT_EQ(page.height, 48 + 38 * 24);
  const std::string second = ReadFile(folder + "/page-2.png");
  int files = 0;
  // The order of the entries is not defined, so each picture but the first is compared with the
  // second one. EXPECT_TRUE on the comparison keeps the PNG bytes out of a failure message.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++files;
    if (entry.path().filename() != "page.png") {
      EXPECT_TRUE(ReadFile(entry.path().string()) == second) << entry.path();
    }
  }
  EXPECT_EQ(files, 20);
  EXPECT_TRUE(Exists(folder + "/page-20.png"));

  // A stream from a pipe, which cannot be read twice, gives the same.
  const std::string piped = folder + "/piped.png";
  const std::string fromPipe = "cat '" + streamPath + "' | '" + std::string(ESCP2PNG_PATH) + "' /dev/stdin '" + piped +
                               "' >/dev/null 2>'" + folder + ".stderr'";
  // The status of a pipeline is that of its last command, here the tool and not cat.
  ASSERT_EQ(std::system(fromPipe.c_str()), 0) << ReadFile(folder + ".stderr");
  EXPECT_TRUE(ReadFile(folder + "/piped-20.png") == second);
}

TEST(Preview, AStreamOfManyMegabytesIsDrawnInLittleMemory) {
  // Over 16 MiB of bands printed over one another (line spacing 0) make
  // one band's picture. Holding the stream or its dots would take far more
  // than 100 MB; the peak of the tool's memory is read from the system.
  std::string band = std::string("\x1B*\x27\xA0\x05", 5);
  // 1440 columns are announced as 0xA0 + 256 * 5. Even columns fire pin 0 and odd ones nothing, so
  // a band is 5 + 4320 + 1 = 4326 bytes and about 4100 of them fill the stream.
  for (int column = 0; column < 1440; ++column)
    band += column % 2 == 0 ? std::string("\x80\0\0", 3) : std::string(3, '\0');
  band += '\n';
  // The length is given because the last byte, the line spacing, is zero.
  std::string stream = std::string("\x1B@\x1B\x33\0", 5);
  while (stream.size() <= 17 * 1024 * 1024) stream += band;
  const std::string streamPath = test_support::WriteFixture("preview_overprinted.prn", stream);
  const std::string picturePath = OutputPath("preview_overprinted.png");
  // Started directly instead of through Preview, so that wait4 reports the memory of the tool's
  // own process and no shell stands between.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    execl(ESCP2PNG_PATH, ESCP2PNG_PATH, streamPath.c_str(), picturePath.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child at once, so that it does not go on with
    // the tests, and the parent sees a status other than 0.
    _exit(127);
  }
  int status = 0;
  rusage usage {};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kilobytes at the peak";
  png_reader::Image page;
  std::string error;
  ASSERT_TRUE(png_reader::Read(picturePath, page, error)) << error;
  EXPECT_EQ(page.width, 1440);
  // The paper never moves, so thousands of bands leave the height of one.
  EXPECT_EQ(page.height, 24);
  EXPECT_EQ(page.rgb[0], kBlack);
  EXPECT_EQ(page.rgb[1], kWhite);
  EXPECT_EQ(page.rgb[1440], kWhite);  // pin 1
}

// Each stream passes one limit, and the message has to give the sizes from which the tool refused
// it.
TEST(Preview, RefusesStreamsThatPrintNothingOrPaperBeyondReasonBeforeDrawing) {
  // 299 blanks and one column at 120 dots per inch: a line 30 inches wide at
  // 360 pixels per inch, then paper moved 255/180 inch per line feed.
  const std::string wide =
      std::string("\x1B@", 2) + std::string(299, ' ') + std::string("\x1B*\x21\x01\x00\x80\0\0\x1B\x33\xFF", 11);
  // One column at 180 dots per inch without blanks, which ends the page after the paper has moved.
  const std::string band = std::string("\x1B*\x27\x01\x00\x80\0\0", 8);
  struct Case {
    const char* name;
    std::string stream;
    std::string message;
  };
  // The wide line is 299 * 36 + 3 = 10767 pixels. With 70 line feeds the page is 2 * (70 * 255 +
  // 24) = 35748 high, too large by itself. With 17 it is 8718 high and has 93866706 pixels, which
  // is allowed once but not twice for 674 bytes. In the last case 70 line feeds reach 17850 of the
  // 18000 steps in 100 inches, and the 71st, at offset 73, goes past them.
  const Case cases[] = {
      {"empty", "", "the stream is empty, so nothing would be printed"},
      {"stopped_before_its_first_band", "\n\n\x1B@\x1B\x33\x18",
       "the stream holds no band of dots, so nothing would be printed"},
      {"one_huge_page", wide + std::string(70, '\n') + band,
       "offset 301 (0x12D): the page that starts here would be 10767 x 35748 pixels (29.9 x 99.3 inches at 360 dots "
       "per inch), more than a page may have (100000000 pixels)"},
      {"pages_too_large_for_the_bytes", wide + std::string(17, '\n') + band + wide + std::string(17, '\n') + band,
       "offset 638 (0x27E): with the page that starts here, 10767 x 8718 pixels (29.9 x 24.2 inches at 360 dots per "
       "inch), the pages would have 187733412 pixels from 674 bytes, more than the 100690176 such a stream may make "
       "(100000000, and 1024 for each byte)"},
      {"longer_than_100_inches", std::string("\x1B\x33\xFF", 3) + std::string(71, '\n') + band,
       "offset 73 (0x49): the page would be longer than 100 inches"},
  };
  for (const Case& c : cases) {
    const std::string streamPath =
        test_support::WriteFixture(std::string("preview_refused_") + c.name + ".prn", c.stream);
    const std::string picturePath = OutputPath(std::string("preview_refused_") + c.name + ".png");
    std::string error;
    EXPECT_EQ(Preview(streamPath, picturePath, error), "1") << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    // Preview removed any older picture, so a file here could only come from the refused run.
    EXPECT_FALSE(Exists(picturePath)) << c.name;
  }
}

TEST(Preview, RefusesWhatTheHardCopyDoesNotSendNamingTheOffset) {
  struct Case {
    const char* name;
    std::string stream;
    std::string message;
  };
  // Seven bytes, so what follows directly after them is at offset 7.
  const std::string start = "\n\n\x1B@\x1B\x33\x18";
  // The offset is that of the command's first byte, not of the place where the bytes run out: the
  // cut header ends after offset 9 and is still reported at 7. In the first case two valid blanks
  // come before the A, hence 9.
  const Case cases[] = {
      {"text", start + "  A", "offset 9 (0x09): byte 0x41 ('A') is not a command of the hard copy"},
      {"carriage_return", "\r", "offset 0 (0x00): byte 0x0D is not a command"},
      {"other_escape", start + "\x1B\x45", "offset 7 (0x07): ESC 0x45 ('E') is not a command"},
      {"eight_dot_mode", start + std::string("\x1B*\x01\x01\x00\x80", 6), "offset 7 (0x07): ESC * 1: bit-image mode"},
      {"mode_40", start + std::string("\x1B*\x28\x01\x00\x80\x00\x00", 8), "offset 7 (0x07): ESC * 40"},
      {"short_image", start + std::string("\x1B*\x27\x02\x00\x80\x00\x00\x00", 9),
       "offset 7 (0x07): the stream ends inside ESC * 39 of 2 columns: 6 data bytes announced, 4 left"},
      {"cut_header", start + "\x1B*\x27", "offset 7 (0x07): the stream ends inside the header of ESC *"},
      {"cut_spacing", "\x1B\x33", "offset 0 (0x00): the stream ends inside ESC 3"},
      {"lone_escape", start + "\x1B", "offset 7 (0x07): the stream ends inside an ESC command"},
  };
  for (const Case& c : cases) {
    const std::string streamPath = test_support::WriteFixture(std::string("preview_bad_") + c.name + ".prn", c.stream);
    const std::string picturePath = OutputPath(std::string("preview_bad_") + c.name + ".png");
    std::string error;
    EXPECT_EQ(Preview(streamPath, picturePath, error), "1") << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_FALSE(Exists(picturePath)) << c.name;
  }
  std::string error;
  // A stream that cannot be opened gives the same exit status as a refused one; only the message
  // tells them apart.
  EXPECT_EQ(Preview(OutputPath("preview_no_such_stream.prn"), OutputPath("preview_none.png"), error), "1");
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
