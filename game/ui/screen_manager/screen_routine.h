// The form every screen routine, hook and small callback of the screen
// table shares: r3 = the `ScreenManager`, r4 = the argument word of the
// screen entry, r3 = 1 on return. The body receives both words.
#pragma once

#include <cstdint>

#include "ui/screen_manager/screen_manager.h"

namespace velra::game::screens {

template <typename Body>
inline void screen_routine(PPCContext& ctx, uint8_t* base, Body&& body) {
  const uint32_t mgr = guest::r32(ctx.r3);
  const uint32_t argument = guest::r32(ctx.r4);
  body(mgr, argument);
  ctx.r3 = 1;
}

// A change or a return is pending (states 2 and 3): screens stop taking input.
inline bool transition_pending(const ScreenManager& m) {
  const int32_t state = m.state;
  return state == kStateChanging || state == kStateReturning;
}

// Requests a change to `screen` or a return by `steps`.
inline void request_change(PPCContext& ctx, uint8_t* base, uint32_t screen) {
  ctx.r3 = screen;
  sub_825A15D8(ctx, base);
}
inline void request_return(PPCContext& ctx, uint8_t* base, uint32_t steps) {
  ctx.r3 = steps;
  sub_825A1428(ctx, base);
}

// The shared test of a player's pad through a window-layer routine that takes
// the address of a `MenuInputUser` (its slot byte comes first).
inline bool user_test(PPCContext& ctx, uint8_t* base, PPCFunc* test, uint32_t user) {
  ctx.r3 = user;
  test(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// The UI presentation parameters reset, with the presentation alpha taken
// from the manager's fade curve.
constexpr uint32_t kPresentationAlpha = 0x8340F334;
inline void reset_presentation(PPCContext& ctx, uint8_t* base) { sub_82460E68(ctx, base); }
inline void presentation_from_fade(PPCContext& ctx, uint8_t* base, const ScreenManager& m) {
  reset_presentation(ctx, base);
  guest::store_f32(base, kPresentationAlpha, m.fade_curve);
}

}  // namespace velra::game::screens
