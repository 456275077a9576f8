// The clamped-ratio interpolations: two floats by a frame ratio, a window's
// rectangle by its opening, and the slide fade of a list element.
#include <cmath>

#include "records_fixture.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kLow = 0x823E9434, kHigh = 0x82063DE0, kFadePair = 0x82BF6DE8;
constexpr uint32_t kOut = 0x83E40000, kEnds = 0x83E40020, kWindow = 0x83E40060;
constexpr uint32_t kElement = 0x83E40100, kParams = 0x83E40200;

class VacClampedRatioTest : public VacRecordsTest {
 protected:
  float lerp(int32_t elapsed, int32_t duration, float a, float b) {
    ctx.r3 = guest::sign_extend(elapsed);
    ctx.r4 = guest::sign_extend(duration);
    ctx.f1 = a;
    ctx.f2 = b;
    sub_826C4478(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  float fade(int8_t direction, uint8_t steps, float step_time, int32_t frame) {
    put_u8(kElement + 0x1F, static_cast<uint8_t>(direction));
    put_u8(kParams + 0x16, steps);
    put_f32(kParams + 0x10, step_time);
    ctx.r3 = kElement;
    ctx.r4 = kParams;
    ctx.r5 = guest::sign_extend(frame);
    sub_826C5920(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

// Bounds 0.25 and 0.75 of the image: the ratio is clamped to them, read as
// signed words, and 0 / 0 passes the clamp as NaN.
TEST_F(VacClampedRatioTest, TwoFloatsByTheClampedRatio) {
  put_f32(kLow, 0.25f);
  put_f32(kHigh, 0.75f);
  struct Case {
    int32_t elapsed, duration;
    float value;
  } const cases[] = {
      {2, 4, 15.0f},    // 0.5 lies inside
      {9, 4, 17.5f},    // above: the upper bound
      {0, 4, 12.5f},    // below: the lower bound
      {-2, -4, 15.0f},  // both negative: 0.5
      {5, 0, 17.5f},    // +infinity
      {-5, 0, 12.5f},   // -infinity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed << "/" << c.duration);
    EXPECT_EQ(lerp(c.elapsed, c.duration, 10.0f, 20.0f), c.value);
  }
  EXPECT_TRUE(std::isnan(lerp(0, 0, 10.0f, 20.0f)));
  EXPECT_EQ(lerp(3, 4, 20.0f, 10.0f), 12.5f) << "downwards, clamped to 0.75";
}

// Opening and closing windows move the rectangle along their ratio (the
// duration a signed halfword); an open window shows the end rectangle; any
// other state leaves the output alone.
TEST_F(VacClampedRatioTest, RectangleFollowsTheWindowsOpening) {
  put_f32(kLow, 0.0f);
  put_f32(kHigh, 1.0f);
  for (uint32_t i = 0; i < 4; ++i) {
    put_f32(kEnds + 4 * i, 10.0f * static_cast<float>(i));
    put_f32(kEnds + 16 + 4 * i, 100.0f + 10.0f * static_cast<float>(i));
  }
  auto& w = guest::at<game::ui::UiWindow>(base, kWindow);
  struct Case {
    uint32_t state;
    int32_t counter;
    uint16_t frames;
    float first;  // output[0]; the others follow by 10 (or stay at -1)
  } const cases[] = {
      {1, 1, 4, 25.0f},     {4, 3, 4, 75.0f}, {1, 9, 4, 100.0f},
      {1, 2, 0xFFFF, 0.0f},  // a duration of -1: the ratio is -2, the start
      {2, 1, 4, 100.0f},    {0, 1, 4, -1.0f}, {3, 1, 4, -1.0f},
      {5, 1, 4, -1.0f},     {6, 1, 4, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.counter << "/" << c.frames);
    for (uint32_t i = 0; i < 4; ++i) put_f32(kOut + 4 * i, -1.0f);
    w.state = c.state;
    w.counter = c.counter;
    w.frames = c.frames;
    call(sub_826C5EF0, kOut, kEnds, kWindow);
    for (uint32_t i = 0; i < 4; ++i) {
      const float expected = c.first < 0 ? -1.0f : c.first + 10.0f * static_cast<float>(i);
      EXPECT_EQ(f32(kOut + 4 * i), expected) << i;
    }
  }
}

// The fade pair {0, 0.8} at frames / the step time truncated to an integer.
// An entering element fades before frame 0; a leaving one once its frame
// passes (step count - 1) step times; other directions never fade. No fade
// answers the image's upper bound.
TEST_F(VacClampedRatioTest, SlideFadeOfEnteringAndLeavingElements) {
  put_f32(kLow, 0.0f);
  put_f32(kHigh, 0.9f);
  put_f32(kFadePair, 0.0f);
  put_f32(kFadePair + 4, 0.8f);
  struct Case {
    const char* what;
    int8_t direction;
    uint8_t steps;
    float step_time;
    int32_t frame;
    float value;
  } const cases[] = {
      {"entering at frame 0", 1, 3, 6.9f, 0, 0.9f},
      {"entering 3 frames early: 3 / 6", 1, 3, 6.9f, -3, 0.4f},
      {"leaving before 2 x 4.5", -1, 3, 4.5f, 9, 0.9f},
      {"leaving 3 past: 3 / 4", -1, 3, 4.5f, 12, 0.6f},
      {"leaving 1 past: 1 / 4", -1, 3, 4.5f, 10, 0.2f},
      {"no steps: past -4.5 is 0", -1, 0, 4.5f, -4, 0.9f},
      {"no steps: -3 + 4.5 truncated to 1", -1, 0, 4.5f, -3, 0.2f},
      {"still", 0, 3, 4.5f, -3, 0.9f},
      {"direction 2", 2, 3, 4.5f, 12, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(fade(c.direction, c.steps, c.step_time, c.frame), c.value);
  }
}

}  // namespace
}  // namespace velra::test
