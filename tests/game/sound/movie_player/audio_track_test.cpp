// The movie's audio track: its work memory, its opening over the audio
// kind's interface record, the kind's status and volume operations on a
// container player, and the audio clock, which re-anchors until the player
// has ended and then runs on from the anchor on the system timer.
#include "movie_module_fixture.h"
#include "orun/kernel/tick_count.h"
#include "sound/movie_player/audio_track.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/track_records.h"
#include "sound/stream_layer/container_player.h"
#include "sound/stream_layer/container_reader.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/stream_handles.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
namespace sl = game::stream_layer;
namespace bo = game::streaming;
using P = sl::ContainerPlayer;
using S = AudioOutputSlot;

constexpr uint32_t kHandle = movie_handle(2);
constexpr uint32_t kWork = 0x40800000;
constexpr uint32_t kPlayer = 0x40900000;  // the created player the test's create answers
constexpr uint32_t kOperations = 0x82A72000;
constexpr uint32_t kStreamHandle = 0x40910000;
constexpr uint32_t kReader = 0x40930000;    // the created player's container reader
constexpr uint32_t kInstance = 0x40940000;  // the handle's decoder instance

struct AudioCall {
  uint32_t address, r3, r4, r5;
  bool operator==(const AudioCall&) const = default;
};

class AudioTrackTest : public MovieModuleTest {
 protected:
  void SetUp() override {
    MovieModuleTest::SetUp();
    sub_829B0430(ctx, base);  // the global lock
    sub_829B5250(ctx, base);  // the file-system lock
    sub_829A8180(ctx, base);  // the file-reader objects
    sub_829C1530(ctx, base);  // the module lock the movie's stop takes
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
    });
    // The handle's decoder instance is live, so it passes the instance check.
    put_u32(kInstance + MoviePlayer::kState, 1);
    // The kind's record of the image: the real size operation, the rest
    // stand-ins that record their arguments.
    for (uint32_t op = 0; op < 13; ++op) {
      put_u32(kAudioKindInterface + 4 * op, kOperations + 0x10 * op);
      fake(kOperations + 0x10 * op, [this, op](PPCContext& c, uint8_t*) {
        calls.push_back({op, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
        if (op == kTrackCreate) c.r3 = kPlayer;
      });
    }
    put_u32(kAudioKindInterface + 4 * kTrackWorkSizes, 0x829BDF50);
  }
  std::vector<AudioCall> calls_of(uint32_t address) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : calls) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }
  // A player whose stream 0 is an idle stream handle: position = its offset,
  // rate = the smoothed time base.
  void player(uint8_t state, uint32_t stream_position, uint32_t rate) {
    put_u8(kPlayer + P::kInUse, 1);
    put_u8(kPlayer + P::kState, state);
    put_u32(kPlayer + P::kHandles, kStreamHandle);
    put_u8(kStreamHandle + bo::StreamHandle::kInUse, 1);
    put_u8(kStreamHandle + bo::StreamHandle::kState, bo::kHandleIdle);
    put_u32(kStreamHandle + bo::StreamHandle::kPositionOffset, stream_position);
    put_u32(bo::kSmoothingSwitch, 1);
    put_u32(bo::kTimeBase, rate);
  }
  static int64_t now_us() {
    return counter_microseconds(static_cast<int64_t>(orun::QueryGuestTickCount()),
                                static_cast<int64_t>(orun::kGuestTimeBaseFrequency));
  }
  uint32_t clock(uint32_t position, uint32_t rate) {
    ctx.r3 = kPlayer;
    ctx.r4 = position;
    ctx.r5 = rate;
    sub_829BE0D8(ctx, base);
    return u32(position);
  }

  std::vector<AudioCall> calls;
};

