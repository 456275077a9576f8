// Fixture of the collision kernel tests: the constants of the game image the
// kernels compare with (c0 = 0, c1 = 1, c2 = -1, back-off c3 = 0.25, push-out
// K2 = 1.25, flip factor K3 = -1), collider frame blocks made of an axis
// scale and a translation (exact for power-of-two scales) or given rows, and
// vector access.
#pragma once

#include <array>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {

using SweepVec = std::array<float, 4>;
using SweepRows = std::array<SweepVec, 4>;

class SweepsKernelTest : public GameTest {
 protected:
  static constexpr float kBackOff = 0.25f, kPushOut = 1.25f;
  static constexpr uint32_t kCollider = 0x83E00000, kFrame = 0x83E00400, kOut = 0x83E00800;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x822414CC, kBackOff);
    put_f32(0x82241CC4, kPushOut);
  }

  void vec(uint32_t a, const SweepVec& v) {
    for (int i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  SweepVec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }

  void frame_rows(const SweepRows& to_world, const SweepRows& to_local) {
    for (int r = 0; r < 4; ++r)
      vec(kFrame + 16 * r, to_world[r]), vec(kFrame + 64 + 16 * r, to_local[r]);
  }
  // Local to world: scale s along the axes, then translate by t.
  void frame(const std::array<float, 3>& s, const std::array<float, 3>& t) {
    frame_rows({{{s[0], 0, 0, 0}, {0, s[1], 0, 0}, {0, 0, s[2], 0}, {t[0], t[1], t[2], 1}}},
               {{{1 / s[0], 0, 0, 0},
                 {0, 1 / s[1], 0, 0},
                 {0, 0, 1 / s[2], 0},
                 {-t[0] / s[0], -t[1] / s[1], -t[2] / s[2], 1}}});
    scale_ = s, shift_ = t;
  }
  // A point of the collider's local space in world space (for frame()).
  SweepVec world(const SweepVec& local) const {
    return {local[0] * scale_[0] + shift_[0], local[1] * scale_[1] + shift_[1],
            local[2] * scale_[2] + shift_[2], local[3]};
  }

 private:
  std::array<float, 3> scale_{1, 1, 1}, shift_{0, 0, 0};
};

}  // namespace velra::test
