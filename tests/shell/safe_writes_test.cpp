// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the program and escp2png write, against hostile targets: a
// descriptor's name, a device, a named pipe nobody reads, a read-only file,
// a file-size limit, a signal in the middle, one file named twice; and the
// modules, never taken from the current folder nor mapped when cut short.
// Each case is a shell script run in a folder of its own, as root and, where
// permissions matter, as nobody.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using test_support::OutputPath;
using test_support::ReadFile;

constexpr int kSkipped = 77;

struct ScriptRun {
  std::string folder;
  int status{-1};
  std::string errors;  // the script's standard error
  std::string File(const std::string& name) const { return ReadFile(folder + "/" + name); }
  bool Exists(const std::string& name) const {
    struct stat info {};
    return lstat((folder + "/" + name).c_str(), &info) == 0;
  }
};

enum class User { Root, Nobody };

// Runs `script` with sh in an empty folder of its own, in which anybody may
// write. $M is the program, $E escp2png, $X
// the examples folder, $HC the keys from the menu to HardCopy. Status 77:
// the script could not do what it tests here (it said why).
ScriptRun RunScript(const std::string& name, const std::string& script, User user = User::Root) {
  ScriptRun run;
  run.folder = OutputPath("safe_" + name);
  std::system(("rm -rf '" + run.folder + "'").c_str());
  mkdir(run.folder.c_str(), 0777);
  chmod(run.folder.c_str(), 0777);
  const std::string program = MORVAT_PATH;
  std::string hardCopy;
  for (int i = 0; i < 21; ++i) hardCopy += "{Down}";
  const std::string scriptPath = OutputPath("safe_" + name + ".sh");
  std::ofstream(scriptPath) << "M='" << program << "'\nE='" << ESCP2PNG_PATH << "'\nX='"
                            << EXAMPLES_DIR << "'\nHC='" << hardCopy << "'\nexport M E X HC\n"
                            << script;
  std::string command = "cd '" + run.folder + "' && ";
  if (user == User::Nobody) {
    if (geteuid() == 0 && std::system("command -v setpriv >/dev/null") != 0) {
      run.status = kSkipped;
      run.errors = "no setpriv to run as nobody";
      return run;
    }
    if (geteuid() == 0) {
      const std::string asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
      // A folder above the build closed to others (/root, say) keeps nobody
      // from the program and the test's folder: nothing to test there.
      const std::string reach = asNobody + "sh -c 'test -x \"" + program + "\" && test -r \"" + scriptPath +
                                "\" && cd \"" + run.folder + "\" && touch .reach && rm .reach' 2>/dev/null";
      if (std::system(reach.c_str()) != 0) {
        run.status = kSkipped;
        run.errors = "nobody cannot reach the program or " + run.folder + " (a folder above is closed to others)";
        return run;
      }
      command += asNobody;
    }
  }
  command += "sh '" + scriptPath + "' </dev/null >'" + run.folder + ".out' 2>'" + run.folder + ".err'";
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.errors = ReadFile(run.folder + ".err");
  return run;
}

