// Motion sampling for the race: the orientation of a racer from a motion's
// rotation track at a scaled time, or the craft's own quaternion without a
// motion; and the first key-vector value at a motion's last frame.
#include <cmath>

#include "craft_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kOut = 0x83E50000;
constexpr uint32_t kMotion = 7;
constexpr uint32_t kTable = 0x83E80000;

class MotionSamplingTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EB8F8, 1.0f);          // key value to angle
    put_f32(0x820BD90C, 1.0f);          // half angle of the key value
    put_f32(0x823EB960, 2.0f);          // time scale
    place_sine_cosine_constants(base);  // the blend's sine
  }

  // Character `character` gets motion `motion` with a key-track chunk of
  // `count` keys: entry 1 turns about x by 0.1 i at key i, entry 2 holds
  // (10 + i, 0, 0).
  void put_motion(uint32_t character, uint32_t motion, int16_t count) {
    const uint32_t asset = character + 1, table = kTable + 0x400 * character;
    const uint32_t chunk = 0x83E00000 + 0x1000 * character, keys = chunk + 0x100;
    put_u8(0x833B8520 + 152 * character + 4, static_cast<uint8_t>(asset));
    put_u8(0x839473A0 + 16 * asset, 0xFF);
    put_u32(0x833B87BC + 64 * asset, table);
    put_u32(table + 4 * motion, chunk);
    put_u32(chunk, 0x0E000000u | static_cast<uint16_t>(count));
    put_u32(chunk + 8, keys);
    put_u32(chunk + 12, keys + 0x400);
    for (uint32_t i = 0; i < 40; ++i) {
      put_f32(keys + 12 * i, 0.1f * static_cast<float>(i));
      put_f32(keys + 0x400 + 12 * i, 10.0f + static_cast<float>(i));
    }
  }
  Vec4 orientation_at(uint32_t racer) const { return vec(craft_at(racer) + 2144 + 64); }

  void sample(uint32_t motion, uint32_t racer, float time) {
    seen.clear();
    vec(kOut, {-9, -9, -9, -9});
    ctx.r3 = kOut;
    ctx.r4 = motion;
    ctx.r5 = racer;
    ctx.f1 = time;
    sub_82638390(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kOut);
  }
};

TEST_F(MotionSamplingTest, AMotionIsSampledOnItsRotationTrackAtTheScaledTime) {
  put_motion(2, kMotion, 40);
  sample(kMotion, 2, 1.75f);
  // Time 3.5: keys 3 and 4 (half angles 0.3 and 0.4 about x), blended half
  // way on the sphere.
  const Vec4 out = vec(kOut);
  EXPECT_NEAR(out[0], std::sin(0.35), 2e-6);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_NEAR(out[3], std::cos(0.35), 2e-6);
}

TEST_F(MotionSamplingTest, WithoutTheMotionTheCraftOrientationIsCopied) {
  // Motion -1 would read motion 0 in the lookup: it is never looked up.
  put_motion(2, 0, 40);
  put_motion(2, kMotion, 40);
  put_motion(3, 5, 40);
  for (uint32_t i = 0; i < 4; ++i)
    vec(craft_at(i) + 2208, {static_cast<float>(i), 0.5f, -0.5f, 0.25f});
  const struct {
    uint32_t motion, racer;
  } cases[] = {{0xFFFFFFFFu, 2}, {5, 2}, {kMotion, 3}, {kMotion, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.motion << " " << k.racer);
    sample(k.motion, k.racer, 1.75f);
    EXPECT_EQ(vec(kOut), orientation_at(k.racer));
  }
}

TEST_F(MotionSamplingTest, ARacerBeyondTheFourCraftsLeavesTheOutputAlone) {
  sample(0xFFFFFFFFu, 4, 0.0f);
  EXPECT_EQ(vec(kOut), (Vec4{-9, -9, -9, -9}));
}

TEST_F(MotionSamplingTest, TheLastFrameValueIsTheFirstKeyComponentAtCountLessOne) {
  put_f32(0x82063DE0, 1.5f);  // frames to the last: 5 keys end at 3.5
  put_f32(0x82064320, 2.0f);
  put_f32(0x823EC138, 3.0f);
  put_f32(0x823E9434, -0.25f);
  put_motion(0, kMotion, 5);
  put_motion(1, 9, 5);  // another character's motion is not looked at
  const struct {
    uint32_t motion;
    float value;
  } cases[] = {{kMotion, 81.0f}, {9, -0.25f}};  // (13 + 14) / 2 * 2 * 3; missing: the rest value
  for (const auto& k : cases) {
    SCOPED_TRACE(k.motion);
    ctx.r3 = k.motion;
    ctx.f1 = 99.0;
    sub_82638438(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), k.value);
  }
}

}  // namespace
}  // namespace velra::test
