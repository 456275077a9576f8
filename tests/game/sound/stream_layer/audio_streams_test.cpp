// Audio streams: creation over the first output's buffer, the record's
// bound of two outputs, the output query the format record calls, the
// service pass and the channel values.
#include "audio_stream_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCreatedFormat = sl::kFormatRecordTable + 9 * sl::kFormatRecordSize;
constexpr uint32_t kOutputs = 0x83E00000;  // the caller's array of output objects

class AudioStreamsTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    put_u8(kStream + S::kInUse, 0);
  }
  // Marks the first n format records in use: the next allocation takes
  // record n.
  void hold_format_records(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_u16(sl::kFormatRecordTable + i * sl::kFormatRecordSize, 1);
  }
  // The allocation's arguments as the record keeps them (+56 to +68).
  std::vector<uint32_t> made() const {
    return {u32(kCreatedFormat + 56), u32(kCreatedFormat + 60), u32(kCreatedFormat + 64),
            u32(kCreatedFormat + 68)};
  }
  uint32_t create(uint32_t input, uint32_t count) {
    ctx.r3 = input;
    ctx.r4 = count;
    ctx.r5 = kOutputs;
    sub_829B1F90(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// The format record is made over the first output's buffer with half its
// size, and half its size plus half its extra (each halved apart), and gets
// this stream's output query; the record is filled over whatever it held.
TEST_F(AudioStreamsTest, CreationFillsTheFirstFreeRecord) {
  ctx.r3 = kMemory, ctx.r4 = 0x1001, ctx.r5 = 0x801;
  sub_829A8860(ctx, base);
  const uint32_t first = guest::r32(ctx.r3);
  const uint32_t second = ring();
  put_u32(kOutputs, first);
  put_u32(kOutputs + 4, second);
  for (uint32_t i = 0; i < 2; ++i) put_u8(sl::audio_stream(i), 1);
  guest::fill_guest(base, kStream + 1, 0xEE, S::kSize - 1);
  hold_format_records(9);

  EXPECT_EQ(create(0x40001234, 2), kStream);
  EXPECT_EQ(made(), (std::vector<uint32_t>{2, kMemory, 0x800, 0xC00}));
  EXPECT_EQ(u32(kCreatedFormat + 120), 0x829B1AC0u);
  EXPECT_EQ(u32(kCreatedFormat + 124), kStream);
  EXPECT_EQ(u32(kStream + S::kFormat), kCreatedFormat);
  EXPECT_EQ(u32(kStream + S::kInput), 0x40001234u);
  EXPECT_EQ(u32(kStream + S::kOutputs), first);
  EXPECT_EQ(u32(kStream + S::kOutputs + 4), second);
  EXPECT_EQ((std::vector<uint8_t>{u8(kStream), u8(kStream + 1), u8(kStream + 2), u8(kStream + 3)}),
            (std::vector<uint8_t>{1, 0, 2, 0}));
  EXPECT_EQ(s32(kStream + S::kWriteLimit), 0x7FFFFFFF);
  EXPECT_EQ(s32(kStream + S::kEndPosition), -1);
  for (uint32_t field :
       {S::kDecoded, S::kWord48, S::kFramesHanded, S::kPosition, S::kWord68, S::kEndCallback,
        S::kEndUser, S::kWord80, S::kWord84, S::kHeaderLength, S::kSilence, S::kDiscard}) {
    EXPECT_EQ(u32(kStream + field), 0u) << field;
  }
}

TEST_F(AudioStreamsTest, NoFreeRecordOrNoFormatRecordGivesZero) {
  put_u32(kOutputs, ring());
  hold_format_records(32);
  EXPECT_EQ(create(0, 1), 0u);
  EXPECT_EQ(u8(sl::audio_stream(0)), 0);

  guest::fill_guest(base, sl::kFormatRecordTable, 0, 32 * sl::kFormatRecordSize);
  hold_format_records(9);
  for (uint32_t i = 0; i < sl::kAudioStreamRecords; ++i) put_u8(sl::audio_stream(i), 1);
  EXPECT_EQ(create(0, 1), 0u);
  EXPECT_EQ(u16(kCreatedFormat), 0u);  // no record was taken
}

// The record holds two outputs: a larger count copies only those, and the
// next record stays as it was.
TEST_F(AudioStreamsTest, ACountAboveTwoCopiesTwoOutputs) {
  put_u8(sl::audio_stream(0), 1);
  put_u8(sl::audio_stream(1), 1);
  const uint32_t object = ring();
  for (uint32_t i = 0; i < 41; ++i) put_u32(kOutputs + 4 * i, object + i);
  put_u32(kStream + S::kInputRegion, 0x5A5A5A5A);
  put_u32(sl::audio_stream(3), 0x01020304);

  EXPECT_EQ(create(0, 41), kStream);
  EXPECT_EQ(u32(kStream + S::kOutputs + 4), object + 1);
  EXPECT_EQ(u32(kStream + S::kInputRegion), 0x5A5A5A5Au);
  EXPECT_EQ(u32(sl::audio_stream(3)), 0x01020304u);
}

// The query takes free space from both outputs and answers the sample
// offset of channel 0's space in its buffer, the samples it may write (the
// write limit caps them) and the samples left before the end position.
TEST_F(AudioStreamsTest, OutputQueryAnswersOffsetRoomAndSamplesLeft) {
  struct Case {
    int32_t limit, end, position;
    int32_t room, left;
  };
  for (const Case& c :
       {Case{0x7FFFFFFF, -1, 77, 0x2000, 0x1FFFFFFF}, Case{100, 500, 120, 100, 380},
        Case{0x7FFFFFFF, 40, 40, 0x2000, 0}, Case{0x3000, -2, 0, 0x2000, 0x1FFFFFFF}}) {
    const uint32_t left_ring = ring(), right_ring = ring();
    feed(left_ring, std::vector<uint8_t>(0x106, 1));
    drain(left_ring, 0x106);
    put_u32(kStream + S::kOutputs, left_ring);
    put_u32(kStream + S::kOutputs + 4, right_ring);
    put_u8(kFormat + 14, 2);
    put_u32(kFormat + 60, 0x40AB0000);
    put_s32(kStream + S::kWriteLimit, c.limit);
    put_s32(kStream + S::kEndPosition, c.end);
    put_s32(kStream + S::kPosition, c.position);
    const uint32_t out = 0x83E10000;
    ctx.r3 = kStream, ctx.r4 = out, ctx.r5 = out + 4, ctx.r6 = out + 8;
    sub_829B1AC0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0x40AB0000u);
    EXPECT_EQ(s32(out), 0x83) << c.limit;
    EXPECT_EQ(s32(out + 4), c.room) << c.limit;
    EXPECT_EQ(s32(out + 8), c.left) << c.end;
    EXPECT_EQ(outstanding(left_ring, sl::kFreeSpace), 0x4000);
    EXPECT_EQ(outstanding(right_ring, sl::kFreeSpace), 0x4000);
  }
}

// The pass runs the pre-pass hook, the step of every record whose in-use
// byte is exactly 1, in address order, then the post-pass hook.
TEST_F(AudioStreamsTest, ServicePassStepsRecordsInUseBetweenTheHooks) {
  put_u8(kStream, 0);
  put_u8(sl::audio_stream(1), 1);
  put_u8(sl::audio_stream(5), 2);
  put_u8(sl::audio_stream(31), 1);
  std::vector<uint32_t> order;
  put_u32(sl::kStreamPrePass, 0x82A70100);
  put_u32(sl::kStreamPrePassUser, 0x11);
  put_u32(sl::kStreamPostPass, 0x82A70110);
  put_u32(sl::kStreamPostPassUser, 0x22);
  fake(0x82A70100, [&](PPCContext& c, uint8_t*) { order.push_back(guest::r32(c.r3)); });
  fake(0x82A70110, [&](PPCContext& c, uint8_t*) { order.push_back(guest::r32(c.r3)); });
  // Every stream has a sample to drop from its one output; the output's
  // acquire names the stream whose step runs.
  constexpr uint32_t kOrderTable = 0x82A70200;
  put_u32(kOrderTable + sl::DataBufferInterface::kAcquire, 0x82A70300);
  put_u32(kOrderTable + sl::DataBufferInterface::kGiveBack, 0x82A70310);
  fake(0x82A70300, [&](PPCContext& c, uint8_t*) {
    order.push_back(u32(guest::r32(c.r3) + 4));
    put_u32(guest::r32(c.r6) + 4, 0);
  });
  fake(0x82A70310, [&](PPCContext&, uint8_t*) {});
  for (uint32_t i : {1u, 5u, 31u}) {
    const uint32_t object = 0x40300000 + 16 * i;
    put_u32(object, kOrderTable);
    put_u32(object + 4, sl::audio_stream(i));
    put_u8(sl::audio_stream(i) + S::kChannels, 1);
    put_u32(sl::audio_stream(i) + S::kOutputs, object);
    put_u32(sl::audio_stream(i) + S::kDiscard, 1);
  }
  sub_829B2720(ctx, base);
  EXPECT_EQ(order, (std::vector<uint32_t>{0x11, sl::audio_stream(1), sl::audio_stream(31), 0x22}));
}

// A channel value is the format record's only while the stream decodes
// (state 2 or 3) and the record holds values; otherwise -128.
TEST_F(AudioStreamsTest, ChannelValueNeedsValuesAndADecodingStream) {
  struct Case {
    int32_t values;
    uint8_t state;
    int32_t expected;
  };
  put_u16(kFormat + 214, 0xFFF6);
  put_u16(kFormat + 216, 23);
  for (const Case& c : {Case{1, 2, 23}, Case{1, 3, 23}, Case{1, 1, -128}, Case{1, 4, -128},
                        Case{0, 2, -128}, Case{-1, 3, -128}}) {
    put_s32(kFormat + 192, c.values);
    put_u8(kStream + S::kState, c.state);
    ctx.r3 = kStream, ctx.r4 = 1;
    sub_829B1F08(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.expected) << c.values << " " << int{c.state};
  }
  ctx.r3 = kStream, ctx.r4 = 0;
  put_s32(kFormat + 192, 2);
  sub_829B1F08(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -10);
}

TEST_F(AudioStreamsTest, DestroyReleasesTheFormatRecordAndClearsTheRecord) {
  ctx.r3 = 0;
  sub_829B1730(ctx, base);
  EXPECT_EQ(u16(kFormat), 1u);
  put_u32(kStream + S::kSilence, 9);
  put_u32(kFormat + 120, 0x829B87F8);
  ctx.r3 = kStream;
  sub_829B1730(ctx, base);
  // The format record is released: free and cleared.
  EXPECT_EQ(u16(kFormat), 0u);
  EXPECT_EQ(u32(kFormat + 120), 0u);
  EXPECT_EQ(bytes(kStream, S::kSize), std::vector<uint8_t>(S::kSize, 0));
}

}  // namespace
}  // namespace velra::test
