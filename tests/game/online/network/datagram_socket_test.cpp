// The game's datagram socket: its creation and the sends of game messages to
// one peer and to a list of peers, over the offline console's socket queue.
#include "game_test.h"
#include "online/network/network_root.h"
#include "platform/net/net.h"

namespace velra::test {
namespace {

namespace net = platform::net;
using game::online::kNetworkRoot;
using game::online::kNetworkRootPointer;
using game::online::NetworkRoot;

constexpr uint32_t kMessage = 0x83E42000;
constexpr uint32_t kDestination = 0x83E43000;
constexpr uint32_t kWords = 0x83E44000;  // address words, result words, their arrays
constexpr uint32_t kMinusOne = 0xFFFFFFFF;

class DatagramSocketTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net::Reset();
    put_u32(kNetworkRootPointer, kNetworkRoot);
    root().socket = kMinusOne;
  }
  void TearDown() override {
    net::Reset();
    GameTest::TearDown();
  }
  NetworkRoot& root() { return guest::at<NetworkRoot>(base, kNetworkRoot); }

  uint32_t create() {
    ctx.r3 = kNetworkRoot;
    ctx.r4 = 254;
    ctx.r5 = 1000;
    sub_82525AF0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // A message whose length fields are a (+0) and b (+11), bytes from 1 up.
  void put_message(uint16_t a, uint16_t b) {
    for (uint32_t i = 0; i < 64; ++i) put_u8(kMessage + i, static_cast<uint8_t>(i + 1));
    put_u16(kMessage, a);
    put_u16(kMessage + 11, b);
  }
  uint32_t send(uint32_t ip) {
    put_u16(kDestination, 2);
    put_u16(kDestination + 2, 1000);
    put_u32(kDestination + 4, ip);
    ctx.r3 = kNetworkRoot;
    ctx.r4 = kMessage;
    ctx.r5 = kDestination;
    sub_82525BC8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // A direct socket call of the console's library.
  uint32_t library(PPCFunc* fn, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(DatagramSocketTest, CreationReplacesAnOpenSocketAndBindsPort1000NonBlocking) {
  ASSERT_EQ(create(), 0u);
  const uint32_t first = root().socket;
  ASSERT_NE(first, kMinusOne);
  ASSERT_EQ(create(), 0u);
  const uint32_t second = root().socket;
  EXPECT_NE(second, first);
  EXPECT_EQ(library(sub_829809B0, first), kMinusOne) << "the first socket was closed";

  // Port 1000 is the new socket's: another socket cannot bind it.
  const uint32_t other = library(sub_82980998, 2, 2, 254);
  put_u16(kDestination, 2);
  put_u16(kDestination + 2, 1000);
  put_u32(kDestination + 4, 0);
  EXPECT_EQ(library(sub_829809D8, other, kDestination, 16), kMinusOne);
  // It receives without blocking: nothing queued answers -1 at once.
  put_u32(kWords, 16);
  ctx.r6 = 0;
  ctx.r7 = kDestination;
  ctx.r8 = kWords;
  EXPECT_EQ(library(sub_829809F0, second, kMessage, 543), kMinusOne);
}

TEST_F(DatagramSocketTest, AFailedBindIsReportedAndKeepsTheOpenSocket) {
  // Another socket holds port 1000.
  const uint32_t holder = library(sub_82980998, 2, 2, 254);
  put_u16(kDestination, 2);
  put_u16(kDestination + 2, 1000);
  ASSERT_EQ(library(sub_829809D8, holder, kDestination, 16), 0u);
  EXPECT_EQ(create(), 10048u);
  const uint32_t kept = root().socket;
  EXPECT_NE(kept, kMinusOne);
  EXPECT_NE(kept, holder);
  // The next creation closes it.
  library(sub_829809B0, holder);
  EXPECT_EQ(create(), 0u);
  EXPECT_EQ(library(sub_829809B0, kept), kMinusOne);
}

TEST_F(DatagramSocketTest, TheDatagramIsAsLongAsBothLengthFieldsAndTwo) {
  ASSERT_EQ(create(), 0u);
  struct Case {
    uint16_t a, b;
    size_t length;
  };
  for (const Case c : {Case{0, 19, 21}, Case{19, 0, 21}, Case{5, 30, 37}}) {
    put_message(c.a, c.b);
    EXPECT_EQ(send(0x0A000005), 0u);
    const auto sent = net::TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, bytes(kMessage, c.length)) << c.a << "+" << c.b;
    EXPECT_EQ(sent[0].ip, 0x0A000005u);
    EXPECT_EQ(sent[0].port, 1000u);
  }
}

TEST_F(DatagramSocketTest, SendFailuresBecomeResultCodes) {
  ASSERT_EQ(create(), 0u);
  put_message(0, 19);
  struct Case {
    int32_t answer;
    uint32_t error;
    uint32_t result;
  };
  const Case cases[] = {
      {20, 0, 0x80004005},           // one byte short: a partial send
      {0, 0, 0x80004005},            // nothing of it
      {-1, 10035, 0x80072733},       // a system error number
      {-1, 0x12345, 0x80072345},     // only its low 16 bits
      {-1, 0x80004321, 0x80004321},  // already a failure code
      {-1, 0, 0},
  };
  for (const Case& c : cases) {
    net::ScriptNextSend(c.answer, c.error);
    EXPECT_EQ(send(0x0A000005), c.result) << c.answer << " " << c.error;
  }
  // Without a socket the send fails with the library's "not a socket".
  root().socket = kMinusOne;
  EXPECT_EQ(send(0x0A000005), 0x80070000u | 10038u);
}

TEST_F(DatagramSocketTest, SingleSendNeedsAnAddressAndAlwaysUsesPort1000) {
  ASSERT_EQ(create(), 0u);
  put_message(0, 19);
  ctx.r3 = kMessage;
  ctx.r4 = 0;
  ctx.r5 = 1000;
  sub_8252B980(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
  EXPECT_TRUE(net::TakeSent().empty());

  put_u32(kWords, 0x0A000007);
  ctx.r3 = kMessage;
  ctx.r4 = kWords;
  ctx.r5 = 4321;  // not used
  sub_8252B980(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  const auto sent = net::TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].ip, 0x0A000007u);
  EXPECT_EQ(sent[0].port, 1000u);
}

TEST_F(DatagramSocketTest, ListSendReportsEachAddressAndStoresNothingDuringAMigration) {
  ASSERT_EQ(create(), 0u);
  put_message(0, 19);
  constexpr uint32_t kIps = kWords, kResults = kWords + 0x20;
  constexpr uint32_t kIpArray = kWords + 0x40, kResultArray = kWords + 0x60;
  put_u32(kIps + 0, 0x0A000001);
  put_u32(kIps + 8, 0x0A000003);
  put_u32(kIpArray + 0, kIps + 0);
  put_u32(kIpArray + 4, 0);  // no address for entry 1
  put_u32(kIpArray + 8, kIps + 8);
  for (uint32_t i = 0; i < 3; ++i) put_u32(kResultArray + 4 * i, kResults + 4 * i);

  for (const uint32_t migration : {0u, 2u}) {
    SCOPED_TRACE(migration);
    root().matchmaker.migration_state = migration;
    for (uint32_t i = 0; i < 3; ++i) put_u32(kResults + 4 * i, 0x5A5A5A5A);
    net::ScriptNextSend(-1, 10035);  // the first send fails
    ctx.r3 = kMessage;
    ctx.r4 = 3;
    ctx.r5 = kIpArray;
    ctx.r6 = kResultArray;
    ctx.r7 = 1000;
    sub_8252B9E0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0u);
    const auto sent = net::TakeSent();
    ASSERT_EQ(sent.size(), 1u) << "the third still goes";
    EXPECT_EQ(sent[0].ip, 0x0A000003u);
    if (migration == 0) {
      EXPECT_EQ(u32(kResults + 0), 0x80072733u);
      EXPECT_EQ(u32(kResults + 4), 0x80004003u);
      EXPECT_EQ(u32(kResults + 8), 0u);
    } else {
      for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(kResults + 4 * i), 0x5A5A5A5Au) << i;
    }
  }

  // No address array at all: every entry is missing, nothing goes.
  root().matchmaker.migration_state = 0;
  ctx.r3 = kMessage;
  ctx.r4 = 2;
  ctx.r5 = 0;
  ctx.r6 = kResultArray;
  sub_8252B9E0(ctx, base);
  EXPECT_TRUE(net::TakeSent().empty());
  EXPECT_EQ(u32(kResults + 0), 0x80004003u);
  EXPECT_EQ(u32(kResults + 4), 0x80004003u);
}

}  // namespace
}  // namespace velra::test
