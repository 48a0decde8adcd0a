// SPDX-License-Identifier: GPL-3.0-or-later
// What a definition file can make the program say at start-up, and how it
// ends: the real program, its terminal output and exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using test_support::ProgramRun;
using test_support::RunHeadless;
using test_support::WriteFixture;

// A formula line, three axis lines and the angles, with no parameter line. Alone it ends in a read
// error; a test that wants the file to load appends a parameter such as "A=7".
const std::string kHead = "X*Y\r\n1 0 1 'x'\r\n1 0 1 'y'\r\n1 0 1 'z'\r\n-60 60\r\n";

struct Case {
  const char* what;
  std::string content;
  std::string message;  // written to the terminal
};

TEST(DefinitionFileErrors, EndTheProgramWithTheirMessage) {
  const Case cases[] = {
      {"a number that does not convert", "X\r\nX1: 2.8 0 1 'x'\r\n", " MyDskIO.ReadRealNum error! 1:"},
      {"no formula line", "; only\r\n", "Zerlin V1.1     リードエラー"},
      {"no parameter", kHead, "Zerlin V1.1    X*Y リードエラー"},
      {"a 31-character name", kHead + std::string(31, 'n') + "=1\r\n", " 係数名記述エラー:N" + std::string(30, 'n')},
      {"an 81-character formula", kHead + "A=" + std::string(81, '1') + "\r\n",
       " 係数式記述エラー:A " + std::string(81, '1')},
      // The byte-order mark says UTF-8; without it the file would be Shift-JIS.
      {"a character Shift-JIS cannot hold", "\xEF\xBB\xBFX\n1 0 1 'é'\n", "行目の文字 U+00E9 は Shift-JIS に無い"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFixture("error.fx", c.content);
    const ProgramRun run = RunHeadless("definition_error", "", {path});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardOutput.find(c.message), std::string::npos) << run.standardOutput;
    EXPECT_TRUE(run.screen.empty());  // it ends before the window opens
  }
}

// Control bytes of a file reach the terminal as "^" and a character, or as
// the "?" that replaced them in a text the program keeps; only the program's
// own line ends (and its beep) stay control bytes.
TEST(DefinitionFileErrors, ControlBytesOfTheFileAreShownNotSent) {
  const std::string axes = "1 0 1 'y'\r\n1 0 1 'z'\r\n-60 60\r\n";
  struct Shown {
    const char* what;
    std::string content;
    int exitStatus;
    std::vector<std::string> messages;
  };
  const Shown cases[] = {
      {"while reading",
       "X*Y\x1b[2J\x7f\r\n1 0 1 '\x1b]0;t\x07温度 ℃\ra\x01'\r\n" + axes + "A\x1b=1\r\nB\t2\r\n",
       0,
       {" 関数=X*Y?[2J?\r\n 1 行目の制御文字を ? に置き換えた\r\n",
        " ?]0;t?温度 ℃?a?\r\n 2 行目の制御文字を ? に置き換えた\r\n", "  0\r\n^[  1\r\n^I  2\r\n"}},
      {"ignored setting lines",
       ";zerlin x \x1b]0;INJECTED\x07 \x1b[2J\r\n;zerlin name 0 N\x1b\r\n" + kHead + "A=1\r\n",
       0,
       {" 設定行を無視:;zerlin x ^[]0;INJECTED^G ^[[2J\r\n", " 設定行を無視:;zerlin name 0 N^[\r\n"}},
      {"a number that does not convert", "X\r\n1\x1b[31m 0 1 'x'\r\n", 1,
       {" MyDskIO.ReadRealNum error! 1^[[31m\r\n"}},
      {"a read error", "X\x1b[2J\r\n", 1, {"Zerlin V1.1    X?[2J リードエラー"}},
      {"a formula too long", "X\r\n1 0 1 'x'\r\n" + axes + "A=\x1b" + std::string(80, '1') + "\r\n", 1,
       {" 係数式記述エラー:A ^[" + std::string(80, '1')}},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFixture("control_bytes.fx", c.content);
    const ProgramRun run = RunHeadless("definition_control_bytes", "", {path});
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    for (const std::string& message : c.messages) {
      EXPECT_NE(run.standardOutput.find(message), std::string::npos) << message << "\n" << run.standardOutput;
    }
    for (const char byte : run.standardOutput) {
      const auto b = static_cast<unsigned char>(byte);
      if (b == '\r' || b == '\n' || b == '\a') continue;  // line ends and the program's own beep
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << static_cast<int>(b) << " in\n" << run.standardOutput;
    }
  }
}

