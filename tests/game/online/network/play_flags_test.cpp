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
constexpr uint32_t kHostTest = 0x82522070;
constexpr uint32_t kSuccessor = 0x82521008;
constexpr uint32_t kPrune = 0x82521148;
constexpr uint64_t kD = 0x4444000000000004ull;

class PlayFlagsTest : public NetworkSessionFixture {
 protected:
  void SetUp() override {
    NetworkSessionFixture::SetUp();
    root().phase = 10;  // in a session
    answer(kHostTest, guest::sign_extend(-1));
    answer(kSuccessor, 0);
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
  put_members({kLocalId, kA, kB});
  session().settings1353 = 0xC3;
  struct Case {
    const char* what;
    uint32_t stage;
    int64_t host;
    std::vector<uint64_t> before;
    std::vector<uint64_t> after;
    uint32_t captured, previous;
  } cases[] = {
      {"stage 2: three ids, the fourth kept",
       2,
       1,
       {kD, kD, kD, kD},
       {kLocalId, kA, kB, kD},
       0xC3,
       2},
      {"stage 7 as well", 7, 1, {}, {kLocalId, kA, kB, 0}, 0xC3, 7},
      {"stage 4 unlisted with none", 4, -1, {}, {kLocalId, kA, kB, 0}, 0xC3, 4},
      {"stage 4 unlisted with a list", 4, -1, {kD}, {kD, 0, 0, 0}, 0x99, 4},
      {"stage 6 listed", 6, 0, {}, {0, 0, 0, 0}, 0x99, 6},
      {"stage 5 clears", 5, 1, {kD, kD}, {0, 0, 0, 0}, 0, 5},
      {"stage 3 keeps", 3, 1, {kD}, {kD, 0, 0, 0}, 0x99, 3},
      {"stage 8 is no change", 8, 1, {kD}, {kD, 0, 0, 0}, 0x99, 0x55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_participants(c.before);
    put_u32(kCaptured, 0x99);
    put_u32(kPreviousStage, 0x55);
    answer(kHostTest, static_cast<uint64_t>(c.host));
    session().applied_event = c.stage;
    frame();
    EXPECT_EQ(participants(), c.after);
    EXPECT_EQ(u32(kCaptured), c.captured);
    EXPECT_EQ(u32(kPreviousStage), c.previous);
  }
  // The same stage again captures nothing new.
  put_participants({kD});
  session().applied_event = 2;
  put_u32(kPreviousStage, 2);
  frame();
  EXPECT_EQ(participants(), (std::vector<uint64_t>{kD, 0, 0, 0}));
}

TEST_F(PlayFlagsTest, ParticipantThatLeftTheListOrWentSilentIsLost) {
  put_peers({kLocalId, kA, kB});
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
  struct Case {
    const char* what;
    uint32_t stage;
    int64_t host;
    uint64_t successor;
    uint64_t first_peer;
    size_t prunes;
  } cases[] = {
      {"host at stage 1", 1, 1, 0, kA, 1},
      {"host at stage 2", 2, 1, 0, kA, 0},
      {"member that succeeds", 2, 0, 1, kA, 1},
      {"acting host: flag 8 holds it", 2, 0, 1, kLocalId, 0},
      {"member that does not succeed", 1, 0, 0, kA, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_peers({c.first_peer, kB});
    session().applied_event = c.stage;
    put_u32(kPreviousStage, c.stage);
    answer(kHostTest, static_cast<uint64_t>(c.host));
    answer(kSuccessor, c.successor);
    clear_calls();
    frame();
    EXPECT_EQ(count(kPrune), c.prunes);
  }
}

}  // namespace
}  // namespace velra::test
