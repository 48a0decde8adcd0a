// SPDX-License-Identifier: GPL-3.0-or-later
// Formulas to reverse Polish programs: the fields, the error texts and what
// the conversion writes on the console.

#include "expr/rpn_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"

namespace {

using engine_test::SetParameters;
using engine_test::StartEngine;
using engine_test::Utf8;
using test_support::ScreenRow;

// Converts formulas with ConvertToRpn and compares the success flag, the program, the error text
// and the console output with expected values. Tables of Case go through ExpectConversions, which
// starts the engine again for each row so that row 0 shows that formula's output alone. Refused
// formulas have their program checked too, because the part written before the error stays in the
// buffer. The tests at the end use explicit sizes, and one calls InsertUnaryZero directly.
struct Case {
  const char* formula;
  bool ok;
  const char* rpn;
  const char* errorText;
  const char* console;  // row 0, where the cursor starts
};

void ExpectConversions(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    StartEngine();
    definition::ParameterEntry parameters[definition::kParameterCount];
    // Besides X, Y and the built-in names, these are the names a formula can use here; Z is in no
    // entry and is therefore refused. Case does not matter in the match: Amp and amp both come out
    // as AMP.
    SetParameters(parameters, {{"A", 0}, {"B", 0}, {"C", 0}, {"Amp", 0}});
    char formula[89];
    fixed_text::Copy(formula, c.formula);
    char errorText[81];
    char rpn[expr::kSurfaceRpnSize];
    const bool ok = expr::ConvertToRpn(formula, parameters, errorText, rpn);
    EXPECT_EQ(ok, c.ok) << c.formula;
    EXPECT_EQ(Utf8(rpn), c.rpn) << c.formula;
    EXPECT_EQ(Utf8(errorText), c.errorText) << c.formula;
    EXPECT_EQ(ScreenRow(0), c.console) << c.formula;
  }
}

TEST(ConvertToRpn, OperatorsBracketsAndFunctions) {
  // The order of the program shows the grouping: 2^3^2 becomes 2,3,^,2,^, which is (2^3)^2 = 64
  // and not 2^9 = 512. A number with a suffix such as 10k converts successfully although it also
  // writes an error token on the console.
  const Case cases[] = {
      {"2*Sin(x)*Cos(y)^2", true, "2,X,SIN,*,Y,COS,2,^,*", "", ""},
      {"2^3^2", true, "2,3,^,2,^", "", ""},  // left-associative, also ^
      {"A+B*C", true, "A,B,C,*,+", "", ""},
      {"(A+B)*C-A/B", true, "A,B,+,C,*,A,B,/,-", "", ""},
      {"x+pai", true, "X,PAI,+", "", ""},
      {"Amp*amp", true, "AMP,AMP,*", "", ""},
      {"SIN((X))", true, "X,SIN", "", ""},
      {"EXP((X+1)/2)", true, "X,1,+,2,/,EXP", "", ""},
      {"sqrt(Ln(x)+ERF(y))", true, "X,LN,Y,ERF,+,SQRT", "", ""},
      {"[X)*{Y]", true, "X,Y,*", "", ""},  // any closing bracket closes the last one opened
      {"10k*3m", true, "10k,3m,*", "", " error token=10k error token=3m"},
      {"1E3", true, "1E3", "", ""},
      {"1E-5", true, "1E,5,-", "", ""},  // the exponent carries no sign
      {"1.5+2.", true, "1.5,2.,+", "", ""},
  };
  ExpectConversions(cases, std::size(cases));
}

TEST(ConvertToRpn, UnaryMinusOnlyAtTheStartAndAfterARoundBracket) {
  // An accepted minus is turned into a subtraction from zero, so 2^(-1) is converted as 2^(0-1).
  // In 2*-X no zero is put in, and the conversion stops at the minus with the 2 already written.
  const Case cases[] = {
      {"-X", true, "0,X,-", "", ""},
      {"(-X)*2", true, "0,X,-,2,*", "", ""},
      {"2^(-1)", true, "2,0,1,-,^", "", ""},
      {"-(-X)", true, "0,0,X,-,-", "", ""},
      {"SIN(-X)", true, "0,X,-,SIN", "", ""},
      {"2*-X", false, "2", "-", ""},
      {"[-X]", false, "", "-", ""},
  };
  ExpectConversions(cases, std::size(cases));
}

