// For the tests of the card presentation: the display size, the device
// coordinate constants and a camera matrix are placed so that the
// screen-to-world mapping gives a known affine map (world_of). The scalar sine
// and cosine constants are placed so that the rotation builders work.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {

using Vec = std::array<float, 4>;

// The world point the fixture's camera gives for a screen point (w is 1).
inline Vec world_of(const Vec& s) { return {s[0] / 2 + 1, s[1] / 4 - 3, s[2] + 10, 1}; }

class CardSceneTest : public GameTest {
 protected:
  static constexpr uint32_t kFacingPoint = 0x8228B310;
  static constexpr uint32_t kEye = 0x839BC290;
  static constexpr uint32_t kRest = 0x823E9434;
  static constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;
  static constexpr uint32_t kCoordinateScale = 0x821CE4A4, kOne = 0x82063DE0;
  static constexpr uint32_t kDepthOffset = 0x8228BBA8, kCamera = 0x839BC250;

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(kRest, 0.0f);
    put_vec(kFacingPoint, {640, 360, 0.5f, 1});
    put_vec(kEye, {3, 12, -40, 1});
    put_u32(kDisplayWidth, 1024);
    put_u32(kDisplayHeight, 512);
    put_f32(kCoordinateScale, 2.0f);
    put_f32(kOne, 1.0f);
    put_f32(kDepthOffset, 0.5f);
    place_camera();
  }

  // The camera matrix M whose inverse A maps the device point of the placed
  // display size and constants to world_of: a device point (X, Y, Z, one)
  // comes from x = (X + one) w / k, y = (one - Y) h / k, z = Z - offset, so A
  // is diagonal plus a translation row, and so is M. With the fixture's
  // powers of two every element of M is exact in single precision. A fixture
  // that places other constants calls this again.
  void place_camera() {
    const double w = u32(kDisplayWidth), h = u32(kDisplayHeight);
    const double k = f32(kCoordinateScale), one = f32(kOne), offset = f32(kDepthOffset);
    const double ax = w / (2 * k), bx = one * w / (2 * k) + 1;
    const double ay = -h / (4 * k), by = one * h / (4 * k) - 3;
    const double bz = 10 - offset;
    // A = diag(ax, ay, 1, 1 / one) with row 3 (bx, by, bz) / one: its
    // inverse has the diagonal inverted and row 3 (-bx / ax, -by / ay, -bz).
    const std::array<Vec, 4> m = {Vec{static_cast<float>(1 / ax), 0, 0, 0},
                                  Vec{0, static_cast<float>(1 / ay), 0, 0}, Vec{0, 0, 1, 0},
                                  Vec{static_cast<float>(-bx / ax), static_cast<float>(-by / ay),
                                      static_cast<float>(-bz), static_cast<float>(one)}};
    for (uint32_t r = 0; r < 4; ++r) put_vec(kCamera + 16 * r, m[r]);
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
};

}  // namespace velra::test
