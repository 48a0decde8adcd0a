// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/files.h"

#include <dirent.h>
#if __has_include(<sys/auxv.h>)
#include <sys/auxv.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <ctime>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// Where a file can be made without a name and named later (see
// BeginReplacement).
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(O_TMPFILE) && defined(AT_EMPTY_PATH)
#define ZERLIN_UNNAMED_FILES 1
#else
#define ZERLIN_UNNAMED_FILES 0
#endif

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

constexpr int kMostLinks = 40;

// The temporary file of the replacement under way, for a signal handler
// to remove: a fixed array, since the handler may not allocate.
struct Pending {
  char path[PATH_MAX]{};
  volatile sig_atomic_t set{0};
};
Pending pending;

void NotePending(const std::string& path) {
  pending.set = 0;
  std::memcpy(pending.path, path.c_str(), path.size() + 1);
  pending.set = 1;
}

// The temporary name of a replacement of `target`, in the target's folder:
// ".NAME.XXXXXX", the X's to be made unique.
std::string TemporaryPattern(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  return folder + "." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
}

// The ending signals, held back while a temporary file is made or named
// and noted, so that no signal comes between the two and leaves it behind.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signalNumber);
    sigprocmask(SIG_BLOCK, &ending, &before_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Makes and notes a named temporary file from `temporary`'s pattern (its
// name then in `temporary`); -1 with errno set when it cannot be made.
int MakeNamedTemporary(std::string& temporary) {
  const EndingSignalsHeld held;
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor >= 0) NotePending(temporary);
  return descriptor;
}

#if ZERLIN_UNNAMED_FILES
// `pattern` with its six X's made into letters and digits unlikely to
// name a file already there.
void FillPattern(std::string& pattern) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static uint64_t count = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t bits = (static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
                   static_cast<uint64_t>(getpid()) << 40) +
                  ++count * 0x9E3779B97F4A7C15ULL;
  for (size_t i = pattern.size() - 6; i < pattern.size(); ++i) {
    pattern[i] = kLetters[bits % (sizeof kLetters - 1)];
    bits = bits / (sizeof kLetters - 1) ^ bits * 0x2545F4914F6CDD1DULL;
  }
}
#endif

// Gives the unnamed file `descriptor` a temporary name in the target's
// folder and notes it. Naming a descriptor takes the right to do so or
// /proc; false with errno set when neither works or the folder refuses.
bool NameUnnamed(int descriptor, const std::string& target, std::string& temporary) {
#if ZERLIN_UNNAMED_FILES
  const std::string pattern = TemporaryPattern(target);
  const std::string byProc = "/proc/self/fd/" + std::to_string(descriptor);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = pattern;
    FillPattern(name);
    const EndingSignalsHeld held;
    int linked = linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked != 0 && errno != EEXIST) {
      linked = linkat(AT_FDCWD, byProc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (linked == 0) {
      NotePending(name);
      temporary = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
#else
  (void)descriptor;
  (void)target;
  (void)temporary;
#endif
  errno = EEXIST;
  return false;
}

// Where the unnamed file `from` cannot be given a name: its bytes copied
// into a file made under a temporary name, as where no file can be made
// without one, and flushed to the disk in turn.
bool CopyToNamed(int from, const std::string& target, std::string& temporary, std::string& error) {
  std::string name = TemporaryPattern(target);
  const int to = MakeNamedTemporary(name);
  if (to < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = fstat(from, &info) == 0 && fchmod(to, info.st_mode & 07777) == 0;
  char chunk[65536];
  for (off_t offset = 0; ok;) {
    const ssize_t count = pread(from, chunk, sizeof chunk, offset);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ok = count == 0;
      break;
    }
    ok = WriteAll(to, std::string(chunk, static_cast<size_t>(count)), false, error);
    offset += count;
  }
  if (!ok && error.empty()) error = std::strerror(errno);
  ok = ok && WriteAll(to, std::string(), true, error);
  ok = CloseChecked(to, ok, error);
  if (!ok) {
    unlink(name.c_str());
    pending.set = 0;
    return false;
  }
  temporary = name;
  return true;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// "/dev/stdout", "/dev/fd/3", "/proc/self/fd/3" and the like: a name of a
// descriptor this process holds.
bool DescriptorNumber(const std::string& path, int& descriptor) {
  static const std::pair<const char*, int> kStandard[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
  for (const auto& [name, number] : kStandard) {
    if (path == name) {
      descriptor = number;
      return true;
    }
  }
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), own}) {
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        AllDigits(path.substr(folder.size()))) {
      descriptor = std::atoi(path.c_str() + folder.size());
      return true;
    }
  }
  return false;
}

