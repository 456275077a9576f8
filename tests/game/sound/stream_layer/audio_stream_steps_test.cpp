// Audio stream work steps over file-reader rings: the prepare step's
// leading zeros, header probe and header consumption, the silence step's
// common free space, and the feed step's end conditions, closing blocks and
// window hand-over.
#include "audio_stream_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSndTag = 0x8204AF8C;
constexpr uint32_t kKindHook = 0x82500600;

class AudioStreamStepsTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    put_bytes(kSndTag, {'.', 's', 'n', 'd'});
    for (uint32_t text :
         {sl::kTextOddZeros, sl::kTextOddZerosDetail, sl::kTextNoHeader, sl::kTextNoHeaderDetail}) {
      seed_text(text);
    }
    input = ring();
    put_u32(kStream + S::kInput, input);
    put_u8(kStream + S::kState, sl::kStreamPreparing);
  }
  // A ".snd" header whose data starts at 28, then `data` bytes of 0x33.
  static std::vector<uint8_t> snd(uint32_t zeros, uint32_t data) {
    std::vector<uint8_t> out(zeros, 0);
    const uint8_t header[28] = {'.', 's', 'n', 'd', 0,    0,    0, 28, 0, 0, 0, 100, 0, 0,
                                0,   3,   0,   0,   0x56, 0x22, 0, 0,  0, 1, 9, 9,   9, 9};
    out.insert(out.end(), header, header + 28);
    out.insert(out.end(), data, 0x33);
    return out;
  }
  void step(PPCFunc* routine) {
    ctx.r3 = kStream;
    routine(ctx, base);
  }
  uint8_t state() const { return u8(kStream + S::kState); }
  uint32_t input = 0;
};

// An even run of leading zeros is consumed and the header behind it probed
// and consumed; an odd run fails the stream with its two texts and leaves
// every byte in the input.
TEST_F(AudioStreamStepsTest, PrepareConsumesAnEvenRunOfZerosAndFailsAnOddOne) {
  feed(input, snd(2, 10));
  step(sub_829B1848);
  EXPECT_EQ(state(), sl::kStreamDecoding);
  EXPECT_EQ(s32(kStream + S::kHeaderLength), 28);
  EXPECT_EQ(u8(kStream + S::kSizeCheck), 1);  // ".snd" is format kind 4
  EXPECT_EQ(u32(kFormat + 20), 22050u);
  EXPECT_EQ(held(input), 10);
  EXPECT_EQ(outstanding(input, sl::kData), 0);
  EXPECT_EQ(last_error(), "");

  const uint32_t other = ring();
  put_u32(kStream + S::kInput, other);
  put_u8(kStream + S::kState, sl::kStreamPreparing);
  feed(other, snd(3, 10));
  step(sub_829B1848);
  EXPECT_EQ(state(), sl::kStreamFailed);
  EXPECT_EQ(last_error(), "<820498F0><82049910>");
  EXPECT_EQ(held(other), 41);
  EXPECT_EQ(outstanding(other, sl::kData), 0);
}

TEST_F(AudioStreamStepsTest, OddZerosFailQuietlyWhileReportsAreOff) {
  put_u32(sl::kQuietPrepare, 1);
  feed(input, {0, 0x80, 0});
  step(sub_829B1848);
  EXPECT_EQ(state(), sl::kStreamFailed);
  EXPECT_EQ(last_error(), "");
}

// Too little data, or a header the probe finds unusable or longer than the
// data, leaves the stream preparing with the data (bar the zeros) in place.
TEST_F(AudioStreamStepsTest, ShortDataOrAnUnusableHeaderWaits) {
  struct Case {
    std::vector<uint8_t> data;
    int32_t left;
  };
  std::vector<uint8_t> fifteen(2, 0);
  fifteen.insert(fifteen.end(), 15, 0x2E);
  std::vector<uint8_t> beyond = snd(0, 0);
  beyond[7] = 29;  // data offset past the 28 bytes there
  for (const Case& c : {Case{fifteen, 15}, Case{beyond, 28}}) {
    const uint32_t object = ring();
    put_u32(kStream + S::kInput, object);
    put_s32(kFormat + 192, 5);  // the probe clears it
    feed(object, c.data);
    step(sub_829B1848);
    EXPECT_EQ(state(), sl::kStreamPreparing);
    EXPECT_EQ(held(object), c.left);
    EXPECT_EQ(outstanding(object, sl::kData), 0);
  }
  EXPECT_EQ(s32(kFormat + 192), 0);  // only the second was probed
}

