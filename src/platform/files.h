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

// Reads the whole file into `bytes`. Returns false with the system's reason
// in `error` when it cannot be opened or read (a folder, no permission, too
// large, a named pipe that nobody writes to). Opening never waits.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// The name of a file in the current folder that equals `name` ignoring the
// case of a-z (the name itself when it exists as written); empty when there
// is none.
std::string FindIgnoringCase(const std::string& name);

enum class NewFile { Written, Exists, Failed };

// Makes the file `path` holding `bytes`. A path that exists is never
// replaced (not even one made by another program at the same moment): the
// result is Exists and nothing is written. Failed, with the system's reason
// in `error`, when the file cannot be made or written; what was made of it
// is removed again.
NewFile WriteNewFile(const std::string& path, const std::string& bytes, std::string& error);

// Writes `bytes` to `path`, which may exist. A file there is replaced as a
// whole: the bytes go to a new file in the same folder, which then takes
// its name (keeping the old file's permissions), so a failed write leaves
// the old file as it was. A device or a pipe (/dev/stdout) is written as it
// is. False with the system's reason in `error`.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

// `name` with the current folder before it, unless it starts with "/".
std::string FullPath(const std::string& name);

// The folder the running program is in ("." when the system does not say).
std::string ProgramFolder();

// A file written anew under a temporary name in its folder, which takes the
// target's name only once it is complete: an interrupted or failed write
// leaves the earlier file as it was, or no file. A target that exists and
// is no regular file (a device, a pipe) is written as it is; a symbolic
// link keeps pointing at the file it names, which is replaced.
struct Replacement {
  std::string target;
  std::string temporary;  // empty when the target is written in place
  std::FILE* file{nullptr};
};

// Opens the file to write. False with the system's reason when the folder
// takes no new file.
bool BeginReplacement(const std::string& path, Replacement& replacement, std::string& error);

// Closes the file; when `complete`, it then takes the target's name, else
// it is removed. False with the reason when closing or renaming fails (the
// target is then as it was).
bool EndReplacement(Replacement& replacement, bool complete, std::string& error);

}  // namespace files
