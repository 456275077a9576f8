// Shape weights played from byte-coded motion streams, and the key tables
// that turn shape keys and node values into shape indices of a shape set.
//
// A `MotionStream` is a block of the asset set's motion list: its motion id
// and frame count (least significant byte first), one unread byte, then one
// record per frame. A frame record is a wait code 0xF0 to 0xFE (this frame and
// the next 14 - (code & 0x0F) frames change nothing) or a shape mask whose set
// bit k names shape key 3 + k, followed by one weight byte per set bit
// ((byte - 64) times the image's weight scale).
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "render/model_instances/blend_slots.h"

namespace velra::game::model_instances {

using guest::be;

// Header of a motion stream; its frame records start at +7.
struct MotionStream {
  uint8_t id[4];           // motion id, least significant byte first
  uint8_t frame_count[2];  // least significant byte first
  uint8_t unused;
};
static_assert(sizeof(MotionStream) == 7);
constexpr uint32_t kMotionStreamRecords = sizeof(MotionStream);

// Plays a motion stream against the millisecond tick count at 60 frames per
// second; a layer of a shape layer set keeps one per layer.
struct WeightStreamPlayer {
  be<int32_t> frames_decoded;  // since the start
  be<int32_t> frame_count;     // from the stream header
  be<uint32_t> start_ticks;    // tick count when playing began
  be<uint32_t> read_position;  // next stream byte (the block until a restart)
  be<int32_t> keys[8];         // shape keys of the current entries
  be<float> weights[8];        // their weights
  be<int32_t> entries;         // current entries, 0 to 8
  be<int32_t> wait_frames;     // frames still covered by the last wait code
  be<uint32_t> motion_id;      // written by the assignment only
  be<int32_t> start_request;   // nonzero restarts from the block at read_position
  be<int32_t> state;           // kStreamStopped, kStreamPlaying, kStreamStarting
  be<int32_t> output_mark;     // 1 after a step while not stopped; the layer clears it
};
static_assert(sizeof(WeightStreamPlayer) == 104);
static_assert(offsetof(WeightStreamPlayer, keys) == 16);
static_assert(offsetof(WeightStreamPlayer, weights) == 48);
static_assert(offsetof(WeightStreamPlayer, entries) == 80);
static_assert(offsetof(WeightStreamPlayer, motion_id) == 88);
static_assert(offsetof(WeightStreamPlayer, state) == 96);
static_assert(offsetof(WeightStreamPlayer, output_mark) == 100);

constexpr int32_t kStreamStopped = 0, kStreamPlaying = 1, kStreamStarting = 2;

}  // namespace velra::game::model_instances
