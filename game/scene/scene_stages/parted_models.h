// Parted models: models of rigid parts arranged in a tree, posed every update
// from a recorded motion clip into double-buffered world matrices (one per
// part) and drawn with them. The records below are shared by the posing, the
// pass-2 pairs, the hierarchy set-up, the draw and the clip start.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::parted_models {

using guest::be;
using guest::r32;

// The model itself (in the location scene classes at +160 of an owner record
// whose head is the motion state).
struct PartedModel {
  be<uint32_t> header;               // +0: PartedModelHeader
  be<uint32_t> pass1_parts;          // +4: one part object per part (word +20: entry id)
  be<uint32_t> pass2_parts;          // +8: one object per part, 0 = no pass-2 pair
  be<uint32_t> motion;               // +12: PartMotionState
  be<uint32_t> pass1_buffers[2];     // +16: 64 bytes per part
  be<uint32_t> pass2_buffers[2];     // +24: 128 bytes per part
  be<uint32_t> buffer_index;         // +32: flipped by the draw
  be<uint32_t> second_buffer_index;  // +36: toggled by the self-flipping updates
  be<uint32_t> result_slot;          // +40: slot of the part-table searches
  uint8_t pad44[4];
  be<float> scale[4];    // +48: x, y, z of the whole model
  be<uint32_t> updated;  // +64: the draw draws only when non-zero
};
static_assert(sizeof(PartedModel) == 68);

// Static data of a model class.
struct PartedModelHeader {
  uint8_t pad0[16];
  be<int32_t> part_count;  // +16
  uint8_t pad20[32];
  be<uint32_t> pass2_links;     // +52: PartLink per part, 0 = none
  be<uint32_t> child_counts;    // +56: s32 per part, 0 = walk the part table
  be<uint32_t> child_lists;     // +60: pointer per part to its s32 child numbers
  be<uint32_t> local_matrices;  // +64: 64 bytes per part, relative to the parent
};
static_assert(sizeof(PartedModelHeader) == 68);

// An entry of the pass-2 link table: the two parts a pass-2 piece joins.
struct PartLink {
  be<int32_t> kind;
  be<int32_t> part_a;
  be<int32_t> part_b;
};
static_assert(sizeof(PartLink) == 12);

// The playing state of a model's motion clips.
struct PartMotionState {
  be<uint32_t> clip;         // +0: PartMotionClip (during a transition the new one)
  be<uint32_t> pose;         // +4: PartPose shown now
  be<int32_t> part_count;    // +8: parts per pose
  be<int32_t> frame_number;  // +12: current frame, counted from 1
  be<uint32_t> frame_count;  // +16: copied from the clip
  be<float> frame_timer;     // +20: fraction of the play position
  uint8_t pad24[8];
  uint8_t placement[64];             // +32: placement matrix of the model
  be<float> extra_yaw;               // +96
  be<int32_t> extra_yaw_part;        // +100: the part that gets the extra yaw
  be<int32_t> loop_start;            // +104: loop start frame number
  be<int32_t> loop_end;              // +108: loop end frame number
  be<int32_t> loops_left;            // +112: loop repetitions left
  be<int32_t> clip_param;            // +116: carried with the loop settings
  be<int32_t> queued_loop[4];        // +120: the four words above for the queued clip
  be<int32_t> transition_frames;     // +136
  be<int32_t> transition_remaining;  // +140: 0 = no transition
  be<int32_t> transition_target;     // +144: clip frame where the target timeline starts
};
static_assert(sizeof(PartMotionState) == 148);

// A recorded clip: the frame count, then from +8 one PartPose per frame.
constexpr uint32_t kClipFrameCount = 0;
constexpr uint32_t kClipFrames = 8;

// A pose: the root position (+0, +4, +8), then per part k the Euler angles in
// radians about X, Y and Z at +12 + 12k.
constexpr uint32_t kPoseAngles = 12;
constexpr uint32_t kPoseStride = 12;

