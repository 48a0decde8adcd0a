#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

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

}  // namespace files
