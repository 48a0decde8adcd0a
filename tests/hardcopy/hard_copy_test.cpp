// SPDX-License-Identifier: GPL-3.0-or-later
// The hard copy inside the test process: screens of known pixels printed
// into a file and read back band by band, dot by dot.

#include "front_ends/front_ends.h"
#include "hardcopy/hard_copy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "definition/definition_file.h"
#include "hardcopy/band_reader.h"
#include "hardcopy/error_writer.h"
#include "text/console_text.h"
#include "menus/menu.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "shell/shell.h"
#include "support/in_process.h"
#include "support/run_program.h"

namespace {

using band_reader::Band;
using band_reader::Dot;
using hardcopy::HardCopyEnd;
using hardcopy::PrinterType;
using hardcopy::PrintScale;
using hardcopy::VGAHardCopy;

struct WaitedForKey {};
[[noreturn]] void ThrowWaitedForKey() { throw WaitedForKey{}; }

class HardCopy : public ::testing::Test {
 protected:
  // The headless screen with the printer target in the test output folder,
  // made anew for each test.
  void Start(const std::string& keys = "", const std::string& printerPath = "",
             const std::vector<std::string>& arguments = {}) {
    path_ = printerPath;
    if (path_.empty()) {
      path_ = test_support::OutputPath(std::string("hardcopy_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".prn");
      unlink(path_.c_str());
    }
    platform::Options options;
    options.headless = true;
    options.keyScript = keys;
    options.clock = "2026-12-19 06:08";
    options.printerPath = path_;
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    front_ends::Install();
    platform::StartWithOptions(options, static_cast<int>(pointers.size()), pointers.data());
    platform::SetScriptEndHandler(ThrowWaitedForKey);
    graphics::SetVideoMode(18);
    hardcopy::InitHardCopy();
  }

  // What reached the target; the job is ended first so that it is all there.
  std::string Printed() {
    printer::Failure failure;
    EXPECT_TRUE(printer::EndJob(failure)) << failure.target << ": " << failure.reason;
    return test_support::ReadFile(path_);
  }

  std::vector<Band> PrintedBands() {
    std::vector<Band> bands;
    std::string error;
    EXPECT_TRUE(band_reader::ReadHardCopy(Printed(), 0, bands, error)) << error;
    return bands;
  }

  bool TargetExists() const {
    struct stat info {};
    return stat(path_.c_str(), &info) == 0;
  }

  std::string path_;
};

// Every colour in every place, so that a dot in the wrong bit, column or
// band shows.
void PaintPattern() {
  uint32_t seed = 12345;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      seed = seed * 1103515245u + 12345u;
      graphics::PlotPixel(x, y, static_cast<int>((seed >> 16) % 16));
    }
}

TEST_F(HardCopy, TheShellsCallPrintsEveryPixelOfRowsZeroTo455) {
  struct Case {
    PrintScale scale;
    size_t bandCount;
    int rowsPerBand;
    int announcedColumns;
    size_t length;  // reset and spacing, then bands of 5 blanks, header, data, LF
  };
  const Case cases[] = {
      {PrintScale::Natural, 19, 24, 640, 5 + 19 * (5 + 5 + 1920 + 1)},
      {PrintScale::Double, 38, 12, 1280, 5 + 38 * (5 + 5 + 3840 + 1)},
  };
  for (const Case& c : cases) {
    Start();
    PaintPattern();  // rows 456..479 too, which must stay off the paper
    ASSERT_EQ(VGAHardCopy(PrinterType::EscP, 0, 639, 0, 455, 39, 5, c.scale), HardCopyEnd::Printed);
    const std::string printed = Printed();
    EXPECT_EQ(printed.size(), c.length);
    std::vector<Band> bands;
    std::string error;
    ASSERT_TRUE(band_reader::ReadHardCopy(printed, 0, bands, error)) << error;
    ASSERT_EQ(bands.size(), c.bandCount);
    const bool doubled = c.scale == PrintScale::Double;
    int wrongDots = 0;
    for (size_t b = 0; b < bands.size(); ++b) {
      const Band& band = bands[b];
      EXPECT_EQ(band.blanks, 5);
      EXPECT_EQ(band.mode, 39);
      EXPECT_EQ(band.announcedColumns, c.announcedColumns);
      // The bands cover rows 0..455 exactly, so this checks every data bit.
      for (int column = 0; column < band.announcedColumns; ++column)
        for (int pin = 0; pin < 24; ++pin) {
          const int x = doubled ? column / 2 : column;
          const int y = static_cast<int>(b) * c.rowsPerBand + (doubled ? pin / 2 : pin);
          if (Dot(band, column, pin) != (graphics::ReadPixel(x, y) != 0)) ++wrongDots;
        }
    }
    EXPECT_EQ(wrongDots, 0);
  }
}

TEST_F(HardCopy, DotsLieInTheirBitsAndOnlyTheRectangleIsPrinted) {
  // Columns 100..102, rows 50..73: one band at natural size, two at double.
  const struct {
    int x, y;
  } inside[] = {{100, 50}, {101, 61}, {102, 73}}, outside[] = {{99, 50}, {103, 50}, {100, 49}};
  struct Case {
    PrintScale scale;
    std::vector<std::vector<uint8_t>> bandData;
  };
  const Case cases[] = {
      // Pin 0 is bit 7 of the first byte; pin 11 bit 4 of the second; pin 23 bit 0 of the third.
      {PrintScale::Natural, {{0x80, 0, 0, 0, 0x10, 0, 0, 0, 0x01}}},
      // Each row drives two pins, each column goes twice: row 61 is pins 22 and 23 of
      // the first band, row 73 pins 22 and 23 of the second.
      {PrintScale::Double,
       {{0xC0, 0, 0, 0xC0, 0, 0, 0, 0, 0x03, 0, 0, 0x03, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0, 0, 0x03}}},
  };
  for (const Case& c : cases) {
    Start();
    for (const auto& p : inside) graphics::PlotPixel(p.x, p.y, 1);  // dark blue is a dot too
    for (const auto& p : outside) graphics::PlotPixel(p.x, p.y, 15);
    ASSERT_EQ(VGAHardCopy(PrinterType::EscP, 100, 102, 50, 73, 39, 0, c.scale), HardCopyEnd::Printed);
    const std::vector<Band> bands = PrintedBands();
    ASSERT_EQ(bands.size(), c.bandData.size());
    for (size_t b = 0; b < bands.size(); ++b) {
      EXPECT_EQ(bands[b].announcedColumns, c.scale == PrintScale::Double ? 6 : 3);
      EXPECT_EQ(bands[b].data, c.bandData[b]) << "band " << b;
    }
  }
}

TEST_F(HardCopy, RowsBelowTheScreenPrintWhite) {
  Start();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 4; ++x) graphics::PlotPixel(x, y, 15);
  // One band from row 470: pins 0..9 on the screen, 10..23 below it.
  ASSERT_EQ(VGAHardCopy(PrinterType::EscP, 0, 3, 470, 470, 39, 0, PrintScale::Natural), HardCopyEnd::Printed);
  const std::vector<Band> bands = PrintedBands();
  ASSERT_EQ(bands.size(), 1u);
  for (int column = 0; column < 4; ++column)
    for (int pin = 0; pin < 24; ++pin) EXPECT_EQ(Dot(bands[0], column, pin), pin < 10) << column << "/" << pin;
}

TEST_F(HardCopy, BlanksBeforeEachBandOnlyForMarginsFrom1To131) {
  const struct {
    uint16_t margin;
    int blanks;
  } cases[] = {{0, 0}, {1, 1}, {5, 5}, {131, 131}, {132, 0}, {500, 0}, {65535, 0}};
  for (const auto& c : cases) {
    Start();
    ASSERT_EQ(VGAHardCopy(PrinterType::EscP, 0, 7, 0, 47, 39, c.margin, PrintScale::Natural), HardCopyEnd::Printed);
    const std::vector<Band> bands = PrintedBands();
    ASSERT_EQ(bands.size(), 2u) << c.margin;
    for (const Band& band : bands) EXPECT_EQ(band.blanks, c.blanks) << c.margin;
  }
}

TEST_F(HardCopy, ArgumentsThatMakeNoBitImageGiveTheUsageLineAndNoPrinterBytes) {
  struct Case {
    uint16_t mode;
    uint16_t xLeft, xRight;
    PrintScale scale;
    bool refused;
  };
  const Case cases[] = {
      {33, 0, 9, PrintScale::Natural, false},
      {38, 0, 9, PrintScale::Natural, false},
      {39, 0, 9, PrintScale::Natural, false},
      {40, 0, 9, PrintScale::Natural, true},
      {32, 0, 9, PrintScale::Double, true},
      {0, 0, 9, PrintScale::Natural, true},
      {39 + 256, 0, 9, PrintScale::Natural, true},  // not 39 in its low byte either
      {39, 9, 8, PrintScale::Natural, true},        // right of left
      {39, 0, 65534, PrintScale::Natural, false},   // 65535 columns: nL nH can say so
      {39, 0, 32767, PrintScale::Double, true},     // 65536 dots: they cannot
  };
  for (const Case& c : cases) {
    Start();
    ::testing::internal::CaptureStderr();
    const HardCopyEnd end = VGAHardCopy(PrinterType::EscP, c.xLeft, c.xRight, 0, 0, c.mode, 5, c.scale);
    const std::string standardError = ::testing::internal::GetCapturedStderr();
    if (c.refused) {
      EXPECT_EQ(end, HardCopyEnd::Refused) << c.mode;
      EXPECT_EQ(standardError, "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn\r\n");
      EXPECT_EQ(Printed(), "");
      EXPECT_FALSE(TargetExists()) << "opened without a byte to print";
    } else {
      EXPECT_EQ(end, HardCopyEnd::Printed) << c.mode;
      EXPECT_EQ(standardError, "");
      const std::vector<Band> bands = PrintedBands();
      ASSERT_EQ(bands.size(), 1u);
      EXPECT_EQ(bands[0].mode, c.mode);
    }
  }
}

TEST_F(HardCopy, KeysBetweenBands) {
  struct Case {
    const char* keys;
    HardCopyEnd end;
    size_t bands;
  };
  // Six bands; the key is looked for before each of them, so the N-th busy
  // check comes after N - 1 bands.
  const Case cases[] = {
      {"{Busy:E:1}", HardCopyEnd::StoppedByKey, 0},
      {"{Busy:E:3}", HardCopyEnd::StoppedByKey, 2},
      {"{Busy:e:4}", HardCopyEnd::StoppedByKey, 3},  // pressed while the third band is sent
      {"{Busy:x:2}", HardCopyEnd::Printed, 6},
      // Up is read whole at the second check; had its scan code been left
      // waiting, the third check would find it instead of typing the E.
      {"{Busy:Up:2}{Busy:E:1}", HardCopyEnd::StoppedByKey, 2},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    EXPECT_EQ(VGAHardCopy(PrinterType::EscP, 0, 3, 0, 6 * 24 - 1, 39, 0, PrintScale::Natural), c.end) << c.keys;
    EXPECT_EQ(PrintedBands().size(), c.bands) << c.keys;
    EXPECT_FALSE(dos::KeyAvailable(dos::KeyCheck::Pending)) << c.keys << ": a key left over";
  }
}

TEST_F(HardCopy, TheTargetOpensAtTheFirstByteAndTakesTheJobsOfARunInTurn) {
  Start();
  hardcopy::PrinterLineFeed();
  EXPECT_EQ(Printed(), "\n");
  hardcopy::PrinterFormFeed();
  EXPECT_EQ(Printed(), "\n\f");
  // A new start makes the file anew.
  Start("", path_);
  EXPECT_EQ(test_support::ReadFile(path_), "\n\f");
  hardcopy::PrinterFormFeed();
  EXPECT_EQ(Printed(), "\f");
}

TEST_F(HardCopy, ATargetThatCannotBeOpenedIsReportedOnceAJobAndTriedAgain) {
  Start("", test_support::OutputPath(""));  // a folder
  ::testing::internal::CaptureStderr();
  hardcopy::PrinterLineFeed();
  hardcopy::PrinterLineFeed();
  printer::Failure failure;
  EXPECT_FALSE(printer::EndJob(failure));
  EXPECT_EQ(failure.target, test_support::OutputPath(""));
  EXPECT_EQ(failure.reason, "Is a directory");
  EXPECT_TRUE(printer::EndJob(failure)) << "reported twice";
  hardcopy::PrinterLineFeed();
  EXPECT_FALSE(printer::EndJob(failure)) << "not tried again";
  const std::string standardError = ::testing::internal::GetCapturedStderr();
  const std::string line = "morvat: printer target " + test_support::OutputPath("") + " cannot be opened: Is a directory\n";
  EXPECT_EQ(standardError, line + line);
}

TEST_F(HardCopy, ACopyThatFailsHalfWayKeepsWhatWasWrittenAndLaterCopiesFollowIt) {
  // The file-size limit stands for a disk that fills: the second copy
  // stops part of the way, the third comes after room was made.
  Start();
  PaintPattern();
  const auto copy = [] { VGAHardCopy(PrinterType::EscP, 0, 639, 0, 455, 39, 0, PrintScale::Natural); };
  copy();
  const std::string first = Printed();
  ASSERT_EQ(first.size(), 5 + 19 * (5 + 1920 + 1));
  rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit full = before;
  full.rlim_cur = first.size() + 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  ::testing::internal::CaptureStderr();
  copy();
  printer::Failure failure;
  const bool secondDone = printer::EndJob(failure);
  const std::string standardError = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_FALSE(secondDone);
  EXPECT_EQ(failure.reason, "File too large");
  EXPECT_NE(standardError.find("cannot be written: File too large"), std::string::npos) << standardError;
  // Compared as truth values: the bytes themselves would fill the screen.
  const std::string kept = first + first.substr(0, 10000);
  const std::string afterSecond = test_support::ReadFile(path_);
  EXPECT_EQ(afterSecond.size(), kept.size());
  EXPECT_TRUE(afterSecond == kept);

  copy();
  const std::string afterThird = Printed();
  EXPECT_EQ(afterThird.size(), kept.size() + first.size());
  EXPECT_TRUE(afterThird == kept + first);
}

TEST_F(HardCopy, ANamedPipeThatNobodyReadsIsReportedAtOnce) {
  const std::string pipe = test_support::OutputPath("hardcopy_pipe_without_reader");
  unlink(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  Start("", pipe);
  ::testing::internal::CaptureStderr();
  hardcopy::PrinterLineFeed();
  printer::Failure failure;
  EXPECT_FALSE(printer::EndJob(failure));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "morvat: printer target " + pipe + " cannot be opened: nobody reads from this pipe\n");
  EXPECT_EQ(failure.reason, "nobody reads from this pipe");
  unlink(pipe.c_str());
}

TEST_F(HardCopy, AFailedTargetIsShownOnTheMessageRow) {
  const std::string longPath = "/nonexistent-folder/with-a-name-long-enough-to-be-shortened/p.prn";
  struct Case {
    std::string target;
    std::string row;
  };
  const Case cases[] = {
      {"/nonexistent/p.prn", "     プリンタに出力出来ない: /nonexistent/p.prn (No such file or directory)"},
      // Kept to the row, so that the menu below stays as it is: 74 bytes.
      {longPath, "     プリンタに出力出来ない: ..." + longPath.substr(longPath.size() - 19) +
                     " (No such file or directory)"},
  };
  for (const Case& c : cases) {
    Start("", c.target);
    console_text::SetMessagePosition(5, 25);
    ::testing::internal::CaptureStderr();
    hardcopy::PrinterLineFeed();
    EXPECT_THROW(hardcopy::EndPrinterJob(), WaitedForKey);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(test_support::ScreenRow(25), c.row);
    EXPECT_EQ(test_support::ScreenRow(26), "");
    EXPECT_EQ(platform::BeepCount(), 1);
  }
}

TEST_F(HardCopy, TheShellPrintsBetweenTwoBeepsAndMovesThePointerAside) {
  // From Name down to HardCopy, Enter.
  std::string keys;
  for (int i = 0; i < 21; ++i) keys += "{Down}";
  Start(keys + "{Enter}", "", {"-M"});
  menu::InitMenus();
  definition::InitDefinitionScreens();  // may beep: no definition file here
  const int beepsBefore = platform::BeepCount();
  EXPECT_THROW(shell::RunShell(), WaitedForKey);
  int x = 0;
  int y = 0;
  mouse::GetPosition(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 470);
  EXPECT_EQ(platform::BeepCount() - beepsBefore, 2);
  const std::string printed = Printed();
  ASSERT_GE(printed.size(), 2u);
  EXPECT_EQ(printed.substr(0, 2), "\n\n");
  std::vector<Band> bands;
  std::string error;
  EXPECT_TRUE(band_reader::ReadHardCopy(printed, 2, bands, error)) << error;
  EXPECT_EQ(bands.size(), 38u);  // the built-in "Printer x2" is Yes; no form feed after them
}

TEST(ErrorWriter, WritesUpToTheEndOfTheTextAndEndsLinesWithCrLf) {
  ::testing::internal::CaptureStderr();
  hardcopy::WriteErrorText("ab\0cd", 5);
  hardcopy::WriteErrorText("efgh", 2);
  hardcopy::WriteErrorLine("xyz");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "abefxyz\r\n");
}

}  // namespace
