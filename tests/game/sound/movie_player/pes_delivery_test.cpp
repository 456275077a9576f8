// PES payload delivery: the channel writer's whole-or-nothing write over the
// two free regions of a ring, the time list and the audio time hook, the
// switched-off stream types, the sub-stream switches, empty, broken and
// unfinished packets, and the write into a buffer bound to a stream id.
#include <algorithm>
#include <utility>
#include <vector>

#include "demux_fixture.h"
#include "movie_header_blocks.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using D = ProgramStreamDemux;

std::vector<uint8_t> counting(uint32_t n, uint8_t from) {
  std::vector<uint8_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(from + i);
  return out;
}

// A writer over scratch memory whose windows take at most the given sizes,
// one per window, in order: room, windows and commits are noted.
struct PayloadWriterRig {
  static constexpr uint32_t kWriter = 0x40740000, kTable = 0x40740100, kArea = 0x40741000;
  static constexpr uint32_t kAcquire = 0x82A78F40, kCommit = 0x82A78F44, kRoom = 0x82A78F48;
  uint32_t room = 0, opened = 0, written = 0;
  std::vector<uint32_t> windows;
};

class PesDeliveryTest : public DemuxTest {
 protected:
  static constexpr uint32_t kPayload = 0x40600000;
  static constexpr uint32_t kOut = 0x40610000;

  void SetUp() override {
    DemuxTest::SetUp();
    for (const uint32_t c : {1u, 2u}) guest::fill_guest(base, rings[c].address, 0xEE, 256);
  }
  uint32_t payload(const std::vector<uint8_t>& data) {
    put_bytes(kPayload, data.data(), data.size());
    return static_cast<uint32_t>(data.size());
  }
  uint32_t writer(uint32_t c, uint32_t length, int64_t time) {
    return call(sub_829CB678, {instance, c, kPayload, length, static_cast<uint64_t>(time)});
  }
  uint32_t video(int32_t s, const std::vector<uint8_t>& data) {
    return call(sub_829CC568, {instance, static_cast<uint32_t>(s), kPayload, payload(data),
                               guest::sign_extend(-1)});
  }
  uint32_t audio(int32_t s, uint32_t length, int64_t time) {
    return call(sub_829CBF68, {instance, static_cast<uint32_t>(s), kPayload, length,
                               static_cast<uint64_t>(time)});
  }
  void install(PayloadWriterRig& rig) {
    namespace s = game::streaming;
    using W = PayloadWriterRig;
    put_u32(W::kWriter, W::kTable);
    put_u32(W::kTable + s::DataBufferInterface::kAcquire, W::kAcquire);
    put_u32(W::kTable + s::DataBufferInterface::kCommit, W::kCommit);
    put_u32(W::kTable + s::DataBufferInterface::kSizeOfKind, W::kRoom);
    fake(W::kRoom, [&rig](PPCContext& c, uint8_t*) { c.r3 = rig.room; });
    fake(W::kAcquire, [&rig](PPCContext& c, uint8_t* b) {
      const uint32_t n =
          rig.opened < rig.windows.size() ? std::min(guest::r32(c.r5), rig.windows[rig.opened]) : 0;
      ++rig.opened;
      guest::store_u32(b, guest::r32(c.r6), W::kArea + rig.written);
      guest::store_u32(b, guest::r32(c.r6) + 4, n);
    });
    fake(W::kCommit, [&rig](PPCContext& c, uint8_t* b) {
      rig.written += guest::load_u32(b, guest::r32(c.r5) + 4);
    });
  }
  // The packet dispatch over the PES packet the parser reported last.
  uint32_t dispatch(const std::vector<uint8_t>& packet, uint32_t available) {
    input(packet);
    call(sub_829D9DE0, {kParser, kInput, static_cast<uint32_t>(packet.size()), kOut, kOut + 4});
    put_u32(kOut, 0xDEAD);
    put_u32(kOut + 4, 0xDEAD);
    return call(sub_829CC928, {instance, kInput + 6, available, kOut, kOut + 4});
  }
};

