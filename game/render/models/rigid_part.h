// Rigid parts of a model slot (224 bytes, at +0xA690): meshes that follow a bone
// or fall, bounce and slide as loose objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

struct RigidPart {  // 224 bytes
  uint8_t kind;
  uint8_t visible;
  uint8_t bone;
  uint8_t unused3[125];
  be<uint32_t> owner;
  be<uint32_t> model_index;
  uint8_t unused136[88];
};
static_assert(sizeof(RigidPart) == 224);
static_assert(offsetof(RigidPart, owner) == 128);

}  // namespace velra::game::model_slots
