// Readiness, delay reports, start, stop and the frame update of the input
// sync.
#include "input_sync_fixture.h"

namespace velra::test {
namespace {

using game::online::kInputSyncBlock;

constexpr uint32_t kModeWord = 0x8342D690;
constexpr uint32_t kReport = 0x83E46000;
constexpr uint32_t kDelivery = 0x82A72000;
constexpr uint32_t kAnalog = 0x83E45200;

// Runs the input sync through its own entry points: a readiness test, the start by member 0, then
// one update per step. All of them work on the one sync block. A member's position in the list is
// also its bit in the pending and arrival masks, so the order of ids given to members() decides
// who leads and which bits a test expects.
class SyncControlTest : public InputSyncTest {
 protected:
  // Not a pure query: on a machine other than member 0 the call counts the tests and may send a
  // delay report.
  uint32_t ready() {
    ctx.r3 = kInputSyncBlock;
    sub_8251E018(ctx, base);
    return guest::r32(ctx.r3);
  }
  void start_own() {
    ctx.r3 = kInputSyncBlock;
    ctx.r4 = 0;
    sub_8251DBF8(ctx, base);
  }
  void update(uint32_t buttons, uint32_t analog = 0) {
    ctx.r3 = kInputSyncBlock;
    ctx.r4 = buttons;
    ctx.r5 = analog;
    sub_8251CFE8(ctx, base);
  }
  // Every delivery: the frame it belongs to, the member and its buttons.
  struct Delivery {
    uint32_t frame, member, buttons;
    bool operator==(const Delivery&) const = default;
  };
  std::vector<Delivery> deliveries;
  void watch_deliveries() {
    // The callback gets the member in r3 and the address of its sample in r4, with the buttons in
    // the first word. The frame is read at the time of the call, so it is the frame being
    // delivered.
    fake(kDelivery, [this](PPCContext& c, uint8_t* b) {
      deliveries.push_back(
          {sync().current_frame.get(), guest::r32(c.r3), guest::load_u32(b, guest::r32(c.r4))});
    });
    sync().delivery_callback = kDelivery;
  }
};

TEST_F(SyncControlTest, MemberZeroIsReadyOnceEveryOtherMemberReportedItsDelay) {
  members({kLocal, 0x22, 0x33});
  sync().delay_reports[1] = 3;
  EXPECT_EQ(ready(), 0u);
  sync().delay_reports[2] = 5;
  EXPECT_EQ(ready(), 1u);
  // A report of zero counts as not received, so readiness can now come from the mode word alone.
  // Bit 0x00000001 or bit 0x80000000 is enough; 0x7FFFFFFE has all the others set and does not
  // count.
  sync().delay_reports[2] = 0;
  for (uint32_t mode : {0x00000001u, 0x80000000u}) {
    put_u32(kModeWord, mode);
    EXPECT_EQ(ready(), 1u) << "an ending session is always ready";
  }
  put_u32(kModeWord, 0x7FFFFFFE);
  EXPECT_EQ(ready(), 0u);
  put_u32(kModeWord, 0);
  local_id = 0x77;
  EXPECT_EQ(ready(), 1u) << "a non-member does not wait";
  EXPECT_TRUE(sent.empty());
}

TEST_F(SyncControlTest, AnotherMemberReportsItsDelayOnTheFirstAndEvery31stTestUntilTheAnnounce) {
  members({0x11, kLocal});
  sync().delay_configured = 7;
  // The first of the 31 tests sends and the next 30 stay silent, so the 32nd is the next to send.
  for (int i = 0; i < 31; ++i) EXPECT_EQ(ready(), 0u);
  ASSERT_EQ(sent.size(), 1u);
  const Sent& report = sent[0];
  EXPECT_EQ(report.to, std::vector<uint32_t>{address_word(0x11)});
  ASSERT_EQ(report.bytes.size(), 30u);
  EXPECT_EQ(report.bytes[2], 8);
  EXPECT_EQ(report.bytes[21], 1) << "code 1";
  EXPECT_EQ(report.u32(22), 7u);
  EXPECT_EQ(report.sender(), kLocal);
  EXPECT_EQ(ready(), 0u);
  EXPECT_EQ(sent.size(), 2u) << "the 32nd test sends again";
  sync().state = 3;
  EXPECT_EQ(ready(), 1u);
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(SyncControlTest, MemberZeroStoresADelayReportOfAListedSenderOnly) {
  auto report = [&](uint64_t sender, uint32_t delay) {
    put_u64(kReport + 13, sender);
    put_u32(kReport + 22, delay);
    ctx.r3 = kInputSyncBlock;
    ctx.r4 = kReport;
    sub_8251E188(ctx, base);
  };
  members({kLocal, 0x22, 0x33});
  // Ids beyond the member count must not match: 0x44 stands in place 3 while the count is 3.
  sync().member_ids[3] = 0x44;  // past the count
  report(0x33, 6);
  report(0x44, 9);
  report(kLocal, 8);
  EXPECT_EQ(sync().delay_reports[2].get(), 6u);
  EXPECT_EQ(sync().delay_reports[3].get(), 0u);
  EXPECT_EQ(sync().delay_reports[0].get(), 0u);
  members({0x11, kLocal, 0x33});
  report(0x33, 4);
  EXPECT_EQ(sync().delay_reports[2].get(), 6u) << "only member 0 stores reports";
}

TEST_F(SyncControlTest, OwnStartTakesTheLargestDelayAndAnnouncesToTheOthers) {
  members({kLocal, 0x22, 0x33, 0x44}, {0x44});
  sync().samples_configured = 2;
  sync().delay_configured = 3;
  // The delay becomes the largest of the own 3 and the reports 5, 4 and 1, thus 5. Member 3 has no
  // peer record, yet its pending bit is set as well: 0x0E is members 1 to 3.
  sync().delay_reports[1] = 5;
  sync().delay_reports[2] = 4;
  sync().delay_reports[3] = 1;
  // Leftovers of an earlier sync, placed to show that the start clears samples, last deliveries
  // and arrival masks.
  put_u32(sample(2, 7, 1), 0x1111);
  sync().last_delivered[3].buttons = 0x2222;
  sync().arrival[9] = 0x0F;
  start_own();
  auto& s = sync();
  EXPECT_EQ(s.state.get(), 1u);
  EXPECT_EQ(s.samples.get(), 2u);
  EXPECT_EQ(s.delay.get(), 5u);
  EXPECT_EQ(s.delivered.get(), 1u);
  EXPECT_EQ(s.recorded.get(), 1u);
  EXPECT_EQ(u32(sample(2, 7, 1)), 0u);
  EXPECT_EQ(s.last_delivered[3].buttons.get(), 0u);
  // With a delay of 5 the first recorded samples belong to frame 5, so nobody sends anything for
  // frames 1 to 4. Their slots are marked as arrived from all four members, 0x0F; otherwise the
  // first frames would wait for data that does not come.
  for (uint32_t slot = 0; slot < 32; ++slot)
    EXPECT_EQ(s.arrival[slot], slot >= 1 && slot <= 4 ? 0x0F : 0) << slot;
  EXPECT_GT(s.sync_id.get(), 100'000'000'000'000'000ull) << "a system time";
  EXPECT_EQ(s.pending.get(), 0x0Eu);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].bytes, sent[0].bytes);
  const Sent& announce = sent[0];
  EXPECT_EQ(announce.bytes.size(), 89u);
  EXPECT_EQ(announce.code(), 0xFFFFFFFFu);
  EXPECT_EQ(announce.stamp(), s.sync_id.get());
  EXPECT_EQ(announce.f32(41), 2.0f);
  EXPECT_EQ(announce.f32(45), 5.0f);
  EXPECT_EQ(announce.to, std::vector<uint32_t>{address_word(0x22)});
  EXPECT_EQ(sent[1].to, std::vector<uint32_t>{address_word(0x33)})
      << "members without a peer record are left out";

  // Alone: no one to wait for, and no one to tell, though the id after the
  // count has a peer record.
  sent.clear();
  members({kLocal, 0x22});
  sync().member_count = 1;
  start_own();
  EXPECT_EQ(sync().pending.get(), 0u);
  for (const Sent& m : sent) EXPECT_TRUE(m.to.empty());
}

TEST_F(SyncControlTest, OwnStartBoundsSAndNToTheRing) {
  struct Case {
    uint32_t samples_configured, report, samples, delay;
  };
  // The sample count is held to 1 to 4 and the delay to at most 15. First row: 0 samples become 1,
  // and the own delay 3 beats the report 2. Last row: 9 becomes 4 and 40 becomes 15.
  const Case cases[] = {{0, 2, 1, 3}, {5, 15, 4, 15}, {9, 40, 4, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples_configured);
    members({kLocal, 0x22});
    sync().samples_configured = c.samples_configured;
    sync().delay_configured = 3;
    sync().delay_reports[1] = c.report;
    start_own();
    EXPECT_EQ(sync().samples.get(), c.samples);
    EXPECT_EQ(sync().delay.get(), c.delay);
  }
  put_u32(kModeWord, 0x80000000);
  sync().state = 0;
  start_own();
  EXPECT_EQ(sync().state.get(), 0u) << "nothing starts while the session ends";
}

TEST_F(SyncControlTest, StopAsksEveryOtherMemberWithItsFrameAndSubSteps) {
  members({kLocal, 0x22, 0x33, 0x44});
  sync().stop_pending = 0;
  sync().state = 0;
  ctx.r3 = kInputSyncBlock;
  sub_8251DEF0(ctx, base);
  EXPECT_TRUE(sent.empty()) << "nothing to stop";
  sync().state = 3;
  sync().samples = 1;
  sync().sync_id = 0x0102030405060708ull;
  sync().current_frame = 77;
  sync().delivered = 1;
  sub_8251DEF0(ctx, base);
  EXPECT_EQ(sync().state.get(), 2u);
  EXPECT_EQ(sync().pending.get(), 0x0Eu);
  ASSERT_EQ(sent.size(), 3u) << "one to each other member";
  EXPECT_EQ(sent[0].bytes.size(), 57u);
  EXPECT_EQ(sent[0].code(), 0xFFFFFFFDu);
  EXPECT_EQ(sent[0].stamp(), 0x0102030405060708ull);
  EXPECT_EQ(sent[0].u32(25), 77u);
  EXPECT_EQ(sent[0].f32(41), 1.0f);
}

TEST_F(SyncControlTest, AStalledUpdateAsksTheMissingMembersAgainEveryFifthTime) {
  // What is sent again depends on the state: in 3 a data frame whose code is the awaited frame 10
  // with the top bit set, 0x8000000A; in 1 the announce, with samples 2 and delay 3.
  for (uint32_t state : {3u, 1u}) {
    SCOPED_TRACE(state);
    sent.clear();
    deliveries.clear();
    members({kLocal, 0x22, 0x33});
    watch_deliveries();
    sync().state = state;
    sync().sync_id = 0xABCDull;
    sync().samples = 2;
    sync().delay = 3;
    sync().current_frame = 9;
    sync().delivered = 2;
    sync().recorded = 2;
    // The countdown keeps four stalled updates silent; at 0 the fifth sends and sets it back to 4.
    sync().stall_countdown = 4;
    sync().arrival[10] = 0x02;  // member 1 is in, member 2 is missing
    for (int i = 0; i < 4; ++i) {
      update(0x40);
      EXPECT_EQ(sync().stalled.get(), 1u);
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(sync().stall_countdown.get(), 0u);
    put_u32(address_word(0x33) + 8, 0x5A5A5A5A);
    update(0x40);
    ASSERT_EQ(sent.size(), 1u);
    const Sent& again = sent[0];
    EXPECT_EQ(again.code(), state == 3 ? 0x8000000Au : 0xFFFFFFFFu);
    EXPECT_EQ(again.stamp(), 0xABCDull);
    EXPECT_EQ(again.bytes.size(), 89u);
    if (state == 1) {
      EXPECT_EQ(again.f32(41), 2.0f);
      EXPECT_EQ(again.f32(45), 3.0f);
    }
    EXPECT_EQ(again.to, std::vector<uint32_t>{address_word(0x33)});
    EXPECT_EQ(u32(address_word(0x33) + 8), 0u) << "the send's result in the peer's result word";
    EXPECT_EQ(sync().stall_countdown.get(), 4u);
    EXPECT_EQ(sync().current_frame.get(), 9u);
    EXPECT_EQ(sync().recorded.get(), 2u) << "a stalled update records nothing";
    EXPECT_TRUE(deliveries.empty());

    // Member 2's data arrives: the frame advances, its slot mask is cleared.
    sync().arrival[10] = 0x06;
    // Bits 1 and 2 suffice for the frame to advance; the own bit 0 is not awaited. Both counters
    // stood at the sample count 2 and begin again at 1 for frame 10, and each of the three members
    // is delivered once.
    update(0x40);
    EXPECT_EQ(sync().stalled.get(), 0u);
    EXPECT_EQ(sync().current_frame.get(), 10u);
    EXPECT_EQ(sync().arrival[10], 0);
    EXPECT_EQ(sync().stall_countdown.get(), 4u);
    EXPECT_EQ(sync().recorded.get(), 1u);
    EXPECT_EQ(sync().delivered.get(), 1u);
    EXPECT_EQ(deliveries.size(), 3u);
  }
}

TEST_F(SyncControlTest, TheUpdateResetsOnAnEndingSessionAndWaitsWhileStopping) {
  members({kLocal, 0x22});
  watch_deliveries();
  sync().samples = 1;
  sync().state = 2;
  // Set beforehand to show the difference: a stopping sync clears the stall mark and keeps its
  // state, while an ending session resets state and sample count but keeps the members.
  sync().stalled = 1;
  update(1);
  EXPECT_EQ(sync().stalled.get(), 0u);
  EXPECT_TRUE(deliveries.empty());
  EXPECT_EQ(sync().state.get(), 2u);
  put_u32(kModeWord, 1);
  sync().samples = 4;
  update(1);
  EXPECT_EQ(sync().state.get(), 0u);
  EXPECT_EQ(sync().samples.get(), 1u) << "reset";
  EXPECT_EQ(sync().member_count.get(), 2u);
  EXPECT_TRUE(deliveries.empty());
}

TEST_F(SyncControlTest, AloneEveryUpdateAdvancesAFrame) {
  members({kLocal});
  sync().samples_configured = 1;
  sync().delay_configured = 3;
  start_own();
  EXPECT_EQ(sync().pending.get(), 0u);
  for (int i = 0; i < 5; ++i) update(0);
  EXPECT_EQ(sync().current_frame.get(), 5u);
}

// A receiver's whole sync with member 0: the announce starts it, member 0's
// data frames fill its column one frame ahead, and each frame delivers the
// samples recorded for it, also once the 32 slots have gone round.
TEST_F(SyncControlTest, LockstepRunDeliversEachFramesSamplesAcrossTheRingsWrap) {
  members({0x11, kLocal});
  watch_deliveries();
  sync().recorded = 0;
  incoming(0x5000, 0x11, 0xFFFFFFFF, 57);
  put_f32(kIncoming + 41, 1.0f);
  put_f32(kIncoming + 45, 3.0f);
  handle();
  ASSERT_EQ(sync().state.get(), 3u);
  ASSERT_EQ(sent.size(), 1u) << "the announce is acknowledged";
  sent.clear();

  put_f32(kAnalog + 20, -2.5f);
  for (uint32_t step = 0; step < 45; ++step) {
    const uint32_t next = sync().current_frame + 1;
    // With a delay of 3, member 0's first data is for frame 3; frames 1 and 2 advance without any
    // and deliver zero buttons.
    if (next >= 3) {
      incoming(0x5000, 0x11, next, 57);
      put_u32(kIncoming + 25, 0x100 + next);
      handle();
    }
    update(0x200 + step, kAnalog);
  }
  // The first update delivers frame 0 and the 44 after it advance one frame each: 45 frames for
  // two members are 90 deliveries.
  EXPECT_EQ(sync().current_frame.get(), 44u);
  for (const Delivery& d : deliveries) {
    SCOPED_TRACE(d.frame);
    if (d.member == 0) {
      EXPECT_EQ(d.buttons, d.frame >= 3 ? 0x100 + d.frame : 0u) << "member 0's sample";
    } else {
      // Samples are recorded three frames ahead: step 2 records 0x202, which is delivered at frame
      // 5.
      EXPECT_EQ(d.buttons, d.frame >= 3 ? 0x200 + d.frame - 3 : 0u) << "the local sample";
    }
  }
  EXPECT_EQ(deliveries.size(), 90u);
  // Every update sent the local samples of frame current + 3 to member 0.
  ASSERT_EQ(sent.size(), 45u);
  for (uint32_t i = 0; i < sent.size(); ++i) {
    // The last code is 44 + 3 = 47, well past the 32 slots of the ring.
    EXPECT_EQ(sent[i].code(), i + 3);
    EXPECT_EQ(sent[i].u32(25), 0x200 + i);
    EXPECT_EQ(sent[i].f32(25 + 28), -2.5f);
    EXPECT_EQ(sent[i].to, std::vector<uint32_t>{address_word(0x11)});
  }
}

TEST_F(SyncControlTest, APendingStopEndsTheSyncWhenItsFrameIsReached) {
  members({0x11, kLocal});
  sync().state = 3;
  sync().sync_id = 0x7777;
  sync().samples = 1;
  sync().delay = 3;
  sync().current_frame = 20;
  sync().delivered = 1;
  sync().recorded = 1;
  sync().stop_pending = 1;
  sync().stop_frame = 22;
  sync().stop_steps = 3;  // not compared
  // Bit 0 is member 0, so both frames can advance. Frame 21 lies before the stop frame and leaves
  // the state alone; at 22 the sync ends, its id is kept in finished_id, and the message to member
  // 0 carries that id while sync_id reads zero afterwards.
  sync().arrival[21] = 0x01;
  sync().arrival[22] = 0x01;
  update(0);
  ASSERT_EQ(sync().current_frame.get(), 21u);
  EXPECT_EQ(sync().state.get(), 3u);
  EXPECT_TRUE(sent.empty()) << "no data frame while a stop is pending";
  update(0);
  ASSERT_EQ(sync().current_frame.get(), 22u);
  EXPECT_EQ(sync().state.get(), 0u);
  EXPECT_EQ(sync().finished_id.get(), 0x7777u);
  EXPECT_EQ(sync().sync_id.get(), 0u);
  EXPECT_EQ(sync().stop_pending.get(), 0u);
  EXPECT_EQ(sync().stop_frame.get(), 0u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code(), 0xFFFFFFFCu);
  EXPECT_EQ(sent[0].stamp(), 0x7777u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_word(0x11)});
}

}  // namespace
}  // namespace velra::test
