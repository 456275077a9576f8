// The vacation task's frame pass (screen manager, frame counters, intro
// counter, one-frame wait) and the event start.
#include "core/main_loop/main_loop.h"
#include "location_screen_fixture.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/vacation_task.h"

namespace velra::test {
namespace {

// Runs the vacation task's pass as task 1 and checks what it leaves in guest memory. A pass first
// runs the current screen's update, then steps sixteen frame counters and the intro counter, and
// ends by asking for a wait of one frame. SetUp makes the wait return at once, so passes can be
// called in a plain loop. The last test covers the event start, which resets the scene state by
// itself.
constexpr uint32_t kCounters = 0x834237AC, kStride = 680;
constexpr uint32_t kIntro = 0x839715F9;
constexpr uint32_t kScreenTable = 0x83A00000;
constexpr uint32_t kScreenUpdate = 0x82A79200;

class VacTaskTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    put_u32(0x834A3254, 0xF1);  // not a fiber: the wait's switch returns at once
    game::kCurrentTask(base) = 1;
    game::task(base, 1).flags = game::kTaskInUse | game::kTaskFresh;
  }
  void pass() { game::vacation::vacation_task_pass(ctx, base); }
  void screens(int8_t current, uint8_t left) {
    auto& m = game::screens::manager(base);
    m.current = current;
    m.previous = left;
  }
};

TEST_F(VacTaskTest, APassRunsTheScreenBeforeCountingAndThenWaitsOneFrame) {
  auto& m = game::screens::manager(base);
  m.table = kScreenTable;
  m.screen_count = 3;
  screens(2, 2);
  // A screen's row is 36 bytes with its update function at +4, so the fake stands in for screen 2,
  // the current one.
  put_u32(kScreenTable + 36 * 2 + 4, kScreenUpdate);
  std::vector<uint32_t> seen;
  // Notes counter 0 as the screen update finds it, which reveals the order of the two steps.
  fake(kScreenUpdate,
       [&](PPCContext&, uint8_t* b) { seen.push_back(guest::load_u32(b, kCounters)); });
  struct Case {
    uint32_t before, after;
  };
  // Counter k starts at a value of its own; 359 wraps to 0, never 360.
  const Case cases[] = {{0, 1}, {358, 359}, {359, 0}, {400, 0}, {0xFFFFFFFF, 0}, {17, 18}};
  for (uint32_t k = 0; k < 16; ++k) put_u32(kCounters + kStride * k, cases[k % 6].before);
  // The words on both sides of counter 0 hold 359, which would turn to 0 if the pass counted them
  // by mistake.
  put_u32(kCounters - 4, 359);
  put_u32(kCounters + 4, 359);
  // A leftover wait that the pass must replace with 1.
  game::task(base, 1).wait = 7;

  pass();

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], cases[0].before) << "the screen manager runs before the counters";
  for (uint32_t k = 0; k < 16; ++k)
    EXPECT_EQ(u32(kCounters + kStride * k), cases[k % 6].after) << k;
  EXPECT_EQ(u32(kCounters - 4), 359u);
  EXPECT_EQ(u32(kCounters + 4), 359u);
  EXPECT_EQ(game::task(base, 1).wait.get(), 1) << "waits one frame";
  EXPECT_EQ(game::task(base, 1).flags.get(), game::kTaskInUse);

  // Counter 0 stands at 1 after the first pass: 358 more bring it to 359, the next wraps it to 0
  // and the last returns it to 1.
  for (int k = 0; k < 360; ++k) pass();
  EXPECT_EQ(u32(kCounters), 1u) << "a full turn of 360 passes";
  EXPECT_EQ(seen.size(), 361u);
}

TEST_F(VacTaskTest, TheIntroCounterFillsOnLeavingScreenOneAndClimbsWhileItShows) {
  struct Case {
    int8_t current;
    uint8_t left;
    int8_t before, after;
  };
  // The counter is a signed byte. Previous screen 1 with another current screen sets it to 21
  // whatever it held; on screen 1 it climbs only while below 21, so 30 stays 30 and is not cut
  // back.
  const Case cases[] = {
      {3, 1, 4, 21},    {0, 1, -7, 21},  // byte +1 becomes 1 while +0 holds another screen
      {1, 1, 4, 5},                      // on screen 1 it climbs by one a pass
      {1, 3, 20, 21},   {1, 3, 21, 21}, {1, 0, -3, -2},
      {1, 255, 30, 30}, {2, 3, 4, 4},   {-1, 255, 4, 4},  // other screens leave it alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{c.current} << " " << int{c.left} << " " << int{c.before});
    screens(c.current, c.left);
    put_u8(kIntro, static_cast<uint8_t>(c.before));
    pass();
    EXPECT_EQ(static_cast<int8_t>(u8(kIntro)), c.after);
  }
  screens(1, 1);
  put_u8(kIntro, 18);
  for (int k = 0; k < 5; ++k) pass();
  EXPECT_EQ(u8(kIntro), 21) << "climbs one a pass and stops at 21";
}

TEST_F(VacTaskTest, AnEventStartRegistersTheWindowsResetsTheSceneAndRecordsTheEvent) {
  auto& s = scene();
  // Each field starts with a value that differs from its reset value, so a skipped reset cannot
  // pass unnoticed.
  s.previous_slot = 12;
  s.pending_event = 3;
  s.reentry = 4;
  s.activity = 5;
  s.participants = 6;
  s.partner = 7;
  s.scene_active = 8;
  put_u8(0x83A00000, 16);
  // The argument is the address of the event's byte, not the event number itself; the 16 stored
  // there must turn up as the current event.
  ctx.r3 = 0x83A00000;
  sub_826CE9A8(ctx, base);
  EXPECT_EQ(s.previous_slot.get(), -1);
  EXPECT_EQ(s.pending_event, 0);
  EXPECT_EQ(s.reentry, 0);
  EXPECT_EQ(s.activity.get(), 0u) << "scene variant 0";
  EXPECT_EQ(s.participants.get(), 1u) << "scene stage 1";
  EXPECT_EQ(s.partner, 254) << "no scene guest";
  // Unlike the fields above, this one is not reset by the event start and keeps its 8.
  EXPECT_EQ(s.scene_active.get(), 8u);
  EXPECT_EQ(u8(0x833B851B), 16);
  EXPECT_EQ(game::ui::window_callbacks(base, 26).open.get(), 0x826ECE28u);
}

}  // namespace
}  // namespace velra::test
