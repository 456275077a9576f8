// The slide's award evaluators and the clear of an award entry.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSuccess = 0x83957958;
constexpr uint32_t kState = 0x83957D00;

class SlideAwardTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EBD5C, -10.0f);  // K: hundredths under 10 seconds pay
  }
  // The state's address goes in through r3 and the award comes back in the same register, so r3
  // has to be set again before each evaluator runs.
  int32_t evaluate(PPCFunc* evaluator) {
    ctx.r3 = kState;
    evaluator(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // The interval word is one less than the number of 60 Hz frames per update: 0 means 60 updates a
  // second, 1 means 30 and 59 means 1. The update count is a time only when read together with it.
  void ride(int32_t success, float score, int32_t updates, uint32_t interval) {
    put_u32(kSuccess, static_cast<uint32_t>(success));
    put_f32(kState + 0x3C, score);
    put_u32(kState + 0x40, static_cast<uint32_t>(updates));
    put_u32(0x82B85498, interval);
  }
};

// Each whole unit of score pays 10 points, so 12.9 pays 120. Each whole hundredth of a second
// under the limit pays 100, so 166 hundredths pay 16600. Success values 2 and -1 are non-zero and
// still pay nothing.
TEST_F(SlideAwardTest, AwardsPayOnlyForASuccessWordOfOne) {
  struct Case {
    const char* name;
    int32_t success;
    float score;
    int32_t updates;
    uint32_t interval;
    int32_t fixed, points, time;
  } cases[] = {
      {"score truncates", 1, 12.9f, 600, 0, 30000, 120, 0},
      {"negative score truncates to 0", 1, -0.5f, 600, 0, 30000, 0, 0},
      // 100 frames under 600 at 60 fps: 10000 / 60 = 166 hundredths.
      {"under the time", 1, 3.0f, 500, 0, 30000, 30, 16600},
      {"one frame over the time", 1, 3.0f, 601, 0, 30000, 30, 0},
      // 30 fps: 300 frames is the limit; 1 frame under is 100 / 30 = 3.
      {"30 fps", 1, 3.0f, 299, 1, 30000, 30, 300},
      {"success 0", 0, 12.9f, 500, 0, 0, 0, 0},
      {"success 2", 2, 12.9f, 500, 0, 0, 0, 0},
      {"success -1", -1, 12.9f, 500, 0, 0, 0, 0},
      // A frame interval past 59 is taken as 59 (1 fps): 5 s under 10 s.
      {"interval 0xFFFFFFFF does not divide by zero", 1, 3.0f, 5, 0xFFFFFFFF, 30000, 30, 50000},
  };
  for (const Case& c : cases) {
    ride(c.success, c.score, c.updates, c.interval);
    EXPECT_EQ(evaluate(sub_826A8408), c.fixed) << c.name;
    EXPECT_EQ(evaluate(sub_826A8428), c.points) << c.name;
    EXPECT_EQ(evaluate(sub_826A8470), c.time) << c.name;
  }
}

// Only the amount at +8 may go to zero. The words at +0 and +4 must survive, so the entry can be
// evaluated again later.
TEST_F(SlideAwardTest, ClearingAnEntryKeepsItsTextAndEvaluator) {
  constexpr uint32_t kEntry = 0x82E53B0C;
  put_u32(kEntry + 0, 1202);
  put_u32(kEntry + 4, 0x826A8408);
  put_u32(kEntry + 8, 30000);
  ctx.r3 = kEntry;
  sub_826A8508(ctx, base);
  EXPECT_EQ(u32(kEntry + 0), 1202u);
  EXPECT_EQ(u32(kEntry + 4), 0x826A8408u);
  EXPECT_EQ(u32(kEntry + 8), 0u);
}

}  // namespace
}  // namespace velra::test
