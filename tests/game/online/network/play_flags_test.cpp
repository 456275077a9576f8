// The play flags and the participant list, rebuilt every frame from the
// online phase, the session stage, the member list and the peers' health.
#include <vector>

#include "network_session_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFlags = 0x8342D690;
constexpr uint32_t kParticipants = 0x8342D698;
constexpr uint32_t kPreviousStage = 0x8342D6B8;
constexpr uint32_t kCaptured = 0x8342D6BC;
constexpr uint64_t kD = 0x4444000000000004ull;

class PlayFlagsTest : public NetworkSessionFixture {
 protected:
  void SetUp() override {
    NetworkSessionFixture::SetUp();
    root().phase = 10;  // in a session
  }
  uint32_t frame() {
    sub_82521BD0(ctx, base);
    return u32(kFlags);
  }
  std::vector<uint64_t> participants() const {
    std::vector<uint64_t> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(u64(kParticipants + 8 * i));
    return out;
  }
  void put_participants(const std::vector<uint64_t>& ids) {
    for (uint32_t i = 0; i < 4; ++i) put_u64(kParticipants + 8 * i, i < ids.size() ? ids[i] : 0);
  }
};

TEST_F(PlayFlagsTest, OfflinePhasesGiveExactlyTheOfflineFlag) {
  put_members({kLocalId, kA, kB});
  session().applied_event = 2;
  for (uint32_t phase : {0u, 2u}) {
    SCOPED_TRACE(phase);
    put_u32(kFlags, 0x0F);
    root().phase = phase;
    clear_calls();
    EXPECT_EQ(frame(), 0x80000000u);
    EXPECT_EQ(participants(), (std::vector<uint64_t>{0, 0, 0, 0})) << "no capture";
    EXPECT_EQ(u32(kPreviousStage), 0u);
    EXPECT_TRUE(calls.empty());
  }
  root().phase = 9;
  EXPECT_EQ(frame(), 4u);
  root().phase = 6;
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(u32(kPreviousStage), 0u);
}

TEST_F(PlayFlagsTest, StageChangesCaptureOrClearTheParticipants) {
  session().settings1353 = 0xC3;
  // The host test reads the member list: the local player first (1), second
  // (0) or absent (-1). No peers: nobody succeeds, nothing is pruned.
  const std::vector<uint64_t> host = {kLocalId, kA, kB};
  const std::vector<uint64_t> listed = {kA, kLocalId, kB};
  const std::vector<uint64_t> unlisted = {kA, kB, kC};
  struct Case {
    const char* what;
    uint32_t stage;
    std::vector<uint64_t> members;
    std::vector<uint64_t> before;
    std::vector<uint64_t> after;
    uint32_t captured, previous;
  } cases[] = {
      {"stage 2: three ids, the fourth kept",
       2,
       host,
       {kD, kD, kD, kD},
       {kLocalId, kA, kB, kD},
       0xC3,
       2},
      {"stage 7 as well", 7, host, {}, {kLocalId, kA, kB, 0}, 0xC3, 7},
      {"stage 4 unlisted with none", 4, unlisted, {}, {kA, kB, kC, 0}, 0xC3, 4},
      {"stage 4 unlisted with a list", 4, unlisted, {kD}, {kD, 0, 0, 0}, 0x99, 4},
      {"stage 6 listed", 6, listed, {}, {0, 0, 0, 0}, 0x99, 6},
      {"stage 5 clears", 5, host, {kD, kD}, {0, 0, 0, 0}, 0, 5},
      {"stage 3 keeps", 3, host, {kD}, {kD, 0, 0, 0}, 0x99, 3},
      {"stage 8 is no change", 8, host, {kD}, {kD, 0, 0, 0}, 0x99, 0x55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_members(c.members);
    put_participants(c.before);
    put_u32(kCaptured, 0x99);
    put_u32(kPreviousStage, 0x55);
    session().applied_event = c.stage;
    frame();
    EXPECT_EQ(participants(), c.after);
    EXPECT_EQ(u32(kCaptured), c.captured);
    EXPECT_EQ(u32(kPreviousStage), c.previous);
  }
  // The same stage again captures nothing new.
  put_members(host);
  put_participants({kD});
  session().applied_event = 2;
  put_u32(kPreviousStage, 2);
  frame();
  EXPECT_EQ(participants(), (std::vector<uint64_t>{kD, 0, 0, 0}));
}

TEST_F(PlayFlagsTest, ParticipantThatLeftTheListOrWentSilentIsLost) {
  // The local machine is not the first peer, so it never acts as host here.
  put_peers({kA, kLocalId, kB});
  put_participants({kLocalId, kA, kB});
  session().applied_event = 3;
  put_u32(kPreviousStage, 3);
  put_members({kLocalId, kA, kB});
  EXPECT_EQ(frame(), 0u);
  put_members({kLocalId, kB});  // A left, though still connected
  EXPECT_EQ(frame(), 1u);
  put_members({kLocalId, kA, kB});
  table().peers[2].silence = 601;
  EXPECT_EQ(frame(), 1u);
  table().peers[2].silence = 600;
  table().peers[2].unreachable = 4;
  EXPECT_EQ(frame(), 1u);
}

TEST_F(PlayFlagsTest, FirstPeerWithoutAPlatformSessionActsAsHostEveryFrame) {
  put_peers({kLocalId, kA});
  put_members({kLocalId, kA});  // host and successor
  EXPECT_EQ(frame(), 8u);
  EXPECT_EQ(frame(), 8u);
  root().matchmaker.migration_state = 2;
  EXPECT_EQ(frame(), 0u) << "not during a migration";
  root().matchmaker.migration_state = 0;
  put_members({kA, kLocalId});  // A is member 0 and connected: no successor
  EXPECT_EQ(frame(), 0u) << "not without the successor test";
  // A successor behind a lost first peer acts as host too.
  put_peers({kA, kLocalId});
  table().peers[0].silence = 601;
  EXPECT_EQ(frame(), 8u);
}

TEST_F(PlayFlagsTest, LostMembersArePrunedOnlyWithoutFlags) {
  // kC has no peer: lost. A pruning drops it from the member list.
  struct Case {
    const char* what;
    uint32_t stage;
    std::vector<uint64_t> members, peers;
    uint32_t members_after;
  } cases[] = {
      {"host at stage 1", 1, {kLocalId, kC}, {kA, kB, kLocalId}, 1},
      {"host at stage 2", 2, {kLocalId, kC}, {kA, kB, kLocalId}, 2},
      {"member that succeeds", 2, {kC, kLocalId}, {kA, kB, kLocalId}, 1},
      {"acting host: flag 8 holds it", 2, {kC, kLocalId}, {kLocalId, kB}, 2},
      {"member that does not succeed", 1, {kB, kLocalId, kC}, {kA, kB, kLocalId}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_members(c.members);
    put_peers(c.peers);
    session().applied_event = c.stage;
    put_u32(kPreviousStage, c.stage);
    frame();
    EXPECT_EQ(session().members.list.count.get(), c.members_after);
    if (c.members_after < c.members.size()) {
      EXPECT_NE(session().members.list.entries[0].id.get(), kC) << "the lost member went";
    }
  }
}

}  // namespace
}  // namespace velra::test
