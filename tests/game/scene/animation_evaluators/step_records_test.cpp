// The step record of two counts: the reciprocal steps keep the counts' signs,
// the largest index uses their magnitudes, and two empty counts give index 0.
#include <bit>
#include <cstdint>

#include "game_test.h"

namespace velra::test {
namespace {

class StepRecordTest : public GameTest {
 protected:
  static constexpr uint32_t kRecord = 0x83E00100;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, -0.0f);  // K0, told apart from a computed 0
    put_f32(0x82063DE0, 1.0f);
  }
};

TEST_F(StepRecordTest, StepsAndLargestIndex) {
  struct Case {
    int32_t a, b;
    float step_a, step_b;
    int32_t last;
  } const cases[] = {
      {4, 0, 0.25f, -0.0f, 3},
      {-3, 2, static_cast<float>(1.0 / -3), 0.5f, 2},
      {0, 0, -0.0f, -0.0f, 0},
      {0, 1, -0.0f, 1.0f, 0},
      {1, -7, 1.0f, static_cast<float>(1.0 / -7), 6},
  };
  for (const Case& c : cases) {
    put_u32(kRecord + 8, 0xAAAAAAAA);
    ctx.r3 = kRecord, ctx.r4 = guest::sign_extend(c.a), ctx.r5 = guest::sign_extend(c.b);
    sub_825B3C30(ctx, base);
    EXPECT_EQ(std::bit_cast<uint32_t>(f32(kRecord)), std::bit_cast<uint32_t>(c.step_a)) << c.a;
    EXPECT_EQ(std::bit_cast<uint32_t>(f32(kRecord + 4)), std::bit_cast<uint32_t>(c.step_b)) << c.b;
    EXPECT_EQ(static_cast<int32_t>(u32(kRecord + 8)), c.last) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace velra::test
