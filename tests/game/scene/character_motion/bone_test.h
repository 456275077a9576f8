// What the bone routine tests share: host matrices in the row-vector
// convention to state the expected bones, and a game fixture with the image's
// identity matrix and the constants every matrix step reads.
#pragma once

#include <array>
#include <cmath>

#include "game_test.h"

namespace velra::test {

// Row-major 4x4, a point maps to x * row0 + y * row1 + z * row2 + row3.
struct HostMatrix {
  std::array<std::array<double, 4>, 4> m{};
  static HostMatrix identity() {
    HostMatrix r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
  }
  static HostMatrix translation(double x, double y, double z) {
    HostMatrix r = identity();
    r.m[3] = {x, y, z, 1};
    return r;
  }
  // About axis 0, 1 or 2, as the platform's rotation matrices.
  static HostMatrix rotation(int axis, double angle) {
    HostMatrix r = identity();
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    r.m[a][a] = std::cos(angle);
    r.m[a][b] = std::sin(angle);
    r.m[b][a] = -std::sin(angle);
    r.m[b][b] = std::cos(angle);
    return r;
  }
  // this x o: this acts first.
  HostMatrix operator*(const HostMatrix& o) const {
    HostMatrix r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
    return r;
  }
  std::array<double, 3> point(double x, double y, double z) const {
    std::array<double, 3> r{};
    for (int j = 0; j < 3; ++j) r[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
    return r;
  }
  std::array<double, 3> row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
};

using Vec = std::array<double, 3>;

inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec add_scaled(const Vec& a, const Vec& b, double s) {
  return {a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s};
}
inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec unit(const Vec& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

class BoneTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(0x82B77110 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    put_f32(0x820021E4, 1.0f);  // w of a translation
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
  }
  void put_matrix(uint32_t at, const HostMatrix& m) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) put_f32(at + 16 * i + 4 * j, static_cast<float>(m.m[i][j]));
  }
  HostMatrix matrix(uint32_t at) const {
    HostMatrix m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.m[i][j] = f32(at + 16 * i + 4 * j);
    return m;
  }
};

}  // namespace velra::test