#define SKIP_IF_SKIPPED(run) \
  if ((run).status == kSkipped) GTEST_SKIP() << (run).errors

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// What the shell opened stays what is written: appended to after ">>",
// never renamed over, emptied or given page names.
TEST(SafeWrites, DescriptorsAndDevicesAreWrittenWhereTheyAre) {
  const ScriptRun run = RunScript("in_place", R"(
"$M" "$X/example.fx" --headless --printer one.prn --keys "$HC{Enter}"
"$M" "$X/example.fx" --headless --printer two.prn --keys "$HC{Enter}$HC{Enter}"
echo earlier > definition.txt
"$M" "$X/example.fx" --headless --keys '' --save-definition /dev/stdout >> definition.txt
echo earlier > shot.txt
"$M" "$X/example.fx" --headless --keys '' --screenshot /dev/stdout >> shot.txt
echo earlier > printed.txt
"$M" "$X/example.fx" --headless --keys "$HC{Enter}" --printer /dev/stdout >> printed.txt
"$E" two.prn /dev/stdout > pages.bin
"$E" two.prn /dev/null > null.out 2>&1
[ -c /dev/null ] && [ ! -e /dev/null-2 ] && echo device > null.txt
# With standard output closed, its name is no file to make.
ln -s /proc/self/fd/1 closed.fx
"$M" "$X/example.fx" --headless --keys '' --save-definition closed.fx >&-
echo $? > closed.status
cp two.prn input.prn
"$E" two.prn /dev/stdout >&- 2>escp.err
echo $? > escp.status
cmp -s two.prn input.prn && echo same > input.txt
)");
  const std::string definition = run.File("definition.txt");
  EXPECT_TRUE(StartsWith(definition, "earlier\n") && Contains(definition, "A*Sin(x)*Cos(y)^2+B")) << definition;
  // What the console says before the screen opens goes to standard output too.
  const std::string shot = run.File("shot.txt");
  EXPECT_TRUE(StartsWith(shot, "earlier\n") && Contains(shot, "\x89PNG")) << shot.size();
  const std::string printed = run.File("printed.txt");
  EXPECT_TRUE(StartsWith(printed, "earlier\n") && Contains(printed, "\x1b@\x1b" "3") && printed.size() > 10000)
      << printed.size();
  const std::string pages = run.File("pages.bin");
  EXPECT_TRUE(StartsWith(pages, "\x89PNG") && pages.find("IEND") != pages.rfind("IEND")) << pages.size();
  EXPECT_EQ(run.File("null.txt"), "device\n") << run.File("null.out");
  EXPECT_EQ(run.File("closed.status"), "1\n");
  struct stat link {};
  EXPECT_TRUE(lstat((run.folder + "/closed.fx").c_str(), &link) == 0 && S_ISLNK(link.st_mode));
  EXPECT_EQ(run.File("escp.status"), "1\n") << run.File("escp.err");
  EXPECT_EQ(run.File("input.txt"), "same\n");
  std::system("rm -f /dev/null-2");
}

// A named pipe that nobody reads: every writer says so at once instead of
// waiting for ever (the timeout only keeps a broken program from hanging
// the suite).
TEST(SafeWrites, APipeNobodyReadsIsRefusedAtOnce) {
  const ScriptRun run = RunScript("pipe", R"(
mkfifo p.png p.svg p.fx
n=0
for options in "--render p.png" "--render p.svg" "--headless --keys {Shot:p.png}" \
               "--headless --keys {SaveDef:p.fx}" "--headless --keys {} --save-definition p.fx" \
               "--headless --keys {} --screenshot p.png"; do
  n=$((n + 1))
  set -- $options
  [ "$3" = "{}" ] && set -- "$1" "$2" "" "$4" "$5"
  timeout -k 5 20 "$M" "$X/example.fx" "$@" 2> "$n.err" >/dev/null
  echo $? > "$n.status"
done
)");
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(run.File(std::to_string(n) + ".status"), "1\n") << n;
    EXPECT_TRUE(Contains(run.File(std::to_string(n) + ".err"), "nobody reads from this pipe"))
        << n << ": " << run.File(std::to_string(n) + ".err");
  }
}

// A write that fails half-way (here at the file-size limit) leaves the
// earlier file as it was, and no temporary file.
TEST(SafeWrites, AFailedWriteKeepsTheEarlierPicture) {
  const ScriptRun run = RunScript("size_limit", R"(
for kind in png svg pdf; do
  echo good > "picture.$kind"
  (ulimit -f 1; "$M" "$X/example.fx" --render "picture.$kind" > /dev/null 2> "$kind.err"; echo $? > "$kind.status")
done
ls -A > left.txt
)");
  for (const std::string kind : {"png", "svg", "pdf"}) {
    EXPECT_EQ(run.File(kind + ".status"), "1\n") << kind << ": " << run.File(kind + ".err");
    EXPECT_EQ(run.File("picture." + kind), "good\n") << kind;
    EXPECT_TRUE(Contains(run.File(kind + ".err"), "File too large")) << kind << ": " << run.File(kind + ".err");
  }
  EXPECT_EQ(run.File("left.txt"),
            "left.txt\npdf.err\npdf.status\npicture.pdf\npicture.png\npicture.svg\npng.err\npng.status\nsvg.err\n"
            "svg.status\n");
}

