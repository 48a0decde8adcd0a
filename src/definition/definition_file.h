// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up values: what the definition file supplied, kept unchanged for
// the whole run, and whether a file was read.

#include <cstddef>

#include "definition/definition.h"

namespace definition {

enum class LoadStatus : int { NotLoaded = 0, ReadError = 1, Loaded = 2 };

struct StartupImage {
  char formula[89]{};
  AxisSetting axes[3];
  double angleX{0.0};
  double angleZ{0.0};
  ParameterEntry parameters[kParameterCount];  // name and formula only
  // Set by the file's ";zerlin" comment lines, else the built-in values:
  // origin, axis lengths, grid lines and tick numbers (the angles of `view`
  // are not used; they are angleX and angleZ), printer margin and size.
  ViewSetting view;
  PrintSetting print;
};

// Reads the definition file into the start-up image.
LoadStatus LoadDefinitionFile();

const StartupImage& TheStartupImage();
LoadStatus CurrentLoadStatus();

constexpr size_t kVersionTagSize = 16;
void SetVersionTag(const char* text);
const char* VersionTag();  // NUL-terminated

// Start-up of the definition screens: the file, then the menu and the
// definition from it.
void InitDefinitionScreens();

}  // namespace definition
