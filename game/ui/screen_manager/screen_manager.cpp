// The screen manager of the front end: the per-frame update that runs the
// current screen, the completion of changes and returns with the ten-entry
// history, the transition test over the wait list, the fade values, and the
// requests, start, resume and screen fibers through which the game drives it.
// An overlay entry pointer of 0 means no overlay everywhere.
#include "ui/screen_manager/screen_manager.h"

#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kEnter = offsetof(ScreenEntry, enter);
constexpr uint32_t kUpdate = offsetof(ScreenEntry, update);
constexpr uint32_t kReturnStart = offsetof(ScreenEntry, return_start);
constexpr uint32_t kReturnEnd = offsetof(ScreenEntry, return_end);
constexpr uint32_t kChangeStart = offsetof(ScreenEntry, change_start);
constexpr uint32_t kChangeEnd = offsetof(ScreenEntry, change_end);
constexpr uint32_t kArgument = offsetof(ScreenEntry, argument);
constexpr uint32_t kHistory = offsetof(ScreenManager, history);

// Calls a routine of a screen entry as (manager, the entry's argument); a null
// entry or a null routine is skipped.
void call_entry(PPCContext& ctx, uint8_t* base, uint32_t mgr, uint32_t entry, uint32_t field) {
  if (entry == 0) return;
  const uint32_t routine = load_u32(base, entry + field);
  if (routine == 0) return;
  ctx.r3 = mgr;
  ctx.r4 = load_u32(base, entry + kArgument);
  guest::call_indirect(ctx, base, routine);
}

// Calls a routine with the manager as its only argument, when it is set.
void call_with_manager(PPCContext& ctx, uint8_t* base, uint32_t mgr, uint32_t routine) {
  if (routine == 0) return;
  ctx.r3 = mgr;
  guest::call_indirect(ctx, base, routine);
}

uint32_t current_entry(const ScreenManager& m) {
  return m.table.get() + 36 * static_cast<uint32_t>(int32_t{m.current});
}

void set_current(uint8_t* base, ScreenManager& m, uint8_t screen) {
  m.current = static_cast<int8_t>(screen);
  if (m.mirror.get() != 0) guest::store_u8(base, m.mirror.get(), screen);
}

// Runs the hooks of one array whose screen byte is `screen`; count and array
// are read again after every call, as a hook may change them.
void run_hooks(PPCContext& ctx, uint8_t* base, uint32_t mgr, uint32_t array_field,
               uint32_t count_field, uint8_t screen) {
  for (int32_t i = 0; i < static_cast<int32_t>(load_u32(base, mgr + count_field)); ++i) {
    const uint32_t hook = load_u32(base, mgr + array_field) + 8 * static_cast<uint32_t>(i);
    if (load_u8(base, hook) != screen) continue;
    call_with_manager(ctx, base, mgr, load_u32(base, hook + 4));
  }
}

void enter_screen(PPCContext& ctx, uint8_t* base, uint32_t mgr) {
  ctx.r3 = mgr;
  sub_825A1528(ctx, base);
}

// What both completions do once the new current screen is set: the
// after-leave hooks and the enter (now or in the next update), or the
// redirect routine.
void finish_completion(PPCContext& ctx, uint8_t* base, uint32_t mgr, bool redirect) {
  ScreenManager& m = guest::at<ScreenManager>(base, mgr);
  if (redirect) {
    if (m.depth.get() < 0) m.depth = 0;
    if (m.redirect.get() != 0) {
      ctx.r3 = mgr;
      ctx.r4 = guest::sign_extend(m.redirect_argument.get());
      guest::call_indirect(ctx, base, m.redirect.get());
    }
    return;
  }
  run_hooks(ctx, base, mgr, offsetof(ScreenManager, leave_hooks),
            offsetof(ScreenManager, leave_hook_count), m.previous);
  m.enter_pending = 1;
  if (m.defer_enter.get() == 0) {
    enter_screen(ctx, base, mgr);
    m.enter_pending = 0;
  }
}

void complete_change(PPCContext& ctx, uint8_t* base, uint32_t mgr, uint32_t entry) {
  ScreenManager& m = guest::at<ScreenManager>(base, mgr);
  m.routines_running = 1;
  call_entry(ctx, base, mgr, m.overlay.get(), kChangeEnd);
  call_entry(ctx, base, mgr, entry, kChangeEnd);
  m.routines_running = 0;
  run_hooks(ctx, base, mgr, offsetof(ScreenManager, enter_hooks),
            offsetof(ScreenManager, enter_hook_count), m.next);
  const bool redirect = m.redirect_argument.get() != -1;
  const auto left = static_cast<uint8_t>(m.current);
  m.previous = left;
  if (m.history_mode.get() == 1) {
    m.depth = 0;
    for (uint8_t& h : m.history) h = kNoScreen;
  } else {
    const auto d = static_cast<uint32_t>(m.depth.get());
    if (d > kHistorySize - 1) {
      m.depth = kHistorySize - 1;
    } else {
      m.history[d] = left;
      m.depth = static_cast<int32_t>(d + 1);
    }
  }
  set_current(base, m, m.next);
  call_with_manager(ctx, base, mgr, m.screen_set.get());
  m.next = kNoScreen;
  finish_completion(ctx, base, mgr, redirect);
}