// A file's mode is the user's protection, whoever may write the folder:
// refused like a shell's ">" refuses it, also for the superuser.
TEST(SafeWrites, AReadOnlyFileIsRefused) {
  const std::string script = R"(
echo old > ro.fx
echo old > ro.png
chmod 444 ro.fx ro.png
"$M" "$X/example.fx" --headless --keys '' --save-definition ro.fx > /dev/null 2> fx.err; echo $? > fx.status
"$M" "$X/example.fx" --headless --keys '' --screenshot ro.png > /dev/null 2> png.err; echo $? > png.status
)";
  for (const User user : {User::Root, User::Nobody}) {
    const ScriptRun run = RunScript(user == User::Root ? "read_only_root" : "read_only_nobody", script, user);
    SKIP_IF_SKIPPED(run);
    EXPECT_EQ(run.File("fx.status"), "1\n");
    EXPECT_EQ(run.File("fx.err"), "morvat: definition not saved: ro.fx: Permission denied\n");
    EXPECT_EQ(run.File("png.status"), "1\n");
    EXPECT_EQ(run.File("png.err"), "morvat: screenshot not written: cannot write ro.png: Permission denied\n");
    EXPECT_EQ(run.File("ro.fx"), "old\n");
    EXPECT_EQ(run.File("ro.png"), "old\n");
  }
}

// {SaveDef} that fails ends the run with 1, as {Shot:} and
// --save-definition do.
TEST(SafeWrites, AFailedSaveDefEndsWithStatusOne) {
  const ScriptRun root = RunScript("savedef_root", R"(
"$M" "$X/example.fx" --headless --keys '{SaveDef:/nonexistent/x.fx}' 2> missing.err > /dev/null; echo $? > missing
"$M" "$X/example.fx" --headless --keys '{SaveDef:/dev/full}' 2> full.err > /dev/null; echo $? > full
)");
  EXPECT_EQ(root.File("missing"), "1\n") << root.File("missing.err");
  EXPECT_EQ(root.File("full"), "1\n") << root.File("full.err");
  EXPECT_TRUE(Contains(root.File("full.err"), "No space left on device")) << root.File("full.err");
  const ScriptRun nobody = RunScript("savedef_nobody", R"(
mkdir closed && chmod 555 closed && cd closed
"$M" "$X/example.fx" --headless --keys '{SaveDef}' 2> ../closed.err > /dev/null; echo $? > ../closed.status
)", User::Nobody);
  SKIP_IF_SKIPPED(nobody);
  EXPECT_EQ(nobody.File("closed.status"), "1\n") << nobody.File("closed.err");
  EXPECT_TRUE(Contains(nobody.File("closed.err"), "Permission denied")) << nobody.File("closed.err");
}

// Two outputs of one run that are one file: one would destroy the other.
TEST(SafeWrites, TwoOutputsNamingOneFileAreRefused) {
  const ScriptRun run = RunScript("same_file", R"(
"$M" "$X/example.fx" --render same.png --save-definition same.png 2> 1.err; echo $? > 1.status
echo earlier > kept.png
ln -s kept.png link.png
"$M" "$X/example.fx" --headless --keys '' --screenshot ./kept.png --printer link.png 2> 2.err; echo $? > 2.status
"$M" "$X/example.fx" --headless --keys '' --screenshot /dev/null --save-definition /dev/null 2> 3.err
echo $? > 3.status
)");
  EXPECT_EQ(run.File("1.status"), "2\n");
  EXPECT_EQ(run.File("1.err"),
            "morvat: --render same.png and --save-definition same.png name the same file: one would destroy the other\n");
  EXPECT_FALSE(run.Exists("same.png"));
  EXPECT_EQ(run.File("2.status"), "2\n");
  EXPECT_TRUE(Contains(run.File("2.err"), "--screenshot ./kept.png and --printer link.png name the same file"));
  EXPECT_EQ(run.File("kept.png"), "earlier\n");
  // A device is no file to lose.
  EXPECT_EQ(run.File("3.status"), "0\n") << run.File("3.err");
}

