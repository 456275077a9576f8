// The new host's announcement: the awaited players and their addresses, the
// message (at most four peers whatever the count word says), and the wait
// test's limits and reminders.
#include "online/network/session_moves_fixture.h"

namespace velra::test {
namespace {

// Checks how a host migration is announced and then waited out. begin() fills the awaited list
// from the peer table, stamps the ready time and ticks and sends the announcement, so the peers
// must be placed first. wait_test() works on that same migration state and either ends the wait or
// sends reminders. The timing tests skip begin() and write the state directly, setting ticks back
// instead of sleeping.
constexpr uint64_t kNonce = 0x0102030405060708ull;
constexpr uint64_t kSessionId = 0x1112131415161718ull;

class MigrationAnnouncementTest : public SessionMovesFixture {
 protected:
  void SetUp() override {
    SessionMovesFixture::SetUp();
    mm().nonce = kNonce;
    put_u64(kMm + 8, kSessionId);
    for (uint32_t i = 0; i < 16; ++i) put_u8(kMm + 52 + i, static_cast<uint8_t>(0xC0 + i));
    table().revision = 0x0000BEEF;
  }
  void begin() {
    ctx.r3 = kRecord;
    sub_82527080(ctx, base);
  }
  // Returns 1 once the wait is over and 0 while it goes on. Ending it also sets the ready time
  // back to 0.
  uint32_t wait_test(uint32_t record = kRecord) {
    ctx.r3 = record;
    sub_825271C8(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<uint64_t> awaited() {
    return {migration().awaited.begin(), migration().awaited.end()};
  }
};

TEST_F(MigrationAnnouncementTest, BeginningAwaitsTheOtherPlayersAndAnnouncesTheSession) {
  put_peers({kA, kLocalId, kB, kC});
  migration().awaited.append(0x99);  // a list left over is emptied first
  const uint32_t before = orun::GetTickCountMs();
  begin();
  EXPECT_EQ(awaited(), (std::vector<uint64_t>{kA, kB, kC}));
  EXPECT_NE(migration().ready_time.get(), 0u);
  EXPECT_GE(migration().ready_tick.get(), before);
  const std::vector<Sent> sent = sends();
  ASSERT_EQ(sent.size(), 3u);
  // Addresses follow table order, 0x0A000001 plus the index; the gap at 0x0A000002 is the local
  // player in slot 1.
  EXPECT_EQ((std::vector<uint32_t>{sent[0].to, sent[1].to, sent[2].to}),
            (std::vector<uint32_t>{0x0A000001, 0x0A000003, 0x0A000004}));
  EXPECT_EQ(sent[1].bytes, sent[0].bytes) << "one message to all";
  const Sent& s = sent[0];
  // A 58-byte head and 62 bytes for each of four peers: 58 + 62 * 4 = 306. The local player is
  // listed too, though nothing is sent to it.
  ASSERT_EQ(s.bytes.size(), 306u);
  EXPECT_EQ(s.bytes[2], 20);
  EXPECT_EQ(s.u64(3), migration().ready_time.get());
  EXPECT_EQ(s.u64(13), kLocalId);
  EXPECT_EQ(s.u64(21), kNonce);
  EXPECT_EQ(s.u64(29), kSessionId);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(s.bytes[37 + i], 0xC0 + i) << i;
  EXPECT_EQ(s.bytes[53], 4);
  // The revision takes the four bytes from 54; the shift drops the first four of the peer list.
  EXPECT_EQ(s.u64(54) >> 32, 0xBEEFu);
  EXPECT_EQ(s.bytes[58 + 62 * 3 + 4], '3') << "the fourth peer's name";
  EXPECT_GE(migration().reminder_tick.get(), before);
}

// A damaged count word: four peers are read and announced, no more.
TEST_F(MigrationAnnouncementTest, ACountWordAboveFourReadsFourPeers) {
  put_peers({kLocalId, kA, kB, kC});
  // Must follow put_peers, which stores the true count of 4. Nine peers would make 58 + 62 * 9 =
  // 616 bytes.
  table().count = 9;
  begin();
  EXPECT_EQ(awaited(), (std::vector<uint64_t>{kA, kB, kC}));
  const std::vector<Sent> sent = sends();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].bytes.size(), 306u);
  EXPECT_EQ(sent[0].bytes[53], 4);
}

TEST_F(MigrationAnnouncementTest, AloneNobodyIsAwaitedOrAnnouncedTo) {
  put_peers({kLocalId});
  begin();
  EXPECT_TRUE(awaited().empty());
  EXPECT_TRUE(sends().empty());
  EXPECT_EQ(wait_test(), 1u);
  EXPECT_EQ(migration().ready_time.get(), 0u);
}

TEST_F(MigrationAnnouncementTest, TheWaitEndsWithoutRecordOrAwaitedPlayersOrAfterTenSeconds) {
  EXPECT_EQ(wait_test(0), 1u) << "no record";
  put_peers({kLocalId, kA, kB});
  const uint32_t now = orun::GetTickCountMs();
  struct Case {
    const char* what;
    uint32_t since_begin;
    bool awaiting;
    uint32_t result;
  };
  // The begin tick becomes now minus since_begin. For 0u - 5u that is now + 5, so the elapsed time
  // wraps to about 4,294,967,291, far past the limit. The 9,500 case leaves 500 ms for the test
  // itself to run.
  const Case cases[] = {
      {"answered", 100, false, 1},
      {"exactly 10,000 ms", 10000, true, 1},
      {"a begin tick just ahead: the unsigned difference is huge", 0u - 5u, true, 1},
      {"9,500 ms", 9500, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    migration().ready_time = 77;
    migration().ready_tick = now - c.since_begin;
    migration().reminder_tick = now;
    migration().awaited.clear();
    if (c.awaiting) migration().awaited.append(kA);
    EXPECT_EQ(wait_test(), c.result);
    EXPECT_EQ(migration().ready_time.get(), c.result == 1 ? 0u : 77u);
  }
}

// Reminders go at most once a second, only to awaited players still in the
// table; a player who left stays awaited.
TEST_F(MigrationAnnouncementTest, RemindersGoOnceASecondToTheAwaitedPlayersStillThere) {
  put_peers({kLocalId, kA, kC});
  const uint32_t now = orun::GetTickCountMs();
  struct Case {
    uint32_t since_reminder;
    bool reminded;
  };
  for (const Case c : {Case{900, false}, Case{1000, true}}) {
    SCOPED_TRACE(c.since_reminder);
    sends();
    migration().ready_tick = now;
    migration().reminder_tick = now - c.since_reminder;
    migration().awaited.clear();
    // kB is awaited but not in the table, so no address is known for it; kA and kC in slots 1 and
    // 2 give the two addresses below.
    for (uint64_t id : {kA, kB, kC}) migration().awaited.append(id);
    EXPECT_EQ(wait_test(), 0u);
    EXPECT_EQ(awaited().size(), 3u);
    const std::vector<Sent> sent = sends();
    if (!c.reminded) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to, 0x0A000002u);
    EXPECT_EQ(sent[1].to, 0x0A000003u);
    EXPECT_GE(migration().reminder_tick.get(), now);
  }
}

}  // namespace
}  // namespace velra::test
