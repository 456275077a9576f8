// Keep-alives, silence and unreachable counting, hellos, the session
// advertisement answer and the mode test.
#include "peer_senders_fixture.h"

namespace velra::test {
namespace {

namespace ns = game::online::net_state;

constexpr uint64_t kA = 0x00000002000000A1ull;
constexpr uint64_t kB = 0x00000002000000B2ull;

// Each step() is one frame of the keep-alive routine. It raises the silence counters, evaluates
// the peers' last send results and sends what has become due.
class KeepAliveTest : public PeerSendersTest {
 protected:
  void step() { sub_8251B868(ctx, base); }
};

// The counter is raised before it is compared, so 600 becomes 601 and goes over the limit, while
// 599 becomes 600 and stays.
TEST_F(KeepAliveTest, HostRemovesAMachineAfter601SilentFramesNot600) {
  put_peers({kLocalId, kA, kB});
  table().revision = 5;
  peer(1).silence = 600;  // becomes 601: removed
  peer(2).silence = 599;  // becomes 600: kept
  step();
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kLocalId, kB}));
  // Removal moves the later records up: index 1 is now kB, whose counter came along with it.
  EXPECT_EQ(peer(1).silence.get(), 600u);
  EXPECT_EQ(table().revision.get(), 7u) << "the removal's and the step's";
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type(), 10);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kB)});

  // A machine that is not the host keeps counting and removes nobody.
  sent.clear();
  // With kA first the local machine is not the host, so even a count already past the limit, 700,
  // only goes on to 701.
  put_peers({kA, kLocalId});
  peer(0).silence = 700;
  step();
  EXPECT_EQ(ids(), (std::vector<uint64_t>{kA, kLocalId}));
  EXPECT_EQ(peer(0).silence.get(), 701u);
  EXPECT_TRUE(sent.empty());
}

// The local record's silence counter serves as the send timer. Going from 119 to 120 sends
// nothing; the next frame would make it 121, and there the keep-alive goes out and the counter
// returns to 0.
TEST_F(KeepAliveTest, LocalKeepAliveGoesOutOnThe121stFrameWithResultWords) {
  put_peers({kLocalId, kA});
  peer(0).silence = 119;
  // A marker that is neither success nor the unreachable code, so the 0 read later must have been
  // written by the send.
  peer(1).send_result = 0x5A5A5A5A;
  step();
  EXPECT_EQ(peer(0).silence.get(), 120u);
  EXPECT_TRUE(sent.empty());
  step();
  EXPECT_EQ(peer(0).silence.get(), 0u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type(), 5);
  EXPECT_EQ(sent[0].bytes.size(), 21u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kA)});
  EXPECT_EQ(u32(record(1) + 236), 0u) << "the send's result lands in the peer's result word";

  // Alone in the session: the counter still wraps, nothing is sent.
  sent.clear();
  put_peers({kLocalId});
  peer(0).silence = 120;
  step();
  EXPECT_EQ(peer(0).silence.get(), 0u);
  EXPECT_TRUE(sent.empty());
}

// 0x80072751 is the HRESULT form of the Winsock error 10065, host unreachable: its low half 0x2751
// is 10065. Once counted, the word is replaced by the plain number, which no longer matches, so
// one failed send counts once however many frames read it.
TEST_F(KeepAliveTest, EachUnreachableResultCountsOnceAndTheFourthRemoves) {
  put_peers({kLocalId, kA});
  peer(1).send_result = 0x80072751;
  step();
  EXPECT_EQ(peer(1).send_result.get(), 10065u);
  EXPECT_EQ(peer(1).unreachable.get(), 1u);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(peer(1).unreachable.get(), 1u) << "however many frames pass";

  peer(1).send_result = 0x80070005;  // another failure: neither counted nor cleared
  step();
  EXPECT_EQ(peer(1).unreachable.get(), 1u);
  // Only a successful send, result 0, takes the count back to zero.
  peer(1).send_result = 0;
  step();
  EXPECT_EQ(peer(1).unreachable.get(), 0u);

  // Three failures are tolerated. The fourth makes this host remove the peer, with no need for the
  // silence limit.
  peer(1).unreachable = 3;
  peer(1).send_result = 0x80072751;
  step();
  EXPECT_EQ(ids(), std::vector<uint64_t>{kLocalId});
}

