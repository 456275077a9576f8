// Session events: member 0's announcement and its tracker, the resends and
// give-ups, member 0's own part of an event, and the members' single
// application with its acknowledgement.
#include "online/session/session_room_fixture.h"
#include "platform/xam/user_contexts.h"

namespace velra::test {
namespace {

constexpr uint64_t kP1 = 0x0000000B00000003ull;
constexpr uint64_t kP2 = 0x0000000C00000003ull;
constexpr uint32_t kTracker = 0x83E46000;
constexpr uint32_t kCallback = 0x82419100;

// The offline console refuses the platform session's start and end: the
// Matchmaker (at +32 here) writes its failure state into its state word
// (+104 here), which shows each request that went out. A state of its own
// beforehand shows a request that did not.
constexpr uint32_t kMatchmakerState = 104;
constexpr uint32_t kMatchmakerStarted = 108;
constexpr uint32_t kStartRefused = 138;
constexpr uint32_t kEndRefused = 139;
constexpr uint32_t kQuietState = 57;

class SessionEventsTest : public SessionRoomFixture {
 protected:
  void SetUp() override {
    SessionRoomFixture::SetUp();
    for (uint32_t k = 0; k < 9; ++k) put_u32(0x821FC64C + 4 * k, 0xC0DE0 + k);
    put_u32(0x821FC464, kCallback);
    fake(kCallback, std::function<void(PPCContext&, uint8_t*)>(
                        [this](PPCContext&, uint8_t*) { ++callbacks; }));
  }
  game::online::SessionEventTracker& tracker(uint32_t at = kTracker) {
    return guest::at<game::online::SessionEventTracker>(base, at);
  }
  void start(uint32_t k) {
    ctx.r3 = kRecord;
    ctx.r4 = k;
    sub_8251F978(ctx, base);
  }
  uint32_t complete() {
    ctx.r3 = kRecord;
    sub_8251FD88(ctx, base);
    return guest::r32(ctx.r3);
  }
  void apply(uint32_t k) {
    ctx.r3 = kRecord;
    ctx.r4 = k;
    sub_8251FBB8(ctx, base);
  }
  uint32_t resend() {
    ctx.r3 = kTracker;
    sub_8251ED18(ctx, base);
    return guest::r32(ctx.r3);
  }
  int callbacks = 0;
};

TEST_F(SessionEventsTest, TheAnnouncementReachesEveryOtherMemberWithTheTrackersStamps) {
  list_members({local, kP1, kP2});
  peers({{local, 1}, {kP1, 0x0A000002}, {kP2, 0x0A000003}});
  start(5);
  const uint32_t t = room().tracker;
  ASSERT_NE(t, 0u);
  EXPECT_EQ(tracker(t).others.get(), 2u);
  EXPECT_EQ(tracker(t).ids[0].get(), kP1);
  EXPECT_EQ(tracker(t).ids[1].get(), kP2);
  EXPECT_EQ(tracker(t).last_send[0].get(), tracker(t).stamp.get());
  EXPECT_EQ(tracker(t).event.get(), 5u);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent_to(), (std::vector<uint32_t>{0x0A000002, 0x0A000003}));
  EXPECT_EQ(sent[0].code, 4);
  EXPECT_EQ(sent[0].word22, 0xC0DE5u) << "entry 5 of the event code table";
  EXPECT_EQ(sent[0].word26, tracker(t).stamp.get());
  uint64_t stamp = 0;
  for (int i = 3; i < 11; ++i) stamp = stamp << 8 | sent[0].bytes[i];
  EXPECT_EQ(stamp, tracker(t).time.get()) << "the header carries the start's system time";
  EXPECT_EQ(complete(), 0u) << "nobody acknowledged yet";
  EXPECT_EQ(room().tracker.get(), t);

