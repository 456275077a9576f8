// The peer list: applying a newer list in the host's order, acknowledging,
// the host's resends, the timeout sweep and the hand-over of the first place.
#include "online/session/net_message.h"
#include "peer_senders_fixture.h"

namespace velra::test {
namespace {

namespace ns = game::online::net_state;

constexpr uint64_t kHost = 0x0000000100000011ull;
constexpr uint64_t kA = 0x00000002000000A1ull;
constexpr uint64_t kB = 0x00000002000000B2ull;
constexpr uint64_t kC = 0x00000002000000C3ull;
constexpr uint64_t kD = 0x00000002000000D4ull;
constexpr uint32_t kHostAddress = 0xC0A80111;

class PeerListTest : public PeerSendersTest {
 protected:
  void SetUp() override {
    PeerSendersTest::SetUp();
    put_u32(kState + ns::kHostAddress, kHostAddress);
  }
  // Writes a peer list of `list_ids` with revision `revision` from the host.
  uint32_t put_list(std::initializer_list<uint64_t> list_ids, uint32_t revision) {
    const uint32_t n = static_cast<uint32_t>(list_ids.size());
    put_message(10, 26 + 62 * n, kHost);
    put_u8(kMessage + 21, static_cast<uint8_t>(n));
    put_u32(kMessage + 22, revision);
    uint32_t k = 0;
    for (uint64_t id : list_ids) put_entry(kMessage + 26 + 62 * k++, id);
    return 26 + 62 * n;
  }
  void receive(uint32_t size) {
    ctx.r3 = kMessage;
    ctx.r4 = size;
    sub_8251A860(ctx, base);
  }
  // The code-7 acknowledgements sent to the host, by their reference.
  std::vector<uint32_t> acknowledged() {
    std::vector<uint32_t> out;
    for (const Sent& s : sent)
      if (s.type() == 8 && s.u8(21) == 7 && s.to == std::vector<uint32_t>{kHostAddress})
        out.push_back(s.u32(22));
    return out;
  }
};

TEST_F(PeerListTest, NewerListReplacesTheMachinesAndKeepsTheHostsOrder) {
  put_peers({kHost, kLocalId, kA, kB});
  table().revision = 4;
  ctx.r3 = kTable;
  sub_8251C278(ctx, base);  // the notice nodes free, then notices on
  table().notices_enabled = 1;
  receive(put_list({kHost, kLocalId, kC, kD}, 6));
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kHost, kLocalId, kC, kD}));
  EXPECT_EQ(std::string(peer(2).name), "p195") << "the entry's name came along";
  EXPECT_EQ(table().revision.get(), 6u);
  // Left notices for the removed machines (the later record first), then
  // joined notices for the new ones, oldest first (a notice node links the
  // next at +0, holds its kind at +4, 1 joined and 2 left, and the player id
  // at +40).
  std::vector<std::pair<uint32_t, uint64_t>> notices;
  for (uint32_t n = table().oldest_notice; n != 0 && notices.size() < 8; n = u32(n))
    notices.emplace_back(u32(n + 4), u64(n + 40));
  EXPECT_EQ(notices,
            (std::vector<std::pair<uint32_t, uint64_t>>{{2, kB}, {2, kA}, {1, kC}, {1, kD}}));
  EXPECT_EQ(acknowledged(), std::vector<uint32_t>{6});
  EXPECT_EQ(listing_rebuilt(), 1u);
}

TEST_F(PeerListTest, RecordsAreReorderedFromEachPlaceOnward) {
  // This machine's table has itself first; the list puts the host first and
  // adds kA between them: [L, H] + kA -> [L, H, A] -> [H, L, A] -> [H, A, L].
  put_peers({kLocalId, kHost});
  table().revision = 1;
  receive(put_list({kHost, kA, kLocalId}, 2));
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kHost, kA, kLocalId}));
  EXPECT_EQ(peer(2).address.get(), address_of(kLocalId)) << "whole records move";
}

