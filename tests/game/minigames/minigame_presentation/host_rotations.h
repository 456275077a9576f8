// Host matrices for the card tests' expected placements: the row-vector
// rotations the scene code builds (row 1 of Rx = (0, c, s, 0)) and their
// products, in doubles.
#pragma once

#include <array>
#include <cmath>

namespace velra::test {

using HostMat = std::array<std::array<double, 4>, 4>;

inline HostMat mul(const HostMat& a, const HostMat& b) {
  HostMat out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
  return out;
}

// About X (axis 0), Y (1) or Z (2).
inline HostMat rot(int axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  if (axis == 0) return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
  if (axis == 1) return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

inline HostMat diagonal(double x, double y, double z) {
  return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}};
}

// Row r in single precision, for comparing with a drawn item.
inline std::array<float, 4> row_of(const HostMat& m, int r) {
  return {static_cast<float>(m[r][0]), static_cast<float>(m[r][1]), static_cast<float>(m[r][2]),
          static_cast<float>(m[r][3])};
}

}  // namespace velra::test
