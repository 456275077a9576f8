// SpringTreeTest: spring nodes, parameters and poses placed in fixture memory,
// with the image constants the rotation builders read, and double-precision
// references of the matrices a node composes.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/animation_evaluators/spring_trees.h"
#include "trig_constants.h"

namespace velra::test::spring_trees {

using Ref = std::array<std::array<double, 4>, 4>;

inline Ref ref_multiply(const Ref& a, const Ref& b) {
  Ref out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) out[i][j] += a[i][k] * b[k][j];
  return out;
}
inline Ref ref_identity() {
  Ref m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}
// The rotations of the game's builders for row vectors.
inline Ref ref_rx(double a) {
  Ref m = ref_identity();
  m[1][1] = std::cos(a), m[1][2] = std::sin(a), m[2][1] = -std::sin(a), m[2][2] = std::cos(a);
  return m;
}
inline Ref ref_ry(double a) {
  Ref m = ref_identity();
  m[0][0] = std::cos(a), m[0][2] = -std::sin(a), m[2][0] = std::sin(a), m[2][2] = std::cos(a);
  return m;
}
inline Ref ref_rz(double a) {
  Ref m = ref_identity();
  m[0][0] = std::cos(a), m[0][1] = std::sin(a), m[1][0] = -std::sin(a), m[1][1] = std::cos(a);
  return m;
}

struct Pose {
  std::array<float, 3> translation{0, 0, 0};
  std::array<float, 3> angles{0, 0, 0};
  std::array<float, 3> scale{1, 1, 1};
};

// S x Rx x Ry x Rz x T of a pose.
inline Ref ref_local(const Pose& p) {
  Ref s = ref_identity(), t = ref_identity();
  for (int i = 0; i < 3; ++i) s[i][i] = p.scale[i], t[3][i] = p.translation[i];
  return ref_multiply(
      ref_multiply(ref_multiply(ref_multiply(s, ref_rx(p.angles[0])), ref_ry(p.angles[1])),
                   ref_rz(p.angles[2])),
      t);
}
inline Ref ref_spring(const std::array<float, 4>& a) {
  return ref_multiply(ref_multiply(ref_rx(a[0]), ref_ry(a[1])), ref_rz(a[2]));
}

class SpringTreeTest : public GameTest {
 protected:
  static constexpr uint32_t kNodes = 0x83E00000;   // node records, 144 bytes apart
  static constexpr uint32_t kParams = 0x83E10000;  // SpringParams, 16 bytes apart
  static constexpr uint32_t kPoses = 0x83E11000;   // SpringPose, 48 bytes apart
  static constexpr uint32_t kParent = 0x83E12000;  // a 64-byte parent matrix

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);  // K0: the rotations' off-axis entries
  }

  static uint32_t node(uint32_t i) { return kNodes + 144 * i; }
  static uint32_t params(uint32_t i) { return kParams + 16 * i; }
  static uint32_t pose(uint32_t i) { return kPoses + 48 * i; }

  void put_vec(uint32_t a, const std::array<float, 4>& v) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(a + 4 * l, v[l]);
  }
  std::array<float, 4> vec(uint32_t a) const {
    return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)};
  }
  void put_params(uint32_t i, float stiffness, float divisor, float child_factor, float damping) {
    put_f32(params(i), stiffness);
    put_f32(params(i) + 4, divisor);
    put_f32(params(i) + 8, child_factor);
    put_f32(params(i) + 12, damping);
  }
  void put_pose(uint32_t at, const Pose& p) {
    for (uint32_t i = 0; i < 3; ++i) {
      put_f32(at + 4 * i, p.translation[i]);
      put_f32(at + 16 + 4 * i, p.angles[i]);
      put_f32(at + 32 + 4 * i, p.scale[i]);
    }
    put_f32(at + 12, 7.0f);  // w lanes that play no part
    put_f32(at + 44, 7.0f);
  }
  // A node with its params, rest pose and children (child_count records at
  // `children`).
  void put_node(uint32_t at, uint32_t param_record, uint32_t rest, uint32_t child_count = 0,
                uint32_t children = 0, uint32_t list = 0) {
    put_u32(at + 36, child_count);
    put_u32(at + 40, list);
    put_u32(at + 44, param_record);
    put_u32(at + 48, rest);
    put_u32(at + 136, children);
  }
  void put_matrix(uint32_t at, const Ref& m) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) put_f32(at + 16 * i + 4 * j, static_cast<float>(m[i][j]));
  }
  void expect_matrix(uint32_t at, const Ref& m, double tolerance = 2e-5) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(f32(at + 16 * i + 4 * j), m[i][j], tolerance * (1 + std::fabs(m[i][j])))
            << at << " [" << i << "][" << j << "]";
  }
  void step(uint32_t n, uint32_t parent) {
    ctx.r3 = n;
    ctx.r4 = parent;
    sub_825B7C08(ctx, base);
  }
};

}  // namespace velra::test::spring_trees
