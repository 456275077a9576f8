// Join and leave notices: the free list, the queue, one notice per player
// and the notice text.
#include <vector>

#include "online/session/session_fixture.h"

namespace velra::test {
namespace {

using game::online::kPeerTable;

constexpr uint32_t kFormat = 0x823BCD80;
constexpr uint32_t kOldest = kPeerTable + 1700;
constexpr uint32_t kFree = kPeerTable + 1696;

uint32_t node(uint32_t i) { return kPeerTable + 1248 + 56 * i; }

class PeerNoticesTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    put_wide(kFormat, u"+%S");  // the image's format: the narrow name after a mark
    ctx.r3 = kPeerTable;
    sub_8251C278(ctx, base);
    table().notices_enabled = 1;
  }
  void left(uint64_t id) { call(sub_8251C3D0, id); }
  void joined(uint32_t index) { call(sub_8251C2E0, index); }
  // Ids of the queue from the oldest (at most ten steps).
  std::vector<uint64_t> queue() {
    std::vector<uint64_t> out;
    for (uint32_t at = u32(kOldest), steps = 0; at != 0 && steps < 10; at = u32(at), ++steps)
      out.push_back(u64(at + 40));
    return out;
  }
  // The node holding the queued notice of `id`, 0 when none.
  uint32_t notice_of(uint64_t id) {
    for (uint32_t at = u32(kOldest), steps = 0; at != 0 && steps < 10; at = u32(at), ++steps)
      if (u64(at + 40) == id) return at;
    return 0;
  }
};

TEST_F(PeerNoticesTest, ResetFreesTheNodesInAddressOrderAndKeepsTheKinds) {
  put_u32(node(3) + 4, 2);
  put_u16(node(3) + 8, 'x');
  put_u64(node(3) + 40, kA);
  put_u32(node(3) + 48, 99);
  put_u32(kOldest, node(3));
  ctx.r3 = kPeerTable;
  sub_8251C278(ctx, base);
  EXPECT_EQ(u32(kFree), node(0));
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(node(i)), i < 7 ? node(i + 1) : 0u) << i;
  EXPECT_EQ(u32(kOldest), 0u);
  EXPECT_EQ(table().notices_enabled.get(), 0u);
  EXPECT_EQ(u32(node(3) + 4), 2u) << "the kind keeps its value";
  EXPECT_EQ(u16(node(3) + 8), 0u);
  EXPECT_EQ(u64(node(3) + 40), 0u);
  EXPECT_EQ(u32(node(3) + 48), 0u);
}

TEST_F(PeerNoticesTest, ANinthNoticeDiscardsTheOldest) {
  for (uint64_t id = 1; id <= 9; ++id) left(id);
  EXPECT_EQ(queue(), (std::vector<uint64_t>{2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(notice_of(9), node(0)) << "the oldest notice's node took the new one";
  EXPECT_EQ(u32(kFree), 0u);
  EXPECT_EQ(u32(node(0) + 4), 2u);
  EXPECT_EQ(wide(node(0) + 8), u"") << "no record: an empty text";
}

TEST_F(PeerNoticesTest, ANewNoticeOfAPlayerReplacesTheQueuedOne) {
  left(kA);
  left(kB);
  put_peers({kA});
  put_u32(notice_of(kA) + 48, 1234);
  joined(0);
  EXPECT_EQ(queue(), (std::vector<uint64_t>{kB, kA}));
  const uint32_t at = notice_of(kA);
  EXPECT_EQ(u32(at + 4), 1u);
  EXPECT_EQ(wide(at + 8), u"+peer0");
  EXPECT_EQ(u32(at + 48), 0u);
  EXPECT_EQ(u32(at), 0u) << "the newest notice ends the queue";
  EXPECT_EQ(at, node(0)) << "the node of A's left notice, freed first, is taken again";
  EXPECT_EQ(u32(kFree), node(2));
}

TEST_F(PeerNoticesTest, NoticeTextShowsTheNameInAtMostFifteenCharacters) {
  struct Case {
    const char* name;
    std::u16string text;
  };
  const Case cases[] = {
      {"peer", u"+peer"}, {"ABCDEFGHIJKLMNOP", u"+ABCDEFGHIJKLMN"},  // a name that fills its field
  };
  // Stale text in every node: the cut text must still end at its 16th unit.
  for (uint32_t i = 0; i < 8; ++i)
    for (uint32_t k = 1; k < 16; ++k) put_u16(node(i) + 8 + 2 * k, 'Z');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_peers({kC});
    std::string name(c.name);
    name.resize(16, '\0');
    put_bytes(peer_address(0), name.data(), name.size());
    left(kC);
    const uint32_t at = notice_of(kC);
    ASSERT_NE(at, 0u);
    EXPECT_EQ(u32(at + 4), 2u);
    EXPECT_EQ(wide(at + 8, 16), c.text);
  }
}

TEST_F(PeerNoticesTest, DisabledNoticesQueueNothing) {
  put_peers({kA});
  table().notices_enabled = 0;
  joined(0);
  left(kB);
  EXPECT_EQ(u32(kOldest), 0u);
  EXPECT_EQ(u32(kFree), node(0));
}

TEST_F(PeerNoticesTest, DropUnlinksThePlayersNoticeFromTheMiddle) {
  left(kA);
  left(kB);
  left(kC);
  call(sub_8251C200, kB);
  EXPECT_EQ(queue(), (std::vector<uint64_t>{kA, kC}));
  EXPECT_EQ(u32(kFree), node(1));
  EXPECT_EQ(u32(node(1)), node(3)) << "pushed in front of the free list";
  EXPECT_EQ(u64(node(1) + 40), 0u);
}

TEST_F(PeerNoticesTest, DamagedLinksEndTheQueueInsteadOfLeadingAway) {
  // A queue whose links run in a circle, and one that points out of the nodes.
  left(kA);
  left(kB);
  put_u32(node(1), node(0));
  left(kC);  // the walk to the end stops after eight nodes
  EXPECT_NE(notice_of(kC), 0u);

  ctx.r3 = kPeerTable;
  sub_8251C278(ctx, base);
  table().notices_enabled = 1;
  left(kA);
  put_u32(node(0), 0x83000000);
  left(kB);
  EXPECT_EQ(queue(), (std::vector<uint64_t>{kA, kB}));
  EXPECT_EQ(u32(0x83000000), 0u);
}

}  // namespace
}  // namespace velra::test
