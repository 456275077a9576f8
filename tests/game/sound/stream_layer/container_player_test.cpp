// The container player: the module start, creation in caller work memory
// with its layout and refusals, destruction, the small operations, the
// service step that starts every track together, the segment callback and
// the track-to-speaker presets. The track handles are opened in the work
// area and reach real output slots and voices; the container reader's
// operations and the player's stop are answered from records of the test.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "ppc/unbuilt_routine.h"
#include "sound/stream_layer/container_player.h"
#include "sound/stream_layer/container_reader.h"
#include "sound/stream_layer/format_records.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/library_startup.h"
#include "sound/streaming/library_test.h"
#include "sound/streaming/output_slots.h"
#include "sound/streaming/stream_handles.h"
#include "sound/streaming/stream_voices.h"

namespace velra::test {
namespace {

using namespace game::stream_layer;
using P = ContainerPlayer;
using game::streaming::DataBufferInterface;
using game::streaming::StreamHandle;
using game::streaming::StreamOutputSlot;
using game::streaming::StreamVoice;

// Each track handle's memory: its channel areas and the open's fixed part,
// rounded up to 64.
constexpr uint32_t handle_bytes(uint32_t channels, uint32_t mode) {
  return (mode == 1 ? 1 : channels) * 16576 + 320;
}
constexpr uint32_t kSpeakerOutput[] = {3, 5, 1, 0, 2, 4};  // speaker to voice output
constexpr float kLevelScale = 0.5f;                        // integer level to voice level

// The gain a voice keeps for a voice level (10^(level / 20) above -60, else
// the floor gain, the float the initial buffering factor shares).
float gain(double level) {
  return level > -60.0 ? static_cast<float>(std::pow(10.0, 0.05 * level)) : 1.5f;
}

struct Call {
  uint32_t address, r3, r4, r5, r6;
  bool operator==(const Call&) const = default;
};

class ContainerPlayerTest : public LibraryTest {
 protected:
  static constexpr uint32_t kWork = 0x83400001;  // used from 0x83400040
  static constexpr uint32_t kAligned = 0x83400040;
  // The reader the (stand-in) reader creation hands out: the first record.
  static constexpr uint32_t kContainer = container_reader(0);
  static constexpr uint32_t kRelease = 0x82A70100, kSize = 0x82A70120;
  static constexpr uint32_t kCallback = 0x82A70200;

