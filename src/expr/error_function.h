// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error function erf(a) = (2/sqrt(pi)) * integral from 0 to a of
// e^(-t*t) dt, for 0 <= a <= 5, from a table of 2001 values integrated by
// Simpson's rule on first use. Building the table takes a moment, so it
// says so on the console while it works.

namespace expr {

// Start of the run: the table is not built.
void InitErrorFunction();

bool ErfTableBuilt();

// erf(a), building the table first if it is not built. A negative argument
// beeps, writes a line at the console cursor and gives 0.0; 5 and above
// give 0.9999999999.
double ErfLookup(double a);

// For a built table and an argument that is not negative: the value
// ErfLookup gives, with no console output.
double ErfFromTable(double a);

// Entry k (0..2000) of the table: erf(k / 400) once it is built; 0.0 for
// any other k.
double ErfTableEntry(int k);

}  // namespace expr
