// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen on paper: a rectangle of the 640 x 480 screen printed as a
// black-and-white 24-dot bit image on an ESC/P printer, every pixel of a
// colour other than 0 a dot. Also the printer's line feed and form feed,
// which the shell sends around a hard copy.

#include <cstdint>

namespace hardcopy {

// The printer's command language. ESC/P is the only one there is; the
// letter is the one the callers of old passed.
enum class PrinterType : char { EscP = 'E' };

// Natural size, or doubled in both directions: every pixel row drives two
// pins and every column is sent twice.
enum class PrintScale { Natural, Double };

// The 24-dot bit-image densities of ESC/P, dots per inch across: 120, 90
// and 180. Down the page every one of them prints 180 dots per inch.
constexpr uint16_t kDensityDouble = 33;
constexpr uint16_t kDensityCrtIII = 38;
constexpr uint16_t kDensityTriple = 39;

// Blanks before each band count only from 1 to this number less one.
constexpr uint16_t kMarginBlanksLimit = 132;

enum class HardCopyEnd {
  Printed,
  StoppedByKey,  // E typed between two bands; the printer keeps what it got
  Refused,       // wrong arguments: the usage line went to standard error
};

// Sets the screen size. Start-up calls it once; it also lets the printer
// target be opened afresh by the next byte.
void InitHardCopy();

// Prints columns xLeft..xRight and rows yTop..yBottom (both ends included)
// in bands of 24 dots, each band after `marginBlanks` blanks. Rows from 480
// on print white. Between bands a typed E (either case) stops it; other
// keys are read and dropped. Refused, with nothing printed, when `mode` is
// not one of the three densities or the columns make no bit image (xRight
// left of xLeft, or more dots than a bit-image command can announce).
HardCopyEnd VGAHardCopy(PrinterType type, uint16_t xLeft, uint16_t xRight, uint16_t yTop, uint16_t yBottom,
                        uint16_t mode, uint16_t marginBlanks, PrintScale scale);

// LF (0Ah): the paper moves on by one line, the head goes to the left.
void PrinterLineFeed();
// FF (0Ch): the page is ejected.
void PrinterFormFeed();

// Ends a print job: what was sent is pushed out to the printer target. When
// the target could not be opened or written, the message row says so (with
// a beep and a wait for a key, as every message) and the program goes on.
void EndPrinterJob();

}  // namespace hardcopy
