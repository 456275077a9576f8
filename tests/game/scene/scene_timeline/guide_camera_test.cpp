// Guide camera bookkeeping of a track slot: the deltas and the copy for the
// next update, the strict move thresholds with the move trigger, and the
// facing test of the first two characters.
#include <bit>
#include <cmath>
#include <limits>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kRest = 0x823E9434, kUnit = 0x82063DE0, kHalf = 0x820BD90C;
constexpr uint32_t kFacingUnit = 0x823EC0C0;
constexpr uint32_t kCharacters = 0x833B8520;
constexpr uint32_t kSlot = 0x83E40000;
constexpr uint32_t kPrevious = kSlot + 2736, kDeltaEye = kSlot + 2800, kDeltaTarget = kSlot + 2816;
constexpr uint32_t kMoved = kSlot + 2872, kMode = kSlot + 3580, kLastMode = kSlot + 2864;
constexpr uint32_t kEnable = kSlot + 3632, kBlock = kSlot + 3636, kTrigger = kSlot + 3664;
constexpr uint32_t kFacingFlag = kSlot + 3656, kFacingPrevious = kSlot + 2868;

class GuideCameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(kRest, 0.0f);
    put_f32(kUnit, 1.0f);
    put_f32(kHalf, 0.5f);
    put_f32(kFacingUnit, static_cast<float>(2 * kPi / 65536));
  }
  void run() {
    ctx.r3 = kSlot;
    sub_8241CD58(ctx, base);
  }
  // Eye and target moved by the given offsets along x since the copy.
  void place_move(float eye_x, float target_x) {
    for (uint32_t i = 0; i < 8; ++i) {
      put_f32(kSlot + 4 * i, 3.0f + i);
      put_f32(kPrevious + 4 * i, 3.0f + i);
    }
    put_f32(kPrevious, 3.0f + eye_x);
    put_f32(kPrevious + 16, 7.0f + target_x);
  }
  void place_character(int k, float x, float y, float z, int32_t facing) {
    const uint32_t c = kCharacters + 152 * k;
    put_f32(c + 12, x);
    put_f32(c + 16, y);
    put_f32(c + 20, z);
    put_u32(c + 24, static_cast<uint32_t>(facing));
  }
};

TEST_F(GuideCameraTest, DeltasAndTheCopyForTheNextUpdate) {
  put_f32(kRest, 0.25f);  // its bits go into the delta's w words
  for (uint32_t i = 0; i < 16; ++i) {
    put_f32(kSlot + 4 * i, 1.0f + i);
    put_f32(kPrevious + 4 * i, 10.0f + 3 * i);
  }
  for (uint32_t a = kSlot + 2832; a < kSlot + 2848; ++a) put_u8(a, 0xAB);
  for (uint32_t a = kSlot + 2856; a < kSlot + 2864; ++a) put_u8(a, 0xAB);
  put_u32(kMode, 32);
  put_u8(kFacingFlag, 7);
  const auto current = bytes(kSlot, 64);
  run();
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f32(kDeltaEye + 4 * i), (10.0f + 3 * i) - (1.0f + i)) << i;
    EXPECT_EQ(f32(kDeltaTarget + 4 * i), (10.0f + 3 * (4 + i)) - (1.0f + 4 + i)) << i;
  }
  EXPECT_EQ(f32(kDeltaEye + 12), 0.25f);
  EXPECT_EQ(f32(kDeltaTarget + 12), 0.25f);
  EXPECT_EQ(f32(kSlot + 2848), (10.0f + 36) - 13.0f) << "field of view";
  EXPECT_EQ(f32(kSlot + 2852), (10.0f + 39) - 14.0f) << "roll";
  EXPECT_EQ(bytes(kSlot + 2832, 16), std::vector<uint8_t>(16, 0xAB));
  EXPECT_EQ(bytes(kSlot + 2856, 8), std::vector<uint8_t>(8, 0xAB));
  EXPECT_EQ(bytes(kPrevious, 64), current);
  EXPECT_EQ(u32(kLastMode), 32u);
  EXPECT_EQ(u8(kFacingPrevious), 7) << "the old flag, before the facing test";
  EXPECT_EQ(u8(kFacingFlag), 0);
}

