// The Matchmaker's state change, initialisation, cancel-and-clear, per-frame
// step and phase-16 decision.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "matchmaker_fixture.h"
#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

using game::online::kNoHandle;
constexpr uint32_t kKeep = 0xFFFFFFFF;  // the field keeps its value before the change

class MatchmakerStateTest : public MatchmakerFixture {
 protected:
  uint32_t change(uint32_t code) {
    ctx.r3 = kMm;
    ctx.r4 = code + 1;
    ctx.r5 = code;
    sub_82527470(ctx, base);
    return mm().state;
  }
};

struct StateCase {
  uint32_t code;
  uint32_t migration;
  uint32_t phase_before;
  uint32_t phase;    // kKeep: unchanged
  uint32_t pending;  // kKeep: still 39
  uint32_t reason;   // failure reason afterwards (7 before)
  uint32_t migration_after;
};

TEST_F(MatchmakerStateTest, CodesMoveThePhasesOrOnlyTheMigration) {
  const StateCase cases[] = {
      // code 1: a migration under way is marked done (5 to 6, 13 to 14),
      // the phase stays; otherwise phase 10 unless leaving.
      {1, 5, 3, kKeep, kKeep, 7, 6},
      {1, 13, 3, kKeep, kKeep, 7, 14},
      {1, 0, 16, kKeep, kKeep, 7, 0},
      {1, 0, 3, 10, kKeep, 7, 0},
      {1, 6, 3, 10, kKeep, 7, 6},
      // code 132: moving to a new host fails in the migration only.
      {132, 9, 3, kKeep, kKeep, 7, 11},
      {132, 11, 3, 15, 6, 1, 11},
      // code 131 and 136 while becoming the new host.
      {131, 5, 3, kKeep, kKeep, 7, 7},
      {131, 0, 3, 8, 6, 7, 0},
      {136, 9, 3, kKeep, kKeep, 7, 11},
      {136, 0, 3, 8, 6, 7, 0},
      {67, 5, 3, kKeep, kKeep, 7, 5},
      {67, 9, 3, 7, kKeep, 7, 9},
      {68, 9, 3, kKeep, kKeep, 7, 9},
      {68, 5, 3, 14, kKeep, 7, 5},
      {0, 0, 3, 13, kKeep, 7, 0},
      {69, 0, 3, 11, kKeep, 7, 0},
      {133, 0, 3, 12, 6, 7, 0},
      {135, 0, 3, 15, 6, 7, 0},
      // Leaving the failed phase clears the reason; staying in it keeps it.
      {0, 0, 15, 13, kKeep, 0, 0},
      {135, 0, 15, 15, 6, 7, 0},
      // Codes outside the table only store the state.
      {2, 5, 3, kKeep, kKeep, 7, 5},
      {73, 0, 15, kKeep, kKeep, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " migration " << c.migration
                                    << " phase " << c.phase_before);
    root().phase = c.phase_before;
    root().pending_phase = 39;
    mm().failure_reason = 7;
    mm().migration_state = c.migration;
    clear_calls();
    EXPECT_EQ(change(c.code), c.code + 1);
    EXPECT_EQ(root().phase, c.phase == kKeep ? c.phase_before : c.phase);
    EXPECT_EQ(root().pending_phase, c.pending == kKeep ? 39u : c.pending);
    EXPECT_EQ(mm().failure_reason, c.reason);
    EXPECT_EQ(mm().migration_state, c.migration_after);
  }
}

class MatchmakerStepTest : public MatchmakerFixture {
 protected:
  // Handle closes reach the kernel, which reports handles it never made.
  size_t closes(uint32_t handle) const {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", handle);
    size_t n = 0;
    for (const auto& line : log_texts("kernel"))
      if (line.find("close") != std::string::npos && line.find(text) != std::string::npos) ++n;
    return n;
  }
  void step() {
    ctx.r3 = kMm;
    sub_82527CB8(ctx, base);
  }
};

