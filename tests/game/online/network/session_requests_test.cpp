// Session start and end, membership queues and their pump, and session
// deletion.
#include <gtest/gtest.h>

#include "matchmaker_fixture.h"

namespace velra::test {
namespace {

using game::online::kNoHandle;

class SessionStartEndTest : public MatchmakerFixture {
 protected:
  void SetUp() override {
    MatchmakerFixture::SetUp();
    mm().session = 0x5100;
    mm().state = 2;
  }
};

// The start goes out once: a refused start (the offline platform's 1627) is
// a failure state with the phase untouched, and a second start answers 0
// at once without a request. A start refused as busy has not gone out: the
// next start, once the other request is over, asks the platform.
TEST_F(SessionStartEndTest, StartGoesOutAtMostOnce) {
  root().phase = 11;
  EXPECT_EQ(run(sub_8252A200), 1627u);
  EXPECT_EQ(mm().state, 138u);
  EXPECT_EQ(root().phase, 11u);
  EXPECT_EQ(mm().started, 1u);
  mm().state = 2;
  EXPECT_EQ(run(sub_8252A200), 0u);
  EXPECT_EQ(mm().state, 2u);

  mm().started = 0;
  mm().state = 70;
  mm().completion_routine = 0x82419100;  // a search outstanding
  EXPECT_EQ(run(sub_8252A200), 170u);
  EXPECT_EQ(mm().started, 0u);
  EXPECT_EQ(mm().state, 70u);
  EXPECT_EQ(run(sub_8252A200), 170u) << "still busy: refused again";
  mm().completion_routine = 0;
  mm().state = 2;
  platform(kSessionStart, 0);
  EXPECT_EQ(run(sub_8252A200), 0u);
  EXPECT_EQ(mm().started, 1u);
  EXPECT_EQ(mm().state, 3u) << "started now";
}

// Completions: 0 is code 2 (start) / code 1 (end, phase 10), another result
// a failure state; the end without a session is refused (state 139) with
// the phase untouched; an end while a request is pending is busy.
TEST_F(SessionStartEndTest, CompletionsAndFailures) {
  root().phase = 11;
  EXPECT_EQ(run(sub_8252A300, 0), 0u);
  EXPECT_EQ(mm().state, 3u);
  EXPECT_EQ(run(sub_8252A430, 0), 0u);
  EXPECT_EQ(mm().state, 2u);
  EXPECT_EQ(root().phase, 10u);
  EXPECT_EQ(run(sub_8252A300, 5), 5u);
  EXPECT_EQ(mm().state, 138u);
  EXPECT_EQ(run(sub_8252A430, 9), 9u);
  EXPECT_EQ(mm().state, 139u);

  root().phase = 11;
  mm().state = 2;
  mm().session = kNoHandle;
  EXPECT_EQ(run(sub_8252A358), 1627u);
  EXPECT_EQ(mm().state, 139u);
  EXPECT_EQ(root().phase, 11u);
  EXPECT_EQ(root().pending_phase, 39u);

  mm().state = 75;
  mm().completion_routine = 0x8252A430;
  EXPECT_EQ(run(sub_8252A358), 170u);
  EXPECT_EQ(mm().state, 75u);
}

class MembershipRequestTest : public MatchmakerFixture {
 protected:
  static constexpr uint32_t kAdd = kMm + 6960;
  static constexpr uint32_t kFlagVector = kMm + 6976;
  static constexpr uint32_t kRemove = kMm + 6992;
  static constexpr uint64_t kA = 0x1111000000000001ull;
  static constexpr uint64_t kB = 0x2222000000000002ull;
  static constexpr uint64_t kC = 0x3333000000000003ull;

