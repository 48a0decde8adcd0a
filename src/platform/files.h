#pragma once
// Files: the definition file is read whole, once, at start-up; a saved
// definition is written whole, so that a failed write never leaves half a
// file or loses an old one.

#include <cstddef>
#include <string>

namespace files {

// Files larger than this are not definition files; reading stops with an
// error instead of filling the memory.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

// Reads the whole file into `bytes`. Returns false with the system's reason
// in `error` when it cannot be opened or read (a folder, no permission, too
// large).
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

}  // namespace files
