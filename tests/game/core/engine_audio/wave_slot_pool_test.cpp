// The wave slot pool: starts (capacity of the bank group, free slots,
// handles, what is copied from the request), the selection requests, and the
// completion of slot starts one per frame with their two voices.
#include "platform/kernel/kernel_exports.h"
#include "wave_test.h"

namespace velra::test {
namespace {

// Drives the pool through its guest entry points on a pool laid out by hand in guest memory, with
// `ctx` carrying arguments in and results out. A test fills the request record at kRequest, calls
// start() for a handle, walks the eight slots with frame() until the start completes, then reads
// back slot fields, voices and routings. The walk in the frame of the start completes nothing, so
// two are needed at least. The second fixture enters through the device instead, which puts the
// group's instance limit in front of the same start.
constexpr uint32_t kPool = kWaveSlotPool;
constexpr uint32_t kRequest = 0x83450000;
constexpr uint32_t kSources = 0x83460000;
constexpr uint32_t kSlotClass = 0x823E9718;
constexpr uint32_t kSlotReset = 0x82A79560;

class WaveSlotPoolTest : public WaveTest {
 protected:
  void SetUp() override {
    WaveTest::SetUp();
    // The device finds the pool through this word, so the requests that pass kAudioDevice in r3
    // depend on it.
    put_u32(kAudioDevice + 120, kPool);
    put_u32(kPool, 0x823E9630);
    for (uint32_t i = 0; i < 8; ++i) {
      put_u32(wave_slot(kPool, i), kSlotClass);
      slot(i).state = 1u;
    }
    ctx.r3 = kPool + 13712;
    RtlInitializeCriticalSection(ctx, base);
    // The reset is called through the second word of the slot class's table, so the address stored
    // here must be the one the fake is registered under.
    put_u32(kSlotClass + 4, kSlotReset);
    fake(kSlotReset, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           const uint32_t at = static_cast<uint32_t>(c.r3);
           resets.push_back(at);
           auto& s = guest::at<WaveSlot>(b, at);
           s.active = 0u;
           s.in_use = 0u;
           s.start_seen = 0u;
           s.state = 1u;
         }));
    // Capacity table: group 3 up to two slots, group 4 up to eight.
    put_u32(kSlotCapacityTable, 3);
    // The table is a run of (group, capacity) pairs: 3 then 2, 4 then 8.
    put_u32(kSlotCapacityTable + 4, 2);
    put_u32(kSlotCapacityTable + 8, 4);
    put_u32(kSlotCapacityTable + 12, 8);
    entry = add_entry(4, 70);
    // Key 70 exists under both groups, so a test can switch groups to change the capacity while
    // the bank pair still resolves.
    add_entry(3, 70);
    request(4);
  }
  WaveSlot& slot(uint32_t i) { return guest::at<WaveSlot>(base, wave_slot(kPool, i)); }
  // Returns a live reference into guest memory, so a test can change single fields afterwards. A
  // second call restores the fields listed here but leaves sources, weights and curve points as
  // they were.
  SlotRequest& request(uint32_t group) {
    auto& r = guest::at<SlotRequest>(base, kRequest);
    put_string(kRequest, "effects.xwb");
    put_string(kRequest + 256, "game:\\sound\\effects.xsb");
    r.sound_bank = kBanks + 0x8000;
    r.bank_group = group;
    r.bank_key = 70u;
    r.word524 = 12u;  // wave index
    r.request_word = 33u;
    r.word532 = 0u;
    r.level = 0.5f;
    r.target = 0.25f;
    r.fade_frames = 6u;
    r.source_layout = 1u;
    // The low digit of the mode is the instance limit: 0x35 gives the 5 found later in
    // instance_limit.
    r.mode = 0x35u;
    r.group_key = 17u;
    r.request_word2 = 0u;
    return r;
  }
  uint32_t start() {
    ctx.r3 = kPool;
    ctx.r4 = kRequest;
    sub_827504C0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // One frame of the audio work's walk over the slots.
  std::vector<uint32_t> frame() {
    std::vector<uint32_t> done;
    // The count is kept per walk; it is zeroed before slot 0 so that a completion in the last
    // frame does not hold back one in this frame.
    guest::at<WaveSlotPool>(base, kPool).completed = 0u;
    for (uint32_t i = 0; i < 8; ++i) {
      ctx.r3 = kPool;
      ctx.r4 = i;
      sub_827508D8(ctx, base);
      // 0 reports a completed start; empty, waiting and failed slots return something else and
      // stay out of the list.
      if (ctx.r3 == 0) done.push_back(i);
    }
    return done;
  }
  void select_request(void (*fn)(PPCContext&, uint8_t*), uint32_t k1, uint32_t k2, uint32_t mode,
                      uint32_t frames = 0) {
    ctx.r3 = kAudioDevice;
    ctx.r4 = k1;
    ctx.r5 = k2;
    ctx.r6 = mode;
    ctx.r7 = frames;
    fn(ctx, base);
  }

  uint32_t entry = 0;
  std::vector<uint32_t> resets;
};

TEST_F(WaveSlotPoolTest, StartCopiesTheRequestAndTakesTheBankPair) {
  auto& r = request(4);
  put_f32(kSources, 3.0f);
  put_f32(kSources + 12, 9.0f);
  put_f32(kSources + 32, 0.375f);
  // Not following: the slot takes the request's own floats and keeps source 0, although a source
  // address is given.
  r.position_follows = 0u;
  r.position_source = kSources;
  r.position[0] = 1.5f;
  r.position[3] = 2.5f;
  r.orientation_follows = 1u;
  // kSources + 8 rounded down to 16 bytes is kSources, so front[0] is the 3.0 at +0 and front[3]
  // the 9.0 at +12. The slot still stores the address unrounded.
  r.orientation_source = kSources + 8;  // read from its 16-byte block
  r.send_share_follows = 1u;
  r.send_share_source = kSources + 32;
  for (int k = 0; k < 12; ++k) r.weights[k] = 0.5f + k;
  // The eighty points become five rows of sixteen: k = 79 is 0.25 * 79 = 19.75 at [4][15].
  for (int k = 0; k < 80; ++k) r.curve_points[k] = 0.25f * k;
  r.distance_scale = 40.0f;
  // The last handle that can be given out, because 0xFFFFFFFF is the result of a refused start.
  guest::at<WaveSlotPool>(base, kPool).next_handle = 0xFFFFFFFEu;

  EXPECT_EQ(start(), 0xFFFFFFFEu);
  const auto& s = slot(0);
  EXPECT_EQ(resets, std::vector<uint32_t>{wave_slot(kPool, 0)});
  EXPECT_EQ(s.active, 1u);
  EXPECT_EQ(s.in_use, 1u);
  EXPECT_EQ(s.handle, 0xFFFFFFFEu);
  EXPECT_EQ(s.instance_limit, 5u);
  EXPECT_EQ(s.request_word, 33u);
  EXPECT_EQ(s.group_key, 17u);
  EXPECT_EQ(s.level, 0.5f);
  EXPECT_EQ(s.target, 0.25f);
  EXPECT_EQ(s.fade_frames, 6u);
  EXPECT_EQ(s.bank_group, 4u);
  EXPECT_EQ(s.bank_key, 70u);
  EXPECT_EQ(s.word1680, 12u);
  EXPECT_EQ(s.sound_bank, kBanks + 0x8000);
  EXPECT_EQ(s.position_source, 0u);
  EXPECT_EQ(s.position[0], 1.5f);
  EXPECT_EQ(s.position[3], 2.5f);
  EXPECT_EQ(s.orientation_source, kSources + 8);
  EXPECT_EQ(s.front[0], 3.0f);
  EXPECT_EQ(s.front[3], 9.0f);
  EXPECT_EQ(s.send_share_source, kSources + 32);
  EXPECT_EQ(s.send_share, 0.375f);
  EXPECT_EQ(s.weights[11], 11.5f);
  EXPECT_EQ(s.params.curve_points[4][15], 19.75f);
  EXPECT_EQ(s.params.distance_scale, 40.0f);
  EXPECT_EQ(guest::read_cstring(base, wave_slot(kPool, 0) + 608, 256), "effects.xwb");
  EXPECT_EQ(guest::read_cstring(base, wave_slot(kPool, 0) + 864, 256), "game:\\sound\\effects.xsb");
  EXPECT_EQ(references(entry), 6);
  // The handle after 0xFFFFFFFE is 0, never -1.
  EXPECT_EQ(start(), 0u);
  EXPECT_EQ(start(), 1u);
}

TEST_F(WaveSlotPoolTest, StartsAreRefusedWithoutCapacityOrAFreeSlot) {
  request(3);
  EXPECT_EQ(start(), 0u);
  EXPECT_EQ(start(), 1u);
  EXPECT_EQ(start(), 0xFFFFFFFFu) << "group 3 holds two slots";
  slot(0).active = 0u;
  slot(0).in_use = 0u;
  // Handle 2 shows that the refused start used up no number.
  EXPECT_EQ(start(), 2u);

  request(4);
  // Group 3 still holds slots 0 and 1, so these six fill the pool while group 4 is at six of its
  // eight. The next refusal comes from the lack of a slot, not from the capacity.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_NE(start(), 0xFFFFFFFFu);
  EXPECT_EQ(start(), 0xFFFFFFFFu) << "all eight slots are busy";

  // A bank pair that cannot be acquired: the chosen slot is reset and stays free.
  slot(7).active = 0u;
  slot(7).in_use = 0u;
  request(4).bank_key = 99u;
  resets.clear();
  EXPECT_EQ(start(), 0xFFFFFFFFu);
  EXPECT_EQ(resets, std::vector<uint32_t>{wave_slot(kPool, 7)});
  EXPECT_EQ(slot(7).active, 0u);
}

TEST_F(WaveSlotPoolTest, SelectionRequestsStopFadeAndCount) {
  for (uint32_t i = 0; i < 3; ++i) ASSERT_EQ(start(), i);
  // State 4 is a playing slot. Slots 0 and 2 stay in state 1, their starts not yet completed, so
  // each request below meets both kinds.
  slot(1).state = 4u;
  for (uint32_t i = 0; i < 3; ++i) slot(i).level = 0.5f;
  select_request(sub_8274ECC8, 9, 0, 12);
  EXPECT_EQ(ctx.r3, 0u);
  select_request(sub_8274ECC8, 4, 0, 12);
  EXPECT_EQ(ctx.r3, 3u);

  select_request(sub_8274EC10, 4, 0, 12, 15);
  EXPECT_EQ(slot(0).level, kRest);
  EXPECT_EQ(slot(1).level, 0.5f) << "a playing slot fades from where it is";
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(slot(i).target, kRest);
    EXPECT_EQ(slot(i).fade_frames, 15u);
    EXPECT_EQ(slot(i).stop_when_faded, 1u);
  }

