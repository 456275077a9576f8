// Screen manager: changes and returns over 30 updates, the history at its
// limits, waits that hold a transition, parking, fades, resume and screen
// fibers.
#include <algorithm>

#include "screen_manager_fixture.h"

namespace velra::test {
namespace {

using game::screens::kScreenManager;

class ScreenManagerTest : public ScreenManagerFixture {};

TEST_F(ScreenManagerTest, ChangeCompletesOnTheThirtiethUpdateAndEntersThere) {
  start();
  update(30);
  EXPECT_EQ(m().state.get(), 1);

  events.clear();
  arguments.clear();
  change(1);
  EXPECT_EQ(m().state.get(), 2);
  EXPECT_EQ(m().frames_in_state.get(), 1);
  // Overlay first, then the outgoing screen; 0x1003 and 0x1000 are the argument words at +32 of
  // their entries.
  EXPECT_EQ(events, (std::vector<std::string>{"o.change_start", "0.change_start"}));
  EXPECT_EQ(arguments, (std::vector<uint32_t>{0x1003, 0x1000}));

  update(29);
  // The change left frames_in_state at 1, and 29 updates are still one short, so the old screen
  // stays current.
  EXPECT_EQ(m().current, 0);
  EXPECT_EQ(m().state.get(), 2);

  events.clear();
  update();
  // The completing update still runs the old screen's update routine, then both change ends, and
  // enters the new screen last. The left screen 0 goes to history[0], depth becomes 1, and next
  // returns to 255, meaning no request.
  EXPECT_EQ(events, (std::vector<std::string>{"o.update", "0.update", "o.change_end",
                                              "0.change_end", "o.enter", "1.enter"}));
  EXPECT_EQ(m().current, 1);
  EXPECT_EQ(m().previous, 0);
  EXPECT_EQ(m().next, 255);
  EXPECT_EQ(m().state.get(), 0);
  EXPECT_EQ(m().frames_in_state.get(), 1);
  EXPECT_EQ(m().depth.get(), 1);
  EXPECT_EQ(m().history[0], 0);
  EXPECT_EQ(m().enter_pending.get(), 0u);
}

TEST_F(ScreenManagerTest, WaitHandlerReturningZeroHoldsTheChange) {
  start();
  update(30);
  change(2);
  bool done = false;
  int polls = 0;
  fake(0x82500800, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), 77u);
    ++polls;
    c.r3 = done ? 1 : 0;
  });
  // The list takes four handlers; a fifth is refused with the count 4.
  for (uint32_t expected = 0; expected < 5; ++expected) {
    // The first handler is real, the others are null. A registration answers with the count before
    // it, 0 to 3; the refused fifth gets 4 and leaves wait_count alone.
    ctx.r3 = expected == 0 ? 0x82500800 : 0;
    ctx.r4 = 77;
    sub_825A17F0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), std::min(expected, 4u));
  }
  EXPECT_EQ(m().wait_count.get(), 4u);
  EXPECT_EQ(m().wait_bits.get(), 3u);

  events.clear();
  // A hundred updates run far past the usual 30, so it is the handler that holds the change. The
  // old screen keeps updating and the fade stays clamped at 0.
  update(100);
  EXPECT_EQ(m().state.get(), 2);
  EXPECT_EQ(m().current, 0);
  EXPECT_EQ(count("0.update"), 100u);
  EXPECT_EQ(polls, 100);  // polled on every update while it is not done
  EXPECT_EQ(m().fade_level.get(), 0.0f);
  EXPECT_EQ(m().fade_curve.get(), 0.0f);

  done = true;
  // One nonzero answer lets this update complete the change; the three null entries do not hold
  // it. The poll count then stays at 101, so a completed change no longer polls its handler.
  update();
  EXPECT_EQ(m().current, 2);
  EXPECT_EQ(count("2.enter"), 1u);
  update(3);
  EXPECT_EQ(polls, 101);
}

