// Session membership: joining and leaving through member 0, the member lists
// every machine adopts, and the room reset.
#include "online/session/session_room_fixture.h"
#include "platform/xam/user_contexts.h"

namespace velra::test {
namespace {

constexpr uint64_t kH = 0x0000000B00000002ull;  // another machine that hosts
constexpr uint64_t kP1 = 0x0000000C00000002ull;
constexpr uint64_t kP2 = 0x0000000D00000002ull;
constexpr uint64_t kP3 = 0x0000000E00000002ull;
constexpr uint32_t kSource = 0x83E44000;  // socket address of a received list

// Calls the join, leave and list-received routines directly and reads the outcome from the room
// record and the recorded datagrams. Who is host follows from the data: the local player is host
// as member 0, or as the first peer while nobody is listed, so the order of ids given to
// list_members() and peers() decides which side of a routine a test reaches.
class SessionMembershipTest : public SessionRoomFixture {
 protected:
  void add(uint64_t id) {
    ctx.r4 = id;
    sub_8251F510(ctx, base);
  }
  void remove(uint64_t id) {
    ctx.r4 = id;
    sub_8251F808(ctx, base);
  }
  // A member list of `ids` with `revision` arrives from `sender`.
  void receive(uint64_t sender, uint32_t revision, std::initializer_list<uint64_t> ids,
               uint16_t first_flags = 0, uint32_t start_word = 0) {
    // Clearing first keeps entries of a longer list received earlier from standing behind a
    // shorter one. Bytes 8 and 9 of the entries stay zero, as only id and flags are written below.
    guest::fill_guest(base, kMessage, 0, 94);
    put_u16(kMessage, 92);
    put_u8(kMessage + 2, 16);
    put_u64(kMessage + 13, sender);
    put_u32(kMessage + 21, revision);
    put_u32(kMessage + 25, static_cast<uint32_t>(ids.size()));
    uint32_t i = 0;
    for (uint64_t id : ids) {
      // Entries are 12 bytes from +29 on, with the id first and the flags at +10: the second has
      // its id at +41 and its flags at +51. Four entries end at +77, before the start word at +86.
      put_u64(kMessage + 29 + 12 * i, id);
      put_u16(kMessage + 29 + 12 * i + 10, i == 0 ? first_flags : 0);
      ++i;
    }
    put_u32(kMessage + 21 + 65, start_word);
    put_u16(kSource, 2);
    put_u16(kSource + 2, 1000);
    // This address differs from the one in the sender's peer record, which lets a test tell an
    // answer to the source from an answer to the listed peer.
    put_u32(kSource + 4, 0xC0A80009);
    ctx.r4 = kMessage;
    ctx.r5 = kSource;
    sub_8251FEA8(ctx, base);
  }
};

TEST_F(SessionMembershipTest, TheHostAppendsANewMemberAndSendsTheListEvenWhenFull) {
  list_members({local});
  peers({{local, 1}, {kP1, 0x0A000002}});
  members().revision = 3;
  add(kP1);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{local, kP1}));
  EXPECT_EQ(members().entries[1].byte_a, 0xFF);
  EXPECT_EQ(members().entries[1].byte_b, 0xFF);
  EXPECT_EQ(members().revision.get(), 4u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 16);
  EXPECT_EQ(sent[0].to, 0x0A000002u);
  EXPECT_EQ(room().member_slot.sequence.get(), 4u) << "stored with the revision";

  // The entries are replaced but the revision stays at 4. The list is now full, so a fifth id is
  // refused without a revision step; one datagram goes out because kP1 is the one other member
  // with a peer record.
  list_members({local, kP1, kP2, kP3});
  sent.clear();
  add(0x0000000F00000002ull);
  EXPECT_EQ(members().count.get(), 4u);
  EXPECT_EQ(members().revision.get(), 4u);
  EXPECT_EQ(sent.size(), 1u) << "the unchanged list goes out again";

  sent.clear();
  add(kP2);
  EXPECT_TRUE(sent.empty()) << "a member already listed";
}

