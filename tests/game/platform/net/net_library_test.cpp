// The offline console's network library: sockets over the in-process queue,
// the address mapping and the quality-of-service lookups.
#include <initializer_list>

#include "game_test.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

namespace velra::test {
namespace {

namespace net = platform::net;

constexpr uint32_t kBuffer = 0x40001000;
constexpr uint32_t kSender = 0x40002000;
constexpr uint32_t kSenderLength = 0x40002020;
constexpr uint32_t kAddress = 0x40003000;
constexpr uint32_t kWord = 0x40004000;
// A guest result of -1 as call() returns it, in an unsigned 32-bit word.
constexpr uint32_t kMinusOne = 0xFFFFFFFF;

// Queued datagrams, scripted sends and open sockets live behind the net functions, outside the
// fixture. They are reset on both sides of a test so that nothing leaks into the next one, such as
// port 1000 still being bound.
class NetLibraryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net::Reset();
  }
  void TearDown() override {
    net::Reset();
    GameTest::TearDown();
  }

  // Places the arguments in r3 to r10 in order, runs the routine and returns the low 32 bits of
  // r3. At most eight arguments fit, since a ninth would index past regs; further ones must go on
  // the guest stack first. Registers without an argument keep their earlier values.
  uint32_t call(PPCFunc* fn, std::initializer_list<uint64_t> args) {
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    size_t i = 0;
    for (const uint64_t arg : args) *regs[i++] = arg;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t last_error() { return call(sub_82980A30, {}); }

  // Writes the family (2) at offset 0, the port at 2 and the IPv4 address at 4. The other eight of
  // the 16 bytes passed as the length are left as they were.
  void put_socket_address(uint32_t at, uint16_t port, uint32_t ip) {
    put_u16(at, 2);
    put_u16(at + 2, port);
    put_u32(at + 4, ip);
  }
  // A datagram socket bound to port 1000 and made non-blocking.
  uint32_t open_bound() {
    const uint32_t socket = call(sub_82980998, {2, 2, 254});
    put_socket_address(kAddress, 1000, 0);
    EXPECT_EQ(call(sub_829809D8, {socket, kAddress, 16}), 0u);
    put_u32(kWord, 1);
    EXPECT_EQ(call(sub_829809C0, {socket, 0x8004667E, kWord}), 0u);
    return socket;
  }
  // The length word is both input and output, so it is set back to 16 before each receive.
  uint32_t receive(uint32_t socket, uint32_t length) {
    put_u32(kSenderLength, 16);
    return call(sub_829809F0, {socket, kBuffer, length, 0, kSender, kSenderLength});
  }
};

TEST_F(NetLibraryTest, ReceivesQueuedDatagramsInOrderWithTheirSenders) {
  const uint32_t socket = open_bound();
  EXPECT_NE(socket, kMinusOne);
  EXPECT_EQ(receive(socket, 64), kMinusOne);
  EXPECT_EQ(last_error(), 10035u);

  net::QueueDatagram(0x0A000005, 1000, {1, 2, 3});
  // The port given here is the sender's: this datagram says 1234 and still reaches the socket
  // bound to 1000.
  net::QueueDatagram(0x0A000007, 1234, {9, 8, 7, 6, 5});
  EXPECT_EQ(receive(socket, 64), 3u);
  EXPECT_EQ(bytes(kBuffer, 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(u16(kSender), 2u);
  EXPECT_EQ(u32(kSender + 4), 0x0A000005u);
  EXPECT_EQ(u32(kSenderLength), 16u);
  EXPECT_EQ(receive(socket, 64), 5u);
  EXPECT_EQ(u16(kSender + 2), 1234u);
  EXPECT_EQ(u32(kSender + 4), 0x0A000007u);
  EXPECT_EQ(receive(socket, 64), kMinusOne);
  EXPECT_EQ(last_error(), 10035u);
}

TEST_F(NetLibraryTest, AnOversizedDatagramFillsOnlyTheBufferAndIsLost) {
  const uint32_t socket = open_bound();
  net::QueueDatagram(0x0A000005, 1000, {1, 2, 3, 4, 5, 6});
  net::QueueDatagram(0x0A000005, 1000, {7});
  // A marker just past the four-byte buffer shows whether the receive writes too far.
  put_u8(kBuffer + 4, 0xEE);
  // Six bytes meet a buffer of four: the call fails with 10040, but the first four bytes are still
  // delivered.
  EXPECT_EQ(receive(socket, 4), kMinusOne);
  EXPECT_EQ(last_error(), 10040u);
  EXPECT_EQ(bytes(kBuffer, 5), (std::vector<uint8_t>{1, 2, 3, 4, 0xEE}));
  EXPECT_EQ(receive(socket, 4), 1u);  // the next one, not the rest of the first
  EXPECT_EQ(u8(kBuffer), 7u);
}

TEST_F(NetLibraryTest, SendsAreRecordedAndCanBeScripted) {
  const uint32_t socket = open_bound();
  put_bytes(kBuffer, {0xA1, 0xA2, 0xA3, 0xA4});
  put_socket_address(kAddress, 1000, 0x0A000009);
  EXPECT_EQ(call(sub_82980A10, {socket, kBuffer, 4, 0, kAddress, 16}), 4u);
  // A script holds for one send. This one takes 3 of the 4 bytes, and only those 3 are recorded.
  net::ScriptNextSend(3);
  EXPECT_EQ(call(sub_82980A10, {socket, kBuffer, 4, 0, kAddress, 16}), 3u);
  // A send scripted to fail sets the given error and leaves no record, which is why two entries
  // are expected below and not three.
  net::ScriptNextSend(-1, 10035);
  EXPECT_EQ(call(sub_82980A10, {socket, kBuffer, 4, 0, kAddress, 16}), kMinusOne);
  EXPECT_EQ(last_error(), 10035u);

  const auto sent = net::TakeSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].ip, 0x0A000009u);
  EXPECT_EQ(sent[0].port, 1000u);
  EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 0xA4}));
  EXPECT_EQ(sent[1].bytes, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
  // Taking the record also empties it, so the size check at the end counts only the large sends.
  EXPECT_TRUE(net::TakeSent().empty());

  // The largest datagram, 65,507 bytes, goes; one byte more is refused.
  constexpr uint32_t kLarge = 0x40100000;
  // 65,507 is the 65,535-byte limit of an IPv4 packet less 20 bytes of IP header and 8 of UDP
  // header.
  EXPECT_EQ(call(sub_82980A10, {socket, kLarge, 65507, 0, kAddress, 16}), 65507u);
  EXPECT_EQ(call(sub_82980A10, {socket, kLarge, 65508, 0, kAddress, 16}), kMinusOne);
  EXPECT_EQ(last_error(), 10040u);
  EXPECT_EQ(net::TakeSent().size(), 1u);
}

