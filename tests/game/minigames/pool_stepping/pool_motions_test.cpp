// Hop resolution, the random motion pick and the per-frame character update.
#include <gtest/gtest.h>

#include "minigames/pool_stepping/pool_fixture.h"

namespace velra::test {
namespace {

class PoolMotionsTest : public PoolFixture {
 protected:
  void SetUp() override {
    PoolFixture::SetUp();
    one_motion_per_kind();
  }
  PoolSideRecord& a() { return state().side_a; }
  void reset(PoolSideRecord& side, uint32_t character) {
    side = PoolSideRecord{};
    side.character = character;
    side.pending_code = kNoPendingHop;
  }
  uint32_t resolve(uint32_t side) {
    ctx.r3 = side;
    ctx.r4 = side == kSideA ? kCourseA : kCourseB;
    ctx.r5 = static_cast<uint32_t>(state().goal.get());
    sub_826937C0(ctx, base);
    return guest::r32(ctx.r3);
  }
  int32_t pick(int32_t kind, int32_t avoid) {
    ctx.r3 = kSideA;
    ctx.r4 = static_cast<uint32_t>(kind);
    ctx.r5 = static_cast<uint32_t>(avoid);
    sub_82693588(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// The hop resolution by position and hop length on a course of N = 6 with
// floats at 1, 2 and 4: the goal edge from N - 2 (kind 5) and over it from
// N - 1 (kind 6), open water at N - 1 with its own kinds 11 and 12.
TEST_F(PoolMotionsTest, HopResolutionByCase) {
  floats(state().course_a, {1, 2, 4});
  struct Case {
    int32_t from;
    bool long_hop;
    int32_t kind;
    int32_t result, pending;
  };
  const Case cases[] = {
      {0, false, 0, -9, -9}, {0, true, 1, -9, -9}, {1, false, 2, 0, -9},  {2, true, 3, -9, 0},
      {2, false, 9, 1, -9},  {1, true, 10, -9, 1}, {4, false, 11, 1, -9}, {3, true, 12, -9, 1},
      {4, true, 5, -9, 2},   {5, true, 6, -9, 2},  {5, false, 4, 2, -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.long_hop ? " long" : " short"));
    reset(a(), character_address(0));
    a().position = c.from;
    a().window = c.long_hop ? 4 : 0;
    a().result = -9;
    a().pending_result = -9;
    a().code = 0x77;
    draws({{0, 1}});
    const uint32_t code = resolve(kSideA);
    EXPECT_EQ(code, 0x100u + c.kind);
    EXPECT_EQ(a().pending_code, 0x100 + c.kind);
    EXPECT_EQ(a().countdown, 20 + c.kind);
    EXPECT_EQ(a().result, c.result);
    EXPECT_EQ(a().pending_result, c.pending);
  }
}

// A short hop that replaces a long one under way is shortened by the frames
// the long one played; the rival never carries such frames, nor does a hop
// onto the goal.
TEST_F(PoolMotionsTest, CancelledFramesShortenTheReplacement) {
  floats(state().course_a, {1, 2, 4});
  floats(state().course_b, {1, 2, 4});
  struct Case {
    uint32_t side;
    int32_t from;
    int32_t countdown, cancelled;
  };
  for (const Case& c :
       {Case{kSideA, 1, 22 - 7, 7}, Case{kSideB, 1, 22, 0}, Case{kSideA, 5, 24, 0}}) {
    PoolSideRecord& side = side_at(base, c.side);
    reset(side, character_address(c.side == kSideA ? 0 : 2));
    if (c.side == kSideB) side.slot = kRivalSlot;
    side.position = c.from;
    side.played = 7;
    draws({{0, 1}});
    resolve(c.side);
    EXPECT_EQ(side.countdown, c.countdown);
    EXPECT_EQ(side.cancelled, c.cancelled);
  }
}

// The random pick: a variant filter excludes entries without a variant and
// the avoided one; a repeat of the current code is drawn again unless it is
// the only allowed entry (or every allowed entry repeats it); no allowed
// entry gives -1 without a draw.
TEST_F(PoolMotionsTest, RandomPick) {
  for (uint32_t i = 0; i < kMotionEntries; ++i) motion(i, 99, 0, 0, 0);
  motion(3, 23, 0, 0x501, 10);
  motion(7, 23, 2, 0x502, 10);
  motion(9, 23, 5, 0x503, 10);
  motion(12, 2, 0, 0x601, 10);
  motion(14, 3, 4, 0x701, 10);
  motion(15, 3, 4, 0x701, 10);
  struct Case {
    int32_t kind, avoid;
    uint16_t current;
    std::vector<std::pair<uint32_t, uint32_t>> draws;
    int32_t index;
  };
  const Case cases[] = {
      {23, 0, 0x501, {{0, 3}, {0, 3}, {2, 3}}, 9},  // two repeats drawn again
      {23, 0, 0x777, {{1, 3}}, 7},
      {23, 2, 0x777, {{0, 1}}, 9},  // variant 0 and the avoided 2 excluded
      {2, 0, 0x601, {{0, 1}}, 12},  // the only entry, though current
      {3, 0, 0x701, {{1, 2}}, 15},  // every entry repeats: the first draw stands
      {13, 0, 0x777, {}, -1},
      {2, 1, 0x777, {}, -1},  // the filter leaves none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.avoid);
    a().code = c.current;
    draws(c.draws);
    EXPECT_EQ(pick(c.kind, c.avoid), c.index);
    EXPECT_EQ(draws_taken(), c.draws.size());
  }
}

// After a fall the update records one splash (while fewer than 16 are
// listed) and marks it done; at 16 it records none but still marks it.
TEST_F(PoolMotionsTest, SplashAfterAFall) {
  constexpr uint32_t kCount = 0x8398548C, kSlots = 0x83985490;
  put_f32(0x821E083C, -0.25f);
  put_f32(0x823EC5C0, 3.5f);
  put_f32(0x833B5580 + 4, -1.0f);
  auto& c = character_at(base, character_address(0));
  c.position[0] = 7.0f;
  c.position[2] = -2.0f;
  for (uint32_t count : {5u, 16u}) {
    reset(a(), character_address(0));
    a().result = kFallenIn;
    a().motion_length = 100;
    put_u32(kCount, count);
    ctx.r3 = kSideA;
    ctx.r4 = kCourseA;
    sub_826948A0(ctx, base);
    EXPECT_EQ(a().splash_done, 1);
    EXPECT_EQ(u32(kCount), count == 16 ? 16u : count + 1);
  }
  const uint32_t slot = kSlots + 32 * 5;
  EXPECT_EQ(f32(slot), 7.0f);
  EXPECT_EQ(f32(slot + 4), -0.25f);
  EXPECT_EQ(f32(slot + 8), -2.0f);
  EXPECT_EQ(f32(slot + 16), 3.5f);
  EXPECT_EQ(u32(kSlots + 32 * 16), 0u);
}

// Five frames before its end the update marks a motion (not the three codes
// without the mark) and starts the next idle motion: on a float kind 23.
TEST_F(PoolMotionsTest, MotionEndStartsTheIdle) {
  floats(state().course_a, {1});
  for (uint16_t code : {uint16_t{0x102}, uint16_t{0x220E}}) {
    reset(a(), character_address(0));
    character_at(base, character_address(0)).ending = 0;
    a().position = 1;
    a().code = code;
    a().motion_length = 12;
    a().played = 6;
    draws({{0, 1}});
    started.clear();
    ctx.r3 = kSideA;
    ctx.r4 = kCourseA;
    sub_826948A0(ctx, base);
    const bool marked = code != 0x220E;
    EXPECT_EQ(guest::r32(ctx.r3), marked ? 1u : 0u);
    EXPECT_EQ(a().code, marked ? 0x117 : code);
    EXPECT_EQ(started.size(), marked ? 1u : 0u);
  }
}

}  // namespace
}  // namespace velra::test