// Where the symbolic link `path` leads, relative to the link's folder;
// false when `path` is no link.
bool LinkText(const std::string& path, std::string& next) {
  char text[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
  if (length <= 0) return false;
  next.assign(text, static_cast<size_t>(length));
  if (next[0] != '/') {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
  }
  return true;
}

// Whether the file's mode lets this user write it. The superuser may write
// any file, but not one whose mode forbids everybody to.
bool MayWrite(const std::string& path, const struct stat& info) {
  if (geteuid() == 0) return (info.st_mode & 0222) != 0;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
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

bool ReadStandardInput(std::string& bytes, std::string& error) {
  bytes.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t count = read(0, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = std::strerror(errno);
      bytes.clear();
      return false;
    }
    if (count == 0) return true;
    if (bytes.size() + static_cast<size_t>(count) > kMaxFileBytes) {
      error = "larger than 16 MiB";
      bytes.clear();
      return false;
    }
    bytes.append(chunk, static_cast<size_t>(count));
  }
}

bool EndsWithIgnoringCase(const std::string& path, const char* ending) {
  const std::string end = ending;
  if (path.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = path[path.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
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
  // Over the shell's file-size limit the write fails and is reported.
  std::signal(SIGXFSZ, SIG_IGN);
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
  Replacement replacement;
  if (!BeginReplacement(path, replacement, error)) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), replacement.file) == bytes.size() &&
                 std::fflush(replacement.file) == 0;
  if (!written) error = std::strerror(errno);
  const bool ended = EndReplacement(replacement, written, error);
  return written && ended;
}

std::string FullPath(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) == nullptr) return name;
  return std::string(folder) + "/" + name;
}

std::string ProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) return std::string(path, static_cast<size_t>(length));
  // Without /proc: the name the program was started by, as the system kept
  // it (not argv[0], which the caller chooses).
#ifdef AT_EXECFN
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
#else
  const char* started = nullptr;
#endif
  if (started == nullptr || std::strchr(started, '/') == nullptr) return {};
  char* real = realpath(started, nullptr);
  if (real == nullptr) return {};
  std::string program = real;
  std::free(real);
  return program;
}

std::string ProgramFolder() {
  const std::string program = ProgramPath();
  const size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, std::max<size_t>(slash, 1));
}

bool NamesDescriptor(const std::string& path, int& descriptor) {
  std::string current = path;
  for (int step = 0; step < kMostLinks; ++step) {
    if (DescriptorNumber(current, descriptor)) return true;
    std::string next;
    if (!LinkText(current, next)) return false;
    current = next;
  }
  return false;
}

bool WrittenInPlace(const std::string& path) {
  int descriptor = -1;
  if (NamesDescriptor(path, descriptor)) return true;
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool OpenInPlace(const std::string& path, int& descriptor, std::string& error) {
  // A pipe whose reader has gone would otherwise end the program on the
  // next write; the write failing is reported like any other.
  std::signal(SIGPIPE, SIG_IGN);
  int named = -1;
  if (NamesDescriptor(path, named)) {
    const int flags = fcntl(named, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
      error = std::strerror(EBADF);
      return false;
    }
    // The descriptor the shell opened, with its place and its O_APPEND.
    descriptor = fcntl(named, F_DUPFD_CLOEXEC, 3);
    if (descriptor < 0) error = std::strerror(errno);
    return descriptor >= 0;
  }
  // Without O_NONBLOCK, opening a pipe that nobody reads would wait for a
  // reader for ever.
  descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    struct stat info {};
    const int reason = errno;
    error = reason == ENXIO && stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode) ? kNoReader
                                                                                          : std::strerror(reason);
    return false;
  }
  // Once open, a slow reader makes the writes wait, as they should.
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  return true;
}

