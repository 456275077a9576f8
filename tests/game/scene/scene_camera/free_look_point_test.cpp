// The scene camera's free-look point: the body point moved by two offsets
// that the pad's axes steer while the switch is off.
#include <bit>
#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kCharacter = 2, kInput = 1;
constexpr uint32_t kBody = 0x833B5310 + 2048 * kCharacter + 48;
constexpr uint32_t kRecord = 0x834A3508 + 44 * kInput;
constexpr uint32_t kFirst = 0x83983E84, kSecond = 0x83983E88, kSwitch = 0x83983E8C;
constexpr float kSide = 2.0f, kDepth = 3.0f, kRestValue = 0.5f, kFallbackValue = 0.25f;

class FreeLookPointTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x8228A5C0, 0.1f);            // axis dead zone
    put_f64(0x823EB800, kFallbackValue);  // fallback (also the approach's step floor)
    put_f32(0x822414CC, 0.0f);            // approach dead zone: the offset reaches its target
    put_f32(0x8228B9D8, 1.0f);            // approach divisor
    put_f32(0x820BD90C, 100.0f);          // approach step limit
    put_f32(0x82064468, kSide);
    put_f32(0x821CD704, kDepth);
    put_f32(0x823E9434, kRestValue);
    put_u32(0x82D791E8, kCharacter);
    put_u32(0x83426228, kInput);
    const float body[4] = {10.0f, 20.0f, 30.0f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kBody + 4 * i, body[i]);
  }

  void input(uint32_t flags, float first, float second) {
    put_u32(kRecord + 8, flags);
    put_f32(kRecord + 20, first);
    put_f32(kRecord + 24, second);
  }

  float lane(int i) const { return guest::v128_element(ctx.v[1], i); }

  // The point the offsets u and w give at heading a.
  void expect_point(float a, float u, float w) {
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    EXPECT_EQ(lane(0), 10.0f + kSide * (c * u));
    EXPECT_EQ(lane(1), 20.0f + kSide * w);
    EXPECT_EQ(lane(2), 30.0f + kDepth * (u * s));
    EXPECT_EQ(lane(3), 1.0f + kRestValue);
  }

  void run(uint32_t mode, float heading) {
    ctx.r5 = mode;
    ctx.f1 = heading;
    sub_8242ABC0(ctx, base);
  }
};

TEST_F(FreeLookPointTest, ModeZeroGivesTheBodyPointAndTouchesNothing) {
  put_u32(kBody + 12, 0x7FC00001);  // the point comes back bit for bit
  put_u32(kSwitch, 0);
  put_f32(kFirst, 4.0f);
  input(0x800, 1.0f, 1.0f);
  run(0, 0.7f);
  EXPECT_EQ(lane(0), 10.0f);
  EXPECT_EQ(lane(1), 20.0f);
  EXPECT_EQ(lane(2), 30.0f);
  EXPECT_EQ(std::bit_cast<uint32_t>(lane(3)), 0x7FC00001u);
  EXPECT_EQ(u32(kSwitch), 0u) << "the flag bit is not looked at";
  EXPECT_EQ(f32(kFirst), 4.0f);
}

TEST_F(FreeLookPointTest, AxesSteerTheOffsetsWhileTheSwitchIsOff) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float first, second, u, w;
  } cases[] = {
      {"both outside the dead zone", 0.5f, -0.75f, 0.5f, -0.75f},
      {"first inside the dead zone goes to the fallback", 0.05f, -0.75f, kFallbackValue, -0.75f},
      {"second negative inside the dead zone", 0.5f, -0.05f, 0.5f, kFallbackValue},
      {"NaN axis goes to the fallback", kNaN, 0.5f, kFallbackValue, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kSwitch, 0);
    put_f32(kFirst, 1.0f);
    put_f32(kSecond, 1.0f);
    input(0, c.first, c.second);
    run(1, 0.7f);
    EXPECT_EQ(f32(kFirst), c.u);
    EXPECT_EQ(f32(kSecond), c.w);
    EXPECT_EQ(u32(kSwitch), 0u);
    expect_point(0.7f, c.u, c.w);
  }
}

TEST_F(FreeLookPointTest, FlagBitFlipsTheSwitchEveryCall) {
  put_u32(kSwitch, 0);
  put_f32(kFirst, 1.5f);
  put_f32(kSecond, -1.0f);
  input(0x800 | 0x1, 0.5f, 0.5f);
  run(1, -2.0f);
  EXPECT_EQ(u32(kSwitch), 1u);
  EXPECT_EQ(f32(kFirst), 1.5f) << "frozen offsets keep their values";
  EXPECT_EQ(f32(kSecond), -1.0f);
  expect_point(-2.0f, 1.5f, -1.0f);  // and still move the point

  run(1, -2.0f);  // the bit still held: back on, the offsets follow again
  EXPECT_EQ(u32(kSwitch), 0u);
  EXPECT_EQ(f32(kFirst), 0.5f);
  EXPECT_EQ(f32(kSecond), 0.5f);
  expect_point(-2.0f, 0.5f, 0.5f);

  put_u32(kSwitch, 6);  // any non-zero value freezes; the flip is an XOR with 1
  input(0, 0.5f, 0.5f);
  put_f32(kFirst, 3.0f);
  run(1, 0.0f);
  EXPECT_EQ(u32(kSwitch), 6u);
  EXPECT_EQ(f32(kFirst), 3.0f);
  expect_point(0.0f, 3.0f, 0.5f);
}

}  // namespace
}  // namespace velra::test
