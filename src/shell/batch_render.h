// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A batch picture (--render): the definition drawn once with nobody at the
// keyboard, the command line's changes applied as if typed into the menu.

#include <cstdint>
#include <string>

namespace shell {

// The values an animation (--animate) steps through: FROM, FROM + STEP, ...
// up to TO when a step reaches it exactly, else the last step before it.
// The numbers are decimals, kept exactly as integers in units of the
// smallest decimal place given.
struct Sweep {
  enum class Target { None, AngleX, AngleZ, Parameter };
  Target target{Target::None};
  std::string nameUtf8;  // a parameter line's name, as given
  int64_t from{0};
  int64_t step{0};
  int decimals{0};
  int frames{0};

  // Frame k's value as it is typed: the shortest decimal text ("-87.5", "1").
  std::string ValueText(int k) const;
  // And the number that text stands for.
  double Value(int k) const;
};

// At most this many frames.
constexpr int kMostFrames = 3600;

// Reads "angleX=FROM:TO:STEP", "angleZ=..." or "NAME=..."; false with the
// reason in `error`. The angles' limits are checked here; a parameter
// line's name and the room on its line when the definition is there.
bool ParseSweep(const std::string& text, Sweep& sweep, std::string& error);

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
  Sweep sweep;       // --animate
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

// The menu entry the sweep sets, found in the menu as the definition filled
// it: false with the reason when no parameter line has the sweep's name
// (ASCII letters in either case) or a value's line would not fit.
bool CheckSweepTarget(const Sweep& sweep, std::string& error);

// Sets frame k's value in the menu: the view's angle as --view sets it, or
// the parameter line's formula as if the number were typed.
void ApplySweepValue(const Sweep& sweep, int k);

}  // namespace shell
