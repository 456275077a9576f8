// Received datagrams: the size rules of the message types, the routing to
// each type's handler and the types handled in place.
#include <vector>

#include "online/session/session_fixture.h"

namespace velra::test {
namespace {

using game::online::kPeerTable;

constexpr uint32_t kFrom = 0x83E43000;  // the sender's socket address
constexpr uint32_t kFromIp = 0xC0A80005;
constexpr uint64_t kSender = 0x5555000000000005ull;
constexpr uint32_t kSend = 0x8252B980;
constexpr uint32_t kDescription = 0x82522FF8;
constexpr uint32_t kChat = 0x8251E318;
constexpr uint64_t kAny = ~0ull;

class MessageDispatchTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    put_u16(kFrom, 2);
    put_u16(kFrom + 2, 1000);
    put_u32(kFrom + 4, kFromIp);
    put_u32(kState + 24, 10);  // in a session
  }
  // A message of `type` built with the header builder, from `sender`.
  void message(uint8_t type, uint32_t total, uint16_t extra = 0, uint64_t sender = kSender) {
    for (uint32_t i = 0; i < 600; ++i) put_u8(kMessage + i, 0);
    ctx.r3 = kMessage;
    ctx.r4 = type;
    ctx.r5 = total;
    ctx.r6 = extra;
    ctx.r7 = 0;
    sub_82519A98(ctx, base);
    put_u64(kMessage + 13, sender);
  }
  void dispatch(uint32_t size) {
    ctx.r3 = kMessage;
    ctx.r4 = kFrom;
    ctx.r5 = size;
    sub_82519C48(ctx, base);
  }
  // Captures r3 to r5 of every call of the routine at `address`.
  struct Seen {
    uint64_t r3 = 0, r4 = 0, r5 = 0;
    int calls = 0;
  };
  void watch(uint32_t address, Seen& seen) {
    answers[address] = [&seen](PPCContext& c, uint8_t*) {
      seen = {c.r3, c.r4, c.r5, seen.calls + 1};
    };
  }
};

TEST_F(MessageDispatchTest, EachTypeIsSizeCheckedAndRouted) {
  struct Case {
    uint8_t type;
    uint32_t total;  // as the header says
    uint16_t extra;
    uint32_t size;               // as received
    uint32_t tail_offset, tail;  // a counted tail's u16 (0: none)
    uint32_t handler;            // 0: dropped
    uint64_t r3, r4, r5;
  };
  const uint64_t m = kMessage;
  const Case cases[] = {
      {0, 43, 0, 43, 0, 0, 0x8251A2D8, m, kAny, kAny},
      {1, 300, 0, 77, 0, 0, 0x8251A700, m, 77, kAny},  // not checked here
      {5, 21, 0, 21, 0, 0, 0x8251BA08, kPeerTable, m, kAny},
      {6, 21, 0, 21, 0, 0, 0x8251A510, m, kAny, kAny},
      {7, 26, 5, 26, 0, 0, 0x82530270, kSender, m + 21, 5},
      {8, 30, 0, 30, 0, 0, 0x82522470, m, kAny, kAny},
      {9, 89, 0, 60, 0, 0, 0x8251D390, game::online::kInputSyncBlock, m, kFrom},
      {10, 88, 0, 88, 0, 0, 0x8251A860, m, 88, kAny},
      {12, 41, 0, 41, 29, 10, 0x825217B0, 0x83C13468, m, kAny},
      {16, 94, 0, 94, 0, 0, 0x8251FEA8, game::online::kSessionRecord, m, kFrom},
      {17, 75, 0, 75, 0, 0, 0x825208C0, game::online::kSessionRecord, m, kAny},
      {18, 149, 0, 149, 0, 0, 0x8251C068, kPeerTable, m, kAny},
      {20, 120, 0, 120, 0, 0, 0x8251A9D0, m, kFromIp, 120},
      // Dropped.
      {0, 43, 0, 44, 0, 0, 0, 0, 0, 0},     // the datagram is longer than its header
      {3, 22, 0, 22, 0, 0, 0, 0, 0, 0},     // passes its size test, then ignored
      {7, 26, 0, 26, 0, 0, 0, 0, 0, 0},     // data not counted as extra length
      {8, 31, 0, 31, 0, 0, 0, 0, 0, 0},     // header agrees, the type's size does not
      {12, 41, 0, 41, 29, 11, 0, 0, 0, 0},  // the tail says 42
      {11, 21, 0, 21, 0, 0, 0, 0, 0, 0},
      {19, 21, 0, 21, 0, 0, 0, 0, 0, 0},
      {22, 21, 0, 21, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int{c.type} << " size " << c.size);
    message(c.type, c.total, c.extra);
    if (c.tail_offset != 0) put_u16(kMessage + c.tail_offset, static_cast<uint16_t>(c.tail));
    clear_calls();
    Seen seen;
    if (c.handler != 0) watch(c.handler, seen);
    dispatch(c.size);
    if (c.handler == 0) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    EXPECT_EQ(calls, std::vector<uint32_t>{c.handler});
    if (c.r3 != kAny) {
      EXPECT_EQ(seen.r3, c.r3);
    }
    if (c.r4 != kAny) {
      EXPECT_EQ(seen.r4, c.r4);
    }
    if (c.r5 != kAny) {
      EXPECT_EQ(seen.r5, c.r5);
    }
    answers.erase(c.handler);
  }
}

