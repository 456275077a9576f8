// The message header, the stamped single send and the peer look-up.
#include <functional>

#include "game_socket.h"
#include "ui/screen_manager/answered_calls_fixture.h"
#include "online/session/net_records.h"

namespace velra::test {
namespace {

using game::online::NetMessageHeader;
using game::online::NetPeer;

constexpr uint32_t kMessage = 0x83E42000;
constexpr uint32_t kProvider = 0x82419000;
constexpr uint32_t kNetState = 0x83E50000;
constexpr uint64_t kLocalId = 0x0009000A000B000Cull;

class NetMessageTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kLocalIdProvider, kProvider);
    // The provider is called through the pointer stored above; this fake answers it with kLocalId,
    // which the header test then expects as the sender.
    fake(kProvider, std::function<void(PPCContext&, uint8_t*)>(
                        [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
    put_u32(game::online::kNetStatePointer, kNetState);
    open_game_socket(ctx, base, kNetState);
  }
  void TearDown() override {
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }
  const NetMessageHeader& header() { return guest::at<NetMessageHeader>(base, kMessage); }
};

TEST_F(NetMessageTest, HeaderCountsTheExtraTailApartAndClearsTheBuffer) {
  struct Case {
    uint8_t type;
    uint32_t total;
    uint16_t extra;
    uint16_t length;
  };
  // The length is the total less its own two bytes and less the extra part: for chat, 33 - 2 - 8 =
  // 23. message_total must undo this, 2 + 23 + 8 = 33.
  const Case cases[] = {
      {7, 21, 0, 19},   // a data message without data
      {15, 33, 8, 23},  // chat "abc": four wide characters counted as extra
      {10, 274, 0, 272},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The fill reaches past the largest total, 274, so the byte just behind each message still
    // shows 0xEE unless the builder wrote too far.
    for (uint32_t i = 0; i < 300; ++i) put_u8(kMessage + i, 0xEE);
    ctx.r3 = kMessage;
    ctx.r4 = 0x100 | c.type;  // only the low byte is the type
    ctx.r5 = c.total;
    ctx.r6 = c.extra;
    ctx.r7 = 0x1122334455667788ull;
    sub_82519A98(ctx, base);
    EXPECT_EQ(header().type, c.type);
    EXPECT_EQ(header().length.get(), c.length);
    EXPECT_EQ(header().extra_length.get(), c.extra);
    EXPECT_EQ(header().stamp.get(), 0x1122334455667788ull);
    EXPECT_EQ(header().sender.get(), kLocalId);
    EXPECT_EQ(game::online::message_total(header()), c.total);
    // The header takes bytes 0 to 20, so clearing is checked from 21 on.
    for (uint32_t i = 21; i < c.total; ++i) ASSERT_EQ(u8(kMessage + i), 0) << i;
    EXPECT_EQ(u8(kMessage + c.total), 0xEE) << "nothing past the total is cleared";
  }
}

// Each type is sent twice from the same buffer: the first send is scripted to fail, to see its
// error returned, and the second goes out, to see the address, the bytes and the stamp.
TEST_F(NetMessageTest, StampedSendRestampsAllButAcknowledgementsAndSyncMessages) {
  for (uint8_t type : {uint8_t{7}, uint8_t{8}, uint8_t{9}, uint8_t{10}, uint8_t{21}}) {
    SCOPED_TRACE(int{type});
    ctx.r3 = kMessage;
    ctx.r4 = type;
    ctx.r5 = 21;
    ctx.r6 = 0;
    ctx.r7 = 5;  // a stamp no clock gives
    sub_82519A98(ctx, base);
    put_u32(0x83E43000, 0x0A000042);
    // 10065 is 0x2751, which comes back as the HRESULT 0x80072751.
    platform::net::ScriptNextSend(-1, 10065);
    ctx.r3 = kMessage;
    ctx.r4 = 0x83E43000;
    ctx.r5 = 1000;
    sub_8251A258(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0x80072751u) << "the send's result is returned";
    // r3 now holds the first call's result, so the arguments are loaded again.
    ctx.r3 = kMessage;
    ctx.r4 = 0x83E43000;
    sub_8251A258(ctx, base);
    const auto sent = platform::net::TakeSent();
    // Two calls but one datagram: the failed send leaves nothing in the list.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ip, 0x0A000042u) << "to the address in the word";
    // The buffer is compared after the send, so a new stamp must be written into the message
    // itself and not just into the bytes that leave.
    EXPECT_EQ(sent[0].bytes, bytes(kMessage, 21));
    // Types 8 and 9 keep the 5 given to the header builder. For the others the bound is 10^17
    // units of 100 ns, about 317 years after 1601, which any present clock exceeds and 5 does not.
    if (type == 8 || type == 9)
      EXPECT_EQ(header().stamp.get(), 5u);
    else
      EXPECT_GT(header().stamp.get(), 100'000'000'000'000'000ull) << "a system time since 1601";
  }
}

TEST_F(NetMessageTest, FindSkipsIdZeroAndRecordsPastTheCount) {
  auto& table = game::online::peer_table(base);
  table.count = 2;
  table.peers[0].id = 0x11;
  table.peers[1].id = 0x22;
  // This record holds a matching id, so only the count of 2 can keep the search from returning it.
  table.peers[2].id = 0x33;  // past the count
  auto find = [&](uint64_t id) {
    ctx.r3 = game::online::kPeerTable;
    ctx.r4 = id;
    sub_82519BF0(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(find(0x22), game::online::kPeerTable + sizeof(NetPeer));
  EXPECT_EQ(find(0x33), 0u);
  // Record 1 lies within the count and now matches an id of 0, so a plain comparison would find
  // it; the search has to refuse 0 itself.
  table.peers[1].id = 0;
  EXPECT_EQ(find(0), 0u) << "an unused record's id 0 is never found";
}

}  // namespace
}  // namespace velra::test
