#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace files {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Writes all bytes, then makes sure they reached the file: a full disk may
// only show when the data is flushed.
bool WriteAll(int fd, const std::string& bytes, bool flush, std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = std::strerror(count < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<size_t>(count);
  }
  if (flush && fsync(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// Closes the file; a close that fails means the bytes may be lost.
bool CloseChecked(int fd, bool ok, std::string& error) {
  if (close(fd) != 0 && ok) {
    error = std::strerror(errno);
    return false;
  }
  return ok;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const size_t count = std::fread(chunk, 1, sizeof chunk, file);
    if (count > 0) {
      if (bytes.size() + count > kMaxFileBytes) {
        error = "larger than 16 MiB";
        ok = false;
        break;
      }
      bytes.append(chunk, count);
    }
    if (count < sizeof chunk) {
      if (std::ferror(file)) {
        error = std::strerror(errno);
        ok = false;
      }
      break;
    }
  }
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

std::string FindIgnoringCase(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) == 0) return name;
  DIR* folder = opendir(".");
  if (folder == nullptr) return {};
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(folder)) {
    if (EqualIgnoringCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(folder);
  if (matches.empty()) return {};
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

NewFile WriteNewFile(const std::string& path, const std::string& bytes, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return NewFile::Exists;
    error = std::strerror(errno);
    return NewFile::Failed;
  }
  const bool written = WriteAll(fd, bytes, true, error);
  if (CloseChecked(fd, written, error)) return NewFile::Written;
  unlink(path.c_str());
  return NewFile::Failed;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = std::strerror(errno);
      return false;
    }
    const NewFile made = WriteNewFile(path, bytes, error);
    // Made by someone else in the meantime: replaced below like any file.
    if (made != NewFile::Exists) return made == NewFile::Written;
    if (stat(path.c_str(), &info) != 0) {
      error = std::strerror(errno);
      return false;
    }
  }
  if (S_ISDIR(info.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    // A device or a pipe has nothing to keep, and must stay what it is.
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      error = std::strerror(errno);
      return false;
    }
    return CloseChecked(fd, WriteAll(fd, bytes, false, error), error);
  }
  // A symbolic link stays; the file it names is replaced.
  std::string target = path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) target = resolved;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder + "/." + base + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = fchmod(fd, info.st_mode & 07777) == 0;
  if (!ok) error = std::strerror(errno);
  ok = ok && WriteAll(fd, bytes, true, error);
  ok = CloseChecked(fd, ok, error);
  if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

std::string FullPath(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) == nullptr) return name;
  return std::string(folder) + "/" + name;
}

}  // namespace files