void complete_return(PPCContext& ctx, uint8_t* base, uint32_t mgr, uint32_t entry) {
  ScreenManager& m = guest::at<ScreenManager>(base, mgr);
  m.routines_running = 1;
  call_entry(ctx, base, mgr, m.overlay.get(), kReturnEnd);
  call_entry(ctx, base, mgr, entry, kReturnEnd);
  m.routines_running = 0;
  bool redirect = m.redirect_argument.get() != -1;
  int32_t depth = m.depth.get() - m.return_steps.get();
  if (depth < 0) {
    depth = 0;
    redirect = true;
  }
  m.depth = depth;
  m.previous = static_cast<uint8_t>(m.current);
  set_current(base, m, load_u8(base, mgr + kHistory + static_cast<uint32_t>(depth)));
  call_with_manager(ctx, base, mgr, m.screen_set.get());
  m.next = kNoScreen;
  finish_completion(ctx, base, mgr, redirect);
}

// Resets the transition counters and the wait list of a request.
void start_transition(ScreenManager& m, int32_t state) {
  m.wait_bits = kWaitDuration;
  m.wait_handler[0] = 0;
  m.wait_done[0] = 0;
  m.wait_count = 0;
  m.defer_enter = 0;
  m.state = state;
  m.frames_in_state = 1;
  m.duration = kTransitionFrames;
}

void request_change(PPCContext& ctx, uint8_t* base, uint8_t target) {
  ctx.r3 = target;
  sub_825A15D8(ctx, base);
}

void request_return(PPCContext& ctx, uint8_t* base, uint32_t steps) {
  ctx.r3 = steps;
  sub_825A1428(ctx, base);
}

