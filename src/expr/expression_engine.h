// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of the expression engine.

namespace expr {

// Once at start-up, before any other operation of the engine: the
// floating-point dialogue armed with nothing pending, the error function
// table not yet built, no parameter program decoded.
void InitExpressionEngine();

}  // namespace expr
