// Pad input channels of a slot: stick conditioning, toggles, the two button
// accumulators, and the reset while the pad does not steer.
#include "slot_camera_test.h"

namespace velra::test {
namespace {

// A channel is 24 bytes: the tests read its value at +4, two table values at +8 and +12, the
// active flag at +16 and the toggle at +20. Nine channels lie in a row inside the slot.
class PadChannelsTest : public SlotCameraTest {
 protected:
  // Participant 0 without a cast index reads the default record.
  static constexpr uint32_t kCast = 0x839848D8;
  // Both accumulators are arrays of floats indexed by slot number. Slot index 2 is used so that a
  // store to cell 0 can be told from the right one.
  static constexpr uint32_t kAccumulator1 = 0x83983E14;
  static constexpr uint32_t kAccumulator2 = 0x83983E34;
  static constexpr uint32_t kSlotIndex = 2;

  void SetUp() override {
    SlotCameraTest::SetUp();
    put_f32(0x8228A5C0, 0.1f);   // stick dead zone
    put_f64(0x823EB800, 0.0);    // value inside the dead zone
    put_f64(0x823EB878, -0.9);   // value below the low limit (K2 = -1)
    put_f64(0x823EB870, 0.9);    // value at or above the high limit (K1 = 1)
    put_f32(0x821CB0B8, 0.2f);   // active threshold
    put_f32(0x821CE654, 0.5f);   // strong button step
    put_f32(0x821CE4BC, 0.25f);  // button step
    // Each table gets a pair of its own, 10 + k and 20 + k. For channels 2 to 5 the table has the
    // channel's number, so channel 4 must show 14 and 24.
    const uint32_t tables[] = {0x82E55240, 0x82E55298, 0x82E55288,
                               0x82E55290, 0x82D79FA4, 0x82D79FAC};
    for (uint32_t k = 0; k < 6; ++k) {
      put_f32(tables[k], 10.0f + k), put_f32(tables[k] + 4, 20.0f + k);
    }
    // This byte switches pad steering on; the test of the resting channels clears it again.
    put_u8(0x833B4C68, 1);
    auto& s = record(0);
    s.constraintMode = 0;
    s.slotIndex = static_cast<int32_t>(kSlotIndex);
    // The toggles flip from their old state, so they must start at 0 for the expected values to
    // hold.
    for (auto& c : s.steer) c.word20 = 0;
  }
  void axes(float a, float b, float c, float d) {
    put_f32(kCast + 20, a), put_f32(kCast + 24, b), put_f32(kCast + 28, c), put_f32(kCast + 32, d);
  }
  // Runs one update of slot 0's record. The accumulator cell follows from the slotIndex stored in
  // the record, not from the record's position.
  void sample(uint32_t participant = 0) {
    ctx.r3 = slot(0);
    ctx.r4 = participant;
    ctx.r5 = 1;
    sub_8241E330(ctx, base);
  }
  uint32_t channel(uint32_t k) const { return slot(0) + 3776 + 24 * k; }
  float acc(uint32_t array) const { return f32(array + 4 * kSlotIndex); }
};

// Each row breaks one condition only: a driver of -1 or 4, participant 4, or the pause byte. The
// sticks and a button are held, so an update that got through would change the bytes.
TEST_F(PadChannelsTest, GateLeavesChannelsAndAccumulatorsAlone) {
  struct Case {
    int32_t driver;
    uint32_t participant;
    uint8_t paused;
  } cases[] = {{-1, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 1}};
  axes(0.5f, 0.5f, 0.5f, 0.5f);
  put_u32(kCast, 1);
  for (const Case& c : cases) {
    record(0).constraintMode = c.driver;
    put_u8(0x833B74B1, c.paused);
    const auto before = bytes(channel(0), 9 * 24);
    sample(c.participant);
    EXPECT_EQ(bytes(channel(0), 9 * 24), before) << c.driver << " " << c.participant;
    EXPECT_EQ(acc(kAccumulator1), 0.0f);
  }
}

// Out-of-range input is replaced, not cut to the limit: 3 is above 1 and becomes 0.9, -2 becomes
// -0.9. Input of 0.05 lies inside the 0.1 dead zone and becomes 0.
TEST_F(PadChannelsTest, SticksAreConditionedIntoTheirChannels) {
  // +20 inside the dead zone, +24 kept, +28 below -1, +32 above 1.
  axes(0.05f, 0.5f, -2.0f, 3.0f);
  // The 7 shows that the zero expected at the end is really written.
  put_f32(channel(6) + 4, 7.0f);
  sample();
  struct Expect {
    uint32_t k;
    float value;
    uint32_t active;
    float first, second;
  } expected[] = {
      {4, 0.5f, 1, 14.0f, 24.0f},   // second axis
      {5, 0.0f, 0, 15.0f, 25.0f},   // first axis
      {2, 0.9f, 1, 12.0f, 22.0f},   // fourth axis
      {3, -0.9f, 1, 13.0f, 23.0f},  // third axis
  };
  for (const Expect& e : expected) {
    // The limits are stored as doubles and the channels hold floats, so a comparison within a few
    // float steps is used.
    EXPECT_FLOAT_EQ(f32(channel(e.k) + 4), e.value) << e.k;
    EXPECT_EQ(u32(channel(e.k) + 16), e.active) << e.k;
    EXPECT_EQ(f32(channel(e.k) + 12), e.first) << e.k;
    EXPECT_EQ(f32(channel(e.k) + 8), e.second) << e.k;
  }
  EXPECT_EQ(f32(channel(6) + 4), 0.0f) << "channel 6 rests";
}

// No press edge is needed: bit 10 is still held in the second update, and channels 4 and 5 flip
// back to 0. Bit 11 does the same for channels 2 and 3.
TEST_F(PadChannelsTest, ToggleButtonsFlipInEveryUpdateTheyAreHeld) {
  put_u32(kCast + 8, 1u << 10);
  sample();
  EXPECT_EQ(u32(channel(4) + 20), 1u);
  EXPECT_EQ(u32(channel(5) + 20), 1u);
  EXPECT_EQ(u32(channel(2) + 20), 0u);
  put_u32(kCast + 8, (1u << 10) | (1u << 11));
  sample();
  EXPECT_EQ(u32(channel(4) + 20), 0u);
  EXPECT_EQ(u32(channel(2) + 20), 1u);
  EXPECT_EQ(u32(channel(3) + 20), 1u);
}

TEST_F(PadChannelsTest, ButtonsDriveTheAccumulators) {
  struct Case {
    uint32_t buttons;
    float step1, step2;
  } cases[] = {
      {1 | 8, 0.5f, 0.0f},  // bit 0 holds accumulator 2
      {2, 0.25f, 0.0f},    {8, 0.0f, 0.25f}, {4, 0.0f, -0.25f}, {4 | 8, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // The cells keep their sum from one update to the next, so each case must start from zero.
    put_f32(kAccumulator1 + 4 * kSlotIndex, 0.0f);
    put_f32(kAccumulator2 + 4 * kSlotIndex, 0.0f);
    put_u32(kCast, c.buttons);
    sample();
    EXPECT_EQ(acc(kAccumulator1), c.step1) << c.buttons;
    EXPECT_EQ(acc(kAccumulator2), c.step2) << c.buttons;
    EXPECT_EQ(f32(channel(7) + 4), c.step1);
    EXPECT_EQ(f32(channel(8) + 4), c.step2);
    // The flag compares the signed value here: 0.25 is above the threshold 0.2 and sets it.
    EXPECT_EQ(u32(channel(7) + 16), c.step1 > 0.2f ? 1u : 0u);
  }
  // Clamped like a stick: at or above K1 the accumulator becomes the high value.
  put_f32(kAccumulator1 + 4 * kSlotIndex, 0.75f);
  // The sum 0.75 + 0.25 reaches the limit 1 exactly, which already counts as too high and is
  // replaced by 0.9.
  put_u32(kCast, 2);
  sample();
  EXPECT_FLOAT_EQ(acc(kAccumulator1), 0.9f);
  EXPECT_EQ(f32(kAccumulator1), 0.0f) << "only the slot's own cell";
}

// Live sticks, an accumulator button and both toggle buttons are held, so each zero below comes
// from the reset. Channels 4 and 5 differ from the rest: their toggles still flip to 1.
TEST_F(PadChannelsTest, WithoutPadSteeringTheChannelsRest) {
  put_u8(0x833B4C68, 0);
  axes(0.5f, 0.5f, 0.5f, 0.5f);
  put_u32(kCast, 8);
  put_u32(kCast + 8, (1u << 10) | (1u << 11));
  sample();
  EXPECT_EQ(acc(kAccumulator2), 0.25f) << "the accumulators still move";
  for (uint32_t k : {2u, 3u, 7u, 8u}) {
    EXPECT_EQ(f32(channel(k) + 4), 0.0f) << k;
    EXPECT_EQ(u32(channel(k) + 16), 0u) << k;
    EXPECT_EQ(u32(channel(k) + 20), 0u) << k;
  }
  for (uint32_t k : {4u, 5u}) {
    EXPECT_EQ(f32(channel(k) + 4), 0.0f) << k;
    EXPECT_EQ(u32(channel(k) + 16), 0u) << k;
    EXPECT_EQ(u32(channel(k) + 20), 1u) << "toggle kept " << k;
  }
}

TEST_F(PadChannelsTest, ButtonStepOfEachAxis) {
  const float rest = 3.0f;  // a non-zero rest value shows where it is kept
  put_f32(0x823E9434, rest);
  const float strong = 0.5f, step = 0.25f;
  // On axis 0 the rest value is used when bit 0 is clear: button 2 gives 0.25 + 3, buttons 3 give
  // 0.5 + 0.25. On axis 1, bit 2 subtracts a step and bit 0 or bit 1 brings the result back to
  // rest.
  const struct {
    uint32_t axis, buttons;
    float expected;
  } cases[] = {
      {0, 0x0, rest},          {0, 0x1, strong}, {0, 0x2, step + rest}, {0, 0x3, strong + step},
      {0, 0xC, rest},          {1, 0x0, rest},   {1, 0x8, step},        {1, 0x4, rest - step},
      {1, 0xC, step - step},   {1, 0xD, rest},   {1, 0xE, rest},        {2, 0xF, rest},
      {0xFFFFFFFF, 0xF, rest},
  };
  for (const auto& c : cases) {
    put_u32(kCast, c.buttons);
    ctx.r3 = 0;
    ctx.r4 = c.axis;
    sub_8241D510(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), c.expected) << c.axis << " " << c.buttons;
  }
}

TEST_F(PadChannelsTest, ButtonStepOfAnUnknownAxisReadsNoPad) {
  // The record lookup would leave its address in r3.
  ctx.r3 = 5;
  // Axis 2 has no buttons. The result is the rest value, and r3 still holding 5 shows that the
  // lookup was not called.
  ctx.r4 = 2;
  sub_8241D510(ctx, base);
  EXPECT_EQ(static_cast<float>(ctx.f1), 0.0f);
  EXPECT_EQ(ctx.r3, 5u);
}

}  // namespace
}  // namespace velra::test
