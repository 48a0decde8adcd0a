// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "menus/menu.h"

namespace {

using menu::Move;

// The text is compared whole, so the blanks before an exponent form count: one blank, then the
// number padded to seven characters. 1.2E+5 gets two blanks, -1.2E+5 one, and 1.0E+100, longer
// than seven, still has the first.
struct RealCase {
  double value;
  const char* text;
};

TEST(FormatMenuReal, ChoosesDecimalsByMagnitudeAndExponentOutsideTheRange) {
  // Within the range the magnitude sets the decimals: none for 123.4, one for 12.34, two for 2.8,
  // three for 0.5, four for 0.05. Zero lies below the smallest limit but is written without an
  // exponent.
  const RealCase cases[] = {
      {0.0, "0"},           {100000.0, "100000"},   {123.4, "123"},        {99.999, "100"},
      {12.34, "12.3"},      {9.99, "10.0"},         {-1.5, "-1.50"},       {0.999, "1.00"},
      {0.5, "0.500"},       {0.0999, "0.100"},      {0.05, "0.0500"},      {0.00999, "0.0100"},
      {-2.0, "-2.00"},      {2.8, "2.80"},          {-60.0, "-60.0"},      {300.0, "300"},
      {123456.0, "  1.2E+5"}, {0.001234, "  1.2E-3"}, {-123456.0, " -1.2E+5"}, {999999.0, "  1.0E+6"},
      {0.009, "  9.0E-3"},  {-0.001234, " -1.2E-3"}, {1.0E100, " 1.0E+100"},
  };
  for (const RealCase& c : cases) {
    char text[menu::kRealTextSize];
    menu::FormatMenuReal(c.value, text);
    EXPECT_EQ(std::string(text), c.text) << "value " << c.value;
  }
}

// Both sides of every limit of the table: the limit itself, and the next
// double toward zero (or, for the upper limit, away from it).
TEST(FormatMenuReal, EachLimitOfItsTable) {
  const double below = 0.0;
  // The decimals are chosen before rounding: 99.999 takes none and gives 100, the double just
  // below it takes one and gives 100.0. 5e-324 is the smallest positive double, about 4.94E-324,
  // hence the 4.9.
  const RealCase cases[] = {
      {std::nextafter(100000.0, 1e9), "  1.0E+5"},  {100000.0, "100000"},
      {99.999, "100"},                              {std::nextafter(99.999, below), "100.0"},
      {9.99, "10.0"},                               {std::nextafter(9.99, below), "9.99"},
      {0.999, "1.00"},                              {std::nextafter(0.999, below), "0.999"},
      {0.0999, "0.100"},                            {std::nextafter(0.0999, below), "0.0999"},
      {0.00999, "0.0100"},                          {std::nextafter(0.00999, below), "  1.0E-2"},
      {5e-324, " 4.9E-324"},                        {0.0, "0"},
      {-0.0, "0"},                                  {-100000.0, "-100000"},
      {std::nextafter(-100000.0, -1e9), " -1.0E+5"}, {-99.999, "-100"},
      {std::nextafter(-99.999, below), "-100.0"},   {-9.99, "-10.0"},
      {std::nextafter(-9.99, below), "-9.99"},      {-0.999, "-1.00"},
      {std::nextafter(-0.999, below), "-0.999"},    {-0.0999, "-0.100"},
      {std::nextafter(-0.0999, below), "-0.0999"},  {-0.00999, "-0.0100"},
      {std::nextafter(-0.00999, below), " -1.0E-2"},
  };
  for (const RealCase& c : cases) {
    char text[menu::kRealTextSize];
    menu::FormatMenuReal(c.value, text);
    // Neighbouring doubles look alike in the stream's usual six digits; hexfloat shows the last
    // bit that sets them apart.
    EXPECT_EQ(std::string(text), c.text) << "value " << std::hexfloat << c.value;
  }
}

TEST(EntryCell, FillsUpToThreeColumnsOfRRows) {
  struct Case {
    int index;
    int column;
    int row;
  };
  // left 15, top 20, 5 rows per column, columns 20 wide
  const Case cases[] = {{0, 15, 20}, {4, 15, 24}, {5, 35, 20}, {9, 35, 24}, {10, 55, 20}, {15, 55, 25}};
  // Index 9 is 9 / 5 = 1 column across and 9 % 5 = 4 rows down: column 35, row 24. Index 15 would
  // begin a fourth column but stays in the third, 15 - 10 = 5 rows down, at row 25.
  for (const Case& c : cases) {
    const menu::Cell cell = menu::EntryCell(15, 20, 5, 20, c.index);
    EXPECT_EQ(cell.column, c.column) << "index " << c.index;
    EXPECT_EQ(cell.row, c.row) << "index " << c.index;
  }
}

TEST(NavigateIndex, MovesWithinTheMenuAndStopsAtItsEdges) {
  struct Case {
    Move move;
    int index;
    int last;
    int rows;
    int expected;
  };
  // A step sideways changes the index by the rows per column or not at all. Right from 7 with
  // three rows would give 10, which is a valid index here, yet the marker stays because 7 is
  // already in the third column.
  const Case cases[] = {
      {Move::Up, 0, 24, 25, 0},      // up on the first entry stays
      {Move::Up, 5, 24, 25, 4},
      {Move::Down, 24, 24, 25, 24},  // down on the last entry stays
      {Move::Down, 3, 24, 25, 4},
      {Move::Left, 3, 24, 25, 3},    // one column: left and right do nothing
      {Move::Right, 3, 24, 25, 3},
      {Move::Right, 1, 10, 3, 4},    // three columns of three
      {Move::Right, 4, 10, 3, 7},
      {Move::Right, 7, 10, 3, 7},    // no fourth column
      {Move::Right, 8, 10, 3, 8},    // 11 would be past the last entry
      {Move::Right, 7, 12, 5, 12},   // onto the last entry
      {Move::Left, 7, 10, 3, 4},
      {Move::Left, 2, 10, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menu::NavigateIndex(c.move, c.index, c.last, c.rows), c.expected)
        << "move " << static_cast<int>(c.move) << " from " << c.index;
  }
}

}  // namespace
