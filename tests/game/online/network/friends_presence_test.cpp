// The friends list (start, per-frame step, refresh, buffer kept or grown,
// release) and the presence query (the id list, a restart, its completion).
#include <vector>

#include "online/network/friends_presence.h"
#include "online_user_fixture.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

// Drives the friends enumeration and the presence query through their entry points and reads the
// results back from their records in guest memory. A test sets up a state, calls a routine with
// the record's address and checks the state, stamp, count and handle. No real request runs: the
// operation block at +4 of either record is written by hand, with 997 for pending or through
// finish() for an ended one. New requests are refused, so a restart shows up as state 5 for the
// friends list and as a cleared busy word for the query.
constexpr uint32_t kIdProvider = 0x82419100;
constexpr uint64_t kLocal = 0x0009000000000777ull;
constexpr uint64_t kA = 0x1111000000000001ull, kB = 0x2222000000000002ull,
                   kC = 0x3333000000000003ull;

class FriendsPresenceTest : public OnlineUserFixture {
 protected:
  void SetUp() override {
    OnlineUserFixture::SetUp();
    // The provider word has to hold the same address that is faked next; a call through it then
    // answers kLocal.
    put_u32(game::online::kNetworkLocalIdProvider, kIdProvider);
    fake(kIdProvider, std::function<void(PPCContext&, uint8_t*)>(
                          [](PPCContext& c, uint8_t*) { c.r3 = kLocal; }));
  }
  uint32_t start_friends() {
    ctx.r3 = kFriends;
    sub_8252B4D0(ctx, base);
    return guest::r32(ctx.r3);
  }
  void step_friends() {
    ctx.r3 = kFriends;
    sub_8252B3F8(ctx, base);
  }
  void start_presence() {
    ctx.r3 = kPresence;
    sub_8252B5C0(ctx, base);
  }
  // Writes an ended operation: the first word becomes 0 on success and 1223 on any error, with the
  // length at +4 and the error itself at +24. Error 0x80070005 thus leaves 1223 in front and
  // 0x80070005 at +24.
  void finish(uint32_t block, uint32_t error, uint32_t length) {
    put_u32(block, error == 0 ? 0 : 1223);
    put_u32(block + 4, length);
    put_u32(block + 24, error);
  }
  // The count word is stored as given and need not match the number of ids, so a test can claim 9
  // peers after writing four.
  void put_peers(std::vector<uint64_t> ids, uint32_t count_word) {
    for (size_t i = 0; i < ids.size(); ++i) game::online::peer_table(base).peers[i].id = ids[i];
    put_u32(game::online::kPeerCount, count_word);
  }
  game::online::FriendsList& friends() { return root().friends; }
  game::online::PresenceQuery& presence() { return root().presence; }
};

TEST_F(FriendsPresenceTest, StartAnswersByStateAndARefusedEnumeratorFails) {
  friends().state = 0;
  EXPECT_EQ(start_friends(), 0u);
  friends().state = 2;
  EXPECT_EQ(start_friends(), 1u);
  EXPECT_EQ(friends().state, 2u) << "no second enumeration";
  friends().state = 3;
  // Stamps are checked as unsigned distances from a tick read before the call, which also holds
  // across a tick wrap. With before 1000 and now 1005, a stamp of 1003 gives 3 and passes, while
  // an old stamp of 990 gives 4294967286 and fails.
  const uint32_t before = tick();
  EXPECT_EQ(start_friends(), 0u);
  EXPECT_EQ(friends().state, 5u) << "not left enumerating over an old block";
  EXPECT_LE(friends().stamp - before, tick() - before);
}

// The console refuses the enumerator: the kept buffer stays for the next
// try and the handle word is closed.
TEST_F(FriendsPresenceTest, RefusedEnumeratorKeepsTheBufferAndClosesTheHandle) {
  friends().state = 3;
  friends().handle = 0x4A4A;
  const uint32_t kept = crt::heap_allocate(base, 64);
  friends().buffer = kept;
  EXPECT_EQ(start_friends(), 0u);
  EXPECT_EQ(friends().state, 5u);
  EXPECT_EQ(friends().buffer, kept);
  EXPECT_EQ(friends().handle, 0u);
}

