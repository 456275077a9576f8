// The motion track evaluator and its commands: runs a track's pending
// commands, produces its scalar value by mode (constant, linear, key spline,
// four-point curve, table), counts a running wait down, advances the segment
// position and, at a segment's end, walks a key spline on to its next key or
// stops the track.
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/motion_track.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

// The first character's class decides the value offset of the second track.
constexpr uint32_t kFirstCharacterCode = 0x833B8521;  // byte +1 of the first CharacterState
constexpr uint32_t kCharacterClasses = 0x82C2911C;    // class byte per character code
constexpr uint32_t kScaleMode = 0x833B4C68;           // byte; 1 applies the class offsets
constexpr uint32_t kClass0Offset = 0x8228BD1C;
constexpr uint32_t kClass23Offset = 0x8228BD24;

// Weights of the key-spline segment.
constexpr uint32_t kSplineA = 0x821CB16C;
constexpr uint32_t kSplineB = 0x821CE5A0;
constexpr uint32_t kSplineC = 0x821CE4A4;
constexpr uint32_t kSplineD = 0x821CE610;

// Source of the wait values of a flagged wait whose command word +8 is set.
constexpr uint32_t kDefaultWaitValues = 0x82D79F84;

constexpr uint32_t kDivideByZeroTrap = 6;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
int32_t arg_s32(const uint8_t* base, uint32_t command, uint32_t offset) {
  return static_cast<int32_t>(guest::load_u32(base, command + offset));
}

// The offset o added to every referenced value: K0, except on the slot's
// second track while the scale mode byte is 1 and the first character's class
// is 0, 2 or 3.
float value_offset(const uint8_t* base, uint32_t number) {
  const float rest = f32(base, kK0);
  if (number != 1) return rest;
  const uint8_t k =
      guest::load_u8(base, kCharacterClasses + guest::load_u8(base, kFirstCharacterCode));
  if (k == 1 || guest::load_u8(base, kScaleMode) != 1) return rest;
  if (k == 0) return f32(base, kClass0Offset);
  if (k == 2 || k == 3) return f32(base, kClass23Offset);
  return rest;
}

// The uniform Catmull-Rom segment from p1 to p2 at t, summed as the game
// does: one fused multiply-add per further point, scaled by R.
float key_spline(const uint8_t* base, float t, float p0, float p1, float p2, float p3) {
  const float ca = f32(base, kSplineA), cb = f32(base, kSplineB);
  const float cc = f32(base, kSplineC), cd = f32(base, kSplineD);
  const float t2 = t * t, t3 = t2 * t;
  const float w0 = (cc * t2 - t3) - t;
  const float w1 = cc - (cd * t2 - ca * t3);
  const float w2 = t + (cb * t2 - ca * t3);
  const float w3 = t3 - t2;
  float s = w2 * p2;
  s = guest::fma(w1, p1, s);
  s = guest::fma(w0, p0, s);
  s = guest::fma(w3, p3, s);
  return f32(base, kR) * s;
}

