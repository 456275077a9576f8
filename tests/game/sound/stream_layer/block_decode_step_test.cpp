// The decode step of format kind 0: the batch it sizes from the output
// query's answer and the record's fields, the samples and bytes it accounts
// from the job's real run, the fold of the samples past the capacity, and the
// busy job that holds the step.
#include "format_record_fixture.h"
#include "sound/stream_layer/adpcm_block_kernel.h"
#include "sound/stream_layer/decode_jobs.h"

namespace velra::test {
namespace {

using sl::DecodeJob;

constexpr uint32_t kBlocks = 0x40200000;
constexpr uint32_t kPlanes = 0x40300000;
constexpr uint16_t kGuard = 0xA5A5;

class BlockDecodeStepTest : public FormatRecordTest {
 protected:
  struct Format {
    int32_t per_block, remaining, position, room, capacity, input, channels;
    int32_t stride = 2000;
  };

  void SetUp() override {
    FormatRecordTest::SetUp();
    queries = 0;
    consumed.clear();
    // Every sample of a block differs: byte i has the signed high code i and
    // the low code i, whose table value is 1000 + i (scale 1, no prediction).
    for (uint32_t i = 0; i < 16; ++i) put_u32(sl::adpcm::kLowCodeTable + 4 * i, 1000 + i);
    for (uint32_t block = 0; block < 40; ++block) {
      put_u16(kBlocks + 18 * block, 0);
      for (uint32_t i = 0; i < 16; ++i) put_u8(kBlocks + 18 * block + 2 + i, (i << 4) | i);
    }
    for (uint32_t i = 0; i < 8000; ++i) put_u16(kPlanes + 2 * i, kGuard);
  }