TEST_F(MessageDispatchTest, AShortLengthFieldDropsAnAcknowledgement) {
  message(8, 30);
  put_u16(kMessage, 27);  // says 29 bytes
  dispatch(30);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessageDispatchTest, JoinRequestCarriesACopyOfTheSendersAddress) {
  message(0, 43);
  uint32_t copy = 0, ip = 0;
  answers[0x8251A2D8] = [&](PPCContext& c, uint8_t* b) {
    copy = guest::r32(c.r4);
    ip = guest::load_u32(b, copy);
  };
  dispatch(43);
  EXPECT_EQ(ip, kFromIp);
  EXPECT_NE(copy, kFrom + 4) << "a copy, not the socket address itself";

  put_u32(kState + 24, 16);  // all traffic ignored
  clear_calls();
  dispatch(43);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessageDispatchTest, JoinRefusalMovesTheStateUnlessTheProtocolDiffers) {
  struct Case {
    uint32_t state;
    uint8_t reason;
    uint32_t kept_reason, state_after, second_after;
    bool session_told;
  };
  const Case cases[] = {
      {14, 4, 4, 14, 0x77, false},
      {14, 3, 3, 15, 6, true},
      {14, 2, 2, 15, 6, true},
      {10, 3, 0xAA, 10, 0x77, false},  // not waiting for an answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 10 + c.reason);
    clear_calls();
    put_u32(kState + 24, c.state);
    put_u32(kState + 28, 0x77);
    put_u32(kState + 6904, 0xAA);
    put_u8(kState + 7320, 1);
    put_u8(kState + 7320 + 83, 1);
    put_u8(kState + 7320 + 84, 1);
    Seen event;
    watch(0x82527470, event);
    message(2, 22);
    put_u8(kMessage + 21, c.reason);
    dispatch(22);
    EXPECT_EQ(u32(kState + 6904), c.kept_reason);
    EXPECT_EQ(u32(kState + 24), c.state_after);
    EXPECT_EQ(u32(kState + 28), c.second_after);
    EXPECT_EQ(u8(kState + 7320 + 83), c.session_told ? 0u : 1u);
    EXPECT_EQ(u8(kState + 7320 + 84), 1u) << "the area is 84 bytes";
    if (c.session_told) {
      EXPECT_EQ(calls, (std::vector<uint32_t>{0x82527B80, 0x82527470}));
      EXPECT_EQ(arg_r3[0], kState + 32);
      EXPECT_EQ(event.r3, kState + 32u);
      EXPECT_EQ(event.r4, 136u);
      EXPECT_EQ(event.r5, 135u);
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

TEST_F(MessageDispatchTest, RequestIsAnsweredWithCode31OnlyToAKnownMachine) {
  put_peers({kL, kSender});
  std::vector<uint8_t> answer;
  uint32_t to = 1;
  answers[kSend] = [&](PPCContext& c, uint8_t* b) {
    to = guest::r32(c.r4);
    for (uint32_t i = 0; i < 32; ++i) answer.push_back(guest::load_u8(b, guest::r32(c.r3) + i));
  };
  message(4, 25);
  put_bytes(kMessage + 21, {0xA1, 0xB2, 0xC3, 0xD4});
  dispatch(25);
  ASSERT_EQ(answer.size(), 32u);
  EXPECT_EQ(to, peer_address(1) + 228);
  EXPECT_EQ(answer[0] * 256 + answer[1], 28) << "a 30-byte acknowledgement";
  EXPECT_EQ(answer[2], 8);
  EXPECT_EQ(answer[21], 31);
  EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 22, answer.begin() + 26),
            (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));
  EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 26, answer.begin() + 30),
            std::vector<uint8_t>(4, 0));
  uint64_t from = 0;
  for (int i = 13; i < 21; ++i) from = from << 8 | answer[i];
  EXPECT_EQ(from, kL) << "sent as the local player";

  // From a machine that has no record: nothing goes out.
  message(4, 25, 0, kA);
  to = 1;
  dispatch(25);
  EXPECT_EQ(to, 0u) << "a null address, which the send ignores";
}

