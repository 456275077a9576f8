// Audio stream operations over file-reader rings: the delivery of a finished
// decode step to input and outputs, the counting of codecs that write their
// own output, the drop of pending samples, the order of the per-stream step,
// the restart of the counters, the forwarding queries and the reset of a
// handle's buffer set.
#include "audio_stream_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kOutputCallback = 0x82A71000;
constexpr uint32_t kCodecValueHook = 0x82E7D84C;
constexpr uint32_t kCodecHookFn = 0x82A71010;
constexpr uint32_t kFormatJob = 0x83DD2CC0 + 60 * 3;

class AudioStreamOperationsTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    fresh();
    // The format record's accessors that are still least forms answer as the
    // record defines them.
    answers[0x829B8CE8] = [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::sign_extend(s32(guest::r32(c.r3) + 144));
    };
    answers[0x829B8A48] = [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::sign_extend(static_cast<int16_t>(u16(guest::r32(c.r3) + 212)));
    };
    answers[0x829B8C98] = [this](PPCContext& c, uint8_t*) {
      const uint32_t record = guest::r32(c.r3);
      if (s32(record + 4) != 3) return;
      if (s32(u32(record + 8) + 12) == 3) put_u32(u32(record + 8) + 12, 0);
      put_u32(record + 140, 0);
      put_u32(record + 4, 0);
    };
    answers[0x829B9618] = [this](PPCContext& c, uint8_t* b) {
      const uint32_t codec = u32(guest::r32(c.r3) + 180);
      if (codec == 0) return;
      c.r3 = codec;
      guest::call_indirect(c, b, u32(kCodecValueHook));
    };
  }
  // A cleared stream and format record over three new rings: two outputs of
  // a two-channel record.
  void fresh() {
    guest::fill_guest(base, kStream, 0, S::kSize);
    guest::fill_guest(base, kFormat, 0, sl::kFormatRecordSize);
    put_u8(kStream + S::kInUse, 1);
    put_u32(kStream + S::kFormat, kFormat);
    put_u16(kFormat, 1);
    input = ring();
    out0 = ring();
    out1 = ring();
    put_u32(kStream + S::kInput, input);
    put_u32(kStream + S::kOutputs, out0);
    put_u32(kStream + S::kOutputs + 4, out1);
    put_u8(kStream + S::kChannels, 2);
    put_u8(kFormat + 14, 2);
    put_u32(kFormat + 8, kFormatJob);
  }
  void run(PPCFunc* routine) {
    ctx.r3 = kStream;
    routine(ctx, base);
  }
  // A finished decode step: the input region holds `in` bytes of data, each
  // output region its ring's whole free space; the record consumed
  // `consumed` bytes and produced `produced` samples.
  void finished_step(uint32_t in, int32_t consumed, int32_t produced) {
    std::vector<uint8_t> data(in);
    for (uint32_t i = 0; i < in; ++i) data[i] = static_cast<uint8_t>(i);
    feed(input, data);
    sl::acquire_region(ctx, base, input, sl::kData, sl::kAllBytes, kStream + S::kInputRegion);
    sl::acquire_region(ctx, base, out0, sl::kFreeSpace, sl::kAllBytes, kStream + S::kOutputRegions);
    sl::acquire_region(ctx, base, out1, sl::kFreeSpace, sl::kAllBytes,
                       kStream + S::kOutputRegions + 8);
    put_u32(kFormat + 4, 3);
    put_s32(kFormat + 148, consumed);
    put_s32(kFormat + 144, produced);
  }
  uint32_t input = 0, out0 = 0, out1 = 0;
};