bool BeginReplacement(const std::string& path, Replacement& replacement, std::string& error) {
  replacement = Replacement{};
  replacement.target = path;
  // A file larger than the limit the shell set makes the write fail, which
  // is reported, instead of ending the program with the file half written.
  std::signal(SIGXFSZ, SIG_IGN);
  int inPlace = -1;
  if (WrittenInPlace(path)) {
    if (!OpenInPlace(path, inPlace, error)) return false;
    replacement.file = fdopen(inPlace, "wb");
    if (replacement.file == nullptr) {
      error = std::strerror(errno);
      close(inPlace);
    }
    return replacement.file != nullptr;
  }
  // A symbolic link keeps naming the file it names, which is replaced (or
  // made, when the link leads nowhere yet).
  std::string target = path;
  for (int step = 0; step < kMostLinks; ++step) {
    std::string next;
    if (!LinkText(target, next)) break;
    target = next;
  }
  replacement.target = target;
  struct stat info {};
  const bool exists = stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  // A file without write permission is the user's protection, as a shell's
  // ">" respects it; the folder's permissions would allow the rename.
  if (exists && !MayWrite(target, info)) {
    error = std::strerror(EACCES);
    return false;
  }
  std::string temporary = TemporaryPattern(target);
  if (temporary.size() >= sizeof pending.path) {
    error = std::strerror(ENAMETOOLONG);
    return false;
  }
  // The new file has no name while it is written where the system allows:
  // a write that fails or is interrupted leaves nothing behind, and the
  // file is named only once it is on the disk, so that making it durable
  // needs no write of the folder (a name made with the file would be
  // flushed with it). Elsewhere it is made under its temporary name.
  int descriptor = -1;
#if ZERLIN_UNNAMED_FILES
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, std::max<size_t>(slash, 1));
  descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  replacement.unnamed = descriptor >= 0;
#endif
  if (descriptor < 0) descriptor = MakeNamedTemporary(temporary);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The rights a new file gets, or those of the file it replaces.
  mode_t mode = exists ? info.st_mode & 07777 : 0666;
  if (!exists) {
    const mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  fchmod(descriptor, mode);
  replacement.file = fdopen(descriptor, "wb");
  if (replacement.file == nullptr) {
    error = std::strerror(errno);
    close(descriptor);
    if (!replacement.unnamed) unlink(temporary.c_str());
    pending.set = 0;
    replacement.unnamed = false;
    return false;
  }
  if (!replacement.unnamed) replacement.temporary = temporary;
  return true;
}

bool EndReplacement(Replacement& replacement, bool complete, std::string& error) {
  bool ok = true;
  if (replacement.file != nullptr) {
    // The bytes reach the disk before the file takes the target's name, so
    // that a full disk shows here and a crash leaves the old file or the new.
    // A file made without a name is flushed with no name: its data and its
    // own record, which is all that a name given later needs to find the
    // whole file. A file made under its temporary name may carry that
    // name's entry to the disk too (a write of the folder that the rename
    // makes moot right after). The target's name is as durable either way:
    // the rename is not flushed by itself.
    if (complete && std::fflush(replacement.file) != 0) {
      error = std::strerror(errno);
      ok = false;
    }
    // A terminal or a pipe cannot be synchronised, and needs not.
    if (ok && complete && fsync(fileno(replacement.file)) != 0 && errno != EINVAL && errno != EROFS) {
      error = std::strerror(errno);
      ok = false;
    }
    // On the disk, the unnamed file takes its temporary name, or its bytes
    // go to a named one where it cannot be named.
    if (ok && complete && replacement.unnamed) {
      const int descriptor = fileno(replacement.file);
      ok = NameUnnamed(descriptor, replacement.target, replacement.temporary) ||
           CopyToNamed(descriptor, replacement.target, replacement.temporary, error);
    }
    if (std::fclose(replacement.file) != 0 && ok) {
      error = std::strerror(errno);
      ok = false;
    }
  }
  replacement.file = nullptr;
  replacement.unnamed = false;
  if (replacement.temporary.empty()) return ok;
  if (ok && complete && std::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok || !complete) unlink(replacement.temporary.c_str());
  pending.set = 0;
  replacement.temporary.clear();
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  // What each name will be once written: the file a chain of links ends at,
  // or the name it will be made under in its real folder.
  auto identity = [](const std::string& path) {
    std::string target = path;
    for (int step = 0; step < kMostLinks; ++step) {
      std::string next;
      if (!LinkText(target, next)) break;
      target = next;
    }
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    char* real = realpath(folder.c_str(), nullptr);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string full = (real != nullptr ? std::string(real) : FullPath(folder)) + "/" + name;
    std::free(real);
    return full;
  };
  return identity(a) == identity(b);
}

void RemovePendingTemporary() {
  if (pending.set) unlink(pending.path);
  pending.set = 0;
}

}  // namespace files
