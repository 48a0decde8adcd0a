#pragma once
// Reading files: the definition file is read whole, once, at start-up.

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

}  // namespace files
