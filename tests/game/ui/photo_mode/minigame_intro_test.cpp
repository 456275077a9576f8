// The minigame intro step with its instructions popup, and the exit's task
// resumption (bounded to the task table and the list's length).
#include "core/main_loop/main_loop.h"
#include "loaded_2d_slots.h"
#include "minigame_test.h"

namespace velra::test {
namespace {

using namespace game::minigame;

constexpr uint32_t kRefs = 0x82BFC920, kRefArrays = 0x83E20000, kGroupTable = 0x8221860C;
constexpr uint32_t kSubArea3 = 0x40300000, kIds = 0x83E21000;
// Slot 11 lies at the start of sub-area 3 and slot 12 behind it, at slot 11's
// size rounded up to whole pages.
constexpr uint32_t kSlot11Size = 0x1801, kSlot12Place = kSubArea3 + 0x2000;

class MinigameIntroTest : public MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    // The intro screen's slots 11 and 12 are registered; the group has no entries.
    for (uint32_t slot : {11u, 12u}) {
      put_u32(kRefs + 4 * slot, kRefArrays + 64 * slot);
      put_u32(kRefArrays + 64 * slot, 0x1111);
    }
    for (uint32_t k = 0; k < 9; ++k) put_u32(kGroupTable + 4 * k, 0xFFFFFFFF);
    put_u32(game::drawing_2d::kResource2DArea + 8 * 3, kSubArea3);
    game::drawing_2d::slot_info(base, 11).size = kSlot11Size;
    place_2d_slot(base, 11, kIds, 0x30B, kSubArea3);
    place_2d_slot(base, 12, kIds + 16, 0x30C, kSlot12Place);
    set_loads_done(true);
    bind(0, 1);
  }
  // Both slots' resources loaded at their places, or neither.
  void set_loads_done(bool done) {
    set_up_free_load_queue(base);
    if (!done) return;
    put_loaded_resource(base, 0x30B, kSubArea3, kSlot11Size);
    put_loaded_resource(base, 0x30C, kSlot12Place, 0x1000);
  }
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