TEST_F(NetLibraryTest, SocketCallsRefuseWhatTheConsoleDoesNotOffer) {
  struct Case {
    uint32_t family, type, protocol, error;
  };
  // Each case changes one field of the accepted 2, 2, 254, so the error code tells which field was
  // refused.
  for (const Case c : {Case{23, 2, 254, 10047}, Case{2, 1, 254, 10044}, Case{2, 2, 6, 10043}}) {
    EXPECT_EQ(call(sub_82980998, {c.family, c.type, c.protocol}), kMinusOne);
    EXPECT_EQ(last_error(), c.error) << c.family << " " << c.type << " " << c.protocol;
  }
  const uint32_t first = open_bound();
  const uint32_t second = call(sub_82980998, {2, 2, 254});
  // kAddress still holds the port 1000 address that open_bound() wrote.
  EXPECT_EQ(call(sub_829809D8, {second, kAddress, 16}), kMinusOne);  // port 1000 taken
  EXPECT_EQ(last_error(), 10048u);
  EXPECT_EQ(receive(second, 64), kMinusOne);  // never bound
  EXPECT_EQ(last_error(), 10022u);
  // Closing gives up both the handle and its port: a second close fails with 10038, and the bind
  // that failed above succeeds below.
  EXPECT_EQ(call(sub_829809B0, {first}), 0u);
  EXPECT_EQ(call(sub_829809B0, {first}), kMinusOne);
  EXPECT_EQ(last_error(), 10038u);
  EXPECT_EQ(call(sub_829809D8, {second, kAddress, 16}), 0u);  // the port is free again
}