// A delivery makes n samples readable in every output and frees the consumed
// input: n is the produced count, cut to what is left before the frame
// count unless a kind-1 record continues past it.
TEST_F(AudioStreamOperationsTest, DeliveryCutsToTheFramesLeftUnlessKindOneContinues) {
  struct Case {
    int16_t kind;
    uint32_t continues;
    int32_t n;
  };
  for (const Case& c : {Case{0, 0, 10}, Case{0, 1, 10}, Case{1, 0, 10}, Case{1, 1, 32}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " continue " << c.continues);
    fresh();
    put_u16(kFormat + 152, static_cast<uint16_t>(c.kind));
    put_u32(kFormat + 24, 100);
    put_u32(kStream + S::kContinue, c.continues);
    put_s32(kStream + S::kFramesHanded, 90);
    put_s32(kStream + S::kDecoded, 1000);
    put_s32(kStream + S::kWord48, 2000);
    put_s32(kStream + S::kPosition, 3000);
    put_s32(kStream + S::kWord68, 4000);
    finished_step(100, 36, 32);
    run(sub_829B2408);
    EXPECT_EQ(held(input), 64);
    EXPECT_EQ(drain(input, 1), std::vector<uint8_t>{36});
    EXPECT_EQ(held(out0), 2 * c.n);
    EXPECT_EQ(held(out1), 2 * c.n);
    for (uint32_t object : {input, out0, out1}) {
      EXPECT_EQ(outstanding(object, sl::kData), 0);
      EXPECT_EQ(outstanding(object, sl::kFreeSpace), 0);
    }
    EXPECT_EQ(s32(kStream + S::kFramesHanded), 90 + c.n);
    EXPECT_EQ(s32(kStream + S::kDecoded), 1000 + c.n);
    EXPECT_EQ(s32(kStream + S::kPosition), 3000 + c.n);
    EXPECT_EQ(s32(kStream + S::kWord48), 2036);
    EXPECT_EQ(s32(kStream + S::kWord68), 4036);
    EXPECT_EQ(s32(kFormat + 4), 0);  // the record's step ended
  }
}

// The output callback sees every channel's head, with the channel index,
// before the samples are committed; a record with one channel feeds one
// output only.
TEST_F(AudioStreamOperationsTest, OutputCallbackSeesEachHeadBeforeItsCommit) {
  struct Seen {
    uint32_t user, channel, address, length;
    int32_t held_then;
  };
  std::vector<Seen> seen;
  fake(kOutputCallback, [&](PPCContext& c, uint8_t*) {
    const uint32_t channel = guest::r32(c.r4);
    seen.push_back({guest::r32(c.r3), channel, guest::r32(c.r5), guest::r32(c.r6),
                    held(channel == 0 ? out0 : out1)});
  });
  put_u32(kStream + S::kWord80, kOutputCallback);
  put_u32(kStream + S::kWord84, 0x1234);
  put_u32(kFormat + 24, 1000);
  finished_step(40, 40, 7);
  const uint32_t head0 = u32(kStream + S::kOutputRegions);
  const uint32_t head1 = u32(kStream + S::kOutputRegions + 8);
  run(sub_829B2408);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].user, 0x1234u);
  EXPECT_EQ(seen[0].channel, 0u);
  EXPECT_EQ(seen[0].address, head0);
  EXPECT_EQ(seen[0].length, 14u);
  EXPECT_EQ(seen[0].held_then, 0);
  EXPECT_EQ(seen[1].channel, 1u);
  EXPECT_EQ(seen[1].address, head1);
  EXPECT_EQ(seen[1].held_then, 0);

  fresh();
  seen.clear();
  put_u32(kStream + S::kWord80, kOutputCallback);
  put_u8(kFormat + 14, 1);
  put_u32(kFormat + 24, 1000);
  finished_step(40, 40, 7);
  run(sub_829B2408);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(held(out0), 14);
  EXPECT_EQ(held(out1), 0);
  EXPECT_EQ(outstanding(out1, sl::kFreeSpace), static_cast<int32_t>(u32(out1 + 32)));

  // A record claiming three channels still feeds the stream's two outputs:
  // there is no third output word or region.
  fresh();
  seen.clear();
  put_u32(kStream + S::kWord80, kOutputCallback);
  put_u8(kFormat + 14, 3);
  put_u32(kFormat + 24, 1000);
  finished_step(40, 40, 7);
  run(sub_829B2408);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(held(out0), 14);
  EXPECT_EQ(held(out1), 14);
  EXPECT_EQ(s32(kStream + S::kDecoded), 7);
  EXPECT_EQ(s32(kStream + S::kWord48), 40);
}