TEST_F(ScreenManagerTest, HistoryOfACompletedChange) {
  struct Case {
    int32_t mode, depth, depth_after;
    int recorded_at;  // -1: nothing recorded
    bool emptied;
  };
  // Modes -1 and 0 record the left screen 1 at index depth and raise depth by one. From depth 9
  // the tenth entry is filled; from 10 nothing is written and depth drops to 9. Mode 1 fills the
  // history with 255 and sets depth to 0.
  const Case cases[] = {
      {-1, 0, 1, 0, false}, {-1, 9, 10, 9, false}, {-1, 10, 9, -1, false},
      {0, 4, 5, 4, false},  {1, 6, 0, -1, true},
  };
  for (const Case& c : cases) {
    start(1);
    // Distinct filler, 0x40 to 0x49, tells an untouched entry from a recorded 1 and an emptied
    // 255. It goes in after start(), which sets the history to 255.
    for (uint32_t i = 0; i < 10; ++i) m().history[i] = static_cast<uint8_t>(0x40 + i);
    m().depth = c.depth;
    m().history_mode = c.mode;
    change(2);
    update(30);
    ASSERT_EQ(m().current, 2) << c.depth;
    EXPECT_EQ(m().depth.get(), c.depth_after) << c.depth;
    for (int i = 0; i < 10; ++i) {
      const uint8_t expected = c.emptied ? 255 : (i == c.recorded_at ? 1 : 0x40 + i);
      EXPECT_EQ(m().history[i], expected) << c.depth << " " << i;
    }
  }
}

TEST_F(ScreenManagerTest, ReturnsGoDownTheHistory) {
  // A normal return by one step.
  start(2);
  m().history[0] = 0;
  m().history[1] = 1;
  m().depth = 2;
  // Depth 2 less one step picks history[1], so the target is screen 1, and depth is 1 once the
  // return completes.
  go_back(1);
  EXPECT_EQ(m().next, 1);
  EXPECT_EQ(m().history_mode.get(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"o.return_start", "2.return_start"}));
  update(30);
  EXPECT_EQ(m().current, 1);
  EXPECT_EQ(m().previous, 2);
  EXPECT_EQ(m().depth.get(), 1);
  EXPECT_EQ(count("1.enter"), 1u);
  EXPECT_TRUE(redirects.empty());

  // Past the bottom: ends on history[0] as a redirect with -1, nothing entered.
  start(1);
  m().history[0] = 2;
  m().depth = 0;
  m().history_mode = 4;
  go_back(1);
  EXPECT_EQ(m().next, 255);
  EXPECT_EQ(m().history_mode.get(), 4);
  update(30);
  EXPECT_EQ(m().current, 2);
  EXPECT_EQ(m().depth.get(), 0);
  // start() leaves redirect_argument at -1, the value seen here. As nothing is entered, the state
  // stays at 3 instead of going back to 0.
  EXPECT_EQ(redirects, std::vector<uint32_t>{0xFFFFFFFFu});
  EXPECT_EQ(count("2.enter"), 0u);
  EXPECT_EQ(m().state.get(), 3);
}

TEST_F(ScreenManagerTest, RedirectedChangeToScreen255Parks) {
  start();
  // Set after start(), which resets it to -1. The redirect must receive this 32.
  m().redirect_argument = 32;
  change(255);
  update(30);
  EXPECT_EQ(redirects, std::vector<uint32_t>{32});
  EXPECT_EQ(static_cast<uint8_t>(m().current), 255);
  EXPECT_EQ(m().depth.get(), 1);

  // A parked or otherwise invalid screen runs nothing and counts nothing.
  for (const int8_t screen : {int8_t{-1}, int8_t{3}, int8_t{100}}) {
    // Index 3 is the first past the three-screen table, and -1 is the parked 255 read as a signed
    // byte. The overlay's routines are skipped too.
    m().current = screen;
    const uint32_t frames = m().frame_counter.get();
    const int32_t in_state = m().frames_in_state.get();
    events.clear();
    update(5);
    EXPECT_TRUE(events.empty()) << int{screen};
    EXPECT_EQ(m().frame_counter.get(), frames);
    EXPECT_EQ(m().frames_in_state.get(), in_state);
  }
}

