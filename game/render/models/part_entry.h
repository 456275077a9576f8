// The 80-byte part entries of a model slot (at +0xAA10): trail and aim parts
// and the other part kinds laid out from the part stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

struct PartEntry {  // 80 bytes
  uint8_t unused0[72];
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(PartEntry) == 80);

}  // namespace velra::game::model_slots