// The decode step counts what a codec that writes its own output produced
// (at most the frames left) and consumed; other kinds count nothing there.
TEST_F(AudioStreamOperationsTest, DecodeStepCountsOnlyCodecsThatWriteTheirOwnOutput) {
  struct Case {
    int16_t kind;
    int32_t counted;
  };
  for (const Case& c : {Case{11, 20}, Case{15, 20}, Case{20, 20}, Case{5, 0}, Case{13, 0}}) {
    SCOPED_TRACE(c.kind);
    fresh();
    put_u16(kFormat + 152, static_cast<uint16_t>(c.kind));
    put_u32(kFormat + 4, 2);  // running: neither fed nor delivered
    put_u32(kFormat + 24, 100);
    put_s32(kFormat + 144, 50);
    put_s32(kFormat + 148, 300);
    put_s32(kStream + S::kFramesHanded, 80);
    put_s32(kStream + S::kDecoded, 5);
    run(sub_829B25B8);
    EXPECT_EQ(s32(kStream + S::kFramesHanded), 80 + c.counted);
    EXPECT_EQ(s32(kStream + S::kDecoded), 5 + c.counted);
    EXPECT_EQ(s32(kStream + S::kWord48), c.counted != 0 ? 300 : 0);
    EXPECT_EQ(held(out0), 0);
  }
}

// The drop takes as many samples as the emptiest output holds from the
// front of every output; without outputs it clears the request. A channel
// byte above 2 reaches the two outputs the stream has.
TEST_F(AudioStreamOperationsTest, DropTakesWhatTheEmptiestOutputHolds) {
  struct Case {
    uint8_t outputs;
    uint32_t held0, held1;  // samples
    uint32_t request;
    uint32_t dropped, left;
  };
  for (const Case& c : {Case{2, 8, 3, 5, 3, 2}, Case{2, 8, 9, 5, 5, 0}, Case{0, 8, 9, 5, 0, 0},
                        Case{1, 8, 0, 5, 5, 0}, Case{3, 8, 3, 5, 3, 2}}) {
    SCOPED_TRACE(testing::Message() << c.held0 << "/" << c.held1 << " outputs " << int(c.outputs));
    fresh();
    put_u8(kStream + S::kChannels, c.outputs);
    std::vector<uint8_t> a(2 * c.held0), b(2 * c.held1);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(0x80 + i);
    if (!a.empty()) feed(out0, a);
    if (!b.empty()) feed(out1, b);
    put_u32(kStream + S::kDiscard, c.request);
    run(sub_829B1CD8);
    EXPECT_EQ(u32(kStream + S::kDiscard), c.left);
    EXPECT_EQ(held(out0), static_cast<int32_t>(2 * (c.held0 - c.dropped)));
    if (c.held0 > c.dropped) {
      EXPECT_EQ(drain(out0, 1), std::vector<uint8_t>{static_cast<uint8_t>(2 * c.dropped)});
    }
    if (c.outputs >= 2) {
      EXPECT_EQ(held(out1), static_cast<int32_t>(2 * (c.held1 - c.dropped)));
    } else {
      EXPECT_EQ(held(out1), static_cast<int32_t>(2 * c.held1));
    }
  }
}

// The per-stream step inserts pending silence before it drops: four samples
// of silence and a drop of two leave two samples and no request.
TEST_F(AudioStreamOperationsTest, ServiceStepInsertsSilenceBeforeTheDrop) {
  put_u8(kStream + S::kState, sl::kStreamCreated);
  put_u32(kStream + S::kSilence, 4);
  put_u32(kStream + S::kDiscard, 2);
  run(sub_829B2690);
  EXPECT_EQ(u32(kStream + S::kSilence), 0u);
  EXPECT_EQ(u32(kStream + S::kDiscard), 0u);
  EXPECT_EQ(held(out0), 4);
  EXPECT_EQ(held(out1), 4);
}