  start(6);
  EXPECT_NE(room().tracker.get(), 0u) << "a new tracker replaces the old one";
}

TEST_F(SessionEventsTest, WithNoOtherMemberTheEventIsCompleteAtOnce) {
  list_members({local});
  peers({{local, 1}});
  start(1);
  ASSERT_NE(room().tracker.get(), 0u);
  EXPECT_EQ(tracker(room().tracker).others.get(), 0u);
  EXPECT_EQ(complete(), 1u);
  EXPECT_EQ(room().tracker.get(), 0u) << "freed";
  EXPECT_EQ(complete(), 1u) << "no tracker: nothing outstanding";
}

// Each member's turn: given up once its last send lies more than 20 s past the
// start, else sent again after more than a second while it is a member with
// a peer address.
TEST_F(SessionEventsTest, ResendsStopForAcknowledgedAndGivenUpMembers) {
  const uint32_t t0 = now();
  list_members({local, kP1, kP2});
  peers({{local, 1}, {kP1, 0x0A000002}, {kP2, 0}});
  struct Case {
    uint64_t id;
    uint32_t stamp_back, send_back;  // ms before now
    bool sent;
    bool pending;
  } cases[] = {
      {kP1, 30000, 9990, false, false},  // 20,010 ms after the start: given up
      {kP1, 21000, 1001, true, true},    // 19,999 ms: sent again
      {kP1, 5000, 900, false, true},     // within the second: waits
      {kP2, 5000, 2000, false, true},    // no address: nothing leaves, still pending
      {0x0000000D00000003ull, 5000, 2000, false, true},  // not a member any more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp_back * 100000 + c.send_back);
    sent.clear();
    auto& tr = tracker();
    tr.others = 1;
    tr.event = 2;
    tr.stamp = t0 - c.stamp_back;
    tr.ids[0] = c.id;
    tr.last_send[0] = t0 - c.send_back;
    EXPECT_EQ(resend(), c.pending ? 0u : 1u);
    EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (!c.pending) {
      EXPECT_EQ(tr.last_send[0].get(), 0u);
    }
    if (c.sent) {
      EXPECT_EQ(sent[0].word22, 0xC0DE2u);
      EXPECT_LT(tr.last_send[0].get() - t0, 1000u) << "the send time is now";
    }
  }
  tracker().last_send[0] = 0;  // acknowledged
  sent.clear();
  EXPECT_EQ(resend(), 1u);
  EXPECT_TRUE(sent.empty());
}

TEST_F(SessionEventsTest, EventEightAlwaysAndEventFourOnceRepublishTheSettings) {
  list_members({local});
  peers({{local, 1}});
  room().settings_revision = 30;
  room().settings1345 = 0x1122334455667788ull;
  room().settings1353 = 9;
  room().settings1342 = 7;
  put_u32(kNetState + 7084, 1);  // the online user
  platform::xam::ClearUserContexts();
  start(4);
  EXPECT_EQ(room().settings_revision.get(), 31u);
  EXPECT_EQ(room().settings_flags & 0x80, 0x80);
  EXPECT_EQ(room().settings1345.get(), 0u);
  EXPECT_EQ(room().settings1353, 0);
  EXPECT_EQ(room().settings1342, 7) << "not one of the event's bytes";
  EXPECT_EQ(room().settings_slot.sequence.get(), 31u);
  start(4);
  EXPECT_EQ(room().settings_revision.get(), 31u) << "bit 7 is set: only the first time";
  start(8);
  start(8);
  EXPECT_EQ(room().settings_revision.get(), 33u);
  EXPECT_FALSE(platform::xam::UserContext(1, 6).has_value()) << "not the platform session's host";
  put_u32(kNetState + 272, 1);
  start(8);
  EXPECT_TRUE(platform::xam::UserContext(1, 6).has_value()) << "presence published";
  platform::xam::ClearUserContexts();
}

TEST_F(SessionEventsTest, Member0sFlag13FollowsEventZero) {
  list_members({local, kP1});
  peers({{local, 1}, {kP1, 2}});
  members().revision = 5;
  start(0);
  EXPECT_EQ(members().entries[0].flags & 0x0020, 0x0020);
  EXPECT_EQ(members().revision.get(), 6u) << "the list is published with a new version";
  start(6);
  EXPECT_EQ(members().entries[0].flags & 0x0020, 0x0020) << "event 6 keeps it";
  start(2);
  EXPECT_EQ(members().entries[0].flags & 0x0020, 0);
  EXPECT_EQ(members().revision.get(), 7u);
  start(7);
  EXPECT_EQ(members().revision.get(), 7u) << "without flag 13 nothing is published";
}

TEST_F(SessionEventsTest, Member0sSessionRequestsAndTheExtraCallback) {
  list_members({local});
  peers({{local, 1}});
  put_u32(kNetState + kMatchmakerState, kQuietState);
  start(2);
  EXPECT_EQ(u32(kNetState + kMatchmakerState), kStartRefused) << "the start went out";
  EXPECT_EQ(u32(kNetState + kMatchmakerStarted), 1u) << "the Matchmaker's started flag";
  put_u32(kNetState + kMatchmakerState, kQuietState);
  start(2);
  EXPECT_EQ(u32(kNetState + kMatchmakerState), kQuietState) << "bit 0 asked already";
  start(7);
  EXPECT_EQ(u32(kNetState + kMatchmakerStarted), 0u);
  EXPECT_EQ(u32(kNetState + kMatchmakerState), kEndRefused) << "the end went out";

  put_u32(0x8342D690, 8);
  put_u32(kNetState + 104, 139);
  for (uint32_t k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    callbacks = 0;
    start(k);
    const bool expected = k == 0 || k == 1 || k == 3 || k == 5 || k == 6;
    EXPECT_EQ(callbacks, expected ? 1 : 0);
  }
  put_u32(kNetState + 104, 3);
  callbacks = 0;
  start(1);
  EXPECT_EQ(callbacks, 0);
}

TEST_F(SessionEventsTest, AMemberAppliesAnAnnouncedEventOnceAndAcknowledgesIt) {
  list_members({kP1, local});
  peers({{kP1, 0x0A000002}, {local, 1}});
  put_u32(kNetState + 280, 1);
  room().announced_event = 5;
  room().applied_event = 3;
  apply(5);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 5);
  EXPECT_EQ(sent[0].word26, 5u) << "the applied event";
  EXPECT_EQ(sent[0].to, 0x0A000002u);
  EXPECT_EQ(room().applied_event.get(), 5u);
  sent.clear();
  apply(5);
  EXPECT_TRUE(sent.empty()) << "applied already";
  apply(7);
  EXPECT_TRUE(sent.empty()) << "not announced: only noted";
  EXPECT_EQ(room().applied_event.get(), 7u);
  room().announced_event = 0;
  apply(0);
  EXPECT_TRUE(sent.empty()) << "event 0 is only noted";
  EXPECT_EQ(room().applied_event.get(), 0u);
}

