/*
 * Reads a file whole into memory, looks up names and folders, and writes files in two ways.
 * WriteNewFile claims an unused name with an exclusive open and removes what it made when writing
 * fails. ReplaceFile runs BeginReplacement, writes to the stream it opened and calls
 * EndReplacement, which renames the temporary file or removes it; a caller using that pair
 * directly must keep this order. Failures come back in the return value, with a reason where an
 * error string is passed.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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
      // A write that takes 0 bytes sets no errno, so it is reported as a full disk; counting it as
      // progress would loop for ever.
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
  // Without O_NONBLOCK, opening a named pipe that nobody writes to would
  // wait for a writer for ever.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = fstat(file, &info) == 0;
  if (!ok) error = std::strerror(errno);
  if (ok && S_ISDIR(info.st_mode)) {
    error = std::strerror(EISDIR);
    ok = false;
  }
  char chunk[65536];
  if (ok && S_ISFIFO(info.st_mode)) {
    // A pipe without a writer is at its end at once; one whose writer has
    // written nothing yet is not.
    ssize_t count = 0;
    // This first read, still non-blocking, tells three cases apart: 0 means no writer, EAGAIN a
    // writer that has sent nothing yet, and a positive count is data to keep, because a pipe
    // cannot be read twice.
    do count = read(file, chunk, sizeof chunk);
    while (count < 0 && errno == EINTR);
    if (count == 0) {
      error = "nobody writes to this pipe";
      ok = false;
    } else if (count < 0 && errno != EAGAIN) {
      error = std::strerror(errno);
      ok = false;
    } else if (count > 0) {
      bytes.append(chunk, static_cast<size_t>(count));
    }
  }
  // From here on a read waits for the bytes, as it should.
  const int flags = ok ? fcntl(file, F_GETFL) : -1;
  // Only the non-blocking flag is dropped. Were it kept, a slow pipe would answer EAGAIN in the
  // loop below and be reported as an error.
  if (flags >= 0) fcntl(file, F_SETFL, flags & ~O_NONBLOCK);
  while (ok) {
    const ssize_t count = read(file, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = std::strerror(errno);
      ok = false;
    } else if (count == 0) {
      break;
    } else if (bytes.size() + static_cast<size_t>(count) > kMaxFileBytes) {
      // The sum is checked before appending, so a file of exactly 16777216 bytes is accepted and
      // one byte more is refused.
      error = "larger than 16 MiB";
      ok = false;
    } else {
      bytes.append(chunk, static_cast<size_t>(count));
    }
  }
  close(file);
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
  // readdir gives no fixed order, so sorting makes the choice repeatable. With A.DEF and a.def
  // both present and A.def asked for, A.DEF is returned, as capitals sort first.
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
  // Reached only after the exclusive open succeeded, so the file removed is the one made here.
  unlink(path.c_str());
  return NewFile::Failed;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error) {
  Replacement replacement;
  if (!BeginReplacement(path, replacement, error)) return false;
  // Flushing here brings a full disk to light while errno still tells the reason, and before
  // EndReplacement is told whether the file is complete.
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), replacement.file) == bytes.size() &&
                 std::fflush(replacement.file) == 0;
  if (!written) error = std::strerror(errno);
  const bool ended = EndReplacement(replacement, written, error);
  // Both are needed: EndReplacement also returns true when an incomplete file was merely closed
  // and removed.
  return written && ended;
}

std::string FullPath(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) == nullptr) return name;
  return std::string(folder) + "/" + name;
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

bool BeginReplacement(const std::string& path, Replacement& replacement, std::string& error) {
  replacement = Replacement{};
  replacement.target = path;
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  // Renaming over a device or pipe would put a regular file in its place, so it is opened
  // directly; temporary stays empty, which tells EndReplacement neither to rename nor to unlink.
  if (exists && !S_ISREG(info.st_mode)) {
    replacement.file = std::fopen(path.c_str(), "wb");
    if (replacement.file == nullptr) error = std::strerror(errno);
    return replacement.file != nullptr;
  }
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      replacement.target = real;
      std::free(real);
    }
  }
  const size_t slash = replacement.target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : replacement.target.substr(0, slash + 1);
  const std::string name = replacement.target.substr(slash == std::string::npos ? 0 : slash + 1);
  // For out/a.png this gives out/.a.png.XXXXXX. Staying in the target's folder keeps both names on
  // one file system, which rename needs.
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The rights a new file gets, or those of the file it replaces.
  mode_t mode = exists ? info.st_mode & 07777 : 0666;
  if (!exists) {
    // The umask call tells the old mask only by setting a new one, hence the second call that puts
    // it back. A mask of 022 turns 0666 into 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  fchmod(descriptor, mode);
  replacement.file = fdopen(descriptor, "wb");
  if (replacement.file == nullptr) {
    error = std::strerror(errno);
    close(descriptor);
    unlink(temporary.c_str());
    return false;
  }
  replacement.temporary = temporary;
  return true;
}

bool EndReplacement(Replacement& replacement, bool complete, std::string& error) {
  bool ok = true;
  if (replacement.file != nullptr && std::fclose(replacement.file) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  replacement.file = nullptr;
  if (replacement.temporary.empty()) return ok;
  if (ok && complete && std::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok || !complete) unlink(replacement.temporary.c_str());
  // With file and temporary both emptied, ending the same replacement again does nothing.
  replacement.temporary.clear();
  return ok;
}

}  // namespace files