// The part table of a model's data.
struct ModelPartTable {
  uint8_t pad0[20];
  be<uint32_t> entry_count;  // +20
  uint8_t pad24[8];
  be<uint32_t> entries;  // +32: array of ModelPartEntry pointers
};
static_assert(sizeof(ModelPartTable) == 36);

struct ModelPartEntry {
  uint8_t local[64];        // +0: local matrix (row 3: offset from the parent)
  be<uint16_t> id;          // +64: part number = id - base id
  be<int16_t> parent;       // +66: parent entry index, -1 = none
  be<int16_t> child_count;  // +68
  be<int16_t> children[1];  // +70: child entry indices, -1 = none
};

// Result slots of the part-table searches: the slot's word here names the
// word its callback stores into; the callbacks' addresses are in the image.
constexpr uint32_t kResultWords = 0x834BD620;
constexpr uint32_t kResultCallbacks = 0x82B82B78;

// Floats of the game image (read at every use).
constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kK4 = 0x820BD90C;

// The pose of frame f of the transition's target timeline: the clip's frames
// from +8, 12 (part count + 1) bytes each, the offset taken as a 32-bit word.
inline uint32_t transition_pose(const PartMotionState& motion) {
  const int32_t f = static_cast<int32_t>(static_cast<uint32_t>(motion.transition_target) -
                                         static_cast<uint32_t>(motion.transition_remaining) +
                                         static_cast<uint32_t>(motion.transition_frames));
  const uint32_t frame =
      static_cast<uint32_t>(motion.part_count + 0u + 1u) * static_cast<uint32_t>(f);
  return motion.clip + kClipFrames + kPoseStride * frame;
}

// The transition's weight toward its target: 1 - remaining / length.
inline float transition_weight(const uint8_t* base, const PartMotionState& motion) {
  return guest::load_f32(base, kK1) - static_cast<float>(motion.transition_remaining) /
                                          static_cast<float>(motion.transition_frames);
}

// A rotation from one of the scene's builders (about X, Y or Z), written to
// the scratch matrix and read back.
inline engine::Mat4 part_rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder,
                                  uint32_t scratch, float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  builder(ctx, base);
  return engine::load_mat4(base, r32(ctx.r3));
}

// ((Rx Ry) Rz) then, after it, `placed`: the three builders called Z, Y, X.
inline engine::Mat4 euler_then(PPCContext& ctx, uint8_t* base, uint32_t scratch, float ax, float ay,
                               float az, const engine::Mat4& placed) {
  const engine::Mat4 rz = part_rotation(ctx, base, sub_82417B28, scratch, az);
  const engine::Mat4 ry = part_rotation(ctx, base, sub_82417A58, scratch, ay);
  const engine::Mat4 rx = part_rotation(ctx, base, sub_82417988, scratch, ax);
  return engine::multiply(engine::multiply(engine::multiply(rx, ry), rz), placed);
}

// Cross-fades `from` toward `to` by w through the transform blend, called from
// the open frame: the result area at frame offset `result`.
engine::Mat4 blend_transforms(PPCContext& ctx, uint8_t* base, uint32_t result,
                              const engine::Mat4& from, const engine::Mat4& to, float w);

// The search of the part table for the entries whose id is `id`: each match
// goes to the slot's callback (r3 = entry, r4 = its index), which stores it
// into the word at `result_word`, registered for the slot first. Returns the
// last match, 0 when none.
uint32_t find_part_entry(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t table, uint32_t id,
                         uint32_t result_word);

// Poses every child of `part` (world matrix `world`) through the part
// routine: from the header's child lists, or without them from the part
// table entry of the part's id (found through the model's result slot into
// the frame word `result_word`; no entry, no children). Called from the open
// frame, whose outgoing area carries the calls' arguments.
void pose_children(PPCContext& ctx, uint8_t* base, uint32_t model, int32_t part,
                   const engine::Mat4& world, uint32_t base_id, uint32_t table, uint32_t out,
                   uint32_t result_word);

}  // namespace velra::game::parted_models