  uint32_t add(uint64_t id, uint32_t flag) { return run(sub_82529658, id, flag); }
  uint32_t remove(uint64_t id) { return run(sub_825298C0, id); }
  void pump() { run(sub_82527F48); }
};

// An id is in at most one queue, once, with its flag at the same index.
TEST_F(MembershipRequestTest, QueuesKeepEachIdOnce) {
  EXPECT_EQ(add(kA, 0), 0u);
  EXPECT_EQ(add(kB, 1), 0u);
  EXPECT_EQ(add(kA, 1), 87u);
  EXPECT_EQ(ids(kAdd), (std::vector<uint64_t>{kA, kB}));
  EXPECT_EQ(words(kFlagVector), (std::vector<uint32_t>{1, 1}));

  EXPECT_EQ(remove(kA), 0u);  // taken out of the add queue with its flag
  EXPECT_EQ(ids(kAdd), (std::vector<uint64_t>{kB}));
  EXPECT_EQ(words(kFlagVector), (std::vector<uint32_t>{1}));
  EXPECT_EQ(remove(kA), 87u);
  EXPECT_EQ(remove(kC), 0u);
  EXPECT_EQ(ids(kRemove), (std::vector<uint64_t>{kA, kC}));

  EXPECT_EQ(add(kA, 0), 0u);  // moves back from the remove queue
  EXPECT_EQ(ids(kRemove), (std::vector<uint64_t>{kC}));
  EXPECT_EQ(ids(kAdd), (std::vector<uint64_t>{kB, kA}));
  EXPECT_EQ(words(kFlagVector), (std::vector<uint32_t>{1, 0}));

  // Added and removed before the pump: nothing is sent for it.
  EXPECT_EQ(remove(kB), 0u);
  EXPECT_EQ(remove(kA), 0u);
  EXPECT_EQ(remove(kC), 87u);
  EXPECT_TRUE(ids(kAdd).empty());
  EXPECT_TRUE(words(kFlagVector).empty());
  EXPECT_EQ(ids(kRemove), (std::vector<uint64_t>{kC, kB, kA}));
}

// The pump empties both queues in one frame: one join and one leave
// request. The offline platform refuses both, so neither leaves a node;
// a node still pending stays until its block finishes.
TEST_F(MembershipRequestTest, PumpSendsOneJoinAndOneLeave) {
  mm().session = 0x5100;
  add(kA, 0);
  add(kB, 1);
  add(kC, 0);
  remove(0x44);
  remove(0x55);
  pump();
  EXPECT_TRUE(ids(kAdd).empty());
  EXPECT_TRUE(words(kFlagVector).empty());
  EXPECT_TRUE(ids(kRemove).empty());
  EXPECT_TRUE(nodes(kMemberships).empty());
  EXPECT_EQ(mm().memberships.size, 0u);

  const uint32_t node = put_node(kMemberships, 997, 0x82529650);
  pump();
  EXPECT_EQ(nodes(kMemberships), (std::vector<uint32_t>{node}));
  put_u32(node + 8, 0);
  pump();
  EXPECT_TRUE(nodes(kMemberships).empty());
  EXPECT_EQ(mm().memberships.size, 0u);
}

class SessionDeletionTest : public MatchmakerFixture {
 protected:
  uint32_t erase(uint32_t word) { return run(sub_825288E8, word); }
};

TEST_F(SessionDeletionTest, NoHandleCreatesNoNode) {
  EXPECT_EQ(erase(kHandle), 0u);
  EXPECT_TRUE(nodes(kDeletions).empty());
  EXPECT_TRUE(seen[kSessionDelete].empty());
}

// Any deletion ends a migration whose low two bits are set.
TEST_F(SessionDeletionTest, DeletionEndsAMigrationUnderWay) {
  for (uint32_t state : {5u, 6u, 7u, 9u, 10u, 11u}) {
    mm().migration_state = state;
    mm().migration_frames = 30;
    erase(kHandle);
    EXPECT_EQ(mm().migration_state, 0u) << state;
    EXPECT_EQ(mm().migration_frames, 0u) << state;
  }
  mm().migration_state = 4;
  mm().migration_frames = 30;
  erase(kHandle);
  EXPECT_EQ(mm().migration_state, 4u);
  EXPECT_EQ(mm().migration_frames, 30u);
}

// The offline console refuses every deletion at once: the node made for it
// goes again, the nodes of earlier deletions stay, and the word is freed.
TEST_F(SessionDeletionTest, RefusedDeletionLeavesNoNodeAndFreesTheWord) {
  const uint32_t older = put_node(kDeletions, 997, 0x7001);
  mm().second_session = 0x5200;
  EXPECT_EQ(erase(kSecondHandle), 1627u);
  EXPECT_EQ(mm().second_session, kNoHandle);
  EXPECT_EQ(nodes(kDeletions), std::vector<uint32_t>{older});
  EXPECT_EQ(u32(older + 8 + 28), 0x7001u);

  mm().session = 0x5100;
  EXPECT_EQ(erase(kHandle), 1627u);
  EXPECT_EQ(mm().session, kNoHandle);
  EXPECT_EQ(nodes(kDeletions), std::vector<uint32_t>{older});
}

TEST_F(SessionStartEndTest, EndPendingThenCompletes) {
  platform(kSessionEnd, 997);
  EXPECT_EQ(run(sub_8252A358), 997u);
  EXPECT_EQ(seen[kSessionEnd][0][1], kBlock);
  EXPECT_EQ(mm().state, 75u);
  EXPECT_EQ(mm().completion_routine, 0x8252A430u);
  EXPECT_EQ(run(sub_8252A358), 170u);
  EXPECT_EQ(seen[kSessionEnd].size(), 1u);
  EXPECT_EQ(run(sub_8252A430, 0), 0u);
  EXPECT_EQ(mm().state, 2u);
  EXPECT_EQ(run(sub_8252A430, 9), 9u);
  EXPECT_EQ(mm().state, 139u);
}

// Immediate results: 0 is code 2 / code 1, another answer a direct
// failure state with the phase untouched.
TEST_F(SessionStartEndTest, ImmediateResultsAndFailures) {
  root().phase = 11;
  platform(kSessionStart, 0);
  EXPECT_EQ(run(sub_8252A200), 0u);
  EXPECT_EQ(mm().state, 3u);

  platform(kSessionEnd, 0);
  EXPECT_EQ(run(sub_8252A358), 0u);
  EXPECT_EQ(mm().state, 2u);
  EXPECT_EQ(root().phase, 10u);

  root().phase = 11;
  mm().started = 0;
  platform(kSessionStart, 0x80004005);
  EXPECT_EQ(run(sub_8252A200), 0x80004005u);
  EXPECT_EQ(mm().state, 138u);
  EXPECT_EQ(run(sub_8252A300, 5), 5u);
  EXPECT_EQ(mm().state, 138u);

  // End with no session: the platform's error, state 139.
  mm().session = kNoHandle;
  platform(kSessionEnd, 0x80070006);
  EXPECT_EQ(run(sub_8252A358), 0x80070006u);
  EXPECT_EQ(mm().state, 139u);
  EXPECT_EQ(root().phase, 11u);
  EXPECT_EQ(root().pending_phase, 39u);
}
// A pending deletion keeps the handle in its node (at the front) and frees
// the word; one finished at once leaves no node.
TEST_F(SessionDeletionTest, PendingAndImmediateDeletions) {
  const uint32_t older = put_node(kDeletions, 997, 0x7001);
  mm().second_session = 0x5200;
  platform(kSessionDelete, 997);
  EXPECT_EQ(erase(kSecondHandle), 997u);
  EXPECT_EQ(mm().second_session, kNoHandle);
  const auto list = nodes(kDeletions);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], older);
  EXPECT_EQ(u32(list[0] + 8 + 28), 0x5200u);
  EXPECT_EQ(seen[kSessionDelete][0][0], 0x5200u);
  EXPECT_EQ(seen[kSessionDelete][0][1], list[0] + 8);

  mm().session = 0x5100;
  platform(kSessionDelete, 0x80004005);
  EXPECT_EQ(erase(kHandle), 0x80004005u);
  EXPECT_EQ(mm().session, kNoHandle);
  EXPECT_EQ(nodes(kDeletions), list);
}
}  // namespace
}  // namespace velra::test
