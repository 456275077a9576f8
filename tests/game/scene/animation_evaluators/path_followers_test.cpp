// Keyed path followers: the reset, one key per step however long the step,
// the end of a one-shot path, the looping wrap, the seek's last valid key,
// the key forwarder and the current and second curve values.
#include <vector>

#include "path_followers_test.h"

namespace velra::test {
namespace {

class PathFollowerTest : public PathFollowerFixture {
 protected:
  void step(bool looping, float dt) {
    ctx.r3 = kFollower;
    ctx.f1 = dt;
    looping ? sub_825B50B0(ctx, base) : sub_825B4FC0(ctx, base);
  }
};

using Names = std::vector<std::string>;

TEST_F(PathFollowerTest, ResetClearsTheStateAndLeavesTheRest) {
  put_f32(kK0, 0.5f);  // tells K0 apart from cleared bytes
  std::vector<uint8_t> filled(104, 0xCC);
  put_bytes(kFollower, filled.data(), filled.size());
  ctx.r3 = kFollower;
  sub_825B4EF0(ctx, base);
  EXPECT_EQ(bytes(kFollower, 16), std::vector<uint8_t>(16, 0xCC));
  EXPECT_EQ(u32(kFollower + 16), 0u);
  EXPECT_EQ(u32(kFollower + 20), 0xCCCCCCCCu);
  EXPECT_EQ(u32(kFollower + 24), 0u);
  EXPECT_EQ(u32(kFollower + 28), 0xCCCCCCCCu);
  EXPECT_EQ(bytes(kFollower + 32, 32), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(vec(kFollower + 64), (std::array<float, 4>{0.5f, 0.5f, 1.0f, 0.5f}));
  EXPECT_EQ(f32(kFollower + 80), 0.5f);
  EXPECT_EQ(f32(kFollower + 84), 0.5f);
  EXPECT_EQ(bytes(kFollower + 88, 16), std::vector<uint8_t>(16, 0));
}

TEST_F(PathFollowerTest, StoppedOrPausedFollowerDoesNothing) {
  for (const bool looping : {false, true}) {
    set_keys(0, 4, 1.0f, 0.1f);
    put_u32(kFollower + 16, 0);
    step(looping, 1.0f);
    put_u32(kFollower + 16, 1);
    put_u32(kPause, 1);
    step(looping, 1.0f);
    put_u32(kPause, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(left(), 0.1f);
  }
}

TEST_F(PathFollowerTest, OneKeyPerStepAndTheOvershootCarriesOver) {
  for (const bool looping : {false, true}) {
    calls.clear();
    set_keys(1, 10, 2.0f, 1.0f);
    step(looping, 0.5f);  // within the segment: hooks and time only
    EXPECT_EQ(names(), (Names{"hook", "late hook"}));
    EXPECT_EQ(left(), 0.5f);
    calls.clear();
    step(looping, 5.0f);  // T = -4.5: one key, topped up to -2.5
    EXPECT_EQ(names(), (Names{"hook", "late hook", "step", "advance"}));
    EXPECT_EQ(calls.back().key, 2);
    EXPECT_EQ(key(), 2);
    EXPECT_EQ(left(), -2.5f);
    step(looping, 0.0f);  // still not above the end: the next key at once
    EXPECT_EQ(key(), 3);
    EXPECT_EQ(left(), -0.5f);
    step(looping, 0.0f);
    EXPECT_EQ(key(), 4);
    EXPECT_EQ(left(), 1.5f);
    step(looping, 1.0f);
    EXPECT_EQ(key(), 4);
  }
}

TEST_F(PathFollowerTest, OneShotEndsWhenTheNextKeyReachesTheCount) {
  key_step = 2;
  set_keys(1, 3, 2.0f, 0.5f);
  step(false, 1.0f);
  EXPECT_EQ(names(), (Names{"hook", "late hook", "step", "end"}));
  EXPECT_EQ(key(), 1);
  EXPECT_EQ(left(), -0.5f);  // not topped up
}

TEST_F(PathFollowerTest, LoopingWrapsTheNextKeyAroundTheCount) {
  struct Case {
    int32_t key, count, step, next;
  } const cases[] = {{2, 3, 1, 0}, {1, 3, 1, 2}, {4, 5, 3, 2}, {0, 1, 1, 0}};
  for (const Case& c : cases) {
    calls.clear();
    key_step = c.step;
    set_keys(c.key, c.count, 2.0f, 0.5f);
    step(true, 1.0f);
    EXPECT_EQ(names(), (Names{"hook", "late hook", "step", "advance"}));
    EXPECT_EQ(key(), c.next) << c.key << " of " << c.count;
    EXPECT_EQ(left(), 1.5f);
  }
  // No keys: the remainder traps and the key is taken unreduced.
  set_keys(2, 0, 2.0f, 0.5f);
  key_step = 1;
  step(true, 1.0f);
  EXPECT_TRUE(logged("cpu", "trap"));
  EXPECT_EQ(key(), 3);
}

TEST_F(PathFollowerTest, SeekSelectsAKeyWithAFollowingSegmentElseEndsThePath) {
  key_step = 2;
  set_keys(0, 6, 1.0f, 1.0f);
  ctx.r3 = kFollower, ctx.r4 = 3;
  sub_825B5838(ctx, base);
  EXPECT_EQ(names(), (Names{"step", "select"}));
  EXPECT_EQ(calls.back().key, 3);
  EXPECT_EQ(key(), 3);
  EXPECT_EQ(u32(kFollower + 24), 1u);

  calls.clear();
  put_u32(kFollower + 24, 0);
  ctx.r3 = kFollower, ctx.r4 = 4;
  sub_825B5838(ctx, base);
  EXPECT_EQ(names(), (Names{"step", "end"}));
  EXPECT_EQ(key(), 3);
  EXPECT_EQ(u32(kFollower + 24), 0u);
}

TEST_F(PathFollowerTest, KeyGetterAndForwarder) {
  set_keys(7, 9, 1.0f, 1.0f);
  ctx.r3 = kFollower;
  sub_825B58C8(ctx, base);
  EXPECT_EQ(ctx.r3, 7u);

  uint64_t seen[4] = {};
  method(kCurveMethods + 24, 0x82A00130, "keys", [&](PPCContext& c, uint8_t*) {
    seen[0] = c.r3, seen[1] = c.r4, seen[2] = c.r5, seen[3] = c.r6;
    c.r3 = 0x55;
  });
  ctx.r3 = kFollower, ctx.r4 = 5;
  sub_825B5818(ctx, base);
  EXPECT_EQ(seen[0], kCurve);
  EXPECT_EQ(seen[1], 5u);
  EXPECT_EQ(seen[2], kKeyData);
  EXPECT_EQ(seen[3], 9u);
  EXPECT_EQ(ctx.r3, 0x55u);
}

TEST_F(PathFollowerTest, CurrentAndSecondValuesAtThePartOfTheSegmentDone) {
  set_keys(2, 4, 4.0f, 1.0f);
  ctx.r3 = kFollower;
  sub_825B51A0(ctx, base);
  EXPECT_EQ(vec(kFollower + 32), (std::array<float, 4>{2, 0.75f, 0, 1}));
  ctx.r3 = kOut, ctx.r4 = kFollower;
  sub_825B56B8(ctx, base);
  EXPECT_EQ(vec(kOut), (std::array<float, 4>{2, 0.75f, 2, 1}));

  // A segment length of K0 or no keys leave the value alone.
  put_vec(kFollower + 32, {9, 9, 9, 9});
  set_keys(2, 4, 0.0f, 1.0f);
  ctx.r3 = kFollower;
  sub_825B51A0(ctx, base);
  set_keys(2, 0, 4.0f, 1.0f);
  ctx.r3 = kFollower;
  sub_825B51A0(ctx, base);
  EXPECT_EQ(vec(kFollower + 32), (std::array<float, 4>{9, 9, 9, 9}));
}

}  // namespace
}  // namespace velra::test