TEST_F(SessionMembershipTest, TheHostRefusesFixedPlayersAndServesNothingOnceStarted) {
  list_members({local});
  peers({{local, 1}, {kP1, 2}});
  // With this word set, the zero-terminated id list behind it names the fixed players. kP1 stands
  // second in it and is refused; kP3 stands after the zero, so it is not found and may join.
  put_u32(0x8342D690, 1);
  put_u64(0x8342D698, kP2);
  put_u64(0x8342D6A0, kP1);
  put_u64(0x8342D6A8, 0);
  put_u64(0x8342D6B0, kP3);  // after the end of the list
  add(kP1);
  EXPECT_EQ(members().count.get(), 1u);
  add(kP3);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{local, kP3}));
  // A start word other than zero closes the room: two of four places are free, yet nothing is
  // added, and unlike with a full list nothing is sent.
  room().members.start_word = 0x100;
  sent.clear();
  add(0x0000000F00000002ull);
  EXPECT_EQ(members().count.get(), 2u);
  EXPECT_TRUE(sent.empty());
}

TEST_F(SessionMembershipTest, AMemberAsksMember0AndKeepsItsRequestPending) {
  peers({{kH, 0x0A000009}, {local, 1}});
  const uint32_t before = now();
  add(local);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 8);
  EXPECT_EQ(sent[0].code, 24);
  EXPECT_EQ(sent[0].to, 0x0A000009u) << "the first peer while nobody is listed";
  EXPECT_EQ(room().pending_request.get(), 1u);
  EXPECT_LE(room().request_tick.get() - before, 1000u);

  list_members({kH, local});
  room().word1284 = 0x55;
  sent.clear();
  remove(local);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 25);
  EXPECT_EQ(room().pending_request.get(), 2u);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{kH, local})) << "only member 0 changes the list";
  EXPECT_EQ(room().word1284.get(), 0u);
}

TEST_F(SessionMembershipTest, TheHostRemovingItselfSendsTheListOnceToEveryPeer) {
  list_members({local, kP1});
  peers({{local, 1}, {kP1, 0x0A000002}});
  // Removal takes the revision from 8 to 9 and leaves kP1 as member 0, so the local machine is no
  // longer host by the rule. The request word becomes 3, which the next adopted list resolves.
  members().revision = 8;
  remove(local);
  EXPECT_EQ(member_ids(), std::vector<uint64_t>{kP1});
  EXPECT_EQ(members().revision.get(), 9u);
  EXPECT_EQ(sent_to(), std::vector<uint32_t>{0x0A000002}) << "once, not through the slot";
  EXPECT_EQ(room().member_slot.sequence.get(), 0u);
  EXPECT_EQ(room().pending_request.get(), 3u);
}

TEST_F(SessionMembershipTest, ALeaveIsResolvedByTheFirstListWithoutTheLocalPlayer) {
  list_members({kH, local});
  peers({{kH, 0x0A000009}, {local, 1}});
  members().revision = 4;
  room().pending_request = 2;
  // A mark that the room reset wipes: it survives the first list, which still names the local
  // player, and is gone after the second.
  room().head[0] = 0x77;
  receive(kH, 5, {kH, local});
  EXPECT_EQ(members().revision.get(), 5u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 23);
  EXPECT_EQ(sent[0].word22, 5u) << "the adopted revision";
  EXPECT_EQ(sent[0].to, 0xC0A80009u) << "to the source address";
  EXPECT_EQ(room().pending_request.get(), 2u);
  EXPECT_EQ(room().head[0], 0x77) << "no room reset yet";

  receive(kH, 6, {kH});
  EXPECT_EQ(room().pending_request.get(), 0u);
  EXPECT_EQ(room().head[0], 0) << "the room reset ran";
  EXPECT_EQ(room().applied_event.get(), 1u);
  EXPECT_EQ(room().announced_event.get(), 1u);
}

