// The session information announcement: the wait for the check object, the
// first announcement with its pending list, the repeats every 500 ms and the
// final states.
#include <string>

#include "network_session_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83C11D10;
// The text check object: two completion blocks of 28 bytes, then its state
// word at +76 (0 not started, 1 verifying, 2 accepted, 4 failed).
constexpr uint32_t kCheckSize = 80;
constexpr uint32_t kCheckState = 76;
constexpr uint32_t kChecking = 1, kAccepted = 2, kFailed = 4;
constexpr uint32_t kTextB = 0x83C11CE4;

class SessionAnnouncementTest : public NetworkSessionFixture {
 protected:
  void SetUp() override {
    NetworkSessionFixture::SetUp();
    root().matchmaker.created = 1;
    put_u32(kRecord, 1);
    new_check(kAccepted);
  }
  // A check object on the heap (the announcement destroys it) in `state`.
  void new_check(uint32_t state) {
    ctx.r3 = kCheckSize;
    sub_829A5078(ctx, base);
    check_ = guest::r32(ctx.r3);
    guest::fill_guest(base, check_, 0, kCheckSize);
    put_u32(check_ + kCheckState, state);
    if (state == kChecking) put_u32(check_, game::online::kPending);  // request 0 runs
    put_u32(kRecord + 68, check_);
  }
  void step() {
    ctx.r3 = kRecord;
    sub_825218E0(ctx, base);
  }
  uint32_t state() const { return u32(kRecord); }
  uint64_t pending(uint32_t i) const { return u64(kRecord + 72 + 8 * i); }
  bool destroyed() const { return u32(kRecord + 68) == 0; }
  void put_wide(uint32_t at, std::u16string_view text) {
    for (uint32_t i = 0; i < text.size(); ++i) put_u16(at + 2 * i, text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }

  uint32_t check_ = 0;
};

TEST_F(SessionAnnouncementTest, FinishedCheckAnnouncesToEveryOtherPeer) {
  put_peers({kLocalId, kA, kB});
  table().peers[2].address = 0;                                          // B has no address yet
  for (uint32_t i = 0; i < 32; ++i) put_u16(kRecord + 4 + 2 * i, u'a');  // no terminator
  put_string(kRoot + 7092, "NameOfTwentyChars!!!");
  put_wide(kTextB, u"Bay");
  const uint32_t before = now();
  step();
  EXPECT_EQ(state(), 2u);
  EXPECT_TRUE(destroyed()) << "the accepted check is destroyed";
  EXPECT_EQ(pending(0), kA);
  EXPECT_EQ(pending(1), kB);
  EXPECT_EQ(pending(2), 0u);
  const uint32_t stamp = u32(kRecord + 104);
  EXPECT_LE(stamp - before, 100u);
  ASSERT_EQ(sent.size(), 1u) << "only to a peer with an address";
  const Sent& m = sent[0];
  EXPECT_EQ(m.to, 0x0A000002u);
  ASSERT_EQ(m.bytes.size(), 149u);
  EXPECT_EQ(m.bytes[2], 18);
  EXPECT_EQ(m.u32(21), stamp);
  EXPECT_EQ(m.bytes[25 + 2 * 30 + 1], 'a');
  EXPECT_EQ(m.bytes[25 + 2 * 31 + 1], 0) << "text A ends in its last unit";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m.bytes[89])), "NameOfTwentyCha");
  EXPECT_EQ(m.bytes[105 + 5], 'y');
  EXPECT_EQ(m.bytes[105 + 7], 0);
  // The local machine took it as received: the texts land at +1012.
  EXPECT_EQ(u16(kTable + 1012), u'a');
}

TEST_F(SessionAnnouncementTest, AloneTheAnnouncementIsAcknowledgedNextFrame) {
  put_peers({kLocalId});
  step();
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(pending(0), 0u);
  EXPECT_TRUE(sent.empty());
  step();
  EXPECT_EQ(state(), 3u);
}

TEST_F(SessionAnnouncementTest, CheckResultsOtherThanDoneEndOrWait) {
  struct Case {
    uint32_t check_state;  // polls as 0x80004005, 1 and 997
    uint32_t state;
    bool destroyed;
  } cases[] = {{kFailed, 4, true}, {0, 5, true}, {kChecking, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check_state);
    put_u32(kRecord, 1);
    new_check(c.check_state);
    step();
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(destroyed(), c.destroyed);
    EXPECT_TRUE(sent.empty());
  }
}

TEST_F(SessionAnnouncementTest, PendingPeersHearItAgainAfterMoreThan500Ms) {
  put_peers({kLocalId, kA, kB});
  put_u32(kRecord, 2);
  put_u32(kRecord + 104, 0x1234);
  put_u64(kRecord + 72, kB);
  put_u64(kRecord + 80, kC);  // no peer: skipped
  put_u32(kRecord + 108, now() - 100);
  step();
  EXPECT_TRUE(sent.empty());
  put_u32(kRecord + 108, now() - 501);
  step();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, 0x0A000003u);
  EXPECT_EQ(sent[0].u32(21), 0x1234u) << "the first stamp";
  EXPECT_LE(now() - u32(kRecord + 108), 100u);
  EXPECT_EQ(state(), 2u);
}

TEST_F(SessionAnnouncementTest, WithoutThePlatformSessionTheRecordIsFrozen) {
  root().matchmaker.created = 0;
  step();
  EXPECT_EQ(state(), 1u);
  EXPECT_FALSE(destroyed()) << "the accepted check is not even polled";
  put_u32(kRecord, 2);
  step();
  EXPECT_EQ(state(), 2u);
}

}  // namespace
}  // namespace velra::test
