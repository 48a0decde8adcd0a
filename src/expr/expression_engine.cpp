// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/expression_engine.h"

#include "expr/definition_compiler.h"
#include "expr/error_function.h"
#include "expr/fp_dialogue.h"

namespace expr {

// Brings the engine's modules to their starting state, the floating-point dialogue first and the
// definition compiler last.
void InitExpressionEngine() {
  InitFpDialogue();
  InitErrorFunction();
  InitDefinitionCompiler();
}

}  // namespace expr
