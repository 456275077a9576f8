// Block decode jobs: the busy rule of submit and start, the run through the
// stereo decoder with the job's own history and sequence, the odd-result
// word, and the copies of the decoder state to and from a format record.
#include "game_test.h"
#include "sound/stream_layer/adpcm_block_kernel.h"
#include "sound/stream_layer/decode_jobs.h"
#include "sound/stream_layer/format_records.h"

namespace velra::test {
namespace {

using game::stream_layer::DecodeJob;
using game::stream_layer::kDecodeJobs;
using game::stream_layer::kOddStereoResult;
using game::stream_layer::StreamFormatRecord;

constexpr uint32_t kJob = kDecodeJobs + 5 * 60;
constexpr uint32_t kRecord = 0x40100000;
constexpr uint32_t kSource = 0x40110000;
constexpr uint32_t kLeft = 0x40120000;
constexpr uint32_t kRight = 0x40121000;

class DecodeJobsTest : public GameTest {
 protected:
  void call(void (*routine)(PPCContext&, uint8_t*), uint32_t r3, uint64_t r4 = 0, uint64_t r5 = 0,
            uint64_t r6 = 0, uint64_t r7 = 0) {
    ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5, ctx.r6 = r6, ctx.r7 = r7;
    routine(ctx, base);
  }
  int32_t job_word(uint32_t field) const { return static_cast<int32_t>(u32(kJob + field)); }
  int16_t job_half(uint32_t field) const { return static_cast<int16_t>(u16(kJob + field)); }
};

// Submit stores only into an idle job; start moves idle to submitted with a
// cleared result; acknowledge takes only a done job back to idle.
TEST_F(DecodeJobsTest, BusyJobsTakeNoRequest) {
  call(sub_829B9EF8, kJob, 0x11, 7, 0x33, 0x44);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(job_word(DecodeJob::kKind), 1);
  EXPECT_EQ(u32(kJob + DecodeJob::kSource), 0x11u);
  EXPECT_EQ(job_word(DecodeJob::kAmount), 7);
  EXPECT_EQ(u32(kJob + DecodeJob::kOutput), 0x33u);
  EXPECT_EQ(u32(kJob + DecodeJob::kSecondOutput), 0x44u);
  put_u32(kJob + DecodeJob::kResult, 99);
  call(sub_829B9F68, kJob);
  EXPECT_EQ(job_word(DecodeJob::kState), 1);
  EXPECT_EQ(job_word(DecodeJob::kResult), 0);

  for (int32_t state : {1, 2, 3}) {
    SCOPED_TRACE(state);
    put_u32(kJob + DecodeJob::kState, static_cast<uint32_t>(state));
    put_u32(kJob + DecodeJob::kResult, 99);
    call(sub_829B9F30, kJob, 0x55, 8, 0x66, 0x77);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(job_word(DecodeJob::kKind), 1);
    EXPECT_EQ(u32(kJob + DecodeJob::kSource), 0x11u);
    call(sub_829B9F68, kJob);
    EXPECT_EQ(job_word(DecodeJob::kResult), 99);
    call(sub_829B9FA0, kJob);
    EXPECT_EQ(job_word(DecodeJob::kState), state == 3 ? 0 : state);
  }
  call(sub_829B9F30, kJob, 0x55, 8, 0x66, 0x77);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(job_word(DecodeJob::kKind), 2);
  EXPECT_EQ(u32(kJob + DecodeJob::kSecondOutput), 0x77u);
}

// A two-plane job runs the stereo decoder on its own fields: the history at
// +40 and +44, the coefficients, and the sequence at +52 stepped with +54 and
// +56. Its answer lands in +16; an odd answer (1, 3, not -1) sets the word.
TEST_F(DecodeJobsTest, RunDecodesThroughTheJobAndMarksOddAnswers) {
  struct Case {
    int32_t amount;
    int32_t answer;
    bool odd;
  } cases[] = {{2, 2, false}, {3, 3, true}, {1, 1, true}, {-1, -1, false}, {4, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    SetUp();
    put_u16(kSource, 0x0002);       // left scale 3
    put_u8(kSource + 2, 0x10);      // first left code 1
    put_u16(kSource + 18, 0x0000);  // right scale 1
    put_u16(kSource + 36, 0x8000);  // the second pair ends the data
    put_u16(kJob + 40, 100);        // left s1 (its s2 at +42 is 0)
    put_u16(kJob + DecodeJob::kCoefficient1, 4096);
    put_u16(kJob + DecodeJob::kMultiplier, 2);
    put_u16(kJob + DecodeJob::kIncrement, 1);
    call(sub_829B9F30, kJob, kSource, static_cast<uint32_t>(c.amount), kLeft, kRight);
    call(sub_829B9FC0, kJob);  // not started: the job stays idle
    EXPECT_EQ(job_word(DecodeJob::kState), 0);
    call(sub_829B9F68, kJob);
    call(sub_829B9FC0, kJob);
    EXPECT_EQ(job_word(DecodeJob::kState), 3);
    EXPECT_EQ(job_word(DecodeJob::kResult), c.answer);
    EXPECT_EQ(u32(kOddStereoResult), c.odd ? 1u : 0u);
    if (c.amount >= 2) {
      EXPECT_EQ(static_cast<int16_t>(u16(kLeft)), 3 + 100);
      EXPECT_EQ(job_half(DecodeJob::kSequence), 3);  // 0 -> 1 -> 3
    }
    call(sub_829B9FC0, kJob);  // a done job stays done
    EXPECT_EQ(job_word(DecodeJob::kResult), c.answer);
  }
}

// A one-plane job runs the mono decoder on its history at +40, coefficient
// +48 and sequence +52; its answer never sets the odd-result word.
TEST_F(DecodeJobsTest, OnePlaneJobRunsTheMonoDecoder) {
  put_u16(kSource, 0x0002);       // scale 3
  put_u8(kSource + 2, 0x10);      // first code 1
  put_u16(kSource + 18, 0x8000);  // the second block ends the data
  put_u16(kJob + 40, 100);
  put_u16(kJob + DecodeJob::kCoefficient1, 4096);
  put_u16(kJob + DecodeJob::kMultiplier, 2);
  put_u16(kJob + DecodeJob::kIncrement, 1);
  call(sub_829B9EF8, kJob, kSource, 3, kLeft, 0);
  call(sub_829B9F68, kJob);
  call(sub_829B9FC0, kJob);
  EXPECT_EQ(job_word(DecodeJob::kState), 3);
  EXPECT_EQ(job_word(DecodeJob::kResult), 1);
  EXPECT_EQ(u32(kOddStereoResult), 0u);
  EXPECT_EQ(static_cast<int16_t>(u16(kLeft)), 3 + 100);
  EXPECT_EQ(job_half(DecodeJob::kSequence), 1);
}

// The stream entries address the job from the record's +8: source +72, left
// plane +92 plus 2 x the +104 samples in it, the right plane 2 x +100 bytes
// further; the two-plane amount is twice r4. Both start the job.
TEST_F(DecodeJobsTest, StreamSubmitsAddressTheRecordsPlanes) {
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    int32_t kind, amount;
    uint32_t right;
  } cases[] = {
      {sub_829B8CF0, 1, 5, 0},
      {sub_829B8D48, 2, 10, 0x40200000 + 2 * 3 + 2 * 0x300},
  };
  for (const auto& c : cases) {
    SetUp();
    put_u32(kRecord + StreamFormatRecord::kDecodeJob, kJob);
    put_u32(kRecord + StreamFormatRecord::kSource, kSource);
    put_u32(kRecord + StreamFormatRecord::kOutput, 0x40200000);
    put_u32(kRecord + StreamFormatRecord::kPlaneSamples, 0x300);
    put_u32(kRecord + StreamFormatRecord::kOutputPosition, 3);
    call(c.routine, kRecord, 5);
    EXPECT_EQ(job_word(DecodeJob::kKind), c.kind);
    EXPECT_EQ(u32(kJob + DecodeJob::kSource), kSource);
    EXPECT_EQ(job_word(DecodeJob::kAmount), c.amount);
    EXPECT_EQ(u32(kJob + DecodeJob::kOutput), 0x40200000u + 6);
    EXPECT_EQ(u32(kJob + DecodeJob::kSecondOutput), c.right);
    EXPECT_EQ(job_word(DecodeJob::kState), 1);
  }
}

// The record's pairs A {+172, +174} and B {+176, +178} interleave into the
// job's +40 A0, +42 B0, +44 A1, +46 B1; the parameters keep their low 16
// bits; saving brings back exactly what was loaded.
TEST_F(DecodeJobsTest, DecoderStateTravelsBetweenRecordAndJob) {
  put_u32(kRecord + StreamFormatRecord::kDecodeJob, kJob);
  put_bytes(kRecord + 166, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06,  // sequence parameters
                            0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24});  // pairs A, B
  call(sub_829B8AB0, kRecord);
  EXPECT_EQ(bytes(kJob + 40, 8),
            (std::vector<uint8_t>{0x11, 0x12, 0x21, 0x22, 0x13, 0x14, 0x23, 0x24}));
  EXPECT_EQ(bytes(kJob + 52, 6), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
  const auto saved = bytes(kRecord + 166, 14);
  put_bytes(kRecord + 166, std::vector<uint8_t>(14, 0).data(), 14);
  call(sub_829B8A60, kRecord);
  EXPECT_EQ(bytes(kRecord + 166, 14), saved);

  call(sub_829B9EA0, kJob, 0x12345678, 0xFFFF8001, 0x7FFF);
  EXPECT_EQ(bytes(kJob + 52, 6), (std::vector<uint8_t>{0x56, 0x78, 0x80, 0x01, 0x7F, 0xFF}));

  put_u32(kJob + DecodeJob::kState, 3);
  call(sub_829B9F88, kJob);
  EXPECT_EQ(job_word(DecodeJob::kState), 0);
  EXPECT_EQ(bytes(kJob + 40, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(kJob + 52, 2), (std::vector<uint8_t>{0x56, 0x78}));
}

// Clearing the table zeroes its 1,920 bytes and nothing past them.
TEST_F(DecodeJobsTest, ClearingTheTableStopsAtItsEnd) {
  put_u32(kDecodeJobs, 1);
  put_u32(kDecodeJobs + 1916, 1);
  put_u32(kDecodeJobs + 1920, 0xA5A5A5A5);
  sub_829B9D78(ctx, base);
  EXPECT_EQ(u32(kDecodeJobs), 0u);
  EXPECT_EQ(u32(kDecodeJobs + 1916), 0u);
  EXPECT_EQ(u32(kDecodeJobs + 1920), 0xA5A5A5A5u);
}

}  // namespace
}  // namespace velra::test