TEST_F(SessionMembershipTest, PendingRequestsResolveByTheAdoptedList) {
  // Request 1 ends once the local player is listed or the list carries a start word. Request 2
  // waits while the player is still listed. Request 3 ends with either list, and resets the room
  // if the player is absent. Request 4 waits while the player's entry has flag 0x0040; 0x4001
  // lacks that bit and ends it, as does absence. Request 7 is left alone.
  struct Case {
    uint32_t pending;
    bool listed;
    uint16_t flags;
    uint32_t start;
    uint32_t after;
    bool reset;
  } cases[] = {
      {1, true, 0, 0, 0, false},       {1, false, 0, 0, 1, false},
      {1, false, 0, 2, 0, false},      {2, true, 0, 0, 2, false},
      {3, true, 0, 0, 0, false},       {3, false, 0, 0, 0, true},
      {4, true, 0x0040, 0, 4, false},  {4, true, 0x4001, 0, 0, false},
      {4, false, 0x0040, 0, 0, false}, {7, false, 0, 0, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending * 100 + c.listed * 10 + (c.flags != 0));
    sub_8251F280(ctx, base);
    peers({{kH, 0x0A000009}, {local, 1}});
    room().pending_request = c.pending;
    // The room reset stores 1 here, so a 9 that survives shows that no reset ran.
    room().applied_event = 9;
    // The local player is listed first so that its flags are the first entry's.
    if (c.listed)
      receive(kH, 1, {local, kH}, c.flags, c.start);
    else
      receive(kH, 1, {kH}, 0, c.start);
    EXPECT_EQ(room().pending_request.get(), c.after);
    EXPECT_EQ(room().applied_event.get(), c.reset ? 1u : 9u);
  }
}

TEST_F(SessionMembershipTest, OlderListsAndListsOfGoneSendersAreNotAdopted) {
  list_members({kH, local});
  peers({{kH, 0x0A000009}, {local, 1}});
  // Revision 9 is behind the local 10, so the list is dropped and the local one goes back. The
  // revision is a big-endian word at +21, which puts its low byte, 10, at +24.
  members().revision = 10;
  receive(kH, 9, {kH});
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{kH, local}));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 16) << "member 0 gets the newer local list";
  EXPECT_EQ(sent[0].to, 0x0A000009u);
  EXPECT_EQ(sent[0].bytes[24], 10) << "its revision";

  // First in the play participant list: the network layer's host test says 1.
  put_u32(0x8342D690, 1);  // play flags: the participants decide
  put_u64(0x8342D698, local);
  sent.clear();
  receive(kH, 9, {kH});
  EXPECT_TRUE(sent.empty()) << "first in the player list: an older list is ignored";

  // A sender counts as gone beyond 600 of silence or beyond 3 in the unreachable word; 600 and 3
  // themselves still pass. Silence does not matter when the list leaves its sender out, as the
  // adopted {kP1, local} shows.
  table().peers[0].silence = 601;
  receive(kH, 11, {kH});
  EXPECT_EQ(members().revision.get(), 10u) << "a silent sender that lists itself";
  receive(kH, 11, {kP1, local});
  EXPECT_EQ(members().revision.get(), 11u) << "a silent sender's list without itself counts";
  table().peers[0].silence = 600;
  table().peers[0].unreachable = 4;
  receive(kH, 12, {kH, local});
  EXPECT_EQ(members().revision.get(), 11u);
  table().peers[0].unreachable = 3;
  receive(kH, 12, {kH, local});
  EXPECT_EQ(members().revision.get(), 12u);
}

TEST_F(SessionMembershipTest, AHostKeepsSendingAndANewHostTakesOver) {
  list_members({local, kP1});
  peers({{local, 1}, {kP1, 0x0A000002}});
  room().settings_revision = 9;
  receive(kP1, 3, {local, kP1});
  EXPECT_EQ(room().member_slot.sequence.get(), 3u) << "host before and after: through the slot";
  EXPECT_EQ(room().settings_slot.sequence.get(), 0u);
  // kP1 becomes member 0 here without a revision change, so list 4 is newer than 3 and moves the
  // local player to the front.
  list_members({kP1, local});
  receive(kP1, 4, {local, kP1});
  EXPECT_EQ(room().settings_slot.sequence.get(), 9u)
      << "host only now: both shared parts start on their broadcasts";
  EXPECT_EQ(room().member_slot.sequence.get(), 4u);
}

