// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The definition of one surface: everything the user sets about it. There is
// one instance for the whole run; the definition screens fill it from the
// menu, everyone else reads it.

#include <cstddef>
#include <cstdint>

namespace definition {

struct AxisSetting {
  double high{0.0};
  double low{0.0};
  double tick{0.0};
  char label[23]{};
};

struct ViewSetting {
  uint16_t originX{0};
  uint16_t originY{0};
  double angleX{0.0};  // degrees: turns the ground plane about the vertical axis
  double angleZ{0.0};  // degrees: tilts the view down, 0 along the ground, 90 straight down
  uint16_t lengthX{0};
  uint16_t lengthY{0};
  uint16_t lengthZ{0};
  uint16_t gridLines{0};  // 10, 20 or 40
  bool showScale{false};
};

struct PrintSetting {
  uint16_t printerOffset{0};
  bool printerDouble{false};
};

enum Dependency : uint8_t {
  DependsOnX = 0,
  DependsOnY = 1,
  DependsOnBoth = 2,
  DependsOnNone = 3,
};

struct ParameterEntry {
  char name[31]{};  // empty: a free slot
  char formula[81]{};
  char rpn[81]{};
  uint8_t dependency{DependsOnNone};
  double value{0.0};
  bool evalFlag{false};
};

constexpr int kParameterCount = 14;
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kAxisZ = 2;

struct Definition {
  char name[45]{};
  char formula[89]{};
  AxisSetting axes[3];
  ViewSetting view;
  PrintSetting print;
  bool changed{false};
  ParameterEntry parameters[kParameterCount];
};

// The one definition of the run.
Definition& TheDefinition();

// The built-in start-up values (made on first use).
const Definition& BuiltInDefinition();

}  // namespace definition
