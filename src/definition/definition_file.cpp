#include "definition/definition_file.h"

#include <cstring>

#include "definition/definition_screens.h"
#include "menus/fixed_text.h"

namespace definition {
namespace {

struct StartupState {
  StartupImage image;
  LoadStatus status{LoadStatus::NotLoaded};
  char versionTag[kVersionTagSize + 1]{};
};
StartupState state;

}  // namespace

// The program does not read definition files yet; it starts with the
// built-in values.
LoadStatus LoadDefinitionFile() {
  state.image = StartupImage{};
  return LoadStatus::NotLoaded;
}

const StartupImage& TheStartupImage() { return state.image; }
LoadStatus CurrentLoadStatus() { return state.status; }

void SetVersionTag(const char* text) {
  fixed_text::Copy(state.versionTag, kVersionTagSize, text);
  state.versionTag[kVersionTagSize] = '\0';
}

const char* VersionTag() { return state.versionTag; }

void InitDefinitionScreens() {
  SetVersionTag("V1.1 ");
  state.status = LoadDefinitionFile();
  BuildDefinitionMenu(true);
  CollectDefinition();
}

}  // namespace definition