TEST_F(AudioTrackTest, TheTrackNeedsExactlyItsWorkSize) {
  EXPECT_EQ(run(sub_829BD210, 0), 520596u);
  put_u32(kHandle + MovieHandle::kInUse, 1);

  run(sub_829BE198, kHandle, kWork, 520595);
  EXPECT_EQ(u32(track_slot(kHandle, 0) + S::kTrack), 0u);
  EXPECT_EQ(hook_texts.size(), 1u);
  EXPECT_EQ(u32(kInstance + MoviePlayer::kTimeCallback), 0u);
  EXPECT_TRUE(calls_of(kTrackCreate).empty());
  EXPECT_EQ(u32(kTrackKindTable), kAudioKindInterface);
  EXPECT_EQ(u32(kTrackKindTable + TrackKindEntry::kUsers), 0u);

  hook_texts.clear();
  calls.clear();
  put_u32(kHandle + MovieHandle::kInstance, kInstance);
  put_u32(kPlayer + P::kContainer, kReader);
  const auto continuous_input = [&](uint8_t on, uint8_t closing) {
    put_u8(kHandle + MovieHandle::kContinuousInput, on);
    put_u8(kHandle + MovieHandle::kInputClosing, closing);
  };
  continuous_input(1, 0);
  run(sub_829BE198, kHandle, kWork, 520596);
  const uint32_t slot = track_slot(kHandle, 0);
  EXPECT_EQ(u32(slot + S::kTrack), kPlayer);
  EXPECT_EQ(u32(slot + S::kStream), 1u);
  EXPECT_TRUE(hook_texts.empty());
  ASSERT_EQ(calls_of(kTrackCreate).size(), 1u);
  EXPECT_EQ(calls_of(kTrackCreate)[0].r3, kWork);
  EXPECT_EQ(calls_of(kTrackCreate)[0].r4, 431404u);
  const auto& buffer = guest::at<bo::FileReaderObject>(base, u32(slot + S::kBufferObject));
  EXPECT_EQ(static_cast<uint32_t>(buffer.buffer), kWork + 431404);
  EXPECT_EQ(static_cast<int32_t>(buffer.size), 81000);
  EXPECT_EQ(static_cast<int32_t>(buffer.extra), 8192);
  // The layout callback sits on the player's reader; the audio clock is the
  // decoder instance's time callback.
  EXPECT_EQ(u32(kReader + sl::ContainerReader::kLayoutCallback), sl::kLayoutRoutine);
  EXPECT_EQ(u32(kReader + sl::ContainerReader::kLayoutUser), kPlayer);
  EXPECT_EQ(u32(kInstance + MoviePlayer::kTimeCallback), 0x829BE0D8u);
  EXPECT_EQ(u32(kInstance + MoviePlayer::kTimeCallbackUser), kPlayer);
  // The movie is stopped before the slot opens (the stop switches the
  // continuous input off, which marks the input closing).
  EXPECT_EQ(u8(kHandle + MovieHandle::kContinuousInput), 0u);
  EXPECT_EQ(u8(kHandle + MovieHandle::kInputClosing), 1u);

  // A second opening is refused and changes nothing: no stop either.
  calls.clear();
  continuous_input(1, 0);
  run(sub_829BE198, kHandle, kWork, 520596);
  EXPECT_EQ(hook_texts.size(), 1u);
  EXPECT_EQ(u8(kHandle + MovieHandle::kContinuousInput), 1u);
  EXPECT_EQ(u8(kHandle + MovieHandle::kInputClosing), 0u);
  EXPECT_EQ(u32(kTrackKindTable + TrackKindEntry::kUsers), 1u);
}

TEST_F(AudioTrackTest, TheKindsStatusAndVolumeOperationsOnThePlayer) {
  struct Status {
    uint8_t state;
    uint32_t status;
  };
  for (const Status& s : {Status{0, 0}, Status{3, 3}, Status{4, 4}, Status{9, 4}}) {
    put_u8(kPlayer + P::kState, s.state);
    EXPECT_EQ(run(sub_829BDFB8, kPlayer), s.status) << int(s.state);
  }
  EXPECT_EQ(run(sub_829BDFB8, 0), 4u);  // a null player's 255

  // The level goes to channels 0, 1 and 2 of a four-track player; the
  // fourth channel's word stays.
  put_u8(kPlayer + P::kTracks, 4);
  put_u32(kPlayer + P::kLevels + 12, 0x5A5A5A5A);
  run(sub_829BE068, kPlayer, static_cast<uint32_t>(-300));
  for (uint32_t channel = 0; channel < 3; ++channel) {
    EXPECT_EQ(u32(kPlayer + P::kLevels + 4 * channel), static_cast<uint32_t>(-300)) << channel;
  }
  EXPECT_EQ(u32(kPlayer + P::kLevels + 12), 0x5A5A5A5Au);
}

