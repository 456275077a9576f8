// The camera script offset and the six wobble channels of a track slot: the
// script word moves eye and target (up, or sideways to the view), each running
// channel pushes its quantity with the game's single-precision rounding, and a
// finished fade switches a channel off without a push.
#include <cmath>
#include <cstring>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs the camera offset routine on a slot at a fixed guest address and compares the published
// camera bit for bit with a model computed here. The model first adds the rest value and the
// script displacement to eye and target, then applies the push of a running channel, rounding
// where the game rounds. The numeric constants are planted in guest memory by reset, so expected
// values follow from the definitions below. The routine changes the camera in place, so each case
// needs a reset and must read its starting values before the run.
constexpr uint32_t kSlot = 0x83E10000;
constexpr uint32_t kPlayer = 0x83E30000;
constexpr uint32_t kScript = 0x83E38000;
constexpr uint32_t kCamera = kSlot + 192;
constexpr uint32_t kWobble = kSlot + 3124;

// A rest value of 0.25 instead of 0 makes its use visible, both as the base of every offset and as
// the lower limit of the glide.
constexpr float kRest = 0.25f, kUnit = 1.0f, kWordDistance = 0.5f, kSideScale = 1.5f;
constexpr float kEnvelope = 1.25f, kGlide = 1.0f / 65536.0f;
// A full turn is 65536 phase units: 0x4000 is a quarter turn, and 0x14000 a quarter turn after one
// whole turn.
const float kRadians = static_cast<float>(6.283185307179586 / 65536.0);

// Comparing bit patterns demands exact rounding and also tells -0 from 0, which a float comparison
// does not.
uint32_t bits(float v) {
  uint32_t w;
  std::memcpy(&w, &v, 4);
  return w;
}
// The sine is computed in double and rounded once to single; the model relies on the game's result
// having the same bits.
float sin_s(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cos_s(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

struct Channel {
  int32_t duration;
  float amplitude, ramp_start, ramp_end;
  int32_t shape, phase;
  float previous, current;
  int32_t fade_length, fade_start, frame;
};

class SlotWobbleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    reset();
  }
  // Constants, player and a slot with a known camera and no running channel.
  void reset() {
    put_f32(0x823E9434, kRest);
    put_f32(0x82063DE0, kUnit);
    put_f32(0x822414CC, kWordDistance);
    put_f32(0x821CE4A4, kSideScale);
    put_f32(0x8228B9A4, kEnvelope);
    put_f32(0x823EB9AC, kRadians);
    put_f32(0x823EB9BC, kGlide);
    put_u32(0x82E203F0, kPlayer);
    put_u32(kPlayer + 984, 0);
    for (uint32_t i = 0; i < 4144; i += 4) put_u32(kSlot + i, 0);
    // Both w lanes start at 1, and the offsets are added to them too, so they end at 1.25.
    const float eye[4] = {1.0f, 2.0f, 3.0f, 1.0f}, target[4] = {-4.0f, 0.5f, 7.0f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(kCamera + 4 * i, eye[i]);
      put_f32(kCamera + 16 + 4 * i, target[i]);
    }
    put_f32(kCamera + 36, kYaw);
    put_f32(kCamera + 48, 0.75f);  // field of view
    put_f32(kCamera + 52, -0.1f);  // roll
  }
  // Channels are 56 bytes apart. The last word, at +52, is the running flag that the routine
  // clears when a fade is over.
  void put_channel(int k, const Channel& c) {
    const uint32_t a = kWobble + 56 * static_cast<uint32_t>(k);
    put_u32(a + 4, static_cast<uint32_t>(c.duration));
    put_f32(a + 8, c.amplitude);
    put_f32(a + 12, c.ramp_start);
    put_f32(a + 16, c.ramp_end);
    put_u32(a + 20, static_cast<uint32_t>(c.shape));
    put_u32(a + 24, static_cast<uint32_t>(c.phase));
    put_f32(a + 32, c.previous);
    put_f32(a + 36, c.current);
    put_u32(a + 40, static_cast<uint32_t>(c.fade_length));
    put_u32(a + 44, static_cast<uint32_t>(c.fade_start));
    put_u32(a + 48, static_cast<uint32_t>(c.frame));
    put_u32(a + 52, 1);
  }
  bool active(int k) const { return u32(kWobble + 56 * static_cast<uint32_t>(k) + 52) != 0; }
  // The push of a channel, each step rounded to single as the game does.
  static float push(const Channel& c) {
    // Progress through the duration: frame 8 of 20 gives 0.4.
    float t = static_cast<float>(c.frame) / static_cast<float>(c.duration);
    if (c.shape == 1) t = sin_s(t * kEnvelope);
    // Equals 2t - sin(t * kEnvelope), written in this order to keep the rounding steps.
    if (c.shape == 2) t = t - (sin_s(t * kEnvelope) - t);
    // The fused form rounds once. With the ramp from 0.3 to 1.7 and t = 0.4, this is about 0.86.
    const float a = guest::fma(c.ramp_end - c.ramp_start, t, c.ramp_start);
    const float p = static_cast<float>(c.phase);
    const float w = (c.amplitude * sin_s(p * kRadians)) * a;
    // The glide grows with the phase and is held between kRest and kUnit: phase 0x9000 gives
    // 0.5625, while 0x14000 would give 1.25 and is cut to 1.
    const float g = std::min(std::max(p * kGlide, kRest), kUnit);
    float v = guest::fma(c.current - c.previous, g, c.previous) * w;
    const int32_t d = c.frame - c.fade_start;
    // With start 10 and length 4, frame 13 keeps 1 - 3/4 = 0.25 of the push. Callers must not use
    // a frame at or past the end, where the game pushes nothing.
    if (d >= 0) v = v * (kUnit - static_cast<float>(d) / static_cast<float>(c.fade_length));
    return v;
  }
  void run() {
    ctx.r3 = kSlot;
    sub_8241BC30(ctx, base);
  }
  static constexpr float kYaw = 0.6f;
};