TEST_F(PesDeliveryTest, PayloadFillingBothFreeRegionsIsWrittenInTwoPartsOneMoreIsRefused) {
  rings[1].write = 200;
  rings[1].held = 56;  // free: 56 bytes at 200, then 144 at 0
  const auto data = counting(201, 1);
  payload(data);

  EXPECT_EQ(writer(1, 201, -1), 0u);
  EXPECT_EQ(rings[1].held, 56u);
  EXPECT_EQ(ring_bytes(1, 0, 256), std::vector<uint8_t>(256, 0xEE));

  EXPECT_EQ(writer(1, 200, -1), 1u);
  EXPECT_EQ(ring_bytes(1, 200, 56), std::vector<uint8_t>(data.begin(), data.begin() + 56));
  EXPECT_EQ(ring_bytes(1, 0, 144), std::vector<uint8_t>(data.begin() + 56, data.begin() + 200));
  EXPECT_EQ(u8(rings[1].address + 144), 0xEE);
  EXPECT_EQ(rings[1].held, 256u);
  EXPECT_TRUE(times().empty());  // no time, no time record
}

TEST_F(PesDeliveryTest, VideoTimeIsQueuedAndAFullTimeListMeansNoRoom) {
  rings[1].write = 16;
  payload(counting(40, 1));
  EXPECT_EQ(writer(1, 40, 0x123456789LL), 1u);
  EXPECT_EQ(times(), (std::vector<TimeRecord>{{0x123456789LL, rings[1].address + 16, 40}}));
  fill_time_list();
  EXPECT_EQ(writer(1, 40, 0x123456789LL), 0u);
  EXPECT_EQ(rings[1].held, 40u);
  // Audio payloads carry no time record.
  EXPECT_EQ(writer(2, 40, 500), 1u);
  EXPECT_EQ(u32(channel(2) + game::movie_player::StreamSlot::kTimestamps + 8), 0u);
}

TEST_F(PesDeliveryTest, AudioTimeHookMayRefuseAPayload) {
  struct Seen {
    uint32_t user;
    int64_t time;
    uint32_t length;
  } seen{};
  uint32_t hook_answer = 0xFFFFFFFF;
  fake(kHook, [&](PPCContext& c, uint8_t*) {
    seen = {guest::r32(c.r3), static_cast<int64_t>(u64(guest::r32(c.r4))),
            u32(guest::r32(c.r4) + 8)};
    c.r3 = hook_answer;
  });
  put_u32(kAudioTimeHook, kHook);
  put_u32(instance + DemuxInstance::kAudioHookArg, 0xAB0DE);
  payload(counting(30, 1));
  EXPECT_EQ(writer(2, 30, 7000), 0u);
  EXPECT_EQ(seen.user, 0xAB0DEu);
  EXPECT_EQ(seen.time, 7000);
  EXPECT_EQ(seen.length, 30u);
  EXPECT_EQ(rings[2].held, 0u);
  hook_answer = 0;
  EXPECT_EQ(writer(2, 30, 7000), 1u);
  EXPECT_EQ(rings[2].held, 30u);
}

TEST_F(PesDeliveryTest, SwitchedOffStreamTypeIsConsumedAndDropped) {
  struct Row {
    uint8_t id;
    uint32_t option;
    uint32_t ring;
  };
  for (const Row& row : {Row{0xE0, 5, 1}, Row{0xC0, 6, 2}}) {
    SCOPED_TRACE(row.option);
    set_option(5, 1);
    set_option(6, 1);
    set_option(row.option, 0);
    EXPECT_EQ(dispatch(pes(row.id, counting(20, 1)), 20), 0u);
    EXPECT_EQ(u32(kOut + 4), 1u);
    EXPECT_EQ(u32(kOut), 20u);
    EXPECT_EQ(rings[row.ring].held, 0u);
  }
}

TEST_F(PesDeliveryTest, EmptyBrokenAndUnfinishedPackets) {
  // Empty: taken with nothing written, no handler reached.
  EXPECT_EQ(dispatch(pes(0xE0, {}), 0), 0u);
  EXPECT_EQ(u32(kOut + 4), 1u);
  EXPECT_EQ(u32(kOut), 0u);
  EXPECT_EQ(u32(demux + D::kLastVideo), static_cast<uint32_t>(kNoSubStream));
  // Not all of it readable yet: nothing taken.
  EXPECT_EQ(dispatch(pes(0xE0, counting(20, 1)), 19), 0u);
  EXPECT_EQ(u32(kOut + 4), 0u);
  EXPECT_EQ(u32(kOut), 0u);
  EXPECT_EQ(rings[1].held, 0u);
  // A stream type past the handler table is taken and dropped.
  EXPECT_EQ(dispatch(pes(0xBE, counting(20, 1)), 20), 0u);
  EXPECT_EQ(u32(kOut + 4), 1u);
  EXPECT_EQ(u32(kOut), 20u);
  EXPECT_EQ(rings[1].held + rings[2].held, 0u);
  // A broken length ends with its code.
  forced_payload = 0xFFFFFFFF;
  EXPECT_EQ(dispatch(pes(0xE0, counting(20, 1)), 20), kErrBrokenPacket);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrBrokenPacket}}));
}