  void SetUp() override {
    LibraryTest::SetUp();
    sub_829B0430(ctx, base);  // the global lock
    put_u32(kFirstRangeStart, 0);
    put_u32(kFirstRangeCount, 80);
    // The file-reader objects' interface table of the image, with release
    // watched and the size query answering 0.
    const std::pair<uint32_t, uint32_t> table[] = {
        {DataBufferInterface::kRelease, kRelease},    {DataBufferInterface::kTypeTag, 0x829A82C0},
        {DataBufferInterface::kReset, 0x829A7C18},    {DataBufferInterface::kAcquire, 0x829A7C80},
        {DataBufferInterface::kGiveBack, 0x829A7FA0}, {DataBufferInterface::kCommit, 0x829A7E20},
        {DataBufferInterface::kSizeOfKind, kSize}};
    for (const auto& [entry, routine] : table) {
      put_u32(game::streaming::kFileReaderTable + entry, routine);
    }
    fake(kRelease, [this](PPCContext& c, uint8_t* b) {
      const uint32_t object = guest::r32(c.r3);
      released.push_back(object);
      for (uint32_t offset = 0; offset < P::kSize; offset += 4) {
        EXPECT_NE(u32(player_ + offset), object) << "still held at +" << offset;
      }
      sub_829A8238(c, b);
    });
    fake(kSize, [this](PPCContext& c, uint8_t*) { c.r3 = 0; });
    put_f32(kInitialBuffering, 1.5f);
    // The voice levels of the image, and the output slots with the sound
    // output up.
    put_f64(game::streaming::kLevelBase, 10.0);
    put_f64(game::streaming::kLevelScale, 0.05);
    put_f32(game::streaming::kLevelFloor, -60.0f);  // also the slots' quiet level
    for (uint32_t i = 0; i < 6; ++i)
      put_u32(game::streaming::kSpeakerMap + 4 * i, kSpeakerOutput[i]);
    put_f32(game::streaming::kSlotLevelScale, kLevelScale);
    put_u8(game::streaming::kOutputSetting58, 12);
    sub_829AFBE8(ctx, base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back(
          {address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    LibraryTest::TearDown();
  }

  uint32_t create(uint32_t tracks, uint32_t channels, uint32_t mode, uint32_t work, uint32_t size) {
    constexpr uint32_t kParams = 0x83100000;
    put_u32(kParams, tracks), put_u32(kParams + 4, channels), put_u32(kParams + 8, mode);
    ctx.r3 = kParams, ctx.r4 = work, ctx.r5 = size;
    sub_82A05548(ctx, base);
    return player_ = guest::r32(ctx.r3);
  }
  // Work size for tracks x handle bytes + track buffers + rest, from kWork.
  static uint32_t work_size(uint32_t tracks, uint32_t handle_bytes, uint32_t rest) {
    return 63 + tracks * (handle_bytes + 8256) + rest;
  }
  std::vector<Call> calls_to(uint32_t address) const {
    std::vector<Call> found;
    for (const Call& call : calls) {
      if (call.address == address) found.push_back(call);
    }
    return found;
  }
  // The reader's play list, as its header scan leaves it in the record.
  void put_segments(std::vector<std::pair<uint32_t, uint32_t>> list) {
    segments = std::move(list);
    put_u32(kContainer + ContainerReader::kSegmentCount, static_cast<uint32_t>(segments.size()));
    for (uint32_t i = 0; i < segments.size(); ++i) {
      const uint32_t entry =
          kContainer + ContainerReader::kSegments + ContainerReader::kSegmentSize * i;
      put_u32(entry, segments[i].first);
      put_u32(entry + 4, segments[i].second);
    }
  }
  StreamReader& reader() { return guest::at<StreamReader>(base, u32(player_ + P::kReader)); }
  // The handles open in table order, each with the output slot of its order.
  static uint32_t handle(uint32_t i) { return game::streaming::stream_handle(i); }
  static uint32_t slot(uint32_t i) { return game::streaming::output_slot(i); }
  uint32_t voice(uint32_t i) const { return u32(slot(i) + StreamOutputSlot::kVoice); }
  // The pause word of each track's voice.
  std::vector<uint32_t> paused(uint32_t tracks) const {
    std::vector<uint32_t> found;
    for (uint32_t i = 0; i < tracks; ++i) found.push_back(u32(voice(i) + StreamVoice::kPaused));
    return found;
  }
  void set_paused(uint32_t tracks, uint32_t value) {
    for (uint32_t i = 0; i < tracks; ++i) put_u32(voice(i) + StreamVoice::kPaused, value);
  }

  uint32_t player_ = 0;
  int32_t callback_answer_ = 0;
  int32_t announced = 0;
  uint32_t running = kRunChunkScan, rate = 0;
  std::vector<std::pair<uint32_t, uint32_t>> segments;
  std::vector<Call> calls;
  std::vector<uint32_t> released;
};

TEST_F(ContainerPlayerTest, TheModuleStartBringsTheLibraryUpAndRegistersTheServiceOnce) {
  sub_82A059A8(ctx, base);
  EXPECT_EQ(u32(game::streaming::kStartupCount), 1u);
  const auto entry = [&](uint32_t group, uint32_t slot) {
    return guest::at<game::streaming::CallbackEntry>(base,
                                                     game::streaming::callback_entry(group, slot));
  };
  EXPECT_EQ(entry(2, 0).routine, kPlayerServerCallback);
  EXPECT_EQ(entry(2, 0).name, kTextPlayerServerName);
  // The library's own group-5 entry came first.
  EXPECT_EQ(entry(5, 1).routine, kPlayerIdleRoutine);
  EXPECT_EQ(u32(kPlayerIdleEntry), 1u);
  put_u8(container_player(2), 1);
  sub_82A059A8(ctx, base);
  EXPECT_EQ(u32(kPlayerModuleCount), 2u);
  EXPECT_EQ(u8(container_player(2)), 1u);  // a second start clears nothing
  EXPECT_EQ(u32(game::streaming::kStartupCount), 1u);
}

TEST_F(ContainerPlayerTest, CreationCarvesTheWorkAreaFromTheNextMultipleOf64) {
  struct Case {
    uint32_t tracks, channels, mode, rest;
    int32_t read_size;  // -1: refused
  };
  // Two tracks of two channels take 2 x 33,472 + 2 x 8,256 bytes; a rest of
  // 8,492 leaves 300 behind a read buffer of 0, 8,400 only 208.
  const Case cases[] = {
      {2, 2, 0, 8492, 0},
      {2, 2, 0, 8400, -1},
      {1, 1, 0, 8448 + 3 * 2048 + 2047, 3 * 2048},
      {2, 2, 1, 8492, 0},  // one channel per handle whatever the channels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.tracks << "x" << c.channels << " mode " << c.mode << " rest " << c.rest);
    calls.clear(), released.clear();
    const uint32_t t = handle_bytes(c.channels, c.mode);
    const uint32_t player =
        create(c.tracks, c.channels, c.mode, kWork, work_size(c.tracks, t, c.rest));
    if (c.read_size < 0) {
      EXPECT_EQ(player, 0u);
      EXPECT_EQ(u8(handle(0) + StreamHandle::kInUse), 0u);  // no handle was opened
      EXPECT_EQ(bytes(container_player(0), P::kSize), std::vector<uint8_t>(P::kSize, 0));
      continue;
    }
    ASSERT_EQ(player, container_player(0));
    for (uint32_t i = 0; i < c.tracks; ++i) {
      // Each handle is opened in its own T bytes, one channel in mode 1, with
      // an empty ring and its extra area ending inside those bytes.
      const uint32_t h = handle(i);
      const uint32_t channels = c.mode == 1 ? 1 : c.channels;
      EXPECT_EQ(u32(player + P::kHandles + 4 * i), h);
      EXPECT_EQ(u8(h + StreamHandle::kInUse), 1u);
      EXPECT_EQ(u8(h + StreamHandle::kChannels), channels);
      EXPECT_EQ(u32(h + StreamHandle::kWorkBase), kAligned + t * i);
      EXPECT_EQ(u32(h + StreamHandle::kRingSize), 0u);
      EXPECT_EQ(u32(h + StreamHandle::kExtraArea), kAligned + t * i + 16576 * channels + 36);
      EXPECT_LE(u32(h + StreamHandle::kExtraArea) + 256, kAligned + t * (i + 1));
      EXPECT_EQ(u32(player + P::kTrackBuffers + 4 * i), kAligned + c.tracks * t + 8256 * i);
      EXPECT_NE(u32(player + P::kTrackObjects + 4 * i), 0u);
    }
    const uint32_t read_buffer = kAligned + c.tracks * (t + 8256);
    EXPECT_EQ(u32(player + P::kReadBuffer), read_buffer);
    EXPECT_EQ(static_cast<int32_t>(u32(player + P::kReadSize)), c.read_size);
    EXPECT_EQ(u32(player + P::kReadEnd), read_buffer + c.read_size + 8192);
    EXPECT_EQ(u32(player + P::kContainer), kContainer);
    // The container reader writes into the track buffers' objects.
    EXPECT_EQ(u8(kContainer + ContainerReader::kInUse), 1u);
    EXPECT_EQ(u8(kContainer + ContainerReader::kTracks), c.tracks);
    EXPECT_EQ(u32(kContainer + ContainerReader::kOutputs + 4 * (c.tracks - 1)),
              u32(player + P::kTrackObjects + 4 * (c.tracks - 1)));
    EXPECT_EQ(reader().end_callback, kSegmentEndCallback);
    EXPECT_EQ(reader().end_user, player);
    EXPECT_EQ(f32(player + P::kBuffering), 1.5f);
    EXPECT_EQ(u8(player + P::kInUse), 1u);
    EXPECT_EQ(u8(player + P::kTracks), c.tracks);
    EXPECT_EQ(u8(player + P::kPlayList), 1u);
    EXPECT_EQ(u32(player + P::kLoopEnd), 1u);
    EXPECT_EQ(u32(player + P::kCreationMode), c.mode);
    ctx.r3 = player;
    sub_82A051E0(ctx, base);
  }
}

TEST_F(ContainerPlayerTest, CreationRefusesWithoutLeavingAnythingBehind) {
  text(kTextCreateNoWork, "no work area");
  EXPECT_EQ(create(1, 1, 0, 0, 0x100000), 0u);
  EXPECT_EQ(string_at(game::streaming::kLastError), "no work area");

  // More tracks than the per-track arrays hold.
  EXPECT_EQ(create(33, 1, 0, kWork, 0x1000000), 0u);
  EXPECT_EQ(u8(handle(0) + StreamHandle::kInUse), 0u);
  EXPECT_EQ(u8(container_player(0)), 0u);

  // A handle that cannot be opened (the second finds no free decoder): the
  // ones before it are closed again, their decoder too, the record is free.
  for (uint32_t i = 1; i < kDecoderCount; ++i) put_u8(decoder_address(i), 1);
  EXPECT_EQ(create(2, 1, 0, kWork, 0x100000), 0u);
  EXPECT_EQ(u8(decoder_address(0)), 0u);
  for (uint32_t i = 1; i < kDecoderCount; ++i) put_u8(decoder_address(i), 0);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(bytes(handle(i), StreamHandle::kSize), std::vector<uint8_t>(StreamHandle::kSize, 0))
        << i;
    EXPECT_EQ(u32(slot(i) + StreamOutputSlot::kInUse), 0u) << i;
  }
  EXPECT_EQ(bytes(container_player(0), P::kSize), std::vector<uint8_t>(P::kSize, 0));

  // Four players at most, the fifth without a text.
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(create(1, 1, 0, kWork + 0x10000 * i, 0x10000), container_player(i));
  const size_t texts = hook_texts.size();
  put_string(game::streaming::kLastError, "");
  EXPECT_EQ(create(1, 1, 0, kWork + 0x50000, 0x10000), 0u);
  EXPECT_EQ(hook_texts.size(), texts);
  EXPECT_EQ(string_at(game::streaming::kLastError), "");
}

TEST_F(ContainerPlayerTest, DestructionStopsThenReleasesEachPartAfterClearingItsField) {
  const uint32_t player = create(2, 1, 0, kWork, 0x100000);
  ASSERT_NE(player, 0u);
  const uint32_t objects[] = {u32(player + P::kTrackObjects), u32(player + P::kTrackObjects + 4),
                              u32(player + P::kReadObject)};
  put_u8(kContainer + ContainerReader::kInUse, 1);
  put_u8(kContainer + ContainerReader::kState, kContainerRunning);
  // A source the player owns: the stop that comes first closes it.
  const uint32_t source = 0x83180000;
  put_u32(source, game::streaming::kFileReaderTable);
  put_u32(player + P::kSource, source);
  put_u32(player + P::kSourceMode, kSourceOwned);
  calls.clear();
  ctx.r3 = player;
  sub_82A05840(ctx, base);
  ASSERT_FALSE(released.empty());
  EXPECT_EQ(released.front(), source);  // the stop comes first and closes the owned source
  for (uint32_t i = 0; i < 2; ++i) {    // both handles closed, their slots free
    EXPECT_EQ(bytes(handle(i), StreamHandle::kSize), std::vector<uint8_t>(StreamHandle::kSize, 0))
        << i;
    EXPECT_EQ(u32(slot(i) + StreamOutputSlot::kInUse), 0u) << i;
  }
  // The player's own objects go after the handles' and in field order.
  ASSERT_GE(released.size(), 3u);
  EXPECT_EQ(std::vector<uint32_t>(released.end() - 3, released.end()),
            (std::vector<uint32_t>{objects[0], objects[1], objects[2]}));
  EXPECT_EQ(bytes(kContainer, 4), std::vector<uint8_t>(4, 0));  // the reader released
  EXPECT_EQ(bytes(player, P::kSize), std::vector<uint8_t>(P::kSize, 0));
}

TEST_F(ContainerPlayerTest, OperationsOnANullPlayerReportTheirText) {
  struct Case {
    PPCFunc* routine;
    uint32_t text;
    uint64_t result;  // ~0: none
  };
  const Case cases[] = {
      {sub_82A051E0, kTextDestroyNull, ~0ull},   {sub_82A05878, kTextStartSourceNull, ~0ull},
      {sub_82A04AD8, kTextPlayerStateNull, 255}, {sub_82A04B30, kTextPlayerPositionNull, ~0ull},
      {sub_82A04BB0, kTextTrackHandleNull, 0},   {sub_82A04C30, kTextPlayListNull, ~0ull},
  };
  for (const Case& c : cases) {
    text(c.text, "text " + std::to_string(c.text));
    ctx.r3 = 0, ctx.r4 = 0x83100000;
    c.routine(ctx, base);
    EXPECT_EQ(string_at(game::streaming::kLastError), "text " + std::to_string(c.text));
    if (c.result != ~0ull) {
      EXPECT_EQ(ctx.r3, c.result);
    }
  }
}

TEST_F(ContainerPlayerTest, SmallOperationsReadAndSetTheRecord) {
  const uint32_t player = create(2, 1, 0, kWork, 0x100000);
  ASSERT_NE(player, 0u);
  text(kTextTrackIndex, "bad track");
  for (uint32_t track : {32u, 0xFFFFFFFFu}) {
    put_string(game::streaming::kLastError, "");
    ctx.r3 = player, ctx.r4 = track;
    sub_82A04BB0(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(string_at(game::streaming::kLastError), "bad track");
  }
  ctx.r3 = player, ctx.r4 = 1;
  sub_82A04BB0(ctx, base);
  EXPECT_EQ(ctx.r3, handle(1));

  ctx.r3 = player, ctx.r4 = 0x1200;  // the low byte only
  sub_82A04C30(ctx, base);
  EXPECT_EQ(u8(player + P::kPlayList), 0u);

  text(kTextStartSourceNull, "no source");
  ctx.r3 = player, ctx.r4 = 0;
  sub_82A05878(ctx, base);
  EXPECT_EQ(string_at(game::streaming::kLastError), "no source");
  EXPECT_EQ(u8(player + P::kState), kPlayerCreated);
  ctx.r3 = player, ctx.r4 = 0x83180000;
  sub_82A05878(ctx, base);
  EXPECT_EQ(u32(player + P::kSource), 0x83180000u);
  EXPECT_EQ(u32(player + P::kSourceMode), 3u);
  EXPECT_EQ(u32(kContainer + ContainerReader::kSource), 0x83180000u);
  ctx.r3 = player;
  sub_82A04AD8(ctx, base);
  EXPECT_EQ(ctx.r3, kPlayerPreparing);
}

// A player of three tracks reading a container in chunk-scan mode from its
// own reader; segment 0 starts at byte 5,000 and is 10,000 bytes long.
class ContainerServiceTest : public ContainerPlayerTest {
 protected:
  void SetUp() override {
    ContainerPlayerTest::SetUp();
    player_ = create(3, 1, 0, kWork, 0x100000);
    ASSERT_NE(player_, 0u);
    reader().size_sectors = 100;
    put_u8(player_ + P::kState, kPlayerPreparing);
    put_u8(kContainer + ContainerReader::kState, kContainerRunning);
    put_u8(kContainer + ContainerReader::kAnnounced, 3);
    put_segments({{5000, 10000}, {20000, 4096}, {30000, 100}});
    calls.clear();
  }
  void service() {
    ctx.r3 = player_;
    sub_82A04C88(ctx, base);
  }
  void handle_states(std::initializer_list<uint8_t> states) {
    uint32_t i = 0;
    for (uint8_t state : states) put_u8(handle(i++) + StreamHandle::kState, state);
  }
  // Whether track i's handle was started from its track buffer object.
  bool started(uint32_t i) const {
    const uint32_t h = handle(i);
    return u32(h + StreamHandle::kInput) == u32(player_ + P::kTrackObjects + 4 * i) &&
           u8(h + StreamHandle::kKind) == game::streaming::kHandleFromSource &&
           u8(h + StreamHandle::kState) == game::streaming::kHandlePrepare;
  }
};

TEST_F(ContainerServiceTest, AllVoicesAreReleasedInThePassWhereEveryTrackPlays) {
  EXPECT_EQ(paused(3), (std::vector<uint32_t>{0, 0, 0}));
  service();  // holds the voices, places the reader, starts the tracks
  EXPECT_EQ(paused(3), (std::vector<uint32_t>{1, 1, 1}));
  EXPECT_EQ(reader().position, 2);       // 5,000 / 2,048
  EXPECT_EQ(reader().marker_sector, 7);  // 15,000 / 2,048
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(started(i)) << i;
    EXPECT_EQ(u8(handle(i) + StreamHandle::kResync), 1u);
  }
  EXPECT_EQ(u32(player_ + P::kWaiting), 1u);
  EXPECT_EQ(u8(player_ + P::kState), kPlayerPreparing);

  set_paused(3, 0);
  handle_states({3, 2, 3});
  service();
  EXPECT_EQ(paused(3), (std::vector<uint32_t>{1, 1, 1}));  // held again, none released
  EXPECT_EQ(u8(player_ + P::kState), kPlayerPreparing);

  put_u32(player_ + P::kReadSize, 6144);
  handle_states({3, 3, 3});
  service();
  EXPECT_EQ(paused(3), (std::vector<uint32_t>{0, 0, 0}));  // all released in this pass
  EXPECT_EQ(reader().threshold, 3072);  // half the read buffer at the initial factor
  EXPECT_EQ(reader().read_size, 6144);
  EXPECT_EQ(u32(player_ + P::kWaiting), 0u);
  EXPECT_EQ(u8(player_ + P::kState), kPlayerPlaying);
}

TEST_F(ContainerServiceTest, MoreAnnouncedTracksThanThePlayerHasStartAndAwaitOnlyItsOwn) {
  put_u8(kContainer + ContainerReader::kAnnounced, 40);  // a header past the per-track arrays
  service();
  for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(started(i)) << i;
  EXPECT_EQ(u8(handle(3) + StreamHandle::kInUse), 0u);  // no handle past the player's
  handle_states({3, 3, 3});
  service();
  EXPECT_EQ(u8(player_ + P::kState), kPlayerPlaying);
}

TEST_F(ContainerServiceTest, WaitingEndsInFailureOrWithTheVoicesHeld) {
  service();
  handle_states({3, 6, 3});
  service();
  EXPECT_EQ(u8(player_ + P::kState), kPlayerFailed);

  // With the hold word set the player plays with every voice still paused,
  // and another factor paces the reader by the container's data rate.
  put_u8(player_ + P::kState, kPlayerPreparing);
  put_u32(player_ + P::kHold, 1);
  put_f32(player_ + P::kBuffering, 0.5f);
  // One mono track of 12,447 Hz: 224,046 / 32 = 7,001 bytes a second.
  put_u8(kContainer + ContainerReader::kTrackInfo, 1);
  put_u32(kContainer + ContainerReader::kTrackInfo + 4, 12447);
  handle_states({3, 3, 3});
  service();
  EXPECT_EQ(u8(player_ + P::kState), kPlayerPlaying);
  EXPECT_EQ(paused(3), (std::vector<uint32_t>{1, 1, 1}));
  EXPECT_EQ(reader().threshold, 3500);  // 7,001 x 0.5, truncated
}

TEST_F(ContainerServiceTest, PlayingEndsWhenTheContainerAndEveryTrackHaveEnded) {
  put_u8(player_ + P::kState, kPlayerPlaying);
  put_u8(kContainer + ContainerReader::kState, kContainerEnded);
  handle_states({5, 4, 0});
  service();
  EXPECT_EQ(u8(player_ + P::kState), kPlayerPlaying);
  handle_states({5, 5, 0});
  service();
  EXPECT_EQ(u8(player_ + P::kState), kPlayerEnded);
  // No first segment to play: ended at once, nothing started.
  put_u8(player_ + P::kState, kPlayerPreparing);
  put_u8(kContainer + ContainerReader::kState, kContainerRunning);
  put_u32(player_ + P::kFirstSegment, 3);
  service();
  EXPECT_EQ(u8(player_ + P::kState), kPlayerEnded);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(handle(i) + StreamHandle::kInput), 0u) << i;
  // A failed reader fails the player whatever its state.
  reader().state = kReaderFailed;
  service();
  EXPECT_EQ(u8(player_ + P::kState), kPlayerFailed);
}

TEST_F(ContainerServiceTest, TheSegmentCallbackMovesTheReaderAlongThePlayList) {
  struct Case {
    const char* name;
    uint8_t loop;
    int32_t segment, loop_end, loop_back;
    int32_t callback_answer;  // 99: no callback
    int32_t next;
    bool placed;  // the reader moved onto `next`
  };
  const Case cases[] = {
      {"next", 0, 0, 1, 0, 99, 1, true},
      {"loops back", 1, 0, 1, 0, 99, 0, true},
      {"past the table", 0, 2, 1, 0, 99, 3, false},
      {"callback's choice", 0, 0, 1, 0, 2, 2, true},
      {"callback ends it", 1, 0, 1, 0, -1, -1, false},
  };
  put_u32(player_ + P::kWaiting, 1);
  fake(kCallback, [this](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), 0x5EEDu);
    EXPECT_EQ(static_cast<int32_t>(c.r5), 2);  // the last segment
    c.r3 = guest::sign_extend(callback_answer_);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(player_ + P::kLoop, c.loop);
    put_u8(player_ + P::kPlayList, 1);
    put_u32(player_ + P::kSegment, static_cast<uint32_t>(c.segment));
    put_u32(player_ + P::kLoopEnd, static_cast<uint32_t>(c.loop_end));
    put_u32(player_ + P::kLoopBack, static_cast<uint32_t>(c.loop_back));
    put_u32(player_ + P::kSegmentCallback, c.callback_answer == 99 ? 0 : kCallback);
    put_u32(player_ + P::kSegmentUser, 0x5EED);
    callback_answer_ = c.callback_answer;
    reader().position = 55;
    reader().marker_sector = 66;
    reader().state = kReaderReady;
    ctx.r3 = player_;
    sub_82A047C8(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(u32(player_ + P::kSegment)), c.next);
    if (c.placed) {
      const auto& [start, length] = segments[c.next];
      EXPECT_EQ(reader().position, static_cast<int32_t>(start / 2048));
      EXPECT_EQ(reader().marker_sector, static_cast<int32_t>((start + length) / 2048));
      EXPECT_EQ(reader().state, kReaderReading);  // reset: reading again
    } else {
      EXPECT_EQ(reader().position, 55);
      EXPECT_EQ(reader().marker_sector, 66);
    }
    if (c.callback_answer < 0) {
      EXPECT_EQ(u8(player_ + P::kLoop), 0u);
      EXPECT_EQ(u8(player_ + P::kPlayList), 0u);
    }
  }
  // Neither waiting nor playing: nothing moves.
  put_u32(player_ + P::kWaiting, 0);
  put_u32(player_ + P::kSegment, 0);
  put_u32(player_ + P::kSegmentCallback, 0);
  ctx.r3 = player_;
  sub_82A047C8(ctx, base);
  EXPECT_EQ(u32(player_ + P::kSegment), 0u);
}

TEST_F(ContainerPlayerTest, PresetsRouteTheirTracksAndRefuseTooFewTracks) {
  const uint32_t player = create(3, 1, 0, kWork, 0x100000);
  ASSERT_NE(player, 0u);
  // The voice levels of a slot: its 2 x 6 matrix copy.
  const auto levels = [&](uint32_t i) {
    std::vector<float> found;
    for (uint32_t entry = 0; entry < StreamVoice::kMatrixEntries; ++entry) {
      found.push_back(f32(StreamVoice::matrix_level(voice(i), entry)));
    }
    return found;
  };
  // A cleared slot with {channel, speaker, level} routed on it.
  const auto routed = [](std::vector<std::array<int32_t, 3>> routes) {
    std::vector<float> matrix(StreamVoice::kMatrixEntries, gain(-60.0));
    for (const auto& [channel, speaker, level] : routes) {
      matrix[6 * channel + kSpeakerOutput[speaker]] = gain(kLevelScale * level);
    }
    return matrix;
  };
  const auto poison = [&](uint32_t i) {
    for (uint32_t entry = 0; entry < StreamVoice::kMatrixEntries; ++entry) {
      put_f32(StreamVoice::matrix_level(voice(i), entry), 7.0f);
    }
  };
  for (uint32_t i = 0; i < 3; ++i) poison(i);
  ctx.r3 = player;
  sub_82A05AB8(ctx, base);  // three tracks
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(levels(0), routed({{0, 0, 0}}));
  EXPECT_EQ(levels(1), routed({{0, 1, 0}}));
  EXPECT_EQ(levels(2), routed({{0, 2, -30}, {0, 3, -30}}));
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(u32(slot(i) + StreamOutputSlot::kSpeakerMode), 1u) << i;
  }

