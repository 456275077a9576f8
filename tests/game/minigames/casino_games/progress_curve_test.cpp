// The progress curve: r3 / r4 clamped to the image's ratio bounds, then a
// linear step from one end of the pair to the other.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kEnds = 0x83100000;

class ProgressCurveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Bounds other than 0 and 1, so a clamp shows which bound it took.
    put_f32(0x823E9434, 0.25f);
    put_f32(0x82063DE0, 0.75f);
    put_f32(kEnds, 2.0f);
    put_f32(kEnds + 4, 6.0f);
  }
  float curve(int32_t numerator, int32_t denominator, uint32_t direction) {
    ctx.r3 = static_cast<uint32_t>(numerator);
    ctx.r4 = static_cast<uint32_t>(denominator);
    ctx.r5 = kEnds;
    ctx.r6 = direction;
    ctx.f1 = -1.0;
    sub_8244EB40(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(ProgressCurveTest, InterpolatesClampsAndTurnsWithBitZero) {
  struct Case {
    int32_t numerator, denominator;
    uint32_t direction;
    float expected;
  };
  const Case cases[] = {
      {3, 10, 0, 3.2f},                              // 2 + 0.3 * 4
      {3, 10, 1, 4.8f},                              // 6 - 0.3 * 4
      {3, 10, 2, 3.2f},                              // only bit 0 counts
      {3, 10, 0xFFFFFFFF, 4.8f}, {-3, 10, 0, 3.0f},  // below the low bound: 0.25
      {3, -10, 1, 5.0f},                             // negative denominator: low bound too
      {9, 10, 0, 5.0f},                              // above the high bound: 0.75
      {9, 10, 1, 3.0f},          {0x7FFFFFFF, 1, 0, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator << " d=" << c.direction);
    EXPECT_FLOAT_EQ(curve(c.numerator, c.denominator, c.direction), c.expected);
  }
}

TEST_F(ProgressCurveTest, ZeroDurationAnswersTheFarEndNotNaN) {
  // 0 / 0 would be NaN and slip through both clamps; n / 0 would clamp to the
  // high bound. A zero duration is complete: the far end exactly.
  for (int32_t numerator : {0, 5, -5}) {
    SCOPED_TRACE(numerator);
    EXPECT_EQ(curve(numerator, 0, 0), 6.0f);
    EXPECT_EQ(curve(numerator, 0, 1), 2.0f);
  }
}

}  // namespace
}  // namespace velra::test
