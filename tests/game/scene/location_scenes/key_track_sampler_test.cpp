// The key-track sampler of the location scenes and the watercraft race.
#include <bit>

#include "../animation_sampling/motion_sampling_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kMotion = 0x2003, kCharacter = 1;

class LocationKeyTrackTest : public MotionSamplingFixture {
 protected:
  void SetUp() override {
    MotionSamplingFixture::SetUp();
    chunk_character = kCharacter;
    chunk_motion = kMotion;
    put_f32(0x82064320, 2.0f);  // factor 1
    put_f32(0x823EC138, 3.0f);  // factor 2
  }
  game::engine::Vec4 sample(uint32_t track, double t) {
    game::engine::set_vreg(ctx, 1, {9.0f, 9.0f, 9.0f, 9.0f});
    ctx.r3 = kMotion;
    ctx.r4 = kCharacter;
    ctx.r5 = track;
    ctx.f1 = t;
    sub_825D2D68(ctx, base);
    return game::engine::vreg(ctx, 1);
  }
};

TEST_F(LocationKeyTrackTest, BlendsTheKeysAroundTheTimeAndScalesByBothFactors) {
  struct Case {
    int16_t count;
    double t;
    float i, j, fraction;
  };
  const Case cases[] = {
      {10, 2.25, 2, 3, 0.25f},   // between keys 2 and 3
      {10, 4.0, 4, 5, 0.0f},     // on a key: that key exactly
      {10, 9.0, 9, 9, 0.0f},     // the last key
      {10, 12.5, 9, 9, 0.875f},  // beyond: the last key, the fraction capped
      {1, 3.5, 0, 0, 0.875f},    // one key for every time
      {10, -0.5, 0, 1, 0.125f},  // between -1 and 0: key 0 to 1, the low fraction
      {10, -3.0, 0, 0, 0.125f},  // below -1: the index is kept at 0
      {0, 2.0, 0, 0, 0.125f},    // no keys: key 0, never an index below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    SCOPED_TRACE(c.count);
    put_chunk(c.count, 3);
    const auto v = sample(1, c.t);
    // Track 1: key i = (1 + i, 10 i, 100 i).
    const float a[] = {1 + c.i, 10 * c.i, 100 * c.i}, b[] = {1 + c.j, 10 * c.j, 100 * c.j};
    for (int lane = 0; lane < 3; ++lane) {
      const float blended = c.fraction * (b[lane] - a[lane]) + a[lane];
      EXPECT_EQ(v[lane], blended * 2.0f * 3.0f) << lane;
    }
    EXPECT_EQ(v[3], 6.0f);  // the unit w, scaled
  }
}

TEST_F(LocationKeyTrackTest, AMotionWithoutKeyTrackGivesTheZeroVector) {
  put_chunk(10, 3);
  remove_chunk();
  const auto v = sample(1, 2.5);
  for (float lane : v) EXPECT_EQ(std::bit_cast<uint32_t>(lane), 0u);
}

}  // namespace
}  // namespace velra::test
