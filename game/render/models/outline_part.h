// Outline parts of a model slot (96 bytes, at +0xACA0): closed outline rings
// resampled from their source points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

struct OutlinePart {  // 96 bytes
  uint8_t unused0[2];
  uint8_t entry_count;
  uint8_t unused3[53];
  be<uint32_t> entries;  // 68-byte steps
  uint8_t unused60[12];
  be<uint32_t> entry_word;
  uint8_t unused76[12];
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(OutlinePart) == 96);
static_assert(offsetof(OutlinePart, owner) == 88);

}  // namespace velra::game::model_slots
