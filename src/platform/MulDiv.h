#pragma once

// number * numerator / denominator with a 64-bit intermediate product, rounded half away from
// zero. Returns -1 when the denominator is 0 or the result does not fit in an int; -1 is also an
// ordinary result, so callers that must tell the cases apart check their arguments.
int MulDiv(int number, int numerator, int denominator);
