// Bone meshes of a model slot (16 bytes, at +0xABA0): meshes drawn at a bone
// with an offset and angles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

struct BoneMesh {  // 16 bytes
  uint8_t kind;
  uint8_t state;
  uint8_t unused2[2];
  be<uint32_t> data;
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(BoneMesh) == 16);

}  // namespace velra::game::model_slots
