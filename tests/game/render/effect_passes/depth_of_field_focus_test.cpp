// Focus measurement (sample positions, read-back one call later, the cluster
// rule) and the focus distance smoothing.
#include <cmath>

#include "depth_of_field_test.h"

namespace velra::test {
namespace {

// Each focus-sample slot gets its own 0x1000-byte block from here, so a value set for one slot
// cannot be read through another.
constexpr uint32_t kTexels = 0xA0100000;

// The focus-sample comparator: ascending by the distance at +4.
void compare_distances(PPCContext& c, uint8_t* b) {
  const float first = guest::load_f32(b, guest::r32(c.r3) + 4);
  const float second = guest::load_f32(b, guest::r32(c.r4) + 4);
  // Equal distances return 1, never 0. The -1 is sign-extended so that the full 64-bit register is
  // negative, not just its low word.
  c.r3 = first < second ? guest::sign_extend(-1) : 1;
}

// Stands in for the GPU: the tests choose the raw depth each sample texture holds, run a
// measurement, and check the focus target it derives.
class DepthOfFieldFocusTest : public DepthOfFieldTest {
 protected:
  void SetUp() override {
    DepthOfFieldTest::SetUp();
    put_u32(ep::kFocusEnable, 1);
    put_f32(0x823EC818, 1.0f);
    put_f32(0x823EC814, 1.0f);
    put_f32(ep::kCameraNear, 1.0f);
    put_f32(ep::kCameraFar, 100.0f);
    put_f32(0x8206434C, 50.0f);  // farthest focus
    // Tolerance: a = F = 1 and G = 0 make it d x d x 1 x 1 / (d x 1) = d.
    put_f32(0x82064494, 1.0f);
    put_f32(ep::kLensAperture, 1.0f);
    put_f32(0x8228A57C, 0.0f);
    put_u32(ep::kLensTable, 1);
    fake(0x82538628, &compare_distances);
  }
  // Makes the set and gives every focus-sample texture its own texel.
  void make_readable() {
    // The set must exist first, because the loop reads the texture addresses it leaves in guest
    // memory. There are two banks of kFocusSamples textures each.
    sub_82535D00(ctx, base);
    for (uint32_t slot = 0; slot < 2 * ep::kFocusSamples; ++slot) {
      ctx.r3 = u32(ep::kFocusSampleTextures + 4 * slot);
      ctx.r4 = kTexels + 0x1000 * slot;
      sub_8286EE80(ctx, base);
    }
  }
  void set_raw(uint32_t slot, float raw) { put_f32(kTexels + 0x1000 * slot, raw); }
  // Turns raw depth into distance for near 1 and far 100: raw 0 gives 1, and raw 1 gives 100.
  // raw_for() is the inverse, so a distance of 20 needs (100 - 5) / 99, about 0.96.
  float distance(float raw) { return (100.0f * 1.0f) / (100.0f - raw * (100.0f - 1.0f)); }
  // The raw value whose distance is about d.
  float raw_for(float d) { return (100.0f - 100.0f / d) / 99.0f; }
  float first_vertex_u() {
    const auto begins = calls("BeginVertices");
    // Record argument 4 is the guest address of the vertices. The first vertex has u at + 12 and v
    // at + 16.
    return f32(static_cast<uint32_t>(begins.back().args[4]) + 12);
  }
};

TEST_F(DepthOfFieldFocusTest, SamplePositionsMapToTheScreen) {
  struct Case {
    int32_t x;
    uint32_t mapping;
    float u;
  } cases[] = {{632, 0, 640}, {632, 1, 640}, {0, 0, -202}, {8, 0, 640 + (8000 - 632000) / 750}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Sample records are 12 bytes apart, with x at + 0 and y at + 4. The index passed in r3 picks
    // record 5.
    put_u32(0x82BF62F8 + 12 * 5, static_cast<uint32_t>(c.x));
    put_u32(0x82BF62F8 + 12 * 5 + 4, 9);
    put_u32(0x834A3250, c.mapping);
    ctx.r3 = 5;
    sub_82538F28(ctx, base);
    EXPECT_EQ(first_vertex_u(), c.u);
    const uint32_t vertex = static_cast<uint32_t>(calls("BeginVertices").back().args[4]);
    EXPECT_EQ(f32(vertex + 16), 20.0f) << "y + 11";
  }
}

TEST_F(DepthOfFieldFocusTest, PointIsReadBackOneCallLaterAndLeavesTheClearRecord) {
  make_readable();
  mark_clear_record_and_viewport();
  struct Case {
    float raw, target;
  } cases[] = {{0.0f, 1.0f}, {1.0f, -1.0f}, {raw_for(20.0f), distance(raw_for(20.0f))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    // The bank flips on every call: the current one is drawn into and the other is read. It is
    // therefore read afresh for each case.
    const uint32_t bank = u32(ep::kFocusSampleBank);
    set_raw(ep::kFocusSamples * (1 - bank), c.raw);
    // Raw 0.5 is a distance of about 1.98, which no case expects, so reading the wrong bank would
    // show.
    set_raw(ep::kFocusSamples * bank, 0.5f);  // written this call, read next
    ctx.r3 = 0;
    sub_82538F28(ctx, base);
    EXPECT_EQ(f32(ep::kFocusTarget), c.target) << "raw 1 gives far = 100, beyond 50: KA";
    EXPECT_EQ(u32(ep::kFocusSampleBank), 1 - bank);
    const auto resolves = calls("Resolve");
    EXPECT_EQ(resolves.back().args[3], u32(ep::kFocusSampleTextures + 4 * 117 * bank));
    expect_clear_record_and_viewport();
  }
  EXPECT_EQ(calls("SetViewport").back().args[2], 0x100u);
}

TEST_F(DepthOfFieldFocusTest, ClusterNeedsFourLaterSamplesWithinTheTolerance) {
  make_readable();
  sub_82538648(ctx, base);  // bank 0 drawn, bank 1 read
  mark_clear_record_and_viewport();
  for (int later : {3, 4}) {
    SCOPED_TRACE(later);
    // Every call flips the bank, so it is set back by hand to make each round read the samples
    // prepared below.
    put_u32(ep::kFocusSampleBank, 1);                                   // this call reads bank 0
    for (uint32_t i = 0; i < ep::kFocusSamples; ++i) set_raw(i, 1.0f);  // far: beyond 50
    // The slots are deliberately out of order, so the cluster is found only if the samples are
    // sorted by distance first.
    const uint32_t slots[5] = {40, 3, 90, 7, 60};
    // At distance 10 the tolerance is also about 10, so 12, 14, 16 and 19 all fall within it.
    // Without the 19 only three later samples remain, and the result is no cluster, with a target
    // of -1.
    const float wanted[5] = {10, 12, 14, 16, 19};
    for (int i = 0; i <= later; ++i) set_raw(slots[i], raw_for(wanted[i]));
    sub_82538648(ctx, base);
    if (later == 3) {
      EXPECT_EQ(guest::r32(ctx.r3), 0u);
      EXPECT_EQ(f32(ep::kFocusTarget), -1.0f);
      continue;
    }
    ASSERT_EQ(guest::r32(ctx.r3), 4u) << "the current entry and the three nearest";
    // Only the four nearest are averaged, about (10 + 12 + 14 + 16) / 4 = 13; the sample at 19
    // counts toward the rule but not the mean. Adding in ascending order repeats the rounding, so
    // an exact comparison holds.
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) sum = sum + distance(raw_for(wanted[i]));
    EXPECT_EQ(f32(ep::kFocusTarget), sum / 4.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(u32(0x834A36E8 + 4 * i), slots[i]);
    expect_clear_record_and_viewport();
  }
}

TEST_F(DepthOfFieldFocusTest, DisabledMeasurementDoesNothing) {
  put_u32(ep::kFocusEnable, 0);
  // A nonzero r3 on entry shows that the 0 below is a real return value.
  ctx.r3 = 7;
  sub_82538648(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_TRUE(calls("CreateTexture").empty());
}

// Feeds the smoothing one target per call, so the number of run() calls is the transition's clock.
class FocusSmoothingTest : public DepthOfFieldTest {
 protected:
  void SetUp() override {
    DepthOfFieldTest::SetUp();
    put_u32(ep::kFocusEnable, 1);
    put_f32(0x821CE7D4, 2.0f);  // J
  }
  void run(float target) {
    put_f32(ep::kFocusTarget, target);
    sub_82536B20(ctx, base);
  }
};

TEST_F(FocusSmoothingTest, JumpStartsATenCallTransition) {
  run(10.0f);
  EXPECT_EQ(u32(ep::kFocusRemaining), 9u);
  EXPECT_FLOAT_EQ(f32(ep::kFocusCurrent), 1.0f) << "(1 - 9/10) x 10";
  // Nine more calls use up the remaining nine steps, and the last one lands exactly on the target.
  for (int call = 2; call <= 10; ++call) run(10.0f);
  EXPECT_EQ(u32(ep::kFocusRemaining), 0u);
  EXPECT_EQ(f32(ep::kFocusCurrent), 10.0f);
  // A slow move: no transition, the current distance is the target.
  run(10.5f);
  EXPECT_EQ(u32(ep::kFocusRemaining), 0u);
  EXPECT_EQ(f32(ep::kFocusCurrent), 10.5f);
  EXPECT_EQ(f32(ep::kFocusPrevious), 10.0f);
}

TEST_F(FocusSmoothingTest, PauseFreezesAndTheEndWordFinishes) {
  run(10.0f);
  put_u8(0x833B74B1, 1);
  run(10.0f);
  EXPECT_EQ(u32(ep::kFocusRemaining), 9u);
  EXPECT_EQ(f32(ep::kFocusCurrent), 10.0f) << "taken as the target, not interpolated";
  put_u8(0x833B74B1, 0);
  put_u32(ep::kFocusMode, 2);  // no new target taken, the transition still runs
  put_u32(0x834A390C, 1);
  // The target 30 is ignored in this mode, so the transition finishes at its old end, 10. Without
  // the end word, one call would only take the count from 9 to 8.
  run(30.0f);
  EXPECT_EQ(u32(ep::kFocusRemaining), 0u);
  EXPECT_EQ(f32(ep::kFocusCurrent), 10.0f);
}

}  // namespace
}  // namespace velra::test