TEST_F(SlotWobbleTest, PlayerWordHoldsCameraAndChannels) {
  put_u32(kPlayer + 984, 1);
  put_u32(kSlot + 3100, 1);
  // Frame 9 is 6 past the fade start and the fade lasts 2, so a run without the hold would switch
  // this channel off.
  put_channel(2, {10, 1.0f, 1.0f, 1.0f, 0, 100, 0.5f, 0.5f, 2, 3, 9});  // fade long over
  const auto before = bytes(kSlot, 4144);
  run();
  EXPECT_EQ(bytes(kSlot, 4144), before);
  EXPECT_TRUE(active(2));
}

TEST_F(SlotWobbleTest, ScriptWordMovesEyeAndTargetUpOrSideways) {
  struct Case {
    bool cursor;
    int32_t word, on, sideways;
  };
  const Case cases[] = {
      {false, 0, 1, 0}, {true, 6, 0, 0}, {true, 6, 1, 0}, {true, -3, 1, 1}, {true, 0, 1, 1}};
  for (const Case& c : cases) {
    reset();
    put_u32(kScript, static_cast<uint32_t>(c.word));
    put_u32(kSlot + 3096, c.cursor ? kScript : 0);
    put_u32(kSlot + 3100, static_cast<uint32_t>(c.on));
    put_u32(kSlot + 3120, static_cast<uint32_t>(c.sideways));
    // The rest value goes into all four lanes even when the script offset is off or has no cursor,
    // so the camera moves by 0.25 in every case.
    float o[4] = {kRest, kRest, kRest, kRest};
    // A null cursor counts as word 0. Word 6 gives 0.5 * 6 = 3, for a rise of 3.25 with the rest
    // value.
    const float f = kWordDistance * static_cast<float>(c.cursor ? c.word : 0);
    if (c.on != 0 && f != kRest) {
      if (c.sideways == 0) {
        o[1] = o[1] + f;
      } else {
        // Sideways follows the yaw: cosine on x, negated sine on z. The product with f is rounded
        // first and then scaled in a fused step.
        o[0] = guest::fma(cos_s(kYaw) * f, kSideScale, o[0]);
        o[2] = guest::fma(-(sin_s(kYaw) * f), kSideScale, o[2]);
      }
    }
    float eye[4], target[4];
    for (uint32_t i = 0; i < 4; ++i) {
      eye[i] = f32(kCamera + 4 * i) + o[i];
      target[i] = f32(kCamera + 16 + 4 * i) + o[i];
    }
    run();
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(bits(f32(kCamera + 4 * i)), bits(eye[i])) << c.word << " eye " << i;
      EXPECT_EQ(bits(f32(kCamera + 16 + 4 * i)), bits(target[i])) << c.word << " target " << i;
    }
  }
}

