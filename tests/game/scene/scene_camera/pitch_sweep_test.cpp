// The pitch sweep's angle vector: a held sweep stays at its start value, a
// running one follows the cosine ease over the elapsed share of its length,
// unclamped past the end.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

class PitchSweepTest : public GameTest {
 protected:
  static constexpr uint32_t kState = 0x832BD610;
  static constexpr uint32_t kOut = 0x83E50000;
  static constexpr float kRest = -0.5f, kAngle = 1.5f, kOne = 1.0f, kHalf = 0.5f;
  static constexpr float kStart = 0.25f, kEnd = 0.75f, kHeading = 2.5f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kRest);
    put_f32(0x82064320, kAngle);
    put_f32(0x82063DE0, kOne);
    put_f32(0x820BD90C, kHalf);
    put_f32(kState + 12, kHeading);
    put_f32(kState + 16, kEnd);
    put_f32(kState + 20, kStart);
  }
  float sweep(uint32_t hold, float elapsed, float length) {
    put_u32(kState + 24, hold);
    put_f32(kState + 4, elapsed);
    put_f32(kState + 8, length);
    guest::fill_guest(base, kOut - 16, 0xAB, 48);
    ctx.r3 = kOut;
    ctx.r4 = 0x12345678;  // not read
    sub_8242C8F0(ctx, base);
    EXPECT_EQ(f32(kOut + 4), kHeading);
    EXPECT_EQ(f32(kOut + 8), kRest);
    EXPECT_EQ(f32(kOut + 12), kRest);
    EXPECT_EQ(u32(kOut - 4), 0xABABABABu) << "only the 16 bytes at r3 are written";
    EXPECT_EQ(u32(kOut + 16), 0xABABABABu);
    return f32(kOut);
  }
  static float eased(float u) {
    const float wave = static_cast<float>(std::cos(kAngle * (kOne + u))) + kOne;
    return kStart + ((kEnd - kStart) * wave) * kHalf;
  }
};

TEST_F(PitchSweepTest, HeldOrRunningSweep) {
  const struct {
    uint32_t hold;
    float elapsed, length, u;  // u < 0: the start value is expected
  } cases[] =
      {
          {1, 0.0f, 4.0f, -1.0f}, {1, 3.0f, 4.0f, -1.0f}, {7, 9.0f, 0.0f, -1.0f},
          {0, 0.0f, 4.0f, 0.0f},  {0, 2.0f, 4.0f, 0.5f},  {0, 4.0f, 4.0f, 1.0f},
          {0, 6.0f, 4.0f, 1.5f},  // past the end the cosine goes on
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hold << " " << c.elapsed << "/" << c.length);
    const float s = sweep(c.hold, c.elapsed, c.length);
    if (c.u < 0.0f) {
      EXPECT_EQ(s, kStart);
    } else {
      EXPECT_NEAR(s, eased(c.u), 1e-6f);
    }
  }
}

}  // namespace
}  // namespace velra::test
