// The answer check: requests to every other machine, repeats to the silent
// ones, the outcome once all answered or after the time-out.
#include "online/session/net_message.h"
#include "peer_senders_fixture.h"

namespace velra::test {
namespace {

constexpr uint64_t kA = 0x00000002000000A1ull;
constexpr uint64_t kB = 0x00000002000000B2ull;
// The check's block holds 16-byte entries with the machine's id at +0, the echoed stamp at +8 and
// the tick of the last send at +12. The entry count is at +64, the outcome at +72, the check's
// stamp at +80 and the request itself at +84.
constexpr uint32_t kList = game::online::kPeerTable + 1712;

class AnswerCheckTest : public PeerSendersTest {
 protected:
  // 0 while the check is waiting, 1 once all have answered, 2 after the time-out.
  uint32_t outcome() { return u32(kList + 72); }
  uint32_t check_stamp() { return u32(kList + 80); }
  uint32_t now() { return game::online::tick_ms(ctx, base); }
  void start() {
    ctx.r3 = kList;
    sub_8251EA38(ctx, base);
  }
  void step() {
    ctx.r3 = kList;
    sub_8251EB58(ctx, base);
  }
  // Stands in for a received answer by writing the stamp that machine echoes.
  void echo(uint32_t entry, uint32_t value) { put_u32(kList + 16 * entry + 8, value); }
};

TEST_F(AnswerCheckTest, StartListsTheOtherMachinesAndRequestsAnAnswerFromEach) {
  // The local player sits between the two others, so the list must close the gap: kB is peer 2 but
  // entry 1.
  put_peers({kA, kLocalId, kB});
  put_u32(kList + 72, 2);  // the outcome of an earlier check
  const uint32_t before = now();
  start();
  EXPECT_EQ(u32(kList + 64), 2u);
  EXPECT_EQ(u64(kList), kA);
  EXPECT_EQ(u64(kList + 16), kB);
  EXPECT_GE(check_stamp(), before);
  EXPECT_EQ(outcome(), 0u);

  // The request: 25 bytes of type 4 carrying the check's stamp, sent stamped.
  EXPECT_EQ(u16(kList + 84), 23);
  EXPECT_EQ(u8(kList + 86), 4);
  EXPECT_EQ(u64(kList + 84 + 13), kLocalId);
  // The stamp fills bytes 21 to 24, the end of the message. The length word says 23 because it
  // leaves out its own two bytes.
  EXPECT_EQ(u32(kList + 84 + 21), check_stamp());
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kA)});
  EXPECT_EQ(sent[1].to, std::vector<uint32_t>{address_of(kB)});
  EXPECT_EQ(sent[0].bytes.size(), 25u);
  EXPECT_NE(sent[0].u64(3), 0u);
  EXPECT_GE(u32(kList + 12), before) << "the send's tick";
}

TEST_F(AnswerCheckTest, AloneTheFirstStepReportsAllAnswered) {
  put_peers({kLocalId});
  start();
  // No step() is needed here: start() already settles the outcome, as an empty list has nobody
  // left to answer.
  EXPECT_EQ(outcome(), 1u);
  EXPECT_TRUE(sent.empty());
}

TEST_F(AnswerCheckTest, OnlyAnEchoOfThisChecksStampCounts) {
  put_peers({kLocalId, kA, kB});
  start();
  echo(0, check_stamp());
  echo(1, check_stamp() - 1);  // an older check's stamp
  step();
  EXPECT_EQ(outcome(), 0u);
  echo(1, check_stamp());
  step();
  EXPECT_EQ(outcome(), 1u);
  sent.clear();
  // Spoiling an echo after the outcome is set shows that a later step neither judges the entries
  // again nor sends requests.
  echo(1, 0);
  step();
  EXPECT_EQ(outcome(), 1u) << "an outcome is final";
  EXPECT_TRUE(sent.empty());
}

TEST_F(AnswerCheckTest, SilentMachinesGetTheRequestAgainAfter200Ms) {
  put_peers({kLocalId, kA});
  start();
  sent.clear();
  step();
  EXPECT_TRUE(sent.empty()) << "just sent";
  const uint32_t long_ago = now() - 1000;
  // Moving the send tick back 1000 ms puts the entry past the 200 ms wait without a real delay.
  put_u32(kList + 12, long_ago);
  step();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, std::vector<uint32_t>{address_of(kA)});
  EXPECT_NE(u32(kList + 12), long_ago);
}

TEST_F(AnswerCheckTest, AMachineGoneFromTheTableKeepsTheCheckWaitingUntilTheTimeOut) {
  put_peers({kLocalId, kA});
  start();
  // The list was filled at the start, so kA's entry stays and can no longer be answered.
  put_peers({kLocalId});
  sent.clear();
  put_u32(kList + 12, now() - 1000);
  step();
  EXPECT_EQ(outcome(), 0u);
  for (const Sent& s : sent) EXPECT_EQ(s.to, std::vector<uint32_t>{0}) << "no address";
  // The time-out is measured from the check's stamp, not from the last send, so repeated requests
  // do not prolong the wait.
  put_u32(kList + 80, now() - 5001);
  step();
  EXPECT_EQ(outcome(), 2u);
}

}  // namespace
}  // namespace velra::test