// Only state 2 runs the decode step (here: a codec that counts its own
// output); state 1 primes, which waits for data.
TEST_F(AudioStreamOperationsTest, ServiceStepRunsTheStepOfTheState) {
  struct Case {
    uint8_t state;
    int32_t counted;
  };
  for (const Case& c : {Case{2, 6}, Case{1, 0}, Case{3, 0}, Case{0, 0}}) {
    SCOPED_TRACE(int(c.state));
    fresh();
    put_u8(kStream + S::kState, c.state);
    put_u16(kFormat + 152, 12);
    put_u32(kFormat + 4, 2);
    put_u32(kFormat + 24, 100);
    put_s32(kFormat + 144, 6);
    run(sub_829B2690);
    EXPECT_EQ(s32(kStream + S::kFramesHanded), c.counted);
    EXPECT_EQ(u8(kStream + S::kState), c.state);
  }
}

// The restart sets every counter back and leaves the record's links alone;
// the stop releases the format record's window and job.
TEST_F(AudioStreamOperationsTest, RestartResetsTheCountersAndStopReleasesTheJob) {
  for (uint32_t i = 0; i < S::kSize; ++i) put_u8(kStream + i, 0xA5);
  put_u32(kStream + S::kFormat, kFormat);
  run(sub_829B17C8);
  struct Field {
    uint32_t offset;
    uint32_t value;
  };
  for (const Field& f : {Field{152, 0}, Field{56, 0x7FFFFFFF}, Field{44, 0}, Field{48, 0},
                         Field{52, 0}, Field{60, 0xFFFFFFFF}, Field{64, 0}, Field{68, 0},
                         Field{160, 0}, Field{164, 0}, Field{4, kFormat}, Field{8, 0xA5A5A5A5},
                         Field{72, 0xA5A5A5A5}, Field{156, 0xA5A5A5A5}, Field{168, 0xA5A5A5A5}}) {
    EXPECT_EQ(u32(kStream + f.offset), f.value) << "+" << f.offset;
  }
  EXPECT_EQ(u8(kStream + S::kSizeCheck), 0);
  EXPECT_EQ(u8(kStream + S::kState), sl::kStreamPreparing);
  EXPECT_EQ(u8(kStream + S::kInUse), 0xA5);
  EXPECT_EQ(u8(kStream + S::kChannels), 0xA5);

  put_u32(kFormat + 4, 3);
  put_u32(kFormatJob + 12, 3);
  run(sub_829B1810);
  EXPECT_EQ(u8(kStream + S::kState), sl::kStreamCreated);
  EXPECT_EQ(u32(kFormat + 4), 0u);
  EXPECT_EQ(u32(kFormatJob + 12), 0u);
}

// Queries and setters reach the fields they name: the stream's own words and
// its format record's (signed where the record's field is 16 bits).
TEST_F(AudioStreamOperationsTest, QueriesAndSettersReachTheirFields) {
  put_u16(kFormat + 152, 0xFFFE);
  put_u32(kFormat + 24, 7777);
  put_u16(kFormat + 36, 0xFFFD);
  put_u32(kFormat + 48, 5555);
  put_u32(kFormat + 40, 4444);
  put_u32(kStream + 48, 3333);
  struct Query {
    PPCFunc* routine;
    uint64_t answer;
  };
  for (const Query& q :
       {Query{sub_829B1E40, guest::sign_extend(-2)}, Query{sub_829B1E68, 7777},
        Query{sub_829B1E70, guest::sign_extend(-3)}, Query{sub_829B1E98, 5555},
        Query{sub_829B1DF8, 3333}, Query{sub_829B1F78, kStream + 88}, Query{sub_829B1E50, 2}}) {
    run(q.routine);
    EXPECT_EQ(ctx.r3, q.answer);
  }
  struct Setter {
    PPCFunc* routine;
    uint32_t offset;
  };
  uint32_t value = 0x10203040;
  for (const Setter& s :
       {Setter{sub_829B1E08, 52}, Setter{sub_829B1E38, 68}, Setter{sub_829B1E10, 156}}) {
    ctx.r3 = kStream;
    ctx.r4 = ++value;
    s.routine(ctx, base);
    EXPECT_EQ(u32(kStream + s.offset), value) << "+" << s.offset;
  }
  EXPECT_EQ(ctx.r3, value);  // the zero-skip setter answers its value
  ctx.r3 = kStream;
  ctx.r4 = 0x829B7910;
  ctx.r5 = 0xBEEF;
  sub_829B1E18(ctx, base);
  EXPECT_EQ(u32(kStream + S::kEndCallback), 0x829B7910u);
  EXPECT_EQ(u32(kStream + S::kEndUser), 0xBEEFu);
}

