// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "definition/definition_screens.h"
#include "menus/menu.h"
#include "screen/cp932.h"
#include "front_ends/front_ends.h"
#include "system/files.h"
#include "platform/animation.h"
#include "platform/version.h"

namespace shell {
namespace {

// Turns argv into a CommandLine for the rest of the program, or ends the run with a message.
// ReadCommandLine walks the words once from left to right: a small parser tests an option's value,
// which then goes into the platform options or the batch picture, and words not starting with "--"
// are kept as they are. Rules between options wait until the walk is over, so that --frame-ms may
// stand before --animate. The result is filled in on the way, so after a return of 0 or 2 it may
// be half set and must not be used.
constexpr const char* kUsage =
    "Usage: morvat [file_name] [-M] [-Ccc] [options]\n"
    "\n"
    "  file_name            definition file (default ZERLIN.FX)\n"
    "  -M                   show the mouse pointer\n"
    "  -Ccc                 colour of the menu markers (0..15, default 10)\n"
    "\n"
    "Options:\n"
    "  --headless           no window; the screen lives in memory, keys come from --keys\n"
    "  --keys SCRIPT        key script, e.g. '{Down}{Down}{Enter}' (see README)\n"
    "  --keys-file PATH     the key script from a UTF-8 file (- for standard input)\n"
    "  --screenshot PATH    when the run ends, write the screen to PATH as PNG\n"
    "  --printer PATH       where the hard copy's bytes go (default ./zerlin-printer.prn)\n"
    "  --clock \"YYYY-MM-DD HH:MM\"  fixed date and time for the title line\n"
    "  --scale N            window size: N times 640 x 480 (1..8, default 2)\n"
    "  --mouse-buttons N    buttons the mouse driver reports (default 2; 0: no driver)\n"
    "  --render PATH        batch picture: draw the definition, write it to PATH (.png, .svg, .pdf), end\n"
    "  --name TEXT          with --render: the Name (default: the file's name without extension)\n"
    "  --formula TEXT       with --render: the formula instead of the file's\n"
    "  --view AX,AZ         with --render: the view angles about the X and Z axes in degrees\n"
    "  --grid N             with --render: grid lines, 10, 20 or 40\n"
    "  --animate SWEEP      with --render PATH.gif, .webp or %d: angleX, angleZ or NAME=FROM:TO:STEP\n"
    "  --frame-ms N         with --animate: each frame shown N milliseconds (1..655350, default 40)\n"
    "  --loop N             with --animate: played N times (0..65535, default 0: for ever)\n"
    "  --png-scale N        the PNG of --render or --screenshot enlarged N times (1..16)\n"
    "  --save-definition PATH  when the run ends, save the definition to PATH (a definition file)\n"
    "  --vector-background black|white  SVG and PDF pictures on the screen's black or on white\n"
    "  --help               this text\n"
    "  --version            the program's version\n";

// What the menu entries can hold: the formula's text field and the Name of
// the definition.
constexpr size_t kFormulaBytes = menu::kItemTextSize - 1;
// The last byte is kept for the terminating zero. sizeof does not evaluate its operand, so no
// Definition is built here.
constexpr size_t kNameBytes = sizeof definition::Definition{}.name - 1;
// The usage text spells this limit out as "1..16", and the next one as 655350, so a change here
// must be made there too.
constexpr int kPngScaleHigh = 16;
// A GIF's delay is at most 65535 hundredths of a second.
constexpr int kMostFrameMs = 655350;

// strtod stops at the first character it can't use, so the whole text is a number only when `end`
// reaches the terminating zero: "12x" stops at 'x' and fails. An empty text would pass that test
// with the value 0, so it is refused by itself. isfinite turns away "inf", "nan" and overflows
// such as "1e999".
bool ParseReal(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(value);
}

// "ANGLEX,ANGLEZ", each within the limits the Misc menu sets.
bool ParseView(const std::string& text, double& angleXDeg, double& angleZDeg) {
  // The split is at the first comma, and a second one fails in ParseReal: "30,45,60" gives "30"
  // and "45,60", where strtod stops at the comma. "30," fails on its empty second half.
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  // The angles are written before the limits are tested, so after false they may hold refused
  // numbers. The caller ends the run then and leaves viewGiven unset.
  if (!ParseReal(text.substr(0, comma), angleXDeg) || !ParseReal(text.substr(comma + 1), angleZDeg)) return false;
  return definition::kAngleXRangeDeg.Holds(angleXDeg) && definition::kAngleZRangeDeg.Holds(angleZDeg);
}

// UTF-8 of the command line to the CP932 the program keeps; false when a
// character has no CP932 code or the text is longer than the field.
bool ToProgramText(const std::string& utf8, size_t maxBytes, std::string& cp932Text) {
  // The limit counts bytes after the conversion, not characters: a kanji takes two bytes in CP932,
  // so three of them need 6. A dropped character fails the whole text instead of leaving a
  // shortened one. cp932Text is overwritten even when the result is false.
  int dropped = 0;
  cp932Text = cp932::FromUtf8(utf8, &dropped);
  return dropped == 0 && cp932Text.size() <= maxBytes;
}

// A whole decimal number from low to high, both included. `value` is written only on success, so
// an option's default survives a refused text. A number too big for long comes back from strtol as
// its largest or smallest value, which lies outside the ranges used here, so it is refused before
// the cast to int. "0x10" fails because base 10 stops at the 'x'.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

// A key script from a file ("-": standard input). The line end that ends
// the file's last line is no key.
bool ReadKeysFile(const std::string& path, std::string& script, std::string& error) {
  if (!(path == "-" ? files::ReadStandardInput(script, error) : files::ReadWholeFile(path, script, error)))
    return false;
  // The order matters: for "\r\n" the '\n' must go first to bring the '\r' to the end. Just one
  // line end is taken off, so a script ending in "\n\n" keeps one '\n'.
  if (script.size() >= 1 && script.back() == '\n') script.pop_back();
  if (script.size() >= 1 && script.back() == '\r') script.pop_back();
  return true;
}

// --animate goes with a --render path that takes an animation, and such a
// path only with --animate; false when they do not, the message written.
bool CheckAnimation(const platform::Options& options, bool timed) {
  // `reason` is printed further down, when --animate meets a path that gives no kind of animation.
  std::string reason;
  const platform::AnimationKind kind = platform::AnimationKindOfPath(options.picturePath, reason);
  // Without a sweep two things are refused: timing options that have nothing to time, and a path
  // that asks for an animation. The timing is tested first, so its message wins when both apply.
  if (!options.animation) {
    if (timed) {
      std::fprintf(stderr, "morvat: --frame-ms and --loop time an animation (add --animate SWEEP)\n");
      return false;
    }
    if (kind != platform::AnimationKind::None) {
      std::fprintf(stderr, "morvat: --render %s writes an animation (add --animate SWEEP)\n", options.picturePath.c_str());
      return false;
    }
    return true;
  }
  // This comes before the test of the kind, so that a missing --render is reported as such and not
  // as a path with the wrong ending.
  if (!options.Unattended()) {
    std::fprintf(stderr, "morvat: --animate writes to --render PATH.gif, PATH.webp or a PATH with %%d\n");
    return false;
  }
  if (kind == platform::AnimationKind::None) {
    std::fprintf(stderr, "morvat: --animate with --render %s: %s\n", options.picturePath.c_str(), reason.c_str());
    return false;
  }
  // The scale's value is tested, not whether the option was given, so --png-scale 1 passes with a
  // GIF. Numbered pictures may be enlarged.
  if (kind != platform::AnimationKind::Numbered && options.pngScale != 1) {
    std::fprintf(stderr, "morvat: --png-scale enlarges PNG pictures, not the frames of %s\n", options.picturePath.c_str());
    return false;
  }
  return true;
}

}  // namespace

// An option given twice takes its later value, except for the key script, where a second one is an
// error. --help and --version return as soon as they are reached: a bad option before them is
// still reported, one after them is never read.
int ReadCommandLine(int argc, char** argv, CommandLine& commandLine) {
  platform::Options& options = commandLine.options;
  BatchRender& render = commandLine.render;
  std::vector<std::string>& arguments = commandLine.arguments;
  bool keysGiven = false;
  bool animationTimed = false;  // --frame-ms or --loop given
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // "-M", "-C12" and a lone "-" go to the program's own arguments. A bare "--" does not: it runs
    // on to the unknown option message.
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      arguments.push_back(argument);
      continue;
    }
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("%s\n%s", platform::kProgramVersion, platform::kLicenceNotice);
      return 0;
    }
    if (argument == "--headless") {
      options.headless = true;
      continue;
    }
    // This list and the chain of branches below must be kept together. The chain's last branch has
    // no name test and takes whatever is left as --mouse-buttons, so an option added here without
    // a branch of its own would set the number of buttons. Names must match whole: "--scale=2" is
    // an unknown option.
    const bool takesValue = argument == "--keys" || argument == "--keys-file" || argument == "--screenshot" || argument == "--printer" ||
                            argument == "--clock" || argument == "--scale" || argument == "--mouse-buttons" ||
                            argument == "--render" || argument == "--name" || argument == "--formula" ||
                            argument == "--view" || argument == "--grid" || argument == "--png-scale" ||
                            argument == "--save-definition" || argument == "--vector-background" ||
                            argument == "--animate" || argument == "--frame-ms" || argument == "--loop";
    if (!takesValue) {
      std::fprintf(stderr, "morvat: unknown option %s (see --help)\n", argument.c_str());
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "morvat: %s needs a value (see --help)\n", argument.c_str());
      return 2;
    }
    // The next word is the value whatever it looks like, which lets "--view -30,45" work. It also
    // means that "--name --headless" names the picture "--headless". The ++i keeps the loop from
    // reading the word again as an option.
    const std::string value = argv[++i];
    if (argument == "--keys" || argument == "--keys-file") {
      std::string script = value;
      std::string error;
      if (argument == "--keys-file" && !ReadKeysFile(value, script, error)) {
        std::fprintf(stderr, "morvat: --keys-file %s: %s\n", value.c_str(), error.c_str());
        return 2;
      }
      // A flag is used and not keyScript.empty(), so that a first script that was empty counts
      // too.
      if (keysGiven) {
        std::fprintf(stderr, "morvat: one key script, from --keys or --keys-file\n");
        return 2;
      }
      keysGiven = true;
      if (!platform::CheckKeyScript(script, error)) {
        std::fprintf(stderr, "morvat: %s\n", error.c_str());
        return 2;
      }
      options.keyScript = script;
    } else if (argument == "--screenshot") {
      options.screenshotPath = value;
    } else if (argument == "--printer") {
      options.printerPath = value;
    } else if (argument == "--clock") {
      std::string error;
      if (!platform::CheckClockText(value, error)) {
        std::fprintf(stderr, "morvat: --clock %s, not \"%s\"\n", error.c_str(), value.c_str());
        return 2;
      }
      options.clock = value;
    } else if (argument == "--scale") {
      if (!ParseNumber(value, 1, 8, options.windowScale)) {
        std::fprintf(stderr, "morvat: --scale wants a number from 1 to 8, not \"%s\"\n", value.c_str());
        return 2;
      }
      // A typed 2 equals the default, so windowScale alone could not tell whether the option was
      // given.
      options.windowScaleGiven = true;
    } else if (argument == "--render") {
      if (value.empty()) {
        std::fprintf(stderr, "morvat: --render wants the path of the PNG to write\n");
        return 2;
      }
      options.picturePath = value;
    } else if (argument == "--name") {
      // An empty Name would only bring Draw's reminder to set one.
      if (value.empty() || !ToProgramText(value, kNameBytes, render.nameCp932)) {
        std::fprintf(stderr, "morvat: --name wants 1 to %zu bytes of Shift-JIS text, not \"%s\"\n", kNameBytes,
                     value.c_str());
        return 2;
      }
      render.nameGiven = true;
    } else if (argument == "--formula") {
      // An empty formula is refused here, before the conversion. formulaGiven is set only once the
      // text has passed.
      if (value.empty() || !ToProgramText(value, kFormulaBytes, render.formulaCp932)) {
        std::fprintf(stderr, "morvat: --formula wants 1 to %zu bytes of Shift-JIS text, not \"%s\"\n",
                     kFormulaBytes, value.c_str());
        return 2;
      }
      render.formulaGiven = true;
    } else if (argument == "--view") {
      if (!ParseView(value, render.viewAngleXDeg, render.viewAngleZDeg)) {
        std::fprintf(stderr,
                     "morvat: --view wants ANGLEX,ANGLEZ in degrees, ANGLEX from -90 to 90 and ANGLEZ from 0 to "
                     "90, not \"%s\"\n",
                     value.c_str());
        return 2;
      }
      render.viewGiven = true;
    } else if (argument == "--grid") {
      // The text itself is compared, so "020" and "+20" are refused and atoi below can't fail. The
      // result is never 0, which lets the test after the loop read 0 as "not given".
      if (value != "10" && value != "20" && value != "40") {
        std::fprintf(stderr, "morvat: --grid wants 10, 20 or 40, not \"%s\"\n", value.c_str());
        return 2;
      }
      render.gridLines = std::atoi(value.c_str());
    } else if (argument == "--animate") {
      std::string error;
      if (!ParseSweep(value, render.sweep, error)) {
        std::fprintf(stderr, "morvat: %s\n", error.c_str());
        return 2;
      }
      options.animation = true;
    } else if (argument == "--frame-ms") {
      if (!ParseNumber(value, 1, kMostFrameMs, options.frameMs)) {
        std::fprintf(stderr, "morvat: --frame-ms wants a number from 1 to %d, not \"%s\"\n", kMostFrameMs,
                     value.c_str());
        return 2;
      }
      animationTimed = true;
    } else if (argument == "--loop") {
      if (!ParseNumber(value, 0, 65535, options.loops)) {
        std::fprintf(stderr, "morvat: --loop wants a number from 0 to 65535, not \"%s\"\n", value.c_str());
        return 2;
      }
      animationTimed = true;
    } else if (argument == "--save-definition") {
      if (value.empty()) {
        std::fprintf(stderr, "morvat: --save-definition wants the path of the definition file to write\n");
        return 2;
      }
      options.saveDefinitionPath = value;
    } else if (argument == "--vector-background") {
      if (value != "black" && value != "white") {
        std::fprintf(stderr, "morvat: --vector-background wants black or white, not \"%s\"\n", value.c_str());
        return 2;
      }
      options.vectorOnWhite = value == "white";
    } else if (argument == "--png-scale") {
      if (!ParseNumber(value, 1, kPngScaleHigh, options.pngScale)) {
        std::fprintf(stderr, "morvat: --png-scale wants a number from 1 to %d, not \"%s\"\n", kPngScaleHigh,
                     value.c_str());
        return 2;
      }
    } else if (!ParseNumber(value, 0, 65535, options.mouseButtons)) {
      std::fprintf(stderr, "morvat: --mouse-buttons wants a number from 0 to 65535, not \"%s\"\n",
                   value.c_str());
      return 2;
    }
  }
  // From here on all options are known. This runs first, so a sweep without --render has been
  // refused already and the next test need not name --animate.
  if (!CheckAnimation(options, animationTimed)) return 2;
  if (!options.Unattended() && (render.nameGiven || render.formulaGiven || render.viewGiven || render.gridLines != 0)) {
    std::fprintf(stderr, "morvat: --name, --formula, --view and --grid change a batch picture (add --render PATH)\n");
    return 2;
  }
  if (options.Unattended()) {
    // This must stand before the headless test below. A batch picture is made headless here, so
    // keys given with --render would otherwise pass that test unnoticed.
    if (!options.keyScript.empty()) {
      std::fprintf(stderr, "morvat: --render types no keys (leave out --keys)\n");
      return 2;
    }
    // A batch picture needs no window.
    options.headless = true;
  }
  if (!options.keyScript.empty() && !options.headless) {
    std::fprintf(stderr, "morvat: --keys is for headless runs (add --headless)\n");
    return 2;
  }
  std::string clash;
  // Left to the end, since it needs the output paths as they finally stand.
  if (platform::OutputsClash(options, clash)) {
    std::fprintf(stderr, "morvat: %s\n", clash.c_str());
    return 2;
  }
  // -1 can't be mistaken for an exit status, as the others returned here are 0 and 2.
  return -1;
}

}  // namespace shell
