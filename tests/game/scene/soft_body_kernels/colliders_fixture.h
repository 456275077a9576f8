// Fixture of the collider kernels: the image constants with c0 = 0, c1 = 1,
// the capsule fraction K = 0.5, the plane switch bound h = 0.9 and the core
// bottom c2 = -1; collider records and frame blocks in fixture memory.
#pragma once

#include <array>
#include <cmath>

#include "game_test.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/colliders.h"

namespace velra::test {

using Vec = std::array<float, 4>;
using Rows = std::array<Vec, 4>;

constexpr uint32_t kColliderAt = 0x83E00000;
constexpr uint32_t kFrameAt = 0x83E00200;    // 320-byte frame block
constexpr uint32_t kPaletteAt = 0x83E00400;  // two bone matrices
constexpr uint32_t kOutAt = 0x83E00500;

class CollidersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);   // c0
    put_f32(0x82063DE0, 1.0f);   // c1
    put_f32(0x820BD90C, 0.5f);   // K
    put_f32(0x82194838, 0.9f);   // h
    put_f32(0x8228B9B0, -1.0f);  // c2
    for (uint32_t a = kColliderAt; a < kColliderAt + 128; a += 4) put_u32(a, 0);
  }

  static Rows identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
  static Rows translation(float x, float y, float z) {
    Rows m = identity();
    m[3] = {x, y, z, 1};
    return m;
  }

  void put_vec(uint32_t a, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void put_rows(uint32_t a, const Rows& m) {
    for (uint32_t i = 0; i < 4; ++i) put_vec(a + 16 * i, m[i]);
  }
  Rows rows(uint32_t a) const { return {vec(a), vec(a + 16), vec(a + 32), vec(a + 48)}; }
  static game::engine::Mat4 mat(const Rows& r) {
    game::engine::Mat4 m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.m[i][j] = r[i][j];
    return m;
  }
  void set_v(int n, const Vec& p) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[n], i, p[i]);
  }

  static void expect_near(const Rows& got, const Rows& want, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(got[i][j], want[i][j], tolerance) << "row " << i << " lane " << j;
  }
};

}  // namespace velra::test
