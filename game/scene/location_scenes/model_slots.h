// The scripted-scene model instances of a location scene class: each binds
// one instance to one streamed model asset at the identity placement.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

struct ModelSlotRow {
  uint32_t instance;  // 336-byte animated model instance
  uint32_t asset;     // streamed model asset id
};

// The instance bound through the model set-up by id: r4 = the asset, r5 = 0,
// the identity matrix by value from r6 and four argument words of 0.
void model_slot(PPCContext& ctx, uint8_t* base, const ModelSlotRow& row);

}  // namespace velra::game::location_scenes