// The menu shows the formula of a file that held ESC [ 2 J with "?" in place
// of the ESC: the screen is the one of a file that has "?" there.
TEST(DefinitionFileErrors, AFormulasControlBytesDoNotActOnTheScreen) {
  const std::string rest = "\r\n2.8, 0.0, 1.0 \"X\"\r\n4.0, -2.0, 1.0 \"Y\"\r\n2.2, -1.1, 1.0 \"Z\"\r\n-60 60\r\nA=1\r\n";
  const ProgramRun escape = RunHeadless("formula_escape", "", {WriteFixture("escape.fx", "Sin(X)\x1b[2J" + rest)});
  const ProgramRun plain = RunHeadless("formula_plain", "", {WriteFixture("plain_escape.fx", "Sin(X)?[2J" + rest)});
  ASSERT_EQ(escape.exitStatus, 0);
  EXPECT_EQ(escape.Row(2), " 数式   Sin(X)?[2J") << escape.Text();
  EXPECT_TRUE(escape.screen == plain.screen) << escape.Text();
  EXPECT_NE(escape.standardOutput.find(" 1 行目の制御文字を ? に置き換えた"), std::string::npos) << escape.standardOutput;
  EXPECT_EQ(plain.standardOutput.find("制御文字"), std::string::npos) << plain.standardOutput;
}

// The program's own message goes to standard output and the system's reason to standard error.
// Unlike an absent default file, a named one that is missing ends the program instead of bringing
// in the built-in definition.
TEST(DefinitionFileErrors, ANamedFileThatCannotBeOpened) {
  const ProgramRun run = RunHeadless("no_such_file", "", {"no-such.fx"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.standardOutput.find("Zerlin V1.1    指定ファイル:no-such.fx  オープンエラー"), std::string::npos)
      << run.standardOutput;
  EXPECT_NE(run.standardError.find("No such file"), std::string::npos) << run.standardError;
}

TEST(DefinitionFileErrors, TheDefaultFileIsFoundInAnyCaseOrMissedWithANote) {
  const std::string folder = test_support::OutputPath("default_folder");
  mkdir(folder.c_str(), 0755);
  // A file left by an earlier run would be found by the first part, which needs it to be absent.
  // The mkdir before it may fail because the folder already exists, which does no harm.
  unlink((folder + "/zerlin.fx").c_str());
  const ProgramRun missing = RunHeadless("default_missing", "", {}, folder);
  EXPECT_EQ(missing.exitStatus, 0);
  EXPECT_NE(missing.standardOutput.find("Zerlin V1.1 ZERLIN.FX が無いからデフォールト設定とする"), std::string::npos)
      << missing.standardOutput;
  EXPECT_EQ(missing.Row(2), " 数式 2*Sin(x)*Cos(y)^2");

  // Written in lower case although the program's note spells it ZERLIN.FX, so finding it shows
  // that case does not matter.
  WriteFixture("default_folder/zerlin.fx", kHead + "A=7\r\n");
  // A one-character first argument and an option are no file names.
  for (const char* first : {"x", "-M"}) {
    const ProgramRun found = RunHeadless("default_found", "", {first}, folder);
    EXPECT_EQ(found.exitStatus, 0) << first;
    EXPECT_NE(found.standardOutput.find(" 関数=X*Y"), std::string::npos) << found.standardOutput;
    EXPECT_EQ(found.Row(2), " 数式          X*Y") << first;  // a short formula ends at column 17
    EXPECT_EQ(found.Row(5), " Para A 7") << first;
  }
}

}  // namespace

