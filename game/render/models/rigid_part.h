// Rigid parts of a model slot (224 bytes, at +0xA690): meshes that follow a bone
// or fall, bounce and slide as loose objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

// States of a rigid part (+1). Any other non-zero value is static: its matrix
// is rebuilt from the stored angles and position every frame, nothing moves.
enum RigidPartState : uint8_t {
  kRigidInactive = 0,
  kRigidCarried = 1,
  kRigidLanded = 2,        // loose, has touched the ground
  kRigidFalling = 5,       // loose, not yet on the ground
  kRigidCarriedReset = 6,  // carried through a reset
};

// Kinds of a rigid part (+0).
constexpr uint8_t kRigidFollower = 2;    // switched off when the part before it stops being carried
constexpr uint8_t kRigidNotStepped = 3;  // never stepped; drawn as set up
constexpr uint8_t kRigidTriggered = 4;   // takes its trigger words from the descriptor
constexpr uint8_t kRigidExtended = 5;    // has a second minimum extent (+216)

constexpr uint16_t kNoTrigger = 0xFFFF;

// The current location byte: entry [byte 0x833B745F] of the table 0x833B851C.
// A loose part moves only in the location it was set up in.
constexpr uint32_t kLocationTable = 0x833B851C;
constexpr uint32_t kLocationIndex = 0x833B745F;
inline uint8_t current_location(const uint8_t* base) {
  return guest::load_u8(base, kLocationTable + guest::load_u8(base, kLocationIndex));
}

struct RigidPart {  // 224 bytes
  uint8_t kind;
  uint8_t state;
  uint8_t bone;             // matrix index in the slot's first matrix set
  uint8_t publish;          // non-zero: the world matrix becomes the slot's local matrix 128
  uint8_t descriptor_byte;  // copied from the descriptor, not read
  uint8_t carry_offset;     // non-zero: translate by carry_offset_xyz while carried
  uint8_t carry_rotation;   // non-zero: rotate by carry_angles while carried
  uint8_t location;         // a loose part moves only in this location
  uint8_t hold;             // non-zero: a loose part is switched off
  uint8_t unused9;
  be<uint16_t> mesh;               // mesh word of the draw
  be<uint16_t> carry_angles[3];    // rotations A, B, C while carried
  be<uint16_t> angles[3];          // orientation A, B, C (rewritten by every step)
  be<int32_t> spin[3];             // per-frame spin A, B, C while loose
  be<float> descriptor_floats[2];  // copied from the descriptor, not read
  be<float> gravity;
  be<float> bounce;
  be<float> radius;
  be<float> float_depth;  // depth divisor and minimum extent
  uint8_t unused60[4];
  be<float> carry_offset_xyz[3];
  uint8_t unused76[4];
  be<float> velocity[3];  // per frame
  uint8_t unused92[4];
  be<float> carried_position[4];  // where the part was the last time it was carried
  be<float> position[4];          // rewritten by every step
  be<uint32_t> owner;             // the ModelSlot
  be<uint32_t> model_index;
  uint8_t unused136[8];
  be<float> world[16];  // world matrix of the draw
  uint8_t sinking;      // once set, a loose part no longer meets the ground
  uint8_t unused209;
  be<uint16_t> trigger_value;  // compared with the slot's stage byte; kNoTrigger = none
  be<uint16_t> trigger_state;  // its low byte becomes the state when the trigger fires
  uint8_t unused214[2];
  be<float> second_extent;  // minimum extent of an upside-down kind-5 part
  uint8_t unused220[4];
};
static_assert(sizeof(RigidPart) == 224);
static_assert(offsetof(RigidPart, mesh) == 10);
static_assert(offsetof(RigidPart, angles) == 18);
static_assert(offsetof(RigidPart, spin) == 24);
static_assert(offsetof(RigidPart, gravity) == 44);
static_assert(offsetof(RigidPart, float_depth) == 56);
static_assert(offsetof(RigidPart, carry_offset_xyz) == 64);
static_assert(offsetof(RigidPart, velocity) == 80);
static_assert(offsetof(RigidPart, carried_position) == 96);
static_assert(offsetof(RigidPart, position) == 112);
static_assert(offsetof(RigidPart, owner) == 128);
static_assert(offsetof(RigidPart, world) == 144);
static_assert(offsetof(RigidPart, sinking) == 208);
static_assert(offsetof(RigidPart, trigger_value) == 210);
static_assert(offsetof(RigidPart, second_extent) == 216);

// The loose step of a rigid part in state 2 or 5: moves, spins, collides,
// lands and rights the part. `work` is the guest address of the part's
// orientation matrix of this frame (updated: rotation advanced by the spins,
// row 3 the new position), `sinking` the part's sinking flag (in and out) and
// `g` the frame's gravity step.
void loose_rigid_part_step(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t work,
                           uint8_t& sinking, float g);

}  // namespace velra::game::model_slots