// The screen-fiber record of the current screen, 0 when there is none.
uint32_t current_fiber_record(uint8_t* base, const ScreenManager& m) {
  const auto screen = static_cast<uint8_t>(m.current);
  for (int32_t i = 0; i < m.fiber_count.get(); ++i) {
    const uint32_t record = m.fibers.get() + 8 * static_cast<uint32_t>(i);
    if (guest::load_u16(base, record) == screen) return record;
  }
  return 0;
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;
using guest::load_u32;
using guest::r32;

// Screen manager update, once per frame from the front-end loop: runs a
// deferred enter, the overlay's and the current screen's update routines
// between two fade computations, then ends the entering phase or completes a
// pending change or return once the transition test passes. A current screen
// outside the table stops everything, counters included.
PPC_FUNC_IMPL(__imp__sub_825A0FD8) {
  const uint32_t mgr = kScreenManager;
  ScreenManager& m = manager(base);
  const int8_t current = m.current;
  if (current < 0 || current > static_cast<int8_t>(m.screen_count.get() - 1)) return;
  const uint32_t entry = current_entry(m);
  if (m.enter_pending.get() != 0) {
    enter_screen(ctx, base, mgr);
    m.enter_pending = 0;
  }
  const int32_t state_before = m.state.get();
  ctx.r3 = mgr;
  sub_825A16A0(ctx, base);
  if (m.overlay.get() != 0 && load_u32(base, m.overlay.get() + kUpdate) != 0)
    call_entry(ctx, base, mgr, m.overlay.get(), kUpdate);
  ctx.r3 = mgr;
  ctx.r4 = load_u32(base, entry + kArgument);
  guest::call_indirect(ctx, base, load_u32(base, entry + kUpdate));
  ctx.r3 = mgr;
  sub_825A16A0(ctx, base);
  m.state_at_frame_start = state_before;
  switch (m.state.get()) {
    case kStateEntering:
      if (m.frames_in_state.get() >= m.duration.get()) m.state = kStateIdle;
      break;
    case kStateChanging:
      ctx.r3 = mgr;
      sub_825A0F18(ctx, base);
      if (r32(ctx.r3) != 0) complete_change(ctx, base, mgr, entry);
      break;
    case kStateReturning:
      ctx.r3 = mgr;
      sub_825A0F18(ctx, base);
      if (r32(ctx.r3) != 0) complete_return(ctx, base, mgr, entry);
      break;
    default: break;
  }
  m.frames_in_state = m.frames_in_state.get() + 1;
  m.frame_counter = m.frame_counter.get() + 1;
}

// Enter of the current screen: r3 = manager. State 0 with its counters reset
// and a 30-update duration; the overlay's enter, then the screen's.
PPC_FUNC_IMPL(__imp__sub_825A1528) {
  const uint32_t mgr = r32(ctx.r3);
  ScreenManager& m = guest::at<ScreenManager>(base, mgr);
  m.state = kStateEntering;
  m.frames_in_state = 0;
  m.frame_counter = 0;
  m.duration = kTransitionFrames;
  m.routines_running = 1;
  call_entry(ctx, base, mgr, m.overlay.get(), kEnter);
  call_entry(ctx, base, mgr, current_entry(m), kEnter);
  m.routines_running = 0;
}

// Transition test: r3 = manager. Polls every wait handler not yet done (when
// the wait bits ask for them) and, when they ask for the duration, needs it
// passed too. r3 = 1 when the transition may complete.
PPC_FUNC_IMPL(__imp__sub_825A0F18) {
  const uint32_t mgr = r32(ctx.r3);
  ScreenManager& m = guest::at<ScreenManager>(base, mgr);
  bool all_done = true;
  if (m.wait_bits.get() & kWaitHandlers) {
    for (uint32_t i = 0; i < m.wait_count.get(); ++i) {
      const uint32_t done = mgr + offsetof(ScreenManager, wait_done) + i;
      const uint32_t handler = load_u32(base, mgr + offsetof(ScreenManager, wait_handler) + 4 * i);
      if (guest::load_u8(base, done) == 0 && handler != 0) {
        ctx.r3 = load_u32(base, mgr + offsetof(ScreenManager, wait_argument) + 4 * i);
        guest::call_indirect(ctx, base, handler);
        if (r32(ctx.r3) != 0) {
          guest::store_u8(base, done, 1);
        } else {
          all_done = false;
        }
      } else {
        guest::store_u8(base, done, 1);
      }
    }
  }
  if (m.wait_bits.get() & kWaitDuration)
    all_done = all_done && m.frames_in_state.get() >= m.duration.get();
  ctx.r3 = all_done ? 1 : 0;
}

// Fade values: r3 = manager. From the state and the fraction of the duration
// spent in it: rising while entering, full while idle, falling while changing
// or returning (the curve eased by a cube); other states keep the stored
// values. Both are clamped between FadeLow and FadeHigh.
PPC_FUNC_IMPL(__imp__sub_825A16A0) {
  ScreenManager& m = guest::at<ScreenManager>(base, r32(ctx.r3));
  const float low = fade_low(base), high = fade_high(base);
  const int32_t duration = m.duration.get();
  const float n = static_cast<float>(duration > 0 ? duration : 1);
  const float x = static_cast<float>(m.frames_in_state.get()) / n;
  float level = m.fade_level.get(), curve = m.fade_curve.get();
  switch (static_cast<uint32_t>(m.state.get())) {
    case kStateEntering: {
      const float rest = high - x;
      level = x;
      curve = high - rest * rest * rest;
      break;
    }
    case kStateIdle: level = curve = high; break;
    case kStateChanging:
    case kStateReturning: {
      const float rest = high - x;
      level = rest;
      curve = rest * rest * rest;
      break;
    }
    default: break;
  }
  auto clamp = [&](float v) { return v > high ? high : (v < low ? low : v); };
  m.fade_level = clamp(level);
  m.fade_curve = clamp(curve);
}

// Change request: r3 = target screen. Records the target, empties the wait
// list and starts a 30-update transition, then calls the change-start
// routines of the overlay and of the current screen (which may add waits).
PPC_FUNC_IMPL(__imp__sub_825A15D8) {
  const uint32_t mgr = kScreenManager;
  ScreenManager& m = manager(base);
  m.next = static_cast<uint8_t>(ctx.r3);
  start_transition(m, kStateChanging);
  call_entry(ctx, base, mgr, m.overlay.get(), kChangeStart);
  call_entry(ctx, base, mgr, current_entry(m), kChangeStart);
}

// Return request: r3 = history steps to go back. The target is the history
// byte that many steps down (255 past the bottom); history mode becomes 2
// unless it is 4. Then as a change, with the return-start routines.
PPC_FUNC_IMPL(__imp__sub_825A1428) {
  const uint32_t mgr = kScreenManager;
  ScreenManager& m = manager(base);
  const auto steps = static_cast<int32_t>(r32(ctx.r3));
  if (m.history_mode.get() != 4) m.history_mode = 2;
  m.return_steps = steps;
  const int32_t d = m.depth.get() - steps;
  m.next = d >= 0 ? guest::load_u8(base, mgr + kHistory + static_cast<uint32_t>(d)) : kNoScreen;
  start_transition(m, kStateReturning);
  call_entry(ctx, base, mgr, m.overlay.get(), kReturnStart);
  call_entry(ctx, base, mgr, current_entry(m), kReturnStart);
}

// Start: r3 = manager, r4 = byte mirroring the current screen (0 = none),
// r5 = routine called before the enters (0 = none). Resets requests, waits
// and fades, enters the current screen and then the overlay, and clears the
// hooks and screen fibers.
PPC_FUNC_IMPL(__imp__sub_825A0D88) {
  const uint32_t mgr = r32(ctx.r3), mirror = r32(ctx.r4), before = r32(ctx.r5);
  ScreenManager& m = guest::at<ScreenManager>(base, mgr);
  m.previous = kNoScreen;
  m.next = kNoScreen;
  m.routines_running = 0;
  m.history_mode = -1;
  m.redirect_argument = -1;
  m.fiber_state = 0;
  m.screen_after_fiber = kNoScreen;
  m.return_steps = 1;
  m.wait_bits = kWaitDuration;
  for (uint32_t i = 0; i < kWaitSlots; ++i) {
    m.wait_handler[i] = 0;
    m.wait_done[i] = 0;
  }
  m.wait_count = 0;
  m.mirror = mirror;
  m.screen_set = 0;
  if (before != 0) {
    ctx.r3 = mgr;
    ctx.r4 = m.overlay.get() != 0 ? load_u32(base, m.overlay.get() + kArgument) : 0;
    guest::call_indirect(ctx, base, before);
  }
  m.fade_level = fade_low(base);
  m.fade_curve = fade_low(base);
  m.state = kStateEntering;
  m.state_at_frame_start = -1;
  m.frames_in_state = 1;
  m.frame_counter = 1;
  m.duration = kTransitionFrames;
  m.routines_running = 1;
  call_entry(ctx, base, mgr, current_entry(m), kEnter);
  call_entry(ctx, base, mgr, m.overlay.get(), kEnter);
  m.routines_running = 0;
  m.enter_hooks = 0;
  m.leave_hooks = 0;
  m.enter_hook_count = 0;
  m.leave_hook_count = 0;
  m.defer_enter = 0;
  m.enter_pending = 0;
  m.fibers = 0;
  m.fiber_count = 0;
}

// Resume on screen r3: the history is cut back to below its first occurrence
// (kept whole when it is not there), the resumed flag set and the manager
// started with its mirror byte. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A0D00) {
  const uint32_t mgr = kScreenManager;
  ScreenManager& m = manager(base);
  const auto screen = static_cast<uint8_t>(ctx.r3);
  m.current = static_cast<int8_t>(screen);
  const int32_t depth = m.depth.get();
  int32_t new_depth = depth > 0 ? depth : 0;
  for (int32_t i = 0; i < depth; ++i) {
    if (guest::load_u8(base, mgr + kHistory + static_cast<uint32_t>(i)) == screen) {
      new_depth = i;
      break;
    }
  }
  m.resumed = 1;
  m.depth = new_depth;
  ctx.r3 = mgr;
  ctx.r4 = m.mirror.get();
  ctx.r5 = kEmptyRoutine;
  sub_825A0D88(ctx, base);
  ctx.r3 = 1;
}

