// Prediction coefficients of the block codec from a cutoff and a rate, in
// single-precision steps, directly and through a decode job.
#include <utility>

#include "game_test.h"
#include "sound/stream_layer/decode_jobs.h"

namespace velra::test {
namespace {

using game::stream_layer::DecodeJob;

constexpr uint32_t kOut = 0x40100000;
constexpr uint32_t kJob = game::stream_layer::kDecodeJobs + 7 * 60;

class AdpcmCoefficientsTest : public GameTest {
 protected:
  std::pair<int16_t, int16_t> coefficients(int32_t cutoff, int32_t rate) {
    put_u32(kOut, 0xEEEEEEEE);
    ctx.r3 = guest::sign_extend(cutoff);
    ctx.r4 = guest::sign_extend(rate);
    ctx.r5 = kOut;
    ctx.r6 = kOut + 2;
    sub_829B7360(ctx, base);
    return {static_cast<int16_t>(u16(kOut)), static_cast<int16_t>(u16(kOut + 2))};
  }
};

// c = ((d - sqrt((d - b)(d + b))) / b with d = sqrt 2 - cos(2 pi f / r), b =
// sqrt 2 - 1; c1 = 8192 c and c2 = -4096 c^2, truncated. A cutoff of 0 is the
// pole at 1 (2 and -1 in 12-bit fixed point); a rate of 0 makes every step
// not a number, whose conversion's low half is 0.
TEST_F(AdpcmCoefficientsTest, CoefficientsOfCutoffAndRate) {
  struct Case {
    int32_t cutoff, rate;
    int16_t c1, c2;
  } cases[] = {
      {500, 44100, 7334, -3283},
      {1000, 48000, 6687, -2729},
      {0, 44100, 8192, -4096},
      {500, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(coefficients(c.cutoff, c.rate), std::make_pair(c.c1, c.c2));
  }
}

// A job's coefficients: r4 the rate, r5 the cutoff (the other order gives
// 1593 and -154), into +48 and +50; the words around them stay.
TEST_F(AdpcmCoefficientsTest, JobCoefficientsTakeRateThenCutoff) {
  put_u16(kJob + 46, 0x1234);
  put_u16(kJob + DecodeJob::kSequence, 0x5678);
  ctx.r3 = kJob;
  ctx.r4 = 44100;
  ctx.r5 = 500;
  sub_829B9E38(ctx, base);
  EXPECT_EQ(static_cast<int16_t>(u16(kJob + DecodeJob::kCoefficient1)), 7334);
  EXPECT_EQ(static_cast<int16_t>(u16(kJob + DecodeJob::kCoefficient2)), -3283);
  EXPECT_EQ(u16(kJob + 46), 0x1234);
  EXPECT_EQ(u16(kJob + DecodeJob::kSequence), 0x5678);
}

}  // namespace
}  // namespace velra::test