namespace {

TEST(DefinitionFileErrors, AFileInAWideEncodingIsNamedWithTheEncodingsThatAreRead) {
  struct WideCase {
    const char* encoding;
    std::string bytes;
  };
  // Widens ASCII text only: each character becomes one unit of `width` bytes, all NUL but the
  // character, which goes last in big-endian and first otherwise. "X" at width 2 becomes 58 00 or
  // 00 58.
  const auto wide = [](const std::string& text, int width, bool bigEndian) {
    std::string bytes;
    for (char c : text) {
      std::string unit(static_cast<size_t>(width), '\0');
      unit[bigEndian ? width - 1 : 0] = c;
      bytes += unit;
    }
    return bytes;
  };
  // The second and the last case carry no byte order mark, so only the content tells the encoding.
  // The fourth begins with FF FE, which is also the UTF-16 mark; the two NUL bytes after it make
  // it UTF-32. Its explicit length 4 keeps those NUL bytes, at which a plain string constructor
  // would stop.
  const WideCase cases[] = {
      {"UTF-16 (little-endian)", "\xFF\xFE" + wide(kHead, 2, false)},
      {"UTF-16 (little-endian)", wide(kHead, 2, false)},
      {"UTF-16 (big-endian)", "\xFE\xFF" + wide(kHead, 2, true)},
      {"UTF-32 (little-endian)", std::string("\xFF\xFE\0\0", 4) + wide(kHead, 4, false)},
      {"UTF-32 (big-endian)", wide(kHead, 4, true)},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.encoding);
    const std::string path = WriteFixture("wide.fx", c.bytes);
    const ProgramRun run = RunHeadless("definition_wide", "", {path});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardOutput.find("リードエラー"), std::string::npos) << run.standardOutput;
    // The note goes to standard error, beside the usual read error on standard output.
    EXPECT_NE(run.standardError.find("morvat: " + path + " looks like " + c.encoding +
                                     " text; definition files are read in Shift-JIS or UTF-8"),
              std::string::npos)
        << run.standardError;
  }
  // A file of the encodings that are read says nothing of the kind.
  const ProgramRun plain = RunHeadless("definition_plain", "", {WriteFixture("plain.fx", kHead + "A=1\r\n")});
  EXPECT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(plain.standardError.find("looks like"), std::string::npos) << plain.standardError;
}

// Which encoding a file without byte-order mark is read in is guessed; when
// the guess is Shift-JIS although the bytes are UTF-8, standard error says so.
TEST(DefinitionFileErrors, AGuessedShiftJisReadingIsNamedOnStandardError) {
  struct EncodingCase {
    const char* what;
    std::string content;
    const char* note;  // on standard error, or null for none
  };
  const EncodingCase cases[] = {
      {"half-width katakana", "A*Sin(X)\r\n2.8, 0.0, 1 \"\xC3\xBD\xC4\xB1\"\r\n" + kHead.substr(kHead.find("1 0 1 'y'")) + "A=2\r\n",
       "line 2 would hold U+00FD"},
      {"é without byte-order mark", "X\n1 0 1 '\xC3\xA9'\n1 0 1 'y'\n1 0 1 'z'\n0 0\nA=1\n", "line 2 would hold U+00E9"},
      {"UTF-8 that converts", "X\n1 0 1 '横軸'\n1 0 1 'y'\n1 0 1 'z'\n0 0\nA=1\n", nullptr},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFixture("guessed.fx", c.content);
    const ProgramRun run = RunHeadless("definition_guessed", "", {path});
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput;
    if (c.note == nullptr) {
      EXPECT_EQ(run.standardError, "");
      EXPECT_NE(run.standardOutput.find("1 横軸\r\n"), std::string::npos) << run.standardOutput;
    } else {
      EXPECT_NE(run.standardError.find("morvat: " + path + " is read as Shift-JIS: as UTF-8, " + c.note +
                                       ", which Shift-JIS has not\n"),
                std::string::npos)
          << run.standardError;
    }
  }
}

// Opening a pipe to read normally blocks until some process opens it to write. With no writer
// here, a plain open would hang the run, so getting a result at all is part of the test.
TEST(DefinitionFileErrors, ANamedPipeThatNobodyWritesToIsRefusedAtOnce) {
  const std::string pipe = test_support::OutputPath("definition_pipe.fx");
  // mkfifo fails if the name exists, as it may after a run that stopped early.
  unlink(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const ProgramRun run = RunHeadless("definition_pipe", "", {pipe});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.standardOutput.find("オープンエラー"), std::string::npos) << run.standardOutput;
  EXPECT_NE(run.standardError.find("morvat: " + pipe + ": nobody writes to this pipe"), std::string::npos)
      << run.standardError;
  unlink(pipe.c_str());
}

}  // namespace
