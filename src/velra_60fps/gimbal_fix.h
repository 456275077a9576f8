// The gimbal-flip fix: a sampled rotation (q0, q1, q2, q3) that lands exactly
// on q0^2 + q1^2 = 0.5 makes the matrix term 1 - 2(q0^2 + q1^2) exactly zero,
// where the game's model turns over for a frame. The fix moves the rotation
// off that case by the smallest step that makes the term positive.
#pragma once

#include <cstdint>

namespace velra::native60::gimbal_fix {

// When a * a + x * x is exactly 0.5 (single precision) and a is not 0: steps
// a toward zero, one representable float at a time and at most 16 times,
// until the sum falls below 0.5; true (a changed) when it did.
bool SnapBelowHalf(float x, float& a);

// The four big-endian floats at guest `address`: q1 snapped, else q0 snapped;
// q2 and q3 follow q0 and q1 when they equalled them. Nothing is written when
// neither snaps.
void Apply(uint8_t* base, uint32_t address);

}  // namespace velra::native60::gimbal_fix