// Data no format knows fails the stream unless the record has a fallback
// kind, which sets the record up and takes a header of 0 bytes.
TEST_F(AudioStreamStepsTest, UnknownDataFailsWithoutAFallbackKind) {
  feed(input, std::vector<uint8_t>(20, 'x'));
  step(sub_829B1848);
  EXPECT_EQ(state(), sl::kStreamFailed);
  EXPECT_EQ(last_error(), "<820498AC><820498CC>");
  EXPECT_EQ(held(input), 20);

  put_u8(kStream + S::kState, sl::kStreamPreparing);
  put_u16(kFormat + 154, 1);
  put_s32(kStream + S::kHeaderLength, 9);
  step(sub_829B1848);
  EXPECT_EQ(state(), sl::kStreamDecoding);
  EXPECT_EQ(u16(kFormat + 152), 1u);     // the preset format: the fallback kind
  EXPECT_EQ(u32(kFormat + 20), 48000u);  // at 48,000 Hz
  EXPECT_EQ(s32(kStream + S::kHeaderLength), 0);
  EXPECT_EQ(held(input), 20);
}

// The header is consumed except for the kinds whose decoder reads it; kind
// 2 keeps a copy of the first bytes, at most 64.
TEST_F(AudioStreamStepsTest, HeaderConsumptionFollowsTheFormatKind) {
  struct Case {
    int16_t kind;
    uint32_t length;
    int32_t left;
    uint32_t copied;
  };
  for (const Case& c : {Case{0, 40, 20, 0}, Case{10, 40, 40, 0}, Case{20, 40, 40, 0},
                        Case{2, 40, 20, 40}, Case{2, 90, 70, 64}}) {
    const uint32_t object = ring();
    put_u32(kStream + S::kInput, object);
    put_u8(kStream + S::kState, sl::kStreamPreparing);
    guest::fill_guest(base, kStream + S::kHeaderCopy, 0xEE, 64);
    // A 0x8000 header of 20 bytes for an external decoder: its key hook,
    // the last call of the open, gives the record the kind of the case.
    put_u32(kFormat + 180, 0x40AA0000);
    put_u32(sl::kExternalKeyHook, kKindHook);
    fake(kKindHook,
         [&](PPCContext&, uint8_t*) { put_u16(kFormat + 152, static_cast<uint16_t>(c.kind)); });
    std::vector<uint8_t> data(c.length);
    for (uint32_t i = 0; i < c.length; ++i) data[i] = static_cast<uint8_t>(i + 1);
    data[0] = 0x80, data[1] = 0, data[2] = 0, data[3] = 16, data[4] = 5;
    feed(object, data);
    step(sub_829B1848);
    EXPECT_EQ(state(), sl::kStreamDecoding) << c.kind;
    EXPECT_EQ(held(object), c.left) << c.kind;
    const auto copy = bytes(kStream + S::kHeaderCopy, 64);
    for (uint32_t i = 0; i < 64; ++i) {
      EXPECT_EQ(copy[i], i < c.copied ? data[i] : 0xEE) << c.kind << " " << i;
    }
  }
}

