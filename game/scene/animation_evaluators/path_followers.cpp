// Keyed path followers: the reset, the one-shot and looping steps that count a
// segment's time down and pass one key per segment, the seek, the key getter
// and forwarder, and the curve values at the current time. All are methods,
// reached through the follower's method table.
#include "scene/animation_evaluators/path_followers.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
using guest::r32;

constexpr uint32_t kPauseWord = 0x82E2DD3C;   // FrameTimingBlock +0x2C
constexpr uint32_t kSegmentEnd = 0x821CB0B8;  // a segment ends once T is not above it
constexpr uint32_t kDivideByZeroTrap = 6;

int32_t curve_key_step(PPCContext& ctx, uint8_t* base, uint32_t curve) {
  guest::call_virtual(ctx, base, curve, kCurveKeyStepSlot);
  return static_cast<int32_t>(r32(ctx.r3));
}

void call_with_key(PPCContext& ctx, uint8_t* base, uint32_t follower, uint32_t slot, int32_t key) {
  ctx.r4 = guest::sign_extend(key);
  guest::call_virtual(ctx, base, follower, slot);
}

// What both steps share: nothing while stopped or paused; else the per-step
// hooks and T - dt. Returns whether the segment has run out, with the key the
// curve's step leads to.
bool segment_ran_out(PPCContext& ctx, uint8_t* base, uint32_t address, int32_t& next) {
  const double dt = ctx.f1;
  auto& follower = path_follower(base, address);
  if (follower.running == 0u) return false;
  if (guest::load_u32(base, kPauseWord) != 0) return false;
  guest::call_virtual(ctx, base, address, kStepHookSlot);
  guest::call_virtual(ctx, base, address, kLateStepHookSlot);
  follower.time_left = static_cast<float>(follower.time_left - dt);
  if (follower.time_left > guest::load_f32(base, kSegmentEnd)) return false;
  next = static_cast<int32_t>(static_cast<uint32_t>(curve_key_step(ctx, base, follower.curve)) +
                              static_cast<uint32_t>(static_cast<int32_t>(follower.key)));
  return true;
}

// Moves on to `next` and tops the time left up by one segment, so that what
// the last step overshot carries into the new segment.
void advance(PPCContext& ctx, uint8_t* base, uint32_t address, int32_t next) {
  call_with_key(ctx, base, address, kAdvanceKeySlot, next);
  auto& follower = path_follower(base, address);
  follower.time_left = follower.time_left + follower.duration;
}

}  // namespace

// Reset: r3 = follower. Clears the value, angles, time, keys and curve, stops
// the follower and sets the rotation to (K0, K0, K1, K0).
PPC_FUNC_IMPL(__imp__sub_825B4EF0) {
  const uint32_t address = r32(ctx.r3);
  auto& follower = path_follower(base, address);
  guest::fill_guest(base, address + offsetof(KeyedPathFollower, current), 0, 32);
  const float k0 = guest::load_f32(base, kPathK0), k1 = guest::load_f32(base, kPathK1);
  follower.rotation[0] = k0;
  follower.rotation[1] = k0;
  follower.rotation[2] = k1;
  follower.rotation[3] = k0;
  follower.duration = k0;
  follower.time_left = k0;
  follower.key = 0;
  follower.key_count = 0;
  follower.key_data = 0;
  follower.curve = 0;
  follower.sought = 0;
  follower.running = 0;
}

// One-shot step: r3 = follower, f1 = elapsed time. At the end of a segment
// passes to the next key, or calls the end-of-path method when the next key
// would reach the key count. One key per call, however long dt is.
PPC_FUNC_IMPL(__imp__sub_825B4FC0) {
  const uint32_t address = r32(ctx.r3);
  int32_t next = 0;
  if (!segment_ran_out(ctx, base, address, next)) return;
  if (next >= path_follower(base, address).key_count) {
    guest::call_virtual(ctx, base, address, kPathEndSlot);
    return;
  }
  advance(ctx, base, address, next);
}

// Looping step: r3 = follower, f1 = elapsed time. As the one-shot step, but
// the next key wraps around the key count (unsigned remainder) and the path
// never ends. A key count of 0 traps and leaves the key unreduced.
PPC_FUNC_IMPL(__imp__sub_825B50B0) {
  const uint32_t address = r32(ctx.r3);
  int32_t next = 0;
  if (!segment_ran_out(ctx, base, address, next)) return;
  const auto count =
      static_cast<uint32_t>(static_cast<int32_t>(path_follower(base, address).key_count));
  if (count == 0) guest::trap(ctx, kDivideByZeroTrap);
  const auto key = static_cast<uint32_t>(next);
  advance(ctx, base, address, static_cast<int32_t>(key - guest::divwu(key, count) * count));
}

// Seek: r3 = follower, r4 = key. Selects the key and marks the follower as
// sought, or ends the path when the key has no following segment.
PPC_FUNC_IMPL(__imp__sub_825B5838) {
  const uint32_t address = r32(ctx.r3);
  const auto key = static_cast<int32_t>(r32(ctx.r4));
  auto& follower = path_follower(base, address);
  const int32_t step = curve_key_step(ctx, base, follower.curve);
  if (key >= static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(follower.key_count)) -
                                  static_cast<uint32_t>(step))) {
    guest::call_virtual(ctx, base, address, kPathEndSlot);
    return;
  }
  follower.key = key;
  call_with_key(ctx, base, address, kSelectKeySlot, key);
  path_follower(base, address).sought = 1;
}

// Current key: r3 = follower; returns its key in r3.
PPC_FUNC_IMPL(__imp__sub_825B58C8) {
  ctx.r3 = static_cast<uint32_t>(static_cast<int32_t>(path_follower(base, r32(ctx.r3)).key));
}

// Key forward: r3 = follower, r4 = key. Hands the key with the follower's key
// data and count to the curve; the curve's result is returned.
PPC_FUNC_IMPL(__imp__sub_825B5818) {
  const auto& follower = path_follower(base, r32(ctx.r3));
  ctx.r5 = follower.key_data;
  ctx.r6 = static_cast<uint32_t>(static_cast<int32_t>(follower.key_count));
  guest::call_virtual(ctx, base, follower.curve, kCurveKeysSlot);
}

// Refresh: r3 = follower. Evaluates the curve at the part of the segment done
// into +32; nothing without keys or while the segment length is K0.
PPC_FUNC_IMPL(__imp__sub_825B51A0) {
  const uint32_t address = r32(ctx.r3);
  const auto& follower = path_follower(base, address);
  if (follower.key_count == 0) return;
  const float duration = follower.duration;
  if (duration == guest::load_f32(base, kPathK0)) return;
  ctx.r4 = address + offsetof(KeyedPathFollower, current);
  ctx.f1 = segment_fraction(base, follower.time_left, duration);
  guest::call_virtual(ctx, base, follower.curve, kCurveValueSlot);
}

// Second value: r3 = 16-byte result, r4 = follower. The curve's second value
// at the part of the segment done.
PPC_FUNC_IMPL(__imp__sub_825B56B8) {
  const uint32_t out = r32(ctx.r3);
  const auto& follower = path_follower(base, r32(ctx.r4));
  guest::Frame frame(ctx, base, 112);
  const uint32_t buffer = frame.local(80);
  ctx.r4 = buffer;
  ctx.f1 = segment_fraction(base, follower.time_left, follower.duration);
  guest::call_virtual(ctx, base, follower.curve, kCurveSecondSlot);
  guest::copy_guest(base, out, buffer, 16);
}
