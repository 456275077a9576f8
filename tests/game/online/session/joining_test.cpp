// The host's answer to a join request, the welcome and its application on
// the joining machine, and the host's handling of a leave notice.
#include "peer_senders_fixture.h"

namespace velra::test {
namespace {

namespace ns = game::online::net_state;

constexpr uint64_t kOther = 0x0000000200000042ull;
constexpr uint64_t kJoiner = 0x0000000300000077ull;
// A guest address, not the address value itself: the routine under test gets it in r4 and finds
// the joiner's IPv4 address in the word stored there.
constexpr uint32_t kJoinerAddressWord = 0x83E43000;
constexpr uint32_t kJoinerAddress = 0xC0A80177;

// Plays the host side. The local machine is first of two listed peers, with two public slots and
// one private slot free, so a plain request is admitted unless a test changes one of these values.
class JoiningTest : public PeerSendersTest {
 protected:
  void SetUp() override {
    PeerSendersTest::SetUp();
    put_u32(kState + ns::kHostFlag, 1);
    put_u32(kState + ns::kOpen, 1);
    put_u32(kState + ns::kPublicFree, 2);
    put_u32(kState + ns::kPrivateFree, 1);
    put_u32(0x83C13C80, 7);              // the statistics block is ready ...
    put_u32(0x83C13C80 + 2104, 0x1234);  // ... with revision A: its low byte 0x34
    // The two low bytes, 0x34 and then 0x56, form the upper half of the protocol word a joiner has
    // to send: 0x34560000, the default of request(). The table's 0x56340000 holds the same bytes
    // swapped, so it checks their order too.
    put_u32(0x83C13CC8, 0x0156);         // value B: its low byte 0x56
    put_u32(kJoinerAddressWord, kJoinerAddress);
    put_peers({kLocalId, kOther});
    // A known starting revision, so that an admission can be seen to raise it to 8.
    table().revision = 7;
  }
  // Builds a type 0 message of 43 bytes, with the protocol word at +21, the name from +25 and the
  // flags as the last two bytes at +41, then calls the handler directly. The default protocol lets
  // the other tests vary only the flags.
  void request(uint16_t flags, uint32_t protocol = 0x34560000) {
    put_message(0, 43, kJoiner);
    put_u32(kMessage + 21, protocol);
    put_bytes(kMessage + 25, "joiner", 6);
    put_u16(kMessage + 41, flags);
    ctx.r3 = kMessage;
    ctx.r4 = kJoinerAddressWord;
    sub_8251A2D8(ctx, base);
  }
};

// The low bits of the flags carry the joiner's match value, 0x4000 asks for a private slot and
// 0x8000 waives the match check. A private request falls back to a public slot when no private one
// is free, but a plain request never takes the private slot: with 0 public and 1 private free it
// is refused with reason 3. Openness is tested before the protocol, so a closed host answers 2
// even where both would refuse.
TEST_F(JoiningTest, JoinRequestIsRefusedOrAdmittedByMatchSlotsOpennessAndProtocol) {
  struct Case {
    const char* what;
    uint32_t match, public_free, private_free, open, open_word;
    uint16_t flags;
    uint32_t protocol;
    int reason;  // refusal reason, or -1 admitted ...
    int slot;    // ... with this slot kind (1 private)
  };
  const Case cases[] = {
      {"match differs", 3, 2, 1, 1, 0, 0x0005, 0x34560000, 3, 0},
      {"match differs, no check wanted", 3, 2, 1, 1, 0, 0x8005, 0x34560000, -1, 0},
      {"host has no match value", 0, 2, 1, 1, 0, 0x0005, 0x34560000, -1, 0},
      {"private wanted and free", 3, 2, 1, 1, 0, 0x4003, 0x34560000, -1, 1},
      {"private wanted, none free", 3, 2, 0, 1, 0, 0x4003, 0x34560000, -1, 0},
      {"no slot free", 3, 0, 1, 1, 0, 0x0003, 0x34560000, 3, 0},
      {"closed, protocol equal", 3, 2, 1, 0, 0, 0x0003, 0x34560000, 2, 0},
      {"closed, protocol differs", 3, 2, 1, 0, 0, 0x0003, 0x56340000, 2, 0},
      {"open, protocol differs", 3, 2, 1, 1, 0, 0x0003, 0x56340000, 4, 0},
      {"opened by the session record word", 3, 2, 1, 0, 1, 0x0003, 0x34560000, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An admitted row leaves the joiner as a third record, so the table goes back to two peers
    // before each row; otherwise the counts of 2 and 3 below would depend on the row order.
    put_peers({kLocalId, kOther});
    sent.clear();
    clear_calls();
    put_u32(kState + ns::kMatchValue, c.match);
    put_u32(kState + ns::kPublicFree, c.public_free);
    put_u32(kState + ns::kPrivateFree, c.private_free);
    put_u32(kState + ns::kOpen, c.open);
    put_u32(0x83C13BC0, c.open_word);
    request(c.flags, c.protocol);
    if (c.reason >= 0) {
      EXPECT_EQ(table().count.get(), 2u) << "nobody added";
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].type(), 2);
      // 21 header bytes and the reason byte at +21.
      EXPECT_EQ(sent[0].bytes.size(), 22u);
      EXPECT_EQ(sent[0].u8(21), c.reason);
      EXPECT_EQ(sent[0].u64(3), 0u) << "a refusal is not stamped";
      EXPECT_EQ(sent[0].to, std::vector<uint32_t>{kJoinerAddress});
    } else {
      ASSERT_EQ(table().count.get(), 3u) << "the joiner added";
      EXPECT_EQ(peer(2).id.get(), kJoiner);
      // The slot kind is kept as bit 14 of the record's flags, so 1 << 14 gives the 0x4000 that
      // the request used to ask for a private slot.
      EXPECT_EQ(peer(2).flags & 0x4000, c.slot << 14);
    }
  }
}

TEST_F(JoiningTest, NonHostIgnoresJoinRequests) {
  // Only the host flag differs from the setup in which this same request would be admitted.
  put_u32(kState + ns::kHostFlag, 0);
  request(0x0003);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(table().count.get(), 2u) << "nobody added";
}

// One admission sends two datagrams in a fixed order: first the full welcome to the joiner, then a
// type 10 list to the peers that were there before. Both are built after the joiner was added, so
// both show three peers and the new revision.
TEST_F(JoiningTest, AdmissionWelcomesTheJoinerAndListsItToTheOthers) {
  put_u64(kState + ns::kSessionObject, 0x5E55101EC0FFEE01ull);
  put_u32(kState + ns::kMatchValue, 0x0103);  // the welcome carries the low byte
  put_bytes(game::online::kSessionInformation, "session-info", 12);
  // Marks the first and last byte of the 144-byte table area from +992, which the welcome carries
  // at +68 to +211. Checking both ends shows that the whole range is copied to the right place.
  put_u8(kTable + 992, 0xA1);
  put_u8(kTable + 992 + 143, 0xA2);
  // Cleared so that a nonzero value at the end proves the admission recorded a send.
  table().last_send = 0;
  request(0x0003);

  ASSERT_EQ(sent.size(), 2u);
  const Sent& welcome = sent[0];
  EXPECT_EQ(welcome.to, std::vector<uint32_t>{kJoinerAddress});
  EXPECT_EQ(welcome.type(), 1);
  // 217 fixed bytes and one 62-byte entry for each peer, 403 bytes in all.
  ASSERT_EQ(welcome.bytes.size(), 217u + 62 * 3);
  EXPECT_NE(welcome.u64(3), 0u) << "the welcome goes out stamped";
  EXPECT_EQ(welcome.u64(21), 0x5E55101EC0FFEE01ull);
  EXPECT_EQ(welcome.u8(29), 0x03);
  EXPECT_EQ(std::string(welcome.bytes.begin() + 30, welcome.bytes.begin() + 42), "session-info");
  EXPECT_EQ(welcome.u8(68), 0xA1);
  EXPECT_EQ(welcome.u8(211), 0xA2);
  EXPECT_EQ(welcome.u8(212), 3);
  EXPECT_EQ(welcome.u32(213), 8u) << "the add raised the revision";
  // The joiner is entry 2 and an entry holds its id at +18, so the id is read at 217 + 124 + 18 =
  // 359.
  EXPECT_EQ(welcome.u64(217 + 2 * 62 + 18), kJoiner);

  const Sent& list = sent[1];
  EXPECT_EQ(list.to, std::vector<uint32_t>{address_of(kOther)}) << "neither self nor the joiner";
  EXPECT_EQ(list.type(), 10);
  ASSERT_EQ(list.bytes.size(), 26u + 62 * 3);
  // The list's body from +21 has the same form as the welcome's tail from +212: count, revision
  // and entries, 1 + 4 + 186 = 191 bytes in both.
  EXPECT_TRUE(std::equal(list.bytes.begin() + 21, list.bytes.end(), welcome.bytes.begin() + 212));
  EXPECT_NE(table().last_send.get(), 0u);
  EXPECT_EQ(listing_rebuilt(), 1u);
}

// Plays the joining side: state 14 means that this machine waits for the host's answer, and a
// welcome is handed straight to its handler.
class WelcomeTest : public PeerSendersTest {
 protected:
  static constexpr uint64_t kHostId = 0x0000000100000011ull;
  static constexpr uint64_t kThird = 0x0000000300000033ull;
  static constexpr uint32_t kHostAddress = 0xC0A80111;