  select_request(sub_8274EB58, 4, 0, 12);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(slot(i).level, kRest);
    EXPECT_EQ(slot(i).target, kRest);
  }
  // The immediate stop moves the playing slot on to state 5 but leaves one that has not started in
  // state 1.
  EXPECT_EQ(slot(0).state, 1u);
  EXPECT_EQ(slot(1).state, 5u);

  for (uint32_t i = 3; i < 8; ++i) ASSERT_EQ(start(), i);
  // Slots 0 to 2 were stopped but not released, so they count along with the five new ones.
  select_request(sub_8274ECC8, 0, 0, 2);
  EXPECT_EQ(ctx.r3, 8u);
}

TEST_F(WaveSlotPoolTest, SlotStartsCompleteOnePerFrameInSlotOrder) {
  ASSERT_EQ(start(), 0u);
  // word532 picks the state a completed start ends in: 0 gives state 2, 1 gives state 3.
  request(4).word532 = 1u;
  ASSERT_EQ(start(), 1u);
  EXPECT_TRUE(frame().empty()) << "not in the frame of the start";
  bank_state[wave_bank_of(entry)] = 0x1;
  EXPECT_TRUE(frame().empty()) << "the wave bank is not prepared";
  bank_state[wave_bank_of(entry)] = 0x2;
  EXPECT_EQ(frame(), std::vector<uint32_t>{0});
  EXPECT_EQ(frame(), std::vector<uint32_t>{1});
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(slot(0).state, 2u);
  EXPECT_EQ(slot(1).state, 3u);
  // in_use covers the time from the request to its completion; active stays set for as long as the
  // slot is taken.
  EXPECT_EQ(slot(0).in_use, 0u);
  EXPECT_EQ(slot(0).active, 1u);
  EXPECT_EQ(prepared_index, (std::vector<uint32_t>{12, 12}));

  // Stereo source: two voices of two inputs, towards the device's voices +328 and +332.
  const auto direct = platform::audio::Voices().find(slot(0).direct_voice);
  const auto effect = platform::audio::Voices().find(slot(0).send_voice);
  ASSERT_TRUE(direct && effect);
  EXPECT_EQ(direct->input_channels, 2u);
  EXPECT_EQ(direct->layout, 2u);
  ASSERT_EQ(direct->sends.size(), 2u);
  EXPECT_EQ(direct->sends[0].destination, u32(kAudioDevice + 328));
  EXPECT_EQ(effect->sends[1].destination, u32(kAudioDevice + 332));
  // The notification record lies inside the slot and is packed: the wave's address at +10 is off
  // any four-byte boundary.
  const uint32_t note = wave_slot(kPool, 0) + 1128;
  EXPECT_EQ(u8(note), 3u);
  EXPECT_EQ(u32(note + 10), slot(0).prepared_wave);
  EXPECT_EQ(u32(note + 16), slot(0).end_event);
  // The wave reaches both voices with the whole twelve-entry routing.
  ASSERT_EQ(routings.size(), 2u);
  ASSERT_EQ(routings[0].sends.size(), 2u);
  EXPECT_EQ(routings[0].sends[0].destination, slot(0).direct_voice);
  EXPECT_EQ(routings[0].sends[1].destination, slot(0).send_voice);
  // Two source channels times six outputs make twelve entries, grouped by source, so entry 7 = 6 +
  // 1 is the second one of source 1.
  ASSERT_EQ(routings[0].sends[0].map.size(), 12u);
  EXPECT_EQ(routings[0].sends[0].map[0].level, kFull);
  EXPECT_EQ(routings[0].sends[0].map[1].level, kRest);
  EXPECT_EQ(routings[0].sends[0].map[7].source, 1u);
  EXPECT_EQ(routings[0].sends[0].map[7].level, kFull);
}