TEST_F(PesDeliveryTest, VideoSwitchWaitsForASequenceHeaderOrGroup) {
  struct Row {
    uint8_t code;
    bool switches;
  };
  for (const Row& row : {Row{0xB3, true}, Row{0xB8, true}, Row{0xB5, false}, Row{0x00, false}}) {
    SCOPED_TRACE(row.code);
    run(sub_829CBD48, demux);
    put_u32(demux + D::kParser, kParser);
    rings[1].held = rings[1].write = 0;
    set_option(29, 1);
    EXPECT_EQ(video(0, {0, 0, 1, 0x00, 9}), 1u);  // the first sub-stream plays
    EXPECT_EQ(rings[1].held, 5u);
    EXPECT_EQ(video(0, {0, 0, 1, row.code, 9, 9}), 1u);
    EXPECT_EQ(demux_s32(D::kVideoSelected), row.switches ? 1 : 0);
    EXPECT_EQ(rings[1].held, row.switches ? 5u : 11u);
    EXPECT_EQ(video(1, {0, 0, 1, 0x00, 9, 9, 9}), 1u);
    EXPECT_EQ(rings[1].held, row.switches ? 12u : 11u);
  }
}

TEST_F(PesDeliveryTest, AudioSubStreamSelectionAndSmallestTimes) {
  // Without a request the first sub-stream is played; the smallest times
  // follow its packets with a time only.
  EXPECT_EQ(audio(3, 10, 5000), 1u);
  EXPECT_EQ(audio(4, 10, 1000), 1u);  // another sub-stream: dropped
  EXPECT_EQ(audio(3, 10, 3000), 1u);
  EXPECT_EQ(audio(3, 10, -1), 1u);
  EXPECT_EQ(audio(3, 10, 4000), 1u);
  EXPECT_EQ(rings[2].held, 40u);
  EXPECT_EQ(static_cast<int64_t>(u64(demux + D::kAudioTime)), 3000);
  EXPECT_EQ(static_cast<int64_t>(u64(demux + D::kAudioTimeB)), 3000);
  EXPECT_EQ(demux_s32(D::kFirstAudio), 3);
  // A request switches when the first sub-stream shows up again.
  set_option(30, 4);
  EXPECT_EQ(audio(4, 10, 6000), 1u);  // not yet: still dropped
  EXPECT_EQ(rings[2].held, 40u);
  EXPECT_EQ(audio(3, 10, 6000), 1u);
  EXPECT_EQ(demux_s32(D::kAudioSelected), 4);
  EXPECT_EQ(rings[2].held, 40u);
  EXPECT_EQ(audio(4, 10, 6000), 1u);
  EXPECT_EQ(rings[2].held, 50u);
}