// A join request unanswered for 10,000 ms (the unsigned tick difference, so
// a join tick numerically above the current tick has waited across a wrap)
// clears everything and fails with reason 2; reason 4 is kept.
TEST_F(MatchmakerStepTest, UnansweredJoinFailsAfterTenSecondsAcrossTheWrap) {
  struct Case {
    int64_t tick_offset;  // join tick relative to now
    uint32_t reason_before;
    bool fails;
    uint32_t reason;
  };
  const Case cases[] = {
      {-9000, 0, false, 0},
      {+5000, 0, true, 2},  // 2^32 - 5000 ms ago: the counter wrapped meanwhile
      {-10000, 0, true, 2},
      {-10000, 4, true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.tick_offset);
    root().phase = 14;
    root().pending_phase = 39;
    mm().state = 72;
    mm().session = 0x5100;
    mm().joined = 0;
    mm().created = 1;
    mm().failure_reason = c.reason_before;
    mm().join_tick = static_cast<uint32_t>(orun::GetTickCountMs() + c.tick_offset);
    step();
    if (c.fails) {
      EXPECT_EQ(mm().state, 136u);
      EXPECT_EQ(root().phase, 15u);
      EXPECT_EQ(root().pending_phase, 6u);
      EXPECT_EQ(mm().session, kNoHandle);  // cleared: the session was deleted
      EXPECT_EQ(mm().created, 0u);
    } else {
      EXPECT_EQ(mm().state, 72u);
      EXPECT_EQ(root().phase, 14u);
      EXPECT_EQ(mm().session, 0x5100u);
    }
    EXPECT_EQ(mm().failure_reason, c.reason);
  }
}

// A finished request is delivered with its result, and the state's own
// work (here the timeout) waits for the next frame.
TEST_F(MatchmakerStepTest, FinishedRequestIsDeliveredBeforeTheTimeout) {
  constexpr uint32_t kRoutine = 0x82419100;
  std::vector<std::pair<uint32_t, uint32_t>> delivered;
  fake(kRoutine, std::function<void(PPCContext&, uint8_t*)>([&](PPCContext& c, uint8_t*) {
         delivered.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
       }));
  mm().state = 72;
  mm().join_tick = orun::GetTickCountMs() - 20000;
  mm().completion_routine = kRoutine;
  mm().completion.status = 997;
  step();
  EXPECT_TRUE(delivered.empty());  // still pending: the timeout runs instead
  EXPECT_EQ(mm().state, 136u);
  EXPECT_EQ(mm().completion_routine, 0u);  // cleared with the Matchmaker

  mm().state = 72;
  mm().completion_routine = kRoutine;
  mm().completion.status = 0;
  mm().completion.result = 0x8765;
  step();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].first, kMm);
  EXPECT_EQ(delivered[0].second, 0x8765u);
  EXPECT_EQ(mm().completion_routine, 0u);
  EXPECT_EQ(mm().state, 72u);
}

// While a probe is pending the search waits (state 71); once none is, the
// probed results are sorted stably by their round-trip times and the
// search is done (state 1, phase 13).
TEST_F(MatchmakerStepTest, ProbedResultsAreSortedStablyOnceNoProbeIsPending) {
  constexpr uint32_t kQos = 0x83E62000;
  const uint16_t medians[] = {20, 10, 20, 5, 10};
  for (uint32_t i = 0; i < 5; ++i) {
    auto& r = guest::at<game::online::SessionSearchResult>(base, kMm + 272 + 128 * i);
    r.session_id = i + 1;
    r.slots.open_public = 1;
    r.slots.filled_public = 1;
    r.qos_info = kQos + 8 + 24 * i;
    auto& q = guest::at<game::online::QosInfo>(base, kQos + 8 + 24 * i);
    q.flags = game::online::kQosComplete;
    q.median_ms = medians[i];
  }
  mm().result_count = 5;
  mm().qos_results = kQos;
  put_u32(kQos + 4, 1);
  mm().state = 71;
  step();
  EXPECT_EQ(mm().state, 71u);
  EXPECT_EQ(mm().result_count, 5u);

  put_u32(kQos + 4, 0);
  step();
  std::vector<uint64_t> order;
  for (uint32_t i = 0; i < mm().result_count && i < 5; ++i)
    order.push_back(u64(kMm + 272 + 128 * i));
  EXPECT_EQ(order, (std::vector<uint64_t>{4, 2, 5, 1, 3}));
  EXPECT_EQ(mm().state, 1u);
  EXPECT_EQ(root().phase, 13u);
}