TEST_F(GuideCameraTest, MoveThresholdsAreStrict) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float eye, target;
    bool moved;
  } cases[] = {
      {0.0f, 0.0f, false},   {0.5f, 1.0f, false},   {0.5f, -1.0f, false},  // exactly the thresholds
      {0.5625f, 0.0f, true}, {0.0f, 1.0625f, true}, {-0.5625f, 0.0f, true},
      {nan, 0.0f, false},    {0.0f, nan, false},
  };
  for (const auto& c : cases) {
    place_move(c.eye, c.target);
    put_f32(kPrevious + 12, 1000.0f);  // the w lanes play no part
    put_f32(kPrevious + 28, -1000.0f);
    put_u32(kMoved, 9);
    run();
    EXPECT_EQ(u32(kMoved), c.moved ? 1u : 0u) << c.eye << " " << c.target;
  }
}

TEST_F(GuideCameraTest, MoveRaisesTheTriggerOnlyWhenEnabledAndNotBlocked) {
  struct Case {
    float target;
    uint32_t enable, block, trigger_before, trigger;
  } cases[] = {
      {2.0f, 1, 0, 0, 1}, {2.0f, 0, 0, 0, 0}, {2.0f, 1, 1, 0, 0},
      {0.0f, 1, 0, 0, 0}, {0.0f, 1, 0, 1, 1},  // never cleared here
  };
  for (const auto& c : cases) {
    place_move(0.0f, c.target);
    put_u32(kEnable, c.enable);
    put_u32(kBlock, c.block);
    put_u32(kTrigger, c.trigger_before);
    run();
    EXPECT_EQ(u32(kMoved), c.target != 0.0f ? 1u : 0u);
    EXPECT_EQ(u32(kTrigger), c.trigger) << c.target << " " << c.enable << " " << c.block;
  }
}

TEST_F(GuideCameraTest, FacingFlagSaysWhetherTheSecondCharacterIsAhead) {
  // A rotation about y by a turns +z toward +x: with the first character's
  // facing a, a point p lies ahead when -sin(a) p.x + cos(a) p.z > rest.
  struct Case {
    int32_t facing;
    float dx, dz, rest;
    uint8_t flag;
  } cases[] = {
      {0, 0.0f, 2.0f, 0.0f, 1},       {0, 0.0f, -2.0f, 0.0f, 0},      {0, 5.0f, 0.0f, 0.0f, 0},
      {0x4000, -3.0f, 0.0f, 0.0f, 1}, {0x4000, 3.0f, 0.0f, 0.0f, 0},  {0xC000, 3.0f, 0.0f, 0.0f, 1},
      {-0x4000, 3.0f, 0.0f, 0.0f, 1}, {0x8000, 0.0f, -2.0f, 0.0f, 1}, {0, 0.0f, 0.5f, 1.0f, 0},
      {0, 0.0f, 2.0f, 1.0f, 1},  // compared with the rest value
  };
  for (const auto& c : cases) {
    put_f32(kRest, c.rest);
    place_character(0, 4.0f, -50.0f, 6.0f, c.facing);
    place_character(1, 4.0f + c.dx, 80.0f, 6.0f + c.dz, 0);
    place_character(2, 4.0f, 0.0f, 100.0f, 0);  // records 2 and 3 are not read
    place_character(3, 4.0f, 0.0f, -100.0f, 0);
    put_u8(kFacingFlag, 1 - c.flag);
    const uint64_t sp = ctx.r1;
    run();
    EXPECT_EQ(u8(kFacingFlag), c.flag) << c.facing << " " << c.dx << " " << c.dz;
    EXPECT_EQ(u8(kFacingPrevious), 1 - c.flag);
    EXPECT_EQ(ctx.r1, sp);
  }
}

}  // namespace
}  // namespace velra::test
