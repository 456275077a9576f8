// The handler of received sync messages.
#include <cmath>
#include <limits>

#include "input_sync_fixture.h"

namespace velra::test {
namespace {

// Both 32-bit halves are non-zero, so an id cut to its low half, 0xBEEF, would not match in the
// stamp checks.
constexpr uint64_t kSyncId = 0x01DA00000000BEEFull;

// A test writes the sync block and the member list straight into memory, lays one datagram at
// kIncoming, calls handle() and reads back the block and the sent datagrams. The datagram stays in
// place, so a second handle() takes the same message again.
class SyncHandlerTest : public InputSyncTest {
 protected:
  // A running sync of S samples and delay 3 at frame `frame`.
  void running(uint32_t samples, uint32_t frame) {
    // State 3 is a running sync; the tests also set 0 for idle, 1 for starting and 2 for stopping.
    sync().state = 3;
    sync().sync_id = kSyncId;
    sync().samples = samples;
    sync().delay = 3;
    sync().current_frame = frame;
    sync().delivered = 1;
  }
  // The datagrams sent, each checked to be an answer to the source address.
  const std::vector<Sent>& answers_sent() const {
    for (const Sent& s : sent) {
      EXPECT_EQ(s.to, std::vector<uint32_t>{u32(kSource + 4)})
          << "answers go to the source address";
    }
    return sent;
  }
  void announce(uint64_t id, uint64_t sender, float samples, float delay, uint32_t total) {
    // total is passed apart from samples so that a case can make the two disagree. S and N travel
    // as floats, 16 and 20 bytes into the payload that starts at +25.
    incoming(id, sender, 0xFFFFFFFF, total);
    put_f32(kIncoming + 41, samples);
    put_f32(kIncoming + 45, delay);
  }
};

TEST_F(SyncHandlerTest, DataIsTakenOnlyForTheNext2NFramesAndOnlyOnce) {
  struct Case {
    uint32_t frame;
    uint64_t sender;
    bool taken;
  };
  // Frame 10 is current, N = 3: frames 11 to 16.
  const Case cases[] = {
      {9, 0x22, false},  {10, 0x22, false}, {11, 0x22, true}, {16, 0x22, true},
      {17, 0x22, false}, {12, 0x99, false}, {42, 0x22, true}};  // slot 10 again, 32 frames on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    members({kLocal, 0x22});
    // Frame 42 is tried with frame 36 current, so it is 36 + 2 x 3, the last frame of the window,
    // and lands in slot 42 & 31 = 10.
    running(2, c.frame == 42 ? 36 : 10);
    // A set arrival bit makes the handler drop the data, so bits left by an earlier case must go
    // first.
    for (uint32_t slot = 0; slot < 32; ++slot) sync().arrival[slot] = 0;
    incoming(kSyncId, c.sender, c.frame, 89);
    for (uint32_t i = 0; i < 64; ++i) put_u8(kIncoming + 25 + i, static_cast<uint8_t>(0x80 + i));
    const uint32_t slot = c.frame & 31;
    put_u32(sample(1, slot, 0), 0);
    handle();
    // arrival holds one bit per member index: 0x22 is member 1, hence 0x02. The sender 0x99 is not
    // in the list and sets nothing.
    EXPECT_EQ(sync().arrival[slot], c.taken ? 0x02 : 0);
    EXPECT_EQ(u8(sample(1, slot, 0)), c.taken ? 0x80 : 0);
    if (c.taken) {
      EXPECT_EQ(u8(sample(1, slot, 1) + 31), 0x80 + 63) << "both sub-steps";
    }
    EXPECT_EQ(u8(sample(1, slot, 2)), 0) << "S x 32 bytes only";
    // The same frame again (a duplicate or a resend answer) changes nothing.
    put_u8(kIncoming + 25, 0x11);
    handle();
    EXPECT_EQ(u8(sample(1, slot, 0)), c.taken ? 0x80 : 0);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(SyncHandlerTest, DataIsDroppedWhileIdleAndCountsAsTheAcknowledgementWhileStarting) {
  members({kLocal, 0x22, 0x33});
  running(1, 0);
  sync().state = 0;
  sync().sync_id = 0;
  incoming(kSyncId, 0x22, 3, 57);
  handle();
  EXPECT_EQ(sync().arrival[3], 0) << "idle: any id reaches the state test";

  sync().state = 1;
  sync().sync_id = kSyncId;
  // pending has a bit for a member whose acknowledgement is still awaited: members 1 and 2 give
  // 0x06. Data from member 1 clears 0x02, and the last bit to go moves the sync from starting to
  // running.
  sync().pending = 0x06;
  handle();
  EXPECT_EQ(sync().pending.get(), 0x04u);
  EXPECT_EQ(sync().state.get(), 1u);
  incoming(kSyncId, 0x33, 3, 57);
  handle();
  EXPECT_EQ(sync().pending.get(), 0u);
  EXPECT_EQ(sync().state.get(), 3u);
  EXPECT_EQ(sync().arrival[3], 0x06);
}

// A message must be 25 + 32 x S bytes, 89 for S 2 and 57 for S 1. Three cases miss that by one
// sub-step, and 24 does not even fill the 25 bytes before the payload.
TEST_F(SyncHandlerTest, MessagesOfAnotherSizeThanTheSyncsAreRefusedUnread) {
  struct Case {
    uint32_t samples;
    uint32_t total;
  };
  // A short message would be read past its end, a long one past a slot.
  const Case cases[] = {{2, 57}, {2, 121}, {1, 24}, {1, 89}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    members({kLocal, 0x22});
    running(c.samples, 10);
    sync().arrival[11] = 0;
    incoming(kSyncId, 0x22, 11, c.total);
    handle();
    EXPECT_EQ(sync().arrival[11], 0);
    incoming(kSyncId, 0x22, 0x8000000B, c.total);
    handle();
    EXPECT_TRUE(sent.empty()) << "a resend request of the wrong size is not answered";
  }
}

// S 4 and N 15 are the largest values accepted here. With N 15 the data window is 30 frames and
// fits 32 slots; with N 16 its last frame, 32 ahead, would fall on the current frame's slot.
TEST_F(SyncHandlerTest, AnAnnounceOutsideWhatTheRingHoldsStartsNothing) {
  struct Case {
    float samples, delay;
    uint32_t total;
    bool starts;
  };
  // NaN makes both the too-small and the too-large comparison false, so range checks written that
  // way would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {4.0f, 15.0f, 153, true}, {2.9f, 3.7f, 89, true},  // truncated: S 2, N 3
      {5.0f, 3.0f, 185, false}, {0.0f, 3.0f, 25, false},  {-1.0f, 3.0f, 57, false},
      {1.0f, 16.0f, 57, false}, {1.0f, -1.0f, 57, false}, {nan, 3.0f, 57, false},
      {2.0f, 3.0f, 57, false},  // S 2 in a message of S 1's size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.samples << " " << c.delay);
    sent.clear();
    members({0x11, kLocal});
    sync().state = 0;
    sync().sync_id = 0;
    sync().samples = 1;
    sync().delay = 3;
    sync().recorded = 2;
    announce(0x5000, 0x11, c.samples, c.delay, c.total);
    handle();
    EXPECT_EQ(sync().state.get(), c.starts ? 3u : 0u);
    EXPECT_EQ(sent.size(), c.starts ? 1u : 0u);
    if (!c.starts) continue;
    EXPECT_EQ(sync().sync_id.get(), 0x5000u);
    EXPECT_EQ(sync().samples.get(), static_cast<uint32_t>(c.samples));
    EXPECT_EQ(sync().delay.get(), static_cast<uint32_t>(c.delay));
    EXPECT_EQ(sync().recorded.get(), 2u) << "a receiver keeps +60";
    // At N 15 slot 14 reads 0x0F: the start marks it as arrived for four member bits, though there
    // are two members here and no data has come.
    EXPECT_EQ(sync().arrival[static_cast<uint32_t>(c.delay) - 1], 0x0F);
    const Sent& ack = answers_sent()[0];
    EXPECT_EQ(ack.code(), 0xFFFFFFFEu);
    EXPECT_EQ(ack.stamp(), 0x5000u);
    EXPECT_EQ(ack.bytes.size(), 25u + 32 * sync().samples);
  }
}

TEST_F(SyncHandlerTest, AnAnnounceIsAnsweredWithTheRunningSyncsIdAndStartsOnlyFromMemberZero) {
  members({0x11, kLocal, 0x33});
  running(1, 5);
  sync().arrival[6] = 0x01;
  // Member 0 repeats its announce: acknowledged again, nothing restarts.
  announce(kSyncId, 0x11, 1.0f, 3.0f, 57);
  handle();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(answers_sent()[0].code(), 0xFFFFFFFEu);
  EXPECT_EQ(answers_sent()[0].stamp(), kSyncId);
  EXPECT_EQ(sync().current_frame.get(), 5u);
  EXPECT_EQ(sync().arrival[6], 0x01);
  // Another sync's announce while this one runs is not answered.
  announce(0x6000, 0x11, 1.0f, 3.0f, 57);
  handle();
  EXPECT_EQ(sent.size(), 1u);
  // A running block without an id answers with its own id, not the announce's.
  sync().sync_id = 0;
  handle();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(answers_sent()[1].stamp(), 0u);
  EXPECT_EQ(sync().current_frame.get(), 5u);

  sent.clear();
  sync().state = 0;
  announce(0x6000, 0x33, 1.0f, 3.0f, 57);
  handle();
  EXPECT_EQ(sync().state.get(), 0u) << "member 2's announce";
  members({kLocal, 0x11});
  announce(0x6000, 0x11, 1.0f, 3.0f, 57);
  handle();
  EXPECT_EQ(sync().state.get(), 0u) << "member 0 itself never follows";
  EXPECT_TRUE(sent.empty());
}

// A stop frame behind the current one ends the sync at once. On the current frame the step count
// is compared with delivered: 1.0 equals 1 and ends it, while 0.9, kept as 0, leaves the stop
// pending.
TEST_F(SyncHandlerTest, MemberZerosStopRequestEndsTheSyncOnceItsFrameIsReached) {
  struct Case {
    uint32_t frame;
    float steps;
    uint64_t sender;
    bool finished, pending;
  };
  // Current frame 50 with one sub-step delivered.
  const Case cases[] = {
      {49, 0.0f, 0x11, true, false}, {50, 1.0f, 0x11, true, false},  {50, 0.9f, 0x11, false, true},
      {51, 5.0f, 0x11, false, true}, {49, 0.0f, 0x33, false, false},  // not member 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " " << c.steps);
    sent.clear();
    members({0x11, kLocal, 0x33});
    running(1, 50);
    sync().stop_pending = 0;
    sync().stop_frame = 0;
    sync().finished_id = 0x42;
    incoming(kSyncId, c.sender, 0xFFFFFFFD, 57);
    put_u32(kIncoming + 25, c.frame);
    put_f32(kIncoming + 41, c.steps);
    handle();
    EXPECT_EQ(sync().state.get(), c.finished ? 0u : 3u);
    EXPECT_EQ(sync().finished_id.get(), c.finished ? kSyncId : 0x42u);
    EXPECT_EQ(sync().stop_pending.get(), c.pending ? 1u : 0u);
    if (c.pending) {
      EXPECT_EQ(sync().stop_frame.get(), c.frame);
      EXPECT_EQ(sync().stop_steps.get(), static_cast<uint32_t>(c.steps));
    }
    ASSERT_EQ(sent.size(), c.finished ? 1u : 0u);
    if (c.finished) {
      EXPECT_EQ(answers_sent()[0].code(), 0xFFFFFFFCu);
      // The stop acknowledgement carries id 0 rather than kSyncId, so member 0 has to count it
      // whatever its id.
      EXPECT_EQ(answers_sent()[0].stamp(), 0u);
    }
  }
}

TEST_F(SyncHandlerTest, MemberZeroCountsAcknowledgementsOfItsAnnounceAndItsStop) {
  members({kLocal, 0x22, 0x33});
  running(1, 0);
  sync().state = 1;
  sync().pending = 0x06;
  incoming(kSyncId + 1, 0x22, 0xFFFFFFFE, 57);
  handle();
  EXPECT_EQ(sync().pending.get(), 0x06u) << "another sync's acknowledgement";
  incoming(kSyncId, 0x22, 0xFFFFFFFE, 57);
  handle();
  incoming(kSyncId, 0x33, 0xFFFFFFFE, 57);
  handle();
  EXPECT_EQ(sync().pending.get(), 0u);
  EXPECT_EQ(sync().state.get(), 3u);

  // Stop acknowledgements count only while stopping, whatever their id.
  sync().pending = 0x06;
  incoming(0, 0x22, 0xFFFFFFFC, 57);
  handle();
  EXPECT_EQ(sync().pending.get(), 0x06u) << "not stopping";
  sync().state = 2;
  // The same datagram that was ignored while running counts now; the state alone makes the
  // difference.
  handle();
  EXPECT_EQ(sync().pending.get(), 0x04u);
  EXPECT_EQ(sync().state.get(), 2u);
  incoming(0, 0x33, 0xFFFFFFFC, 57);
  handle();
  EXPECT_EQ(sync().state.get(), 0u);
  EXPECT_EQ(sync().finished_id.get(), kSyncId);
  EXPECT_EQ(sync().sync_id.get(), 0u);
  EXPECT_TRUE(sent.empty());
}

// The window runs from current - 2N to current + N - 1, here 20 - 6 = 14 to 20 + 2 = 22. A frame
// outside it gets no answer while running, but draws a stop request while stopping.
TEST_F(SyncHandlerTest, ResendRequestsAreAnsweredFromTheLocalColumnWithinTheRingsWindow) {
  struct Case {
    uint32_t frame;
    uint32_t state;
    uint32_t answer;  // 0 none, else the answer's code
  };
  // Current 20, N = 3: frames 14 to 22 are still or already in the ring.
  const Case cases[] = {{14, 3, 14}, {22, 3, 22},         {13, 3, 0},
                        {23, 3, 0},  {23, 2, 0xFFFFFFFD}, {13, 2, 0xFFFFFFFD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    sent.clear();
    members({0x11, kLocal});
    running(2, 20);
    sync().state = c.state;
    // The bytes begin with the frame number, so an answer read from a neighbouring slot would not
    // match.
    for (uint32_t i = 0; i < 64; ++i)
      put_u8(sample(1, c.frame & 31, 0) + i, static_cast<uint8_t>(c.frame + i));
    // The top bit asks for a resend, 0x8000000E for frame 14. The codes from 0xFFFFFFFC up have
    // that bit as well and must be told apart from it.
    incoming(kSyncId, 0x11, 0x80000000 | c.frame, 89);
    handle();
    ASSERT_EQ(sent.size(), c.answer ? 1u : 0u);
    if (c.answer == 0) continue;
    const Sent& a = answers_sent()[0];
    EXPECT_EQ(a.code(), c.answer);
    EXPECT_EQ(a.stamp(), kSyncId);
    EXPECT_EQ(a.bytes.size(), 89u);
    if (c.answer == 0xFFFFFFFD) {
      EXPECT_EQ(a.u32(25), 20u);
      EXPECT_EQ(a.f32(41), 1.0f);
    } else {
      for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(a.bytes[25 + i], uint8_t(c.frame + i)) << i;
    }
  }
  sent.clear();
  local_id = 0x77;
  incoming(kSyncId, 0x11, 0x80000000 | 15, 89);
  handle();
  EXPECT_TRUE(sent.empty()) << "a non-member has no samples to give";
}

TEST_F(SyncHandlerTest, LateMessagesOfTheFinishedSyncAreStillAnswered) {
  members({kLocal, 0x22});
  // S 1, N 3 and frame 30 stay in the block after the end. By the same window as in a running
  // sync, 24 to 32, frame 28 is answered and 0x10 = 16 is not.
  running(1, 30);
  sync().state = 0;
  sync().sync_id = 0;
  sync().finished_id = kSyncId;
  put_u32(sample(0, 28, 0), 0x1C1C);
  struct Case {
    uint32_t code;
    uint32_t answer;
  };
  const Case cases[] = {{0xFFFFFFFD, 0xFFFFFFFC},
                        {0xFFFFFFFF, 0xFFFFFFFD},
                        {0xFFFFFFFE, 0xFFFFFFFD},
                        {0x8000001C, 28},
                        {0x80000010, 0},
                        {0xFFFFFFFC, 0},
                        {29, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    sent.clear();
    incoming(kSyncId, 0x22, c.code, 57);
    if (c.code == 0xFFFFFFFF) {
      put_f32(kIncoming + 41, 1.0f);
      put_f32(kIncoming + 45, 3.0f);
    }
    handle();
    ASSERT_EQ(sent.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(sync().state.get(), 0u);
    EXPECT_EQ(sync().arrival[29], 0);
    if (c.answer == 0) continue;
    const Sent& a = answers_sent()[0];
    EXPECT_EQ(a.code(), c.answer);
    EXPECT_EQ(a.stamp(), kSyncId) << "the finished id";
    if (c.answer == 28) {
      EXPECT_EQ(a.u32(25), 0x1C1Cu);
    }
    if (c.answer == 0xFFFFFFFD) {
      // Frame 0 lies behind a receiver that has moved on, so the stop ends its sync at once
      // instead of pending.
      EXPECT_EQ(a.u32(25), 0u) << "all other bytes zero";
    }
  }
}

}  // namespace
}  // namespace velra::test
