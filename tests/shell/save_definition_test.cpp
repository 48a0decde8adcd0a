// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the definition in the real program: a saved file started again
// gives the same screen after Draw and saves to the same bytes, and a save
// that cannot be done says why and harms no file.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/cp932.h"
#include "support/run_program.h"

extern char** environ;

namespace {

using test_support::OutputPath;
using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunHeadless;
using test_support::RunWithArguments;

const std::string kExamples = EXAMPLES_DIR;

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// An empty folder of its own, so that no ZERLIN.FX is read by chance.
std::string Folder(const std::string& name) {
  const std::string path = OutputPath(name);
  std::system(("rm -rf '" + path + "'").c_str());
  mkdir(path.c_str(), 0755);
  return path;
}

int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

// From the Name entry: type the name, Erase (a clean screen whatever the
// edits left), then Draw.
std::string NameEraseDraw() { return "{Enter}saved{Enter}" + Repeat("{Down}", 17) + "{Enter}{Up}{Enter}"; }

// A real value of a sub-menu, then the marker to the next entry.
std::string Value(const std::string& value) { return "{Enter}" + value + "{Enter}{Down}"; }
// A text entry typed anew.
std::string NewText(const std::string& text) { return "{Enter}" + Repeat("{Del}", 30) + text + "{Enter}"; }
// A parameter line typed anew: name, blank, formula.
std::string NewParameter(const std::string& line) {
  return "{Enter}" + Repeat("{Del}", 30) + Repeat("{BS}", 35) + line + "{Enter}{Down}";
}

// Every entry of the built-in definition changed in the menus, ending on
// the Name entry: formula, axes with Japanese names, all 14 parameters
// (names the parameter lines cannot carry among them), view, grid and
// printer.
std::string EditEverything() {
  std::string keys = "{Up}" + NewText("Amp*Sin(X)*Cos(Y)+Bx*K13+alpha") + "{Down}{Down}{Enter}";
  keys += Value("3.5") + Value("-1.25") + Value("0.5") + NewText("横軸 ｋｍ") + "{Down}";
  keys += Value("2") + Value("-2.5") + Value("1") + NewText("縦軸") + "{Down}";
  keys += Value("2.5") + Value("-1.5") + Value("0.5") + NewText("高さ ℃") + "{Down}{Enter}{Down}";
  const char* parameters[] = {"Amp 1.5",   "alpha Amp/3", "Bx Cos(X)*alpha", "係数 0.25", "K4 X*0.1",
                              "C< 7",      "K6 Y/10",     "K7 K6+1",         "K8 2",      "K9 K8*K7",
                              "K10 -1",    "K11 0.001",    "K12 K11*X",       "K13 0.5+K12"};
  for (const char* parameter : parameters) keys += NewParameter(cp932::ToUtf8(cp932::FromUtf8(parameter)));
  // Misc: origin, angles, lengths.
  keys += "{Down}{Down}{Enter}" + Value("320") + Value("260") + Value("-45") + Value("35") + Value("200") +
          Value("180") + Value("250") + "{Enter}";
  // Grid & Prin: 20 lines, no tick numbers, margin 17, single size.
  keys += "{Down}{Enter}" + Value("20") + "{Enter}{Down}" + Value("17") + "{Enter}{Down}{Enter}";
  return keys + Repeat("{Up}", 19);
}

struct RoundTrip {
  const char* name;
  std::string file;  // empty: the built-in definition
  std::string edits;
};

// The property: what was saved, started again, draws the same screen and
// saves to the same bytes.
TEST(SaveDefinition, ASavedFileGivesTheSameScreenAndTheSameFile) {
  const RoundTrip cases[] = {
      {"builtin", "", ""},
      {"example", kExamples + "/example.fx", ""},
      {"saddle", kExamples + "/saddle.fx", ""},
      {"gauss", kExamples + "/gauss.fx", ""},
      {"ripple", kExamples + "/ripple.fx", ""},
      {"japanese", kExamples + "/japanese.fx", ""},
      {"edited", "", EditEverything()},
      {"edited_japanese", kExamples + "/japanese.fx",
       "{Down}{Enter}" + Repeat("{Down}", 11) + NewText("温度 Ｋ") + "{Down}{Enter}" + Repeat("{Down}", 18) +
           "{Enter}{Enter}40{Enter}" + Repeat("{Down}", 4) + "{Enter}" + Repeat("{Up}", 19)},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Folder(std::string("save_") + c.name);
    const std::string first = folder + "/first.fx";
    const std::string second = folder + "/second.fx";
    std::vector<std::string> arguments = {"--save-definition", first};
    if (!c.file.empty()) arguments.push_back(c.file);
    const ProgramRun original =
        RunHeadless(std::string("save_original_") + c.name, c.edits + NameEraseDraw(), arguments, folder);
    ASSERT_EQ(original.exitStatus, 0) << original.standardError;
    const ProgramRun again = RunHeadless(std::string("save_again_") + c.name, NameEraseDraw(),
                                         {first, "--save-definition", second}, folder);
    ASSERT_EQ(again.exitStatus, 0) << again.standardError;
    EXPECT_EQ(DifferingPixels(original.screen, again.screen), 0) << original.Text() << "\n" << again.Text();
    const std::string saved = ReadFile(first);
    EXPECT_EQ(saved, ReadFile(second));
    EXPECT_EQ(saved.rfind(cp932::FromUtf8("; Zerlin Ver1.3 が保存した定義 2026-12-19 06:08:00\r\n"), 0), 0u);
  }
  // The edits reached the file.
  const std::string edited = cp932::ToUtf8(ReadFile(OutputPath("save_edited/first.fx")));
  for (const char* line : {";zerlin origin 320 260\r\n", ";zerlin lengths 200 180 250\r\n", ";zerlin grid 20\r\n",
                           ";zerlin scale no\r\n", ";zerlin printer 17 no\r\n", ";zerlin name 1 alpha\r\n",
                           ";zerlin name 3 係数\r\n", ";zerlin name 5 C<\r\n", "3.5, -1.25, 0.5 \"横軸 ｋｍ\"\r\n",
                           "-45 35\r\n", "K13=0.5+K12\r\n"})
    EXPECT_NE(edited.find(line), std::string::npos) << line << " in\n" << edited;
}

std::vector<std::string> FolderContents(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* directory = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(directory);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// {SaveDef} names the file after the Name, cleaned, and never takes a name
// that is there; {SaveDef:PATH} writes exactly PATH.
TEST(SaveDefinition, TheKeyScriptSavesUnderANewNameOrAtAPath) {
  const std::string folder = Folder("save_named");
  const std::string taken = folder + "/" + "_._曲面_a_b.fx";
  test_support::WriteFixture("save_named/_._曲面_a_b.fx", "keep");
  test_support::WriteFixture("save_named/exact.fx", "old");
  const ProgramRun run = RunHeadless("save_named", "{Enter}../曲面 a/b{Enter}{SaveDef}{SaveDef}{SaveDef:exact.fx}",
                                     {}, folder);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "morvat: definition saved as " + folder + "/_._曲面_a_b-2.fx\n" +
                                   "morvat: definition saved as " + folder + "/_._曲面_a_b-3.fx\n");
  EXPECT_EQ(ReadFile(taken), "keep");
  const std::string saved = ReadFile(folder + "/_._曲面_a_b-2.fx");
  EXPECT_NE(saved.find("\r\n2*Sin(x)*Cos(y)^2\r\n"), std::string::npos) << saved;
  EXPECT_EQ(ReadFile(folder + "/_._曲面_a_b-3.fx"), saved);
  EXPECT_EQ(ReadFile(folder + "/exact.fx"), saved);
  EXPECT_EQ(FolderContents(folder),
            (std::vector<std::string>{"_._曲面_a_b-2.fx", "_._曲面_a_b-3.fx", "_._曲面_a_b.fx", "exact.fx"}));
}

// The batch picture saves the definition it drew, its changes included.
TEST(SaveDefinition, ABatchPictureSavesWhatItDrew) {
  const std::string folder = Folder("save_batch");
  const ProgramRun run = RunWithArguments(
      "save_batch", {kExamples + "/saddle.fx", "--render", folder + "/s.png", "--formula", "X*Y+K", "--view",
                     "30,20", "--clock", "2026-12-19 06:08", "--save-definition", folder + "/s.fx"});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  const std::string saved = ReadFile(folder + "/s.fx");
  EXPECT_NE(saved.find("\r\nX*Y+K\r\n1.5, -1.5, 1 \"X\"\r\n1.5, -1.5, 1 \"Y\"\r\n2.5, -2.5, 1 \"Z\"\r\n30 20\r\nK=1\r\n"),
            std::string::npos)
      << saved;
}

// Runs the program as a user who cannot write where root could (when the
// tests run as root), else as it is.
ProgramRun RunUnprivileged(const std::string& name, std::vector<std::string> arguments,
                           const std::string& workingDirectory) {
  if (geteuid() != 0) return RunWithArguments(name, arguments, {}, workingDirectory);
  ProgramRun run;
  const std::string outPath = OutputPath(name + ".stdout");
  const std::string errPath = OutputPath(name + ".stderr");
  arguments.insert(arguments.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", MORVAT_PATH});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  pid_t pid = 0;
  if (posix_spawnp(&pid, "setpriv", &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.standardError = ReadFile(errPath);
  return run;
}

TEST(SaveDefinition, ASaveThatCannotBeDoneSaysWhyAndHarmsNoFile) {
  // A full disk.
  const ProgramRun full = RunWithArguments("save_full", {"--headless", "--save-definition", "/dev/full"});
  EXPECT_EQ(full.exitStatus, 1);
  EXPECT_EQ(full.standardError, "morvat: definition not saved: /dev/full: No space left on device\n");

  // A folder nobody may write to: no new file, and the old one stays.
  const std::string folder = Folder("save_read_only");
  test_support::WriteFixture("save_read_only/old.fx", "old");
  chmod(folder.c_str(), 0555);
  const ProgramRun readOnly = RunUnprivileged(
      "save_read_only", {"--headless", "--keys", "{SaveDef}", "--save-definition", folder + "/old.fx"}, folder);
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(readOnly.exitStatus, 1);
  EXPECT_EQ(readOnly.standardError, "morvat: definition not saved: " + folder + "/zerlin.fx: Permission denied\n" +
                                        "morvat: definition not saved: " + folder + "/old.fx: Permission denied\n");
  EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"old.fx"});
  EXPECT_EQ(ReadFile(folder + "/old.fx"), "old");

  // A text the file cannot hold: typed into the X axis name, refused while
  // the sub-menu is open.
  const std::string refusedFolder = Folder("save_refused");
  const ProgramRun refused =
      RunHeadless("save_refused", "{Down}{Enter}{Down}{Down}{Down}" + NewText("a\"b") + "{SaveDef}", {}, refusedFolder);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.standardError,
            "morvat: definition not saved: the X axis name \"a\"b\" holds a quote, which would end it in the file\n");
  EXPECT_TRUE(FolderContents(refusedFolder).empty());

  const ProgramRun noPath = RunWithArguments("save_no_path", {"--headless", "--save-definition", ""});
  EXPECT_EQ(noPath.exitStatus, 2);
  EXPECT_NE(noPath.standardError.find("--save-definition wants the path"), std::string::npos);
}

}  // namespace
