// Progress timers: a timer of F frames ends on its (F + 1)-th advance at the
// normal step, its progress grows by the rate and stops at the end constant,
// the frozen tick count keeps it from ending, and other steps count ticks
// by the tick factor.
#include "render/model_instances/blend_slot_records_test.h"

namespace velra::test {
namespace {

class ProgressTimerTest : public BlendSlotRecordsTest {
 protected:
  static constexpr uint32_t kTimer = kFixture;
  void start(int32_t frames, uint32_t extend = 0) {
    ctx.r3 = kTimer;
    ctx.r4 = static_cast<uint32_t>(frames);
    ctx.r5 = extend;
    sub_824B2998(ctx, base);
  }
  uint32_t advance() {
    ctx.r3 = kTimer;
    sub_824B28C0(ctx, base);
    return guest::r32(ctx.r3);
  }
  const blend::ProgressTimer& timer() { return guest::at<blend::ProgressTimer>(base, kTimer); }
};

TEST_F(ProgressTimerTest, AnFFrameTimerEndsOnAdvanceFPlusOne) {
  const struct {
    int32_t frames;
    int advances;  // the advance that ends it
  } rows[] = {{0, 1}, {1, 2}, {5, 6}, {-1, 11}, {-7, 11}};
  for (const auto& row : rows) {
    put_f32(kTimer + 0, 9.0f);  // leftovers of an earlier run
    put_u32(kTimer + 12, 1234);
    put_u32(kTimer + 28, 1);
    start(row.frames);
    const int32_t frames = row.frames < 0 ? 10 : row.frames;
    EXPECT_EQ(timer().duration, 30 * frames) << row.frames;
    EXPECT_EQ(timer().elapsed, 0);
    EXPECT_EQ(timer().finished, 0);
    EXPECT_EQ(timer().active, 1);
    EXPECT_EQ(static_cast<float>(timer().rate), 1.0f / static_cast<float>(frames + 1));
    float raw = 0.0f;
    for (int k = 1; k <= row.advances; ++k) {
      ASSERT_EQ(advance(), 1u);
      raw = guest::fma(1.0f / static_cast<float>(frames + 1), 1.0f, raw);
      EXPECT_EQ(static_cast<float>(timer().raw), raw);
      const float shown = frames == 0 || raw >= 1.0f ? 1.0f : raw;
      EXPECT_EQ(static_cast<float>(timer().progress), shown) << row.frames << " advance " << k;
      EXPECT_EQ(timer().stepped, 1);
      EXPECT_EQ(timer().finished, k == row.advances ? 1 : 0) << row.frames << " advance " << k;
    }
    EXPECT_EQ(timer().active, 0);
    EXPECT_EQ(advance(), 0u) << "an ended timer is inactive";
    EXPECT_EQ(timer().stepped, 0);
    EXPECT_EQ(static_cast<float>(timer().raw), raw) << "and changes nothing else";
  }
}

TEST_F(ProgressTimerTest, FrozenTicksLetProgressGrowButNeverEnd) {
  put_u32(0x834A390C, 1);
  start(2);
  for (int k = 0; k < 20; ++k) advance();
  EXPECT_EQ(timer().elapsed, 0);
  EXPECT_EQ(timer().finished, 0);
  EXPECT_EQ(static_cast<float>(timer().progress), 1.0f) << "limited to the end constant";
  EXPECT_GT(static_cast<float>(timer().raw), 6.0f) << "raw progress is not limited";
  put_u32(0x834A390C, 0);
  advance();
  EXPECT_EQ(timer().finished, 0) << "the ticks start from where they stopped";
}

TEST_F(ProgressTimerTest, OtherStepsCountTicksByTheTickFactorAndExtendAddsTheDuration) {
  put_f32(blend::kFrameStep, 0.5f);  // 0.5 x 30 + 0.5 = 15.5: 15 ticks
  start(2);                          // 60 ticks: ends on the advance that begins at 60
  float raw = 0.0f;
  for (int k = 1; k <= 4; ++k) {
    advance();
    raw = guest::fma(1.0f / 3.0f, 0.5f, raw);
  }
  EXPECT_EQ(timer().elapsed, 60);
  EXPECT_EQ(timer().finished, 0);
  EXPECT_EQ(static_cast<float>(timer().raw), raw) << "rate x step per advance";
  advance();
  EXPECT_EQ(timer().finished, 1);
  EXPECT_EQ(timer().elapsed, 75);
  start(1, 1);  // keeps 75 ticks, duration 60 + 30 = 90
  EXPECT_EQ(timer().elapsed, 75);
  EXPECT_EQ(timer().duration, 90);
  EXPECT_EQ(timer().finished, 0);
  advance();  // 75 -> 90
  EXPECT_EQ(timer().finished, 0);
  advance();  // begins at 90
  EXPECT_EQ(timer().finished, 1) << "the surplus ticks of the first run count";
}

}  // namespace
}  // namespace velra::test
