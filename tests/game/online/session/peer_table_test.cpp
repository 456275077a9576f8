// The peer table: removal, addition, the other machines, the summary and
// the reset.
#include <algorithm>
#include <vector>

#include "online/session/session_fixture.h"

namespace velra::test {
namespace {

using game::online::kPeerTable;
using game::online::NetPeer;

// The Matchmaker's removal queue (the state record's Matchmaker at +32).
constexpr uint32_t kRemovals = SessionTest::kState + 32 + 6992;
constexpr uint32_t kRemoteTalkers = 0x82E27C70;  // the voice chat's remote talkers
constexpr uint32_t kRemoteTalkerTable = 0x823BD3F0;

class PeerTableTest : public SessionTest {
 protected:
  // Index of the first call of `address` among the observed calls.
  size_t first_call(uint32_t address) const {
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), address) - calls.begin());
  }
  std::vector<uint64_t> ids() {
    std::vector<uint64_t> out;
    for (uint32_t i = 0; i < table().count; ++i) out.push_back(table().peers[i].id);
    return out;
  }
  void remove(uint64_t id) { call(sub_8251AD28, id); }
  // A join request from `id` with a name and join flags.
  void put_join_request(uint64_t id, std::string_view name, uint16_t flags) {
    for (uint32_t i = 0; i < 43; ++i) put_u8(kMessage + i, 0);
    put_u64(kMessage + 13, id);
    put_bytes(kMessage + 25, name.data(), name.size());
    put_u16(kMessage + 41, flags);
  }
  void add(uint32_t address, uint32_t kind) {
    ctx.r3 = kPeerTable;
    ctx.r4 = kMessage;
    ctx.r5 = address;
    ctx.r6 = kind;
    sub_8251AC20(ctx, base);
  }
};

