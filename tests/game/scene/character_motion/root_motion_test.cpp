// Root motion of a slot, the collision classes and the partner separation,
// and the bone point history.
#include <fmt/format.h>

#include <cmath>
#include <numbers>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

// Each test writes guest memory and registers, calls one routine and reads the result back from
// guest memory. SetUp supplies the constants and tables these routines read, so the expected
// numbers below follow from the values put here.
class RootMotionTest : public GameTest {
 protected:
  // The bits of -0.0f. It compares equal to 0.0f as a float, so the test compares the raw word to
  // see that the reset value came from guest memory.
  static constexpr uint32_t kZeroBits = 0x80000000;  // a zero the test can tell apart
  // An entry 64 bytes into the table, so the look-up has to get past the start of the table to
  // find it.
  static constexpr uint32_t kOffsetEntry = 0x82BE4348 + 16 * 4;
  static constexpr uint32_t kScratch = 0x83E20000;
  static constexpr float kDefaultInner = 0.5f, kDefaultOuter = 1.0f, kReachInner = 0.6f,
                         kReachOuter = 0.8f, kWideInner = 0.3f, kWideOuter = 1.5f,
                         kInnerPush = 0.05f;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x823E9434, kZeroBits);
    // Radians for one unit of a 16-bit angle: 0x4000 units give a quarter turn.
    put_f32(0x823EB9AC, static_cast<float>(2 * std::numbers::pi / 65536));
    put_f32(0x8228B9B0, 1.0f);
    put_f32(0x8228A5C0, kDefaultInner);
    put_f32(0x821CD678, kDefaultOuter);
    put_f32(0x8228BBA8, kReachInner);
    put_f32(0x820BD90C, kReachOuter);  // also the push factor between the radii
    put_f32(0x821CE554, kWideInner);
    put_f32(0x82200B40, kWideOuter);
    put_f32(0x823EBBA0, 0.0001f);
    put_f32(0x821CB0B8, kInnerPush);
    // A 4 by 4 table of weights, indexed by 4 * the moved one's class + the partner's class. With
    // 0.5 everywhere, each partner takes half of the push.
    for (uint32_t i = 0; i < 16; ++i) put_f32(0x82BE4308 + 4 * i, 0.5f);
    put_f32(0x82BE4308 + 4 * (4 * 2 + 0), 0.0f);  // class 2 is not moved by class 0
  }
  static uint32_t cs(uint32_t slot) { return cm::character_state(slot); }
  // Puts the character at x and z with a fixed height of 7, so that a later change of height shows
  // up against a known value.
  void place(uint32_t slot, float x, float z, uint8_t action) {
    put_f32(cs(slot) + 12, x);
    put_f32(cs(slot) + 16, 7.0f);
    put_f32(cs(slot) + 20, z);
    put_u8(cs(slot) + 62, action);
  }
  void root_step(uint32_t slot) {
    ctx.r3 = slot;
    sub_82510218(ctx, base);
  }
  void separate(uint32_t a, uint32_t b) {
    ctx.r3 = a;
    ctx.r4 = b;
    sub_825103C0(ctx, base);
  }
};