  void SetUp() override {
    PeerSendersTest::SetUp();
    put_u32(kState + ns::kState, 14);
    put_u32(kState + ns::kHostAddress, kHostAddress);
    put_u32(kState + ns::kMatchValue, 2);
    // Filler over the whole 84-byte admission area. Zeros in its first and last word later can
    // then only come from the welcome's application.
    for (uint32_t i = 0; i < 84; ++i) put_u8(kState + ns::kAdmission + i, 0xEE);
  }
  // A welcome listing host, this machine and a third one, revision 9.
  uint32_t put_welcome(uint32_t n = 3, uint8_t match = 5) {
    const uint32_t size = 217 + 62 * n;
    put_message(1, size, kHostId);
    put_u64(kMessage + 21, 0x5E55101EC0FFEE01ull);
    put_u8(kMessage + 29, match);
    put_u8(kMessage + 68, 0xB1);
    put_u8(kMessage + 212, static_cast<uint8_t>(n));
    put_u32(kMessage + 213, 9);
    // Five ids limit n to 5. The last two serve only the row that lists more peers than the table
    // takes.
    const uint64_t ids[] = {kHostId, kLocalId, kThird, 0x44, 0x55};
    for (uint32_t i = 0; i < n; ++i) put_entry(kMessage + 217 + 62 * i, ids[i]);
    return size;
  }
  void receive(uint32_t size) {
    ctx.r3 = kMessage;
    // The received size is passed apart from the message, so a test can make it disagree with what
    // the message says.
    ctx.r4 = size;
    sub_8251A700(ctx, base);
  }
};

TEST_F(WelcomeTest, WaitingMachineTakesTheWelcomesTableAndGreetsTheOthers) {
  table().notices_enabled = 1;
  table().oldest_notice = kTable + 1248;  // a notice queued from before
  // The record after the three listed stays as it was, though the message
  // goes on past the third entry.
  const uint32_t fourth = game::online::peer_record(kTable, 3);
  for (uint32_t i = 0; i < 62; ++i) put_u8(fourth + i, 0xEE);
  const uint32_t size = put_welcome();
  // This entry starts at byte 403, just past the size passed on, and is put there to be ignored. A
  // copy of a fixed number of records instead of the listed three would overwrite the 0xEE bytes.
  put_entry(kMessage + 217 + 62 * 3, 0x44);
  receive(size);
  for (uint32_t i = 0; i < 62; ++i) ASSERT_EQ(u8(fourth + i), 0xEE) << i;
  EXPECT_EQ(u32(kState + ns::kState), 10u);
  EXPECT_EQ(u32(kState + ns::kJoined), 1u);
  EXPECT_EQ(u64(kState + ns::kSessionObject), 0x5E55101EC0FFEE01ull);
  EXPECT_EQ(u32(kState + ns::kAdmission), 0u);
  EXPECT_EQ(u32(kState + ns::kAdmission + 80), 0u);
  EXPECT_EQ(u32(kState + ns::kMatchValue), 5u);
  EXPECT_EQ(u32(kState + 32 + 72), 2u) << "the Matchmaker is in the session (state 2)";
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kHostId, kLocalId, kThird}));
  EXPECT_EQ(table().revision.get(), 9u);
  EXPECT_EQ(u8(kTable + 992), 0xB1);
  EXPECT_EQ(table().notices_enabled.get(), 1u);
  EXPECT_EQ(table().oldest_notice.get(), 0u)
      << "notices are reset and stay disabled while the records are copied: none queued";

  // The acknowledgement of revision 9 to the host, a hello to each other
  // machine (the fixture's addresses stand where the network layer's would),
  // then the answer check's request to each of them.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{kHostAddress});
  EXPECT_EQ(sent[0].type(), 8);
  EXPECT_EQ(sent[0].u8(21), 7);
  EXPECT_EQ(sent[0].u32(22), 9u);
  for (size_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(sent[i].type(), 8) << i;
    EXPECT_EQ(sent[i].u8(21), 20) << i;
    EXPECT_EQ(sent[i].u64(3), 0u) << i;
  }
  // (one hello to each other machine; their address words are the network
  // layer's to fill, 0 here)
  EXPECT_EQ(table().request_count.get(), 2u);
  // Requests are type 4. They are counted over all datagrams and not by position, and two are due:
  // three listed machines less this one.
  size_t requests = 0;
  for (const Sent& s : sent) requests += s.type() == 4;
  EXPECT_EQ(requests, 2u);
}

