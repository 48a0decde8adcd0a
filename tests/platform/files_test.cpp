// SPDX-License-Identifier: GPL-3.0-or-later
// Writing files whole: a new file never replaces one, a replaced file is
// either the old or the new one, never half of either.

#include "system/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <string>

#include "system/interruption.h"
#include "support/run_program.h"

// Naming a descriptor, refused while `refuseLinks` is set (the link
// options of these tests send the program's linkat here).
bool refuseLinks = false;
extern "C" int __real_linkat(int, const char*, int, const char*, int);
extern "C" int __wrap_linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  if (refuseLinks) {
    errno = ENOENT;
    return -1;
  }
  return __real_linkat(fromFolder, from, toFolder, to, flags);
}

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

// Where the new file cannot be named (no /proc, no right to name a
// descriptor), its bytes are copied into a named file that replaces the
// target: the file whole, with its mode, and nothing else left.
TEST(Files, AFileThatCannotBeNamedIsCopiedWhole) {
  const std::string folder = Folder("files_unnamed");
  const std::string path = folder + "/picture.png";
  std::string error;
  ASSERT_EQ(files::WriteNewFile(path, "earlier", error), files::NewFile::Written);
  chmod(path.c_str(), 0640);
  std::string bytes(200000, 'x');
  for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i % 251);
  refuseLinks = true;
  const bool replaced = files::ReplaceFile(path, bytes, error);
  refuseLinks = false;
  ASSERT_TRUE(replaced) << error;
  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_EQ(Mode(path) & 07777, 0640u);
  EXPECT_EQ(std::system(("test \"$(ls -A '" + folder + "')\" = picture.png").c_str()), 0);
}

}  // namespace
