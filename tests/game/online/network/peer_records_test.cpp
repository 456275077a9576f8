// Filling and bringing up peer records, adding and removing players at the
// platform session, the slot recount and joining a found session.
#include <algorithm>
#include <string>

#include "online/network/voice_chat.h"
#include "session_search_fixture.h"

namespace velra::test {
namespace {

using game::online::kPeerTable;
using game::online::NetPeer;

constexpr uint32_t kMember = 0x83E49000;
constexpr uint32_t kQueueRemoval = 0x825298C0;
constexpr uint32_t kUnsubscribe = 0x829810F0;
constexpr uint32_t kTalkers = game::online::kVoiceChat + 144;  // remote talkers, count at +72
constexpr uint64_t kRemoteId = 0x0009000000000DEFull;

class PeerRecordMembershipTest : public SessionSearchFixture {
 protected:
  NetPeer& peer(uint32_t i) { return game::online::peer_table(base).peers[i]; }
  uint32_t peer_address(uint32_t i) const { return kPeerTable + 244 * i; }
  game::online::Matchmaker& mm() { return guest::at<game::online::Matchmaker>(base, kMatchmaker); }
  // The Matchmaker's add queue: ids and their private-slot flags.
  std::vector<uint64_t> queued() const {
    std::vector<uint64_t> out;
    for (uint32_t a = u32(kMatchmaker + 6960 + 4); a < u32(kMatchmaker + 6960 + 8); a += 8)
      out.push_back(u64(a));
    return out;
  }
  std::vector<uint32_t> queued_flags() const {
    std::vector<uint32_t> out;
    for (uint32_t a = u32(kMatchmaker + 6976 + 4); a < u32(kMatchmaker + 6976 + 8); a += 4)
      out.push_back(u32(a));
    return out;
  }
  void bring_up(uint32_t i) {
    ctx.r3 = peer_address(i);
    ctx.r4 = 0;
    sub_8252AE58(ctx, base);
  }
  // A voice engine whose every operation answers 0, and the remote talkers'
  // class table, so that a remote talker can be registered.
  void start_voice_engine() {
    constexpr uint32_t kEngine = 0x83E4A000, kEngineTable = 0x83E4A100, kEntry = 0x82419200;
    put_u32(kEngine, kEngineTable);
    for (uint32_t i = 0; i < 22; ++i) put_u32(kEngineTable + 4 * i, kEntry);
    fake(kEntry,
         std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 0; }));
    put_u32(game::online::kRemoteTalkerTable + 4, 0x8252E930);
    game::online::voice_chat(base).engine = kEngine;
  }
  void put_peers(std::initializer_list<std::pair<uint64_t, uint16_t>> peers) {
    uint32_t i = 0;
    for (const auto& [id, flags] : peers) {
      peer(i).id = id;
      peer(i).flags = flags;
      ++i;
    }
    game::online::peer_table(base).count = i;
  }
};

