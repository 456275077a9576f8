// Track kinds and track slots: the kind's start-up and shut-down run with
// its first and last user, a slot opens over the caller's work memory or
// gives back everything it took, the slot calls reach only an open slot's
// track, and a stream selection unbinds the old stream before it binds the
// new one.
#include <string>

#include "movie_module_fixture.h"
#include "sound/movie_player/program_stream_demux.h"
#include "sound/movie_player/track_records.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/video_decoder/audio_node_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
namespace bo = game::streaming;
using S = AudioOutputSlot;

constexpr uint32_t kHandleA = movie_handle(1), kHandleB = movie_handle(6);
constexpr uint32_t kInterface = 0x40700000;   // the test kind's operation words
constexpr uint32_t kOperations = 0x82A71000;  // operation i at + 0x10 x i
constexpr uint32_t kWork = 0x40710000;
constexpr uint32_t kArea = 3000, kBufferBytes = 2048, kUnit = 512;
constexpr uint32_t kTotal = kArea + kBufferBytes + kUnit;
constexpr uint32_t kTrackObject = 0x40720000;
constexpr uint32_t kFileReaderClose = 0x82A71200;

struct TrackEvent {
  uint32_t operation, r3, r4;
  bool operator==(const TrackEvent&) const = default;
};

class TrackSlotsTest : public MovieModuleTest {
 protected:
  void SetUp() override {
    MovieModuleTest::SetUp();
    sub_829B5250(ctx, base);  // the file-system lock
    sub_829A8180(ctx, base);  // the file-reader objects
    put_u32(bo::kFileReaderTable + kBufferClose, kFileReaderClose);
    fake(kFileReaderClose, [this](PPCContext& c, uint8_t* b) {
      closed.push_back(guest::r32(c.r3));
      guest::store_u32(b, guest::r32(c.r3) + 4, 0);  // free again
    });
    for (uint32_t op = 0; op < 13; ++op) {
      put_u32(kInterface + 4 * op, kOperations + 0x10 * op);
      fake(kOperations + 0x10 * op, [this, op](PPCContext& c, uint8_t* b) {
        events.push_back({op, guest::r32(c.r3), guest::r32(c.r4)});
        if (op == kTrackWorkSizes) {
          guest::store_u32(b, guest::r32(c.r3), kArea);
          guest::store_u32(b, guest::r32(c.r4), kBufferBytes);
          guest::store_u32(b, guest::r32(c.r5), kUnit);
          c.r3 = kTotal;
        } else if (op == kTrackCreate) {
          c.r3 = create_answer;
        } else if (op == kTrackStatus) {
          c.r3 = 0x5A;
        }
      });
    }
    run(sub_829BD198, kInterface, 0);
  }
  uint32_t open(uint32_t handle, uint32_t size, uint32_t kind = 0) {
    ctx.r3 = handle;
    ctx.r4 = kind;
    ctx.r5 = kWork;
    ctx.r6 = size;
    ctx.r7 = 9;
    sub_829BD680(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t users() const { return u32(kTrackKindTable + TrackKindEntry::kUsers); }
  size_t ran(uint32_t operation) const {
    return static_cast<size_t>(
        std::count_if(events.begin(), events.end(),
                      [&](const TrackEvent& e) { return e.operation == operation; }));
  }

  uint32_t create_answer = kTrackObject;
  std::vector<TrackEvent> events;
  std::vector<uint32_t> closed;
};

TEST_F(TrackSlotsTest, TwoHandlesShareOneStartUpAndOneShutDownOfTheKind) {
  ASSERT_EQ(open(kHandleA, kTotal), kTrackObject);
  ASSERT_EQ(open(kHandleB, kTotal), kTrackObject);
  EXPECT_EQ(ran(kTrackStartup), 1u);
  EXPECT_EQ(users(), 2u);
  const uint32_t slot = track_slot(kHandleA, 0);
  EXPECT_EQ(u32(slot + S::kOpen), 1u);
  EXPECT_EQ(u32(slot + S::kStream), 9u);
  EXPECT_EQ(u32(slot + S::kBinding), 1u);
  // The buffer object lies behind the object area, with the kind's sizes.
  const uint32_t object = u32(slot + S::kBufferObject);
  const auto& reader = guest::at<bo::FileReaderObject>(base, object);
  EXPECT_EQ(static_cast<uint32_t>(reader.buffer), kWork + kArea);
  EXPECT_EQ(static_cast<int32_t>(reader.size), static_cast<int32_t>(kBufferBytes));
  EXPECT_EQ(static_cast<int32_t>(reader.extra), static_cast<int32_t>(kUnit));
  EXPECT_EQ(events.back(), (TrackEvent{kTrackCreate, kWork, kArea}));

  events.clear();
  run(sub_829BD800, slot);
  EXPECT_EQ(ran(kTrackShutdown), 0u);
  run(sub_829BD800, track_slot(kHandleB, 0));
  run(sub_829BD800, slot);  // closed already: nothing more
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (const TrackEvent& e : events) order.emplace_back(e.operation, e.r3);
  EXPECT_EQ(order,
            (std::vector<std::pair<uint32_t, uint32_t>>{{kTrackStop, kTrackObject},
                                                        {kTrackDestroy, kTrackObject},
                                                        {kTrackStop, kTrackObject},
                                                        {kTrackDestroy, kTrackObject},
                                                        {kTrackShutdown, order.back().second}}));
  EXPECT_EQ(closed,
            (std::vector<uint32_t>{object, u32(track_slot(kHandleB, 0) + S::kBufferObject)}));
  EXPECT_EQ(users(), 0u);
  EXPECT_EQ(u32(slot + S::kOpen), 0u);
  EXPECT_EQ(u32(slot + S::kTrack), 0u);
}

TEST_F(TrackSlotsTest, AFailedOpenGivesBackTheKindsUserAndItsBufferObject) {
  struct Case {
    const char* name;
    uint32_t size;
    bool pool_full;
    uint32_t create;
  };
  const Case cases[] = {
      {"one byte short", kTotal - 1, false, kTrackObject},
      {"no buffer object", kTotal, true, kTrackObject},
      {"no track", kTotal, false, 0},
  };
  for (const Case& c : cases) {
    events.clear();
    closed.clear();
    hook_texts.clear();
    create_answer = c.create;
    for (uint32_t i = 0; i < bo::kFileReaderCount; ++i) {
      put_u32(bo::kFileReaderPool + i * sizeof(bo::FileReaderObject) + 4, c.pool_full ? 1 : 0);
    }
    EXPECT_EQ(open(kHandleA, c.size), 0u) << c.name;
    EXPECT_EQ(hook_texts.size(), 1u) << c.name;
    EXPECT_EQ(u32(track_slot(kHandleA, 0) + S::kOpen), 0u) << c.name;
    EXPECT_EQ(users(), 0u) << c.name;
    EXPECT_EQ(ran(kTrackStartup), 1u) << c.name;
    EXPECT_EQ(ran(kTrackShutdown), 1u) << c.name;
    // Only the attempt that made a buffer object closes one, and it is free.
    EXPECT_EQ(closed.size(), c.create == 0 ? 1u : 0u) << c.name;
    if (c.create == 0) {
      EXPECT_EQ(u32(closed[0] + 4), 0u);
    }
    EXPECT_EQ(u32(track_slot(kHandleA, 0) + S::kBufferObject), 0u) << c.name;
  }
  // At exactly the total the open succeeds.
  for (uint32_t i = 0; i < bo::kFileReaderCount; ++i) {
    put_u32(bo::kFileReaderPool + i * sizeof(bo::FileReaderObject) + 4, 0);
  }
  create_answer = kTrackObject;
  EXPECT_EQ(open(kHandleA, kTotal), kTrackObject);
}

TEST_F(TrackSlotsTest, TheSlotCallsReachOnlyAnOpenSlotsTrack) {
  const uint32_t slot = track_slot(kHandleA, 0);
  struct Call {
    PPCFunc* fn;
    uint32_t operation;
    bool slot_buffer;  // r4 is the slot's buffer object, not the argument
  };
  const Call calls[] = {
      {sub_829BD470, kTrackStart, true},      {sub_829BD4C8, kTrackStop, false},
      {sub_829BD520, kTrackStatus, false},    {sub_829BD590, kTrackPause, false},
      {sub_829BD5E0, kTrackSetVolume, false}, {sub_829BD630, kTrackEndFlag, false}};
  for (const Call& c : calls) {
    events.clear();
    EXPECT_EQ(run(c.fn, slot, 0x1234), 0u) << c.operation;  // closed
    EXPECT_TRUE(events.empty()) << c.operation;
  }
  ASSERT_EQ(open(kHandleA, kTotal), kTrackObject);
  const uint32_t buffer = u32(slot + S::kBufferObject);
  for (const Call& c : calls) {
    events.clear();
    const uint32_t answer = run(c.fn, slot, 0x1234);
    EXPECT_EQ(
        events,
        (std::vector<TrackEvent>{{c.operation, kTrackObject, c.slot_buffer ? buffer : 0x1234u}}))
        << c.operation;
    if (c.operation == kTrackStatus) {
      EXPECT_EQ(answer, 0x5Au);
    }
  }
  // An operation the kind does not give is skipped.
  put_u32(kInterface + 4 * kTrackStatus, 0);
  events.clear();
  EXPECT_EQ(run(sub_829BD520, slot), 0u);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(run(sub_829BD1B0, slot), 1u);
  EXPECT_EQ(run(sub_829BD150, kHandleA, 0), kTrackObject);
  EXPECT_EQ(run(sub_829BD2A0, kHandleA), kTrackObject);
}

TEST_F(TrackSlotsTest, KindsOutsideTheTableAreNeitherReadNorWritten) {
  const uint32_t past_table = kTrackKindTable + TrackKindEntry::kSize * kTrackKindCount;
  put_u32(past_table, 0x0BADF00D);
  run(sub_829BD198, kInterface, 2);
  EXPECT_EQ(u32(past_table), 0x0BADF00Du);
  EXPECT_EQ(run(sub_829BD180, 2), 0u);
  // Slot 2 would lie past the handle's last word.
  const uint32_t after = kHandleA + MovieHandle::kSize;
  put_u32(after + 4, 0xFEEDFACE);
  EXPECT_EQ(open(kHandleA, kTotal, 2), 0u);
  EXPECT_EQ(u32(after + 4), 0xFEEDFACEu);
  EXPECT_EQ(run(sub_829BD150, kHandleA, 2), 0u);
  EXPECT_TRUE(events.empty());
}

TEST_F(TrackSlotsTest, AStreamSelectionUnbindsTheOldStreamAndBindsTheNewOne) {
  // The bindings land in the stream-id table of the instance's
  // demultiplexer; every entry starts with a mark no binding writes.
  constexpr uint32_t kInstance = 0x40730000, kUnbound = 0xBAD0BAD0;
  const uint32_t demux = kInstance + DemuxInstance::kDemuxRecord;
  const uint32_t table = demux + ProgramStreamDemux::kStreamTable;
  put_u32(kInstance + MoviePlayer::kState, 2);
  put_u32(kInstance + DemuxInstance::kDemux, demux);
  for (uint32_t id = kFirstStreamId; id <= kLastStreamId; ++id) {
    put_u32(table + 4 * (id - kFirstStreamId), kUnbound);
  }
  const auto entry = [&](uint32_t id) { return u32(table + 4 * (id - kFirstStreamId)); };
  put_u32(kHandleA + MovieHandle::kInstance, kInstance);
  ASSERT_EQ(open(kHandleA, kTotal), kTrackObject);
  const uint32_t slot = track_slot(kHandleA, 0);
  const uint32_t buffer = u32(slot + S::kBufferObject);
  ASSERT_NE(buffer, 0u);
  run(sub_829BD888, kHandleA, 3);
  EXPECT_EQ(entry(0xC9), 0u);  // the old selection unbound
  EXPECT_EQ(entry(0xC3), buffer);
  put_u32(table + 4 * (0xC3 - kFirstStreamId), kUnbound);
  run(sub_829BD888, kHandleA, 3);
  EXPECT_EQ(entry(0xC3), buffer);  // unbound and bound again
  // Without its binding the slot only keeps the choice for a later refresh.
  put_u32(slot + S::kBinding, 0);
  run(sub_829BD888, kHandleA, 5);
  EXPECT_EQ(entry(0xC3), 0u);
  EXPECT_EQ(entry(0xC5), kUnbound);
  EXPECT_EQ(u32(slot + S::kStream), 5u);
}

TEST_F(TrackSlotsTest, TheVolumeReachesTheInstanceAndOnlyTheOpenSlots) {
  // A live instance with audio whose audio output node holds an audio
  // control record; its level setter notes (player, level).
  constexpr uint32_t kInstance = 0x40740000, kControl = 0x40748000, kSetter = 0x82A71300;
  put_u32(kInstance + MoviePlayer::kState, 1);
  put_u32(kInstance + MoviePlayer::kOptions + 4 * 6, 1);
  put_u32(component_address(kInstance, 7) + PlayerNode::kContext, kControl);
  put_u32(kControl + game::video_decoder::AudioControlRecord::kLevelSetter, kSetter);
  std::vector<std::pair<uint32_t, uint32_t>> levels;
  fake(kSetter,
       [&](PPCContext& c, uint8_t*) { levels.emplace_back(guest::r32(c.r3), guest::r32(c.r4)); });
  put_u32(kHandleA + MovieHandle::kInstance, kInstance);
  put_u32(kHandleA + MovieHandle::kInUse, 1);
  ASSERT_EQ(open(kHandleA, kTotal), kTrackObject);
  events.clear();
  run(sub_829BDC50, kHandleA, static_cast<uint32_t>(-480));
  // The level goes to the handle's instance through its audio control record.
  EXPECT_EQ(levels,
            (std::vector<std::pair<uint32_t, uint32_t>>{{kInstance, static_cast<uint32_t>(-480)}}));
  EXPECT_EQ(
      events,
      (std::vector<TrackEvent>{{kTrackSetVolume, kTrackObject, static_cast<uint32_t>(-480)}}));
}

}  // namespace
}  // namespace velra::test