// Silence goes to every output as far as the one with the least free space
// takes it, in whole samples; the rest stays pending.
TEST_F(AudioStreamStepsTest, SilenceWritesWhatEveryOutputTakes) {
  struct Case {
    uint32_t pending, free0, free1;
    int32_t written;
    uint32_t left;
  };
  put_u8(kStream + S::kChannels, 2);
  for (const Case& c : {Case{1000, 600, 4000, 600, 700}, Case{1000, 601, 4000, 600, 700},
                        Case{1, 1, 4000, 0, 1}, Case{5, 4000, 4000, 10, 0}}) {
    const uint32_t left = ring(c.free0), right = ring(c.free1);
    guest::fill_guest(base, u32(left + 28), 0xAA, c.free0 + 1);
    guest::fill_guest(base, u32(right + 28), 0xAA, c.free1 + 1);
    put_u32(kStream + S::kOutputs, left);
    put_u32(kStream + S::kOutputs + 4, right);
    put_u32(kStream + S::kSilence, c.pending);
    step(sub_829B1BA8);
    EXPECT_EQ(u32(kStream + S::kSilence), c.left) << c.pending << " " << c.free0;
    for (uint32_t object : {left, right}) {
      EXPECT_EQ(held(object), c.written);
      EXPECT_EQ(outstanding(object, sl::kFreeSpace), 0);
      const auto out = bytes(u32(object + 28), static_cast<size_t>(c.written) + 1);
      EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1),
                std::vector<uint8_t>(static_cast<size_t>(c.written), 0));
      EXPECT_EQ(out.back(), 0xAA);
    }
  }
}

class FeedStepTest : public AudioStreamStepsTest {
 protected:
  void SetUp() override {
    AudioStreamStepsTest::SetUp();
    output = ring();
    put_u32(kStream + S::kOutputs, output);
    put_u8(kStream + S::kChannels, 1);
    put_u8(kStream + S::kState, sl::kStreamDecoding);
    put_u8(kFormat + 13, 16);
    put_u8(kFormat + 14, 1);
    put_u8(kFormat + 15, 2);
    put_u32(kFormat + 16, 8);  // frames per block
    put_u32(kFormat + 24, 1000);
    put_u16(kFormat + 152, 1);
  }
  bool handed() const { return u32(kFormat + 4) == 1; }
  uint32_t output = 0;
};

TEST_F(FeedStepTest, EndCallbackRunsOnceThePositionReachesTheEnd) {
  std::vector<uint32_t> users;
  put_u32(kStream + S::kEndCallback, 0x82A70200);
  put_u32(kStream + S::kEndUser, 0x77);
  fake(0x82A70200, [&](PPCContext& c, uint8_t*) { users.push_back(guest::r32(c.r3)); });
  feed(input, std::vector<uint8_t>(4, 1));
  for (const auto& [end, position] :
       std::vector<std::pair<int32_t, int32_t>>{{-1, 5}, {6, 5}, {5, 5}, {5, 6}, {0, 0}}) {
    put_s32(kStream + S::kEndPosition, end);
    put_s32(kStream + S::kPosition, position);
    put_u32(kFormat + 4, 0);
    step(sub_829B20F0);
  }
  EXPECT_EQ(users, (std::vector<uint32_t>{0x77, 0x77, 0x77}));
}

TEST_F(FeedStepTest, AnEmptyInputFinishesAStreamWithTheSizeCheck) {
  step(sub_829B20F0);
  EXPECT_EQ(state(), sl::kStreamDecoding);
  put_u8(kStream + S::kSizeCheck, 1);
  step(sub_829B20F0);
  EXPECT_EQ(state(), sl::kStreamFinished);
}

// A closing block (0x80 0x01, its length + 4 in bytes 2-3) finishes a block
// stream: a whole block is consumed, one not whole yet stays, and fewer than
// 16 bytes are left out of the input's account.
TEST_F(FeedStepTest, ClosingBlockFinishesABlockStream) {
  struct Case {
    std::vector<uint8_t> data;
    int32_t left, outstanding;
  };
  std::vector<uint8_t> whole = {0x80, 0x01, 0, 12};
  whole.resize(16, 0x44);
  whole.insert(whole.end(), {7, 7, 7});
  std::vector<uint8_t> partial = {0x80, 0x01, 0, 32};
  partial.resize(20, 0x44);
  for (const Case& c :
       {Case{whole, 3, 0}, Case{partial, 20, 0}, Case{{0x80, 0x01, 0, 2, 9, 9}, 0, 6}}) {
    const uint32_t object = ring();
    put_u32(kStream + S::kInput, object);
    put_u8(kStream + S::kState, sl::kStreamDecoding);
    put_u16(kFormat + 152, 0);
    feed(object, c.data);
    step(sub_829B20F0);
    EXPECT_EQ(state(), sl::kStreamFinished);
    EXPECT_EQ(held(object), c.left) << c.data.size();
    EXPECT_EQ(outstanding(object, sl::kData), c.outstanding) << c.data.size();
    EXPECT_FALSE(handed());
  }
}

