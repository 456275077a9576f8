// The buoys' step on the physics worker: pull to the rest position, lift to
// the water, damping, the depth push and the lowest height.
#include "../watercraft_physics/racer_fixture.h"
#include "core/engine/shader_state.h"
#include "water_places.h"

namespace velra::test {
namespace {

using game::engine::Vec4;
constexpr uint32_t kStatus = 0x83CA4FD0;
constexpr uint32_t kBuoy = 0x834DA180;

class BuoyMotionTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x834F7ECC, 0.25f);  // water level
    put_f32(0x821CE5A8, 0.5f);   // float height: flat water target 0.75
    put_f32(0x823EC0F8, 4.0f);   // near: squared distance below 4
    put_f32(0x821CD7C4, 0.5f);   // pull gain
    put_f32(0x821CD588, 0.25f);  // damping
    put_f32(0x821CD694, 0.0f);   // sink pull
    put_f32(0x821CE4B8, 2.0f);   // float force
    put_f32(0x821CE030, -100.0f);
    put_f32(0x821CE038, 1.0f);
    put_f32(0x821CE03C, 1.0f);
    put_f32(0x821CE034, -50.0f);  // lowest height
    put_f32(0x82200B40, 10.0f);   // pull reach
    put_f32(0x823EB93C, 1e-6f);
    put_f64(0x823EB9A0, 3.0);    // saturated pull
    put_f64(0x823EC100, 5.0);    // depth push cap
    put_f64(0x823EC108, -40.0);  // lifted height
    for (uint32_t k = 0; k < 4; ++k) put_vec(0x83CA3050 + 736 * k + 208, {100, 0, 0, 1});
    put_u32(kStatus + 64, 1);
  }
  void put_vec(uint32_t a, const Vec4& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec4 vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void buoy(const Vec4& p, const Vec4& v, const Vec4& rest) {
    put_vec(kBuoy + 16, p);
    put_vec(kBuoy + 48, v);
    put_vec(kBuoy + 64, rest);
  }
  void step() {
    ctx.r3 = kStatus;
    sub_82647C48(ctx, base);
  }
};

TEST_F(BuoyMotionTest, FarFromRacersABuoyRelaxesTowardsFlatWater) {
  // Offset (3, 0, 4): pull (0, 0, 2) (no pull across x); lift 0.25 * 2;
  // damping -0.25 of the old velocity.
  // The waves (all surfaces at 5) are not sampled.
  for (uint32_t k = 0; k < 4; ++k) place_flat_water(base, k, 5.0f);
  buoy({0, 0.5f, 0, 1}, {1, 0, 0, 5}, {3, 9, 4, 1});
  step();
  EXPECT_EQ(vec(kBuoy + 48), (Vec4{0.75f, 0.5f, 2, 0}));
  EXPECT_EQ(vec(kBuoy + 16), (Vec4{0.75f, 1.0f, 2, 1}));
}

TEST_F(BuoyMotionTest, NearARacerTheBuoyFollowsTheSampledWaves) {
  put_vec(0x83CA3050 + 736 * 2 + 208, {1, 0.5f, 0, 1});
  put_vec(0x83CA3050 + 736 * 3 + 208, {0, 0.5f, 0, 1});  // also near, but later
  put_u32(0x834F7EA8, 4);
  // The waves stand at 1.25 only under the buoy on racer 2's patch, in buffer
  // (4 + 1) mod 2 (-100 anywhere else); the target 1.75 lies more than one
  // unit up, so the lift is one float force.
  place_water_point(base, 2, 1, 0.0f, 0.0f, 1.25f, -100.0f);
  buoy({0, 0.5f, 0, 1}, {1, 0, 0, 5}, {3, 9, 4, 1});
  step();
  EXPECT_EQ(vec(kBuoy + 48), (Vec4{0.75f, 2, 2, 0}));
  EXPECT_EQ(vec(kBuoy + 16), (Vec4{0.75f, 2.5f, 2, 1}));
}

TEST_F(BuoyMotionTest, BeyondTheReachThePullHasAFixedSize) {
  buoy({0, 0.75f, 0, 1}, {0, 0, 0, 0}, {0, 0.75f, 20, 1});
  step();
  const float pull = (1.0f / 20.0f) * 3.0f;
  EXPECT_EQ(f32(kBuoy + 48 + 8), 0.5f * (pull * 20.0f));
}

TEST_F(BuoyMotionTest, ABuoyBelowTheLowestHeightIsLifted) {
  buoy({0, -60, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1});
  step();
  EXPECT_EQ(f32(kBuoy + 16 + 4), -40.0f);
  buoy({0, -45, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1});
  step();
  EXPECT_EQ(f32(kBuoy + 16 + 4), -43.0f) << "lifted by one float force only";
}

TEST_F(BuoyMotionTest, NoMoreThanTheArraysBuoysMove) {
  put_u32(kStatus + 64, 161);
  const uint32_t past = kBuoy + 112 * 160;  // the record after the array
  for (uint32_t i = 0; i < 112; i += 4) put_u32(past + i, 0x7F7F7F7F);
  buoy({0, 0.5f, 0, 1}, {1, 0, 0, 5}, {3, 9, 4, 1});
  step();
  EXPECT_EQ(vec(kBuoy + 16), (Vec4{0.75f, 1.0f, 2, 1}));
  for (uint32_t i = 0; i < 112; i += 4) EXPECT_EQ(u32(past + i), 0x7F7F7F7Fu) << i;
}

TEST_F(BuoyMotionTest, ThePauseHoldsTheBuoys) {
  put_u8(0x833B74B1, 1);
  buoy({0, 0.5f, 0, 1}, {1, 0, 0, 5}, {3, 9, 4, 1});
  step();
  EXPECT_EQ(vec(kBuoy + 16), (Vec4{0, 0.5f, 0, 1}));
  EXPECT_EQ(vec(kBuoy + 48), (Vec4{1, 0, 0, 5}));
}

}  // namespace
}  // namespace velra::test
