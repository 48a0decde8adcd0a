// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A batch picture (--render): the definition drawn once with nobody at the
// keyboard, the command line's changes applied as if typed into the menu.

#include <string>

namespace shell {

// What the command line changes of a batch picture. Texts are CP932, as
// the program keeps them.
struct BatchRender {
  bool nameGiven{false};
  std::string nameCp932;  // --name
  bool formulaGiven{false};
  std::string formulaCp932;  // --formula
  bool viewGiven{false};
  double viewAngleXDeg{0.0};  // --view ANGLEX,ANGLEZ
  double viewAngleZDeg{0.0};
  int gridLines{0};  // --grid: 10, 20 or 40; 0 keeps the definition's
};

// The batch picture of this run (set once from the command line).
void SetBatchRender(const BatchRender& render);
const BatchRender& CurrentBatchRender();

// The Name of a batch picture when --name is not given: the definition
// file's name without its folder and extension, else the program's name.
std::string BatchName();

// The command line's changes go into the menu entries, as if typed there,
// so that the Draw that follows collects them like any edit.
void ApplyBatchChanges(const BatchRender& render);

}  // namespace shell
