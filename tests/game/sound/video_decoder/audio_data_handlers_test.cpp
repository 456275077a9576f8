// The audio node's data handlers after a restart: the compare handler's
// silent frames, the header search's wait and frame alignment, and the
// alignment handler's dropping of whole frame sets up to the first video
// picture; and the time query that never hands out an earlier time.
#include "player_node_fixture.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/time_records.h"
#include "sound/video_decoder/player_header_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using game::movie_player::MoviePlayer;
using game::movie_player::TimeRecord;
using W = AudioWorkRecord;

constexpr uint32_t kCompare = 0x829D0510;
constexpr uint32_t kSearch = 0x829D0468;
constexpr uint32_t kAlign = 0x829D0250;
constexpr uint32_t kNormal = 0x829CF518;

class AudioDataHandlersTest : public PlayerNodeTest {
 protected:
  static constexpr uint32_t kWork = kPlayer + PlayerAudioFields::kAudioWork;
  static constexpr uint32_t kSave = 0x40500000;
  static constexpr uint32_t kData = 0x40600000;
  static constexpr uint32_t kConsumed = 0x40700000;

  void SetUp() override {
    PlayerNodeTest::SetUp();
    param(kParamAudioEnable, 1);
    param(kParamVideoEnable, 1);
    put_u32(node(kAudioNode) + kNodeContext, kWork);
    put_u32(kWork + W::kHandle, kHandle);
    header_version(107);
    // a x b / c with a 64-bit product.
    answers[0x829C1FE8] = [](PPCContext& c, uint8_t*) {
      const int64_t a = static_cast<int32_t>(c.r3), b = static_cast<int32_t>(c.r4);
      const int64_t d = static_cast<int32_t>(c.r5);
      c.r3 = d == 0 ? 0x7FFFFFFF : static_cast<uint32_t>(a * b / d);
    };
  }
  // A known audio block of the save area with c channels at 48 kHz.
  void known_block(int32_t channels) {
    put_u32(kPlayer + PlayerAudioFields::kSaveLink, kSave);
    const uint32_t block = kSave + SavedAudioBlock::kInSaveArea;
    put_u32(block + SavedAudioBlock::kKnown, 1);
    put_u32(block + SavedAudioBlock::kChannels, static_cast<uint32_t>(channels));
    put_u32(block + SavedAudioBlock::kSampleRate, 48000);
  }
  uint32_t handle_data(uint32_t handler, uint32_t length) {
    put_u32(kWork + W::kDataHandler, handler);
    put_u32(kConsumed, 0xDEAD);
    ctx.r3 = kPlayer;
    ctx.r4 = kData;
    ctx.r5 = length;
    ctx.r6 = kConsumed;
    guest::call_indirect(ctx, base, handler);
    return u32(kConsumed);
  }
  uint64_t audio_bytes() const { return u64(kPlayer + PlayerAudioFields::kAudioBytes); }

  // The header version the player's header record gives.
  void header_version(uint32_t v) {
    using game::video_decoder::PlayerHeaderRecord;
    const uint32_t record = kPlayer + game::movie_player::MoviePlayer::kBlock120;
    put_u32(record + PlayerHeaderRecord::kValid, 1);
    put_u32(record + PlayerHeaderRecord::kMajor, v / 100);
    put_u32(record + PlayerHeaderRecord::kMinor, v % 100);
  }
};

// Up to version 1.07 the frames that repeat the image's silent frame are
// consumed, a frame set (one frame per channel) adding 32 samples; the first
// other frame hands over to the header search, as a later version does at
// once.
TEST_F(AudioDataHandlersTest, CompareHandlerConsumesTheSilentFrames) {
  for (uint32_t i = 0; i < 18; ++i) put_u8(kSilenceFrame + i, static_cast<uint8_t>(3 * i + 1));
  for (uint32_t f = 0; f < 3; ++f) guest::copy_guest(base, kData + 18 * f, kSilenceFrame, 18);
  put_u8(kData + 2 * 18 + 17, 0);  // the third frame differs in its last byte
  known_block(2);
  struct Case {
    uint32_t version, length, consumed, handler;
    int32_t samples;
  };
  for (const Case c : {Case{107, 60, 36, kSearch, 32}, Case{107, 53, 36, kCompare, 32},
                       Case{107, 35, 18, kCompare, 0}, Case{108, 60, 0, kSearch, 0}}) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.length);
    header_version(c.version);
    put_u32(kWork + W::kSamplePosition, 100);
    put_u64(kPlayer + PlayerAudioFields::kAudioBytes, 0x100000000ull);
    EXPECT_EQ(handle_data(kCompare, c.length), c.consumed);
    EXPECT_EQ(u32(kWork + W::kDataHandler), c.handler);
    EXPECT_EQ(audio_bytes(), 0x100000000ull + c.consumed);
    EXPECT_EQ(static_cast<int32_t>(u32(kWork + W::kSamplePosition)), 100 + c.samples);
  }
}