TEST_F(SessionEventsTest, AMembersOwnPartOfAnEvent) {
  list_members({kP1, local});
  peers({{kP1, 0x0A000002}, {local, 1}});
  // The third request (the arbitration registration) is refused before it
  // writes anything, so only the first two show; the cases of the third
  // keep their acknowledgement and show that neither of the others runs.
  struct Case {
    uint32_t k, previous, requests, open;
    uint32_t state;  // the Matchmaker's state afterwards
    bool acknowledged, reset;
  } cases[] = {
      {4, 0, 0, 1, kStartRefused, true, false},  // first request
      {2, 4, 1, 1, kEndRefused, true, false},    // after 4: the extra request withdrawn
      {1, 0, 0, 1, kQuietState, true, true},     // room reset
      {2, 0, 0, 0, kQuietState, true, false},    // third request while closed
      {8, 0, 0, 0, kQuietState, false, false},   // ... and no acknowledgement
      {8, 0, 0, 1, kQuietState, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k * 10 + c.previous);
    sent.clear();
    room().announced_event = c.k;
    room().applied_event = c.previous;
    room().word1296 = 0x99;
    put_u32(kNetState + kMatchmakerStarted, c.requests);
    put_u32(kNetState + kMatchmakerState, kQuietState);
    put_u32(kNetState + 280, c.open);
    apply(c.k);
    EXPECT_EQ(u32(kNetState + kMatchmakerState), c.state);
    EXPECT_EQ(sent.size(), c.acknowledged ? 1u : 0u);
    EXPECT_EQ(room().word1296.get(), c.reset ? 0u : 0x99u);
  }
  // With the callback enabled, it replaces the acknowledgement of the event
  // the event test accepts: event 1 while the platform session runs.
  put_u32(0x8342D690, 8);
  struct Accept {
    uint32_t k, session_state;
    bool callback;
  } accepts[] = {{1, 139, true}, {1, 3, false}, {3, 139, false}};
  for (const Accept& a : accepts) {
    SCOPED_TRACE(a.k * 1000 + a.session_state);
    callbacks = 0;
    sent.clear();
    put_u32(kNetState + 104, a.session_state);
    room().announced_event = a.k;
    room().applied_event = 0;
    apply(a.k);
    EXPECT_EQ(callbacks, a.callback ? 1 : 0);
    EXPECT_EQ(sent.size(), a.callback ? 0u : 1u);
  }
}

