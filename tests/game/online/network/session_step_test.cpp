// Membership requests and the per-frame session step: requests go to the
// host every 500 ms until fulfilled, a machine that becomes host applies its
// own, the host records one change request until the round reset, readiness
// is confirmed only by the host or its successor, and pruning hands a lost
// host's place to its successor.
#include "online/network/network_root.h"
#include "online/network/session_block_fixture.h"
#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

constexpr uint64_t kH = 0x0000000B00000002ull;
constexpr uint64_t kA = 0x0000000C00000003ull;
constexpr uint64_t kB = 0x0000000D00000004ull;
constexpr uint32_t kHostAddress = 0x0A000001;

class SessionStepTest : public SessionBlockFixture {
 protected:
  void receive(uint64_t sender, uint8_t subtype) { receive_control(sender, subtype); }
  void step() { request_step(); }
  int32_t host() {
    sub_82522070(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(SessionStepTest, ARequestIsSentAgainOnlyAfterMoreThan500Ms) {
  struct Case {
    uint32_t kind;
    uint8_t type, code;
  };
  const Case cases[] = {{1, 8, 24}, {2, 8, 25}, {3, 16, 0}, {4, 8, 30}};
  list_members({kH, local});
  peers({{kH, kHostAddress}, {local, 2}});
  room().settings_revision = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    sent.clear();
    room().pending_request = c.kind;
    room().request_tick = now();
    step();
    EXPECT_TRUE(sent.empty());
    orun::AdvanceGuestClocks(501);
    step();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, c.type);
    if (c.type == 8) {
      EXPECT_EQ(sent[0].code, c.code);
    }
    if (c.kind == 4) {
      EXPECT_EQ(sent[0].word26, 12u) << "the readiness carries the settings version";
    }
    EXPECT_EQ(sent[0].to, kHostAddress);
    step();
    EXPECT_EQ(sent.size(), 1u) << "the send stamped the tick";
    EXPECT_EQ(room().pending_request.get(), c.kind) << "only a received list settles it";
  }
  // No host peer: nothing goes, the tick is still stamped.
  peers({{local, 2}});
  sent.clear();
  room().request_tick = now() - 100000;
  step();
  EXPECT_TRUE(sent.empty());
  EXPECT_LT(now() - room().request_tick, 1000u);
}

TEST_F(SessionStepTest, AMachineThatBecameHostJoinsItselfOnTheNextFrame) {
  peers({{local, 2}, {kA, 3}});  // an empty list and peer 0 is this machine
  room().pending_request = 1;
  step();
  EXPECT_EQ(room().pending_request.get(), 0u);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{local}));
  EXPECT_EQ(host(), 1);

  room().pending_request = 4;
  members().entries[0].flags = 0x0040;
  step();
  EXPECT_EQ(room().pending_request.get(), 0u);
  EXPECT_EQ(members().entries[0].flags.get(), 0u);
}

TEST_F(SessionStepTest, ASecondChangeRequestWaitsForTheRoundReset) {
  list_members({local, kA, kB});
  peers({{local, 1}, {kA, 2}, {kB, 3}});
  members().revision = 7;
  receive(kA, 29);
  EXPECT_EQ(members().entries[1].flags & 0x0010, 0x0010);
  EXPECT_EQ(u32(kRecord + 1423), 0x100u) << "position 1, times 256";
  EXPECT_EQ(u32(kRecord + 1419), 1u);
  EXPECT_EQ(members().revision.get(), 8u);
  receive(kB, 29);
  EXPECT_EQ(members().entries[2].flags & 0x0010, 0);
  EXPECT_EQ(u32(kRecord + 1423), 0x100u);
  EXPECT_EQ(members().revision.get(), 8u);

  sub_8251F340(ctx, base);  // the host's round reset
  EXPECT_EQ(u32(kRecord + 1419), 0u);
  receive(kB, 29);
  EXPECT_EQ(members().entries[2].flags & 0x0010, 0x0010);
  EXPECT_EQ(u32(kRecord + 1423), 0x200u);
}

TEST_F(SessionStepTest, ReadinessIsConfirmedByTheHostOrItsSuccessorOnly) {
  // Neither: the host kH is connected.
  list_members({kH, kA, local});
  peers({{kH, 1}, {kA, 2}, {local, 3}});
  members().entries[1].flags = 0x0040;
  receive(kA, 30);
  EXPECT_EQ(members().entries[1].flags.get(), 0x0040u);
  // Successor: kH lost.
  table().peers[0].silence = 601;
  list_members({kH, local, kA});
  members().entries[2].flags = 0x0040;
  receive(kA, 30);
  EXPECT_EQ(members().entries[2].flags.get(), 0u);
  // Any other subtype of the host's set stays the strict host's.
  receive(kB, 24);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{kH, local, kA}));
}

TEST_F(SessionStepTest, PruningHandsALostHostsPlaceToTheSuccessor) {
  list_members({kH, local, kA});
  peers({{local, 1}, {kA, 2}});  // kH has no peer left
  members().revision = 3;
  sub_82521148(ctx, base);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{local, kA}));
  EXPECT_EQ(members().revision.get(), 4u);
  EXPECT_EQ(host(), 1);
  ASSERT_EQ(sent.size(), 1u) << "the new host broadcasts the list";
  EXPECT_EQ(sent[0].type, 16);
  EXPECT_EQ(sent[0].to, 2u);
  sub_82521148(ctx, base);
  EXPECT_EQ(members().revision.get(), 4u) << "nothing removed, nothing sent";
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SessionStepTest, TheSessionStepRunsTheRequestStepAndTheSessionInformationStep) {
  list_members({kH, local});
  peers({{kH, kHostAddress}, {local, 2}});
  room().pending_request = 2;
  room().request_tick = now() - 1000;
  // The session information record (0x83C11D10) announces to nobody: its
  // step acknowledges it (state 2 -> 3).
  game::online::network_root(base).matchmaker.created = 1;
  put_u32(0x83C11D10, 2);
  put_u64(0x83C11D10 + 72, 0);
  sub_82521F98(ctx, base);
  EXPECT_EQ(u32(0x83C11D10), 3u) << "the session information step ran";
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 25);
}

TEST_F(SessionStepTest, TheActingHostPrunesAsSuccessorAndCallsTheStageRoutine) {
  constexpr uint32_t kCallback = 0x82A70040;
  uint32_t callbacks = 0;
  fake(kCallback, [&](PPCContext&, uint8_t*) { ++callbacks; });
  put_u32(0x821FC464, kCallback);
  list_members({kH, local});
  peers({{local, 1}, {kA, 2}});  // kH is gone
  put_u32(0x8342D690, 0x00000008);
  put_u32(kNetState + 104, 2);  // the platform session runs
  room().applied_event = 1;
  sub_82521F98(ctx, base);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{local})) << "the successor pruned the host";
  EXPECT_EQ(callbacks, 1u);
  put_u32(0x8342D690, 0);
  sub_82521F98(ctx, base);
  EXPECT_EQ(callbacks, 1u) << "only while this machine acts as host";
}

}  // namespace
}  // namespace velra::test
