// SPDX-License-Identifier: GPL-3.0-or-later
// Writing files whole: a new file never replaces one, a replaced file is
// either the old or the new one, never half of either.

#include "system/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <string>

#include "system/interruption.h"
#include "support/run_program.h"

namespace {

using test_support::ReadFile;

std::string Folder(const std::string& name) {
  const std::string path = test_support::OutputPath(name);
  std::system(("rm -rf '" + path + "'").c_str());
  mkdir(path.c_str(), 0755);
  return path;
}

mode_t Mode(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode;
}

TEST(Files, ANewFileNeverReplacesOne) {
  const std::string path = Folder("files_new") + "/a.fx";
  std::string error;
  EXPECT_EQ(files::WriteNewFile(path, "first", error), files::NewFile::Written);
  EXPECT_EQ(files::WriteNewFile(path, "second", error), files::NewFile::Exists);
  EXPECT_EQ(ReadFile(path), "first");
  EXPECT_EQ(files::WriteNewFile(test_support::OutputPath("files_new/no/a.fx"), "x", error), files::NewFile::Failed);
  EXPECT_EQ(error, "No such file or directory");
}

TEST(Files, AReplacedFileKeepsItsPermissionsAndItsLink) {
  const std::string folder = Folder("files_replace");
  const std::string file = folder + "/real.fx";
  const std::string link = folder + "/link.fx";
  std::string error;
  ASSERT_EQ(files::WriteNewFile(file, "old", error), files::NewFile::Written);
  chmod(file.c_str(), 0640);
  ASSERT_EQ(symlink("real.fx", link.c_str()), 0);
  ASSERT_TRUE(files::ReplaceFile(link, "new", error)) << error;
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_TRUE(S_ISLNK(Mode(link)));
  EXPECT_EQ(Mode(file) & 07777, 0640u);
  // A path that is not there yet is made; nothing else is left in the folder.
  ASSERT_TRUE(files::ReplaceFile(folder + "/made.fx", "made", error)) << error;
  EXPECT_EQ(ReadFile(folder + "/made.fx"), "made");
  EXPECT_EQ(std::system(("test $(ls -A '" + folder + "' | wc -l) -eq 3").c_str()), 0);

  EXPECT_FALSE(files::ReplaceFile(folder, "x", error));
  EXPECT_EQ(error, "Is a directory");
  // Devices are written as they are, and stay devices.
  EXPECT_TRUE(files::ReplaceFile("/dev/null", "x", error)) << error;
  EXPECT_FALSE(files::ReplaceFile("/dev/full", "x", error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_TRUE(S_ISCHR(Mode("/dev/full")));
}

// A second SIGTERM while a picture is written ends the program at once: the
// earlier file stays as it was and the temporary file goes with the
// program.
TEST(Files, ASecondSignalMidWriteLeavesTheEarlierFileAndNoOther) {
  const std::string folder = Folder("files_signal");
  const std::string path = folder + "/picture.png";
  std::string error;
  ASSERT_EQ(files::WriteNewFile(path, "earlier", error), files::NewFile::Written);
  const pid_t child = fork();
  if (child == 0) {
    interruption::Install();
    files::Replacement replacement;
    if (!files::BeginReplacement(path, replacement, error)) _exit(2);
    std::fputs("half of the new", replacement.file);
    std::fflush(replacement.file);
    raise(SIGTERM);
    raise(SIGTERM);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadFile(path), "earlier");
  EXPECT_EQ(std::system(("test \"$(ls -A '" + folder + "')\" = picture.png").c_str()), 0);
}

}  // namespace