// escp2png's stream: checked while a pipe's bytes are kept, never its own
// output, feeds after the last band not counted, older pictures named.
TEST(SafeWrites, Escp2pngKeepsItsStreamAndSaysWhatIsLeft) {
  const ScriptRun run = RunScript("escp2png", R"(
"$M" "$X/example.fx" --headless --printer one.prn --keys "$HC{Enter}"
"$M" "$X/example.fx" --headless --printer two.prn --keys "$HC{Enter}$HC{Enter}"
# The first byte is wrong: escp2png stops there, and the writer finds the pipe closed.
{ head -c 100000000 /dev/zero && echo all > zero.all; } | "$E" /dev/stdin zero.png 2> zero.err
cp two.prn input.prn
"$E" two.prn two.prn 2> own.err; echo $? > own.status
cmp -s two.prn input.prn && echo same > own.same
"$E" one.prn one.png
{ cat one.prn; printf '\f\f\f\f\f\f\f\f\f\f\f\f'; } > fed.prn
"$E" fed.prn fed.png 2> fed.err; echo $? > fed.status
cmp -s one.png fed.png && echo same > fed.same
{ cat fed.prn one.prn; } > fed-two.prn
"$E" fed-two.prn fed-two.png > /dev/null 2> fed-two.err; echo $? > fed-two.status
"$E" two.prn two.png > /dev/null
cmp -s two.png fed-two.png && cmp -s two-2.png fed-two-2.png && echo same > fed-two.same
"$E" two.prn out.png > /dev/null
"$E" one.prn out.png 2> stale.err; echo $? > stale.status
)");
  EXPECT_FALSE(run.Exists("zero.all"));
  EXPECT_TRUE(Contains(run.File("zero.err"), "offset 0 (0x00): byte 0x00 is not a command")) << run.File("zero.err");
  EXPECT_FALSE(run.Exists("zero.png"));
  EXPECT_EQ(run.File("own.status"), "1\n");
  EXPECT_EQ(run.File("own.err"), "escp2png: two.prn is the stream two.prn itself: writing it would destroy the stream\n");
  EXPECT_EQ(run.File("own.same"), "same\n");
  EXPECT_EQ(run.File("fed.status"), "0\n") << run.File("fed.err");
  EXPECT_EQ(run.File("fed.same"), "same\n");
  EXPECT_EQ(run.File("fed-two.status"), "0\n") << run.File("fed-two.err");
  EXPECT_EQ(run.File("fed-two.same"), "same\n");
  EXPECT_EQ(run.File("stale.status"), "0\n");
  EXPECT_EQ(run.File("stale.err"), "escp2png: out-2.png is left from an earlier run: this stream has 1 copy\n");
}

// SIGTERM while escp2png writes a picture: no temporary file is left, and
// each picture is the earlier one or the new one, whole. The signal is sent
// once the temporary file is seen; a run that ended first is tried again.
TEST(SafeWrites, Escp2pngInterruptedLeavesNoTemporaryFile) {
  const ScriptRun run = RunScript("escp2png_signal", R"(
"$M" "$X/example.fx" --headless --printer one.prn --keys "$HC{Enter}"
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do cat one.prn; done > many.prn
echo earlier > out.png
for attempt in $(seq 1 30); do
  "$E" many.prn out.png > /dev/null 2>&1 &
  pid=$!
  while kill -0 $pid 2>/dev/null && ! ls -A | grep -q '^\.out'; do :; done
  kill -TERM $pid 2>/dev/null
  wait $pid
  status=$?
  if [ $status -eq 143 ]; then break; fi
done
echo $status > status
ls -A | grep '^\.' > left.txt
exit 0
)");
  if (run.File("status") != "143\n") GTEST_SKIP() << "escp2png always ended before the signal";
  EXPECT_EQ(run.File("left.txt"), "");
}

// Without /proc the program's folder comes from what the system says it
// started; a module in the current folder is never used.
TEST(SafeWrites, NoCodeFromTheCurrentFolderWithoutProc) {
  const ScriptRun run = RunScript("no_proc", R"(
unshare -m true 2>/dev/null || { echo "cannot make a mount namespace" >&2; exit 77; }
# A sanitizer's run-time needs /proc itself.
unshare -m sh -c 'mount -t tmpfs none /proc && "$M" --version' >/dev/null 2>&1 ||
  { echo "the program does not start without /proc here" >&2; exit 77; }
mkdir here
echo not a module > here/zerlin-vector.so
unshare -m sh -c 'mount -t tmpfs none /proc && cd here && "$M" "$X/example.fx" --render picture.svg' 2> svg.err
echo $? > svg.status
)");
  SKIP_IF_SKIPPED(run);
  EXPECT_FALSE(Contains(run.File("svg.err"), "here/zerlin-vector.so")) << run.File("svg.err");
  EXPECT_EQ(run.File("svg.status"), "0\n") << run.File("svg.err");
  EXPECT_TRUE(StartsWith(run.File("here/picture.svg"), "<?xml"));
}