TEST_F(PesDeliveryTest, PrivateDataGoesToItsSinkWithoutTheHeaderWhenItHasOne) {
  put_u32(instance + DemuxInstance::kPrivateChannel, 3);
  sub_829D3620(ctx, base);  // the library's header-info pool
  // The payload follows a private_stream_2 packet start that opens a movie
  // header block 18 bytes before it; the block runs to the payload's end.
  constexpr uint32_t kBlockStart = kPayload - 18;
  // The sink copies the destination record of its sub-stream out of the
  // channel's body: records 0 and 2 name writers that tell which was asked.
  std::vector<std::pair<uint32_t, uint32_t>> lookups;
  constexpr uint32_t kWriters = 0x40720000, kWriterTable = 0x40720100, kWriterSize = 0x82A78F10;
  put_u32(kWriterTable + game::streaming::DataBufferInterface::kSizeOfKind, kWriterSize);
  for (const uint32_t sub : {0u, 2u}) {
    put_u32(kWriters + 16 * sub, kWriterTable);
    put_u32(channel(3) + game::movie_player::StreamSlot::kBody + 16 * sub, kWriters + 16 * sub);
  }
  // Each writer takes any payload whole into scratch memory.
  constexpr uint32_t kWriterTake = 0x82A78F14, kWriterCommit = 0x82A78F18;
  put_u32(kWriterTable + game::streaming::DataBufferInterface::kAcquire, kWriterTake);
  put_u32(kWriterTable + game::streaming::DataBufferInterface::kCommit, kWriterCommit);
  fake(kWriterSize, [&](PPCContext& c, uint8_t*) {
    lookups.emplace_back(3, (guest::r32(c.r3) - kWriters) / 16);
    c.r3 = 0x1000;
  });
  fake(kWriterTake, [&](PPCContext& c, uint8_t*) {
    put_u32(guest::r32(c.r6), 0x40730000);
    put_u32(guest::r32(c.r6) + 4, guest::r32(c.r5));
  });
  fake(
      kWriterCommit, +[](PPCContext&, uint8_t*) {});
  using Lookups = std::vector<std::pair<uint32_t, uint32_t>>;
  // A header the player has not kept yet goes to sub-stream 0 without the
  // 18 header bytes; a second header is dropped; a block that is no header
  // (a wrong signature, or one byte short of 2048) goes as it is.
  struct Row {
    const char* name;
    bool header, kept;
    uint32_t length;
    Lookups lookups;
    uint32_t sink_from;  // payload offset of the first byte the sink got
  };
  const Row rows[] = {
      {"first header", true, false, 2030, Lookups{{3, 0}}, 18},
      {"second header", true, true, 2030, Lookups{}, 0},
      {"no signature", false, false, 2030, Lookups{{3, 2}}, 0},
      {"2047-byte block", true, false, 2029, Lookups{{3, 2}}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    movie_header_blocks::put_constants(base);
    movie_header_blocks::put_block(base, kBlockStart, 2, "MVER2.01", 2, 0);
    if (!row.header) put_u8(kBlockStart + MovieFileHeader::kSignature, '!');
    put_u32(kPayload - 6, 0x000001BF);
    put_u32(instance + 120, row.kept ? 1 : 0);
    guest::fill_guest(base, 0x40730000, 0xEE, 32);
    lookups.clear();
    EXPECT_EQ(call(sub_829CCA78, {instance, 2, kPayload, row.length}), 1u);
    EXPECT_EQ(lookups, row.lookups);
    EXPECT_EQ(bytes(0x40730000, 32), row.lookups.empty() ? std::vector<uint8_t>(32, 0xEE)
                                                         : bytes(kPayload + row.sink_from, 32));
  }
}

TEST_F(PesDeliveryTest, BoundStreamIdTakesTheWholePayloadOrNothing) {
  namespace s = game::streaming;
  // A buffer object whose free space comes in regions of at most 48 bytes.
  constexpr uint32_t kBuffer = 0x40700000, kTable = 0x40700100, kArea = 0x40701000;
  constexpr uint32_t kAcquire = 0x82A70010, kCommit = 0x82A70020, kSize = 0x82A70030;
  uint32_t used = 0, committed = 0, free_bytes = 100;
  put_u32(kBuffer, kTable);
  put_u32(kTable + s::DataBufferInterface::kAcquire, kAcquire);
  put_u32(kTable + s::DataBufferInterface::kCommit, kCommit);
  put_u32(kTable + s::DataBufferInterface::kSizeOfKind, kSize);
  fake(kSize, [&](PPCContext& c, uint8_t*) { c.r3 = free_bytes - used; });
  fake(kAcquire, [&](PPCContext& c, uint8_t*) {
    const uint32_t n = std::min({guest::r32(c.r5), 48u, free_bytes - used});
    put_u32(guest::r32(c.r6), kArea + used);
    put_u32(guest::r32(c.r6) + 4, n);
  });
  fake(kCommit, [&](PPCContext& c, uint8_t*) {
    used += u32(guest::r32(c.r5) + 4);
    committed += 1;
  });
  std::vector<std::pair<uint32_t, uint32_t>> told;
  fake(kHook,
       [&](PPCContext& c, uint8_t*) { told.emplace_back(guest::r32(c.r3), guest::r32(c.r4)); });
  call(sub_829CB448, {instance, 0xC0, kBuffer, kHook, 0x5E});

  const auto data = counting(60, 1);
  EXPECT_EQ(dispatch(pes(0xC0, data), 60), 0u);
  EXPECT_EQ(u32(kOut + 4), 1u);
  EXPECT_EQ(u32(kOut), 60u);
  EXPECT_EQ(bytes(kArea, 60), data);
  EXPECT_EQ(committed, 2u);
  EXPECT_EQ(told, (std::vector<std::pair<uint32_t, uint32_t>>{{0x5E, 0xC0}}));
  EXPECT_EQ(rings[2].held, 0u);  // not the audio channel
  // 41 more do not fit the 40 left: not taken, nothing written.
  EXPECT_EQ(dispatch(pes(0xC0, counting(41, 1)), 41), 0u);
  EXPECT_EQ(u32(kOut + 4), 0u);
  EXPECT_EQ(used, 60u);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(u32(kUnfitBytes), 0u);
}

TEST_F(PesDeliveryTest, PayloadWriteIsWholeOrNothingAndCountsShortSecondWindows) {
  struct Row {
    uint32_t room, length;
    std::vector<uint32_t> windows;
    uint32_t answer, opened, written, short_writes;
  };
  const Row rows[] = {
      {40, 40, {40}, 1, 1, 40, 0},      // exactly the room
      {40, 41, {41}, 0, 0, 0, 0},       // one byte more: refused whole
      {60, 60, {25, 35}, 1, 2, 60, 0},  // wraps: two windows
      {60, 60, {25, 20}, 1, 2, 45, 1},  // short second window: one short write
      {60, 30, {0, 30}, 0, 1, 0, 0},    // a first window that takes nothing
  };
  const auto data = counting(60, 1);
  payload(data);
  PayloadWriterRig rig;
  install(rig);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.room << " " << row.length << " " << row.windows[0]);
    rig = PayloadWriterRig{};
    rig.room = row.room;
    rig.windows = row.windows;
    put_u32(kUnfitBytes, 0);
    EXPECT_EQ(call(sub_829CC0F0, {PayloadWriterRig::kWriter, kPayload, row.length}), row.answer);
    EXPECT_EQ(rig.opened, row.opened);
    EXPECT_EQ(rig.written, row.written);
    EXPECT_EQ(bytes(PayloadWriterRig::kArea, rig.written),
              std::vector<uint8_t>(data.begin(), data.begin() + rig.written));
    EXPECT_EQ(u32(kUnfitBytes), row.short_writes);
  }
}

