// The orbit selectors: the default's table word and mean of the characters
// taking part, the cue search and its target kinds, and the event selectors'
// conditions, table rows and columns and their near-to-far targets.
#include "orbit_camera_test.h"

namespace velra::test {
namespace {

class OrbitSelectorTest : public OrbitCameraFixture {
 protected:
  uint32_t run_default(uint32_t code, uint32_t variant) {
    ctx.r3 = code, ctx.r4 = variant, ctx.r5 = kSlot, ctx.r6 = kTarget;
    sub_825B3110(ctx, base);
    return u32(kSlot);
  }
  uint32_t run_cue() {
    ctx.r3 = kSlot, ctx.r4 = kTarget;
    sub_825B3208(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t run_event0(uint32_t code, uint32_t variant) {
    ctx.r3 = code, ctx.r4 = variant, ctx.r5 = kSlot, ctx.r6 = kTarget;
    sub_825B33C0(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t run_event2(uint32_t variant) {
    ctx.r3 = variant, ctx.r4 = kSlot, ctx.r5 = kTarget;
    sub_825B3498(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t run_event6(uint32_t code, uint32_t variant) {
    ctx.r3 = code, ctx.r4 = variant, ctx.r5 = kSlot, ctx.r6 = kTarget;
    sub_825B3680(ctx, base);
    return guest::r32(ctx.r3);
  }
  void put_cue(uint32_t i, uint32_t id, uint32_t kind, const OrbitVec& own = {}) {
    put_u32(kCues + 96 * i, id);
    put_u32(kCues + 96 * i + 64, kind);
    put_vec(kCues + 96 * i + 80, own);
  }
};

TEST_F(OrbitSelectorTest, DefaultTakesTheLocationWordAndTheMeanOfTheCharactersTakingPart) {
  fill_table(kDefaultTable, 40, 0);
  set_character(0, true, {2, 4, 6, 8});
  set_character(1, false, {100, 100, 100, 100});
  set_character(2, true, {4, 8, 10, 0});
  set_character(3, false, {-50, 0, 0, 0});
  mark_outputs();
  EXPECT_EQ(run_default(2, 3), preset(11));
  EXPECT_EQ(vec(kTarget), (OrbitVec{3, 6, 8, 4}));
  // The view mode is not capped: code 1, mode 5 reads word 9.
  EXPECT_EQ(run_default(1, 5), preset(9));
  set_character(1, true, {3, 0, 0, 0});
  run_default(0, 0);
  EXPECT_FLOAT_EQ(f32(kTarget), 3.0f);
}

TEST_F(OrbitSelectorTest, CueTargetFollowsItsKind) {
  set_character(0, true, {1, 2, 3, 4});
  set_character(1, true, {5, 6, 7, 8});
  struct Case {
    uint32_t kind;
    bool first_takes_part, second_takes_part;
    OrbitVec target;
  } const cases[] = {
      {0, true, true, {1, 2, 3, 4}},    {1, true, true, {5, 6, 7, 8}},
      {3, true, true, {9, 10, 11, 12}}, {2, true, true, {3, 4, 5, 6}},
      {7, true, true, {3, 4, 5, 6}},    {2, false, true, {5, 6, 7, 8}},
      {2, true, false, {1, 2, 3, 4}},   {4, false, false, {5, 6, 7, 8}},
  };
  put_u16(kCueId, 0x8123);
  for (const Case& c : cases) {
    put_cue(0, 5, 0);
    put_cue(4, 0x8123, c.kind, {9, 10, 11, 12});
    put_cue(9, 0x8123, 0);  // a later entry with the same id is never reached
    put_u8(0x833B852A, c.first_takes_part);
    put_u8(0x833B85C2, c.second_takes_part);
    mark_outputs();
    EXPECT_EQ(run_cue(), 1u) << c.kind;
    EXPECT_EQ(u32(kSlot), kCues + 96 * 4 + 16);
    EXPECT_EQ(vec(kTarget), c.target) << c.kind;
  }
}

TEST_F(OrbitSelectorTest, CueSearchCoversTwentyTwoEntriesAndWritesNothingWithoutAMatch) {
  put_u16(kCueId, 77);
  put_cue(21, 77, 3, {1, 1, 1, 1});
  mark_outputs();
  EXPECT_EQ(run_cue(), 1u);
  EXPECT_EQ(u32(kSlot), kCues + 96 * 21 + 16);

  put_cue(21, 0, 3);
  put_cue(22, 77, 3, {1, 1, 1, 1});  // past the table
  mark_outputs();
  EXPECT_EQ(run_cue(), 0u);
  EXPECT_EQ(u32(kSlot), 0xDEADBEEFu);
  EXPECT_EQ(vec(kTarget), (OrbitVec{-7, -7, -7, -7}));
}

TEST_F(OrbitSelectorTest, EventZeroChoosesRowByLocationAndColumnByCappedMode) {
  fill_table(kEvent0Table, 12, 100);
  for (uint32_t k = 0; k < 4; ++k) set_character(k, true, {1, 1, 1, 1});
  set_event(0);
  struct Case {
    uint32_t code, variant, word;
  } const cases[] = {{15, 0, 0},  {16, 1, 1}, {17, 0, 3}, {18, 2, 8},
                     {19, 1, 10}, {3, 5, 2},  {19, 5, 11}};
  for (const Case& c : cases) {
    mark_outputs();
    EXPECT_EQ(run_event0(c.code, c.variant), 1u);
    EXPECT_EQ(u32(kSlot), preset(100 + c.word)) << c.code << " " << c.variant;
    EXPECT_EQ(vec(kTarget), (OrbitVec{0, 0, 0, 0}));
  }
}

TEST_F(OrbitSelectorTest, EventZeroNeedsTheRunningEventAndAllFourCharacters) {
  fill_table(kEvent0Table, 12, 100);
  for (uint32_t k = 0; k < 4; ++k) set_character(k, true, {1, 1, 1, 1});
  const auto refused = [&] {
    mark_outputs();
    return run_event0(15, 0) == 0 && u32(kSlot) == 0xDEADBEEF && f32(kTarget) == -7.0f;
  };
  set_event(0, false);
  EXPECT_TRUE(refused());
  set_event(6);
  EXPECT_TRUE(refused());
  set_event(0);
  set_character(3, false, {1, 1, 1, 1});
  EXPECT_TRUE(refused());
}

// Characters 0 and 2 (event 2) or 0 and 1 (event 6) on the x axis, the camera
// at the origin: the target goes from the nearer one toward the other by Kh
// of the way, or by the limit when that share would be longer.
TEST_F(OrbitSelectorTest, EventTwoAimsFromTheNearCharacterTowardTheFarOne) {
  set_event(2);
  put_vec(kCameraPosition, {0, 0, 0, 0});
  struct Case {
    float first_x, second_x;
    OrbitVec target;
  } const cases[] = {
      {1, 3, {2, 0, 0, 1}},   // near 0, far 2, half the way of 2 < Lp
      {3, 1, {2, 0, 0, 1}},   // near 2
      {1, 11, {3, 0, 0, 1}},  // half of 10 > Lp 2: two units from the near one
      {-4, 4, {2, 0, 0, 1}},  // equal distances: character 2 is the near one
  };
  for (const Case& c : cases) {
    set_character(0, true, {}, {c.first_x, 0, 0, 1});
    set_character(2, true, {}, {c.second_x, 0, 0, 1});
    mark_outputs();
    EXPECT_EQ(run_event2(1), 1u);
    EXPECT_EQ(u32(kSlot), kEvent2Presets + 48);
    const OrbitVec t = vec(kTarget);
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(t[l], c.target[l], 1e-5f) << c.first_x << " " << l;
    EXPECT_FLOAT_EQ(t[3], 1.0f);
  }
  EXPECT_EQ(run_event2(5), 1u);
  EXPECT_EQ(u32(kSlot), kEvent2Presets + 96);
  set_character(2, false, {});
  mark_outputs();
  EXPECT_EQ(run_event2(0), 0u);
  EXPECT_EQ(u32(kSlot), 0xDEADBEEFu);
}

TEST_F(OrbitSelectorTest, EventSixUsesItsRowsCharactersZeroAndOneAndItsOwnLimit) {
  fill_table(kEvent6Table, 9, 200);
  put_vec(kCameraPosition, {0, 0, 0, 0});
  set_character(0, true, {}, {0, -5, 0, 0});
  set_character(1, true, {}, {0, 5, 0, 0});
  set_character(2, false, {});
  mark_outputs();
  EXPECT_EQ(run_event6(17, 0), 0u);  // no event running
  set_event(6);
  struct Case {
    uint32_t code, variant, word;
  } const cases[] = {{17, 0, 3}, {18, 4, 8}, {19, 1, 1}, {15, 2, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(run_event6(c.code, c.variant), 1u);
    EXPECT_EQ(u32(kSlot), preset(200 + c.word));
  }
  // Equal distances: from character 1, half of 10 > Lq 3, so three units.
  EXPECT_NEAR(f32(kTarget + 4), 2.0f, 1e-5f);
  set_character(1, true, {}, {0, 9, 0, 0});
  run_event6(17, 0);  // now character 0 is nearer
  EXPECT_NEAR(f32(kTarget + 4), -2.0f, 1e-5f);
  set_character(1, true, {}, {0, -4, 0, 0});
  run_event6(17, 0);  // from character 1 at -4 halfway to -5
  EXPECT_NEAR(f32(kTarget + 4), -4.5f, 1e-5f);
  set_character(1, false, {});
  mark_outputs();
  EXPECT_EQ(run_event6(17, 0), 0u);
  EXPECT_EQ(u32(kSlot), 0xDEADBEEFu);
}

}  // namespace
}  // namespace velra::test