// Without /proc and without the right to name a descriptor, a new file
// that was written without a name cannot be given one: its bytes go to a
// named temporary file, and the picture is written whole with nothing left
// beside it.
TEST(SafeWrites, APictureIsWrittenWithoutProcAsNobody) {
  const ScriptRun run = RunScript("no_proc_nobody", R"(
unshare -m true 2>/dev/null || { echo "cannot make a mount namespace" >&2; exit 77; }
command -v setpriv >/dev/null || { echo "no setpriv to run as nobody" >&2; exit 77; }
nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups"
unshare -m sh -c "mount -t tmpfs none /proc && $nobody \"\$M\" --version" >/dev/null 2>&1 ||
  { echo "the program does not start without /proc as nobody here" >&2; exit 77; }
mkdir here && chmod 777 here
echo earlier > here/picture.png
chmod 666 here/picture.png
unshare -m sh -c "mount -t tmpfs none /proc && cd here && $nobody \"\$M\" --render picture.png" 2> png.err
echo $? > png.status
ls -A here > left.txt
)");
  SKIP_IF_SKIPPED(run);
  EXPECT_EQ(run.File("png.status"), "0\n") << run.File("png.err");
  EXPECT_TRUE(StartsWith(run.File("here/picture.png"), "\x89PNG\r\n")) << run.File("png.err");
  EXPECT_EQ(run.File("left.txt"), "picture.png\n");
  struct stat info {};
  ASSERT_EQ(stat((run.folder + "/here/picture.png").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
}

// A module cut short is refused with a message: the picture is not
// written, the window not opened, and the program ends as when the module
// is missing, never by a bus error.
TEST(SafeWrites, ACutModuleIsRefusedWithAMessage) {
  const ScriptRun run = RunScript("cut_module", R"(
folder=$(dirname "$M")
mkdir bin
cp "$M" bin/
program=bin/$(basename "$M")
head -c 40000 "$folder/zerlin-vector.so" > bin/zerlin-vector.so
head -c 40000 "$folder/zerlin-window.so" > bin/zerlin-window.so
"$program" "$X/example.fx" --render picture.svg > /dev/null 2> svg.err; echo $? > svg.status
timeout -k 5 20 "$program" "$X/example.fx" > /dev/null 2> window.err; echo $? > window.status
)");
  EXPECT_EQ(run.File("svg.status"), "1\n") << run.File("svg.err");
  EXPECT_TRUE(Contains(run.File("svg.err"), "zerlin-vector.so: not a whole module")) << run.File("svg.err");
  EXPECT_EQ(run.File("window.status"), "1\n") << run.File("window.err");
  EXPECT_TRUE(Contains(run.File("window.err"), "zerlin-window.so: not a whole module")) << run.File("window.err");
}

// A key script from a file or from standard input plays as the same
// script given with --keys.
TEST(SafeWrites, KeysFromAFile) {
  const ScriptRun run = RunScript("keys_file", R"(
printf '{Down}{Enter}{Down}ｱ{Enter}{Shot:file.png}\n' > keys.txt
"$M" "$X/example.fx" --headless --keys-file keys.txt > /dev/null
printf '{Down}{Enter}{Down}ｱ{Enter}{Shot:input.png}' | "$M" "$X/example.fx" --headless --keys-file - > /dev/null
"$M" "$X/example.fx" --headless --keys '{Down}{Enter}{Down}ｱ{Enter}{Shot:line.png}' > /dev/null
cmp -s file.png line.png && cmp -s input.png line.png && echo same > same.txt
"$M" --headless --keys-file missing.txt 2> missing.err; echo $? > missing.status
"$M" --headless --keys '' --keys-file keys.txt 2> both.err; echo $? > both.status
printf '{Wheel:1,1,100}' > wheel.txt
"$M" --headless --keys-file wheel.txt 2> wheel.err; echo $? > wheel.status
)");
  EXPECT_EQ(run.File("same.txt"), "same\n");
  EXPECT_EQ(run.File("missing.status"), "2\n");
  EXPECT_EQ(run.File("missing.err"), "morvat: --keys-file missing.txt: No such file or directory\n");
  EXPECT_EQ(run.File("both.status"), "2\n");
  EXPECT_EQ(run.File("wheel.status"), "2\n");
  EXPECT_TRUE(Contains(run.File("wheel.err"), "{Wheel:1,1,100} at offset 0 is out of range")) << run.File("wheel.err");
}

}  // namespace
