// The peer and player queries: the n-th participant id, the lost-peer test
// and the state of a peer's quality probe.
#include "network_session_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kParticipants = 0x8342D698;
constexpr uint32_t kProbeResult = 0x83E40000;

class PeerQueriesTest : public NetworkSessionFixture {
 protected:
  uint64_t participant(uint32_t n) {
    ctx.r3 = n;
    sub_825234B0(ctx, base);
    return ctx.r3;
  }
  uint32_t query(void (*routine)(PPCContext&, uint8_t*), uint64_t id) {
    ctx.r3 = kTable;
    ctx.r4 = id;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(PeerQueriesTest, ParticipantListEndsAtTheFirstEmptyId) {
  const uint64_t ids[] = {kA, 0, kB, 0};
  for (uint32_t i = 0; i < 4; ++i) put_u64(kParticipants + 8 * i, ids[i]);
  EXPECT_EQ(participant(0), kA);
  EXPECT_EQ(participant(1), 0u);
  EXPECT_EQ(participant(2), 0u) << "after the first 0";
  for (uint32_t i = 0; i < 4; ++i) put_u64(kParticipants + 8 * i, kA + i);
  put_u64(kParticipants + 32, kB);  // the word after the list is no fifth id
  EXPECT_EQ(participant(3), kA + 3);
  EXPECT_EQ(participant(4), 0u);
  EXPECT_EQ(participant(0xFFFFFFFFu), 0u) << "the index compares unsigned";
}

TEST_F(PeerQueriesTest, PeerIsLostPast600FramesOrAtFourFailedSends) {
  put_peers({kLocalId, kA});
  struct Case {
    uint32_t silence, failed, lost;
  } cases[] = {{600, 3, 0}, {601, 0, 1}, {0, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.silence * 10 + c.failed);
    table().peers[1].silence = c.silence;
    table().peers[1].unreachable = c.failed;
    EXPECT_EQ(query(sub_82523670, kA), c.lost);
  }
  EXPECT_EQ(query(sub_82523670, kB), 1u) << "no peer has the id";
}

TEST_F(PeerQueriesTest, ProbeStateComesFromTheFirstEntrysFlags) {
  put_peers({kLocalId, kA});
  table().peers[1].handle = kProbeResult;
  put_u32(kProbeResult, 1);
  struct Case {
    uint8_t flags;
    uint32_t state;
  } cases[] = {{0x01, 3}, {0x05, 3}, {0x04, 1}, {0x08, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.flags});
    put_u8(kProbeResult + 8, c.flags);
    EXPECT_EQ(query(sub_825236C0, kA), c.state);
  }
  EXPECT_EQ(table().peers[1].handle.get(), kProbeResult) << "a usable result is kept";
  EXPECT_EQ(query(sub_825236C0, kB), 0u) << "no peer";
}

TEST_F(PeerQueriesTest, ResultWithoutEntriesIsReleasedAndTheProbeStartedAgain) {
  put_peers({kLocalId, kA});
  table().peers[1].handle = kProbeResult;
  put_u32(kProbeResult, 0);
  put_u8(kProbeResult + 8, 0x01);  // flags of an entry that is not counted
  EXPECT_EQ(query(sub_825236C0, kA), 2u);
  // The empty result gave way to a new lookup of the peer.
  const uint32_t restarted = table().peers[1].handle.get();
  EXPECT_NE(restarted, 0u) << "the probe is started again";
  EXPECT_NE(restarted, kProbeResult) << "the empty result is not kept";
  // No result held: the probe is started again as well.
  table().peers[1].handle = 0;
  EXPECT_EQ(query(sub_825236C0, kA), 2u);
  EXPECT_NE(table().peers[1].handle.get(), 0u);
}

}  // namespace
}  // namespace velra::test