TEST_F(WaveSlotPoolTest, MonoSourceAndEffectKindChooseVoicesAndMaps) {
  auto& r = request(4);
  r.source_layout = 0u;
  // With 3 here the direct voice gets a single send, to the device's voice at +336, in place of
  // the pair at +328 and +332.
  r.request_word2 = 3u;
  ASSERT_EQ(start(), 0u);
  frame();
  ASSERT_EQ(frame(), std::vector<uint32_t>{0});
  const auto direct = platform::audio::Voices().find(slot(0).direct_voice);
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->input_channels, 1u);
  EXPECT_EQ(direct->layout, 0u);
  ASSERT_EQ(direct->sends.size(), 1u);
  EXPECT_EQ(direct->sends[0].destination, u32(kAudioDevice + 336));
  ASSERT_EQ(direct->sends[0].map.size(), 6u);
  EXPECT_EQ(direct->sends[0].map[5].destination, 5u);
  EXPECT_EQ(direct->sends[0].map[5].level, kRest);
  ASSERT_EQ(routings.size(), 1u);
  ASSERT_EQ(routings[0].sends.size(), 2u);
  ASSERT_EQ(routings[0].sends[1].map.size(), 6u);
  for (const auto& level : routings[0].sends[1].map) EXPECT_EQ(level.level, kFull);
}

