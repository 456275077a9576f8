// The motion track: one scalar of a track slot driven over time by a command
// stream. Each SceneTrackSlot holds two, at slot +1216 (track number 2) and
// +1356 (track number 3), inside the slot's evaluation block. Between
// commands the track interpolates its value from control cells along a
// segment counted in frame steps, walks a key spline or reads a float table.
//
// Command streams (slot scripts, camera tracks and motion tracks alike): a
// command starts on a 4-byte boundary with a big-endian u16 opcode and an s16
// length in 32-bit words counting the header; its argument words follow.
// Finishing a command moves the stream by length x 4 bytes (a negative length
// moves it back). A duration argument d (frames at the game's base rate)
// becomes frames(d) = truncate(R + float(d) / durationScale) frame steps.
// The shared readers of that format are in track_waits.h (command_opcode,
// next_command, frames).
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/scene_timeline/track_waits.h"
#include "velra_pch.h"

namespace velra::game::scene_timeline {

using guest::be;

// The header every command starts with.
struct CommandHeader {
  be<uint16_t> opcode;  // +0 selects the handler of the stream's table
  be<int16_t> length;   // +2 in 32-bit words, the header included
};
static_assert(sizeof(CommandHeader) == 4);
static_assert(offsetof(CommandHeader, length) == 2);

struct MotionTrack {
  be<float> cell0;            // +0 control cell; the segment's start key of a key spline
  be<float> cell1;            // +4 the key before the segment
  be<float> cell2;            // +8 the key after the segment
  be<float> cell3;            // +12 the segment's end key
  be<float> live_cells[3];    // +16 current values of the driven quantities
  be<float> value;            // +28 output of the last evaluation that produced one
  be<uint32_t> start_ref;     // +32 the segment's start value
  be<uint32_t> end_ref;       // +36 the segment's end value
  be<uint32_t> prev_ref;      // +40 the value before the start
  be<uint32_t> next_ref;      // +44 the value after the end
  be<uint32_t> live_refs[3];  // +48 the driven quantities; value goes through the first
  be<int32_t> waiting;        // +60 1 while a flagged wait runs
  be<float> wait_values[5];   // +64 used by the slot update while waiting
  be<int32_t> mode;           // +84 0 idle, 1 constant, 2 linear, 3 key spline,
                              //     4 four-point curve, 8 table lookup
  be<int32_t> ease;           // +88 ease type of the curve sampler
  be<int32_t> count;          // +92 segment length in frame steps
  be<float> phase;            // +96 position within the segment (mode 8: table index)
  be<float> substep;          // +100 sub-step accumulator of the phase
  be<float> gate;             // +104 remaining wait; commands run only while not above K0
  be<float> gate_timer;       // +108 divider of the wait count-down
  be<int32_t> word112;        // +112 cleared when the slot's script restarts
  be<uint32_t> command;       // +116 next command of the track's stream; 0 = none
  be<uint32_t> table;         // +120 float table of mode 8
  be<uint32_t> keys;          // +124 float keys of mode 3
  be<int32_t> key_count;      // +128 number of keys
  be<int32_t> key_index;      // +132 index of the segment's start key
  be<int32_t> track_number;   // +136 2 for the slot's first motion track, 3 for the second
};
static_assert(sizeof(MotionTrack) == 140);
static_assert(offsetof(MotionTrack, live_cells) == 16);
static_assert(offsetof(MotionTrack, value) == 28);
static_assert(offsetof(MotionTrack, start_ref) == 32);
static_assert(offsetof(MotionTrack, live_refs) == 48);
static_assert(offsetof(MotionTrack, waiting) == 60);
static_assert(offsetof(MotionTrack, wait_values) == 64);
static_assert(offsetof(MotionTrack, mode) == 84);
static_assert(offsetof(MotionTrack, ease) == 88);
static_assert(offsetof(MotionTrack, word112) == 112);
static_assert(offsetof(MotionTrack, command) == 116);
static_assert(offsetof(MotionTrack, table) == 120);
static_assert(offsetof(MotionTrack, key_index) == 132);
static_assert(offsetof(MotionTrack, track_number) == 136);
// The wait and phase engine of track_waits.h works on these fields.
static_assert(offsetof(MotionTrack, count) == kMotionTrackTiming.count);
static_assert(offsetof(MotionTrack, phase) == kMotionTrackTiming.phase);
static_assert(offsetof(MotionTrack, substep) == kMotionTrackTiming.substep);
static_assert(offsetof(MotionTrack, gate) == kMotionTrackTiming.gate);
static_assert(offsetof(MotionTrack, gate_timer) == kMotionTrackTiming.gate_timer);

inline MotionTrack& motion_track(uint8_t* base, uint32_t address) {
  return guest::at<MotionTrack>(base, address);
}

// Motion tracks of a slot.
constexpr uint32_t kSlotMotionTrack0 = 1216;
constexpr uint32_t kSlotMotionTrack1 = 1356;

// Handlers of the motion-track commands, indexed by opcode 0..11; an opcode of
// 12 or more ends the stream.
constexpr uint32_t kMotionCommandTable = 0x82D79F54;
constexpr uint16_t kMotionOpcodeLimit = 12;

}  // namespace velra::game::scene_timeline