// With the zero-skip switch the zeros behind a consumed closing block are
// dropped too, up to the first other byte.
TEST_F(FeedStepTest, ZeroSkipDropsTheZerosBehindAClosingBlock) {
  std::vector<uint8_t> data = {0x80, 0x01, 0, 12};
  data.resize(16, 0x44);
  data.insert(data.end(), {0, 0, 0, 0, 0, 5, 0, 6});
  put_u16(kFormat + 152, 0);
  put_u32(kStream + S::kZeroSkip, 1);
  feed(input, data);
  step(sub_829B20F0);
  EXPECT_EQ(held(input), 3);
  EXPECT_EQ(drain(input, 3), (std::vector<uint8_t>{5, 0, 6}));
}

// The stream finishes at its frame count (kind 1 goes on with the
// continuation word), and kind 10 576 frames before it.
TEST_F(FeedStepTest, FrameCountEndsTheFeed) {
  struct Case {
    int16_t kind;
    int32_t handed;
    uint32_t go_on;
    bool finished;
  };
  for (const Case& c : {Case{1, 999, 0, false}, Case{1, 1000, 0, true}, Case{1, 1000, 1, false},
                        Case{3, 1000, 1, true}, Case{10, 423, 0, false}, Case{10, 424, 0, true}}) {
    const uint32_t object = ring();
    put_u32(kStream + S::kInput, object);
    put_u8(kStream + S::kState, sl::kStreamDecoding);
    put_u32(kFormat + 4, 0);
    put_u16(kFormat + 152, static_cast<uint16_t>(c.kind));
    put_s32(kStream + S::kFramesHanded, c.handed);
    put_u32(kStream + S::kContinue, c.go_on);
    feed(object, std::vector<uint8_t>(40, 2));
    step(sub_829B20F0);
    EXPECT_EQ(state() == sl::kStreamFinished, c.finished) << c.kind << " " << c.handed;
    EXPECT_EQ(handed(), !c.finished) << c.kind << " " << c.handed;
  }
}

// The input goes to the record as its window only when output 0 has room
// for a block of samples; kind 10 gives the input back first.
TEST_F(FeedStepTest, WindowIsHandedOverWhenChannelZeroHasRoomForABlock) {
  feed(output, std::vector<uint8_t>(0x8000 - 15, 0));  // 15 bytes free: 7 samples
  feed(input, std::vector<uint8_t>(40, 2));
  step(sub_829B20F0);
  EXPECT_FALSE(handed());
  EXPECT_EQ(outstanding(input, sl::kData), 0);

  put_u32(kFormat + 16, 7);
  step(sub_829B20F0);
  ASSERT_TRUE(handed());
  EXPECT_EQ(u32(kFormat + 72), u32(input + 28));
  EXPECT_EQ(s32(kFormat + 76), 20);  // 40 bytes of 2-byte frames
  EXPECT_EQ(outstanding(input, sl::kData), 40);

  const uint32_t other = ring();
  put_u32(kStream + S::kInput, other);
  put_u32(kFormat + 4, 0);
  put_u16(kFormat + 152, 10);
  feed(other, std::vector<uint8_t>(40, 2));
  step(sub_829B20F0);
  EXPECT_TRUE(handed());
  EXPECT_EQ(outstanding(other, sl::kData), 0);
}

}  // namespace
}  // namespace velra::test