// Deletion nodes stay while their block is pending and go in the frame
// after it finished.
TEST_F(MatchmakerStepTest, FinishedDeletionsAreReaped) {
  const uint32_t pending = put_node(kDeletions, 997, 0x7001);
  put_node(kDeletions, 0, 0x7002);
  put_node(kDeletions, 0, kNoHandle);
  step();
  EXPECT_EQ(nodes(kDeletions), (std::vector<uint32_t>{pending}));
  EXPECT_EQ(mm().deletions.size, 1u);
  EXPECT_EQ(closes(0x7002), 1u);
  EXPECT_EQ(closes(0x7001), 0u);
  put_u32(pending + 8, 0);
  step();
  step();
  EXPECT_TRUE(nodes(kDeletions).empty());
  EXPECT_EQ(mm().deletions.size, 0u);
  EXPECT_EQ(closes(0x7001), 1u);
  EXPECT_EQ(closes(0xFFFFFFFF), 0u);
}

// A deletion list whose node links to itself (damaged data) is walked no
// further than its count: the step ends, having closed the handle once.
TEST_F(MatchmakerStepTest, ADeletionListThatNeverReturnsToItsSentinelEndsAtItsCount) {
  const uint32_t node = put_node(kDeletions, 0, 0x50500001);
  put_u32(node, node);
  step();
  EXPECT_EQ(closes(0x50500001), 1u);
  EXPECT_EQ(mm().deletions.size, 0u);
}

// Phase 16 decision, run by the step: not signed in online clears all
// (phase 0); a started session or a start or end in flight stays; else
// clear and back online (6) unless a removal is queued or the host create
// is outstanding.
TEST_F(MatchmakerStepTest, LeavingPhaseDecision) {
  struct Case {
    uint32_t sign_in;
    uint32_t state;
    uint32_t routine;
    bool removal_queued;
    uint32_t phase;
    bool cleared;
  };
  const Case cases[] = {
      {1, 3, 0, false, 0, true},
      {2, 3, 0, false, 16, false},
      {2, 74, 0, false, 16, false},
      {2, 75, 0, false, 16, false},
      {2, 2, 0, false, 6, true},
      {2, 2, 0, true, 16, false},
      {2, 68, 0x825287C0, false, 16, false},
      {2, 70, 0x82529650, false, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " sign-in " << c.sign_in);
    platform::xam::SetSignInState(0, c.sign_in);
    root().phase = 16;
    mm().state = c.state;
    mm().completion_routine = c.routine;
    mm().completion.status = 997;
    mm().created = 1;
    put_vector(kMm + 6992, 0x83E64000, c.removal_queued ? 1 : 0, 8);
    step();
    EXPECT_EQ(root().phase, c.phase);
    EXPECT_EQ(mm().created, c.cleared ? 0u : 1u);
  }
}

// A started session is cleared once the session layer's word is 7, and
// the phase still stays 16.
TEST_F(MatchmakerStepTest, StartedSessionClearedWhenTheSessionLayerIsDone) {
  platform::xam::SetSignInState(0, 2);
  root().phase = 16;
  mm().state = 3;
  mm().created = 1;
  put_u32(0x83C13C80, 7);
  step();
  EXPECT_EQ(root().phase, 16u);
  EXPECT_EQ(mm().created, 0u);
  EXPECT_EQ(mm().state, 0u);
}

class MatchmakerClearTest : public MatchmakerFixture {};

