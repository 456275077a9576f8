// Player state and player data sends, the periodic state resend, the shared
// data and its acknowledgements on the host.
#include "online/session/net_message.h"
#include "peer_senders_fixture.h"

namespace velra::test {
namespace {

namespace ns = game::online::net_state;

constexpr uint64_t kA = 0x00000002000000A1ull;
constexpr uint64_t kB = 0x00000002000000B2ull;
constexpr uint64_t kC = 0x00000002000000C3ull;

// Runs the senders and handlers against peer records placed by hand and checks the bytes that
// leave. Each record keeps a 30-byte state block at +62 that begins with the stamp, and the 94
// bytes of player data follow it at +92.
class SharedDataTest : public PeerSendersTest {
 protected:
  uint32_t stamp(uint32_t i) { return u32(record(i) + 62); }
  void resend_at(uint32_t tick) {
    ctx.r4 = tick;
    sub_8251BDE8(ctx, base);
  }
};

TEST_F(SharedDataTest, StateSendRaisesTheStampButNeverLowersIt) {
  put_peers({kA, kLocalId, kB});
  // A stamp of 1 lies behind the present tick and must be raised. The byte at +62 + 29 is the last
  // of the state block; in the message the block starts at +21, so it comes out at +50 of 51
  // bytes.
  put_u32(record(1) + 62, 1);
  put_u8(record(1) + 62 + 29, 0x5C);
  const uint32_t before = game::online::tick_ms(ctx, base);
  sub_8251BC98(ctx, base);
  EXPECT_GE(stamp(1), before);
  ASSERT_EQ(sent.size(), 2u) << "one to each other machine";
  EXPECT_EQ(sent[1].bytes, sent[0].bytes);
  EXPECT_EQ(sent[0].type(), 14);
  ASSERT_EQ(sent[0].bytes.size(), 51u);
  EXPECT_EQ(sent[0].u32(21), stamp(1));
  EXPECT_EQ(sent[0].u8(50), 0x5C) << "all 30 state bytes";
  EXPECT_EQ(sent[0].u64(3), 0u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kA)});
  EXPECT_EQ(sent[1].to, std::vector<uint32_t>{address_of(kB)});

  // An hour ahead of the tick, the stamp is kept as it is.
  const uint32_t ahead = before + 3'600'000;
  put_u32(record(1) + 62, ahead);
  sub_8251BC98(ctx, base);
  EXPECT_EQ(stamp(1), ahead);

  sent.clear();
  put_peers({kA, kB});  // no local record: nothing
  sub_8251BC98(ctx, base);
  EXPECT_TRUE(sent.empty());
}

TEST_F(SharedDataTest, PeriodicResendWaitsForTheIntervalAndGoesToThoseWhoAsk) {
  put_peers({kLocalId, kA, kB, kC});
  // The byte at +66 of a peer's record says whether that machine asks for the state. kA and kC ask
  // and kB does not, hence two sends.
  put_u8(record(1) + 66, 1);
  put_u8(record(3) + 66, 1);
  struct Case {
    uint32_t open_word, stamp, tick;
    bool sent;
  };
  // The stamp must be more than 10000 ms old, or more than 4000 ms with the open word set: 5000 -
  // 1000 is exactly 4000 and waits, 5001 sends. In the last case 5000 - 7000 would wrap to a huge
  // unsigned age, yet nothing may be sent.
  const Case cases[] = {
      {0, 1000, 11000, false},                          // exactly 10 s: not beyond
      {0, 1000, 11001, true},  {1, 1000, 5000, false},  // the short interval
      {1, 1000, 5001, true},   {0, 7000, 5000, false},  // stamp ahead of the tick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    sent.clear();
    put_u32(0x83C13BC0, c.open_word);
    put_u32(record(0) + 62, c.stamp);
    // Filled with a mark so that the zeros read afterwards must come from the sends.
    put_u32(record(1) + 236, 0x5A5A5A5A);
    put_u32(record(3) + 236, 0x5A5A5A5A);
    resend_at(c.tick);
    EXPECT_EQ(sent.size(), c.sent ? 2u : 0u);
    EXPECT_EQ(stamp(0), c.sent ? c.tick : c.stamp);
    if (!c.sent) continue;
    EXPECT_EQ(sent[0].type(), 14);
    EXPECT_EQ(sent[0].u32(21), c.tick);
    EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kA)});
    EXPECT_EQ(sent[1].to, std::vector<uint32_t>{address_of(kC)});
    EXPECT_EQ(sent[1].bytes, sent[0].bytes);
    EXPECT_EQ(u32(record(1) + 236), 0u) << "the sends' results in the peers' result words";
    EXPECT_EQ(u32(record(3) + 236), 0u);
  }

  // Nobody asks: nothing is sent, the stamp still moves.
  sent.clear();
  put_u8(record(1) + 66, 0);
  put_u8(record(3) + 66, 0);
  put_u32(0x83C13BC0, 0);
  put_u32(record(0) + 62, 1000);
  resend_at(20000);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(stamp(0), 20000u);
}

