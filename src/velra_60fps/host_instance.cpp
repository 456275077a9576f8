// The host's procedural instance evaluator: single-precision phase and waves
// as the guest computes them, the conjugation in double precision.
#include "host_instance.h"

#include <cmath>
#include <limits>

namespace velra::native60 {

namespace {

// Evaluates one instance matrix as inverse(m) * S * m, where S is the identity with s added in row
// 1, column 2. The phase a + b * n drives two sine waves, and p[2] and p[3] weight them into s.
// The matrix work then runs in double and is narrowed to float at the end. Unusable input or an
// overflow on the way returns false with out untouched.
constexpr float kMaxWaveArgument = 2.2e8f;

// A NaN fails the comparison, so it is refused together with both infinities.
bool finite(float v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

// The inverse of m by Gauss-Jordan elimination with partial pivoting; false
// when a pivot is not above scale x 1e-10.
bool invert(const double m[4][4], double scale, double inverse[4][4]) {
  // Holds m on the left and the identity on the right; the row operations that reduce the left
  // half to the identity turn the right half into the inverse.
  double w[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      w[r][c] = m[r][c];
      w[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  }
  for (int k = 0; k < 4; ++k) {
    int pivot = k;
    for (int r = k + 1; r < 4; ++r) {
      if (std::fabs(w[r][k]) > std::fabs(w[pivot][k])) pivot = r;
    }
    // The limit is relative to the largest entry: with scale 2 a pivot must exceed 2e-10. The
    // negated form also rejects a NaN pivot.
    if (!(std::fabs(w[pivot][k]) > scale * 1e-10)) return false;
    if (pivot != k) {
      for (int c = 0; c < 8; ++c) std::swap(w[k][c], w[pivot][c]);
    }
    // Copied first, because the loop overwrites w[k][k] with 1 at c = k; f below is copied for the
    // same reason.
    const double d = w[k][k];
    for (int c = 0; c < 8; ++c) w[k][c] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == k) continue;
      const double f = w[r][k];
      for (int c = 0; c < 8; ++c) w[r][c] -= f * w[k][c];
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) inverse[r][c] = w[r][c + 4];
  }
  return true;
}

}  // namespace

bool EvaluateHostInstance(const float m[16], float a, float b, uint32_t n, const float p[4],
                          float out[16]) {
  if (!finite(b)) return false;
  // Fused, so the product and sum round once. A non-finite a has no test of its own but shows up
  // in the phase.
  const float phase = std::fmaf(b, static_cast<float>(n), a);
  if (!finite(phase)) return false;
  for (int i = 0; i < 4; ++i) {
    if (!finite(p[i])) return false;
  }
  float u = p[0] * phase;
  u = u + u;
  if (!finite(u)) return false;
  float v = phase * p[1];
  v = v + v;
  if (!(std::fabs(v) < kMaxWaveArgument) || !(std::fabs(u) < kMaxWaveArgument) || !finite(v))
    return false;
  // Maps the sine from -1..1 to 0..1. With u and v both 0 each wave is 0.5, so p[2] = 0.2 and p[3]
  // = 0.6 give s = 0.4.
  const float w0 = (static_cast<float>(std::sin(static_cast<double>(u))) + 1.0f) * 0.5f;
  const float w1 = (static_cast<float>(std::sin(static_cast<double>(v))) + 1.0f) * 0.5f;
  const float w0p2 = w0 * p[2];
  const float s = std::fmaf(w1, p[3], w0p2);
  if (!finite(s)) return false;

  double md[4][4];
  double scale = 0.0;
  for (int i = 0; i < 16; ++i) {
    if (!finite(m[i])) return false;
    md[i / 4][i % 4] = m[i];
    scale = std::fmax(scale, std::fabs(md[i / 4][i % 4]));
  }
  if (scale == 0.0) return false;
  double inverse[4][4];
  if (!invert(md, scale, inverse)) return false;

  // S * m: row 1 gains s times row 2.
  double sm[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) sm[r][c] = md[r][c];
  }
  // Reads md, not sm, and changes this row only. When m is the identity the final result is S
  // itself, with s at out[6].
  for (int c = 0; c < 4; ++c) sm[1][c] = md[1][c] + static_cast<double>(s) * md[2][c];

  // Collected here first, so a value that overflows float late in the loop leaves out unchanged.
  float result[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += inverse[i][k] * sm[k][j];
      const auto value = static_cast<float>(sum);
      if (!finite(value)) return false;
      result[4 * i + j] = value;
    }
  }
  for (int i = 0; i < 16; ++i) out[i] = result[i];
  return true;
}

}  // namespace velra::native60
