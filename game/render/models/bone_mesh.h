// Bone meshes of a model slot (16 bytes, at +0xABA0): meshes drawn at a bone
// with an offset and angles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

// Draw kinds: 0 does nothing, 1 to 3 build the matrix and draw, any other
// value builds the matrix only.
constexpr uint8_t kBoneMeshOff = 0;
constexpr uint8_t kBoneMeshLastDrawn = 3;
constexpr uint8_t kBoneMeshOffset = 0x01;  // move by the descriptor's offset
constexpr uint8_t kBoneMeshAngles = 0x02;  // turn by the descriptor's angles

struct BoneMesh {  // 16 bytes
  uint8_t kind;
  uint8_t flags;
  uint8_t unused2[2];
  be<uint32_t> descriptor;  // BoneMeshDesc
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(BoneMesh) == 16);

struct BoneMeshDesc {
  be<uint16_t> mesh;
  uint8_t kind;
  uint8_t bone;  // in the slot's first matrix set
  be<float> offset[3];
  uint8_t unused16[4];
  be<uint16_t> angles[3];  // A, B, C
};
static_assert(offsetof(BoneMeshDesc, offset) == 4 && offsetof(BoneMeshDesc, angles) == 20);

// Draws mesh `mesh` of model resource `model` with the 64-byte matrix at
// `matrix` by value and the slot's pass word, through the model part draw.
void draw_mesh_at_matrix(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t mesh,
                         uint32_t matrix, uint32_t pass_word);
// The same through the model part draw with opacity.
void draw_faded_mesh_at_matrix(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t mesh,
                               uint32_t matrix, float opacity, uint32_t pass_word);

}  // namespace velra::game::model_slots
