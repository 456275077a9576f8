// The match's life cycle: preparation, event start, the match task over the
// real scheduler and fibers, and the event end.
#include <algorithm>
#include <set>
#include <vector>

#include "core/game_flow/game_flow.h"
#include "match_flow_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;
using velra::game::task;
using Trace = std::vector<std::string>;

// The tests store 1.25 and 0.5 in these two guest words, so the speed values expected after the
// event end must have been loaded from them and cannot be literal 1 and 0.
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
// Two callback addresses: the event start installs the match's pair, with the scene callback
// 0x8268AE80 first, and the event end puts another pair in its place.
constexpr uint32_t kSceneWords = 0x82E2DBC0;
constexpr uint32_t kHud = 0x8341F9B4;
constexpr uint32_t kIdleEntry = 0x82A78800;
constexpr uint32_t kCleanup = 0x82A78900;

// Runs the real routines in the order a match needs them: sub_826876D0 prepares, sub_82687798
// starts the event and creates task 4, sub_8258CC00 passes one scheduler frame, and sub_826878E0
// ends the event.
class MatchLifecycleTest : public MatchFlowTest {
 protected:
  void SetUp() override {
    MatchFlowTest::SetUp();
    put_f32(kOne, 1.25f);
    put_f32(kZero, 0.5f);
  }
  VolleyPickRecord& pick(uint32_t i) {
    return guest::at<VolleyPickRecord>(base, kPickRecords + 100 * i);
  }
  void dirty_picks() {
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      pick(i).index = 7;
      pick(i).code = 3;
      pick(i).marks[42] = 1;
      pick(i).word_88 = 5;
      pick(i).unused_92[7] = 9;
    }
  }
  // Compares the raw 100 bytes of each record, so unused bytes count too: bytes 88 to 91 must be
  // 0xFF, which makes that word -1, and the rest 0.
  bool picks_reset() {
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      const auto b = bytes(kPickRecords + 100 * i, 100);
      for (uint32_t k = 0; k < 100; ++k) {
        const uint8_t want = k >= 88 && k < 92 ? 0xFF : 0;
        if (b[k] != want) return false;
      }
    }
    return true;
  }
  // The marks of the phase routines.
  Trace match_marks() {
    Trace out;
    for (const std::string& m : marks()) {
      // Routines that are not translated mark their address in the same trace. The length test
      // drops those, but it would also drop a phase number of two digits.
      if (m.size() == 2 && std::string("EFL").find(m[0]) != std::string::npos) {
        out.push_back(m);
      }
    }
    return out;
  }
};

TEST_F(MatchLifecycleTest, PreparationBindsThePlayersAndResetsThePickRecords) {
  kTaskActive(base) = 1;
  put_u8(0x833B745F, 4);
  dirty_picks();
  sub_826876D0(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    EXPECT_EQ(character(base, i).motion_slot, i);
    EXPECT_EQ(character(base, i).model_slot, i);
    // The first word of each 92-byte player record points to that player's 152-byte character
    // record: for player 2 it is 0x833B8520 + 304 = 0x833B8650.
    EXPECT_EQ(u32(kPlayerRecords + 92 * i), 0x833B8520 + 152 * i);
  }
  EXPECT_TRUE(picks_reset());
  EXPECT_EQ(kTaskActive(base), 0);
  EXPECT_EQ(u8(0x833B745F), 0);
}

