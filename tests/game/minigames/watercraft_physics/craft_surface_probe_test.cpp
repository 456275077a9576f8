// The surface probe at the end of a physics substep: the reference point in
// the world, the capsize bit against the water or higher ground, and the
// velocity and acceleration estimates.
#include <cmath>
#include <limits>

#include "craft_fixture.h"
#include "trig_constants.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kScene = 0x82E2DB50, kSceneClass = 0x83E00100, kGroundCode = 0x82A79600;
// The display matrix turns the craft by its rotation triple: upright with
// none, upside down pitched by a half turn (the x axis stays (1, 0, 0), the
// y axis becomes (0, -1, 0)).
constexpr Vec4 kUpright{0, 0, 0, 0};
constexpr Vec4 kUpsideDown{static_cast<float>(kPi), 0, 0, 0};

class CraftSurfaceProbeTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x8228BAEC, 0.0f), put_f32(0x8228A5C0, 0.0f);  // no pivot offset
    put_f32(0x821CE85C, 2.0f);                             // the reference point's x
    put_f32(0x821CD7CC, 0.5f);   // y-axis height below which the craft is upside down
    put_f32(0x823EC2C0, 2.0f);   // the estimates' factor
    put_f32(0x82064494, 50.0f);  // ground query level
    racer(base, 0).state = 2;
    put_u32(craft_at(0) + 1800, 3);  // water patch
    vec(craft_at(0) + 1072, {0.5f, 0.5f, 0.5f, 0.5f});
    put_u32(kScene, kSceneClass);
    put_u32(kSceneClass + 44, kGroundCode);
    fake(kGroundCode, [this](PPCContext& c, uint8_t*) {
      ground_calls.push_back({guest::r32(c.r3), guest::r32(c.r6), c.f1, c.f2, c.f3});
      c.f1 = ground;
    });
    // The rotation triple of the display matrix: the body's angles as the
    // transform update reads them, taken as they are (scale 1, no offset);
    // the reading gives the pitch of `angles` and no bank.
    vec(craft_at(0) + 1616, {1, 1, 1, 1});
  }
  // One probe with the body at (10, y, 30); the substep started 1 lower,
  // 1 back in x and 1 ahead in z.
  bool capsized(float y) {
    place_fixed_orientation_reading(angles[0]);
    vec(body_at(0) + 32, {10, y, 30, 1});
    vec(craft_at(0) + 1056, {9, y - 1, 31, 1});
    seen.clear();
    ground_calls.clear();
    ctx.r3 = craft_at(0);
    ctx.r4 = body_at(0);
    sub_82635998(ctx, base);
    return (u32(craft_at(0) + 1796) & 1) != 0;
  }
  struct GroundCall {
    uint32_t r3, r6;
    double f1, f2, f3;
  };
  std::vector<GroundCall> ground_calls;
  Vec4 angles = kUpsideDown;
  float ground = 0;
};

// Strictly under the surface and upside down sets the bit; the surface is
// the ground where the ground lies above the water (or the water height is
// not a number). The bit, once set, stays.
TEST_F(CraftSurfaceProbeTest, CapsizedOnlyUnderTheSurfaceAndUpsideDown) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    bool upside_down;
    float y, water, ground;
    bool capsized;
  } rows[] = {
      {"exactly at the water", true, 5.0f, 5.0f, 0.0f, false},
      {"under the water", true, 4.5f, 5.0f, 0.0f, true},
      {"upright under the water", false, 4.5f, 5.0f, 0.0f, false},
      {"above the water, under higher ground", true, 5.5f, 5.0f, 6.0f, true},
      {"exactly at higher ground", true, 6.0f, 5.0f, 6.0f, false},
      {"above the water, ground below it", true, 5.5f, 5.0f, 4.0f, false},
      {"water not a number", true, 5.5f, nan, 6.0f, true},
  };
  for (const auto& row : rows) {
    angles = row.upside_down ? kUpsideDown : kUpright;
    place_flat_water(base, 3, row.water);
    ground = row.ground;
    put_u32(craft_at(0) + 1796, 0x10);
    EXPECT_EQ(capsized(row.y), row.capsized) << row.name;
    EXPECT_EQ(u32(craft_at(0) + 1796) & ~1u, 0x10u) << "the other bits stay";
  }
  // The bit is never cleared here.
  angles = kUpright;
  put_u32(craft_at(0) + 1796, 1);
  EXPECT_TRUE(capsized(9.0f));
}

TEST_F(CraftSurfaceProbeTest, PlacesTheReferencePointAndEstimatesTheMotion) {
  // Only the craft's own surface 3, at the reference point, from the buffer
  // the water workers are not writing (1 while they write 4 mod 2) puts the
  // craft under water.
  put_u32(kWaterBufferIndex.address, 4);
  place_water_point(base, 3, 1, 12, 30, 8.0f, 0.0f);
  EXPECT_TRUE(capsized(7.0f));
  const uint32_t r = craft_at(0);
  expect_vec(vec(r + 1024), {12, 7, 30, 1});  // 2 along the x axis
  ASSERT_EQ(ground_calls.size(), 1u);
  EXPECT_EQ(ground_calls[0].r3, kScene);
  EXPECT_EQ(ground_calls[0].r6, 0u);
  EXPECT_EQ(ground_calls[0].f1, 12.0);
  EXPECT_EQ(ground_calls[0].f2, 30.0);
  EXPECT_EQ(ground_calls[0].f3, 50.0);
  expect_vec(vec(r + 1888), {2, 2, -2, 0});
  expect_vec(vec(r + 1904), {3, 3, -5, -1});
  const float u = 1.0f / std::sqrt(3.0f);
  expect_vec(vec(r + 1456), {u, u, -u, 0}, 1e-4f);  // the speed figures ran on the estimate

  // A negative step counter still names buffer 0 or 1.
  for (const int32_t step : {-2, -1, 5}) {
    put_u32(kWaterBufferIndex.address, static_cast<uint32_t>(step));
    place_water_point(base, 3, static_cast<uint32_t>(step + 1) & 1u, 12, 30, 8.0f, 0.0f);
    EXPECT_TRUE(capsized(7.0f)) << step;
  }
}

}  // namespace
}  // namespace velra::test