TEST_F(PeerTableTest, RemovalMovesTheLaterRecordsUpAndClearsTheLastPlace) {
  struct Case {
    std::vector<uint64_t> before;
    uint64_t removed;
    std::vector<uint64_t> after;
    uint32_t cleared;  // place of the cleared record
  };
  const Case cases[] = {
      {{kA, kB, kC}, kB, {kA, kC}, 2},
      {{kA}, kA, {}, 0},
      // Only a second record of the local id that becomes first would be
      // exchanged; none of these moves the records out of order.
      {{kL, kA, kB}, kL, {kA, kB}, 2},
      {{kA, kL, kB}, kA, {kL, kB}, 2},
      {{kL, kA, kL, kB}, kL, {kL, kA, kB}, 3},  // the higher record goes
      {{kA, kB, kC}, kA, {kB, kC}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    table() = {};
    put_peers(c.before);
    remove(c.removed);
    EXPECT_EQ(ids(), c.after);
    EXPECT_EQ(table().count.get(), c.after.size());
    const NetPeer& cleared = table().peers[c.cleared];
    EXPECT_EQ(cleared.id.get(), 0u);
    EXPECT_EQ(cleared.name[0], 0);
    EXPECT_EQ(cleared.address.get(), 0u);
  }
  // The record that moved up keeps its name and address.
  EXPECT_EQ(guest::read_cstring(base, peer_address(0), 16), "peer1");
  EXPECT_EQ(table().peers[0].address.get(), 0x0A000002u);
}

TEST_F(PeerTableTest, AnAbsentIdStillLeavesTheAwaitedRequestAndSessionLists) {
  struct Case {
    uint32_t host;
    uint32_t shared_state;
    std::vector<uint64_t> awaited;
  };
  const Case cases[] = {
      {1, 2, {kA, kC, 0, 0}},
      {0, 2, {kA, kB, kC, 0}},  // not the host: the list is not its own
      {1, 1, {kA, kB, kC, 0}},  // no acknowledgements awaited
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host * 10 + c.shared_state);
    clear_calls();
    put_peers({kL, kA});
    put_u32(kState + 272, c.host);
    table().shared_state = c.shared_state;
    const uint64_t awaited[] = {kA, kB, kC, 0};
    for (uint32_t i = 0; i < 4; ++i) table().awaited[i] = awaited[i];
    table().requests[0].id = kC;
    table().requests[1].id = kB;
    table().requests[2].id = kD;
    put_u32(kPeerTable + 1712 + 32 + 8, 0xD0D0);
    table().request_count = 3;
    // Session record entries: the first of B's in each group is cleared.
    const uint32_t list = game::online::kSessionRecord + 32;
    const uint32_t settings = game::online::kSessionRecord + 648;
    put_u64(list + 16, kB);
    put_u32(list + 16 + 8, 7);
    put_u32(list + 16 + 12, 9);
    put_u64(list + 48, kB);
    put_u64(settings, kB);
    put_u32(settings + 12, 5);
    // B's remote talker of the voice chat (no voice engine running).
    put_u32(kRemoteTalkerTable + 4, 0x8252E930);
    put_u32(kRemoteTalkers, kRemoteTalkerTable);
    put_u64(kRemoteTalkers + 16, kB);
    put_u32(kRemoteTalkers + 72, 1);
    // The Matchmaker's queue of platform removals (a vector at +6992) starts empty.
    guest::fill_guest(base, kRemovals, 0, 16);

    remove(kB);

    EXPECT_EQ(ids(), (std::vector<uint64_t>{kL, kA})) << "B has no record";
    std::vector<uint64_t> left;
    for (uint32_t i = 0; i < 4; ++i) left.push_back(table().awaited[i]);
    EXPECT_EQ(left, c.awaited);
    EXPECT_EQ(table().request_count.get(), 2u);
    EXPECT_EQ(table().requests[0].id.get(), kC);
    EXPECT_EQ(table().requests[1].id.get(), kD);
    EXPECT_EQ(u32(kPeerTable + 1712 + 16 + 8), 0xD0D0u) << "the entry moved whole";
    EXPECT_EQ(u64(list + 16), 0u);
    EXPECT_EQ(u32(list + 16 + 8), 0u);
    EXPECT_EQ(u32(list + 16 + 12), 0u);
    EXPECT_EQ(u64(list + 48), kB) << "only the first entry of the group";
    EXPECT_EQ(u64(settings), 0u);
    EXPECT_EQ(u32(settings + 12), 0u);
    EXPECT_EQ(u32(kRemoteTalkers + 72), 0u) << "B's talker is removed";
    EXPECT_EQ(u64(kRemoteTalkers + 16), 0u);
    const uint32_t first = u32(kRemovals + 4);
    ASSERT_EQ(u32(kRemovals + 8) - first, 8u) << "the player who left is queued for removal, alone";
    EXPECT_EQ(u64(first), kB);
  }
}

TEST_F(PeerTableTest, RevisionRisesWhenTheLocalRecordWasFirst) {
  struct Case {
    std::vector<uint64_t> before;
    uint64_t removed;
    uint32_t rise;
  };
  const Case cases[] = {
      {{kL, kA}, kA, 1},
      {{kA, kL}, kA, 0},
      {{kA, kL}, kD, 0},
      {{kL, kA}, kD, 1},  // nothing removed, the revision still moves
  };
  for (const Case& c : cases) {
    table() = {};
    put_peers(c.before);
    table().revision = 40;
    remove(c.removed);
    EXPECT_EQ(table().revision.get(), 40 + c.rise);
  }
}

TEST_F(PeerTableTest, AddingAPresentIdKeepsOneRecordForItAtTheEnd) {
  put_peers({kL, kA, kB});
  table().revision = 7;
  put_join_request(kA, "ABCDEFGHIJKLMNOP", 0x8123);
  add(0x0A0B0C0D, 1);

  EXPECT_EQ(ids(), (std::vector<uint64_t>{kL, kB, kA}));
  EXPECT_EQ(table().revision.get(), 9u) << "one for the removal (local record first), one added";
  const NetPeer& added = table().peers[2];
  EXPECT_EQ(std::string(added.name, 16), "ABCDEFGHIJKLMNOP") << "sixteen characters, no terminator";
  EXPECT_EQ(added.flags.get(), 0xC123u) << "the private slot given";
  EXPECT_EQ(added.address.get(), 0x0A0B0C0Du);
  // The network fields come from that address: the offline console's
  // network address of the IPv4 address carries it in its first word.
  EXPECT_EQ(u32(peer_address(2) + 26), 0x0A0B0C0Du);
}