TEST_F(MatchLifecycleTest, StartResetsThePicksOnlyOnlineAndBindsTheHud) {
  struct Case {
    uint32_t online;
    uint8_t flag_8515;
    uint32_t word_4a90;
    uint8_t window;  // bound to UI slot 7; 0xFF none
  };
  // A byte of 1 at 0x833B8515 gives pad mode 1, while 2 and 0 give 0. The preset 7 shows that the
  // word is written in each case.
  const Case cases[] = {{0, 1, 1, 3}, {3, 2, 0, 33}, {0, 0, 0, 0xFF}};
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    for (const Case& k : cases) {
      SCOPED_TRACE(k.online);
      dirty_picks();
      put_u32(0x83985094, k.online);
      put_u8(0x833B8515, k.flag_8515);
      put_u32(0x82BE4A90, 7);
      put_u8(0x833B935F, k.window);
      // A start that used 0xFF as an ordinary window index would write the HUD address here, so
      // the word is cleared first.
      put_u32(0x833B90B0 + 20 * 0xFF + 12, 0);
      put_u8(0x833B745D, 0x21);
      put_u8(0x83950549, 0x22);
      put_u8(0x8395054B, 0x23);
      // HUD bytes 60 to 62 are copied from the three bytes set above; 63 and 64 hold old values
      // that the start must clear.
      put_bytes(kHud + 63, {0x55, 0x66});
      put_u8(0x8341F8E4, 1);
      put_u32(0x8341F938, 1);
      sub_82687798(c, b);
      EXPECT_EQ(picks_reset(), k.online != 0);
      EXPECT_EQ(u32(0x82BE4A90), k.word_4a90);
      EXPECT_EQ(bytes(kHud + 60, 5), (std::vector<uint8_t>{0x21, 0x22, 0x23, 0, 0}));
      if (k.window != 0xFF) {
        EXPECT_EQ(u32(0x833B90B0 + 20 * k.window + 12), kHud);
      } else {
        EXPECT_EQ(u32(0x833B90B0 + 20 * 0xFF + 12), 0u) << "no window, no binding";
      }
      EXPECT_EQ(u8(0x8341F8E4), 0);
      EXPECT_EQ(u32(0x8341F938), 0u);
      EXPECT_EQ(kTaskActive(b), 1);
      EXPECT_EQ(u32(kSceneWords), 0x8268AE80u);
      EXPECT_EQ(u32(kSceneWords + 4), 0x827609B8u);
      EXPECT_EQ(task(b, 4).entry.get(), 0x82687668u);
      EXPECT_NE(task(b, 4).flags.get() & velra::game::kTaskInUse, 0u);
    }
  });
}

TEST_F(MatchLifecycleTest, TheMatchTaskRunsOnePassPerFrameAndTheEndDeletesItsTasks) {
  std::vector<uint64_t> cleaned;
  fake(
      kIdleEntry, +[](PPCContext& c, uint8_t* b) {
        // Waiting one frame forever keeps the task alive until the event end deletes it.
        for (;;) wait_frames(c, b, 1);
      });
  // A cleanup gets its task's slot number in r3, so the list records which tasks were deleted and
  // in what order.
  fake(kCleanup, [&](PPCContext& c, uint8_t*) { cleaned.push_back(c.r3); });
  // Phase 0's enter (the set-up, run by the task init) asks for phase 1: the
  // first frame step then switches from 0 to 1.
  requests("E0", 1);
  put_u32(0x83985094, 0);
  for (uint32_t k = 0; k < 16; ++k) put_f32(0x82B77110 + 4 * k, 0.5f + static_cast<float>(k));
  // Seen from the frame step's own routines: player 0's distance to the ball
  // at the origin, and a message line (without text) whose timer the message
  // step counts down.
  character(base, 0).position = {3.0f, 0.0f, 4.0f};
  auto& line = guest::at<VolleyHudMessage>(base, kHudMessages);
  line.timer = 5;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    sub_826876D0(c, b);
    // Values left from an earlier match: the task must begin with phase 0's enter, not continue in
    // phase 5.
    kCurrentPhase(b) = 5;
    kPhaseFrames(b) = 30;
    put_u8(0x839528BB, 0);
    sub_82687798(c, b);
    for (const uint32_t slot : {5u, 6u, 7u, 9u}) create_task(c, b, slot, kIdleEntry);
    for (const uint32_t slot : {4u, 5u, 6u, 7u, 9u}) task(b, slot).cleanup = kCleanup;
    // The first frame runs the task init (E0) and one whole pass (L0, E1, F1). The second adds
    // only F1.
    sub_8258CC00(c, b);
    EXPECT_EQ(kCurrentPhase(b).get(), 1);
    EXPECT_EQ(kPhaseFrames(b).get(), 0);
    EXPECT_EQ(u8(0x839528BB), 1);
    sub_8258CC00(c, b);
    EXPECT_EQ(kMatchFrameCounter(b).get(), 2u);
    EXPECT_EQ(task(b, 4).wait.get(), 1);
    EXPECT_EQ(task(b, 4).flags.get() & velra::game::kTaskFresh, 0u);

    // Dirties what the end must reset: a byte of character 2, three single flags and the
    // slow-motion record.
    put_u8(0x833B852A + 152 * 2, 1);
    put_u8(0x833B8514, 1);
    put_u8(0x83C0F01D + 1416 * 4, 1);
    put_u8(0x83950563, 1);
    put_bytes(kSlowMotion, {3, 1, 0, 9, 0, 10});
    sub_826878E0(c, b);
    EXPECT_EQ(task(b, 4).flags.get(), 0u);
  });
  EXPECT_EQ(match_marks(), (Trace{"E0", "L0", "E1", "F1", "F1"}));
  EXPECT_EQ(guest::at<VolleyPlayerRecord>(base, kPlayerRecords).partner_gauge.get(), 5.0f);
  EXPECT_EQ(line.timer.get(), 3u) << "one message step per frame";
  // The match task in slot 4 is deleted last, and 9 goes before 7, so this is neither creation nor
  // slot order.
  EXPECT_EQ(cleaned, (std::vector<uint64_t>{5, 6, 9, 7, 4}));
  EXPECT_EQ(bytes(0x833B7460, 64), bytes(0x82B77110, 64)) << "the task init's base matrix";
  EXPECT_EQ(kTaskActive(base), 0);
  EXPECT_EQ(u8(0x833B852A + 152 * 2), 0);
  EXPECT_EQ(u8(0x833B8514), 0);
  EXPECT_EQ(u8(0x83C0F01D + 1416 * 4), 0);
  EXPECT_EQ(u8(0x83950563), 0);
  EXPECT_EQ(u32(kSceneWords), 0x824C0288u);
  EXPECT_EQ(u32(kSceneWords + 4), 0x824C02B8u);
  const auto& slow = guest::at<SlowMotionRecord>(base, kSlowMotion);
  EXPECT_EQ(slow.owner, 0xFF);
  EXPECT_EQ(slow.active, 0);
  EXPECT_EQ(slow.counter.get(), 0);
  EXPECT_EQ(slow.duration.get(), 0);
  EXPECT_EQ(slow.modifier.get(), 1.25f);
  EXPECT_EQ(slow.step.get(), 0.5f);
  EXPECT_EQ(slow.end_modifier.get(), 1.25f);
  EXPECT_EQ(game::flow::kSpeedModifier(base).get(), 1.25f);
}