  void set_format(const Format& f) {
    auto& r = record();
    r.transfer = sl::kTransferFilled;
    r.conv_channels = static_cast<uint32_t>(f.channels);
    r.conv_frame_bytes = 18;
    r.conv_frames_block = static_cast<uint32_t>(f.per_block);
    r.conv_base = kPlanes;
    r.conv_capacity = f.capacity;
    r.out_capacity = f.capacity;
    r.conv_stride = f.stride;
    r.source = kBlocks;
    r.source_frames = f.input;
    r.query_third = static_cast<uint32_t>(f.remaining);  // the query leaves it
    query_position = f.position;
    query_room = f.room;
  }
  int32_t job_word(uint32_t field) const { return static_cast<int32_t>(u32(kJob + field)); }
  // Sample k of a block as the fixture's blocks decode.
  static uint16_t block_sample(uint32_t k) {
    const uint32_t i = k / 2;
    return static_cast<uint16_t>(k % 2 == 0 ? static_cast<int8_t>(i << 4) >> 4 : 1000 + i);
  }
  uint16_t plane(uint32_t p, int32_t stride, uint32_t index) const {
    return u16(kPlanes + 2 * (p * static_cast<uint32_t>(stride) + index));
  }
};

// One pass from transfer 1 to 3. The blocks per channel are the fewest of the
// input's, the room's, those that end the stream and those that reach the
// capacity; each case makes a different one the least, with a value its
// neighbours would not give. The samples past the stream's end are not
// counted; the bytes are the blocks decoded x 18.
TEST_F(BlockDecodeStepTest, BatchIsTheLeastOfInputRoomStreamAndCapacity) {
  struct Case {
    const char* what;
    Format format;
    int32_t asked;  // job block count (both channels)
    int32_t samples, bytes;
  } cases[] = {
      // Q = 2, S = 24, F = (1000 + 24) / 32 = 32, T = 32: 2 blocks, 64 - 24.
      {"stream ends in the batch", {32, 40, 0, 1000, 1000, 10, 1}, 2, 40, 36},
      // The stream ends within the room: it takes the overshoot, (50 + 24) / 32 =
      // 2 blocks, not 50 / 32 = 1.
      {"room with the last block's overshoot", {32, 40, 0, 50, 1000, 10, 1}, 2, 40, 36},
      // The stream goes on past the room: 90 / 32 = 2, not (90 + 24) / 32.
      {"room alone", {32, 1000, 0, 90, 1000, 10, 1}, 2, 64, 36},
      // T = (1000 - 990 + 31) / 32 = 1.
      {"capacity", {32, 1000, 990, 1000, 1000, 10, 1}, 1, 32, 18},
      // 7 blocks of both channels: 3 per channel, the job gets 6.
      {"stereo input", {32, 1000, 0, 1000, 1000, 7, 2}, 6, 96, 108},
      // No samples per block: every division gives 0, nothing is decoded.
      {"no samples per block", {0, 0, 0, 1000, 1000, 10, 1}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    set_format(c.format);
    call(sub_829B8FB8);
    EXPECT_EQ(record().transfer.get(), sl::kTransferReported);
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(job_word(DecodeJob::kAmount), c.asked);
    EXPECT_EQ(job_word(DecodeJob::kState), sl::kJobIdle);
    EXPECT_EQ(record().last_frames.get(), c.samples);
    EXPECT_EQ(record().last_bytes.get(), c.bytes);
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_EQ(consumed[0],
              (Call{kUser + 4, static_cast<uint32_t>(c.bytes), static_cast<uint32_t>(c.samples)}));
  }
}

// The job's output starts at the write position; the samples it writes past
// the capacity (990 + 32 - 1000 = 22 per plane) move to the start of each
// plane, and nothing else moves.
TEST_F(BlockDecodeStepTest, SamplesPastTheCapacityFoldToEachPlanesStart) {
  for (const int32_t channels : {1, 2}) {
    SCOPED_TRACE(channels);
    SetUp();
    set_format({32, 1000, 990, 1000, 1000, 2 * channels, channels, 1100});
    call(sub_829B8FB8);
    EXPECT_EQ(record().last_frames.get(), 32);
    for (uint32_t p = 0; p < static_cast<uint32_t>(channels); ++p) {
      EXPECT_EQ(plane(p, 1100, 990), block_sample(0));
      EXPECT_EQ(plane(p, 1100, 1021), block_sample(31));
      for (uint32_t i = 0; i < 22; ++i) EXPECT_EQ(plane(p, 1100, i), block_sample(10 + i)) << i;
      EXPECT_EQ(plane(p, 1100, 22), kGuard);
      EXPECT_EQ(plane(p, 1100, 1022), kGuard);
    }
  }
}

// A batch ended early by an end-marked block is accounted by what the job
// decoded: 1 of 2 blocks is 32 samples and 18 bytes, none taken off for the
// stream's end, which the batch did not reach.
TEST_F(BlockDecodeStepTest, EndMarkedBatchIsAccountedByTheBlocksDecoded) {
  put_u16(kBlocks + 18, sl::adpcm::kEndMark);
  set_format({32, 40, 0, 1000, 1000, 10, 1});
  call(sub_829B8FB8);
  EXPECT_EQ(job_word(DecodeJob::kAmount), 2);
  EXPECT_EQ(record().last_frames.get(), 32);
  EXPECT_EQ(record().last_bytes.get(), 18);
}

// A busy job holds the step at 1 without a query; once it is idle the next
// pass runs the whole step.
TEST_F(BlockDecodeStepTest, BusyJobHoldsTheStep) {
  set_format({32, 40, 0, 1000, 1000, 10, 1});
  put_u32(kJob + DecodeJob::kState, sl::kJobDone);
  call(sub_829B8FB8);
  EXPECT_EQ(record().transfer.get(), sl::kTransferFilled);
  EXPECT_EQ(queries, 0);
  EXPECT_TRUE(consumed.empty());
  put_u32(kJob + DecodeJob::kState, sl::kJobIdle);
  call(sub_829B8FB8);
  EXPECT_EQ(record().transfer.get(), sl::kTransferReported);
  EXPECT_EQ(consumed.size(), 1u);
  // A reported step is left for the stream layer to end.
  call(sub_829B8FB8);
  EXPECT_EQ(consumed.size(), 1u);
}

// With no samples per block the stream's end counts every remaining sample
// as produced (5,000 past a capacity of 1,000); the fold still moves only
// what the job wrote, nothing: the planes stay untouched.
TEST_F(BlockDecodeStepTest, FoldMovesNoMoreThanTheJobWrote) {
  for (const int32_t channels : {1, 2}) {
    SCOPED_TRACE(channels);
    SetUp();
    set_format({0, 5000, 0, 1000, 1000, 10, channels});
    for (uint32_t i = 1000; i < 8000; ++i) put_u16(kPlanes + 2 * i, 0x1111);
    call(sub_829B8FB8);
    EXPECT_EQ(record().last_frames.get(), 5000);
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(u16(kPlanes + 2 * i), kGuard) << i;
  }
}

// The fold of two planes moves n samples of each, nothing for n <= 0.
TEST_F(BlockDecodeStepTest, FoldOfTwoPlanes) {
  for (uint32_t i = 0; i < 8; ++i) {
    put_u16(kPlanes + 2 * (100 + i), static_cast<uint16_t>(i + 1));
    put_u16(kPlanes + 2 * (100 + 300 + i), static_cast<uint16_t>(i + 11));
  }
  for (const int32_t n : {0, -1, 3}) {
    SCOPED_TRACE(n);
    ctx.r3 = kPlanes, ctx.r4 = 100, ctx.r5 = 300, ctx.r6 = guest::sign_extend(n);
    sub_829B8E78(ctx, base);
    const bool moved = n > 0;
    EXPECT_EQ(u16(kPlanes), moved ? 1 : kGuard);
    EXPECT_EQ(u16(kPlanes + 2 * 2), moved ? 3 : kGuard);
    EXPECT_EQ(u16(kPlanes + 2 * 3), kGuard);
    EXPECT_EQ(u16(kPlanes + 2 * 300), moved ? 11 : kGuard);
    EXPECT_EQ(u16(kPlanes + 2 * 302), moved ? 13 : kGuard);
    EXPECT_EQ(u16(kPlanes + 2 * 303), kGuard);
  }
}

}  // namespace
}  // namespace velra::test
