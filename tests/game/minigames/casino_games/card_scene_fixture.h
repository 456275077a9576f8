// For the tests of the card presentation: the screen-to-world mapping of the
// casino is not translated yet, so the fixture answers it with a known affine
// map and records the screen points it was asked for. The scalar sine and
// cosine constants are placed so that the rotation builders work.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "trig_constants.h"

namespace velra::test {

using Vec = std::array<float, 4>;

// The world point the fixture gives for a screen point.
inline Vec world_of(const Vec& s) { return {s[0] / 2 + 1, s[1] / 4 - 3, s[2] + 10, s[3]}; }

class CardSceneTest : public GameTest {
 protected:
  static constexpr uint32_t kScreenToWorld = 0x82445558;
  static constexpr uint32_t kFacingPoint = 0x8228B310;
  static constexpr uint32_t kEye = 0x839BC290;
  static constexpr uint32_t kRest = 0x823E9434;

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(kRest, 0.0f);
    put_vec(kFacingPoint, {640, 360, 0.5f, 1});
    put_vec(kEye, {3, 12, -40, 1});
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address != kScreenToWorld) {
        others.push_back(address);
        return;
      }
      const Vec s = vec_of(c.v[1]);
      screen_points.push_back(s);
      set_v(c, 1, world_of(s));
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  static Vec vec_of(const guest::v128& v) {
    return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
            guest::v128_element(v, 3)};
  }
  static void set_v(PPCContext& c, int n, const Vec& v) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(c.v[n], i, v[i]);
  }
  void put_vec(uint32_t a, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }

  // The engine's facing matrix from the eye toward a world point, built into
  // guest scratch memory by the engine routine itself.
  std::array<Vec, 4> facing_toward(const Vec& target) {
    constexpr uint32_t kScratch = 0x83400000;
    PPCContext saved = ctx;
    set_v(ctx, 1, vec(kEye));
    set_v(ctx, 2, target);
    ctx.r3 = kScratch;
    sub_82742AF8(ctx, base);
    ctx = saved;
    return {vec(kScratch), vec(kScratch + 16), vec(kScratch + 32), vec(kScratch + 48)};
  }

  std::vector<Vec> screen_points;
  std::vector<uint32_t> others;
};

}  // namespace velra::test
