// SPDX-License-Identifier: GPL-3.0-or-later
// The vector writer lives in a module of its own (zerlin-vector.so, next to
// the program or in its lib/zerlin folder), loaded only when a picture is
// written as SVG or PDF: cairo brings some twenty libraries with it, which
// every other run would otherwise load.

#include "pictures/vector_file.h"

#include <string>

#include "system/files.h"
#include "system/module_loader.h"

namespace vector_file {
namespace {

constexpr const char* kModuleName = "zerlin-vector.so";

// The module's writer, loaded once; null with the reason when it cannot be.
vector_picture::WriteFunction LoadWriter(std::string& error) {
  static vector_picture::WriteFunction writer = nullptr;
  static std::string loadError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    writer = reinterpret_cast<vector_picture::WriteFunction>(
        module_loader::FindEntry(kModuleName, vector_picture::kWriteFunctionName, loadError));
  }
  if (writer == nullptr) error = "the vector writer cannot be loaded: " + loadError;
  return writer;
}

}  // namespace

bool FormatOfPath(const std::string& path, vector_picture::Format& format) {
  if (files::EndsWithIgnoringCase(path, ".svg")) {
    format = vector_picture::Format::Svg;
    return true;
  }
  if (files::EndsWithIgnoringCase(path, ".pdf")) {
    format = vector_picture::Format::Pdf;
    return true;
  }
  return false;
}

bool WriteScreen(const std::string& path, vector_picture::Format format, display_list::Background background,
                 const std::string& creator, std::string& error) {
  const vector_picture::WriteFunction writer = LoadWriter(error);
  if (writer == nullptr) return false;
  vector_picture::Picture picture = display_list::BuildPicture(background);
  picture.creator = creator;
  std::string bytes;
  if (!writer(&picture, format, &bytes, &error)) return false;
  if (!files::ReplaceFile(path, bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace vector_file