// The header search waits for 288 bytes; then, without a header at the
// start, version 1.07 consumes up to the frame alignment (here the start 2,
// from which only plain frames follow) and 1.08 nothing; the alignment
// handler comes next either way.
TEST_F(AudioDataHandlersTest, HeaderSearchWaitsFor288BytesThenAligns) {
  guest::fill_guest(base, kData, 0x01, 400);
  put_u8(kData, 0x90);
  struct Case {
    uint32_t version, length, consumed, handler;
  };
  for (const Case c :
       {Case{107, 287, 0, kSearch}, Case{107, 288, 2, kAlign}, Case{108, 300, 0, kAlign}}) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.length);
    header_version(c.version);
    put_u64(kPlayer + PlayerAudioFields::kAudioBytes, 0);
    EXPECT_EQ(handle_data(kSearch, c.length), c.consumed);
    EXPECT_EQ(u32(kWork + W::kDataHandler), c.handler);
    EXPECT_EQ(audio_bytes(), c.consumed);
  }
  EXPECT_TRUE(recorded.empty());
}

// Audio behind the first video picture loses whole frame sets of c x 18
// bytes, no more than needed and no more than the data holds; the handler
// stays while more must go. Without a known format, without video or when the
// stream has no time base yet, nothing is dropped.
TEST_F(AudioDataHandlersTest, AlignmentDropsWholeFrameSetsUpToTheFirstPicture) {
  guest::fill_guest(base, kData, 0x01, 400);
  struct Case {
    bool known;
    int32_t video, time_base, ticks;  // first picture at ticks / 3000 s
    uint32_t length, consumed, handler;
    int32_t position;
  };
  // 6 ticks at 3000 per second are 96 samples at 48 kHz: three sets.
  for (const Case c :
       {Case{true, 1, 0, 6, 200, 108, kNormal, 96}, Case{true, 1, 0, 6, 80, 72, kAlign, 64},
        Case{true, 1, 0, 7, 200, 108, kNormal, 96}, Case{true, 1, -1, 6, 200, 0, kAlign, 0},
        Case{true, 0, 0, 6, 200, 0, kNormal, 0}, Case{false, 1, 0, 6, 200, 0, kNormal, 0}}) {
    SCOPED_TRACE(testing::Message() << c.known << c.video << " " << c.ticks << " " << c.length);
    put_u32(kPlayer + PlayerAudioFields::kSaveLink, 0);
    if (c.known) known_block(2);
    param(kParamVideoEnable, c.video);
    put_u64(kPlayer + 3808, static_cast<uint64_t>(int64_t{c.time_base}));
    const uint32_t first = kPlayer + MoviePlayer::kFirstOutput;
    put_u32(first + TimeRecord::kValid, 1);
    put_u32(first + TimeRecord::kTicks, static_cast<uint32_t>(c.ticks));
    put_u32(first + TimeRecord::kRate, 3000);
    put_u32(kWork + W::kSamplePosition, 0);
    put_u64(kPlayer + PlayerAudioFields::kAudioBytes, 0);
    EXPECT_EQ(handle_data(kAlign, c.length), c.consumed);
    EXPECT_EQ(u32(kWork + W::kDataHandler), c.handler);
    EXPECT_EQ(static_cast<int32_t>(u32(kWork + W::kSamplePosition)), c.position);
    EXPECT_EQ(audio_bytes(), c.consumed);
    EXPECT_EQ(param_value(kParamAudioEnable), 1);
  }
}

// While the movie plays, the time query hands out the clock's output unless
// it is earlier than the time handed out last; outside the active states it
// answers (-1, 1).
TEST_F(AudioDataHandlersTest, TimeQueryNeverHandsOutAnEarlierTime) {
  constexpr uint32_t kOut = 0x40710000;
  // The sound position: the handle's smoothed position, with the handle idle
  // its position offset, in units of the 48 kHz time base; the presentation
  // clock (not enabled) hands it out as it is.
  using game::streaming::StreamHandle;
  put_u32(game::streaming::kSmoothingSwitch, 1);
  put_u32(game::streaming::kTimeBase, 48000);
  put_u8(kHandle + StreamHandle::kState, 0);
  put_u32(kWork + W::kLastCount, 0xFFFFFFFF);
  put_u32(kWork + W::kLastRate, 1);
  put_u32(kPlayer + MoviePlayer::kState, 4);
  using Step = std::pair<uint32_t, int32_t>;
  for (const auto& [count, expected] : {Step{500, 500}, Step{400, 500}, Step{600, 600}}) {
    put_u32(kHandle + StreamHandle::kPositionOffset, count);
    EXPECT_EQ(run(sub_829D0020, {kPlayer, kOut, kOut + 4}), 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kOut)), expected);
    EXPECT_EQ(u32(kOut + 4), 48000u);
  }
  put_u32(kPlayer + MoviePlayer::kState, 3);
  EXPECT_EQ(run(sub_829D0020, {kPlayer, kOut, kOut + 4}), 0u);
  EXPECT_EQ(u32(kOut), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kOut + 4), 1u);
}

}  // namespace
}  // namespace velra::test