TEST(ConvertToRpn, SyntaxErrors) {
  // Names are read whole before they are looked up, so SINE is not taken as SIN. For 2X the
  // console first gets the failed number as an error token and then the unknown name, with nothing
  // between them, hence 2X2X. A small e does not start an exponent, unlike the E in 1E3.
  const Case cases[] = {
      {"X+", false, "X", "", ""},
      {"+X", false, "", "", ""},
      {"*X", false, "", "", ""},
      {"", false, "", "", ""},
      {"(X", false, "X", "X Internal Stack Error", ""},
      {"((X)", false, "X", " Internal Stack Error", ""},
      {"X)", false, "X", ")", ""},
      {"X(", false, "X", "(", ""},
      {"(X)Y", false, "X", "Y", ""},
      {"SIN", false, "", "式が途中で切れている", ""},
      {"SIN[X]", false, "", "( が無い", ""},
      {"SIN+1", false, "", "( が無い", ""},
      {"SIN(", false, "", "", ""},
      {"X + Y", false, "", "X ", "X"},  // the blank belongs to the token
      {"Z", false, "", "Z", "Z"},
      {"SINE(X)", false, "", "SINE", "SINE"},
      {"2X", false, "", "2X", " error token=2X2X"},
      {"1e3", false, "", "1e3", " error token=1e31e3"},
  };
  ExpectConversions(cases, std::size(cases));
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(ConvertToRpn, RefusesWhatTheEvaluationCouldNotDo) {
  const std::string nested31 = Repeated("(", 31) + "X" + Repeated(")", 31);
  const std::string nested32 = Repeated("(", 32) + "X" + Repeated(")", 32);
  // 26 ones give a program of exactly 101 bytes, 27 one of 105.
  const std::string sum26 = "1" + Repeated("+1", 25);
  // The first 1 takes one byte and each further term adds the four bytes of ",1,+", so 26 ones
  // need 1 + 25 * 4 = 101. With 27 the last term does not fit and none of it is written, which
  // leaves the program of 26 ones.
  const std::string sum27 = "1" + Repeated("+1", 26);
  const std::string program26 = "1" + Repeated(",1,+", 25);
  const std::string digits40(40, '7');
  const std::string digits41(41, '7');
  // The rows keep pointers into the strings above, so those must be named variables that outlive
  // the table, not temporaries.
  const Case cases[] = {
      {nested31.c_str(), true, "X", "", ""},
      {nested32.c_str(), false, "", "括弧や演算子が多すぎる", ""},
      {sum26.c_str(), true, program26.c_str(), "", ""},
      {sum27.c_str(), false, program26.c_str(), "RPN が長すぎる", ""},
      {digits40.c_str(), true, digits40.c_str(), "", ""},
      {digits41.c_str(), false, "", "数値が 40 文字を超える", ""},
      {"X,Y", false, "X", "カンマ , は使えない", ""},
      {",X", false, "", "カンマ , は使えない", ""},
  };
  ExpectConversions(cases, std::size(cases));
}

TEST(ConvertToRpn, EmptyParameterNamesMatchNothing) {
  StartEngine();
  definition::ParameterEntry parameters[definition::kParameterCount];
  // The nameless entry comes before Q, so a search that accepted an empty name could stop there
  // and never reach Q.
  SetParameters(parameters, {{"", 0}, {"Q", 0}});
  char errorText[81];
  char rpn[expr::kSurfaceRpnSize];
  // The 4 counts the three characters of the literal and its terminating null.
  EXPECT_TRUE(expr::ConvertToRpn("q*2", 4, parameters, errorText, sizeof errorText, rpn, sizeof rpn));
  EXPECT_EQ(Utf8(rpn), "Q,2,*");
}

TEST(InsertUnaryZero, BeforeALeadingMinusAndAfterRoundBrackets) {
  struct ZeroCase {
    const char* before;
    size_t capacity;
    const char* after;
  };
  // Only the character directly before the minus decides: in --X the second minus follows another
  // minus and gets no zero, while (-(-X)) gets two.
  const ZeroCase cases[] = {
      {"-X", 89, "0-X"},
      {"SIN(-X)", 89, "SIN(0-X)"},
      {"(-(-X))", 89, "(0-(0-X))"},
      {"--X", 89, "0--X"},
      {"( -X)", 89, "( -X)"},  // a blank before the minus prevents it
      {"{-X}", 89, "{-X}"},
      {"-XY", 3, "0-X"},  // the character pushed past the end is lost
  };
  for (const ZeroCase& c : cases) {
    // The array is zeroed because memcpy copies no terminator, and it has room for the text to
    // grow.
    char text[89] = {};
    std::memcpy(text, c.before, std::strlen(c.before));
    expr::InsertUnaryZero(text, c.capacity);
    // With a capacity of 3, 0-X fills every byte and leaves no terminator inside the limit, so
    // Length needs the capacity as its bound.
    EXPECT_EQ(std::string(text, fixed_text::Length(text, c.capacity)), c.after) << c.before;
  }
}

}  // namespace