// The task-active byte is not set here, and without it the end returns before it touches the
// callbacks, the flags or the slow motion.
TEST_F(MatchLifecycleTest, EndWithoutTheMatchTaskChangesNothing) {
  put_u32(kSceneWords, 0x8268AE80);
  put_u8(0x833B8514, 1);
  put_u8(kSlowMotion, 2);
  sub_826878E0(ctx, base);
  EXPECT_EQ(u32(kSceneWords), 0x8268AE80u);
  EXPECT_EQ(u8(0x833B8514), 1);
  EXPECT_EQ(u8(kSlowMotion), 2);
  EXPECT_EQ(marks(), Trace{});
}

TEST_F(MatchLifecycleTest, EndStopsTheCameraTrackOnlyForALiveSlotBelowEight) {
  constexpr uint32_t kSlots = 0x40200000;
  struct Case {
    uint32_t index, live;
    bool stops;
  };
  const Case cases[] = {{7, 1, true}, {8, 1, false}, {0xFFFFFFFF, 1, false}, {2, 0, false}};
  put_u32(0x839BC490, kSlots);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    // Each end clears this byte, so it must be set again or the next case would return early.
    kTaskActive(base) = 1;
    put_u32(0x839BC4B8, k.index);
    // The mask keeps the address inside the eight slots: index 8 checks slot 0 and 0xFFFFFFFF
    // checks slot 7. Both are live, so only the range test can keep their 6.
    const uint32_t slot = kSlots + 4144 * (k.index & 7);
    put_u32(slot + 0xE24, k.live);
    put_u32(slot + 0x1024, 6);
    sub_826878E0(ctx, base);
    EXPECT_EQ(u32(slot + 0x1024), k.stops ? 0xFFFFFFFFu : 6u);
  }
}

}  // namespace
}  // namespace velra::test