  for (uint32_t i = 0; i < 3; ++i) poison(i);
  ctx.r3 = player;
  sub_82A05DC0(ctx, base);  // two stereo tracks
  EXPECT_EQ(levels(0), routed({{0, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(levels(1), routed({{0, 2, 0}, {1, 3, 0}}));
  EXPECT_EQ(levels(2), std::vector<float>(StreamVoice::kMatrixEntries, 7.0f));  // not its track

  for (uint32_t i = 0; i < 3; ++i) poison(i);
  calls.clear();
  ctx.r3 = player;
  sub_82A05B70(ctx, base);  // four tracks: too many for this player
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1);
  EXPECT_TRUE(calls.empty());
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(levels(i), std::vector<float>(StreamVoice::kMatrixEntries, 7.0f)) << i;
  }

  // A track without a handle is reported and skipped.
  text(kTextClearLevelsNull, "clear: no handle");
  text(kTextSetLevelNull, "level: no handle");
  text(kTextSetLevelUnused, "level: not in use");
  put_u32(player + P::kHandles + 4, 0);
  put_u8(handle(2), 0);
  ctx.r3 = player;
  sub_82A05AB8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(levels(0), routed({{0, 0, 0}}));
  EXPECT_EQ(levels(1), std::vector<float>(StreamVoice::kMatrixEntries, 7.0f));
  EXPECT_EQ(levels(2), std::vector<float>(StreamVoice::kMatrixEntries, 7.0f));
  EXPECT_EQ(std::count(hook_texts.begin(), hook_texts.end(), "clear: no handle"), 1);
  EXPECT_EQ(std::count(hook_texts.begin(), hook_texts.end(), "level: no handle"), 1);
  EXPECT_EQ(std::count(hook_texts.begin(), hook_texts.end(), "level: not in use"), 2);
  put_u8(handle(2), 1);  // open again for the player's release
}

}  // namespace
}  // namespace velra::test
