// The minigame intro step with its instructions popup, and the exit's task
// resumption (bounded to the task table and the list's length).
#include "core/main_loop/main_loop.h"
#include "loaded_2d_slots.h"
#include "minigame_test.h"

namespace velra::test {
namespace {

using namespace game::minigame;

class MinigameIntroTest : public MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    // The intro screen's slots 11 and 12 are registered and loaded.
    place_title_card_slots(base, true);
    bind(0, 1);
  }
  // Both slots' resources loaded at their places, or neither.
  void set_loads_done(bool done) { set_title_card_loads(base, done); }
  uint32_t step() {
    sub_824FF258(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Arms a first play as the set-up leaves it.
  void first_play() {
    session().first_play = 1;
    session().intro_frames = 0;
    kPopupPending(base) = 1;
    kPopupStep(base) = 0;
  }
};

TEST_F(MinigameIntroTest, AFirstPlayEndsAtCallThreeHundredOrAtAConfirm) {
  struct Case {
    const char* what;
    bool first;
    uint32_t confirm_at;  // 0: never
    uint32_t ends_at;
  } cases[] = {
      {"replay", false, 0, 1},
      {"first play, no confirm", true, 0, 300},
      {"first play, confirm at call 40", true, 40, 40},
      {"first play, other button at 40", true, 0, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session().first_play = 0;
    session().intro_frames = 0;
    if (c.first) first_play();
    press(1, 0, 0);
    uint32_t ended = 0;
    for (uint32_t call = 1; call <= 400 && ended == 0; ++call) {
      press(1, 0, call == c.confirm_at ? 0x10 : call == 40 ? 0x1 : 0);
      if (step() != 0) ended = call;
    }
    EXPECT_EQ(ended, c.ends_at);
    if (c.confirm_at != 0) {
      EXPECT_EQ(kPopupPending(base).get(), 0u) << "the same press dismisses the popup";
      EXPECT_EQ(kPopupStep(base).get(), 2u);
    } else if (c.first) {
      EXPECT_EQ(kPopupPending(base).get(), 1u) << "still shown";
      EXPECT_EQ(kPopupStep(base).get(), 1u);
    }
  }
}

TEST_F(MinigameIntroTest, TheFrameCounterRunsWhileTheLoadsAreAwaited) {
  first_play();
  set_loads_done(false);
  for (int i = 0; i < 299; ++i) EXPECT_EQ(step(), 0u);
  EXPECT_EQ(kPopupStep(base).get(), 0u) << "pending until the loads are done";
  kStreamingBusy(base) = 1;
  set_loads_done(true);
  EXPECT_EQ(step(), 0u) << "the streaming manager is busy";
  kStreamingBusy(base) = 0;
  EXPECT_EQ(step(), 1u) << "the counter passed 299 while waiting";
  EXPECT_EQ(kPopupStep(base).get(), 1u);
}

TEST_F(MinigameIntroTest, TheExitResumesListedTasksStillInUse) {
  using game::task;
  constexpr uint32_t kGuardTask = 0x834A3258 + 28 * 24;  // just past the 24 task records
  const uint8_t list[] = {3, 30, 5, 0xFF, 6};
  put_bytes(kSuspendList, list, sizeof(list));
  task(base, 3).flags = game::kTaskInUse | game::kTaskSuspended;
  task(base, 5).flags = game::kTaskSuspended;                     // deleted during the minigame
  task(base, 6).flags = game::kTaskInUse | game::kTaskSuspended;  // after the end mark
  put_u32(kGuardTask, 0xFFFFFFFF);
  session().tasks_suspended = 1;
  kIntroFlag(base) = 1;
  for (uint32_t i = 0; i < 4; ++i) session().participants[i].code = 0xFF;
  auto& p = session().participants[2];
  p.code = 7;
  p.costume = 1;
  p.item = 0x0203;
  p.channel = 2;
  kSceneRegistryKeep(base) = 1;
  answer = [](uint32_t address, PPCContext& c, uint8_t*) {
    if (address == 0x82671250) c.r3 = guest::sign_extend(-1);
  };
  sub_824FF338(ctx, base);
  EXPECT_EQ(task(base, 3).flags.get(), game::kTaskInUse);
  EXPECT_EQ(task(base, 5).flags.get(), game::kTaskSuspended);
  EXPECT_EQ(task(base, 6).flags.get(), game::kTaskInUse | game::kTaskSuspended);
  EXPECT_EQ(u32(kGuardTask), 0xFFFFFFFFu) << "slot byte 30 names no task";
  EXPECT_EQ(kIntroFlag(base), 0);
  EXPECT_EQ(u8(character_state(2) + 1), 7);
  EXPECT_EQ(u8(character_state(2) + 2), 1);
  EXPECT_EQ(u8(character_state(2) + 5), 2);
  EXPECT_EQ(u16(character_state(2) + 6), 0x0203);
  EXPECT_EQ(kCurrentLocationSlot(base), 0xFF);

  // A list without its end mark is read no further than 256 bytes.
  for (uint32_t i = 0; i < 300; ++i) put_u8(kSuspendList + i, 3);
  task(base, 3).flags = game::kTaskInUse | game::kTaskSuspended;
  sub_824FF338(ctx, base);
  EXPECT_EQ(task(base, 3).flags.get(), game::kTaskInUse);
}

}  // namespace
}  // namespace velra::test
