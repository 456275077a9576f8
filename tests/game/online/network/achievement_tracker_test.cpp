// The achievement trackers: the queue and its write, the per-frame step, the
// enumeration start for online accounts only, the reset and the release.
#include <vector>

#include "online/network/achievement_tracker.h"
#include "online_user_fixture.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

using game::online::AchievementTracker;
using game::online::tracker_address;

constexpr uint64_t kGuestBit = 1ull << 54;

class AchievementTrackerTest : public OnlineUserFixture {
 protected:
  void SetUp() override {
    OnlineUserFixture::SetUp();
    for (uint32_t u = 0; u < 4; ++u) {
      tracker(u).user = u;
      tracker(u).state = 4;
    }
    answers[kAchievementWrite] = [this](PPCContext& c, uint8_t*) {
      writes.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
      c.r3 = 997;
    };
    // The enumerator answers 0 with 256 bytes and handle 0x4C4C.
    answers[kAchievementEnumerator] = [this](PPCContext& c, uint8_t* b) {
      enumerated_ids.push_back(c.r5);
      guest::store_u32(b, guest::r32(c.r9), 256);
      guest::store_u32(b, guest::r32(c.r10), 0x4C4C);
      c.r3 = 0;
    };
  }
  AchievementTracker& tracker(uint32_t u) {
    return guest::at<AchievementTracker>(base, tracker_address(u));
  }
  void award(uint32_t user, uint32_t id) {
    ctx.r3 = user;
    ctx.r4 = id;
    sub_8252C1E0(ctx, base);
  }
  void ids_are(uint64_t id) {
    answers[kPlayerId] = [id](PPCContext& c, uint8_t* b) {
      guest::store_u64(b, guest::r32(c.r4), id);
      c.r3 = 0;
    };
  }
  struct Write {
    uint32_t count, queue, block;
  };
  std::vector<Write> writes;
  std::vector<uint64_t> enumerated_ids;
};

TEST_F(AchievementTrackerTest, NinthAwardIsRefusedAndTheRecordKeepsItsTail) {
  for (uint32_t i = 0; i < 8; ++i) award(1, 30 + i);
  tracker(1).enumerated = 1;
  tracker(1).count = 7;
  award(1, 99);
  EXPECT_EQ(tracker(1).queued, 8u);
  EXPECT_EQ(tracker(1).awards[7].achievement, 37u);
  EXPECT_EQ(tracker(1).enumerated, 1u);
  EXPECT_EQ(tracker(1).count, 7u);
  EXPECT_TRUE(writes.empty()) << "not enumerated: the queue waits";
}

TEST_F(AchievementTrackerTest, EighthAwardIsWrittenAtOnceFewerAtTheNextStep) {
  tracker(2).state = 2;
  for (uint32_t i = 0; i < 7; ++i) award(2, 40 + i);
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(tracker(2).awards[6].user, 2u);
  award(2, 47);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].count, 8u);
  EXPECT_EQ(writes[0].queue, tracker_address(2) + 48);
  EXPECT_EQ(writes[0].block, tracker_address(2) + 4);
  EXPECT_EQ(tracker(2).queued, 0u);
  EXPECT_EQ(tracker(2).state, 3u);
  // Three awards in state 2 wait for the frame step.
  tracker(0).state = 2;
  for (uint32_t i = 0; i < 3; ++i) award(0, 50 + i);
  EXPECT_EQ(writes.size(), 1u);
  put_u32(tracker_address(2) + 4, 997);  // user 2's write still runs
  sub_8252C068(ctx, base);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1].count, 3u);
  EXPECT_EQ(tracker(0).state, 3u);
}