// A session start refused because another request of the Matchmaker is
// outstanding (its completion routine word, +224 of it, is set) has not
// gone out: a member does not count event 4 as applied nor acknowledge it,
// and asks again on its next call; member 0's completion step asks again
// on its next step.
TEST_F(SessionEventsTest, AStartRefusedAsBusyIsAskedAgain) {
  constexpr uint32_t kOutstanding = 32 + 224;
  list_members({kP1, local});
  peers({{kP1, 0x0A000002}, {local, 1}});
  put_u32(kNetState + 280, 1);
  room().announced_event = 4;
  room().applied_event = 0;
  put_u32(kNetState + kMatchmakerStarted, 0);
  put_u32(kNetState + kMatchmakerState, kQuietState);
  put_u32(kNetState + kOutstanding, 0x82419200);
  apply(4);
  EXPECT_TRUE(sent.empty()) << "not acknowledged";
  EXPECT_EQ(room().applied_event.get(), 0u);
  EXPECT_EQ(u32(kNetState + kMatchmakerStarted), 0u);
  EXPECT_EQ(u32(kNetState + kMatchmakerState), kQuietState);
  put_u32(kNetState + kOutstanding, 0);
  apply(4);
  EXPECT_EQ(u32(kNetState + kMatchmakerState), kStartRefused) << "the start went out";
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(room().applied_event.get(), 4u);

  // Member 0, in event 4 with a member still to answer.
  sent.clear();
  list_members({local, kP1});
  peers({{local, 1}, {kP1, 0x0A000002}});
  start(4);
  room().applied_event = 4;
  put_u32(kNetState + kMatchmakerStarted, 0);
  put_u32(kNetState + kMatchmakerState, kQuietState);
  put_u32(kNetState + kOutstanding, 0x82419200);
  EXPECT_EQ(complete(), 0u);
  EXPECT_EQ(u32(kNetState + kMatchmakerStarted), 0u);
  put_u32(kNetState + kOutstanding, 0);
  EXPECT_EQ(complete(), 0u);
  EXPECT_EQ(u32(kNetState + kMatchmakerState), kStartRefused) << "asked again";
  EXPECT_EQ(u32(kNetState + kMatchmakerStarted), 1u);
}

// Completion of event 8 (applied on member 0 too) runs the third request
// while the session is closed. The offline console refuses that request
// before it writes anything: what shows is that neither the start nor the
// end goes out in its place.
TEST_F(SessionEventsTest, CompletionOfEventEightRunsTheThirdRequest) {
  list_members({local});
  peers({{local, 1}});
  start(8);
  room().applied_event = 8;
  put_u32(kNetState + kMatchmakerState, kQuietState);
  EXPECT_EQ(complete(), 1u);
  EXPECT_EQ(u32(kNetState + kMatchmakerState), kQuietState);
  put_u32(kNetState + 6968, 1);
  sent.clear();
  start(3);
  EXPECT_TRUE(sent.empty()) << "the network layer keeps quiet";
  EXPECT_EQ(complete(), 1u);
  EXPECT_NE(room().tracker.get(), 0u) << "kept while quiet";
}

}  // namespace
}  // namespace velra::test
