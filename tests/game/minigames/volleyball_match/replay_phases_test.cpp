// The replay and reaction phases: holding the match tasks and starting the
// replay clock, the ends by clock, skip, count or finished reactions, and the
// camera track word.
#include "core/main_loop/main_loop.h"
#include "core/match_replay/match_replay.h"
#include "match_fixture.h"
#include "sound/archive_movie_client/screen_transitions.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::test {
namespace {

namespace g = velra::game;
namespace minigame = velra::game::minigame;
namespace replay = velra::game::replay;
namespace tr = velra::game::screen_transitions;
namespace captions = velra::game::captions;

constexpr uint32_t kPause = 0x833B74B1;
constexpr uint32_t kReactionDone = 0x83986BD0;
constexpr uint32_t kCameraIndex = 0x839BC4B8, kCameraRecords = 0x839BC490;
constexpr uint32_t kCameras = 0x40200000;

// The phases report their outcome through two shared guest values, the requested phase and the
// transition countdown. The helpers below check or clear both together, so a phase that changes
// just one of them is caught.
class ReplayPhasesTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // Each effect gets its own length (effect 3 lasts 121), so the countdown shows whether the
    // duration was read from the entry of the effect that was picked.
    for (uint32_t e = 0; e < tr::kEffects; ++e) put_u32(tr::kDurationTable + 4 * e, 100 + 7 * e);
  }
  // The end of the phase: the next phase asked for and a transition started.
  void expect_end(int32_t next) {
    // The picked effect is left open: its index is read back from the transition, and the
    // countdown must match that index's table entry.
    EXPECT_EQ(kRequestedPhase(base).get(), next);
    const auto& t = tr::transition(base);
    EXPECT_EQ(t.countdown.get(), 100 + 7 * t.next.get());
  }
  void expect_no_end() {
    EXPECT_EQ(kRequestedPhase(base).get(), -1);
    EXPECT_EQ(tr::transition(base).countdown.get(), 0);
  }
  // Both values outlive a call, so without this a case that ends would make the next one look
  // ended too.
  void reset_phase() {
    kRequestedPhase(base) = -1;
    tr::transition(base).countdown = 0;
  }
  // The button word of record 3 is written even when the skip is off. The active word alone
  // separates the two cases.
  void skip(bool on) {
    put_u32(minigame::kSlotInputActive, on ? 1 : 0);
    put_u32(minigame::kSlotInputIndex, 3);
    put_u32(minigame::cast_record_address(3) + 8, 0x100);
  }
  uint32_t camera(uint32_t index) { return kCameras + 4144 * index; }
};

TEST_F(ReplayPhasesTest, ReplayEnterHoldsTheTasksInUseAndStartsTheClockAtTheReplayStart) {
  // Task 6 is free. It must stay at 0, because a suspended bit on an unused entry would leave
  // stray state there.
  g::task(base, 5).flags = g::kTaskInUse;
  g::task(base, 6).flags = 0;
  // A long recording whose newest entry is a point: the replay starts at
  // frame 500 - 420.
  replay::kFrameCount(base) = 500;
  put_u8(0x839507F8 + 1, 5);
  put_u8(0x839507F8 + 4, 1);
  put_f32(kNeutralFloat, 0.75f);
  sub_82688A20(ctx, base);
  EXPECT_EQ(kPhaseFrames(base).get(), 300);
  EXPECT_EQ(g::task(base, 5).flags.get(), g::kTaskInUse | g::kTaskSuspended);
  EXPECT_EQ(g::task(base, 6).flags.get(), 0u);
  EXPECT_EQ(f32(0x83984914), 80.0f);
  EXPECT_EQ(f32(0x833B8DBC), 80.0f);
  EXPECT_EQ(u16(0x833B8518), 80);
  EXPECT_EQ(f32(0x83420564), 0.75f);
  EXPECT_EQ(u32(0x82E2DD30), 1u);
  const auto& slot = guest::at<captions::CaptionSlot>(base, captions::slot_address(1));
  EXPECT_EQ(slot.request.id.get(), 256u);
  EXPECT_EQ(slot.request.placement, 170);
  EXPECT_EQ(slot.request.display.get(), -1);

  // Task 6 is suspended by hand here, not by the enter routine. The leave routine resumes it as
  // well, so it releases held tasks in use without regard to who held them.
  g::task(base, 6).flags = g::kTaskInUse | g::kTaskSuspended;
  sub_82688C90(ctx, base);
  EXPECT_EQ(g::task(base, 5).flags.get(), g::kTaskInUse);
  EXPECT_EQ(g::task(base, 6).flags.get(), g::kTaskInUse);
}