TEST(AudioClockArithmetic, PositionsRunFromTheAnchorTruncatedTowardZero) {
  struct Case {
    uint32_t anchor;
    int64_t anchor_time, now;
    int32_t rate;
    uint32_t want;
  };
  const Case cases[] = {
      {1000, 5'000'000, 5'500'000, 48000, 25000},
      {1000, 5'000'000, 5'333'333, 44100, 1000 + 14699},  // 14,699.98 truncated
      {1000, 5'000'000, 4'999'999, 48000, 1000},          // -0.048 toward zero, not -1
      {0xFFFFFF00u, 0, 1'000'000, 512, 0x100},            // the sum wraps as a word
  };
  for (const Case& c : cases) {
    EXPECT_EQ(playing_position(c.anchor, c.anchor_time, c.rate, c.now), c.want) << c.now;
  }
  // Seconds and the rest are scaled apart: 2^62 ticks do not overflow.
  EXPECT_EQ(counter_microseconds(int64_t{1} << 62, 50'000'000), 92233720368547758);
  EXPECT_EQ(counter_microseconds(175'000'000, 50'000'000), 3'500'000);
  EXPECT_EQ(counter_microseconds(175'000'000, 0), 0);
}

TEST_F(AudioTrackTest, BeforeTheEndEachReadingReanchorsAndARateOfOneReadsAs48000) {
  constexpr uint32_t kPosition = 0x40920000, kRate = 0x40920004;
  struct Case {
    uint32_t reported, anchor, want_anchor;
  };
  for (const Case& c : {Case{1000, 1200, 1200}, Case{1500, 1200, 1500}}) {
    player(sl::kPlayerPlaying, c.reported, 1);
    put_u32(kPlayer + P::kAnchorPosition, c.anchor);
    put_u64(kPlayer + P::kAnchorTime, 7);
    const int64_t before = now_us();
    EXPECT_EQ(clock(kPosition, kRate), c.reported);
    const int64_t after = now_us();
    EXPECT_EQ(u32(kRate), 48000u);
    EXPECT_EQ(u32(kPlayer + P::kAnchorPosition), c.want_anchor);
    const auto anchor_time = static_cast<int64_t>(u64(kPlayer + P::kAnchorTime));
    EXPECT_GE(anchor_time, before);
    EXPECT_LE(anchor_time, after);
  }
}

TEST_F(AudioTrackTest, AfterTheEndTheClockRunsOnFromTheAnchor) {
  constexpr uint32_t kPosition = 0x40920000, kRate = 0x40920004;
  player(sl::kPlayerEnded, 777, 48000);
  put_u32(kPlayer + P::kAnchorPosition, 5000);
  const int64_t anchor_time = now_us() - 500'000;
  put_u64(kPlayer + P::kAnchorTime, static_cast<uint64_t>(anchor_time));
  const uint32_t position = clock(kPosition, kRate);
  const int64_t after = now_us();
  EXPECT_GE(position, 5000u + 24000u);
  EXPECT_LE(position, 5000u + static_cast<uint32_t>(48000 * (after - anchor_time) / 1'000'000));
  EXPECT_EQ(u32(kRate), 48000u);
  // The anchor stays where it was.
  EXPECT_EQ(u32(kPlayer + P::kAnchorPosition), 5000u);
  EXPECT_EQ(static_cast<int64_t>(u64(kPlayer + P::kAnchorTime)), anchor_time);
}

}  // namespace
}  // namespace velra::test