TEST_F(NetLibraryTest, AddressesMapToIpv4AndBack) {
  constexpr uint32_t kSession = 0x40005000, kBack = 0x40006000, kBackSession = 0x40006100;
  // The 36 bytes run from 0x30 to 0x53, so the first four, read as a big-endian word, give the
  // IPv4 address 0x30313233.
  for (uint32_t i = 0; i < 36; ++i) put_u8(kAddress + i, static_cast<uint8_t>(0x30 + i));
  put_u64(kSession, 0x1122334455667788ull);
  EXPECT_EQ(call(sub_82980808, {kAddress, kSession, kWord}), 0u);
  EXPECT_EQ(u32(kWord), 0x30313233u);
  // Four bytes of IPv4 cannot carry 36 bytes and a session id, so this answer depends on the
  // mapping made by the call before it.
  EXPECT_EQ(call(sub_82980820, {0x30313233u, kBack, kBackSession}), 0u);
  EXPECT_EQ(bytes(kBack, 36), bytes(kAddress, 36));
  EXPECT_EQ(u64(kBackSession), 0x1122334455667788ull);

  // An IPv4 address never seen in an address maps to an address carrying
  // it, which maps back to it.
  EXPECT_EQ(call(sub_82980820, {0x0A000042u, kBack, 0}), 0u);
  EXPECT_EQ(call(sub_82980808, {kBack, 0, kWord}), 0u);
  EXPECT_EQ(u32(kWord), 0x0A000042u);

  // Only the leading word is cleared. An address whose IPv4 part is zero is refused even though
  // its other bytes are set.
  put_u32(kAddress, 0);
  EXPECT_EQ(call(sub_82980808, {kAddress, 0, kWord}), 87u);
}

TEST_F(NetLibraryTest, LookupsAnswerWhatTheHostSetUp) {
  constexpr uint32_t kPointers = 0x40007000, kResult = 0x40007100;
  // Answers are given for the first two of the three hosts; the trailing 1 comes back as the
  // second word of the result block.
  net::SetQosAnswer({{0x09, 37, {0xD1, 0xD2}}, {0x04, 0xFFFF, {}}}, 1);
  // three hosts: the arrays only need to exist
  guest::set_stack_arg<uint32_t>(base, guest::r32(ctx.r1), 10, 0);
  // call() fills only the eight argument registers, so the result pointer goes into a stack slot.
  // The later lookups do not set it again and rely on it still being there.
  guest::set_stack_arg<uint32_t>(base, guest::r32(ctx.r1), 11, kResult);
  ASSERT_EQ(call(sub_82980858, {3, kPointers, kPointers, kPointers, 0, 0, 0, 8}), 0u);
  const uint32_t block = u32(kResult);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(u32(block), 3u);
  EXPECT_EQ(u32(block + 4), 1u);
  // An 8-byte header is followed by entries of 24 bytes, which puts them at block + 8, + 32 and +
  // 56.
  const uint32_t info0 = block + 8, info1 = info0 + 24, info2 = info1 + 24;
  EXPECT_EQ(u8(info0), 0x09u);
  EXPECT_EQ(u16(info0 + 14), 37u);
  // The data length is at offset 6 of an entry and the pointer to the data at 8; a host without
  // data gets a null pointer.
  EXPECT_EQ(u16(info0 + 6), 2u);
  EXPECT_EQ(bytes(u32(info0 + 8), 2), (std::vector<uint8_t>{0xD1, 0xD2}));
  EXPECT_EQ(u8(info1), 0x04u);
  EXPECT_EQ(u32(info1 + 8), 0u);
  EXPECT_EQ(u8(info2), 0x01u);  // not set up: probed, never answered
  EXPECT_EQ(u16(info2 + 14), 0xFFFFu);

  // A result block can be released once; the second release is refused with 87.
  EXPECT_EQ(call(sub_829808C0, {block}), 0u);
  EXPECT_EQ(call(sub_829808C0, {block}), 87u);
  EXPECT_EQ(call(sub_82980858, {0, 0, 0, 0, 0, 0, 0, 8}), 87u);
  // Addresses alone: the IPv4 array is needed, and only then.
  ASSERT_EQ(call(sub_82980858, {0, 0, 0, 0, 2, kPointers, 0, 8}), 0u);
  EXPECT_EQ(u32(u32(kResult)), 2u);
  EXPECT_EQ(call(sub_829808C0, {u32(kResult)}), 0u);
  EXPECT_EQ(call(sub_82980858, {0, 0, 0, 0, 2, 0, 0, 8}), 87u);
}

}  // namespace
}  // namespace velra::test
