// The animated-parameter randomiser: which draw lands in which field.
#include <cmath>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

// Checks a routine that fills an animated-parameter record from three random draws. The fixture
// predicts the draws by running the same generator from a fixed seed, then reseeds it so that the
// routine meets the same sequence. The results are compared exactly, and five words that must stay
// unwritten are checked against a fill pattern.
constexpr uint32_t kGenerator = 0x83DC6870, kGeneratorLock = 0x83DC7238;
constexpr uint32_t kRandomScale = 0x823EC090;
constexpr uint32_t kRecords = 0x83E00100;
constexpr uint32_t kRange = 0x83E00080;

class ParameterRandomiserTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ctx.r3 = kGeneratorLock;
    RtlInitializeCriticalSection(ctx, base);
    put_f32(kRandomScale, 0x1p-32f);
    put_f32(0x823E9434, 0.0f);  // the time restarts here
    put_f32(0x821CE4A4, 2.0f);  // rate range
    put_f32(0x82063DE0, 1.0f);  // taken off the rate draw
  }
  void seed(uint32_t value) {
    ctx.r3 = kGenerator;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  // The three draws the randomiser takes, from a fresh seed.
  void expected_draws(float& u1, float& u2, float& r) {
    seed(77);
    sub_8273F948(ctx, base);
    u1 = static_cast<float>(ctx.f1);
    sub_8273F948(ctx, base);
    u2 = static_cast<float>(ctx.f1);
    // The range goes in by address, so r3 points at a guest float holding 2.0.
    put_f32(kRange, 2.0f);
    ctx.r3 = kRange;
    sub_8273F890(ctx, base);
    r = static_cast<float>(ctx.f1);
    // Rewinds the generator; otherwise the routine would take the fourth to sixth draws and the
    // predictions would not match.
    seed(77);
  }
};

TEST_F(ParameterRandomiserTest, DrawsValuePhaseAndRateInOrder) {
  struct Case {
    const char* what;
    float low, high, amplitude;
  };
  const Case cases[] = {
      {"ordered bounds", 2.0f, 6.0f, 0.5f},
      {"equal bounds: the bound exactly", 3.25f, 3.25f, 4.0f},
      {"reversed bounds: from +4 towards +8", 6.0f, 2.0f, -1.0f},
      {"amplitude 0: no rate", 1.0f, 9.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t rec = kRecords;
    for (uint32_t w = 0; w < 12; ++w) put_u32(rec + 4 * w, 0xC0DE0000u + w);
    put_f32(rec + 4, c.low);
    put_f32(rec + 8, c.high);
    put_f32(rec + 16, c.amplitude);
    float u1, u2, r;
    expected_draws(u1, u2, r);
    ctx.r3 = rec;
    sub_825D80B8(ctx, base);
    // The fused multiply-add rounds once, which the exact comparison depends on. Reversed bounds
    // need no swap: 6 and 2 with u1 = 0.25 give 6 - 4 * 0.25 = 5.
    EXPECT_EQ(f32(rec), guest::fma(c.high - c.low, u1, c.low));
    if (c.low == c.high) {
      EXPECT_EQ(f32(rec), c.low);
    }
    EXPECT_EQ(f32(rec + 12), u2);
    // With r = 1.5 and amplitude 0.5 the rate is 0.25; an r below 1 turns the sign round.
    EXPECT_EQ(f32(rec + 20), (r - 1.0f) * c.amplitude);
    if (c.amplitude == 0.0f) {
      EXPECT_EQ(std::fabs(f32(rec + 20)), 0.0f);
    }
    EXPECT_EQ(f32(rec + 44), 0.0f);
    for (uint32_t w = 6; w < 11; ++w) EXPECT_EQ(u32(rec + 4 * w), 0xC0DE0000u + w) << w;
  }
}

}  // namespace
}  // namespace velra::test