TEST_F(ReplayPhasesTest, ReplayEndsByClockSkipOrCountAndThenAsksForTheSetEndOrServe) {
  // The count is tested before it is lowered: 1 drops to 0 and the replay goes on, and the end
  // comes on the call that finds 0 or less. A skip leaves the count at 5, while a played-out
  // recording sets it to 0.
  struct Case {
    const char* what;
    int32_t countdown;
    bool skip, played_out, set_over;
    int32_t next;  // -1: the replay goes on
    int32_t countdown_after;
  };
  const Case cases[] = {
      {"running", 5, false, false, false, -1, 4},
      {"last frame", 1, false, false, false, -1, 0},
      {"count ran out", 0, false, false, true, 7, 0},
      {"negative count", -3, false, false, false, 2, -3},
      {"skip", 5, true, false, false, 2, 5},
      {"played out", 5, false, true, true, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_phase();
    kPhaseFrames(base) = c.countdown;
    skip(c.skip);
    // A play head past the recording's last frame plays the replay out.
    replay::kPlayHead(base) = c.played_out ? 5.0f : 0.0f;
    // 7 to 5 is a finished set and leads to phase 7; 3 to 5 is not and leads to phase 2.
    set_score(c.set_over ? 7 : 3, 5);
    sub_82688BA0(ctx, base);
    EXPECT_EQ(kPhaseFrames(base).get(), c.countdown_after);
    if (c.next < 0) {
      expect_no_end();
    } else {
      expect_end(c.next);
    }
  }
  // The play head is still past the end from the last case and the count is 0, so two end
  // conditions hold and the pause byte must stop both.
  reset_phase();
  put_u8(kPause, 1);
  kPhaseFrames(base) = 0;
  sub_82688BA0(ctx, base);
  expect_no_end();
}

TEST_F(ReplayPhasesTest, ReactionEnterClearsTheFlagsCameraWordAndMessageTimers) {
  // Four flag bytes, 2, 2, 1 and 1, all nonzero so that each one shows the clearing.
  put_u32(kReactionFlags, 0x02020101);
  put_u8(0x83950563, 1);
  for (uint32_t n = 0; n < 5; ++n) put_u32(kHudMessages + 88 * n + 64, 9);
  put_u32(kCameraRecords, kCameras);
  put_u32(kCameraIndex, 3);
  put_u32(camera(3) + 3620, 1);
  // 5 is neither of the values written later, so both the 0 on entering and the all-ones word on
  // leaving are visible.
  put_u32(camera(3) + 4132, 5);
  // The reactions are set up for player 2, over a record and movement
  // records left from the last point.
  kReactingPlayer(base) = 2;
  auto& r = guest::at<ReactionRecord>(base, kReactionRecord);
  r.set_end_actor = 9;
  r.reacting = 0;
  r.reaction_done = 1;
  r.set_end_ran = 1;
  // The marks start as the exact opposite of the expected result, so every player's mark has to be
  // rewritten.
  for (uint32_t i = 0; i < 4; ++i) character(base, i).reaction_actor = i == 2 ? 0 : 1;
  put_u32(kMoveTargets, 0xDEADBEEF);
  sub_82688CF0(ctx, base);
  EXPECT_EQ(u32(kReactionFlags), 0u);
  EXPECT_EQ(kPhaseFrames(base).get(), 300);
  EXPECT_EQ(r.reacting.get(), 2u);
  EXPECT_EQ(r.reaction_done.get(), 0u);
  EXPECT_EQ(r.set_end_ran.get(), 0u);
  // The old value 9 is no player index; the new one must name one of the four players.
  EXPECT_LT(r.set_end_actor.get(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(character(base, i).reaction_actor, i == 2) << i;
  EXPECT_EQ(u32(kMoveTargets), 0u);
  EXPECT_EQ(u8(0x83950563), 0);
  EXPECT_EQ(u32(0x82E2DD30), 1u);
  EXPECT_EQ(u32(camera(3) + 4132), 0u);
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(u32(kHudMessages + 88 * n + 64), 0u) << n;
  EXPECT_EQ(u32(kHudMessages + 88 * 4 + 64), 9u) << "only the four message lines";
  sub_82688F38(ctx, base);
  EXPECT_EQ(u32(camera(3) + 4132), 0xFFFFFFFFu);
}

TEST_F(ReplayPhasesTest, TheCameraWordIsWrittenOnlyForAnIndexUpToSevenWhoseEntryIsInUse) {
  put_u32(kCameraRecords, kCameras);
  for (const uint32_t index : {7u, 8u}) {
    put_u32(kCameraIndex, index);
    // Entry 8 is marked in use as well, so only the index limit can keep its word at 5.
    put_u32(camera(index) + 3620, 1);
    put_u32(camera(index) + 4132, 5);
    sub_82688F38(ctx, base);
    EXPECT_EQ(u32(camera(index) + 4132), index == 7 ? 0xFFFFFFFFu : 5u) << index;
  }
  put_u32(kCameraIndex, 2);
  put_u32(camera(2) + 4132, 5);
  sub_82688F38(ctx, base);
  EXPECT_EQ(u32(camera(2) + 4132), 5u) << "an entry not in use";
}

TEST_F(ReplayPhasesTest, ReactionEndsWhenEveryPlayerFinishedOneOrByWordSkipOrCount) {
  // A flag of 0 means no reaction started, 1 one is playing, 2 it has finished. An ended motion
  // turns 1 into 2 but leaves 0 alone, so with flags 1, 1, 1, 0 the phase goes on even though all
  // four motions ended. Unlike in the replay phase, a skip here also sets the count to 0.
  struct Case {
    const char* what;
    std::vector<uint8_t> flags;
    uint8_t motion_ended;  // bit i: player i's motion has ended
    uint32_t done_word;
    bool skip;
    int32_t countdown;
    std::vector<uint8_t> flags_after;
    int32_t next;
    int32_t countdown_after;
  };
  const Case cases[] = {
      {"all finish now", {1, 1, 1, 2}, 0x7, 0, false, 9, {2, 2, 2, 2}, 2, 0},
      {"one never started", {1, 1, 1, 0}, 0xF, 0, false, 9, {2, 2, 2, 0}, -1, 8},
      {"one still playing", {1, 1, 1, 1}, 0xB, 0, false, 9, {2, 2, 1, 2}, -1, 8},
      {"none started", {0, 0, 0, 0}, 0xF, 0, false, 1, {0, 0, 0, 0}, -1, 0},
      {"count ran out", {0, 0, 0, 0}, 0, 0, false, 0, {0, 0, 0, 0}, 2, 0},
      {"done word", {0, 0, 0, 0}, 0, 1, false, 9, {0, 0, 0, 0}, 2, 0},
      {"skip", {1, 0, 0, 0}, 0, 0, true, 9, {1, 0, 0, 0}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_phase();
    put_bytes(kReactionFlags, c.flags.data(), 4);
    // Mask 0xB is binary 1011: players 0, 1 and 3 have ended and player 2 still plays.
    for (uint32_t i = 0; i < 4; ++i) character(base, i).wait_done = (c.motion_ended >> i) & 1;
    put_u32(kReactionDone, c.done_word);
    skip(c.skip);
    kPhaseFrames(base) = c.countdown;
    sub_82688DD8(ctx, base);
    EXPECT_EQ(bytes(kReactionFlags, 4), c.flags_after);
    EXPECT_EQ(kPhaseFrames(base).get(), c.countdown_after);
    if (c.next < 0) {
      expect_no_end();
    } else {
      expect_end(c.next);
    }
  }
  // The skip input is still on from the last case, so while paused neither it nor the count of 0
  // may end the phase. Once the pause byte is cleared, the same state ends it at once. A score of
  // 10 to 9 counts as a finished set, hence phase 7.
  reset_phase();
  set_score(10, 9);
  kPhaseFrames(base) = 0;
  put_u8(kPause, 1);
  sub_82688DD8(ctx, base);
  expect_no_end();
  put_u8(kPause, 0);
  sub_82688DD8(ctx, base);
  expect_end(7);
}

}  // namespace
}  // namespace velra::test
