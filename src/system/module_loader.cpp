// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "system/files.h"

namespace module_loader {
namespace {

bool Within(uint64_t offset, uint64_t size, uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

// Reads `size` bytes at `offset`; false when the file has fewer.
bool ReadAt(int file, uint64_t offset, void* bytes, size_t size) {
  return pread(file, bytes, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// Whether the module at `path` is a whole shared object of this machine:
// every part its headers name lies within the file. Mapping a cut file
// would end the program with a bus error at the first touch beyond its end.
// False with the reason.
bool IsWholeModule(const std::string& path, std::string& reason) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat info {};
  Elf64_Ehdr header {};
  bool whole = fstat(file, &info) == 0 && S_ISREG(info.st_mode) && ReadAt(file, 0, &header, sizeof header) &&
               std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
               header.e_type == ET_DYN && header.e_phentsize == sizeof(Elf64_Phdr) &&
               (header.e_shnum == 0 || header.e_shentsize == sizeof(Elf64_Shdr));
  const auto size = static_cast<uint64_t>(info.st_size);
  whole = whole && Within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), size) &&
          Within(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr), size);
  for (unsigned i = 0; whole && i < header.e_phnum; ++i) {
    Elf64_Phdr part {};
    whole = ReadAt(file, header.e_phoff + i * sizeof part, &part, sizeof part) &&
            Within(part.p_offset, part.p_filesz, size);
  }
  for (unsigned i = 0; whole && i < header.e_shnum; ++i) {
    Elf64_Shdr section {};
    whole = ReadAt(file, header.e_shoff + i * sizeof section, &section, sizeof section) &&
            (section.sh_type == SHT_NOBITS || Within(section.sh_offset, section.sh_size, size));
  }
  close(file);
  if (!whole) reason = "not a whole module (cut short or damaged)";
  return whole;
}

}  // namespace

void* FindEntry(const char* moduleName, const char* entryName, std::string& error) {
  const std::string folder = files::ProgramFolder();
  if (folder.empty()) {
    // Never the current folder in its place: a file there would run as ours.
    error = std::string(moduleName) + ": the program's own folder is unknown (no /proc), so no module is loaded";
    return nullptr;
  }
  std::string errors;
  for (const std::string& path : {folder + "/" + moduleName, folder + "/../lib/zerlin/" + moduleName}) {
    std::string reason;
    if (!IsWholeModule(path, reason)) {
      errors += (errors.empty() ? "" : "; ") + path + ": " + reason;
      continue;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      errors += std::string(errors.empty() ? "" : "; ") + dlerror();
      continue;
    }
    // The module stays loaded for the rest of the run.
    void* entry = dlsym(module, entryName);
    if (entry == nullptr) error = path + ": no " + entryName;
    return entry;
  }
  error = errors;
  return nullptr;
}

}  // namespace module_loader