// A welcome that repeats the revision already held, 9, is acknowledged again but not applied;
// another revision is applied even when already in session. In state 15, or with a wrong size or
// type, it is dropped without an answer.
TEST_F(WelcomeTest, StateAndShapeDecideWhetherAWelcomeIsApplied) {
  struct Case {
    const char* what;
    uint32_t state, table_revision, n, size_delta;
    uint8_t type;
    bool applied, acknowledged;
  };
  const Case cases[] = {
      {"in session, same revision", 10, 9, 3, 0, 1, false, true},
      {"in session, other revision", 10, 4, 3, 0, 1, true, true},
      {"refused", 15, 4, 3, 0, 1, false, false},
      {"size one short", 14, 4, 3, 1, 1, false, false},
      {"wrong type", 14, 4, 3, 0, 10, false, false},
      {"five peers fit the datagram but not the table", 14, 4, 5, 0, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    clear_calls();
    // Starts each row with one unrelated peer, so count 1 and an empty record 1 mean the table was
    // left alone. Rows that follow an applied one rely on put_peers emptying record 1.
    put_peers({0x99});
    table().revision = c.table_revision;
    put_u32(kState + ns::kState, c.state);
    const uint32_t size = put_welcome(c.n);
    put_u8(kMessage + 2, c.type);
    receive(size - c.size_delta);
    EXPECT_EQ(table().count.get(), c.applied ? 3u : 1u);
    EXPECT_EQ(peer(1).id.get(), c.applied ? kLocalId : 0u);
    const bool acked = !sent.empty() && sent[0].type() == 8 && sent[0].u8(21) == 7;
    EXPECT_EQ(acked, c.acknowledged);
    if (!c.applied) {
      EXPECT_EQ(u32(kState + ns::kState), c.state);
    }
  }
}

// The value 2 set up before stays in place for a 10, whereas the default welcome's 5 replaces it
// in the test above.
TEST_F(WelcomeTest, MatchValueOfTenOrMoreIsNotTaken) {
  receive(put_welcome(3, 10));
  EXPECT_EQ(u32(kState + ns::kMatchValue), 2u);
}

// The host role here follows from the local record being first in the table; the test sets no host
// flag. The leaver gets no list, only the remaining peer does.
TEST_F(PeerSendersTest, HostRemovesTheMachineThatLeavesAndListsTheRest) {
  constexpr uint64_t kA = 0x0000000200000042ull;
  constexpr uint64_t kB = 0x0000000300000043ull;
  put_peers({kLocalId, kA, kB});
  table().revision = 3;
  put_message(6, 21, kA);
  ctx.r3 = kMessage;
  sub_8251A510(ctx, base);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kLocalId, kB}));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type(), 10);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kB)});
  EXPECT_EQ(sent[0].u8(21), 2);
  EXPECT_EQ(sent[0].u32(22), 4u) << "the host's removal raised the revision";
  EXPECT_NE(table().last_send.get(), 0u);
  EXPECT_EQ(listing_rebuilt(), 1u);

  // A machine that is not first in its table is no host: nothing happens.
  sent.clear();
  // The same notice with the sender first and the local machine second: even the host's own leave
  // notice does not remove its record here.
  put_peers({kB, kLocalId});
  put_message(6, 21, kB);
  ctx.r3 = kMessage;
  sub_8251A510(ctx, base);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kB, kLocalId}));
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace velra::test