TEST_F(ScreenManagerTest, HooksMirrorAndScreenSetRoutineOfACompletion) {
  constexpr uint32_t kEnterHooks = 0x83E00200, kLeaveHooks = 0x83E00240, kMirror = 0x83E00280;
  constexpr uint32_t kHook = 0x82500900;
  start();
  for (uint32_t i = 0; i < 4; ++i) {
    fake(kHook + 0x10 * i, [this, i](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kScreenManager);
      events.push_back("hook" + std::to_string(i));
    });
  }
  // Before-enter hooks for screens 1, 2, 1; after-leave hooks for 0 and 1.
  const uint8_t enter_screens[] = {1, 2, 1};
  // Hook entries are 8 bytes: a screen byte at +0 and a routine at +4. Entering screen 1 must run
  // both matching entries, not just the first, and skip the one for screen 2.
  for (uint32_t i = 0; i < 3; ++i) {
    put_u8(kEnterHooks + 8 * i, enter_screens[i]);
    put_u32(kEnterHooks + 8 * i + 4, i == 1 ? kHook + 0x10 : kHook);
  }
  put_u8(kLeaveHooks, 0);
  put_u32(kLeaveHooks + 4, kHook + 0x20);
  put_u8(kLeaveHooks + 8, 1);
  put_u32(kLeaveHooks + 12, kHook + 0x30);
  m().enter_hooks = kEnterHooks;
  m().enter_hook_count = 3;
  m().leave_hooks = kLeaveHooks;
  m().leave_hook_count = 2;
  m().mirror = kMirror;
  // Reuses the logging routine, so "redirect" in the expected list marks the screen_set call. It
  // falls between the before-enter hooks and the after-leave hook of screen 0.
  m().screen_set = kRedirect;
  put_u8(kMirror, 0xEE);
  change(1);
  update(29);
  events.clear();
  update();
  EXPECT_EQ(events, (std::vector<std::string>{"o.update", "0.update", "o.change_end",
                                              "0.change_end", "hook0", "hook0", "redirect", "hook2",
                                              "o.enter", "1.enter"}));
  EXPECT_EQ(u8(kMirror), 1);
}

TEST_F(ScreenManagerTest, DeferredEnterRunsAtTheStartOfTheNextUpdate) {
  start();
  change(1);
  m().defer_enter = 1;  // set by a change-start routine
  // Screen 1 is current once the change completes, but its enter is only marked pending. The next
  // update runs the enters before the updates, so the screen is not updated before it is entered.
  update(30);
  EXPECT_EQ(m().current, 1);
  EXPECT_EQ(m().enter_pending.get(), 1u);
  EXPECT_EQ(count("1.enter"), 0u);
  events.clear();
  update();
  EXPECT_EQ(events, (std::vector<std::string>{"o.enter", "1.enter", "o.update", "1.update"}));
  EXPECT_EQ(m().enter_pending.get(), 0u);
}

TEST_F(ScreenManagerTest, FadeValuesFollowStateAndDuration) {
  struct Case {
    int32_t state, frames, duration;
    float level, curve;
  };
  // Level is frames / duration in state 0 and 1 minus that in states 2 and 3, clamped to 0..1.
  // Curve is 1 - (1 - level)^3 when rising and level^3 when falling: 15 of 30 frames gives 0.5 and
  // 0.875, 6 of 30 gives 0.8 and 0.512. Zero and negative durations must still end in range.
  const Case cases[] = {
      {0, 15, 30, 0.5f, 0.875f}, {0, 45, 30, 1.0f, 1.0f},
      {1, 3, 30, 1.0f, 1.0f},    {2, 6, 30, 0.8f, 0.8f * 0.8f * 0.8f},
      {3, 30, 30, 0.0f, 0.0f},   {2, 3, 0, 0.0f, 0.0f},
      {2, 0, -5, 1.0f, 1.0f},    {0, 1, 0, 1.0f, 1.0f},
      {4, 9, 30, 0.25f, 0.75f},  {-1, 9, 30, 0.25f, 0.75f},  // other states keep their values
  };
  for (const Case& c : cases) {
    m().state = c.state;
    m().frames_in_state = c.frames;
    m().duration = c.duration;
    m().fade_level = 0.25f;
    m().fade_curve = 0.75f;
    ctx.r3 = kScreenManager;
    sub_825A16A0(ctx, base);
    EXPECT_FLOAT_EQ(m().fade_level.get(), c.level) << c.state << " " << c.frames;
    EXPECT_FLOAT_EQ(m().fade_curve.get(), c.curve) << c.state << " " << c.frames;
  }
}

