// RaceCourseScene's speed effects: the clamped speed, the colour vector of
// view mode 2, and the filter's pulse counter.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// The fixture loads the constants both speed routines read and records one word from each filter
// call. The first test follows speed through its clamp and scale and then the choice of colour by
// view mode. The second calls the filter routine repeatedly without resetting memory, since its
// pulse counter depends on the calls before it.
class RaceSpeedTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EBF68, 0.5f);
    put_f32(0x82E71D4C, 2.0f);
    put_f32(0x82E71D48, 3.0f);
    put_f32(0x820BD90C, 0.25f);
    put_f32(0x821CE85C, 0.75f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x82064494, 1.0f);
    fake(
        0x82540C80, +[](PPCContext&, uint8_t*) {});
    fake(0x82545810,
         [this](PPCContext& c, uint8_t*) { filters.push_back(f32(guest::r32(c.r3) + 8)); });
  }
  std::vector<float> filters;
};

TEST_F(RaceSpeedTest, SpeedIsHeldAtWAndViewMode2TakesTheFourthColour) {
  put_f32(0x83CA3050 + 60, 10.0f);  // s = 5, held at 1
  put_u32(0x82E2DDD8, 2);
  sub_825E4120(ctx, base);
  // Speed 10 times 0.5 is 5, clamped to 1, giving 2 * 1 + 3 = 5; without the clamp it would be 13.
  EXPECT_EQ(f32(0x83456410 + 8), 2.0f * 1.0f + 3.0f);
  EXPECT_EQ(f32(0x83456410 + 64 + 4), 0.75f) << "V4";
  put_u32(0x82E2DDD8, 1);
  sub_825E4120(ctx, base);
  EXPECT_EQ(f32(0x83456410 + 64 + 4), 0.25f) << "V3";
  EXPECT_EQ(u32(0x83DC91F0), 15u);
}

TEST_F(RaceSpeedTest, FilterCountsFromZeroOnlyWhileTheRaceRunsAndStopsAtC0) {
  put_u32(0x834CD960 + 724, 1);
  put_f32(0x834CD960 + 684, 0.5f);
  sub_825E43F8(ctx, base);
  // This word marks the pulse as started, which is why the first call leaves the counter at 0 and
  // the second raises it to 1.
  EXPECT_EQ(u32(0x83985228), 1u);
  EXPECT_EQ(u32(0x8398522C), 0u) << "the first frame uses counter 0";
  sub_825E43F8(ctx, base);
  EXPECT_EQ(u32(0x8398522C), 1u);
  put_u8(0x833B74B1, 1);
  sub_825E43F8(ctx, base);
  EXPECT_EQ(u32(0x8398522C), 1u) << "held while the race does not run";
  // Holding the counter does not stop the filter: the third call still reaches it.
  EXPECT_EQ(filters.size(), 3u);
  put_f32(0x834CD960 + 684, 0.0f);  // I = c0
  sub_825E43F8(ctx, base);
  // Clearing the started mark along with the counter makes a later pulse begin from 0 again.
  EXPECT_EQ(u32(0x83985228), 0u);
  EXPECT_EQ(u32(0x8398522C), 0u);
  EXPECT_EQ(filters.size(), 3u) << "no filter at c0";
}

}  // namespace
}  // namespace velra::test