// The step is turned by the facing plus 0x4000. Facing 0 thus gives a quarter turn, which takes
// (1, 2) to (-2, 1); 0x18000 gives one and three quarter turns, which take it to (2, -1).
TEST_F(RootMotionTest, RootStepIsTurnedByTheFacingAndConsumed) {
  struct Case {
    uint32_t facing;
    bool locked;
    float dx, dz;  // expected displacement of the step (1, 0.25, 2)
  } cases[] = {
      {0xC000, false, 1.0f, 2.0f},  // the quarter turn added makes a whole one: no turn
      {0x0000, false, -2.0f, 1.0f},  {0x4000, false, -1.0f, -2.0f},
      {0x18000, false, 2.0f, -1.0f},  // a whole turn more than 0x8000
      {0x0000, true, 0.0f, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(fmt::format("facing {:#x} locked {}", k.facing, k.locked));
    const uint32_t slot = 3;
    place(slot, 10.0f, 20.0f, 0);
    put_u32(cs(slot) + 24, k.facing);
    // The lock drops the whole displacement, height included, but the step is still used up, as
    // the last check of the loop shows.
    put_u8(cs(slot) + 93, k.locked ? 1 : 0);
    cm::MotionController& mc = cm::motion_controller(base, slot);
    // Filled again for each case because the call before has reset it.
    mc.rootStep[0] = 1.0f;
    mc.rootStep[1] = 0.25f;
    mc.rootStep[2] = 2.0f;
    root_step(slot);
    EXPECT_NEAR(f32(cs(slot) + 12), 10.0f + k.dx, 1e-5);
    EXPECT_NEAR(f32(cs(slot) + 20), 20.0f + k.dz, 1e-5);
    EXPECT_EQ(f32(cs(slot) + 16), k.locked ? 7.0f : 7.25f);
    for (uint32_t lane = 0; lane < 3; ++lane)
      EXPECT_EQ(u32(cm::motion_controller_address(slot) + 4 * lane), kZeroBits);
  }
}

// The correction is subtracted only when the view byte is 1, the frame count is 1 and the motion
// matches the table entry. Each of the last three cases breaks one of these conditions.
TEST_F(RootMotionTest, FirstFrameCorrectionOfAMotionInTheViewMode) {
  const uint32_t slot = 1;
  put_u8(cs(slot) + 1, 6);
  put_u16(cs(slot) + 52, 0x0123);
  // The byte for character id 6 forms the upper half of the entry's key and the motion the lower
  // half: 0x21 and 0x0123 give 0x00210123.
  put_u8(0x82C2911C + 6, 0x21);
  put_u32(kOffsetEntry, 0x00210123);
  put_f32(kOffsetEntry + 4, 0.5f);
  // A large middle value, so that a correction applied to the height by mistake could not go
  // unnoticed.
  put_f32(kOffsetEntry + 8, 9.0f);
  put_f32(kOffsetEntry + 12, 0.25f);
  // The correction as the look-up reports it.
  ctx.r3 = 6;
  ctx.r4 = 0x0123;
  ctx.r5 = kScratch;
  sub_82510600(ctx, base);
  // The expected values come from the look-up itself, which ties the root step to that routine
  // rather than to fixed numbers.
  const float cx = f32(kScratch), cz = f32(kScratch + 8);
  struct Case {
    uint8_t view;
    uint16_t frames;
    uint16_t motion;
    bool corrected;
  } cases[] = {
      {1, 1, 0x0123, true}, {1, 2, 0x0123, false}, {0, 1, 0x0123, false}, {1, 1, 0x0124, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(fmt::format("view {} frames {} motion {:#x}", k.view, k.frames, k.motion));
    place(slot, 0.0f, 0.0f, 0);
    put_u16(cs(slot) + 52, k.motion);
    // Without a turn the correction can be subtracted from x and z directly.
    put_u32(cs(slot) + 24, 0xC000);  // no turn
    put_u8(0x833B4C68, k.view);
    cm::MotionController& mc = cm::motion_controller(base, slot);
    mc.framesSinceStart = k.frames;
    mc.rootStep[0] = 1.0f;
    mc.rootStep[1] = 0.5f;
    mc.rootStep[2] = 2.0f;
    root_step(slot);
    EXPECT_NEAR(f32(cs(slot) + 12), k.corrected ? 1.0f - cx : 1.0f, 1e-5);
    EXPECT_NEAR(f32(cs(slot) + 20), k.corrected ? 2.0f - cz : 2.0f, 1e-5);
    EXPECT_EQ(f32(cs(slot) + 16), 7.5f) << "the height is never corrected";
  }
}

// The radii are written even when the class is -1. The opening changes the class alone: action 7
// goes from 1 to 3 and keeps the radii 0.3 and 1.5.
TEST_F(RootMotionTest, CollisionClassAndRadiiByActionClass) {
  struct Case {
    uint8_t action;
    bool player_in_opening;
    int32_t expected;
    float inner, outer;
  } cases[] = {
      {0, false, 0, kDefaultInner, kDefaultOuter}, {1, false, 2, kReachInner, kReachOuter},
      {3, false, 2, kReachInner, kReachOuter},     {4, false, 2, kDefaultInner, kDefaultOuter},
      {5, false, 2, kDefaultInner, kDefaultOuter}, {6, false, -1, kDefaultInner, kDefaultOuter},
      {7, false, 1, kWideInner, kWideOuter},       {8, false, -1, kDefaultInner, kDefaultOuter},
      {7, true, 3, kWideInner, kWideOuter},        {6, true, 3, kDefaultInner, kDefaultOuter},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(fmt::format("action {} opening {}", k.action, k.player_in_opening));
    put_u8(cs(2) + 62, k.action);
    put_u32(0x834204BC, k.player_in_opening ? 1 : 0);
    put_u32(0x833B7454, 0);
    put_u8(0x839525D0 + 92 * 2, 1);
    ctx.r3 = cs(2);
    ctx.r4 = kScratch;
    ctx.r5 = kScratch + 4;
    ctx.r6 = 2;
    sub_82510520(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), k.expected);
    EXPECT_EQ(f32(kScratch), k.inner);
    EXPECT_EQ(f32(kScratch + 4), k.outer);
  }
  // The opening override needs event 0 and the slot's player record.
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 1);
  // The slot still has action 6 from the last case, which gave class 3 under event 0. With event 1
  // the class falls back to -1.
  ctx.r3 = cs(2);
  ctx.r6 = 2;
  sub_82510520(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), -1) << "action 6, event 1";
}

