// The stream handle service step: the prepare step's checks, buffering
// target and reader set-up, the buffering step's start rule and silence
// tail, the playing step's drain rule, the error check, and the reader's
// marker callback.
#include "audio_stream_fixture.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/stream_handles.h"

namespace velra::test {
namespace {

using H = game::streaming::StreamHandle;
constexpr uint32_t kHandle = game::streaming::stream_handle(3);
constexpr uint32_t kSlot = 0x83E20000;  // StreamOutputSlot: +24 its first channel source
constexpr uint32_t kReader = sl::kReaderPool + 5 * sl::kReaderSize;

class StreamHandleServiceTest : public AudioStreamTest {
 protected:
  void SetUp() override {
    AudioStreamTest::SetUp();
    for (uint32_t text : {0x8204A564u, 0x8204A524u}) seed_text(text);
    put_u8(kHandle + H::kInUse, 1);
    put_u8(kHandle + H::kChannels, 2);
    put_u32(kHandle + H::kStream, kStream);
    put_u32(kHandle + H::kOutputSlot, kSlot);
    left = ring();
    right = ring();
    put_u32(kHandle + H::kChannelBuffers, left);
    put_u32(kHandle + H::kChannelBuffers + 4, right);
    put_u32(kSlot + 24, left);
    put_u8(kStream + S::kChannels, 2);
    put_u8(kFormat + 14, 2);
    put_u32(kFormat + 16, 1);  // frames per block
    put_u32(kFormat + 20, 48000);
    put_u8(kStream + S::kState, sl::kStreamDecoding);
    // The slot's samples are its first channel source's data bytes / 2.
    answers[0x829AFDE0] = [this](PPCContext& c, uint8_t* b) {
      c.r3 = static_cast<uint32_t>(
                 sl::size_of_kind(c, b, guest::load_u32(b, kSlot + 24), sl::kData)) >>
             1;
    };
  }
  void step(PPCFunc* routine, uint32_t handle = kHandle) {
    ctx.r3 = handle;
    routine(ctx, base);
  }
  uint8_t state() const { return u8(kHandle + H::kState); }
  void put_reader(uint8_t reader_state) {
    put_u8(kReader, 1);
    put_u8(kReader + 1, reader_state);
    put_u32(kHandle + H::kReader, kReader);
  }
  uint32_t left = 0, right = 0;
};

TEST_F(StreamHandleServiceTest, HandleZeroIsReported) {
  step(sub_829B8598, 0);
  EXPECT_EQ(last_error(), "<8204A564>");
}

// The target is three times the rate over the divisor (halved without
// block reading), then raised to the next multiple of two blocks above it:
// a divisor of 0 gives two blocks, a multiple still grows by one step.
TEST_F(StreamHandleServiceTest, PrepareSetsTheBufferingTarget) {
  struct Case {
    uint32_t rate;
    int32_t divisor;
    uint32_t frames_per_block;
    int16_t block_reading;
    int32_t target;
  };
  for (const Case& c :
       {Case{48000, 0, 64, 1, 128}, Case{48000, 60, 1, 1, 2402}, Case{48000, 60, 1, 0, 1202},
        Case{44100, 7, 28, 1, 18928}, Case{44100, 7, 28, 0, 9464}, Case{22050, 60, 0, 1, 0}}) {
    put_u8(kHandle + H::kState, game::streaming::kHandlePrepare);
    put_u8(kHandle + H::kKind, 2);
    put_u32(kFormat + 20, c.rate);
    put_s32(kHandle + H::kDivisor, c.divisor);
    put_u32(kFormat + 16, c.frames_per_block);
    put_u16(kFormat + 36, static_cast<uint16_t>(c.block_reading));
    step(sub_829B8218);
    EXPECT_EQ(state(), game::streaming::kHandleBuffering);
    EXPECT_EQ(s32(kHandle + H::kTarget), c.target) << c.rate << " " << c.divisor;
    EXPECT_EQ(s32(kStream + S::kWriteLimit), c.target);
    EXPECT_EQ(s32(kFormat + 184), c.target);
  }
}

// With block reading the reader stops at the first sector of the sample
// data and calls back there; the stream stops at the format's stop value.
TEST_F(StreamHandleServiceTest, PrepareAlignsTheReaderToTheSampleData) {
  struct Case {
    uint8_t kind;
    uint32_t offset;
    uint32_t first_sector, skip;
  };
  put_reader(sl::kReaderReading);
  put_u16(kFormat + 36, 1);
  put_u32(kFormat + 40, 0x1234);
  for (const Case& c :
       {Case{0, 5000, 3, 1144}, Case{1, 4096, 2, 0}, Case{0, 2047, 1, 1}, Case{2, 5000, 77, 0}}) {
    put_u8(kHandle + H::kState, game::streaming::kHandlePrepare);
    put_u8(kHandle + H::kKind, c.kind);
    put_u32(kHandle + H::kFirstSector, 77);
    put_u32(kHandle + H::kAlignSkip, 99);
    put_u32(kFormat + 52, c.offset);
    put_u32(kReader + 52, 0x55);
    step(sub_829B8218);
    EXPECT_EQ(u32(kHandle + H::kFirstSector), c.first_sector) << c.offset;
    EXPECT_EQ(u32(kHandle + H::kAlignSkip), c.skip) << c.offset;
    EXPECT_EQ(u32(kReader + 52), c.kind == 2 ? 0x55u : c.first_sector);
    EXPECT_EQ(u32(kHandle + H::kStopValue), 0x1234u);
    EXPECT_EQ(u32(kStream + S::kEndPosition), 0x1234u);
    EXPECT_EQ(u32(kStream + S::kEndCallback), 0x829B8188u);
    EXPECT_EQ(u32(kStream + S::kEndUser), kHandle);
  }
  EXPECT_EQ(u32(kReader + 60), 0x829B7A88u);
  EXPECT_EQ(u32(kReader + 64), kHandle);
}

TEST_F(StreamHandleServiceTest, PrepareWithoutBlockReadingStopsAtTheFrameCount) {
  put_reader(sl::kReaderReading);
  put_u8(kHandle + H::kState, game::streaming::kHandlePrepare);
  put_u32(kFormat + 24, 7777);
  put_s32(kStream + S::kPosition, 5);
  step(sub_829B8218);
  EXPECT_EQ(u32(kReader + 52), 0x7FFFFFFFu);
  EXPECT_EQ(u32(kStream + S::kEndPosition), 7777u);
  EXPECT_EQ(u32(kStream + S::kEndCallback), 0x829B7B88u);
  EXPECT_EQ(u32(kStream + S::kPosition), 0u);
}

// Prepare waits for a decoding stream; a failed one fails the handle; a
// stream with more channels than the handle was opened for is reported and
// the handle stopped.
TEST_F(StreamHandleServiceTest, PrepareWaitsFailsOrRefusesTooManyChannels) {
  put_string(0x823EA69C, "/");
  struct Case {
    uint8_t stream_state, stream_channels;
    uint8_t handle_state;
  };
  for (const Case& c : {Case{1, 2, 1}, Case{3, 2, 1}, Case{4, 2, 6}, Case{2, 2, 2}}) {
    put_u8(kHandle + H::kState, game::streaming::kHandlePrepare);
    put_u8(kStream + S::kState, c.stream_state);
    put_u8(kFormat + 14, c.stream_channels);
    step(sub_829B8218);
    EXPECT_EQ(state(), c.handle_state) << int{c.stream_state};
  }
  put_u8(kHandle + H::kState, game::streaming::kHandlePrepare);
  put_u8(kHandle + H::kChannels, 1);
  step(sub_829B8218);
  EXPECT_EQ(last_error(), "<8204A524>2/1");
  EXPECT_NE(state(), game::streaming::kHandleBuffering);
}

class BufferingTest : public StreamHandleServiceTest {
 protected:
  void SetUp() override {
    StreamHandleServiceTest::SetUp();
    put_u8(kHandle + H::kState, game::streaming::kHandleBuffering);
    put_u32(game::streaming::kClockWord, 0x00C10C00);
    put_u32(kHandle + H::kSmoothBase, 5);
  }
  bool started() const { return u32(kHandle + H::kSmoothClock) == 0x00C10C00; }
};

// The voice starts once the queued samples reach the target, counted as at
// most 8,192, or once the stream has delivered everything.
TEST_F(BufferingTest, VoiceStartsAtTheTargetOrAtTheEndOfTheStream) {
  struct Case {
    int32_t target;
    uint32_t queued_bytes;
    uint8_t stream_state;
    bool starts;
  };
  for (const Case& c :
       {Case{9000, 16384, 2, true}, Case{9000, 16382, 2, false}, Case{600, 1200, 2, true},
        Case{600, 1198, 2, false}, Case{600, 0, 3, true}}) {
    const uint32_t source = ring();
    put_u32(kSlot + 24, source);
    feed(source, std::vector<uint8_t>(c.queued_bytes, 1));
    put_u8(kHandle + H::kState, game::streaming::kHandleBuffering);
    put_u8(kHandle + H::kBuffered, 0);
    put_u32(kHandle + H::kSmoothClock, 0);
    put_s32(kHandle + H::kTarget, c.target);
    put_u8(kStream + S::kState, c.stream_state);
    step(sub_829B7E48);
    EXPECT_EQ(started(), c.starts) << c.target << " " << c.queued_bytes;
    EXPECT_EQ(state(),
              c.starts ? game::streaming::kHandlePlaying : game::streaming::kHandleBuffering);
    EXPECT_EQ(u8(kHandle + H::kBuffered), c.starts ? 1 : 0);
    if (c.starts) {
      EXPECT_EQ(u32(kHandle + H::kSmoothBase), 0u);
    }
  }
}

// The start hold keeps state 2 without a voice start; the voice hold moves
// on to state 3 without one.
TEST_F(BufferingTest, HoldsKeepTheVoiceStill) {
  put_u8(kStream + S::kState, sl::kStreamFinished);
  put_u8(kHandle + H::kStartHold, 1);
  step(sub_829B7E48);
  EXPECT_EQ(state(), game::streaming::kHandleBuffering);
  EXPECT_EQ(u8(kHandle + H::kBuffered), 1);
  EXPECT_FALSE(started());

  put_u8(kHandle + H::kStartHold, 0);
  put_u8(kHandle + H::kVoiceHold, 1);
  step(sub_829B7E48);
  EXPECT_EQ(state(), game::streaming::kHandlePlaying);
  EXPECT_FALSE(started());
}

// After the stream's last data each channel gets up to 2 x channels x
// target bytes of zeros behind its samples.
TEST_F(BufferingTest, AnEndedStreamGetsATailOfSilence) {
  put_u8(kStream + S::kState, sl::kStreamFinished);
  put_s32(kHandle + H::kTarget, 300);
  feed(left, std::vector<uint8_t>(0x8000 - 1000, 1));
  guest::fill_guest(base, u32(right + 28), 0xAA, 0x8000);
  step(sub_829B7E48);
  EXPECT_EQ(held(left), 0x8000);
  EXPECT_EQ(held(right), 1200);
  EXPECT_EQ(bytes(u32(right + 28), 1201), [] {
    std::vector<uint8_t> v(1200, 0);
    v.push_back(0xAA);
    return v;
  }());
  EXPECT_EQ(outstanding(left, sl::kFreeSpace), 0);
}

// Once the stream has delivered everything the handle drains when no
// channel buffer holds more than 63 bytes.
TEST_F(StreamHandleServiceTest, PlayingDrainsWhenEveryChannelIsNearlyEmpty) {
  struct Case {
    uint32_t left_bytes, right_bytes;
    uint8_t stream_state, handle_state;
    int32_t measured;
  };
  for (const Case& c : {Case{63, 63, 3, 4, 63}, Case{64, 0, 3, 3, 64}, Case{0, 64, 3, 3, 64},
                        Case{63, 0, 3, 4, 0}, Case{0, 0, 2, 3, -5}}) {
    const uint32_t a = ring(), b = ring();
    put_u32(kHandle + H::kChannelBuffers, a);
    put_u32(kHandle + H::kChannelBuffers + 4, b);
    feed(a, std::vector<uint8_t>(c.left_bytes, 1));
    feed(b, std::vector<uint8_t>(c.right_bytes, 1));
    put_s32(0x83DD51C0, -5);
    put_u8(kHandle + H::kState, game::streaming::kHandlePlaying);
    put_u8(kStream + S::kState, c.stream_state);
    step(sub_829B7F90);
    EXPECT_EQ(state(), c.handle_state) << c.left_bytes << " " << c.right_bytes;
    EXPECT_EQ(s32(0x83DD51C0), c.measured);
  }
}

TEST_F(StreamHandleServiceTest, PlayingEndsTheStopValueAtThePassedStopPosition) {
  struct Case {
    uint8_t loop;
    int32_t stop_at, position, end;
  };
  for (const Case& c :
       {Case{0, 100, 100, -1}, Case{0, 100, 99, 50}, Case{1, 100, 200, 50}, Case{0, 0, 200, 50}}) {
    put_u8(kHandle + H::kLoop, c.loop);
    put_s32(kHandle + H::kStopPosition, c.stop_at);
    put_s32(kStream + 48, c.position);
    put_s32(kStream + S::kEndPosition, 50);
    step(sub_829B7F90);
    EXPECT_EQ(s32(kStream + S::kEndPosition), c.end) << c.stop_at << " " << c.position;
  }
}

// A failed reader or decoder fails the handle after any step, through the
// whole service step too.
TEST_F(StreamHandleServiceTest, FailedReaderOrDecoderFailsTheHandle) {
  put_reader(sl::kReaderFinished);
  put_u8(kHandle + H::kState, game::streaming::kHandleEnded);
  step(sub_829B8598);
  EXPECT_EQ(state(), game::streaming::kHandleEnded);

  put_u8(kReader + 1, sl::kReaderFailed);
  step(sub_829B8598);
  EXPECT_EQ(state(), game::streaming::kHandleFailed);
  EXPECT_EQ(static_cast<int16_t>(u16(kHandle + H::kErrorCode)), -1);

  const uint32_t decoder = sl::decoder_address(2);
  put_u8(kReader + 1, sl::kReaderReading);
  put_u8(decoder, 1);
  put_u8(decoder + 1, sl::kDecoderFailed);
  put_u32(kHandle + H::kDecoder, decoder);
  put_u8(kHandle + H::kState, game::streaming::kHandlePlaying);
  put_u16(kHandle + H::kErrorCode, 0);
  step(sub_829B80C0);
  EXPECT_EQ(state(), game::streaming::kHandleFailed);
  EXPECT_EQ(static_cast<int16_t>(u16(kHandle + H::kErrorCode)), -1);
}

// The marker callback loops a looping handle's reader back to the sector of
// the stream's reposition word; otherwise it ends a passed stop position,
// and it clears the marker.
TEST_F(StreamHandleServiceTest, MarkerCallbackLoopsOrEndsAtTheStopPosition) {
  put_reader(sl::kReaderReading);
  put_u32(kReader + 24, 100);  // sectors
  put_u32(kFormat + 44, 3 * 2048 + 2047);
  put_u32(kReader + 52, 9);
  put_u8(kHandle + H::kLoop, 1);
  step(sub_829B7A88);
  EXPECT_EQ(u32(kReader + 92), 3u);
  EXPECT_EQ(u32(kReader + 52), 9u);

  put_u8(kHandle + H::kLoop, 0);
  put_s32(kHandle + H::kStopPosition, 10);
  put_s32(kStream + 48, 10);
  put_s32(kStream + S::kEndPosition, 70);
  step(sub_829B7A88);
  EXPECT_EQ(s32(kStream + S::kEndPosition), -1);
  EXPECT_EQ(u32(kReader + 52), 0x7FFFFFFFu);
}

// Resynchronisation drops the data up to the next header marker behind a
// leading closing block and restarts the stream there, priming it once: a
// stream that decodes after that keeps the flag, one still priming (its
// header parser waits) clears it. Data without a closing block or a marker
// stays and the flag is cleared.
TEST_F(StreamHandleServiceTest, ResyncDropsUpToTheNextHeaderBehindAClosingBlock) {
  struct Case {
    std::vector<uint8_t> data;
    int32_t left;
    bool flag_after;
  };
  put_u16(kFormat + 154, 1);  // a preset kind for data without a known header
  std::vector<uint8_t> block = {0x80, 0x01, 0, 12};
  block.resize(16, 0x44);
  std::vector<uint8_t> resumed = block;
  resumed.insert(resumed.end(), {9, 0x80, 0, 7, 0x80, 0, 6});  // an odd offset, then an even one
  // Enough behind the marker to prime on; its type 0x55 needs an external
  // decoder the record lacks, so no header is known and the preset kind is
  // taken.
  resumed.resize(resumed.size() + 13, 0x55);
  // The same with type 0: the 16 bytes lack the version, the stream waits.
  std::vector<uint8_t> waiting = resumed;
  waiting[24] = 0;
  std::vector<uint8_t> unmarked = block;
  unmarked.insert(unmarked.end(), {1, 0x80, 0, 7});
  for (const Case& c :
       {Case{resumed, 16, true}, Case{waiting, 16, false}, Case{unmarked, 20, false},
        Case{{0x80, 0, 0, 4, 0x80, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 17, false}}) {
    const uint32_t input = ring();
    put_u32(kHandle + H::kInput, input);
    put_u32(kStream + S::kInput, input);
    put_u8(kHandle + H::kResync, 1);
    put_u32(kStream + S::kZeroSkip, 1);
    put_u8(kStream + S::kState, sl::kStreamDecoding);
    put_s32(kStream + S::kDecoded, 40);
    put_s32(kHandle + H::kSkipped, 2);
    put_s32(kHandle + H::kTarget, 600);
    put_u32(kFormat + 24, 5555);
    put_s32(kStream + S::kPosition, 9);
    feed(input, c.data);
    step(sub_829B7B88);
    EXPECT_EQ(held(input), c.left) << c.data.size();
    EXPECT_EQ(outstanding(input, sl::kData), 0);
    EXPECT_EQ(u8(kHandle + H::kResync) != 0, c.flag_after) << c.data.size();
    const bool restarted = c.left == 16;
    EXPECT_EQ(s32(kHandle + H::kSkipped), restarted ? 42 : 2);
    if (c.flag_after) {
      EXPECT_EQ(s32(kStream + S::kWriteLimit), 600);
      // The end is the frame count of the format the step opened: the
      // preset's open-ended count, not the one the record held before.
      EXPECT_EQ(s32(kStream + S::kEndPosition), s32(kFormat + 24));
      EXPECT_NE(s32(kFormat + 24), 5555);
      EXPECT_EQ(s32(kStream + S::kPosition), 0);
    }
  }
  // Without the flag nothing is touched.
  const uint32_t input = ring();
  put_u32(kHandle + H::kInput, input);
  put_u8(kHandle + H::kResync, 0);
  feed(input, resumed);
  step(sub_829B7B88);
  EXPECT_EQ(held(input), static_cast<int32_t>(resumed.size()));
}

}  // namespace
}  // namespace velra::test