TEST_F(ScreenManagerTest, ResumeCutsTheHistoryAtTheFirstOccurrence) {
  struct Case {
    std::vector<uint8_t> history;
    int32_t depth;
    uint8_t screen;
    int32_t depth_after;
  };
  // The search covers the indices below depth: in the first case screen 2 first stands at index 2,
  // so depth falls from 5 to 2. A screen that is not found leaves depth at 3, and a negative depth
  // becomes 0.
  const std::vector<Case> cases = {
      {{0, 1, 2, 1, 2}, 5, 2, 2}, {{0, 1, 0}, 3, 2, 3}, {{2, 2}, 0, 2, 0}, {{2}, -3, 2, 0},
      {{0, 1, 2}, 2, 2, 2},  // a match above the depth is not looked at
  };
  for (const Case& c : cases) {
    start(0);
    m().mirror = 0x83E00280;
    std::copy(c.history.begin(), c.history.end(), m().history);
    m().depth = c.depth;
    ctx.r3 = c.screen;
    sub_825A0D00(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(m().depth.get(), c.depth_after) << c.depth;
    EXPECT_EQ(m().current, c.screen);
    EXPECT_EQ(m().resumed.get(), 1u);
    EXPECT_EQ(m().mirror.get(), 0x83E00280u);
    EXPECT_EQ(m().state.get(), 0);
    // The screen enters before the overlay here, the reverse of a completed change.
    EXPECT_EQ(events, (std::vector<std::string>{"2.enter", "o.enter"}));
  }
}

TEST_F(ScreenManagerTest, StartResetsRequestsWaitsAndInstalledHooks) {
  constexpr uint32_t kBefore = 0x82500A00;
  fake(kBefore, [this](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r4), 0x1003u);  // the overlay's argument
    events.push_back("before");
  });
  // An enter routine that installs hooks: the start clears them again.
  fake(kCode + 0x100, [this](PPCContext&, uint8_t*) {
    m().enter_hooks = 0x83E00200;
    m().enter_hook_count = 2;
    events.push_back("1.enter");
  });
  // Set by hand because start() would pass zero for both the mirror (r4) and the routine run
  // before the enters (r5), and would clear the event log.
  auto& mgr = m();
  mgr.current = 1;
  mgr.table = kTable;
  mgr.screen_count = kScreens;
  mgr.overlay = kOverlay;
  mgr.wait_count = 3;
  mgr.wait_handler[2] = 0x82500800;
  mgr.redirect_argument = 32;
  mgr.history_mode = 4;
  ctx.r3 = kScreenManager;
  ctx.r4 = 0x83E00280;
  ctx.r5 = kBefore;
  sub_825A0D88(ctx, base);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "1.enter", "o.enter"}));
  EXPECT_EQ(mgr.wait_count.get(), 0u);
  EXPECT_EQ(mgr.wait_handler[2].get(), 0u);
  EXPECT_EQ(mgr.redirect_argument.get(), -1);
  EXPECT_EQ(mgr.history_mode.get(), -1);
  EXPECT_EQ(mgr.enter_hooks.get(), 0u);
  EXPECT_EQ(mgr.enter_hook_count.get(), 0);
  EXPECT_EQ(mgr.state_at_frame_start.get(), -1);
  EXPECT_EQ(mgr.frames_in_state.get(), 1);
  EXPECT_EQ(mgr.mirror.get(), 0x83E00280u);
}