TEST_F(PeerRecordMembershipTest, FillCopiesTheMemberAndClearsTheRestReleasingTheProbe) {
  put_bytes(kMember, "ABCDEFGHIJKLMNOP", 16);  // sixteen bytes without terminator
  put_u16(kMember + 16, 0x4123);
  put_u64(kMember + 18, kRemoteId);
  put_u32(kMember + 26, 0xC0FFEE01);
  put_u32(kMember + 58, 0xC0FFEE02);  // last word of the address
  NetPeer& p = peer(1);
  p.state[0] = p.data[93] = 9;
  p.id = kRemoteId;
  ctx.r3 = peer_address(1);
  sub_8252AF30(ctx, base);  // a probe of the peer: its handle is a live result
  ASSERT_NE(p.handle.get(), 0u);
  p.address = p.silence = p.send_result = p.unreachable = p.acked_revision = 7;
  ctx.r3 = peer_address(1);
  ctx.r4 = kMember;
  sub_8252AD70(ctx, base);
  EXPECT_EQ(guest::read_cstring(base, peer_address(1), 16), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(p.flags.get(), 0x4123u);
  EXPECT_EQ(p.id.get(), kRemoteId);
  EXPECT_EQ(u32(peer_address(1) + 58), 0xC0FFEE02u);
  EXPECT_EQ(p.state[0], 0);
  EXPECT_EQ(p.data[93], 0);
  EXPECT_EQ(p.handle.get(), 0u) << "the probe result is released";
  for (uint32_t word : {p.address.get(), p.silence.get(), p.send_result.get(), p.unreachable.get(),
                        p.acked_revision.get()})
    EXPECT_EQ(word, 0u);
  EXPECT_EQ(guest::read_wstring(base, peer_address(1) + 196, 16), u"ABCDEFGHIJKLMNO");

  // Without a member the record is emptied; no handle, nothing released.
  ctx.r3 = peer_address(1);
  ctx.r4 = 0;
  sub_8252AD70(ctx, base);
  EXPECT_EQ(p.id.get(), 0u);
  EXPECT_EQ(p.name[0], 0);
  EXPECT_EQ(u32(peer_address(1) + 58), 0u);
}

TEST_F(PeerRecordMembershipTest, BringUpOfTheLocalPlayerQueuesItWithoutTalkerOrProbe) {
  start_voice_engine();
  put_peers({{kLocalId, 0x4000}});
  put_bytes(peer_address(0), "ABCDEFGHIJKLMNOP", 16);  // a name that fills its 16 bytes
  put_u32(kMatchmaker + 84, 2);                        // listening
  bring_up(0);
  EXPECT_EQ(guest::read_wstring(base, peer_address(0) + 196, 32), u"ABCDEFGHIJKLMNO")
      << "the wide name ends inside its 16 units";
  EXPECT_EQ(queued(), (std::vector<uint64_t>{kLocalId}));
  EXPECT_EQ(queued_flags(), (std::vector<uint32_t>{1})) << "bit 14 is the private slot";
  EXPECT_EQ(u32(kTalkers + 72), 0u) << "no talker for the local player";
  EXPECT_EQ(peer(0).handle.get(), 0u) << "the local player is not probed";
}

TEST_F(PeerRecordMembershipTest, BringUpOfARemotePlayerSubscribesTalksAndProbesWhileListening) {
  start_voice_engine();
  put_peers({{kLocalId, 0}, {kRemoteId, 0}});
  bring_up(1);  // not listening: no probe
  EXPECT_EQ(peer(1).handle.get(), 0u);
  put_u32(kMatchmaker + 84, 2);
  bring_up(1);
  EXPECT_EQ(queued(), (std::vector<uint64_t>{kRemoteId})) << "queued once";
  EXPECT_EQ(queued_flags(), (std::vector<uint32_t>{0}));
  ASSERT_EQ(u32(kTalkers + 72), 1u) << "one remote talker, added once";
  EXPECT_EQ(u64(kTalkers + 16), kRemoteId);
  ASSERT_NE(peer(1).handle.get(), 0u) << "a probe of the peer's host";
  EXPECT_EQ(u32(peer(1).handle), 1u) << "one host";

  // A record without a player gets no membership at all.
  peer(2).id = 0;
  bring_up(2);
  EXPECT_EQ(queued().size(), 1u);
  EXPECT_EQ(u32(kTalkers + 72), 1u);
}

// Removing a player queues its removal at the Matchmaker and hands back the
// queueing result (87 for an id queued already). The presence requests go
// to the offline platform, which refuses them.
TEST_F(PeerRecordMembershipTest, RemovingAPlayerQueuesItsRemoval) {
  put_peers({{kLocalId, 0}, {kRemoteId, 0}, {0x77, 0x4000}});
  auto removed = [this] {
    std::vector<uint64_t> out;
    for (uint32_t a = u32(kMatchmaker + 6992 + 4); a < u32(kMatchmaker + 6992 + 8); a += 8)
      out.push_back(u64(a));
    return out;
  };
  ctx.r3 = kLocalId;
  sub_8252BC18(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  ctx.r3 = 0x77;
  sub_8252BC18(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(removed(), (std::vector<uint64_t>{kLocalId, 0x77}));
  ctx.r3 = 0x77;
  sub_8252BC18(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 87u) << "the queueing result";
  EXPECT_EQ(removed().size(), 2u);
}

TEST_F(PeerRecordMembershipTest, RecountMovesSlotsFromOpenToFilledWithinTheTotal) {
  struct Case {
    const char* what;
    uint32_t before[4];  // open public, open private, filled public, filled private
    uint32_t after[4];
  };
  const Case cases[] = {
      {"three peers, one private, in four slots", {2, 0, 1, 1}, {1, 0, 2, 1}},
      {"a total above 4 changes nothing", {3, 0, 1, 1}, {3, 0, 1, 1}},
      {"more private players than private slots changes nothing", {4, 0, 0, 0}, {4, 0, 0, 0}},
  };
  put_peers({{kLocalId, 0}, {kRemoteId, 0x4000}, {0x77, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& s = mm().slots;
    s.open_public = c.before[0];
    s.open_private = c.before[1];
    s.filled_public = c.before[2];
    s.filled_private = c.before[3];
    ctx.r3 = kMatchmaker;
    sub_8252A950(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u) << "the private count";
    const uint32_t after[4] = {s.open_public, s.open_private, s.filled_public, s.filled_private};
    EXPECT_TRUE(std::equal(after, after + 4, c.after))
        << after[0] << " " << after[1] << " " << after[2] << " " << after[3];
  }
}

TEST_F(PeerRecordMembershipTest, JoinNeedsSortedResultsAndAnIndexInRange) {
  struct Case {
    uint32_t state, index, result;
  };
  const Case cases[] = {{1, 2, 87}, {71, 0, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    mm().state = c.state;
    list().results.count = 2;
    ctx.r3 = c.index;
    ctx.r4 = 0;
    sub_8252BA98(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(mm().state.get(), 133u);
  }
  // A sorted list and an index in range: the client create takes that
  // result's session information and slots (the offline platform then
  // refuses the session), and the found sessions are emptied.
  put_result(1, 0x5252, 2, 1, 1, 0);
  put_u32(result_address(1) + 8, 0xC0A80017);
  mm().state = 1;
  list().results.count = 2;
  ctx.r3 = 1;
  ctx.r4 = 1;
  sub_8252BA98(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1627u);
  EXPECT_EQ(u32(kMatchmaker + 8 + 8), 0xC0A80017u) << "the session information";
  EXPECT_EQ(mm().slots.open_public.get(), 2u);
  EXPECT_EQ(mm().slots.open_private.get(), 1u);
  EXPECT_EQ(mm().slots.filled_public.get(), 1u);
  EXPECT_EQ(list().results.count, 0u) << "the found sessions are emptied";
}

TEST_F(PeerRecordMembershipTest, RemovingTheLocalPlayerUnsubscribesFromAllPeersInOneRequest) {
  put_peers({{kLocalId, 0}, {kRemoteId, 0}, {0x77, 0x4000}});
  std::vector<uint64_t> unsubscribed;
  answers[kUnsubscribe] = [&](PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < guest::r32(c.r4); ++i)
      unsubscribed.push_back(guest::load_u64(b, guest::r32(c.r5) + 8 * i));
  };
  ctx.r3 = kLocalId;
  sub_8252BC18(ctx, base);
  EXPECT_EQ(unsubscribed, (std::vector<uint64_t>{kLocalId, kRemoteId, 0x77}));
  unsubscribed.clear();
  ctx.r3 = 0x77;
  sub_8252BC18(ctx, base);
  EXPECT_EQ(unsubscribed, (std::vector<uint64_t>{0x77}));
}
}  // namespace
}  // namespace velra::test