TEST_F(SlotWobbleTest, EachChannelPushesItsQuantity) {
  // Channel k pushes: target y, target sideways, eye y, eye sideways, roll, field of view.
  const Channel base_channel{20, 0.8f, 0.3f, 1.7f, 0, 0x14000, -0.4f, 0.9f, 6, 30, 8};
  const int shapes[] = {0, 1, 2};
  for (int k = 0; k < 6; ++k) {
    for (const int shape : shapes) {
      reset();
      put_u32(kSlot + 3100, 0);
      Channel c = base_channel;
      c.shape = shape;
      // From 0x9000 / 65536 = 0.5625 for channel 0 to about 0.92 for channel 5, so neither limit
      // hides the glide.
      c.phase = 0x9000 + 0x1234 * k;  // glide fraction inside (kRest, kUnit)
      put_channel(k, c);
      float eye[4], target[4];
      for (uint32_t i = 0; i < 4; ++i) {
        // The rest value is added before the push, as separate roundings, so the order matters for
        // the last bit.
        eye[i] = f32(kCamera + 4 * i) + kRest;
        target[i] = f32(kCamera + 16 + 4 * i) + kRest;
      }
      float fov = f32(kCamera + 48), roll = f32(kCamera + 52);
      const float v = push(c);
      switch (k) {
        case 0: target[1] = target[1] + v; break;
        case 1:
          // Same direction as the sideways script offset, but without kSideScale and with one
          // fused step.
          target[0] = guest::fma(cos_s(kYaw), v, target[0]);
          target[2] = guest::fma(-sin_s(kYaw), v, target[2]);
          break;
        case 2: eye[1] = eye[1] + v; break;
        case 3:
          eye[0] = guest::fma(cos_s(kYaw), v, eye[0]);
          eye[2] = guest::fma(-sin_s(kYaw), v, eye[2]);
          break;
        // Roll and field of view pushes are in phase units, so kRadians converts them to radians.
        case 4: roll = guest::fma(v, kRadians, roll); break;
        default: fov = guest::fma(v, kRadians, fov); break;
      }
      run();
      for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bits(f32(kCamera + 4 * i)), bits(eye[i])) << k << "/" << shape;
        EXPECT_EQ(bits(f32(kCamera + 16 + 4 * i)), bits(target[i])) << k << "/" << shape;
      }
      EXPECT_EQ(bits(f32(kCamera + 48)), bits(fov)) << k << "/" << shape;
      EXPECT_EQ(bits(f32(kCamera + 52)), bits(roll)) << k << "/" << shape;
      EXPECT_TRUE(active(k));
    }
  }
}

TEST_F(SlotWobbleTest, FadeScalesThenSwitchesTheChannelOff) {
  struct Case {
    int32_t frame;
    bool pushes;
  };
  // fadeStart 10, fadeLength 4: before, at the start, inside, at the end, past it.
  const Case cases[] = {{5, true}, {10, true}, {13, true}, {14, false}, {40, false}};
  for (const Case& fc : cases) {
    reset();
    put_u32(kSlot + 3100, 0);
    // Phase 0x14000 puts the sine at its peak and the glide at its limit, so the push is about 1
    // before the fade and about 0.25 at frame 13.
    const Channel c{50, 2.0f, 1.0f, 1.0f, 0, 0x14000, 0.5f, 0.5f, 4, 10, fc.frame};
    put_channel(2, c);
    const float y = f32(kCamera + 4) + kRest;
    run();
    // Channel 2 pushes the eye's y. Once switched off, just the rest value is left in it.
    EXPECT_EQ(bits(f32(kCamera + 4)), bits(fc.pushes ? y + push(c) : y)) << fc.frame;
    EXPECT_EQ(active(2), fc.pushes) << fc.frame;
  }
}

TEST_F(SlotWobbleTest, ScriptWordAndPhaseEnterTheirProductsUnrounded) {
  // 2^24 + 1 is no single: rounding it first would lose the 1.
  constexpr int32_t kBig = 0x01000001;
  // The usual distance of 0.5 could not show the effect: 0.5 * (2^24 + 1) rounds to the same
  // single as 0.5 * 2^24.
  put_f32(0x822414CC, 3.0f);
  put_u32(kScript, static_cast<uint32_t>(kBig));
  put_u32(kSlot + 3096, kScript);
  put_u32(kSlot + 3100, 1);
  const float f = guest::fma(3.0f, 16777216.0f, 3.0f);  // 3 (2^24 + 1), rounded once
  // Guards the test itself: the exact product 50331651 rounds to 50331652, while rounding the word
  // first gives 50331648.
  ASSERT_NE(bits(f), bits(3.0f * static_cast<float>(kBig)));
  Channel c{50, 2.0f, 1.0f, 1.0f, 0, kBig, 0.5f, 0.5f, 4, 40, 5};
  put_channel(0, c);
  // kRadians * (2^24 + 1) with a single rounding. The push helper cannot serve here, because it
  // rounds the phase first.
  const float angle = guest::fma(kRadians, 16777216.0f, kRadians);
  const float v = 0.5f * ((2.0f * sin_s(angle)) * 1.0f);  // glide clamped at kUnit
  // The rest value and f are summed before the camera value is added; another grouping could round
  // differently at this size.
  const float y = f32(kCamera + 20) + (kRest + f);
  run();
  EXPECT_EQ(bits(f32(kCamera + 4)), bits(2.0f + (kRest + f)));
  EXPECT_EQ(bits(f32(kCamera + 20)), bits(y + v));
}

}  // namespace
}  // namespace velra::test
