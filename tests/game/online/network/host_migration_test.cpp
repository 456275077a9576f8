// Host migration: becoming the new host, the migration step's wait and
// give-up, the finish as the new host, and the move of the other machines to
// the new host's session with its completion and rejoin notice.
#include "online/network/session_moves_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kHostCreate = 0x82528428;
constexpr uint32_t kLeave = 0x8252BC18;
constexpr uint32_t kMessage = 0x83E41000;
constexpr uint32_t kNewHostIp = 0x0A000002;
constexpr uint64_t kNewSession = 0x5E55200000000042ull;
constexpr uint64_t kAnnouncedStamp = 0x01D0000000001234ull;

class HostMigrationTest : public SessionMovesFixture {
 protected:
  // The Matchmaker's add queue: ids and their private-slot flags.
  std::vector<uint64_t> queued() const {
    std::vector<uint64_t> out;
    for (uint32_t a = u32(kMm + 6960 + 4); a < u32(kMm + 6960 + 8); a += 8) out.push_back(u64(a));
    return out;
  }
  std::vector<uint32_t> queued_flags() const {
    std::vector<uint32_t> out;
    for (uint32_t a = u32(kMm + 6976 + 4); a < u32(kMm + 6976 + 8); a += 4) out.push_back(u32(a));
    return out;
  }
  uint32_t become_host() {
    ctx.r3 = kMm;
    sub_82528A60(ctx, base);
    return guest::r32(ctx.r3);
  }
  void step() {
    ctx.r3 = kRecord;
    sub_82528358(ctx, base);
  }
  // A type-20 announcement of the new session.
  void put_announcement() {
    guest::fill_guest(base, kMessage, 0, 58);
    put_u8(kMessage + 2, 20);
    put_u64(kMessage + 3, kAnnouncedStamp);
    put_u64(kMessage + 29, kNewSession);
    for (uint32_t i = 0; i < 16; ++i) put_u8(kMessage + 37 + i, static_cast<uint8_t>(0xA0 + i));
  }
  uint32_t move(uint32_t ip) {
    ctx.r3 = kMm;
    ctx.r4 = ip;
    ctx.r5 = kMessage;
    sub_82528C90(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// Becoming the new host leaves the old session (the local player queued for
// removal) and creates the new one; the offline platform refuses the create
// (1627) and a leave that cannot be queued (87, the player queued already)
// stops before it: both fail the migration (state 7). A migration under way
// answers 170.
TEST_F(HostMigrationTest, BecomingTheNewHostTracksTheHostCreate) {
  auto removals = [this] {
    std::vector<uint64_t> out;
    for (uint32_t a = u32(kMm + 6992 + 4); a < u32(kMm + 6992 + 8); a += 8) out.push_back(u64(a));
    return out;
  };
  struct Case {
    const char* what;
    uint32_t result;
  };
  for (const Case& c : {Case{"create refused", 1627}, Case{"leave not queued", 87}}) {
    SCOPED_TRACE(c.what);
    mm().migration_state = 0;
    mm().completion_routine = 0;
    migration().ready_time = 0;
    put_peers({kLocalId, kA, kB});
    EXPECT_EQ(become_host(), c.result);
    EXPECT_EQ(mm().migration_state.get(), 7u);
    EXPECT_EQ(removals(), std::vector<uint64_t>{kLocalId});
    EXPECT_EQ(migration().ready_time.get(), 0u) << "not ready";
  }
  EXPECT_EQ(become_host(), 170u) << "a migration is under way";
  EXPECT_EQ(mm().migration_state.get(), 7u);
}

// A host create that the platform completes at once runs the local join,
// which the platform completes at once too: that made the host ready, and the
// peers' wait that it began stays.
TEST_F(HostMigrationTest, AHostReadyDuringTheCreateStaysReady) {
  put_peers({kLocalId, kA, kB});
  answer(0x829819E0, 0);  // the platform's session create
  answer(0x82981C20, 0);  // the platform's local join
  EXPECT_EQ(become_host(), 0u);
  EXPECT_EQ(mm().migration_state.get(), 6u);
  EXPECT_EQ(migration().awaited.size(), 2u);
}

TEST_F(HostMigrationTest, AFailedNewHostGivesUpAfterSixtyFrames) {
  mm().migration_state = 7;
  root().phase = 15;
  mm().failure_reason = 2;
  mm().created = 1;
  for (int i = 0; i < 59; ++i) step();
  EXPECT_EQ(migration().failed_frames.get(), 59u);
  EXPECT_EQ(root().phase.get(), 15u);
  EXPECT_EQ(mm().created.get(), 1u) << "not cleared yet";
  EXPECT_EQ(count(kHostCreate), 0u) << "the retries answer 170";
  step();
  EXPECT_EQ(root().phase.get(), 9u);
  EXPECT_EQ(root().pending_phase.get(), 6u);
  EXPECT_EQ(mm().failure_reason.get(), 0u) << "leaving phase 15";
  EXPECT_EQ(mm().created.get(), 0u) << "the Matchmaker is cleared";
}

TEST_F(HostMigrationTest, AReadyHostFinishesAloneOrOnceNobodyIsAwaited) {
  struct Case {
    const char* what;
    std::vector<uint64_t> peers;
    bool awaiting, finished;
  };
  const Case cases[] = {
      {"alone", {kLocalId}, true, true},
      {"others awaited", {kLocalId, kA, kB}, true, false},
      {"all answered", {kLocalId, kA, kB}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const uint32_t v : {kMm + 6960, kMm + 6976}) put_u32(v + 8, u32(v + 4));  // queues empty
    put_peers(c.peers, {0, 0x4000, 0});
    mm().created = 1;
    mm().session = 0x11;
    mm().second_session = 0x22;
    mm().migration_state = 6;
    migration().awaited.clear();
    if (c.awaiting) migration().awaited.append(kA);
    migration().ready_tick = orun::GetTickCountMs();
    migration().reminder_tick = orun::GetTickCountMs();
    step();
    if (!c.finished) {
      EXPECT_EQ(mm().session.get(), 0x11u);
      EXPECT_EQ(mm().migration_state.get(), 6u);
      EXPECT_TRUE(queued().empty());
      continue;
    }
    EXPECT_EQ(mm().session.get(), 0x22u) << "the old session deleted, the new one current";
    EXPECT_EQ(mm().second_session.get(), on::kNoHandle);
    EXPECT_EQ(mm().migration_state.get(), 0u);
    std::vector<uint32_t> want_flags;
    for (size_t i = 0; i < c.peers.size(); ++i) want_flags.push_back(i == 1 ? 1u : 0u);
    EXPECT_EQ(queued(), c.peers) << "every peer joins the new session";
    EXPECT_EQ(queued_flags(), want_flags) << "with its private slot";
    for (uint32_t i = 0; i < c.peers.size(); ++i) {
      const auto& p = table().peers[i];
      EXPECT_EQ(p.silence.get() | p.send_result.get() | p.unreachable.get(), 0u) << i;
    }
  }
}

TEST_F(HostMigrationTest, FinishWaitsForTheCreatedSessionAndTheReadyState) {
  put_peers({kLocalId});
  for (const auto& [created, state] : {std::pair{0u, 6u}, std::pair{1u, 5u}}) {
    mm().created = created;
    mm().migration_state = state;
    mm().session = 0x11;
    ctx.r3 = kMm;
    sub_82528B88(ctx, base);
    EXPECT_EQ(mm().session.get(), 0x11u) << "nothing deleted";
  }
}

// The announced session becomes the Matchmaker's session information: its
// id, the new host's address converted from the IPv4 address, its key.
TEST_F(HostMigrationTest, MovingToANewHostCreatesTheClientSessionInTheSecondHandle) {
  put_announcement();
  mm().slots.game_type = 1;  // the current session's slots carry over
  mm().session = 0x11;
  // The offline platform refuses the client session: code 132 ends the
  // move (9 to 11) with the phase untouched.
  EXPECT_EQ(move(kNewHostIp), 1627u);
  EXPECT_EQ(mm().migration_state.get(), 11u);
  EXPECT_EQ(migration().announcement_stamp.get(), kAnnouncedStamp);
  EXPECT_EQ(guest::load_u64(base, kMm + 8), kNewSession);
  EXPECT_EQ(mm().session_info[8] << 24 | mm().session_info[9] << 16 | mm().session_info[10] << 8 |
                mm().session_info[11],
            static_cast<int>(kNewHostIp));
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(mm().session_info[44 + i], 0xA0 + i) << i;
  EXPECT_EQ(mm().session.get(), 0x11u) << "the current session stays";
  EXPECT_EQ(mm().completion_routine.get(), 0u);
  EXPECT_EQ(root().phase.get(), 0u) << "the phase stays";
}

TEST_F(HostMigrationTest, AnAddressThatCannotBeConvertedFailsTheMove) {
  put_announcement();
  root().phase = 10;
  EXPECT_EQ(move(0), 87u) << "the platform's answer";
  EXPECT_EQ(mm().migration_state.get(), 11u);
  EXPECT_EQ(mm().state.get(), 133u);
  EXPECT_EQ(mm().failure_reason.get(), 1u);
  EXPECT_EQ(root().phase.get(), 15u);
  EXPECT_EQ(root().pending_phase.get(), 6u);
}

TEST_F(HostMigrationTest, TheMovesCompletionMakesTheNewSessionCurrentAndTellsTheHost) {
  put_peers({kA, kLocalId, kB}, {0, 0x4000, 0x4000});
  put_u64(kMm + 8, kNewSession);
  put_u32(kMm + 16, kNewHostIp);
  mm().session = 0x11;
  mm().second_session = 0x22;
  mm().migration_state = 9;
  migration().announcement_stamp = kAnnouncedStamp;
  root().phase = 14;
  ctx.r3 = kMm;
  ctx.r4 = 0;
  sub_825292C8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(mm().host_ip.get(), kNewHostIp);
  EXPECT_EQ(mm().session.get(), 0x22u) << "the old session deleted, the new one current";
  EXPECT_EQ(mm().second_session.get(), on::kNoHandle);
  EXPECT_EQ(mm().migration_state.get(), 0u);
  EXPECT_EQ(queued(), (std::vector<uint64_t>{kA, kLocalId, kB}));
  EXPECT_EQ(queued_flags(), (std::vector<uint32_t>{0, 1, 1}));
  const std::vector<Sent> sent = sends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes.size(), 21u);
  EXPECT_EQ(sent[0].bytes[2], 21);
  EXPECT_EQ(sent[0].u64(13), kLocalId);
  EXPECT_NE(sent[0].u64(3), kAnnouncedStamp) << "the send time, not the announcement's";
  EXPECT_NE(sent[0].u64(3), 0u);
  EXPECT_EQ(sent[0].to, kNewHostIp);
  EXPECT_EQ(mm().state.get(), 2u);
  EXPECT_EQ(root().phase.get(), 10u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(table().peers[i].silence.get(), 0u) << i;
}

TEST_F(HostMigrationTest, TheMovesCompletionFailures) {
  // A failed create: code 132 turns state 9 into 11.
  mm().migration_state = 9;
  ctx.r3 = kMm;
  ctx.r4 = 0x80004005;
  sub_825292C8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
  EXPECT_EQ(mm().migration_state.get(), 11u);

  // No session id: the new session is deleted and the Matchmaker cleared.
  mm().migration_state = 9;
  mm().second_session = 0x22;
  mm().created = 1;
  ctx.r3 = kMm;
  ctx.r4 = 0;
  sub_825292C8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
  EXPECT_EQ(mm().second_session.get(), on::kNoHandle) << "the new session deleted";
  EXPECT_EQ(mm().created.get(), 0u) << "the Matchmaker cleared";
  EXPECT_TRUE(sends().empty());
}

}  // namespace
}  // namespace velra::test