TEST_F(MessageDispatchTest, PlayerDataGoesToTheSendersRecordThenTheDescriptionIsRebuilt) {
  struct Case {
    std::vector<uint64_t> peers;
    int stored;  // record that takes the data, -1 none
    bool rebuilt;
  };
  const Case cases[] = {
      {{kL, kA, kSender}, 2, true},
      {{kA, kSender}, 1, false},  // the local record is not first
      {{kL, kA}, -1, true},       // an unknown sender still changes the session
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peers.size() * 10 + c.stored);
    table() = {};
    clear_calls();
    put_peers(c.peers);
    message(13, 115);
    for (uint32_t i = 0; i < 94; ++i) put_u8(kMessage + 21 + i, static_cast<uint8_t>(i + 1));
    put_u8(kMessage + 115, 0xEE);
    dispatch(115);
    for (uint32_t r = 0; r < c.peers.size(); ++r) {
      const bool takes = static_cast<int>(r) == c.stored;
      EXPECT_EQ(table().peers[r].data[0], takes ? 1 : 0) << r;
      EXPECT_EQ(table().peers[r].data[93], takes ? 94 : 0) << r;
      EXPECT_EQ(table().peers[r].pad186[0], 0) << r;
    }
    EXPECT_EQ(count(kDescription), c.rebuilt ? 1u : 0u);
  }
}

TEST_F(MessageDispatchTest, PlayerStateIsTakenOnlyWithANewerUnsignedStamp) {
  put_peers({kSender, kA, kSender, kSender});
  const uint32_t stored[] = {100, 5, 200, 0x80000000};
  for (uint32_t r = 0; r < 4; ++r) {
    put_u32(peer_address(r) + 62, stored[r]);
    put_u8(peer_address(r) + 91, 0x33);
  }
  message(14, 51);
  put_u32(kMessage + 21, 200);
  put_u8(kMessage + 50, 0x44);
  dispatch(51);
  EXPECT_EQ(u32(peer_address(0) + 62), 200u) << "older: taken";
  EXPECT_EQ(u8(peer_address(0) + 91), 0x44u);
  EXPECT_EQ(u32(peer_address(1) + 62), 5u) << "another player";
  EXPECT_EQ(u8(peer_address(2) + 91), 0x33u) << "equal: kept";
  EXPECT_EQ(u32(peer_address(3) + 62), 0x80000000u) << "newer as an unsigned stamp: kept";
}

TEST_F(MessageDispatchTest, ChatTextIsDeliveredOnlyWhenCommunicationIsAllowed) {
  struct Case {
    uint64_t sender;
    bool privilege;
    bool delivered;
    uint32_t record;
  };
  const Case cases[] = {
      {kA, false, false, 0},
      {kL, false, true, peer_address(0)},  // the local player's own line
      {kA, true, true, peer_address(1)},
      {kSender, true, true, 0},  // allowed, but without a record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    clear_calls();
    put_peers({kL, kA});
    if (c.privilege) grant(0, 252);
    Seen chat;
    watch(kChat, chat);
    message(15, 33, 8, c.sender);
    put_u16(kMessage + 21, 8);
    dispatch(33);
    EXPECT_EQ(chat.calls, c.delivered ? 1 : 0);
    if (c.delivered) {
      EXPECT_EQ(chat.r3, game::online::kChatBuffer);
      EXPECT_EQ(chat.r4, kMessage);
      EXPECT_EQ(chat.r5, c.record);
    }
  }
}

TEST_F(MessageDispatchTest, AdvertisementAnswerReachesTheSessionOnlyOnAJoinedHost) {
  struct Case {
    uint32_t host, joined;
    bool passed;
  };
  const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    clear_calls();
    put_u32(kState + 272, c.host);
    put_u32(kState + 276, c.joined);
    Seen seen;
    watch(0x82525838, seen);
    message(21, 21);
    dispatch(21);
    EXPECT_EQ(seen.calls, c.passed ? 1 : 0);
    if (c.passed) {
      EXPECT_EQ(seen.r3, kState + 32u);
      EXPECT_EQ(seen.r4, kSender);
    }
  }
}

}  // namespace
}  // namespace velra::test
