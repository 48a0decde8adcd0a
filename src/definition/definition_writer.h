// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the definition as a definition file that the program (and any
// older reader of the format) reads back: what the user built in the menus
// is kept beyond the run.

#include <cstddef>
#include <string>

#include "definition/definition.h"
#include "platform/dos.h"

namespace definition {

// The definition file of `d`, in Shift-JIS with CR LF line ends: a comment
// line saying what wrote it and when, the ";zerlin" lines of the settings
// the format has no place for (see definition_file.cpp), the formula line,
// the three axes (high, low, tick, the label in quotes), the two view
// angles, and the parameters NAME=FORMULA in their slots' order, empty
// slots left out. Numbers are the shortest text that reads back to the
// same value. Returns false with the reason (UTF-8) when a text of the
// definition cannot be held by the file; `bytes` is then empty.
bool FormatDefinitionFile(const Definition& d, const dos::Date& date, const dos::Time& time, std::string& bytes,
                          std::string& error);

// The file name (UTF-8, without ".fx") a definition with this Name is saved
// under: the Name without its outer blanks, every character that is awkward
// in a file name (a blank, / \ : * ? " < > | and the like, control
// characters) as "_", no "." or "-" in front; "zerlin" when nothing is left.
std::string DefinitionFileStem(const char* name, size_t size);

// Saves the definition as the menu holds it (as CollectDefinition would
// collect it) with the date and time of the clock: to `path` exactly,
// replacing what is there, or with `path` empty to a new file NAME.fx in the
// current folder (NAME-2.fx, NAME-3.fx ... when the name is taken; an
// existing file is never touched). Returns true with the path written in
// `report`, else false with the reason. Nothing in the program changes, so
// the platform may call it at any moment (it is the shell's save handler).
bool SaveMenuDefinition(const std::string& path, std::string& report);

}  // namespace definition
