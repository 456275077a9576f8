// The timing a camera track and a motion track share: the count-down of a
// running wait, the advance of the segment position by sub-steps and the test
// for the end of a segment, and the command stream format of their programs
// (u16 opcode, s16 length in words counting the header, argument words) with
// the conversion of a command's duration into frame steps. Both kinds of
// track keep the same fields at different offsets; TrackTiming names them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "velra_pch.h"

namespace velra::game::scene_timeline {

struct TrackTiming {
  uint32_t count;       // s32 segment length in frame steps
  uint32_t phase;       // f32 position within the segment
  uint32_t substep;     // f32 sub-step accumulator
  uint32_t gate;        // f32 remaining wait
  uint32_t gate_timer;  // f32 divider of the wait count-down
};

constexpr TrackTiming kCameraTrackTiming{124, 128, 132, 136, 140};
constexpr TrackTiming kMotionTrackTiming{92, 96, 100, 104, 108};

namespace track_globals {
constexpr uint32_t kStep = 0x833B84CC;           // f32 the frame step
constexpr uint32_t kDurationScale = 0x834262A0;  // f32 frames of the base rate per step
constexpr uint32_t kRest = 0x823E9434;           // image float K0
constexpr uint32_t kUnit = 0x82063DE0;           // image float K1
constexpr uint32_t kHalf = 0x820BD90C;           // image float R
}  // namespace track_globals

// Counts a running wait down: while the gate is above K0 the timer loses K1 a
// call, and each time it runs out it is re-armed with K1 and the gate loses
// one frame step. Returns true when the gate was lowered to K0 or below in
// this call (the wait ended).
inline bool count_down_wait(uint8_t* base, uint32_t track, const TrackTiming& t) {
  namespace g = track_globals;
  const float k0 = guest::load_f32(base, g::kRest), k1 = guest::load_f32(base, g::kUnit);
  const float gate = guest::load_f32(base, track + t.gate);
  if (!(gate > k0)) return false;
  const float timer = guest::load_f32(base, track + t.gate_timer) - k1;
  guest::store_f32(base, track + t.gate_timer, timer);
  if (timer > k0) return false;
  guest::store_f32(base, track + t.gate_timer, k1);
  const float lowered = gate - guest::load_f32(base, g::kStep);
  guest::store_f32(base, track + t.gate, lowered);
  return !(lowered > k0);
}

// Advances the segment position while it has not passed the segment's
// length: the sub-step gains K1, and once it reaches K1 it restarts at K0 and
// the phase gains one frame step.
inline void advance_phase(uint8_t* base, uint32_t track, const TrackTiming& t) {
  namespace g = track_globals;
  const float n = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, track + t.count)));
  if (guest::load_f32(base, track + t.phase) > n) return;
  const float k1 = guest::load_f32(base, g::kUnit);
  const float sub = guest::load_f32(base, track + t.substep) + k1;
  guest::store_f32(base, track + t.substep, sub);
  if (k1 > sub) return;
  guest::store_f32(base, track + t.substep, guest::load_f32(base, g::kRest));
  guest::store_f32(base, track + t.phase,
                   guest::load_f32(base, track + t.phase) + guest::load_f32(base, g::kStep));
}

// A segment has ended once the phase is past the length, or on it (or not a
// number) with a sub-step begun.
inline bool segment_ended(const uint8_t* base, uint32_t track, const TrackTiming& t) {
  const float n = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, track + t.count)));
  const float phase = guest::load_f32(base, track + t.phase);
  if (phase > n) return true;
  if (phase < n) return false;
  return guest::load_f32(base, track + t.substep) > guest::load_f32(base, track_globals::kRest);
}

// The eased fraction of the segment position from the curve sampler:
// truncate(phase) steps of `count`, raised by the sampler's half step when
// truncate(substep) is 1, shaped by the ease type.
inline float segment_fraction(PPCContext& ctx, uint8_t* base, uint32_t track, const TrackTiming& t,
                              int32_t ease) {
  ctx.r3 = guest::sign_extend(guest::to_s32(guest::load_f32(base, track + t.phase)));
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, track + t.count)));
  ctx.r5 = guest::sign_extend(ease);
  ctx.r6 = guest::sign_extend(guest::to_s32(guest::load_f32(base, track + t.substep)));
  ctx.r7 = 1;
  sub_82417810(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The entry a table segment reads: truncate(phase), held to 0..count. A table
// holds an entry for every step of its segment, so a start phase past the
// table, a negative one or one that is not a number reads its nearest entry
// instead of memory beyond it.
inline uint32_t table_index(const uint8_t* base, uint32_t track, const TrackTiming& t) {
  const int32_t i = guest::to_s32(guest::load_f32(base, track + t.phase));
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, track + t.count));
  return static_cast<uint32_t>(std::clamp(i, 0, std::max(count, 0)));
}

// ---- Command streams ----

inline uint16_t command_opcode(const uint8_t* base, uint32_t command) {
  return guest::load_u16(base, command);
}
// The command after this one: its address plus 4 x the signed length.
inline uint32_t next_command(const uint8_t* base, uint32_t command) {
  const int16_t length = static_cast<int16_t>(guest::load_u16(base, command + 2));
  return command + static_cast<uint32_t>(4 * int32_t{length});
}

// Commands one track runs in one update at most.
constexpr int kTrackCommandLimit = 512;

// The command step of a track update: while `pending`(track) reports a
// command and the wait at `gate` is not above K0, calls the command's handler
// from `table` by opcode with r3 = slot and r4 = track. A command moves the
// stream (the word at `track + command_field`) forward or sets a wait; one
// that leaves the stream where it was or sends it back (a zero length, a
// backward skip) ends the step for this update, so a loop in a stream plays
// one pass per update and goes on from where it points in the next. At most
// kTrackCommandLimit commands run in one update.
inline void run_track_commands(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t track,
                               uint32_t gate, uint32_t command_field, uint32_t table,
                               PPCFunc* pending) {
  for (int ran = 0; ran < kTrackCommandLimit; ++ran) {
    ctx.r3 = track;
    pending(ctx, base);
    if (guest::r32(ctx.r3) == 0) break;
    if (guest::load_f32(base, track + gate) > guest::load_f32(base, track_globals::kRest)) break;
    const uint32_t command = guest::load_u32(base, track + command_field);
    ctx.r3 = slot;
    ctx.r4 = track;
    guest::call_indirect(ctx, base,
                         guest::load_u32(base, table + 4 * command_opcode(base, command)));
    if (guest::load_u32(base, track + command_field) <= command) break;
  }
}

// A duration d (frames at the base rate) as frame steps:
// truncate(R + float(d) / durationScale).
inline int32_t frames(const uint8_t* base, int32_t d) {
  namespace g = track_globals;
  const float scaled = static_cast<float>(d) / guest::load_f32(base, g::kDurationScale);
  return guest::to_s32(guest::load_f32(base, g::kHalf) + scaled);
}

}  // namespace velra::game::scene_timeline