TEST_F(AchievementTrackerTest, AwardsOfOnlineGuestsAreNotQueued) {
  struct Case {
    uint64_t id;
    uint32_t queued;
  };
  const Case cases[] = {
      {kOnlineId | kGuestBit, 0},
      {kOnlineId | kGuestBit << 1, 0},
      {0x0001000000000005ull | kGuestBit, 1},  // a guest, but no online account
      {kOnlineId, 1},
      {0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    tracker(3).queued = 0;
    ids_are(c.id);
    award(3, 61);
    EXPECT_EQ(tracker(3).queued, c.queued);
  }
}

TEST_F(AchievementTrackerTest, EnumerationStartsOnlyForOnlineAccountsThatAreNoGuests) {
  struct Case {
    uint64_t id;
    uint32_t state;
  };
  const Case cases[] = {
      {kOnlineId, 1}, {kOnlineId | kGuestBit, 4}, {0x0008000000000001ull, 4}, {0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ids_are(c.id);
    ctx.r3 = tracker_address(1);
    sub_8252B7C8(ctx, base);
    EXPECT_EQ(tracker(1).state, c.state);
  }
  EXPECT_EQ(enumerated_ids, std::vector<uint64_t>{kOnlineId});
}

TEST_F(AchievementTrackerTest, StepCollectsEnumerationsAndReenumeratesAfterAWrite) {
  struct Case {
    uint32_t state, error, length;
    uint32_t after, count, enumerated;
  };
  const Case cases[] = {
      {1, 0, 12, 2, 12, 1},
      {1, 0x80070005, 12, 4, 5, 0},
      {3, 0x80070005, 0, 1, 0, 0},  // a failed write enumerates again all the same
      {3, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 10 + (c.error != 0));
    clear_calls();
    auto& t = tracker(0);
    t.state = c.state;
    t.handle = c.state == 1 ? 0x4C4C : 0;
    t.count = 5;
    t.enumerated = 0;
    const uint32_t old_buffer = crt::heap_allocate(base, 32);
    t.buffer = old_buffer;
    put_u32(tracker_address(0) + 4, c.error == 0 ? 0 : 1223);
    put_u32(tracker_address(0) + 8, c.length);
    put_u32(tracker_address(0) + 28, c.error);
    sub_8252C068(ctx, base);
    EXPECT_EQ(t.state, c.after);
    EXPECT_EQ(t.count, c.count);
    EXPECT_EQ(t.enumerated, c.enumerated);
    if (c.state == 1) {
      EXPECT_EQ(t.handle, 0u);
      EXPECT_EQ(t.buffer, old_buffer);
    } else {
      EXPECT_EQ(t.handle, 0x4C4Cu) << "a new enumerator";
      EXPECT_GE(crt::heap_block_size(base, t.buffer), 256u) << "a new buffer";
    }
  }
}

TEST_F(AchievementTrackerTest, ResetCancelsAPendingRequestAndEmptiesTheQueue) {
  auto& t = tracker(2);
  t.state = 1;
  t.handle = 0x4C4C;
  put_u32(tracker_address(2) + 4, 997);
  t.queued = 3;
  t.awards[2].achievement = 7;
  t.user = 0;
  ctx.r3 = 2;
  sub_8252C150(ctx, base);
  EXPECT_NE(u32(tracker_address(2) + 4), 997u);
  EXPECT_EQ(t.queued, 0u);
  EXPECT_EQ(t.awards[2].achievement, 0u);
  EXPECT_EQ(t.user, 2u);
  EXPECT_EQ(t.state, 1u) << "enumerating again";
  EXPECT_EQ(enumerated_ids, std::vector<uint64_t>{kOnlineId + 2});
}

TEST_F(AchievementTrackerTest, ReleaseCancelsARunningRequestAndFreesTheBuffer) {
  auto& t = tracker(3);
  t.state = 3;
  t.handle = 0x4C4C;
  put_u32(tracker_address(3) + 4, 997);
  t.buffer = crt::heap_allocate(base, 64);
  ctx.r3 = tracker_address(3);
  sub_8252B738(ctx, base);
  EXPECT_NE(u32(tracker_address(3) + 4), 997u);
  EXPECT_EQ(t.handle, 0u);
  EXPECT_EQ(t.buffer, 0u);
}

}  // namespace
}  // namespace velra::test