TEST_F(FriendsPresenceTest, StepCollectsTheEnumerationAndClosesTheHandle) {
  struct Case {
    uint32_t error, length, state, count, succeeded;
  };
  // Both operations report a length of 37. Success takes it as the count; the error keeps the 6
  // set beforehand and ends in state 5.
  const Case cases[] = {{0, 37, 3, 37, 1}, {0x80070005, 37, 5, 6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Wipes the previous case's result, including its operation block, so succeeded has to be set
    // by this step.
    guest::fill_guest(base, kFriends, 0, 52);
    friends().state = 2;
    friends().count = 6;
    friends().handle = 0x4A4A;
    finish(kFriends + 4, c.error, c.length);
    const uint32_t before = tick();
    step_friends();
    EXPECT_EQ(friends().state, c.state);
    EXPECT_EQ(friends().count, c.count);
    EXPECT_EQ(friends().succeeded, c.succeeded);
    EXPECT_EQ(friends().handle, 0u);
    EXPECT_LE(friends().stamp - before, tick() - before);
  }
  // Still pending: nothing moves.
  friends().state = 2;
  put_u32(kFriends + 4, 997);
  step_friends();
  EXPECT_EQ(friends().state, 2u);
}

TEST_F(FriendsPresenceTest, RefreshComesTenSecondsAfterTheLastEndUnsigned) {
  struct Case {
    uint32_t state;
    int32_t age;  // ms since the stamp; negative: a stamp past the tick
    size_t asked;
  };
  // A refresh asks the console, which refuses: state 5, stamped now.
  const Case cases[] = {
      {3, 10001, 1}, {4, 12000, 1}, {1, 10001, 1}, {3, 5000, 0}, {0, 20000, 0}, {5, -1000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    friends().state = c.state;
    // An age of -1000 puts the stamp 1000 ms ahead of the tick. The unsigned age is then
    // 4294966296, far above 10000, so the step refreshes at once instead of waiting for the tick
    // to catch up.
    const uint32_t stamp = tick() - static_cast<uint32_t>(c.age);
    friends().stamp = stamp;
    const uint32_t before = tick();
    step_friends();
    if (c.asked != 0) {
      EXPECT_EQ(friends().state, 5u);
      // The case that starts in state 5 would pass the state check without a refresh. The stamp
      // proves it: left 1000 ms ahead, it would exceed the few milliseconds allowed here.
      EXPECT_LE(friends().stamp - before, tick() - before);
    } else {
      EXPECT_EQ(friends().state, c.state);
      EXPECT_EQ(friends().stamp, stamp);
    }
  }
}

TEST_F(FriendsPresenceTest, ExitReleaseCancelsARunningEnumerationAndKeepsTheBuffer) {
  friends().state = 2;
  friends().handle = 0x4A4A;
  const uint32_t buffer = crt::heap_allocate(base, 64);
  friends().buffer = buffer;
  put_u32(kFriends + 4, 997);
  friends().count = 4;
  friends().succeeded = 1;
  ctx.r3 = kFriends;
  sub_8252B388(ctx, base);
  EXPECT_NE(u32(kFriends + 4), 997u);
  EXPECT_EQ(friends().state, 0u);
  EXPECT_EQ(friends().buffer, 0u);
  EXPECT_EQ(friends().count, 0u);
  EXPECT_EQ(friends().succeeded, 0u);
  EXPECT_EQ(friends().handle, 0u);
  // The release zeroes the record's buffer word, yet the heap still reports a size for the block,
  // so it was not freed.
  EXPECT_NE(crt::heap_block_size(base, buffer), 0u);
}

// The console refuses the query: nothing runs, the last result is dropped and
// the query stamped; the refusal (not 0) leaves the handle word alone.
TEST_F(FriendsPresenceTest, RefusedPresenceQueryDropsTheLastResultAndStamps) {
  put_peers({kA, kLocal, kB, kC}, 9);  // a count past the table
  presence().succeeded = 1;
  presence().handle = 0x4B4B;
  presence().stamp = 0;
  const uint32_t before = tick();
  start_presence();
  EXPECT_EQ(presence().busy, 0u);
  EXPECT_EQ(presence().succeeded, 0u);
  EXPECT_EQ(presence().handle, 0x4B4Bu);
  EXPECT_EQ(presence().buffer, 0u);
  EXPECT_LE(presence().stamp - before, tick() - before);
}

// A lone peer starts no query, but the stamp still moves. The kept succeeded word tells this path
// from a refused query, which clears it.
TEST_F(FriendsPresenceTest, PresenceNeedsTwoPeersAndStampsOtherwise) {
  put_peers({kLocal}, 1);
  presence().stamp = 0;
  presence().succeeded = 1;
  const uint32_t before = tick();
  start_presence();
  EXPECT_EQ(presence().succeeded, 1u) << "no query";
  EXPECT_LE(presence().stamp - before, tick() - before);
}

// The first word leaving 997 shows the cancel, and the zero handle shows the close. The restarted
// query is then refused, which is why busy ends at 0.
TEST_F(FriendsPresenceTest, PresenceRestartCancelsTheRunningQueryBeforeClosingIt) {
  put_peers({kLocal, kA}, 2);
  presence().busy = 1;
  presence().handle = 0x4B4B;
  put_u32(kPresence + 4, 997);
  start_presence();
  EXPECT_NE(u32(kPresence + 4), 997u);
  EXPECT_EQ(presence().handle, 0u);
  EXPECT_EQ(presence().busy, 0u);
}

// Success takes the count 2 from the operation's length. An error drops the old 7 to 0, unlike the
// friends list, which keeps its previous count.
TEST_F(FriendsPresenceTest, PresenceCompletionKeepsTheCountOnlyOnSuccess) {
  struct Case {
    uint32_t error, count, succeeded;
  };
  for (const Case& c : {Case{0, 2, 1}, Case{0x80070005, 0, 0}}) {
    SCOPED_TRACE(c.error);
    presence().busy = 1;
    presence().count = 7;
    presence().handle = 0x4B4B;
    finish(kPresence + 4, c.error, 2);
    game::online::presence_query_step(ctx, base, kPresence);
    EXPECT_EQ(presence().busy, 0u);
    EXPECT_EQ(presence().count, c.count);
    EXPECT_EQ(presence().succeeded, c.succeeded);
    EXPECT_EQ(presence().handle, 0u);
  }
}

}  // namespace
}  // namespace velra::test