// Cancel and clear: the outstanding request is cancelled, the queues
// emptied, membership requests cancelled but kept for the pump, both
// sessions deleted, the flags and state zeroed.
TEST_F(MatchmakerClearTest, CancelAndClearDropsRequestsAndSessions) {
  mm().completion_routine = 0x825287C0;
  mm().completion.status = 997;
  const uint32_t node = put_node(kMemberships, 997, 0x82529650);
  put_vector(kMm + 6960, 0x83E64000, 1, 8);
  put_vector(kMm + 6976, 0x83E64100, 1, 4);
  put_vector(kMm + 6992, 0x83E64200, 1, 8);
  mm().session = 0x5100;
  mm().second_session = 0x5200;
  mm().nonce = 0x1122334455667788ull;
  put_u64(kMm + 8, 0xABCDEF);
  mm().started = 1;
  mm().joined = 1;
  mm().host_ip = 0x0A000001;
  mm().state = 3;
  put_u32(kMm + 84, 5);
  ctx.r3 = kMm;
  sub_82527B80(ctx, base);
  EXPECT_EQ(mm().completion_routine, 0u);
  EXPECT_EQ(mm().completion.status, 0u);  // cancelled, then zeroed
  EXPECT_EQ(nodes(kMemberships), (std::vector<uint32_t>{node}));
  EXPECT_NE(u32(node + 8), 997u);  // its request was cancelled
  EXPECT_TRUE(ids(kMm + 6960).empty());
  EXPECT_TRUE(words(kMm + 6976).empty());
  EXPECT_TRUE(ids(kMm + 6992).empty());
  EXPECT_EQ(mm().session, kNoHandle);
  EXPECT_EQ(mm().second_session, kNoHandle);
  EXPECT_TRUE(nodes(kDeletions).empty());  // both deletions refused at once: none pending
  EXPECT_EQ(mm().nonce, 0u);
  EXPECT_EQ(u64(kMm + 8), 0u);
  EXPECT_EQ(u32(kMm + 84), 0u);
  EXPECT_EQ(mm().started, 0u);
  EXPECT_EQ(mm().joined, 0u);
  EXPECT_EQ(mm().host_ip, 0u);
  EXPECT_EQ(mm().state, 0u);
}

// Initialise: membership requests are cancelled and removed, a pending main
// request is cancelled (state 0), the slots become {1, 0, 0, 0, 0, 0} and a
// migration is reset.
TEST_F(MatchmakerClearTest, InitialiseResetsTheRecord) {
  put_node(kMemberships, 997, 0x82529650);
  put_node(kMemberships, 0, 0);
  mm().completion_routine = 0x82419100;
  mm().completion.status = 997;
  mm().state = 68;
  mm().slots.game_type = 0;
  mm().slots.open_public = 3;
  mm().migration_state = 6;
  mm().migration_frames = 9;
  put_u32(kMm + 6880 + 40, 2);
  mm().join_tick = 77;
  mm().result_count = 2;
  put_u32(kMm + 6688 + 120, 3);  // search properties
  ctx.r3 = kMm;
  sub_825278E0(ctx, base);
  EXPECT_TRUE(nodes(kMemberships).empty());
  EXPECT_EQ(mm().memberships.size, 0u);
  EXPECT_EQ(mm().completion_routine, 0u);
  EXPECT_EQ(mm().state, 0u);
  EXPECT_EQ(mm().slots.game_type, 1u);
  EXPECT_EQ(mm().slots.open_public, 0u);
  EXPECT_EQ(mm().migration_state, 0u);
  EXPECT_EQ(mm().migration_frames, 0u);
  EXPECT_EQ(u32(kMm + 6880 + 40), 0u);
  EXPECT_EQ(mm().join_tick, 0u);
  EXPECT_EQ(mm().result_count, 0u) << "the found sessions emptied";
  EXPECT_EQ(u32(kMm + 6688 + 120), 0u) << "the search properties cleared";

  // A request that has finished keeps its routine for the next step.
  mm().completion_routine = 0x82419100;
  mm().completion.status = 0;
  mm().state = 68;
  ctx.r3 = kMm;
  sub_825278E0(ctx, base);
  EXPECT_EQ(mm().completion_routine, 0x82419100u);
  EXPECT_EQ(mm().state, 68u);
}

}  // namespace
}  // namespace velra::test