TEST_F(SessionMembershipTest, TheRoomResetOfTheHostRepublishesSettingsAndMembers) {
  list_members({local, kP1});
  peers({{local, 1}, {kP1, 0x0A000002}});
  put_u32(kNetState + 272, 1);
  // Nonzero values are placed in what the reset has to clear. Bit 0x80 goes and bit 0x01 stays, so
  // 0x81 ends as 0x01; likewise 0x0031 in the member's flags ends as 0x0001.
  room().settings_flags = 0x81;
  room().settings1342 = 1;
  room().settings1344 = 3;
  room().settings_revision = 20;
  members().entries[1].byte_a = 4;
  members().entries[1].flags = 0x0031;
  room().members.start_word = 5;
  room().members.second_start_word = 6;
  room().word1296 = 7;
  room().head[31] = 8;
  room().tail[2] = 0;
  // One request is outstanding; the reset takes it off, and with none left the session end goes
  // out. The next test starts from 3 and stops at 2.
  put_u32(kNetState + 108, 1);
  put_u32(kNetState + 104, 57);  // the Matchmaker's state: none of its own
  put_u32(kNetState + 7084, 1);  // the online user
  // Emptied beforehand so that a context found afterwards comes from this reset, and again
  // afterwards so that none reaches another test.
  platform::xam::ClearUserContexts();
  ctx.r3 = kRecord;
  sub_8251F340(ctx, base);
  EXPECT_EQ(room().settings_flags, 0x01);
  EXPECT_EQ(room().settings1342 | room().settings1344, 0);
  EXPECT_EQ(room().settings_revision.get(), 21u);
  EXPECT_EQ(room().settings_slot.sequence.get(), 21u);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, 17);
  EXPECT_EQ(sent[1].type, 16) << "the member list follows with a new version";
  EXPECT_EQ(room().member_slot.sequence.get(), members().revision.get());
  EXPECT_TRUE(platform::xam::UserContext(1, 6).has_value()) << "presence published";
  platform::xam::ClearUserContexts();
  EXPECT_EQ(members().entries[1].byte_a, 0xFF);
  EXPECT_EQ(members().entries[1].flags.get(), 0x0001u) << "0x0010 and 0x0020 cleared";
  EXPECT_EQ(room().members.start_word.get() | room().members.second_start_word.get(), 0u);
  EXPECT_EQ(room().word1296.get(), 0u);
  EXPECT_EQ(room().head[31], 0);
  EXPECT_EQ(room().tail[2], 0xFF);
  EXPECT_EQ(u32(kNetState + 108), 0u);
  EXPECT_EQ(u32(kNetState + 104), 139u)
      << "no request left: the session end goes out (and the offline console refuses it)";
}

TEST_F(SessionMembershipTest, TheRoomResetOfAnotherMemberOnlyClearsItsOwnState) {
  list_members({kH, local});
  peers({{kH, 2}, {local, 1}});
  // The settings flags and the start word are shared parts and keep their values on a machine that
  // is not host, while its own words are still cleared.
  room().settings_flags = 0x80;
  room().members.start_word = 5;
  room().word1296 = 7;
  put_u32(kNetState + 108, 3);
  ctx.r3 = kRecord;
  sub_8251F340(ctx, base);
  EXPECT_EQ(room().settings_flags, 0x80);
  EXPECT_EQ(room().members.start_word.get(), 5u);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(room().word1296.get(), 0u);
  EXPECT_EQ(u32(kNetState + 108), 2u);
  EXPECT_EQ(count(0x82981F88), 0u) << "another request is still asked for";
}

}  // namespace
}  // namespace velra::test
