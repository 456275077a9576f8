// The session phase driver between rounds: the migration hold, the wait for
// readiness, the re-broadcast, the wait for acknowledgements, the close of
// the round and the member's stage step; its two companion tests.
#include <vector>

#include "network_session_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFlags = 0x8342D690;
constexpr uint32_t kParticipants = 0x8342D698;

// The member-list host test, the successor test and the strict host test
// read the member list and the peer table: a member is lost when no peer has
// its id. Each role below sets both.
class SessionPhaseDriverTest : public NetworkSessionFixture {
 public:
  // Member 0: host (list-host and strict host tests answer 1) and successor.
  void host() { arrange({kLocalId, kA}, {kLocalId, kA}); }
  // Listed behind a lost member 0: successor, not host.
  void successor_only() { arrange({kA, kLocalId}, {kLocalId}); }
  // Listed behind a connected member 0: neither.
  void plain_member() { arrange({kA, kLocalId}, {kA, kLocalId}); }

 protected:
  void SetUp() override {
    NetworkSessionFixture::SetUp();
    plain_member();
  }
  uint32_t drive() {
    sub_82520B10(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t phase() { return session().word1284; }
  void set_phase(uint32_t p) { session().word1284 = p; }
  void arrange(const std::vector<uint64_t>& members, const std::vector<uint64_t>& peers) {
    put_members(members);
    put_peers(peers);
  }
  void put_participants(const std::vector<uint64_t>& ids) {
    for (uint32_t i = 0; i < 4; ++i) put_u64(kParticipants + 8 * i, i < ids.size() ? ids[i] : 0);
  }
  // Both broadcasts were started: their slots took the peers' ids (the
  // re-broadcast, or a new round on the host).
  bool broadcasting() {
    return session().member_slot.entries[0].id != 0 && session().settings_slot.entries[0].id != 0;
  }
  void stop_broadcasts() {
    session().member_slot.entries[0].id = 0;
    session().settings_slot.entries[0].id = 0;
  }
};

TEST_F(SessionPhaseDriverTest, MigrationHoldsAListedMemberOnly) {
  root().matchmaker.migration_state = 3;
  session().applied_event = 2;
  session().announced_event = 4;
  host();  // listed, and would re-broadcast if not held
  EXPECT_EQ(drive(), 0u);
  EXPECT_EQ(session().applied_event.get(), 2u) << "nothing changes";
  EXPECT_EQ(phase(), 0u);
  EXPECT_FALSE(broadcasting());

  // Unlisted: no migration check; the phase and the stage words move. The
  // members are lost and the local machine is the first peer: successor.
  arrange({kA, kB}, {kLocalId});
  EXPECT_EQ(drive(), 1u);
  EXPECT_EQ(session().applied_event.get(), 4u) << "the announced stage is followed";
  EXPECT_EQ(phase(), 9u);
  EXPECT_TRUE(broadcasting());
}

TEST_F(SessionPhaseDriverTest, IdleHostOrSuccessorRebroadcastsAndWaits) {
  struct Case {
    const char* what;
    uint32_t phase;
    void (SessionPhaseDriverTest::*role)();
    uint32_t after;
  } cases[] = {
      {"idle host", 0, &SessionPhaseDriverTest::host, 9},
      {"closed successor", 7, &SessionPhaseDriverTest::successor_only, 9},
      {"closed member", 7, &SessionPhaseDriverTest::plain_member, 7},
      {"idle member", 0, &SessionPhaseDriverTest::plain_member, 0},
      {"host in another phase", 5, &SessionPhaseDriverTest::host, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stop_broadcasts();
    set_phase(c.phase);
    (this->*c.role)();
    EXPECT_EQ(drive(), 0u);
    EXPECT_EQ(phase(), c.after);
    EXPECT_EQ(broadcasting(), c.after == 9);
  }
}

TEST_F(SessionPhaseDriverTest, ReadinessHoldsTheRoundThenItStartsInTheSameCall) {
  host();
  set_phase(1);
  session().settings1342 = 0x41;
  session().members.list.entries[1].flags = 0x0040;  // A has not confirmed readiness
  drive();
  EXPECT_EQ(phase(), 1u);
  EXPECT_EQ(session().settings1342, 0x41) << "no new round";
  EXPECT_FALSE(broadcasting());

  struct Case {
    const char* what;
    void (SessionPhaseDriverTest::*role)();
    uint32_t flags, after;
  } cases[] = {
      {"host", &SessionPhaseDriverTest::host, 0, 9},
      {"successor", &SessionPhaseDriverTest::successor_only, 0, 9},
      {"a plain member starts the round itself", &SessionPhaseDriverTest::plain_member, 0, 7},
      {"an acting host", &SessionPhaseDriverTest::plain_member, 8, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (this->*c.role)();
    for (uint32_t i = 0; i < 4; ++i) session().members.list.entries[i].flags = 0;
    set_phase(1);
    put_u32(kFlags, c.flags);
    session().settings1342 = 0x41;
    drive();
    EXPECT_EQ(session().settings1342, 0x42) << "a new round";
    EXPECT_EQ(phase(), c.after);
  }
}

TEST_F(SessionPhaseDriverTest, AcknowledgedBroadcastsMoveTheStageAndTheCloseReportsDone) {
  set_phase(9);
  host();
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
  // With play flag bit 0 the host test reads the participants: listed
  // second there, or first ("first already").
  struct Case {
    const char* what;
    uint32_t flags;
    std::vector<uint64_t> peers, participants;
    uint32_t phase, after;
  } cases[] = {
      {"a successor behind a lost participant", 1, {kLocalId}, {kA, kLocalId}, 0, 1},
      {"no lost participant", 0, {kLocalId}, {kA, kLocalId}, 0, 0},
      {"not the successor", 1, {kA, kLocalId}, {kA, kLocalId}, 0, 0},
      {"first already", 1, {kLocalId}, {kLocalId, kA}, 0, 0},
      {"not idle", 1, {kLocalId}, {kA, kLocalId}, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kFlags, c.flags);
    arrange({kA, kLocalId}, c.peers);
    put_participants(c.participants);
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
  for (bool strict : {false, true}) {
    for (uint32_t pending : {0u, 1u}) {
      SCOPED_TRACE(strict * 10 + pending);
      // Member 0, or listed behind a lost member 0 (successor, yet not strict host).
      if (strict)
        host();
      else
        successor_only();
      session().settings_slot.pending = pending;
      sub_82520F08(ctx, base);
      EXPECT_EQ(ctx.r3, strict && pending == 1 ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace velra::test
