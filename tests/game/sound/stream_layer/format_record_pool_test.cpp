// The format records' pool: allocation with a job and default callbacks,
// running out of records or jobs, release, the preset format, the bits
// figure, the end of a step, the default consumed callback, the 'AINF'
// accessors and the external decoder's hooks.
#include <vector>

#include "format_record_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kJobs = 0x83DD2CC0;
constexpr uint32_t kJobBytes = 60;

class FormatRecordPoolTest : public FormatRecordTest {
 protected:
  uint32_t allocate(uint32_t first = 2, uint32_t buffer = 0x40500000, int32_t capacity = 700,
                    int32_t stride = 900) {
    ctx.r3 = first, ctx.r4 = buffer;
    ctx.r5 = guest::sign_extend(capacity), ctx.r6 = guest::sign_extend(stride);
    sub_829B9088(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Frees the fixture's record: the pool is all free.
  void empty_pool() { guest::fill_guest(base, sl::kFormatRecordTable, 0, 32 * 236); }
  static uint32_t record_at(uint32_t i) { return sl::kFormatRecordTable + i * 236; }
};

// A new record is cleared and carries its arguments, a job with its pool
// index and the 500 Hz / 44,100 Hz coefficients, the default callbacks with
// itself as user word and the 'AINF' defaults.
TEST_F(FormatRecordPoolTest, AllocationFillsTheRecordAndItsJob) {
  empty_pool();
  put_u32(kJobs + 8, 77);  // a stale word of job 0
  guest::fill_guest(base, record_at(0), 0xAB, 236);
  put_u16(record_at(0), 0);
  const uint32_t r = allocate();
  ASSERT_EQ(r, record_at(0));
  const auto& rec = sl::format_record_at(base, r);
  EXPECT_EQ(rec.in_use.get(), 1u);
  EXPECT_EQ(rec.job.get(), kJobs);
  EXPECT_EQ(rec.word56.get(), 2u);
  EXPECT_EQ(rec.out_base.get(), 0x40500000u);
  EXPECT_EQ(rec.out_capacity.get(), 700);
  EXPECT_EQ(rec.out_stride.get(), 900);
  EXPECT_EQ(rec.query.get(), 0x829B87F8u);
  EXPECT_EQ(rec.query_user.get(), r);
  EXPECT_EQ(rec.consumed.get(), 0x829B8828u);
  EXPECT_EQ(rec.consumed_user.get(), r);
  EXPECT_EQ(rec.channel_values[0].get(), -128);
  EXPECT_EQ(rec.channel_values[1].get(), -128);
  EXPECT_EQ(rec.kind.get(), 0);
  EXPECT_EQ(rec.external.get(), 0u);
  EXPECT_EQ(u32(kJobs), 1u);
  EXPECT_EQ(u32(kJobs + 8), 0u);
  // The job's coefficients (+48 latest, +50 previous) of 500 Hz at 44,100 Hz.
  EXPECT_EQ(u16(kJobs + 48), 7334u);
  EXPECT_EQ(u16(kJobs + 50), static_cast<uint16_t>(-3283));

  // The fresh record's 'AINF' answers: no chunk, level 0, pair -128.
  const struct {
    PPCFunc* fn;
    uint32_t index;
    int32_t expected;
  } fresh[] = {{sub_829B8A40, 0, 0}, {sub_829B8A48, 0, 0}, {sub_829B8A50, 1, -128}};
  for (const auto& c : fresh) {
    ctx.r3 = r, ctx.r4 = c.index;
    c.fn(ctx, base);
    EXPECT_EQ(ctx.r3, guest::sign_extend(c.expected));
  }
  // The second allocation takes the next record and job, whose index is 1.
  EXPECT_EQ(allocate(), record_at(1));
  EXPECT_EQ(sl::format_record_at(base, record_at(1)).job.get(), kJobs + kJobBytes);
  EXPECT_EQ(u32(kJobs + kJobBytes + 4), 1u);
}

// The 33rd allocation answers 0; with records free but every job taken the
// record taken for the attempt is free again and its bytes cleared.
TEST_F(FormatRecordPoolTest, RunningOutOfRecordsOrJobs) {
  empty_pool();
  for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(allocate(), record_at(i)) << i;
  EXPECT_EQ(allocate(), 0u);

  ctx.r3 = record_at(7);
  sub_829B8848(ctx, base);
  EXPECT_EQ(u16(record_at(7)), 0u);
  EXPECT_EQ(u32(kJobs + 7 * kJobBytes), 0u);  // its job went back too
  put_u32(kJobs + 7 * kJobBytes, 1);          // someone else holds that job
  EXPECT_EQ(allocate(), 0u);
  EXPECT_EQ(u16(record_at(7)), 0u);
  EXPECT_EQ(u32(record_at(7) + 8), 0u);
  EXPECT_EQ(u32(record_at(7) + 120), 0u);

  ctx.r3 = 0;
  sub_829B8848(ctx, base);  // a null record is ignored
  ctx.r3 = 0;
  sub_829B9ED0(ctx, base);  // and so is a null job
}

// The preset raw format: the preset kind, 16-bit stereo at 48,000 Hz in
// blocks of 1,024, an unbounded length, the output copied, loops cleared.
TEST_F(FormatRecordPoolTest, PresetRawFormat) {
  auto& r = record();
  r.fallback_kind = 2;
  r.out_base = 0x40600000, r.out_capacity = 300, r.out_stride = 400;
  r.block_reading = 1, r.stop_value = 5, r.sector_offset = 6, r.frames_consumed = 7;
  r.frames_written = 8, r.word28 = 9;
  call(sub_829B88A8);
  EXPECT_EQ(r.kind.get(), 2);
  EXPECT_EQ(r.opened.get(), 1u);
  EXPECT_EQ(r.rate.get(), 48000u);
  EXPECT_EQ(r.channels, 2);
  EXPECT_EQ(r.conv_channels.get(), 2u);
  EXPECT_EQ(r.bits, 16);
  EXPECT_EQ(r.frame_bytes, 127);
  EXPECT_EQ(r.conv_frame_bytes.get(), 127u);
  EXPECT_EQ(r.frames_per_block.get(), 1024u);
  EXPECT_EQ(r.conv_frames_block.get(), 1024u);
  EXPECT_EQ(r.frame_count.get(), 0x7FFFFFFFu);
  EXPECT_EQ(r.conv_base.get(), 0x40600000u);
  EXPECT_EQ(r.conv_capacity.get(), 300);
  EXPECT_EQ(r.conv_stride.get(), 400);
  EXPECT_EQ(r.block_reading.get() | r.stop_value.get() | r.sector_offset.get() | r.word28.get(),
            0u);
  EXPECT_EQ(r.frames_consumed.get() | r.frames_written.get(), 0);
}

// Bits by kind and form: 4 only for form 2 of kinds 1 and 2, 8 only for kind
// 2 form 1 (8-bit WAVE data and the block codec count 16).
TEST_F(FormatRecordPoolTest, BitsFigureByKindAndForm) {
  const struct {
    int16_t kind;
    uint16_t form;
    uint32_t bits;
  } cases[] = {{2, 2, 4}, {2, 1, 8}, {1, 2, 4}, {1, 1, 16}, {0, 2, 16}, {4, 2, 16}, {2, 0, 16}};
  for (const auto& c : cases) {
    record().kind = c.kind, record().sub_kind = c.form;
    call(sub_829B89B8);
    EXPECT_EQ(ctx.r3, c.bits) << "kind " << c.kind << " form " << c.form;
  }
}

// Only a complete step ends: its done job becomes idle, the write position
// returns to 0 and the record is idle; other states change nothing.
TEST_F(FormatRecordPoolTest, EndOfStepOnlyFromState3) {
  for (const int32_t state : {0, 1, 2, 3}) {
    SCOPED_TRACE(state);
    record().transfer = state;
    record().frames_written = 50;
    put_u32(kJob + 12, 3);
    call(sub_829B8C98);
    const bool ends = state == 3;
    EXPECT_EQ(record().transfer.get(), ends ? 0 : state);
    EXPECT_EQ(record().frames_written.get(), ends ? 0 : 50);
    EXPECT_EQ(u32(kJob + 12), ends ? 0u : 3u);
  }
}

// The default consumed callback adds the samples (not the bytes) to the
// write position and the produced count and answers the produced count.
TEST_F(FormatRecordPoolTest, DefaultConsumedCallbackCountsSamples) {
  record().frames_written = 10, record().frames_consumed = 1000;
  ctx.r3 = kRecord, ctx.r4 = 72, ctx.r5 = 36;
  sub_829B8828(ctx, base);
  EXPECT_EQ(ctx.r3, 1036u);
  EXPECT_EQ(record().frames_written.get(), 46);
  EXPECT_EQ(record().frames_consumed.get(), 1036);
}

// Accessors of the last step, the job words and the 'AINF' values; the pair
// has two entries and any other index reads nothing and answers -128.
TEST_F(FormatRecordPoolTest, AccessorsAndThePairBound) {
  auto& r = record();
  r.value_count = 32, r.level_offset = -7, r.last_frames = 64, r.frames_per_block = 28;
  r.channel_values[0] = -3, r.channel_values[1] = 12;
  put_u16(kRecord + 218, 0x1234);  // just past the pair
  put_u16(kRecord + 212 - 2, 0x5678);
  const struct {
    PPCFunc* fn;
    uint32_t r4;
    int32_t expected;
  } cases[] = {{sub_829B8A40, 0, 32}, {sub_829B8A48, 0, -7},   {sub_829B8A50, 0, -3},
               {sub_829B8A50, 1, 12}, {sub_829B8A50, 2, -128}, {sub_829B8A50, 0xFFFFFFFF, -128},
               {sub_829B8CE8, 0, 64}, {sub_829B9FB8, 0, 28}};
  for (const auto& c : cases) {
    ctx.r3 = kRecord, ctx.r4 = c.r4;
    c.fn(ctx, base);
    EXPECT_EQ(ctx.r3, guest::sign_extend(c.expected)) << "index " << c.r4;
  }
  put_u32(kJob + 12, 2), put_u32(kJob + 16, 9);
  ctx.r3 = kJob;
  sub_829B9EF0(ctx, base);
  EXPECT_EQ(ctx.r3, 2u);
  ctx.r3 = kJob;
  sub_829B9FB8(ctx, base);
  EXPECT_EQ(ctx.r3, 9u);
}

// The external decoder's calls reach their hooks only with a decoder
// context: the value hook gets (context, value), the end hook the context,
// the decode hook the record.
TEST_F(FormatRecordPoolTest, ExternalDecoderHooks) {
  constexpr uint32_t kValueFn = 0x82500400, kEndFn = 0x82500410, kDecodeFn = 0x82500420;
  std::vector<Call> calls;
  for (const uint32_t fn : {kValueFn, kEndFn, kDecodeFn}) {
    fake(fn, [&calls, fn](PPCContext& c, uint8_t*) {
      calls.push_back({fn, guest::r32(c.r3), guest::r32(c.r4)});
    });
  }
  put_u32(sl::kExternalValueHook, kValueFn);
  put_u32(sl::kExternalEndHook, kEndFn);
  put_u32(sl::kExternalDecodeHook, kDecodeFn);
  ctx.r3 = kRecord, ctx.r4 = 0x40700000;
  sub_829B9618(ctx, base);
  call(sub_829B96A8);
  EXPECT_TRUE(calls.empty());

  record().external = 0x40800000;
  ctx.r3 = kRecord, ctx.r4 = 0x40700000;
  sub_829B9618(ctx, base);
  ctx.r3 = kRecord, ctx.r4 = 0;
  sub_829B96A8(ctx, base);
  ctx.r3 = kRecord, ctx.r4 = 0;
  sub_829B9698(ctx, base);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (Call{kValueFn, 0x40800000, 0x40700000}));
  EXPECT_EQ(calls[1].r3, kEndFn);
  EXPECT_EQ(calls[1].r4, 0x40800000u);
  EXPECT_EQ(calls[2].r3, kDecodeFn);
  EXPECT_EQ(calls[2].r4, kRecord);
}

// The module's start clears both pools, counts the start and clears the
// word that sub_829B8798 answers.
TEST_F(FormatRecordPoolTest, ModuleStartClearsThePools) {
  put_u32(sl::kFormatModuleStarts, 4);
  put_u32(sl::kFormatModuleWord, 9);
  ctx.r3 = 0;
  sub_829B8798(ctx, base);
  EXPECT_EQ(ctx.r3, 9u);
  put_u32(kJobs + 31 * kJobBytes + 56, 0xFFFFFFFF);
  put_u32(record_at(31) + 232, 0xFFFFFFFF);
  put_u32(record_at(32), 0x11223344);  // just past the pool
  sub_829B87A8(ctx, base);
  EXPECT_EQ(u32(kJobs + 31 * kJobBytes + 56), 0u);
  EXPECT_EQ(u32(record_at(31) + 232), 0u);
  EXPECT_EQ(u32(record_at(32)), 0x11223344u);
  EXPECT_EQ(u32(sl::kFormatModuleStarts), 5u);
  sub_829B8798(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace
}  // namespace velra::test
