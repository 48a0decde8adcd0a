// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/rpn_conversion.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "expr/formula_text.h"
#include "expr/operator_table.h"
#include "text/console_text.h"
#include "text/fixed_text.h"

namespace expr {
namespace {

// Converts a formula in ordinary notation to comma-separated reverse Polish text with an operator
// stack. ConvertToRpn loads the shared state and then takes one token at a time from GetToken,
// checking its kind against the kinds allowed at that place. Numbers and names go straight to the
// output through EmitToken, while operators, functions and opening brackets wait on the stack
// until HandleOperator, CloseGroup or FlushOperators releases them. Because the state is a single
// object, one conversion must finish before the next begins.
constexpr size_t kTokenTextSize = 81;
// The longest formula array a caller has is 89 bytes; this leaves room.
constexpr size_t kFormulaCopySize = 256;

enum TokenKind : uint8_t {
  Number = 0,
  Name = 1,
  Function = 2,
  Operator = 3,
  OpenBracket = 4,
  CloseBracket = 5,
  End = 6,
  Unknown = 7,
};

// Each kind is a bit position, so Operator and CloseBracket give 8 + 32 = 40. A kind above 7 would
// not fit the uint8_t.
constexpr uint8_t Kinds(std::initializer_list<TokenKind> kinds) {
  uint8_t set = 0;
  for (TokenKind kind : kinds) set = static_cast<uint8_t>(set | (1u << kind));
  return set;
}
constexpr uint8_t kOperandExpected = Kinds({Number, Name, Function, OpenBracket});
constexpr uint8_t kOperatorExpected = Kinds({Operator, CloseBracket});
// End is allowed here because a closing bracket is a token by itself: the scanner has not yet
// noticed the end of the text and delivers one empty End token first.
constexpr uint8_t kAfterCloseBracket = Kinds({Operator, CloseBracket, End});

struct Token {
  char text[kTokenTextSize]{};
  TokenKind kind{End};
  bool isBinary{false};
  uint16_t priority{0};
};

// What went wrong below the conversion loop.
enum class Trouble {
  None,
  UnclosedBracket,  // a closing bracket without its opening one, or the reverse
  StackFull,
  ProgramTooLong,
  FieldTooLong,
};

// `parameters` and `rpn` point at the caller's objects and are set again by each conversion.
// GetToken overwrites `token` in place, so a token that must wait is copied onto the stack.
struct ConversionState {
  Token operatorStack[kStackDepth];
  uint16_t stackCount{0};
  uint8_t expectedKinds{0};
  char formula[kFormulaCopySize]{};
  size_t formulaCapacity{0};
  uint16_t position{0};
  bool scannerAtEnd{false};
  bool endOfFormula{false};
  bool firstToken{false};
  Token token;
  const ParameterTable* parameters{nullptr};
  char* rpn{nullptr};
  size_t rpnSize{0};
};
ConversionState state;

const char* StackFullText() { return Sj("括弧や演算子が多すぎる"); }
const char* ProgramTooLongText() { return Sj("RPN が長すぎる"); }
const char* FieldTooLongText() { return Sj("数値が 40 文字を超える"); }
const char* CommaText() { return Sj("カンマ , は使えない"); }

// strchr also finds the terminating NUL, so NUL is excluded first.
bool IsDelimiter(char c) { return c != '\0' && std::strchr(",^*/-+}{][)(", c) != nullptr; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

size_t TextLength(const Token& token) { return fixed_text::Length(token.text); }

bool TextIs(const Token& token, const char* text) {
  return fixed_text::Equal(token.text, kTokenTextSize, text, SIZE_MAX);
}

bool IsFunctionName(const Token& token) {
  const OperatorEntry* entry = FindOperator(token.text, TextLength(token));
  return entry != nullptr && !entry->isBinary;
}

bool IsParameterName(const Token& token) {
  const size_t length = TextLength(token);
  for (const definition::ParameterEntry& parameter : *state.parameters) {
    const size_t nameLength = fixed_text::Length(parameter.name);
    if (nameLength > 0 && EqualIgnoringCase(token.text, length, parameter.name, nameLength)) return true;
  }
  return false;
}

// A digit-initial token: a number, possibly through its unit suffix. The
// console hears about every token that is not a plain number, also those
// the suffix saves.
TokenKind ClassifyDigitToken(const Token& token) {
  const size_t length = TextLength(token);
  double value = 0.0;
  if (ReadFormulaNumber(token.text, length, value)) return Number;
  console_text::WriteText(" error token=");
  console_text::WriteText(token.text, kTokenTextSize);
  if (IsUnitSuffix(token.text[length - 1]) && ReadFormulaNumber(token.text, length - 1, value)) return Number;
  return Unknown;
}

// Tests names before functions, so a parameter called SIN is taken as a Name, the same preference
// as in DecodeField.
void ClassifyToken(Token& token) {
  const char first = token.text[0];
  if (first == '\0') {
    token.kind = End;
  } else if (TextIs(token, "X") || TextIs(token, "Y") || TextIs(token, "PAI") || IsParameterName(token)) {
    token.kind = Name;
  } else if (first == ')' || first == ']' || first == '}') {
    token.kind = CloseBracket;
  } else if (first == '(' || first == '[' || first == '{') {
    token.kind = OpenBracket;
  } else if (std::strchr(",^/*-+", first) != nullptr) {
    token.kind = Operator;
    // The comma has no row and keeps the priority the record held.
    if (const OperatorEntry* entry = FindOperator(token.text, 1)) token.priority = entry->priority;
    token.isBinary = true;
  } else if (first >= 'A' && first <= 'Z') {
    // A function's own priority is not set: its opening bracket lies above it on the stack, and
    // HandleOperator stops at that bracket before comparing.
    token.kind = IsFunctionName(token) ? Function : Unknown;
    token.isBinary = false;
  } else if (first >= '0' && first <= '9') {
    token.kind = ClassifyDigitToken(token);
  } else {
    token.kind = Unknown;
  }
}

bool AtEndOfText() {
  return state.position >= state.formulaCapacity || state.formula[state.position] == '\0';
}

// The next token of the formula. Blanks are no delimiters: they belong to
// the token they stand in. Once the end was reached, every further call
// gives End and keeps the text of the token before.
void GetToken() {
  Token& token = state.token;
  if (state.scannerAtEnd) {
    token.kind = End;
    state.endOfFormula = true;
    return;
  }
  char text[kFormulaCopySize];
  size_t length = 0;
  for (;;) {
    if (AtEndOfText()) {
      state.scannerAtEnd = true;
      break;
    }
    const char c = state.formula[state.position];
    // A delimiter ends the token before it and stays for the next call, where it becomes a token
    // by itself: X+1 gives X, + and 1.
    if (length > 0 && IsDelimiter(c)) break;
    text[length++] = c;
    ++state.position;
    if (length == 1 && IsDelimiter(c)) break;
  }
  // Tokens starting with a digit keep their case, so a unit suffix reaches IsUnitSuffix as typed.
  if (length > 0 && (IsLetter(text[0]) || text[0] == '$' || text[0] == '(')) {
    for (size_t i = 0; i < length; ++i) {
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
  }
  fixed_text::Copy(token.text, text, length);
  ClassifyToken(token);
}

Trouble EmitToken(const Token& token) {
  const size_t fieldLength = TextLength(token);
  // The evaluation reads fields of at most 40 characters.
  if (fieldLength > kFieldChars) return Trouble::FieldTooLong;
  const size_t used = fixed_text::Length(state.rpn, state.rpnSize);
  const size_t separator = used > 0 ? 1 : 0;
  // Checked before anything is written, so a refused field leaves no part behind. The text may
  // fill the buffer exactly, without a NUL: with 101 bytes, 99 used plus a comma and one character
  // still fits.
  if (used + separator + fieldLength > state.rpnSize) return Trouble::ProgramTooLong;
  AppendText(state.rpn, state.rpnSize, ",", separator);
  AppendText(state.rpn, state.rpnSize, token.text, fieldLength);
  return Trouble::None;
}

Trouble Push(const Token& token) {
  if (state.stackCount >= kStackDepth) return Trouble::StackFull;
  state.operatorStack[state.stackCount++] = token;
  return Trouble::None;
}

const Token& Top() { return state.operatorStack[state.stackCount - 1]; }

// Pops the operators that bind at least as strongly as `op` (so equal
// priorities associate to the left), then pushes `op`.
Trouble HandleOperator(const Token& op) {
  for (;;) {
    // X+Y*2 leaves + waiting under * and gives X,Y,2,*,+; in X-Y-1 the second - releases the
    // first, giving X,Y,-,1,-. Powers also group to the left: X^2^3 gives X,2,^,3,^.
    if (state.stackCount == 0 || Top().kind == OpenBracket || Top().priority < op.priority) return Push(op);
    const Token popped = state.operatorStack[--state.stackCount];
    const Trouble trouble = EmitToken(popped);
    if (trouble != Trouble::None) return trouble;
  }
}

// Any closing bracket closes the most recent opening one, whatever its
// shape; a function waiting below that bracket is emitted with it.
Trouble CloseGroup() {
  for (;;) {
    if (state.stackCount == 0) return Trouble::UnclosedBracket;
    const Token popped = state.operatorStack[--state.stackCount];
    if (popped.kind == OpenBracket) {
      // For SIN(X+Y) the + has been emitted and the bracket dropped, so SIN follows its argument:
      // X,Y,+,SIN.
      if (state.stackCount > 0 && Top().kind == Function) return EmitToken(state.operatorStack[--state.stackCount]);
      return Trouble::None;
    }
    const Trouble trouble = EmitToken(popped);
    if (trouble != Trouble::None) return trouble;
  }
}

Trouble FlushOperators() {
  while (state.stackCount > 0) {
    const Token popped = state.operatorStack[--state.stackCount];
    if (popped.kind == OpenBracket) return Trouble::UnclosedBracket;
    const Trouble trouble = EmitToken(popped);
    if (trouble != Trouble::None) return trouble;
  }
  return Trouble::None;
}

// An unclosed bracket has no text here; the callers word that message themselves.
const char* TroubleText(Trouble trouble) {
  switch (trouble) {
    case Trouble::StackFull: return StackFullText();
    case Trouble::ProgramTooLong: return ProgramTooLongText();
    case Trouble::FieldTooLong: return FieldTooLongText();
    case Trouble::None:
    case Trouble::UnclosedBracket: break;
  }
  return "";
}

}  // namespace

// Gives a sign a left operand, since the conversion knows only binary operators: (-X) becomes
// (0-X), and -X^2 becomes 0-X^2, so the power is taken before the sign.
void InsertUnaryZero(char* text, size_t capacity) {
  const size_t originalLength = fixed_text::Length(text, capacity);
  size_t length = originalLength;
  bool atStart = true;
  for (size_t i = 0; i < originalLength; ++i) {
    const char c = text[i];
    if (atStart && c == '-') {
      // Text that already fills the capacity keeps its length and loses its last character.
      // Otherwise the shift overwrites the old NUL, so a new one is written below if there is
      // room.
      const size_t kept = length < capacity ? length : capacity - 1;
      std::memmove(text + i + 1, text + i, kept - i);
      text[i] = '0';
      if (length < capacity) ++length;
      if (length < capacity) text[length] = '\0';
    }
    atStart = c == '(';
  }
}

// Returns true with the complete program in `rpn`. On false, `rpn` may hold the fields emitted so
// far, and `errorText` may be empty, for instance with an empty formula or one ending in an
// operator.
bool ConvertToRpn(const char* formula, size_t formulaSize, const ParameterTable& parameters, char* errorText,
                  size_t errorTextSize, char* rpn, size_t rpnSize) {
  std::memset(errorText, 0, errorTextSize);
  // EmitToken finds the end of the program by its length, so the buffer must start empty.
  std::memset(rpn, 0, rpnSize);
  ConversionState& s = state;
  s.formulaCapacity = formulaSize < kFormulaCopySize ? formulaSize : kFormulaCopySize;
  std::memset(s.formula, 0, sizeof s.formula);
  std::memcpy(s.formula, formula, fixed_text::Length(formula, s.formulaCapacity));
  InsertUnaryZero(s.formula, s.formulaCapacity);
  s.parameters = &parameters;
  s.rpn = rpn;
  s.rpnSize = rpnSize;
  s.stackCount = 0;
  s.expectedKinds = kOperandExpected;
  s.position = 0;
  s.scannerAtEnd = false;
  s.endOfFormula = false;
  s.firstToken = true;
  s.token = Token{};

  auto fail = [&](const char* text) {
    AppendText(errorText, errorTextSize, text, fixed_text::Length(text, kTokenTextSize));
    return false;
  };
  auto failWith = [&](Trouble trouble, const char* orText) {
    return fail(trouble == Trouble::UnclosedBracket ? orText : TroubleText(trouble));
  };

  for (;;) {
    GetToken();
    Token& token = s.token;
    if (s.firstToken) {
      s.firstToken = false;
      // A formula such as +X or *X ends here with no message; -X passes, as it has become 0-X.
      if (token.text[0] != '\0' && std::strchr("+-/*^", token.text[0]) != nullptr) return false;
    }
    if (token.kind == Unknown) {
      console_text::WriteText(token.text, kTokenTextSize);
      return fail(token.text);
    }
    // Tested before the expected kinds, because End is not in kOperatorExpected: a formula ending
    // in a number or name, such as X+Y, finishes here.
    if (s.endOfFormula) {
      const Trouble trouble = FlushOperators();
      if (trouble == Trouble::UnclosedBracket) {
        // The two messages join up: (X yields the last token and then the error, X Internal Stack
        // Error.
        fail(token.text);
        return fail(" Internal Stack Error");
      }
      if (trouble != Trouble::None) return fail(TroubleText(trouble));
      return true;
    }
    // A comma would be taken for an operator that computes nothing.
    if (TextIs(token, ",")) return fail(CommaText());
    // Catches misplaced tokens, such as the ( in 2(X), where an operator is expected.
    if ((s.expectedKinds & (1u << token.kind)) == 0) return fail(token.text);
    Trouble trouble = Trouble::None;
    switch (token.kind) {
      case OpenBracket:
        trouble = Push(token);
        s.expectedKinds = kOperandExpected;
        break;
      case CloseBracket:
        s.expectedKinds = kAfterCloseBracket;
        trouble = CloseGroup();
        break;
      case Number:
      case Name:
        s.expectedKinds = kOperatorExpected;
        trouble = EmitToken(token);
        break;
      case Operator:
        s.expectedKinds = kOperandExpected;
        trouble = HandleOperator(token);
        break;
      case Function:
        trouble = Push(token);
        if (trouble != Trouble::None) break;
        // The bracket is read here so that it lies directly above its function, where CloseGroup
        // looks for it. A formula ending in SIN has no further token and stops at the next check.
        GetToken();
        if (s.endOfFormula) return fail(Sj("式が途中で切れている"));
        if (token.text[0] != '(') return fail(Sj("( が無い"));
        s.expectedKinds = kOperandExpected;
        trouble = Push(token);
        break;
      case End:  // after a closing bracket at the end: the next call ends the formula
      case Unknown:
        break;
    }
    if (trouble != Trouble::None) return failWith(trouble, token.text);
  }
}

}  // namespace expr