// The cubic through (K0, start), (Ke, prev), (Kf, next) and (K1, end) at t,
// through the player's Lagrange service on a block in the caller's frame.
float four_point(PPCContext& ctx, uint8_t* base, float t, float start, float prev, float next,
                 float end) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t block = frame.local(0x50);
  const float values[7] = {start, prev, next, end, f32(base, kKe), f32(base, kKf), t};
  for (uint32_t i = 0; i < 7; ++i) guest::store_f32(base, block + 4 * i, values[i]);
  ctx.r3 = block;
  sub_82417528(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Step 3 of the evaluation: `value` by mode; false when the mode gives none.
bool evaluate(PPCContext& ctx, uint8_t* base, uint32_t track, uint32_t number) {
  MotionTrack& tr = motion_track(base, track);
  const float o = value_offset(base, number);
  const auto ref = [&](uint32_t address) { return f32(base, address) + o; };
  float v;
  switch (static_cast<int32_t>(tr.mode)) {
    case 1: v = ref(tr.start_ref); break;
    case 2: {
      const float t = segment_fraction(ctx, base, track, kMotionTrackTiming, tr.ease);
      const float a = ref(tr.start_ref), b = ref(tr.end_ref);
      v = guest::fma(b - a, t, a);
      break;
    }
    case 3: {
      const float t = segment_fraction(ctx, base, track, kMotionTrackTiming, 0);
      v = key_spline(base, t, ref(tr.prev_ref), ref(tr.start_ref), ref(tr.end_ref),
                     ref(tr.next_ref));
      break;
    }
    case 4: {
      const float t = segment_fraction(ctx, base, track, kMotionTrackTiming, tr.ease);
      v = four_point(ctx, base, t, ref(tr.start_ref), ref(tr.prev_ref), ref(tr.next_ref),
                     ref(tr.end_ref));
      break;
    }
    case 8: v = f32(base, tr.table + 4 * table_index(base, track, kMotionTrackTiming)); break;
    default: return false;
  }
  tr.value = v;
  return true;
}

// Points the four cells at the keys from `k` on: cell1 = key k (prev),
// cell0 = key k + 1 (start), cell3 = key k + 2 (end), cell2 = key k + 3 (next).
void load_segment_keys(uint8_t* base, uint32_t track, uint32_t keys, int32_t k) {
  MotionTrack& tr = motion_track(base, track);
  const auto key = [&](int32_t i) { return f32(base, keys + 4 * static_cast<uint32_t>(k + i)); };
  tr.cell1 = key(0);
  tr.prev_ref = track + offsetof(MotionTrack, cell1);
  tr.cell0 = key(1);
  tr.start_ref = track + offsetof(MotionTrack, cell0);
  tr.cell3 = key(2);
  tr.end_ref = track + offsetof(MotionTrack, cell3);
  tr.cell2 = key(3);
  tr.next_ref = track + offsetof(MotionTrack, cell2);
}

// Step 6: a key spline takes its next segment while keys are left and
// otherwise holds its last value (only the key index moves on); every other
// mode stops.
void end_segment(uint8_t* base, uint32_t track) {
  MotionTrack& tr = motion_track(base, track);
  if (tr.mode != 3) {
    tr.mode = 0;
    return;
  }
  const int32_t k = tr.key_index;
  tr.key_index = static_cast<int32_t>(static_cast<uint32_t>(k) + 1);
  if (static_cast<int32_t>(static_cast<uint32_t>(k) + 3) >= tr.key_count) return;
  tr.phase = tr.phase - static_cast<float>(static_cast<int32_t>(tr.count));
  tr.substep = f32(base, kK0);
  load_segment_keys(base, track, tr.keys, k);
}

// Resets the segment position for a command that starts a new mode.
void start_mode(uint8_t* base, MotionTrack& tr, int32_t mode, uint32_t phase_constant) {
  tr.mode = mode;
  tr.phase = f32(base, phase_constant);
  tr.substep = f32(base, kK0);
}

void finish(PPCContext& ctx, uint8_t* base, MotionTrack& tr) {
  tr.command = next_command(base, tr.command);
  ctx.r3 = 1;
}

// A wait of frames(duration at +4) steps, re-arming the divider.
void start_wait(uint8_t* base, MotionTrack& tr) {
  tr.gate_timer = f32(base, kK1);
  tr.gate = static_cast<float>(frames(base, arg_s32(base, tr.command, 4)));
}

}  // namespace

// ---- Motion track evaluation: r3 = SceneTrackSlot, r4 = its MotionTrack
// (slot +1216 or +1356), r5 = 0 or 1 for that track. Runs the pending
// commands while no wait holds them (each through the handler table at
// 0x82D79F54 by opcode, with r3 = slot and r4 = track; a command moves the
// stream on or sets a wait, and one that does not move it forward ends the
// commands of this update; 512 at most), writes `value` by mode (the second
// track adds the first character's class offset to every referenced value;
// the table mode reads entry truncate(phase) held to 0..count), counts the
// wait down (ending it clears `waiting`), advances the phase and ends the
// segment. r3 = 1 when `value` was written.
PPC_FUNC_IMPL(__imp__sub_82423B48) {
  const uint32_t slot = r32(ctx.r3), track = r32(ctx.r4), number = r32(ctx.r5);
  run_track_commands(ctx, base, slot, track, kMotionTrackTiming.gate,
                     offsetof(MotionTrack, command), kMotionCommandTable, sub_8241F0C0);
  const bool wrote = evaluate(ctx, base, track, number);
  if (count_down_wait(base, track, kMotionTrackTiming)) motion_track(base, track).waiting = 0;
  advance_phase(base, track, kMotionTrackTiming);
  if (segment_ended(base, track, kMotionTrackTiming)) end_segment(base, track);
  ctx.r3 = wrote ? 1 : 0;
}

// ---- Stop: the track goes idle with an empty segment.
PPC_FUNC_IMPL(__imp__sub_82424070) {
  MotionTrack& tr = motion_track(base, r32(ctx.r4));
  start_mode(base, tr, 0, kK0);
  tr.count = 0;
  finish(ctx, base, tr);
}

// ---- Constant: +4 = the value, read in place from the stream.
PPC_FUNC_IMPL(__imp__sub_824240B0) {
  MotionTrack& tr = motion_track(base, r32(ctx.r4));
  tr.count = 0;
  start_mode(base, tr, 1, kK0);
  tr.start_ref = tr.command + 4;
  finish(ctx, base, tr);
}

