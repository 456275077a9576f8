// Rope chains of a model slot (240 bytes, at +0xAF60): ropes hanging between
// two bone-anchored ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

struct RopeChain {  // 240 bytes
  uint8_t kind;
  uint8_t unused1;
  be<uint16_t> value2;
  uint8_t unused4[4];
  uint8_t value8;
  uint8_t unused9[155];
  be<uint32_t> owner;
  be<uint32_t> model_index;
  uint8_t unused172[68];
};
static_assert(sizeof(RopeChain) == 240);
static_assert(offsetof(RopeChain, owner) == 164);

}  // namespace velra::game::model_slots