TEST_F(ScreenManagerTest, WithoutAnOverlayNothingIsCalledThroughIt) {
  start(0, 0);
  update(30);
  change(1);
  update(30);
  go_back(1);
  update(30);
  EXPECT_EQ(m().current, 0);
  EXPECT_EQ(count("o.enter") + count("o.update") + count("o.change_end"), 0u);
  EXPECT_TRUE(log_texts("cpu").empty());
}

TEST_F(ScreenManagerTest, EndOfAScreenFiber) {
  constexpr uint32_t kFibers = 0x83E00300;
  struct Case {
    uint32_t fiber_state;
    bool has_record;
    uint8_t after;
    int32_t mode;
    uint32_t result;
    int32_t state_after, mode_after;
    uint8_t next;
  };
  // Fiber state 2 means finished. A screen_after_fiber of 254 asks for one step back, 2 for a
  // change to screen 2. Without a record for the current screen that value is ignored and the
  // return goes to history[0], screen 0.
  const Case cases[] = {
      {1, true, 2, -1, 0, 1, -1, 255},  // not finished: nothing
      {2, true, 254, -1, 1, 3, 2, 0},   // one step back
      {2, true, 2, -1, 1, 2, 0, 2},     // a change, history mode 0
      {2, true, 2, 4, 1, 2, 4, 2},      // history mode 4 stays
      {2, false, 2, -1, 1, 3, 2, 0},    // no record: one step back
  };
  for (const Case& c : cases) {
    start(1);
    update(30);
    m().history[0] = 0;
    m().depth = 1;
    // The current screen is 1, so a record for screen 0 stands for having none.
    put_u16(kFibers, c.has_record ? 1 : 0);
    put_u16(kFibers + 2, 9);
    put_u32(kFibers + 4, 0x82500B00);
    m().fibers = kFibers;
    m().fiber_count = 1;
    m().fiber_state = c.fiber_state;
    m().screen_after_fiber = c.after;
    m().history_mode = c.mode;
    sub_825A18A8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result) << int{c.after};
    EXPECT_EQ(m().state.get(), c.state_after) << int{c.after};
    EXPECT_EQ(m().history_mode.get(), c.mode_after) << int{c.after};
    EXPECT_EQ(m().next, c.next) << int{c.after};
    // The state is cleared only when a finished fiber has a record; the step back without one
    // leaves it at 2.
    EXPECT_EQ(m().fiber_state.get(), c.has_record && c.fiber_state == 2 ? 0u : c.fiber_state);
  }
}

TEST_F(ScreenManagerTest, ScreenFiberStartsOnlyForTheCurrentScreensRecord) {
  constexpr uint32_t kFibers = 0x83E00300;
  start(1);
  // Pairs of screen and task number. Screen 1 is current and has two records, of which only the
  // first, task 9, may start.
  const uint16_t records[][2] = {{0, 7}, {1, 9}, {1, 11}};
  for (uint32_t i = 0; i < 3; ++i) {
    put_u16(kFibers + 8 * i, records[i][0]);
    put_u16(kFibers + 8 * i + 2, records[i][1]);
    put_u32(kFibers + 8 * i + 4, 0x82500B00);
  }
  m().fibers = kFibers;
  m().fiber_count = 3;
  sub_825A1850(ctx, base);
  EXPECT_EQ(m().fiber_state.get(), 1u);
  EXPECT_NE(game::task(base, 9).flags.get() & game::kTaskInUse, 0u);
  EXPECT_EQ(game::task(base, 9).entry.get(), 0x82500B00u);
  EXPECT_EQ(game::task(base, 7).flags.get(), 0u);
  EXPECT_EQ(game::task(base, 11).flags.get(), 0u);
  ctx.r3 = 9;
  sub_8258CE60(ctx, base);
}

}  // namespace
}  // namespace velra::test