TEST_F(SharedDataTest, PlayerDataIsStoredAndSentEvenWithoutALocalRecord) {
  constexpr uint32_t kData = 0x83E44000;
  // The values 1 to 94 make a shift by one byte visible at both ends: 1 belongs at +92 and 94 at
  // +185, and in the message at +21 and +114.
  for (uint32_t i = 0; i < 94; ++i) put_u8(kData + i, static_cast<uint8_t>(i + 1));
  put_peers({kLocalId, kA});
  ctx.r4 = kData;
  sub_8251C4C8(ctx, base);
  EXPECT_EQ(u8(record(0) + 92), 1);
  EXPECT_EQ(u8(record(0) + 185), 94);
  EXPECT_EQ(u8(record(0) + 186), 0) << "94 bytes, no more";
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type(), 13);
  ASSERT_EQ(sent[0].bytes.size(), 115u);
  EXPECT_EQ(sent[0].u8(21), 1);
  EXPECT_EQ(sent[0].u8(114), 94);
  EXPECT_EQ(listing_rebuilt(), 1u) << "the host's description follows";

  sent.clear();
  clear_calls();
  put_peers({kA, kB});
  ctx.r4 = kData;
  sub_8251C4C8(ctx, base);
  EXPECT_EQ(u8(record(0) + 92), 0);
  EXPECT_EQ(sent.size(), 2u) << "to both machines";
  EXPECT_EQ(listing_rebuilt(), 0u);
}

TEST_F(SharedDataTest, SharedDataIsStoredAndAcknowledgedToTheFirstMachineUnlessHost) {
  put_peers({kA, kLocalId});
  put_message(18, 149, kA);
  put_u32(kMessage + 21, 0x00C0FFEE);
  // The data runs from +25 to +148 of the message, 124 bytes, and lands at table +1012 to +1135.
  // Its first and last bytes are marked here.
  put_u8(kMessage + 25, 0x51);
  put_u8(kMessage + 148, 0x52);
  put_u8(kTable + 1136, 0x77);  // the sender record after the data
  ctx.r3 = kTable;
  ctx.r4 = kMessage;
  sub_8251C068(ctx, base);
  EXPECT_EQ(u8(kTable + 1012), 0x51);
  EXPECT_EQ(u8(kTable + 1135), 0x52);
  EXPECT_EQ(u8(kTable + 1136), 0x77);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kA)});
  EXPECT_EQ(sent[0].u8(21), 28);
  EXPECT_EQ(sent[0].u32(22), 0x00C0FFEEu);

  sent.clear();
  // The host stores the data too but sends no acknowledgement.
  put_u32(kState + ns::kHostFlag, 1);
  put_u8(kMessage + 25, 0x61);
  ctx.r3 = kTable;
  ctx.r4 = kMessage;
  sub_8251C068(ctx, base);
  EXPECT_EQ(u8(kTable + 1012), 0x61);
  EXPECT_TRUE(sent.empty());
}

TEST_F(SharedDataTest, HostTakesTheAcknowledgingMachineOffTheAwaitedList) {
  put_u32(kState + ns::kHostFlag, 1);
  table().shared_sequence = 41;
  auto acknowledge = [&](uint64_t from, uint32_t sequence) {
    // The counterpart of the acknowledgement sent in the test before: code 28 at +21 and the
    // acknowledged sequence at +22.
    put_message(8, 30, from);
    put_u8(kMessage + 21, 28);
    put_u32(kMessage + 22, sequence);
    ctx.r4 = kMessage;
    sub_8251C138(ctx, base);
  };
  auto awaited = [&] {
    std::vector<uint64_t> out;
    for (const auto& id : table().awaited) out.push_back(id);
    return out;
  };
  table().awaited[0] = kA;
  table().awaited[1] = kB;
  table().awaited[2] = kC;
  // Sequence 40 is behind the table's 41 and takes no one off. With 41, later ids move up and
  // zeros fill the end, so the list stays without gaps.
  acknowledge(kB, 40);  // an older sequence
  EXPECT_EQ(awaited(), (std::vector<uint64_t>{kA, kB, kC, 0}));
  acknowledge(kB, 41);
  EXPECT_EQ(awaited(), (std::vector<uint64_t>{kA, kC, 0, 0}));
  acknowledge(kC, 41);
  acknowledge(kA, 41);
  EXPECT_EQ(awaited(), (std::vector<uint64_t>{0, 0, 0, 0}));

  put_u32(kState + ns::kHostFlag, 0);
  table().awaited[0] = kA;
  acknowledge(kA, 41);
  EXPECT_EQ(awaited(), (std::vector<uint64_t>{kA, 0, 0, 0})) << "only the host keeps the list";
}

}  // namespace
}  // namespace velra::test
