// The ease-out curve: start + (end - start) x (c1 - (c1 - t)^3) with the
// progress t = step / duration clamped to the image's c0 and c1.
#include <cmath>

#include "records_fixture.h"

namespace velra::test {
namespace {

class VacEasingTest : public VacRecordsTest {
 protected:
  float ease(int32_t step, int32_t duration, float start, float end) {
    ctx.r3 = guest::sign_extend(step);
    ctx.r4 = guest::sign_extend(duration);
    ctx.f1 = start;
    ctx.f2 = end;
    sub_826C8F40(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  void constants(float one, float zero) {
    put_f32(0x82063DE0, one);
    put_f32(0x823E9434, zero);
  }
};

TEST_F(VacEasingTest, CubicEaseOutBetweenStartAndEnd) {
  constants(1.0f, 0.0f);
  struct Case {
    int32_t step, duration;
    float start, end, value;
  };
  const Case cases[] = {
      {1, 4, 10.0f, 20.0f, 15.78125f},  // t = 1/4: 1 - (3/4)^3 = 37/64
      {2, 4, 10.0f, 20.0f, 18.75f},     // t = 1/2: 7/8
      {3, 4, 20.0f, 10.0f, 10.15625f},  // downwards: 63/64 of the way
      {4, 4, 10.0f, 20.0f, 20.0f},     {9, 4, 10.0f, 20.0f, 20.0f}, {0, 15, 10.0f, 20.0f, 10.0f},
      {-3, 15, 10.0f, 20.0f, 10.0f},   {5, 0, 10.0f, 20.0f, 20.0f},  // +infinity clamps to the end
      {-5, 0, 10.0f, 20.0f, 10.0f},                                  // -infinity to the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << "/" << c.duration);
    EXPECT_EQ(ease(c.step, c.duration, c.start, c.end), c.value);
  }
  EXPECT_TRUE(std::isnan(ease(0, 0, 10.0f, 20.0f))) << "0 / 0 passes the clamp";
}

TEST_F(VacEasingTest, TheCurveUsesTheImagesBounds) {
  // c1 = 2: at the end u = 0 and the curve gives c1, so start + 2 (end - start).
  constants(2.0f, 0.5f);
  EXPECT_EQ(ease(8, 4, 10.0f, 20.0f), 30.0f);
  // Below c0 = 0.5 the progress is 0.5: u = 1.5, e = 2 - 3.375 = -1.375.
  EXPECT_EQ(ease(0, 4, 10.0f, 20.0f), -3.75f);
  // t = 1.5 lies between the bounds: u = 0.5, e = 1.875.
  EXPECT_EQ(ease(6, 4, 10.0f, 20.0f), 28.75f);
}

}  // namespace
}  // namespace velra::test