TEST_F(PeerListTest, OnlyANewerRevisionFromALiveSenderChangesTheTable) {
  struct Case {
    const char* what;
    uint32_t revision;
    uint32_t host_silence;
    uint32_t size_delta;
    std::vector<uint32_t> acks;
  };
  const Case cases[] = {
      {"same revision: acknowledged only", 5, 0, 0, {5}},
      {"older revision", 4, 0, 0, {}},
      {"sender timed out", 6, 601, 0, {}},
      {"size does not match the count", 6, 0, 62, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    clear_calls();
    put_peers({kHost, kLocalId, kA});
    table().revision = 5;
    peer(0).silence = c.host_silence;
    const uint32_t size = put_list({kHost, kLocalId, kC}, c.revision);
    receive(size + c.size_delta);
    EXPECT_EQ(ids(), (std::vector<uint64_t>{kHost, kLocalId, kA}));
    EXPECT_EQ(table().revision.get(), 5u);
    EXPECT_EQ(acknowledged(), c.acks);
  }
}

TEST_F(PeerListTest, ListOfMoreThanFourPeersIsIgnored) {
  for (uint32_t n : {5u, 8u}) {
    SCOPED_TRACE(n);
    put_peers({kHost, kLocalId});
    table().revision = 1;
    const uint32_t size = 26 + 62 * n;
    ASSERT_LE(size, game::online::kLargestMessage) << "it passes the size check";
    put_message(10, size, kHost);
    put_u8(kMessage + 21, static_cast<uint8_t>(n));
    put_u32(kMessage + 22, 2);
    for (uint32_t k = 0; k < n; ++k) put_entry(kMessage + 26 + 62 * k, 0x100 + k);
    put_u32(kTable + 976 + 4 * 3, 0xDEADBEEF);  // +988, just past the records
    receive(size);
    EXPECT_EQ(ids(), (std::vector<uint64_t>{kHost, kLocalId}));
    EXPECT_EQ(table().revision.get(), 1u);
    EXPECT_EQ(u32(kTable + 988), 0xDEADBEEFu);
  }
}

TEST_F(PeerListTest, AcknowledgementCarriesTheRevisionExceptOnTheHost) {
  table().revision = 0x01020304;
  ctx.r3 = kTable;
  sub_8251BFC0(ctx, base);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes.size(), 30u);
  EXPECT_EQ(sent[0].u8(21), 7);
  EXPECT_EQ(sent[0].u32(22), 0x01020304u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{kHostAddress});

  sent.clear();
  put_u32(kState + ns::kHostFlag, 1);
  ctx.r3 = kTable;
  sub_8251BFC0(ctx, base);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
}

TEST_F(PeerListTest, ResendGivesWelcomesToTheNeverAcknowledgedAndListsToTheStale) {
  put_peers({kLocalId, kA, kB, kC});
  table().revision = 9;
  peer(1).acked_revision = 9;  // up to date
  peer(2).acked_revision = 0;  // never acknowledged: welcome
  peer(3).acked_revision = 8;  // old: peer list
  auto tick = [&] { return game::online::tick_ms(ctx, base); };

  table().last_send = tick();  // just sent: nothing yet
  sub_8251B2A0(ctx, base);
  EXPECT_TRUE(sent.empty());

  const uint32_t before = tick();
  table().last_send = before - 1500;
  sub_8251B2A0(ctx, base);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type(), 10);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kC)});
  EXPECT_EQ(sent[1].type(), 1);
  EXPECT_EQ(sent[1].to, std::vector<uint32_t>{address_of(kB)});
  EXPECT_GE(table().last_send.get(), before);

  // Everyone on the current revision: nothing, however long ago.
  sent.clear();
  peer(2).acked_revision = 9;
  peer(3).acked_revision = 9;
  table().last_send = before - 5000;
  sub_8251B2A0(ctx, base);
  EXPECT_TRUE(sent.empty());

  // A machine that is not first in its table does not resend.
  put_peers({kA, kLocalId});
  table().last_send = before - 5000;
  sub_8251B2A0(ctx, base);
  EXPECT_TRUE(sent.empty());
}

TEST_F(PeerListTest, SweepRemovesAfter600SilentFramesAndPutsTheHostFirst) {
  put_peers({kLocalId, kA, kB, kC});
  table().revision = 10;
  peer(1).silence = 601;
  peer(2).silence = 600;
  peer(3).unreachable = 4;
  ctx.r3 = kTable;
  sub_8251C640(ctx, base);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kLocalId, kB}));
  EXPECT_EQ(table().revision.get(), 13u) << "one per removal by the host, one for the sweep";
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type(), 10);
  EXPECT_EQ(sent[0].u32(22), 13u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kB)});

  // Nobody to remove, host not first: the records are exchanged and published.
  sent.clear();
  put_peers({kA, kB, kLocalId});
  table().revision = 3;
  ctx.r3 = kTable;
  sub_8251C640(ctx, base);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kLocalId, kB, kA}));
  EXPECT_EQ(table().revision.get(), 4u);
  EXPECT_EQ(sent.size(), 2u) << "the list to each other machine";

  // Nothing to do: no revision, no list.
  sent.clear();
  ctx.r3 = kTable;
  sub_8251C640(ctx, base);
  EXPECT_EQ(table().revision.get(), 4u);
  EXPECT_TRUE(sent.empty());
}

TEST_F(PeerListTest, HandOverPutsThePlayerFirst) {
  put_peers({kLocalId, kA, kB});
  table().revision = 2;
  put_u32(0x8342D690, 0x1F);
  ctx.r4 = kB;
  sub_8251C888(ctx, base);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kB, kA, kLocalId}));
  EXPECT_EQ(table().revision.get(), 3u);
  EXPECT_EQ(u32(0x8342D690), 0x17u);

  // Now no longer first: a second hand-over does nothing.
  ctx.r4 = kA;
  sub_8251C888(ctx, base);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kB, kA, kLocalId}));
  EXPECT_EQ(table().revision.get(), 3u);
}

}  // namespace
}  // namespace velra::test
