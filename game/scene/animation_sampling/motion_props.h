// Motion props: objects of the location scenes that move with a character's
// body motion. Their position and rotation are key tracks of the character's
// current motion (entry 2n and 2n + 1 for prop number n); the per-frame
// update turns them into the prop's world matrix, attached to the character
// or standing free on the prop's base matrix. The set-up routines bind the
// prop's model (to an asset's buffer, or to the model of an owner object) and
// the draw routine queues it in one of four draw modes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velra_pch.h"

namespace velra::game::motion_props {

using guest::be;

struct MotionProp {
  be<uint32_t> class_table;         // +0
  uint8_t pad4[4];                  // +4
  be<uint16_t> draw_state;          // +8
  uint8_t pad10[2];                 // +10
  be<uint32_t> draw_word;           // +12
  be<uint32_t> camera_record;       // +16
  be<uint32_t> model_index;         // +20
  be<uint32_t> bind_mark;           // +24 (255 after a binding)
  be<uint32_t> bind_word;           // +28
  uint8_t pad32[16];                // +32
  be<float> character_position[4];  // +48
  be<float> reference_position[4];  // +64
  be<float> sampled_position[4];    // +80
  be<float> previous_position[4];   // +96
  be<float> character_turn[4];      // +112
  be<float> angles[4];              // +128
  be<float> previous_angles[4];     // +144
  be<float> base_matrix[16];        // +160
  be<float> world_matrix[16];       // +224
  be<uint32_t> character;           // +288
  be<uint32_t> part;                // +292
  be<uint32_t> free_standing;       // +296
  be<uint32_t> motion;              // +300
  be<int32_t> asset;                // +304
  be<uint32_t> asset_model_index;   // +308
  be<uint32_t> camera_kind;         // +312
  be<float> frame_time;             // +316
  be<float> stored_height;          // +320
  be<uint32_t> toggle_frames;       // +324
  be<uint32_t> toggle_count;        // +328
};
static_assert(offsetof(MotionProp, draw_state) == 8);
static_assert(offsetof(MotionProp, camera_record) == 16);
static_assert(offsetof(MotionProp, character_position) == 48);
static_assert(offsetof(MotionProp, angles) == 128);
static_assert(offsetof(MotionProp, base_matrix) == 160);
static_assert(offsetof(MotionProp, world_matrix) == 224);
static_assert(offsetof(MotionProp, character) == 288);
static_assert(offsetof(MotionProp, asset) == 304);
static_assert(offsetof(MotionProp, toggle_count) == 328);
static_assert(sizeof(MotionProp) == 332);

inline MotionProp& prop_at(uint8_t* base, uint32_t address) {
  return guest::at<MotionProp>(base, address);
}

// Class-table slots of a prop (byte offsets / 4) and of an owner object.
constexpr uint32_t kSlotModelReady = 1;  // +4: non-zero while the model is usable
constexpr uint32_t kSlotBindModel = 2;   // +8: r4 = the model data
constexpr uint32_t kSlotAfterBind = 4;   // +16
constexpr uint32_t kSlotOwnerModel = 1;  // an owner's +4: its model

constexpr uint32_t kSceneView = 0x83C21AF0;
constexpr uint32_t kFixedPreset = 0x82B9B9F0;
constexpr uint32_t kZero = 0x823E9434;  // float

// The camera preset of a prop's camera kind: 1 the location preset, 2 the
// fixed preset, 0 and 3 up the variant preset; 0 is not replaced here.
uint32_t camera_preset(PPCContext& ctx, uint8_t* base, uint32_t camera_kind);
// The location preset, which stands in for a preset of 0.
uint32_t preset_or_location(PPCContext& ctx, uint8_t* base, uint32_t preset);
// The loaded buffer of an asset (low 16 bits of `asset`), 0 when none.
uint32_t asset_buffer(PPCContext& ctx, uint8_t* base, int32_t asset);
// The binding tail after the prop's slot +8 took the model: draw words
// cleared, model index set, draw state 1, part words of the model cleared,
// then the camera record stored.
void finish_binding(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t model_index,
                    uint32_t camera_record);
// Binds the prop to the model of an owner object (its slot +4, model index
// its word +20) with the camera record given.
void bind_to_owner(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t owner,
                   uint32_t camera_record);

// The draw of a prop in draw mode `mode` with the scratch allocator that
// gives the chain node of mode 3 (the frame's allocator in the game).
void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t mode,
               PPCFunc* scratch_allocator);

}  // namespace velra::game::motion_props
