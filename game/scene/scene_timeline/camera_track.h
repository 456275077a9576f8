// The camera track: one point (x, y, z, w) of a track slot driven over time by
// a command stream. Each SceneTrackSlot holds two, at slot +832 and +1024,
// inside the slot's evaluation block. Between commands the track produces its
// point from control points along a segment counted in frame steps, from a
// point table, or from the player's history of sampled positions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/timeline_records.h"
#include "scene/scene_timeline/track_waits.h"
#include "velra_pch.h"

namespace velra::game::scene_timeline {

using guest::be;

struct CameraTrack {
  be<float> cell0[4];          // +0 control point; the segment's start key of a key spline
  be<float> cell1[4];          // +16 control point; the key before the segment
  be<float> cell2[4];          // +32 control point; the key after the segment
  be<float> cell3[4];          // +48 control point; the segment's end key
  be<float> value[4];          // +64 output point of the last update that produced one
  be<uint32_t> frame_ref;      // +80 4x4 reference frame of history mode 7, or 0
  be<uint32_t> start_ref;      // +84 the segment's start point
  be<uint32_t> end_ref;        // +88 the segment's end point
  be<uint32_t> prev_ref;       // +92 the point before the start
  be<uint32_t> next_ref;       // +96 the point after the end
  be<uint32_t> live_refs[3];   // +100 the slot's current points, set before each update
  be<int32_t> mode;            // +112 0 idle, 1 constant, 2 linear, 3 key spline, 4 to 6
                               //      curves, 7 history prediction, 8 table lookup
  be<int32_t> last_mode;       // +116 the mode in force when the track last ended
  be<int32_t> ease;            // +120 ease type of the curve sampler
  be<int32_t> count;           // +124 segment length in frame steps
  be<float> phase;             // +128 position within the segment (mode 8: table index)
  be<float> substep;           // +132 sub-step accumulator of the phase
  be<float> gate;              // +136 remaining wait; commands run only while not above K0
  be<float> gate_timer;        // +140 divider of the wait count-down
  be<int32_t> word144;         // +144 cleared when a program starts on the track
  be<int32_t> history_group;   // +148 history group 0..3; negative: mean of groups 0 and 1
  be<int32_t> history_row;     // +152 row within the group, 0..14
  be<int32_t> history_start;   // +156 age of the newest history sample mode 7 uses
  be<int32_t> history_length;  // +160 frames of mode 7's velocity window
  uint8_t pad164[4];
  be<uint32_t> command;   // +168 next command of the track's stream; 0 = none
  be<uint32_t> table;     // +172 point table of mode 8 (12-byte x, y, z entries)
  be<uint32_t> keys;      // +176 key array of mode 3 (12-byte x, y, z keys)
  be<int32_t> key_count;  // +180 number of keys
  be<int32_t> key_index;  // +184 index of the segment's start key
  uint8_t pad188[4];
};
static_assert(sizeof(CameraTrack) == 192);
static_assert(offsetof(CameraTrack, value) == 64);
static_assert(offsetof(CameraTrack, frame_ref) == 80);
static_assert(offsetof(CameraTrack, live_refs) == 100);
static_assert(offsetof(CameraTrack, mode) == 112);
static_assert(offsetof(CameraTrack, count) == 124);
static_assert(offsetof(CameraTrack, phase) == kCameraTrackTiming.phase);
static_assert(offsetof(CameraTrack, gate) == kCameraTrackTiming.gate);
static_assert(offsetof(CameraTrack, gate_timer) == 140);
static_assert(offsetof(CameraTrack, history_group) == 148);
static_assert(offsetof(CameraTrack, history_length) == 160);
static_assert(offsetof(CameraTrack, command) == 168);
static_assert(offsetof(CameraTrack, key_index) == 184);

inline CameraTrack& camera_track(uint8_t* base, uint32_t address) {
  return guest::at<CameraTrack>(base, address);
}

// Offsets of the control cells within the track.
constexpr uint32_t kCell0 = 0, kCell1 = 16, kCell2 = 32, kCell3 = 48;

// Camera tracks of a slot.
constexpr uint32_t kSlotCameraTrack0 = 832;
constexpr uint32_t kSlotCameraTrack1 = 1024;

// Floats of the game image (read at every use).
constexpr uint32_t kKe = 0x823EB984;  // inner knot of the four-point curve at the previous point
constexpr uint32_t kKf = 0x823EB9C8;  // inner knot at the next point

// Handlers of the camera-track commands, indexed by opcode 0..11.
constexpr uint32_t kCameraCommandTable = 0x82D79F24;

// Slot fields the camera tracks read.
constexpr uint32_t kSlotMirrorAxis = 1928;  // s32: 0 mirrors the x lane, any other value z
constexpr uint32_t kSlotMirrorByte = 1954;  // u8: non-zero applies the mirror

// The point at `address` times the factor f, all four lanes.
engine::Vec4 scaled_point(const uint8_t* base, uint32_t address, float f);

// The point (x, y, z, 1) through the rows of m: ((r2 z + r3) + r1 y) + r0 x,
// all four lanes, each product and sum rounded on its own.
engine::Vec4 point_through_rows(const engine::Mat4& m, float x, float y, float z);

// p with the slot's mirror lane (x for axis word 0, z otherwise) multiplied
// by K2 when the slot's mirror byte is set.
engine::Vec4 mirrored(const uint8_t* base, uint32_t slot, engine::Vec4 p);

// ---- Commands of the track's stream ----

// The three floats at `address` (a point of a command) as a point with w = K1.
inline engine::Vec4 command_point(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, kK1)};
}

// Starts a segment of `mode` at phase and sub-step K0, frames(duration)
// steps long.
inline void start_segment(uint8_t* base, CameraTrack& track, int32_t mode, int32_t duration) {
  track.mode = mode;
  track.phase = guest::load_f32(base, kK0);
  track.substep = guest::load_f32(base, kK0);
  track.count = frames(base, duration);
}

// Ends a command: `command` moves on to the next one and r3 = 1.
inline void finish_command(PPCContext& ctx, uint8_t* base, CameraTrack& track) {
  track.command = next_command(base, track.command);
  ctx.r3 = 1;
}

}  // namespace velra::game::scene_timeline
