// The session phase driver between rounds: the migration hold, the wait for
// readiness, the re-broadcast, the wait for acknowledgements, the close of
// the round and the member's stage step; its two companion tests.
#include "network_session_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFlags = 0x8342D690;
constexpr uint32_t kHostTest = 0x82522070;
constexpr uint32_t kListHostTest = 0x825221C8;
constexpr uint32_t kSuccessor = 0x82521008;
constexpr uint32_t kStrictHost = 0x825222C0;
constexpr uint32_t kNotReady = 0x82521220;
constexpr uint32_t kNewRound = 0x82520D88;
constexpr uint32_t kRebroadcast = 0x82520A68;

class SessionPhaseDriverTest : public NetworkSessionFixture {
 protected:
  void SetUp() override {
    NetworkSessionFixture::SetUp();
    answer(kHostTest, 1);
    answer(kListHostTest, 0);
    answer(kSuccessor, 0);
    answer(kStrictHost, 0);
    answer(kNotReady, 0);
  }
  uint32_t drive() {
    sub_82520B10(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t phase() { return session().word1284; }
  void set_phase(uint32_t p) { session().word1284 = p; }
};

TEST_F(SessionPhaseDriverTest, MigrationHoldsAListedMemberOnly) {
  root().matchmaker.migration_state = 3;
  session().applied_event = 2;
  session().announced_event = 4;
  answer(kHostTest, 0);
  answer(kListHostTest, 1);
  EXPECT_EQ(drive(), 0u);
  EXPECT_EQ(session().applied_event.get(), 2u) << "nothing changes";
  EXPECT_EQ(phase(), 0u);
  EXPECT_EQ(count(kRebroadcast), 0u);

  // Unlisted: no migration check; the phase and the stage words move.
  answer(kHostTest, guest::sign_extend(-1));
  EXPECT_EQ(drive(), 1u);
  EXPECT_EQ(session().applied_event.get(), 4u) << "the announced stage is followed";
  EXPECT_EQ(phase(), 9u);
  EXPECT_EQ(count(kRebroadcast), 1u);
}

TEST_F(SessionPhaseDriverTest, IdleHostOrSuccessorRebroadcastsAndWaits) {
  struct Case {
    uint32_t phase;
    uint64_t list_host, successor;
    uint32_t after;
  } cases[] = {{0, 1, 0, 9}, {7, 0, 1, 9}, {7, 0, 0, 7}, {0, 0, 0, 0}, {5, 1, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase * 100 + c.list_host * 10 + c.successor);
    clear_calls();
    set_phase(c.phase);
    answer(kListHostTest, c.list_host);
    answer(kSuccessor, c.successor);
    EXPECT_EQ(drive(), 0u);
    EXPECT_EQ(phase(), c.after);
    EXPECT_EQ(count(kRebroadcast), c.after == 9 ? 1u : 0u);
  }
}

TEST_F(SessionPhaseDriverTest, ReadinessHoldsTheRoundThenItStartsInTheSameCall) {
  set_phase(1);
  answer(kNotReady, kA);  // a member still has flag 0x0040
  drive();
  EXPECT_EQ(phase(), 1u);
  EXPECT_EQ(count(kNewRound), 0u);

  struct Case {
    const char* what;
    uint64_t list_host, successor;
    uint32_t flags, after;
  } cases[] = {
      {"host", 1, 0, 0, 9},
      {"successor", 0, 1, 0, 9},
      {"a plain member starts the round itself", 0, 0, 0, 7},
      {"an acting host", 0, 0, 8, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_calls();
    set_phase(1);
    put_u32(kFlags, c.flags);
    answer(kNotReady, 0);
    answer(kListHostTest, c.list_host);
    answer(kSuccessor, c.successor);
    drive();
    EXPECT_EQ(count(kNewRound), 1u);
    EXPECT_EQ(phase(), c.after);
  }
}

TEST_F(SessionPhaseDriverTest, AcknowledgedBroadcastsMoveTheStageAndTheCloseReportsDone) {
  set_phase(9);
  answer(kStrictHost, 1);
  session().member_slot.pending = 1;
  EXPECT_EQ(drive(), 0u);
  EXPECT_EQ(phase(), 9u) << "the member list is still unacknowledged";

  session().member_slot.pending = 0;
  session().settings_slot.pending = 1;
  drive();
  EXPECT_EQ(phase(), 9u) << "the settings are still unacknowledged";

  session().settings_slot.pending = 0;
  EXPECT_EQ(drive(), 0u);
  EXPECT_EQ(phase(), 3u);
  EXPECT_EQ(session().applied_event.get(), 5u);
  EXPECT_EQ(session().announced_event.get(), 5u);
  EXPECT_NE(session().tracker.get(), 0u) << "the host's stage step announced stage 4";

  // Phase 3 ends once the round's network session is closed.
  session().tracker = 0;
  EXPECT_EQ(drive(), 1u);
  EXPECT_EQ(phase(), 7u);
}

TEST_F(SessionPhaseDriverTest, MigrationTestMayStartTheWaitForReadiness) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint64_t successor;
    int64_t host;
    uint32_t phase, after;
  } cases[] = {
      {"a successor behind a lost participant", 1, 1, 0, 0, 1},
      {"no lost participant", 0, 1, 0, 0, 0},
      {"not the successor", 1, 0, 0, 0, 0},
      {"first already", 1, 1, 1, 0, 0},
      {"not idle", 1, 1, 0, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kFlags, c.flags);
    answer(kSuccessor, c.successor);
    answer(kHostTest, static_cast<uint64_t>(c.host));
    set_phase(c.phase);
    for (uint32_t migration : {0u, 6u}) {
      root().matchmaker.migration_state = migration;
      sub_82520CE8(ctx, base);
      EXPECT_EQ(ctx.r3, migration != 0 ? 1u : 0u);
    }
    EXPECT_EQ(phase(), c.after);
  }
}

TEST_F(SessionPhaseDriverTest, PendingBroadcastTestNeedsTheStrictHost) {
  for (uint64_t strict : {0u, 1u}) {
    for (uint32_t pending : {0u, 1u}) {
      SCOPED_TRACE(strict * 10 + pending);
      answer(kStrictHost, strict);
      session().settings_slot.pending = pending;
      sub_82520F08(ctx, base);
      EXPECT_EQ(ctx.r3, strict == 1 && pending == 1 ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace velra::test
