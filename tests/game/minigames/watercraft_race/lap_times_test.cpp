// Lap-time records with carried rounding, and the time-out finish.
#include "progress_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = kRacerProgress + 172;

class LapTimesTest : public ProgressFixture {
 protected:
  void record(int32_t m, float time) {
    ctx.r3 = kBlock;
    ctx.r5 = static_cast<uint32_t>(m);
    ctx.f1 = time;
    sub_826469B0(ctx, base);
  }
  void time_out(uint32_t i = 0) {
    ctx.r3 = i;
    sub_82647530(ctx, base);
  }
  RacerProgress& r = progress(base, 0);
  LapTimes& a = progress(base, 0).lap_times;
};

TEST_F(LapTimesTest, WholeLapTimesNeverDriftFromTheFloatSum) {
  put_f32(0x823E9434, 0.25f);  // the starting remainder
  const float ends[] = {10.4f, 20.8f, 31.2f};
  float durations = 0.0f;
  for (int32_t m = 0; m < 3; ++m) {
    record(m, ends[m]);
    const float duration = m == 0 ? ends[0] : ends[m] - ends[m - 1];
    EXPECT_FLOAT_EQ(a.end_time[m], ends[m]);
    EXPECT_FLOAT_EQ(a.duration[m], duration);
    durations += duration;
    // Whole durations plus what is carried out equal the float durations
    // plus the starting remainder.
    EXPECT_NEAR(static_cast<float>(a.sum[m]) + a.remainder[m], durations + 0.25f, 1e-5f) << m;
  }
  // Rounded with the carry: 10.4 + 0.25 -> 11 (carry -0.35), 10.4 - 0.35 ->
  // 10 (0.05), 10.4 + 0.05 -> 10 (0.45).
  EXPECT_EQ(a.whole[0], 11);
  EXPECT_EQ(a.whole[1], 10);
  EXPECT_EQ(a.whole[2], 10);
  EXPECT_EQ(a.sum[2], 31);
  EXPECT_NEAR(a.remainder[2], 0.45f, 1e-5f);
}

TEST_F(LapTimesTest, LapsOutsideTheBlockAreNotRecorded) {
  const std::vector<uint8_t> before = bytes(kRacerProgress, 288);
  record(3, 40.0f);
  record(-1, 40.0f);
  EXPECT_EQ(bytes(kRacerProgress, 288), before);
}

TEST_F(LapTimesTest, TheTimeOutFinishEstimatesTheLapsLeftFromTheRaceShare) {
  // Half the race done in 30: the race would take 60, a lap 20; lap 1 (in
  // progress) has 1/6 of the race left, so it ends at 40, lap 2 at 60.
  put_u32(0x821CE114, 0);
  r.race_time = 30.0f;
  r.laps = 1;
  r.highest_lap = 1;
  race_status(base).fraction[0] = 0.5f;
  a.end_time[0] = 17.0f;
  time_out();
  EXPECT_EQ(r.phase, 3);
  EXPECT_FLOAT_EQ(a.end_time[0], 17.0f);  // already recorded
  EXPECT_FLOAT_EQ(a.end_time[1], 40.0f);
  EXPECT_FLOAT_EQ(a.duration[1], 23.0f);
  EXPECT_FLOAT_EQ(a.end_time[2], 60.0f);
  EXPECT_FLOAT_EQ(r.race_time, 60.0f);
}

TEST_F(LapTimesTest, AFullLapShareOrNoProgressUseTheImageBounds) {
  put_f32(0x821CE114, 0.01f);
  put_f64(0x823EBD90, 0.25);  // stands in for no progress
  r.race_time = 10.0f;
  race_status(base).fraction[0] = 0.0f;
  time_out();
  // Estimated race 40, laps of 40 / 3; lap 0 has 1/3 - 0.25 left: 10 / 3.
  EXPECT_NEAR(a.end_time[0], 10.0f + 40.0f / 12.0f, 1e-4f);
  EXPECT_NEAR(a.end_time[2], 10.0f + 40.0f / 12.0f + 80.0f / 3.0f, 1e-4f);
  EXPECT_TRUE(std::isfinite(r.race_time.get()));

  // Progress at one: the image's one-double (1) is kept; nothing is left of
  // the lap in progress.
  r.phase = 2;
  r.race_time = 10.0f;
  r.highest_lap = 2;
  race_status(base).fraction[0] = 1.5f;
  time_out();
  EXPECT_FLOAT_EQ(a.end_time[2], 10.0f);
}

TEST_F(LapTimesTest, OnlyARacingRacerTakingPartIsFinishedByTimeOut) {
  r.race_time = 30.0f;
  race_status(base).fraction[0] = 0.5f;
  put_u32(kRacerPresent, 0);
  time_out();
  EXPECT_EQ(r.phase, 2);
  EXPECT_FLOAT_EQ(a.end_time[0], 0.0f);
  put_u32(kRacerPresent, 1);
  r.phase = 5;
  time_out();
  EXPECT_EQ(r.phase, 5);
  EXPECT_FLOAT_EQ(r.race_time, 30.0f);
  // A race of no laps only marks the racer finished.
  r.phase = 2;
  race_status(base).laps = 0;
  time_out();
  EXPECT_EQ(r.phase, 3);
  EXPECT_FLOAT_EQ(r.race_time, 30.0f);
  EXPECT_FLOAT_EQ(a.end_time[0], 0.0f);
}

}  // namespace
}  // namespace velra::test