// Start of the current screen's script fiber: fiber state 1, and the fiber
// slot of the first screen-fiber record of the current screen created with
// its entry.
PPC_FUNC_IMPL(__imp__sub_825A1850) {
  ScreenManager& m = manager(base);
  m.fiber_state = 1;
  if (const uint32_t record = current_fiber_record(base, m)) {
    ctx.r3 = guest::load_u16(base, record + 2);
    ctx.r4 = load_u32(base, record + 4);
    sub_8258CD58(ctx, base);
  }
}

// End of a finished screen fiber: deletes the fiber and goes to the screen
// after it (254 = one step back); without a record for the current screen
// it returns one step. r3 = 1 when it requested something, 0 while the fiber
// has not finished.
PPC_FUNC_IMPL(__imp__sub_825A18A8) {
  ScreenManager& m = manager(base);
  if (m.fiber_state.get() != 2) {
    ctx.r3 = 0;
    return;
  }
  if (const uint32_t record = current_fiber_record(base, m)) {
    ctx.r3 = guest::load_u16(base, record + 2);
    sub_8258CE60(ctx, base);
    const uint8_t after = m.screen_after_fiber;
    m.fiber_state = 0;
    if (after == kBackOneStep) {
      request_return(ctx, base, 1);
    } else {
      if (m.history_mode.get() != 4) m.history_mode = 0;
      request_change(ctx, base, after);
    }
  } else {
    request_return(ctx, base, 1);
  }
  ctx.r3 = 1;
}
