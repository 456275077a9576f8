// The achievement trackers: the queue and its write, the per-frame step, the
// enumeration start for online accounts only, the reset and the release.
#include "online/network/achievement_tracker.h"
#include "online_user_fixture.h"
#include "platform/crt/crt.h"
#include "platform/xam/xam.h"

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
  }
  AchievementTracker& tracker(uint32_t u) {
    return guest::at<AchievementTracker>(base, tracker_address(u));
  }
  void award(uint32_t user, uint32_t id) {
    ctx.r3 = user;
    ctx.r4 = id;
    sub_8252C1E0(ctx, base);
  }
  // User `user` signed in with player id `id`; id 0: signed out, no id.
  static void ids_are(uint32_t user, uint64_t id) {
    platform::xam::SetSignInState(user, id != 0 ? platform::xam::kSignedInOnline : 0);
    platform::xam::SetPlayerId(user, id);
  }
  // The console refuses the award write, so a write shows in the tracker
  // only: its queue emptied, state 3, the completion block cleared.
  bool written(uint32_t user) {
    return tracker(user).queued == 0 && tracker(user).state == 3 &&
           u32(tracker_address(user) + 4) == 0;
  }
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
  EXPECT_EQ(tracker(1).state, 4u) << "not enumerated: the queue waits";
}

TEST_F(AchievementTrackerTest, EighthAwardIsWrittenAtOnceFewerAtTheNextStep) {
  tracker(2).state = 2;
  put_u32(tracker_address(2) + 4, 0x5A5A);  // an old completion the write clears
  for (uint32_t i = 0; i < 7; ++i) award(2, 40 + i);
  EXPECT_EQ(tracker(2).queued, 7u);
  EXPECT_EQ(tracker(2).state, 2u);
  EXPECT_EQ(tracker(2).awards[6].user, 2u);
  award(2, 47);
  EXPECT_TRUE(written(2));
  // Three awards in state 2 wait for the frame step.
  tracker(0).state = 2;
  put_u32(tracker_address(0) + 4, 0x5A5A);
  for (uint32_t i = 0; i < 3; ++i) award(0, 50 + i);
  EXPECT_EQ(tracker(0).queued, 3u);
  EXPECT_EQ(tracker(0).state, 2u);
  put_u32(tracker_address(2) + 4, 997);  // user 2's write still runs
  sub_8252C068(ctx, base);
  EXPECT_TRUE(written(0));
  EXPECT_EQ(tracker(2).state, 3u);
  EXPECT_EQ(u32(tracker_address(2) + 4), 997u);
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
    ids_are(3, c.id);
    award(3, 61);
    EXPECT_EQ(tracker(3).queued, c.queued);
  }
}

// The console refuses every enumeration, and a refused enumerator is closed:
// the handle word shows whether one was asked for.
TEST_F(AchievementTrackerTest, EnumerationIsAskedOnlyForOnlineAccountsThatAreNoGuests) {
  const uint64_t ids[] = {kOnlineId + 7, kOnlineId | kGuestBit, 0x0008000000000001ull, 0};
  for (const uint64_t id : ids) {
    SCOPED_TRACE(id);
    ids_are(1, id);
    tracker(1).state = 2;
    tracker(1).handle = 0x4C4C;
    ctx.r3 = tracker_address(1);
    sub_8252B7C8(ctx, base);
    EXPECT_EQ(tracker(1).state, 4u);
    EXPECT_EQ(tracker(1).handle, id == kOnlineId + 7 ? 0u : 0x4C4Cu);
  }
}

TEST_F(AchievementTrackerTest, StepCollectsEnumerationsAndReenumeratesAfterAWrite) {
  // User 0 is signed in: a new enumeration is asked for, refused, and its
  // handle word closed; the old buffer stays.
  struct Case {
    uint32_t state, error, length;
    uint32_t after, count, enumerated;
  };
  const Case cases[] = {
      {1, 0, 12, 2, 12, 1},
      {1, 0x80070005, 12, 4, 5, 0},
      {3, 0x80070005, 0, 4, 5, 0},  // a failed write enumerates again all the same
      {3, 0, 0, 4, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 10 + (c.error != 0));
    auto& t = tracker(0);
    t.state = c.state;
    t.handle = 0x4C4C;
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
    EXPECT_EQ(t.handle, 0u);
    EXPECT_EQ(t.buffer, old_buffer);
  }
  // A write that ended for a signed-out user: no enumeration, the handle stays.
  auto& t = tracker(1);
  t.state = 3;
  t.handle = 0x4C4C;
  put_u32(tracker_address(1) + 4, 0);
  sub_8252C068(ctx, base);
  EXPECT_EQ(t.state, 4u);
  EXPECT_EQ(t.handle, 0x4C4Cu);
}

TEST_F(AchievementTrackerTest, ResetCancelsAPendingRequestAndEmptiesTheQueue) {
  ids_are(2, kOnlineId + 2);
  auto& t = tracker(2);
  t.state = 1;
  t.handle = 0x4C4C;
  put_u32(tracker_address(2) + 4, 997);
  t.queued = 3;
  t.awards[2].achievement = 7;
  t.user = 0;
  t.enumerated = 1;
  t.count = 9;
  ctx.r3 = 2;
  sub_8252C150(ctx, base);
  EXPECT_NE(u32(tracker_address(2) + 4), 997u);
  EXPECT_EQ(t.handle, 0u);
  EXPECT_EQ(t.queued, 0u);
  EXPECT_EQ(t.awards[2].achievement, 0u);
  EXPECT_EQ(t.enumerated, 0u);
  EXPECT_EQ(t.count, 0u);
  EXPECT_EQ(t.user, 2u);
  EXPECT_EQ(t.state, 4u) << "enumerating again, refused by the console";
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
