// Digital and analog pad inputs of the free-view camera.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

// Calls one guest function per input number and checks the float it leaves in f1. Held buttons are
// planted in the 44-byte pad record picked by r3, and r5 picks the input. Inputs 0 and 1 scale a
// ramp that lives in guest memory and so carries over from call to call, 2 to 5 give fixed steps,
// and 6 gives a speed. The derived fixture reuses this setup for the function that shapes an
// analog axis.
class FreeViewInputsTest : public GameTest {
 protected:
  static constexpr uint32_t kRecordIndex = 2;
  static constexpr uint32_t kRecord = 0x834A3508 + 44 * kRecordIndex;
  static constexpr uint32_t kRaiseRamp = 0x83983E7C, kLowerRamp = 0x83983E80;
  static constexpr float kIdle = -7.0f;  // f1 on entry: what an inactive step gives back

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);     // K0
    put_f32(0x82063DE0, 1.0f);     // K1
    put_f32(0x821CE554, 0.25f);    // ramp step
    // The cap lies above K1 (1.0) on purpose: a ramp that merely stopped at the limit would read
    // 1.0, not 1.5.
    put_f64(0x823EB870, 1.5);      // ramp cap
    put_f32(0x8228BAEC, 3.0f);     // raise scale
    put_f32(0x821CE3C4, -5.0f);    // lower scale
    put_f32(0x82E20760, 0.125f);   // roll step
    put_f32(0x82E20764, 0.5f);     // angle-of-view step
    put_f32(0x82064494, 0.75f);    // aim speed while A is held
    put_f32(0x821CD7CC, 0.0625f);  // aim speed without A
  }

  // Both button words are rewritten on each call, but the two ramps are not, so the order of calls
  // within a test matters.
  float input(uint32_t input, uint32_t held, uint32_t second = 0) {
    put_u32(kRecord, held);
    put_u32(kRecord + 8, second);
    ctx.r3 = kRecordIndex;
    ctx.r5 = input;
    ctx.f1 = kIdle;
    sub_8242A680(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  // The inputs that answer a button word with something other than "inactive".
  std::vector<uint32_t> active_steps(uint32_t held) {
    std::vector<uint32_t> active;
    // Works because no step result (0.125 or 0.5, either sign) equals kIdle.
    for (uint32_t i = 2; i <= 5; ++i)
      if (input(i, held) != kIdle) active.push_back(i);
    return active;
  }
};

TEST_F(FreeViewInputsTest, StepsNeedTheirButtonsAndNoOthers) {
  using V = std::vector<uint32_t>;
  // 0x0043 sets both up and down beside 0x0040 and satisfies inputs 4 and 5 together, while 0x0009
  // silences input 2. Bits 0x10, 0x20 and 0x80 block a step, but 0x1000 does not.
  const struct {
    uint32_t held;
    V active;
  } cases[] = {
      {0x0008, V{2}}, {0x0004, V{3}}, {0x0042, V{4}}, {0x0041, V{5}}, {0x0009, V{}},
      {0x000A, V{}},  {0x0005, V{}},  {0x0006, V{}},  {0x0040, V{}},  {0x0043, V{4, 5}},
      {0x00C1, V{}},  {0x0018, V{}},  {0x0028, V{}},  {0x0088, V{}},  {0x1008, V{2}},
  };
  for (const auto& c : cases) EXPECT_EQ(active_steps(c.held), c.active) << std::hex << c.held;
  EXPECT_EQ(input(2, 0x0008), 0.125f);
  EXPECT_EQ(input(3, 0x0004), -0.125f);
  EXPECT_EQ(input(4, 0x0042), 0.5f);
  EXPECT_EQ(input(5, 0x0041), -0.5f);
}

TEST_F(FreeViewInputsTest, UpWithStickPressIsInputFiveNotTheRaiseRamp) {
  // Starts above zero so that the later zero proves a reset.
  put_f32(kRaiseRamp, 0.5f);
  EXPECT_EQ(input(5, 0x0041), -0.5f);
  EXPECT_EQ(input(0, 0x0041), 0.0f) << "the raise ramp is inactive";
  EXPECT_EQ(f32(kRaiseRamp), 0.0f) << "and restarts from K0";
}

TEST_F(FreeViewInputsTest, RampsGrowWhileHeldAloneStopAtTheCapAndRestart) {
  // Up: 0.25, 0.5, 0.75, then the sum reaches K1 and becomes the cap.
  const float raise[] = {0.25f, 0.5f, 0.75f, 1.5f, 1.5f};
  // The fourth call adds 0.25 to 0.75, reaches 1.0 and stores 1.5, so the result is 3 * 1.5 = 4.5.
  for (float r : raise) {
    EXPECT_EQ(input(0, 0x0001), 3.0f * r);
    EXPECT_EQ(f32(kRaiseRamp), r);
  }
  EXPECT_EQ(f32(kLowerRamp), 0.0f) << "each input owns its ramp";
  EXPECT_EQ(input(1, 0x0003), -5.0f * 0.25f) << "down may be held with up";
  EXPECT_EQ(input(0, 0x0011), 0.0f) << "a further button restarts the ramp";
  EXPECT_EQ(f32(kRaiseRamp), 0.0f);
  // One step from zero, 3 * 0.25; a ramp that had kept its 1.5 would give 4.5.
  EXPECT_EQ(input(0, 0x0001), 0.75f);
  // Negative and positive zero compare equal, so the sign is not checked here.
  EXPECT_EQ(input(1, 0x0000), -0.0f);
  EXPECT_EQ(f32(kLowerRamp), 0.0f);
}

TEST_F(FreeViewInputsTest, AimSpeedFromButtonAOfEitherWord) {
  // Bit 0x1000 of the second word wins with K1 even when the first word has it too; the last row
  // shows that the twelve lower bits have no effect.
  const struct {
    uint32_t held, second;
    float speed;
  } cases[] = {
      {0x0000, 0x0000, 0.0625f}, {0x1000, 0x0000, 0.75f},   {0x0000, 0x1000, 1.0f},
      {0x1000, 0x1000, 1.0f},    {0x0FFF, 0x0FFF, 0.0625f},
  };
  for (const auto& c : cases) EXPECT_EQ(input(6, c.held, c.second), c.speed) << std::hex << c.held;
}

TEST_F(FreeViewInputsTest, InputAboveSixTrapsAndLeavesF1) {
  EXPECT_EQ(input(7, 0xFFFF), kIdle);
  EXPECT_TRUE(logged("cpu", "trap"));
}

class FreeViewAnalogTest : public FreeViewInputsTest {
 protected:
  static constexpr uint32_t kSlotRecord = 0x834A3508 + 44 * 3;

  void SetUp() override {
    FreeViewInputsTest::SetUp();
    // Selects record 3 and must agree with kSlotRecord.
    put_u32(0x83426228, 3);
    put_f64(0x823EB800, 0.015625);  // inside the dead zone
    put_f32(0x821CE85C, 0.25f);     // plateau width
    put_f32(0x821CE4BC, 0.125f);    // plateau
    put_f32(0x82200800, 0.5f);      // gain of the rise
    put_f32(0x8228B9B0, -1.0f);     // sign factor
  }
  // f1 carries the dead zone in and the shaped value out.
  double shaped(uint32_t axis, float value, float dead_zone) {
    put_f32(kSlotRecord + 20 + 4 * axis, value);
    ctx.r3 = axis;
    ctx.f1 = dead_zone;
    sub_8242C458(ctx, base);
    return ctx.f1;
  }
};

TEST_F(FreeViewAnalogTest, DeadZonePlateauAndRise) {
  // Dead zone 0.25: the plateau runs to 0.5, then 0.125 + 0.5 (v - 0.5) / 0.5.
  const struct {
    // For 0.75 the rise gives 0.125 + 0.5 * 0.25 / 0.5 = 0.375. An input exactly on the dead
    // zone's edge yields 0.25, neither the inside value nor the plateau.
    float value;
    double expected;
  } cases[] = {
      {0.0f, 0.015625}, {0.1f, 0.015625}, {-0.1f, -0.015625}, {0.25f, 0.25},
      {-0.25f, -0.25},  {0.3f, 0.125},    {-0.3f, -0.125},    {0.5f, 0.125},
      {0.75f, 0.375},   {-1.0f, -0.625},  {1.0f, 0.625},
  };
  for (const auto& c : cases) EXPECT_EQ(shaped(1, c.value, 0.25f), c.expected) << c.value;
  EXPECT_EQ(shaped(1, std::nanf(""), 0.25f), 0.015625) << "NaN counts as inside";
}

TEST_F(FreeViewAnalogTest, ReadsTheFirstCastSlotsRecordWhateverTheCallerHolds) {
  for (uint32_t axis = 0; axis < 6; ++axis) {
    // If this record were read, 0.9 would give about 0.525 instead of 0.375.
    put_f32(kRecord + 20 + 4 * axis, 0.9f);  // the caller's own record says nothing
    EXPECT_EQ(shaped(axis, 0.75f, 0.25f), 0.375) << axis;
  }
}

}  // namespace
}  // namespace velra::test