TEST_F(PesDeliveryTest, ThirdStreamCallbacksGetTheInstanceThenTheUserWord) {
  constexpr uint32_t kSlot = 3, kIndex = 2, kFirst = 0x82A78F50, kSecond = 0x82A78F54;
  put_u32(instance + DemuxInstance::kPrivateChannel, kSlot);
  PayloadWriterRig rig;
  install(rig);
  rig.room = 100;
  rig.windows = {100};
  const uint32_t descriptor = channel(kSlot) + StreamSlot::kBody + 16 * kIndex;
  put_u32(descriptor, PayloadWriterRig::kWriter);
  put_u32(descriptor + 4, kFirst);
  put_u32(descriptor + 8, kSecond);
  put_u32(descriptor + 12, 0x5E);
  std::vector<std::pair<char, std::pair<uint32_t, uint32_t>>> told;
  fake(kFirst, [&](PPCContext& c, uint8_t*) {
    told.push_back({'1', {guest::r32(c.r3), guest::r32(c.r4)}});
  });
  fake(kSecond, [&](PPCContext& c, uint8_t*) {
    told.push_back({'2', {guest::r32(c.r3), guest::r32(c.r4)}});
  });
  payload(counting(30, 1));
  EXPECT_EQ(call(sub_829CC6B8, {instance, kIndex, kPayload, 30}), 1u);
  EXPECT_EQ(rig.written, 30u);
  EXPECT_EQ(told, (decltype(told){{'1', {instance, kIndex}}, {'2', {0x5E, kIndex}}}));
  // No callback after a refused write; no writer: taken, nothing written.
  told.clear();
  EXPECT_EQ(call(sub_829CC6B8, {instance, kIndex, kPayload, 101}), 0u);
  put_u32(descriptor, 0);
  EXPECT_EQ(call(sub_829CC6B8, {instance, kIndex, kPayload, 30}), 1u);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(rig.written, 30u);
}

TEST_F(PesDeliveryTest, VideoStreamModeFollowsOption59AndTheVideoBound) {
  struct Row {
    int32_t option;
    uint32_t video_bound;  // of slot 1; the other slots were never filled
    uint32_t answer;
  };
  for (const Row& row :
       {Row{1, 2, 7}, Row{2, 1, 7}, Row{2, 2, 2}, Row{2, 0xFFFFFFFF, 7}, Row{0, 2, 7}}) {
    SCOPED_TRACE(testing::Message() << row.option << " " << row.video_bound);
    set_option(59, row.option);
    for (uint32_t k = 0; k < 3; ++k) {
      for (uint32_t i = 0; i < 8; ++i) stream_record(k, i, 0xFFFFFFFF);
    }
    stream_record(1, 3, row.video_bound);
    EXPECT_EQ(call(sub_829CC080, {instance, 7}), row.answer);
  }
}

}  // namespace
}  // namespace velra::test