TEST_F(WaveSlotPoolTest, FailedPrepareDropsTheSlot) {
  ASSERT_EQ(start(), 0u);
  prepare_result = static_cast<int32_t>(0x80004005);
  frame();
  // The start logs a reset of its own; clearing the list leaves the one caused by the failed
  // prepare.
  resets.clear();
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(slot(0).active, 0u);
  EXPECT_EQ(slot(0).in_use, 0u);
  EXPECT_EQ(resets, std::vector<uint32_t>{wave_slot(kPool, 0)});
}

// The sound manager's slot start under the group's instance limit; the
// limit figure is the largest limit the group's slots carry.
class SlotRequestTest : public WaveSlotPoolTest {
 protected:
  void SetUp() override {
    WaveSlotPoolTest::SetUp();
    ctx.r3 = 0x83600000;  // the instance list's block
    sub_82751760(ctx, base);
    ASSERT_EQ(ctx.r3, kSoundInstanceList);
    put_u32(kAudioDevice + 112, kSoundInstanceList);
  }
  // The low digit of the mode is the limit, 0 skips the check, and 0x10 lets a full group make
  // room by stopping a slot.
  uint32_t request_start(uint32_t mode, uint32_t group) {
    auto& r = request(4);
    r.mode = mode;
    r.group_key = group;
    ctx.r3 = kAudioDevice;
    ctx.r4 = kRequest;
    sub_8274D730(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(SlotRequestTest, GroupLimitRefusesOrMakesRoom) {
  // Three slots of the group, unchecked, carrying the figures 1 to 3.
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(request_start(0x00, 21), i) << i;
    // Replaces the limit copied from the mode, so the group's figure becomes the largest of 1, 2
    // and 3.
    slot(i).instance_limit = i + 1;
  }
  slot(0).state = 4u;
  ctx.r3 = 21;
  sub_8274A310(ctx, base);
  EXPECT_EQ(ctx.r3, 3u);
  EXPECT_EQ(request_start(0x03, 21), 0xFFFFFFFFu) << "full without replacement";
  EXPECT_EQ(slot(0).state, 4u);
  EXPECT_EQ(slot(3).active, 0u);
  EXPECT_EQ(request_start(0x13, 21), 3u) << "replacement makes room";
  EXPECT_EQ(slot(0).state, 5u);
  EXPECT_EQ(slot(0).level, kRest);
  // The group's figure is now 4, above the limit 3 in mode 0x13, and even replacement no longer
  // helps.
  slot(1).instance_limit = 4u;
  EXPECT_EQ(request_start(0x13, 21), 0xFFFFFFFFu) << "a figure above the limit refuses";
}

TEST_F(SlotRequestTest, ExclusiveGroupStopsItsSlotsAndNoGroupStopsNothing) {
  ASSERT_EQ(request_start(0x01, 21), 0u);
  ASSERT_EQ(request_start(0x05, 22), 1u);
  slot(0).state = 4u;
  slot(1).state = 4u;
  // Limit 1 makes the group exclusive: this start stops slot 0 of group 21 and leaves slot 1 of
  // group 22 playing.
  ASSERT_EQ(request_start(0x01, 21), 2u);
  EXPECT_EQ(slot(0).state, 5u);
  EXPECT_EQ(slot(1).state, 4u);
  slot(2).state = 4u;
  // 0xFFFFFFFF means no group, so even the limit of 1 neither refuses a start nor stops slot 2.
  for (uint32_t mode : {0x01u, 0x03u, 0x13u})
    EXPECT_NE(request_start(mode, 0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(slot(2).state, 4u);
}

}  // namespace
}  // namespace velra::test
