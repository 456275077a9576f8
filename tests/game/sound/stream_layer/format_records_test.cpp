// Format record accessors: the source window's frame count, the transfer
// state steps, the default output query, the buffer size and the checked
// channel count.
#include <string>
#include <vector>

#include "format_record_fixture.h"

namespace velra::test {
namespace {

class FormatRecordAccessTest : public FormatRecordTest {};

struct WindowCase {
  const char* name;
  int16_t kind;
  uint8_t bits, channels, frame_bytes;
  uint32_t bytes;
  int32_t frames;
};

// The window counts whole frames of (bits / 8) x channels bytes, or for
// kind 0 units of the signed bytes-per-frame byte; a zero size gives 0. A
// new window clears the conversion's counters but not the state.
TEST_F(FormatRecordAccessTest, NewWindowCountsWholeFrames) {
  const WindowCase cases[] = {
      {"16-bit stereo, 7 bytes", 2, 16, 2, 99, 7, 1}, {"8-bit mono", 4, 8, 1, 99, 5, 5},
      {"16-bit, six channels", 3, 16, 6, 99, 25, 2},  {"4-bit samples", 1, 4, 2, 99, 40, 0},
      {"kind 0, unit 18", 0, 16, 2, 18, 37, 2},       {"kind 0, unit 0", 0, 16, 2, 0, 100, 0},
      {"kind 0, unit 0xEE", 0, 16, 2, 0xEE, 37, -2},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = record();
    r.kind = c.kind, r.bits = c.bits, r.channels = c.channels, r.frame_bytes = c.frame_bytes;
    r.transfer = sl::kTransferConverted;
    r.word116 = 1, r.reported_bytes = 2, r.last_frames = 3, r.last_bytes = 4, r.word224 = 5;
    ctx.r3 = kRecord, ctx.r4 = 0x40100000, ctx.r5 = c.bytes;
    sub_829B8BE8(ctx, base);
    EXPECT_EQ(r.source.get(), 0x40100000u);
    EXPECT_EQ(r.source_frames.get(), c.frames);
    EXPECT_EQ(r.transfer.get(), sl::kTransferConverted);
    EXPECT_EQ(r.word116.get() | r.reported_bytes.get() | r.last_frames.get() | r.last_bytes.get() |
                  r.word224.get(),
              0u);
  }
}

// Marking fills only an idle window; releasing resets the job and returns
// the window to idle.
TEST_F(FormatRecordAccessTest, MarkAndReleaseTheWindow) {
  for (const auto& [before, after] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 3}}) {
    record().transfer = before;
    call(sub_829B8C48);
    EXPECT_EQ(record().transfer.get(), after) << "from " << before;
  }
  // The record's decode job is reset: idle, with both histories cleared.
  put_u32(kJob + 12, 3);
  put_u32(kJob + 40, 0x11112222);
  put_u32(kJob + 44, 0x33334444);
  record().transfer = sl::kTransferReported;
  call(sub_829B8C60);
  EXPECT_EQ(u32(kJob + 12), 0u);
  EXPECT_EQ(u32(kJob + 40), 0u);
  EXPECT_EQ(u32(kJob + 44), 0u);
  EXPECT_EQ(record().transfer.get(), sl::kTransferIdle);
}

// The default query reports frames written, the room left (negative past
// the capacity) and the frames still to come; r3 = the output base.
TEST_F(FormatRecordAccessTest, DefaultOutputQuery) {
  auto& r = record();
  r.out_base = 0x40300000, r.out_capacity = 100, r.frames_written = 120;
  r.frame_count = 1000, r.frames_consumed = 400;
  ctx.r3 = kRecord;
  ctx.r4 = kRecord + 104, ctx.r5 = kRecord + 108, ctx.r6 = kRecord + 112;
  sub_829B87F8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x40300000u);
  EXPECT_EQ(r.write_position.get(), 120);
  EXPECT_EQ(r.room.get(), -20);
  EXPECT_EQ(r.query_third.get(), 600u);
}

// The buffer size stores the samples and samples / 96 (truncated toward
// zero); an external decoder context hears of it first.
TEST_F(FormatRecordAccessTest, BufferSizeAndTheExternalHook) {
  for (const auto& [samples, sixth] : {std::pair{95, 0}, {-96, -1}, {-95, 0}, {960, 10}}) {
    ctx.r3 = kRecord, ctx.r4 = guest::sign_extend(samples);
    sub_829B9638(ctx, base);
    EXPECT_EQ(record().write_limit.get(), samples);
    EXPECT_EQ(record().write_limit_96.get(), sixth) << samples;
  }
  constexpr uint32_t kHookFn = 0x82500300;
  std::vector<Call> hook;
  fake(kHookFn, [&](PPCContext& c, uint8_t*) {
    hook.push_back({guest::r32(c.r3), guest::r32(c.r4), 0});
    EXPECT_EQ(record().write_limit.get(), 960);  // not yet changed
  });
  put_u32(sl::kBufferSizeHook, kHookFn);
  record().external = 0x40400000;
  ctx.r3 = kRecord, ctx.r4 = 192;
  sub_829B9638(ctx, base);
  EXPECT_EQ(hook, (std::vector<Call>{{0x40400000, 192, 0}}));
  EXPECT_EQ(record().write_limit_96.get(), 2);
}

// Signed fields are sign-extended; a null record's channel count is
// reported and -1.
TEST_F(FormatRecordAccessTest, SignedAccessorsAndTheNullRecord) {
  record().kind = -3;
  record().block_reading = -2;
  record().channels = 0xFE;
  call(sub_829B8968);
  EXPECT_EQ(ctx.r3, guest::sign_extend(-3));
  call(sub_829B8A18);
  EXPECT_EQ(ctx.r3, guest::sign_extend(-2));
  call(sub_829B8978);
  EXPECT_EQ(ctx.r3, guest::sign_extend(-2));

  put_string(sl::kTextNoFormatRecord, "no format record");
  ctx.r3 = 0;
  sub_829B8978(ctx, base);
  EXPECT_EQ(ctx.r3, guest::sign_extend(-1));
  EXPECT_EQ(guest::read_cstring(base, 0x83DE3920), "no format record");
}

}  // namespace
}  // namespace velra::test