// The level offset is the record's 16-bit value only while the stream
// decodes and the record holds its values.
TEST_F(AudioStreamOperationsTest, LevelOffsetNeedsValuesAndADecodingState) {
  put_u16(kFormat + 212, static_cast<uint16_t>(-7));
  struct Case {
    uint32_t values;
    uint8_t state;
    int32_t answer;
  };
  for (const Case& c :
       {Case{4, 2, -7}, Case{4, 3, -7}, Case{4, 1, 0}, Case{4, 4, 0}, Case{0, 2, 0}}) {
    put_u32(kFormat + 192, c.values);
    put_u8(kStream + S::kState, c.state);
    run(sub_829B1EA8);
    EXPECT_EQ(ctx.r3, guest::sign_extend(c.answer)) << c.values << " " << int(c.state);
  }
}

// A new input reaches the stream and the record's external codec.
TEST_F(AudioStreamOperationsTest, SetInputTellsTheExternalCodec) {
  std::vector<std::pair<uint32_t, uint32_t>> told;
  put_u32(kCodecValueHook, kCodecHookFn);
  fake(kCodecHookFn,
       [&](PPCContext& c, uint8_t*) { told.emplace_back(guest::r32(c.r3), guest::r32(c.r4)); });
  put_u32(kFormat + 180, 0x4455);
  ctx.r3 = kStream;
  ctx.r4 = 0x40123400;
  sub_829B17A0(ctx, base);
  EXPECT_EQ(u32(kStream + S::kInput), 0x40123400u);
  EXPECT_EQ(told, (std::vector<std::pair<uint32_t, uint32_t>>{{0x4455, 0x40123400}}));
}

// The buffer set reset empties every buffer of both arrays, zero-fills their
// free space and marks the set ready; a channel byte above 2 still touches
// two channels only (the word at +32 behind the arrays stays).
TEST_F(AudioStreamOperationsTest, BufferSetResetSilencesBothArrays) {
  constexpr uint32_t kSet = 0x40200000;
  for (uint8_t channels : {uint8_t{2}, uint8_t{3}}) {
    SCOPED_TRACE(int(channels));
    fresh();
    const uint32_t objects[4] = {ring(0x100), ring(0x100), ring(0x100), ring(0x100)};
    for (uint32_t i = 0; i < 4; ++i) {
      guest::fill_guest(base, u32(objects[i] + 28), 0xEE, 0x100);
      feed(objects[i], std::vector<uint8_t>(0x30, 0x77));
    }
    for (uint32_t i = 0; i < 48; ++i) put_u8(kSet + i, 0x11);
    put_u8(kSet + 2, channels);
    put_u32(kSet + 4, objects[0]);
    put_u32(kSet + 8, objects[1]);
    put_u32(kSet + 12, objects[2]);
    put_u32(kSet + 16, objects[3]);
    ctx.r3 = kSet;
    sub_829B69C0(ctx, base);
    EXPECT_EQ(u8(kSet + 1), 2);
    EXPECT_EQ(u32(kSet + 20), 0u);
    EXPECT_EQ(u32(kSet + 24), 0u);
    EXPECT_EQ(u32(kSet + 44), 0u);
    EXPECT_EQ(u32(kSet + 28), 0x11111111u);
    EXPECT_EQ(u32(kSet + 32), 0x11111111u);
    for (uint32_t object : objects) {
      EXPECT_EQ(held(object), 0);
      EXPECT_EQ(outstanding(object, sl::kFreeSpace), 0);
      EXPECT_EQ(bytes(u32(object + 28), 0x100), std::vector<uint8_t>(0x100, 0));
    }
  }
}

}  // namespace
}  // namespace velra::test