// ---- Linear: +4 = duration, +8 = ease, +12 = start value, +16 = end value
// (both read in place from the stream), from K0 over frames(duration) steps.
PPC_FUNC_IMPL(__imp__sub_824240F8) {
  MotionTrack& tr = motion_track(base, r32(ctx.r4));
  const uint32_t command = tr.command;
  start_mode(base, tr, 2, kK0);
  tr.count = frames(base, arg_s32(base, command, 4));
  tr.start_ref = command + 12;
  tr.end_ref = command + 16;
  tr.ease = arg_s32(base, command, 8);
  finish(ctx, base, tr);
}

// ---- Four-point curve: +4 = duration, +8 = ease, +12..+24 = the values
// start, prev, next and end, read in place from the stream.
PPC_FUNC_IMPL(__imp__sub_82424188) {
  MotionTrack& tr = motion_track(base, r32(ctx.r4));
  const uint32_t command = tr.command;
  start_mode(base, tr, 4, kK0);
  tr.count = frames(base, arg_s32(base, command, 4));
  tr.ease = arg_s32(base, command, 8);
  tr.start_ref = command + 12;
  tr.prev_ref = command + 16;
  tr.next_ref = command + 20;
  tr.end_ref = command + 24;
  finish(ctx, base, tr);
}

// ---- Key spline: +4 = duration, +8 = key count n, +12 = ease, +16 = n keys.
// Segments of frames(duration / (n - 3)) steps each, starting with keys 0 to
// 3 in the cells and key index 1. Three keys divide by zero: the guest's
// divide check traps and the quotient is 0.
PPC_FUNC_IMPL(__imp__sub_82424228) {
  const uint32_t track = r32(ctx.r4);
  MotionTrack& tr = motion_track(base, track);
  const uint32_t command = tr.command;
  const int32_t duration = arg_s32(base, command, 4), n = arg_s32(base, command, 8);
  const int32_t segments = static_cast<int32_t>(static_cast<uint32_t>(n) - 3);
  if (segments == 0) guest::trap(ctx, kDivideByZeroTrap);
  start_mode(base, tr, 3, kK0);
  tr.key_index = 1;
  tr.count = frames(base, guest::divw(duration, segments));
  tr.keys = command + 16;
  tr.ease = arg_s32(base, command, 12);
  tr.key_count = n;
  load_segment_keys(base, track, command + 16, 0);
  finish(ctx, base, tr);
}

// ---- Skip: moves `command` by its signed length in words; nothing else.
PPC_FUNC_IMPL(__imp__sub_82424320) { finish(ctx, base, motion_track(base, r32(ctx.r4))); }

// ---- Ramp from the current value: +4 = duration, +8 = ease, +12 = end value
// (read in place). A linear segment over frames(duration + 1) steps,
// starting at K1, from the value of the first driven quantity (negated on a
// mirrored slot's first motion track) to the end value.
PPC_FUNC_IMPL(__imp__sub_82424340) {
  const uint32_t slot = r32(ctx.r3), track = r32(ctx.r4);
  MotionTrack& tr = motion_track(base, track);
  const uint32_t command = tr.command;
  start_mode(base, tr, 2, kK1);
  tr.count =
      frames(base, static_cast<int32_t>(static_cast<uint32_t>(arg_s32(base, command, 4)) + 1));
  tr.ease = arg_s32(base, command, 8);
  float current = f32(base, tr.live_refs[0]);
  if (guest::load_u8(base, slot + kSlotMirrorByte) != 0 && tr.track_number == 2) current = -current;
  tr.cell0 = current;
  tr.start_ref = track + offsetof(MotionTrack, cell0);
  tr.end_ref = command + 12;
  finish(ctx, base, tr);
}

// ---- Automatic field of view: +4 = duration, +8 = source selector. Raises
// `waiting` (the automatic mode word) and copies the near and far distance
// thresholds and the near, middle and far targets to +64: from the command
// (+12..+28) when the selector is 0, else from the default record at
// 0x82D79F84 (+12..+28). The duration always comes from the command and
// becomes the remaining time; segment mode, length and phase stay.
PPC_FUNC_IMPL(__imp__sub_82424400) {
  const uint32_t track = r32(ctx.r4);
  MotionTrack& tr = motion_track(base, track);
  const uint32_t command = tr.command;
  start_wait(base, tr);
  tr.waiting = 1;
  const uint32_t source = guest::load_u32(base, command + 8) == 0 ? command : kDefaultWaitValues;
  guest::copy_guest(base, track + offsetof(MotionTrack, wait_values), source + 12, 20);
  finish(ctx, base, tr);
}

// ---- Wait: +4 = duration. `gateTimer` = K1, `gate` = frames(duration).
PPC_FUNC_IMPL(__imp__sub_824244D0) {
  MotionTrack& tr = motion_track(base, r32(ctx.r4));
  start_wait(base, tr);
  finish(ctx, base, tr);
}
