// The procedural instance evaluator's result computed on the host: the sway
// shear of an instance's phase, conjugated by the instance's own matrix. The
// evaluator hook compares the guest's result with it and, in its one
// verified call site, may store it in place of the guest's.
#pragma once

#include <cstdint>

namespace velra::native60 {

// m: the instance matrix (row-major, element [r][c] at 4r + c); a: the phase
// origin; b: the phase step per instance; n: the instance index; p: the two
// wave frequencies and the two amplitudes. Writes m^-1 * S * m (S the
// identity with S[1][2] the shear amount) to out and returns true; returns
// false with out untouched for non-finite inputs or results, a wave argument
// of magnitude 2.2e8 or more, or a zero or singular matrix.
bool EvaluateHostInstance(const float m[16], float a, float b, uint32_t n, const float p[4],
                          float out[16]);

}  // namespace velra::native60
