// The resource variant sets of the location scene classes: a table of
// variant entries built from resource numbers of the class's model, handed
// to the class's variant set and bound in state 0.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// `entries` entries of three resource numbers (states 0, 1, 2) at
// `index_table` resolve into the 16-byte entries at `variant_table` (word
// +12 of each is left alone); the set at object +48 takes the table, the
// object as its owner and the entry count, every binding of resource 1 and
// of resource 2 of an entry is rebound to resource 0, and the set's state
// becomes 0. Without a model (word +40 = 0) every resource address is 0.
struct VariantBuilderRow {
  uint32_t index_table;
  uint32_t variant_table;
  uint32_t entries;
  // Resource numbers per entry: 4 also resolves the entry's word +12.
  uint32_t states = 3;
};
void variant_builder(PPCContext& ctx, uint8_t* base, const VariantBuilderRow& row);

// The address of resource number k of the model of holder X (0 = none).
uint32_t model_resource(const uint8_t* base, uint32_t holder, uint32_t k);

}  // namespace velra::game::location_scenes