// Hearing a keep-alive resets the silence counter of its sender alone. The hello that answers it
// is an acknowledgement of type 8 with code 20, unstamped and carrying the local id as its sender.
TEST_F(KeepAliveTest, KeepAliveIsHeardAndAnsweredWithAHelloUnlessDataSaysNo) {
  put_peers({kLocalId, kA, kB});
  peer(1).silence = 77;
  peer(2).silence = 88;
  put_message(5, 21, kA);
  ctx.r3 = kTable;
  ctx.r4 = kMessage;
  sub_8251BA08(ctx, base);
  EXPECT_EQ(peer(1).silence.get(), 0u);
  EXPECT_EQ(peer(2).silence.get(), 88u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kA)});
  EXPECT_EQ(sent[0].bytes.size(), 30u);
  EXPECT_EQ(sent[0].type(), 8);
  EXPECT_EQ(sent[0].u8(21), 20);
  EXPECT_EQ(sent[0].u32(22), 0u);
  EXPECT_EQ(sent[0].u64(3), 0u);
  EXPECT_EQ(sent[0].u64(13), kLocalId);

  sent.clear();
  // Bit 0x02 in the last byte of the peer's data stops the hello but not the hearing: the silence
  // counter is still reset.
  peer(2).data[93] = 0x02;  // record +185
  put_message(5, 21, kB);
  ctx.r3 = kTable;
  ctx.r4 = kMessage;
  sub_8251BA08(ctx, base);
  EXPECT_EQ(peer(2).silence.get(), 0u);
  EXPECT_TRUE(sent.empty());
}

// Sets up a joined machine that is not the host, in a running session, which is the one situation
// where an advertisement is acted upon.
class AdvertisementTest : public PeerSendersTest {
 protected:
  static constexpr uint64_t kSecondKey = 0x2222333344445555ull;
  static constexpr uint32_t kSender = 0xC0A80155;
  void SetUp() override {
    PeerSendersTest::SetUp();
    put_u32(kState + ns::kJoined, 1);
    put_u32(kState + ns::kSessionState, 139);
    put_u64(kState + ns::kSecondKey, kSecondKey);
  }
  // The advertisement is 58 bytes and 62 for each listed peer, with the session key at +29 and the
  // peer count at +53. size_delta changes only the received size in r5, so the message itself
  // stays consistent.
  void receive(uint64_t key, uint32_t n = 0, uint32_t size_delta = 0) {
    put_message(20, 58 + 62 * n, 0x11);
    put_u64(kMessage + 29, key);
    put_u8(kMessage + 53, static_cast<uint8_t>(n));
    ctx.r3 = kMessage;
    ctx.r4 = kSender;
    ctx.r5 = 58 + 62 * n + size_delta;
    sub_8251A9D0(ctx, base);
  }
};

TEST_F(AdvertisementTest, OwnSessionIsAnsweredOtherSessionsGoToTheNetworkLayer) {
  receive(kSecondKey);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type(), 21);
  EXPECT_EQ(sent[0].bytes.size(), 21u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{kSender});
  EXPECT_NE(sent[0].u64(3), 0u) << "answered stamped";
  EXPECT_EQ(count(0x82528C90), 0u);

  sent.clear();
  // One changed bit makes the key that of another session. The message is then handed on whole to
  // the network layer and not answered, here with two peers and 182 bytes.
  receive(kSecondKey ^ 1, 2);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(r4_of(0x82528C90), std::vector<uint64_t>{kMessage});
}

// Each row spoils one condition. The key is this session's own, so the message is neither answered
// nor passed to the network layer.
TEST_F(AdvertisementTest, AnswersOnlyAsAJoinedNonHostOfARunningSession) {
  struct Case {
    const char* what;
    uint32_t field, value, size_delta;
  };
  const Case cases[] = {
      {"host", ns::kHostFlag, 1, 0},
      {"not joined", ns::kJoined, 0, 0},
      {"a request waits", ns::kRequestWord, 1, 0},
      {"session not running", ns::kSessionState, 3, 0},
      {"size off", ns::kJoined, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kState + ns::kHostFlag, 0);
    put_u32(kState + ns::kJoined, 1);
    put_u32(kState + ns::kRequestWord, 0);
    put_u32(kState + ns::kSessionState, 2);
    // Written after the four defaults, so that it overrides one of them. The "size off" row just
    // repeats the default for joined, which leaves the size of 59 against 58 as its only fault.
    put_u32(kState + c.field, c.value);
    receive(kSecondKey, 0, c.size_delta);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(count(0x82528C90), 0u);
  }
}

TEST_F(PeerSendersTest, ModeTestNeedsModeOneAndARunningSession) {
  // r3 is both the argument and the result, so it has to be loaded again for each call.
  auto mode = [&](uint32_t m, uint32_t session_state) {
    put_u32(kState + ns::kSessionState, session_state);
    ctx.r3 = m;
    sub_8251C818(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(mode(1, 2), 1u);
  // 139 counts as running just as 2 does, and 140 is the first value above it that does not.
  EXPECT_EQ(mode(1, 139), 1u);
  EXPECT_EQ(mode(1, 140), 0u);
  EXPECT_EQ(mode(2, 2), 0u);
}

}  // namespace
}  // namespace velra::test
