// The presentation decision: whether a decoded picture, due at A / B seconds,
// is to be shown now. It compares the picture time with the last clock sample
// (time, rate), read a configurable lead ahead; without a usable clock the
// frame clock that starts with the first picture decides. For clock sources
// other than the display clock a tolerance window with a small memory keeps a
// picture close to the clock from flipping between shown and waiting from one
// refresh to the next: inside the window the previous in-window decision
// stands until pictures have been late again. All comparisons are exact
// cross-multiplications of the two fractions.
#include "sound/movie_player/clock_access.h"
#include "sound/movie_player/movie_player_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

constexpr uint32_t kFrameSize = 0x60;
constexpr uint32_t kResultLocal = 0x50;
constexpr uint32_t kTimeLocal = 0x54;
constexpr uint32_t kRateLocal = 0x58;

// The display and movie for which one late picture is not yet enough to leave
// the in-window decision: 59.94 Hz, a movie of frame-rate code 1 or 2 at
// normal speed (a 3:2 cadence, whose pictures lie late by turns).
constexpr int32_t kCadenceDisplayRate = 59940;
constexpr int32_t kCadenceLastCode = 2;
constexpr int32_t kNormalSpeed = 1000;

void write_decision(uint8_t* base, uint32_t out, bool due) {
  guest::store_u32(base, out, due ? 1 : 0);
}

}  // namespace

// 1 when the picture at r4 / r5 seconds is to be shown now on the instance
// r3, else 0: at once with option 14 set, otherwise by the clock decision
// with the lead of option 44.
PPC_FUNC_IMPL(__imp__sub_829C6A58) {
  const uint32_t instance = r32(ctx.r3);
  if (instance_option(base, instance, 14) != 0) {
    ctx.r3 = 1;
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t out = frame.local(kResultLocal);
  ctx.r6 = out;
  ctx.r7 = guest::sign_extend(instance_option(base, instance, 44));
  sub_829C6608(ctx, base);
  ctx.r3 = guest::load_u32(base, out);
}

// Clock decision (instance r3, picture time r4 / r5, result word r6, lead r7
// in thousandths of a display refresh). A sample of rate 1 is no usable
// clock: (-2, 1) shows every picture, any other such reading leaves the
// decision to the frame clock. Otherwise the sample is read lead thousandths
// of a refresh ahead; option 15 = 1 compares plainly, any other source through
// the tolerance window.
PPC_FUNC_IMPL(__imp__sub_829C6608) {
  const uint32_t instance = r32(ctx.r3);
  const auto a = static_cast<int32_t>(r32(ctx.r4));
  const auto b = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t out = r32(ctx.r6);
  const auto lead = static_cast<int32_t>(r32(ctx.r7));
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.r3 = instance;
  ctx.r4 = frame.local(kTimeLocal);
  ctx.r5 = frame.local(kRateLocal);
  sub_829C5620(ctx, base);
  const auto t = static_cast<int32_t>(guest::load_u32(base, frame.local(kTimeLocal)));
  const auto r = static_cast<int32_t>(guest::load_u32(base, frame.local(kRateLocal)));
  if (r == 1) {
    if (t == static_cast<int32_t>(kClockNone)) {
      write_decision(base, out, true);
      return;
    }
    ctx.r3 = instance;
    ctx.r4 = guest::sign_extend(a);
    ctx.r5 = guest::sign_extend(b);
    ctx.r6 = out;
    sub_829C5CD0(ctx, base);
    return;
  }
  const int32_t q = guest::divw(mul32(r, lead), module_word(base, kDisplayRefreshRate));
  const int32_t ahead = add32(t, q);
  if (instance_option(base, instance, 15) == 1) {
    write_decision(base, out, not_later(ctx, base, a, b, ahead, r));
    return;
  }
  ctx.r3 = instance;
  ctx.r4 = guest::sign_extend(a);
  ctx.r5 = guest::sign_extend(b);
  ctx.r6 = guest::sign_extend(ahead);
  ctx.r7 = guest::sign_extend(r);
  ctx.r8 = out;
  sub_829C5D60(ctx, base);
}

// Frame-clock decision (instance r3, picture time r4 / r5, result word r6):
// a frame clock not yet started (negative) starts at 0 with this picture,
// which is due; otherwise the picture is due once the frame clock, at the
// display clock rate, has reached its time.
PPC_FUNC_IMPL(__imp__sub_829C5CD0) {
  const uint32_t instance = r32(ctx.r3);
  const auto a = static_cast<int32_t>(r32(ctx.r4));
  const auto b = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t out = r32(ctx.r6);
  const int32_t clock = instance_word(base, instance, VDI::kFrameClock);
  if (clock < 0) {
    set_instance_word(base, instance, VDI::kFrameClock, 0);
    write_decision(base, out, true);
    return;
  }
  write_decision(base, out,
                 not_later(ctx, base, a, b, clock, module_word(base, kDisplayClockRate)));
}

// Windowed decision (instance r3, picture time r4 / r5, clock r6 / r7, result
// word r8) with the tolerance of option 46 in 1/10000 s. Early beyond the
// tolerance: 0. Late beyond it: 1, and a picture not counted before (and not
// the last one decided in the window) adds to the late count. Inside the
// window: the exact comparison once the late count exceeds the allowance, the
// previous in-window decision otherwise; the late count restarts at 0.
PPC_FUNC_IMPL(__imp__sub_829C5D60) {
  const uint32_t instance = r32(ctx.r3);
  const auto a = static_cast<int32_t>(r32(ctx.r4));
  const auto b = static_cast<int32_t>(r32(ctx.r5));
  const auto t = static_cast<int32_t>(r32(ctx.r6));
  const auto r = static_cast<int32_t>(r32(ctx.r7));
  const uint32_t out = r32(ctx.r8);
  const int32_t tolerance = guest::divw(mul32(instance_option(base, instance, 46), r), 10000);
  if (!not_later(ctx, base, a, b, add32(t, tolerance), r)) {
    write_decision(base, out, false);
    return;
  }
  if (not_later(ctx, base, a, b, add32(t, -tolerance), r)) {
    write_decision(base, out, true);
    if (a != instance_word(base, instance, VDI::kWindowPicture) &&
        a != instance_word(base, instance, VDI::kLastLate)) {
      set_instance_word(base, instance, VDI::kLastLate, a);
      add_instance_word(base, instance, VDI::kLateCount, 1);
    }
    return;
  }
  const bool cadence = module_word(base, kDisplayRefreshRate) == kCadenceDisplayRate &&
                       instance_word(base, instance, VDI::kFrameRateIndex) <= kCadenceLastCode &&
                       instance_word(base, instance, VDI::kSpeed) == kNormalSpeed;
  const int32_t allowance = cadence ? 1 : 0;
  const int32_t decision = instance_word(base, instance, VDI::kLateCount) > allowance
                               ? (not_later(ctx, base, a, b, t, r) ? 1 : 0)
                               : instance_word(base, instance, VDI::kWindowDecision);
  guest::store_u32(base, out, static_cast<uint32_t>(decision));
  set_instance_word(base, instance, VDI::kLateCount, 0);
  set_instance_word(base, instance, VDI::kWindowPicture, a);
  set_instance_word(base, instance, VDI::kWindowDecision, decision);
}