TEST_F(PeerTableTest, SlotKindDecidesThePrivateBitAndAFullTableTakesNoOne) {
  put_peers({kL});
  put_join_request(kD, "dee", 0x4005);
  add(0x0A000009, 0);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kL, kD}));
  EXPECT_EQ(table().peers[1].flags.get(), 0x0005u) << "asked for, not given";

  put_peers({kL, kA, kB, kC});
  table().revision = 3;
  put_join_request(kD, "dee", 0);
  add(0x0A000009, 0);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kL, kA, kB, kC}));
  EXPECT_EQ(table().revision.get(), 3u);
}

TEST_F(PeerTableTest, OtherMachinesLeaveOutTheLocalPlayerAndTheGivenId) {
  put_peers({kA, kL, kB, kC});
  constexpr uint32_t kWords = 0x83E44000, kResults = 0x83E44100;
  put_u32(kResults + 8, 0xEEEE);
  ctx.r3 = kPeerTable;
  ctx.r4 = kWords;
  ctx.r5 = kResults;
  ctx.r6 = kB;
  sub_8251B418(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 2u);
  EXPECT_EQ(u32(kWords), peer_address(0) + 228);
  EXPECT_EQ(u32(kWords + 4), peer_address(3) + 228);
  EXPECT_EQ(u32(kResults), peer_address(0) + 236);
  EXPECT_EQ(u32(kResults + 4), peer_address(3) + 236);
  EXPECT_EQ(u32(kResults + 8), 0xEEEEu);

  ctx.r3 = kPeerTable;
  ctx.r4 = kWords + 0x40;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_8251B418(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 3u) << "no id left out";

  ctx.r3 = kPeerTable;
  ctx.r4 = 0;
  ctx.r5 = kResults;
  ctx.r6 = 0;
  sub_8251B418(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

TEST_F(PeerTableTest, SummaryHoldsCountRevisionAndTheFirst62BytesOfEachRecord) {
  put_peers({kA, kB, kC});
  table().count = 2;
  table().revision = 0x01020304;
  put_u8(kPeerTable + 61, 0x5A);
  constexpr uint32_t kDest = 0x83E44001;  // the revision lands unaligned anyway
  for (uint32_t i = 0; i < 200; ++i) put_u8(kDest + i, 0xEE);
  ctx.r3 = kDest;
  sub_8251A5E0(ctx, base);
  EXPECT_EQ(u8(kDest), 2u);
  EXPECT_EQ(u32(kDest + 1), 0x01020304u);
  EXPECT_EQ(bytes(kDest + 5, 62), bytes(peer_address(0), 62));
  EXPECT_EQ(bytes(kDest + 67, 62), bytes(peer_address(1), 62));
  EXPECT_EQ(u8(kDest + 66), 0x5Au);
  EXPECT_EQ(u8(kDest + 129), 0xEEu) << "the record past the count is not written";
}

TEST_F(PeerTableTest, ResetClearsRecordsSharedAreaAndRequestsAndDisablesNotices) {
  put_peers({kA, kB});
  table().revision = 5;
  table().last_send = 6;
  table().word988 = 7;
  table().shared_area[143] = 1;
  table().shared_state = 2;
  table().notices_enabled = 1;
  table().request_count = 2;
  table().request_bytes[24] = 3;
  for (uint32_t i = 0; i < 4; ++i) table().peers[i].handle = 0x100 + i;
  ctx.r3 = kPeerTable;
  sub_8251ABA8(ctx, base);
  // Every record is reset, each letting go of its probe result.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(table().peers[i].handle.get(), 0u) << i;
  EXPECT_EQ(table().peers[1].id.get(), 0u);
  EXPECT_EQ(bytes(kPeerTable + 976, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(table().shared_area[143], 0);
  EXPECT_EQ(table().shared_state.get(), 2u) << "the sender record is the network layer's";
  EXPECT_EQ(table().notices_enabled.get(), 0u);
  EXPECT_EQ(table().free_notice.get(), kPeerTable + 1248);
  EXPECT_EQ(table().request_count.get(), 0u);
  EXPECT_EQ(table().request_bytes[24], 0);
}

}  // namespace
}  // namespace velra::test
