// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files: the definition file is read whole, once, at start-up; pictures and
// saved definitions are written so that a failed or interrupted write never
// leaves half a file or loses an old one.

#include <cstddef>
#include <cstdio>
#include <string>

namespace files {

// Files larger than this are not definition files; reading stops with an
// error instead of filling the memory.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

// Why a named pipe that nobody reads is not written.
constexpr const char* kNoReader = "nobody reads from this pipe";

// Reads the whole file into `bytes`. Returns false with the system's reason
// in `error` when it cannot be opened or read (a folder, no permission, too
// large, a named pipe that nobody writes to). Opening never waits.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Reads standard input to its end, as ReadWholeFile reads a file.
bool ReadStandardInput(std::string& bytes, std::string& error);

// The name of a file in the current folder that equals `name` ignoring the
// case of a-z (the name itself when it exists as written); empty when there
// is none.
std::string FindIgnoringCase(const std::string& name);

// Whether `path` ends with `ending` (lower case) ignoring the case of A-Z:
// what a file's kind is told by (".png", ".SVG", ...).
bool EndsWithIgnoringCase(const std::string& path, const char* ending);

enum class NewFile { Written, Exists, Failed };

// Makes the file `path` holding `bytes`. A path that exists is never
// replaced (not even one made by another program at the same moment): the
// result is Exists and nothing is written. Failed, with the system's reason
// in `error`, when the file cannot be made or written; what was made of it
// is removed again.
NewFile WriteNewFile(const std::string& path, const std::string& bytes, std::string& error);

// Writes `bytes` to `path`, which may exist, as BeginReplacement and
// EndReplacement do. False with the system's reason in `error`.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

// `name` with the current folder before it, unless it starts with "/".
std::string FullPath(const std::string& name);

// The running program's file and its folder; empty when the system does
// not say (never the current folder in its place).
std::string ProgramPath();
std::string ProgramFolder();

// True when `path` (or a symbolic link on its way) names a descriptor of
// this process: /dev/stdout, /dev/stderr, /dev/stdin, /dev/fd/N,
// /proc/self/fd/N. `descriptor` is then its number.
bool NamesDescriptor(const std::string& path, int& descriptor);

// True when a write to `path` goes to what is there as it is: a
// descriptor's name, a device, a pipe. Such a target is never replaced,
// renamed over or given a name of its own.
bool WrittenInPlace(const std::string& path);

// Opens such a target to write, at once: a named pipe that nobody reads is
// refused ("nobody reads from this pipe") instead of waited for; a
// descriptor's name writes to that descriptor where it is (appending when
// the shell opened it so), and fails when it is closed.
bool OpenInPlace(const std::string& path, int& descriptor, std::string& error);

// A file written anew under a temporary name in its folder, which takes the
// target's name only once it is complete, flushed and on the disk: an
// interrupted or failed write leaves the earlier file as it was, or no
// file. A target written in place (see WrittenInPlace) is written as it
// is. A symbolic link keeps pointing at the file it names, which is
// replaced. A file whose mode lets nobody write it is refused ("Permission
// denied"), also for the superuser.
struct Replacement {
  std::string target;
  std::string temporary;  // empty when the target is written in place or the file has no name yet
  std::FILE* file{nullptr};
  bool unnamed{false};  // a file that has no name until it is on the disk
};

// Opens the file to write. False with the system's reason when the folder
// takes no new file or the target is refused.
bool BeginReplacement(const std::string& path, Replacement& replacement, std::string& error);

// Flushes and closes the file; when `complete`, it then takes the target's
// name, else it is removed. False with the reason when writing, closing or
// renaming fails (the target is then as it was).
bool EndReplacement(Replacement& replacement, bool complete, std::string& error);

// True when the two paths name one file: the same file now, or the same
// name in the same folder once made.
bool SameFile(const std::string& a, const std::string& b);

// Removes the temporary file of the replacement under way, if any. Safe in
// a signal handler: a signal that ends the program leaves no such file.
void RemovePendingTemporary();

}  // namespace files