// The push depends on the distance against the sums of both inner and both outer radii, and acts
// along the line between the partners. At distance 0.5 the offset (0.3, 0.4) is scaled by 0.55 /
// 0.5 = 1.1, and half of that moves each one by (0.165, 0.22).
TEST_F(RootMotionTest, OverlappingPartnersArePushedApartByTheirWeights) {
  struct Case {
    const char* what;
    float bx, bz;
    uint8_t action_a, action_b;
    float ax_after, az_after, bx_after, bz_after;
  } cases[] = {
      // Radii 0.5 + 0.5 and 1 + 1; distance 1.5: push 0.8 * (2 - 1.5), half to each.
      {"between the radii", 1.5f, 0.0f, 0, 0, -0.2f, 0.0f, 1.7f, 0.0f},
      // Distance 0.5 inside 1: push 0.5 + 0.05, s = 1.1.
      {"inside the inner radius", 0.3f, 0.4f, 0, 0, -0.165f, -0.22f, 0.465f, 0.62f},
      {"apart", 3.0f, 0.0f, 0, 0, 0.0f, 0.0f, 3.0f, 0.0f},
      {"on the same spot", 0.005f, 0.0f, 0, 0, 0.0f, 0.0f, 0.005f, 0.0f},
      {"no collision class", 1.5f, 0.0f, 6, 0, 0.0f, 0.0f, 1.5f, 0.0f},
      // a is class 2 (weight 0 against class 0): only b moves.
      {"one weight 0", 1.5f, 0.0f, 4, 0, 0.0f, 0.0f, 1.7f, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Both are placed anew for each case, since the separation moves them in place.
    place(0, 0.0f, 0.0f, k.action_a);
    place(2, k.bx, k.bz, k.action_b);
    separate(0, 2);
    EXPECT_NEAR(f32(cs(0) + 12), k.ax_after, 1e-6);
    EXPECT_NEAR(f32(cs(0) + 20), k.az_after, 1e-6);
    EXPECT_NEAR(f32(cs(2) + 12), k.bx_after, 1e-6);
    EXPECT_NEAR(f32(cs(2) + 20), k.bz_after, 1e-6);
    EXPECT_EQ(f32(cs(0) + 16), 7.0f);
    EXPECT_EQ(f32(cs(2) + 16), 7.0f);
  }
}

// Each bone has two points of 16 bytes in the history, this frame's first and the previous frame's
// after it. They are taken from the fourth row of the bone's matrix, elements 12 to 15.
TEST_F(RootMotionTest, BonePointHistoryKeepsThisAndThePreviousFrame) {
  const uint32_t slot = 2;
  const uint32_t matrices = 0x833B5310 + 2048 * slot;
  const uint32_t history = 0x833B74B8 + 1024 * slot;
  auto set_rows = [&](float first) {
    // Every element gets its own value, so a wrong bone or row shows. Element 12 of bone 3 is 312
    // in the first frame and 312.5 in the second.
    for (uint32_t b = 0; b < 32; ++b)
      for (uint32_t i = 0; i < 16; ++i)
        put_f32(matrices + 64 * b + 4 * i, first + static_cast<float>(100 * b + i));
  };
  // The marker is shifted out by the second call; if it were still in the previous point, the
  // history would not have advanced.
  for (uint32_t b = 0; b < 32; ++b) put_f32(history + 32 * b, -1.0f);
  set_rows(0.0f);
  ctx.r3 = slot;
  sub_82510320(ctx, base);
  set_rows(0.5f);
  ctx.r3 = slot;
  sub_82510320(ctx, base);
  for (uint32_t b = 0; b < 32; ++b) {
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(f32(history + 32 * b + 4 * i), 0.5f + static_cast<float>(100 * b + 12 + i));
      EXPECT_EQ(f32(history + 32 * b + 16 + 4 * i), static_cast<float>(100 * b + 12 + i));
    }
  }
  // Offset 1020 is the last word of slot 1's history, directly before the block of slot 2.
  EXPECT_EQ(f32(0x833B74B8 + 1024 * 1 + 1023 - 3), 0.0f) << "the slot before is not touched";
}

}  // namespace
}  // namespace velra::test
