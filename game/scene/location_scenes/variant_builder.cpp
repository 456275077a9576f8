// The variant set builder over its rows.
#include "scene/location_scenes/variant_builder.h"

#include "guest.h"
#include "render/packed_models/packed_model_bundle.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kVariantSet = 48;  // owner, table, count, state
constexpr uint32_t kVariantEntrySize = 16;
constexpr uint32_t kRebind = 0x825AD060;

}  // namespace

// Follows two pointers from the holder to the model image, then adds the offset at image +20 to
// reach its directory. k counts from the directory's word +24: if that word is 10, k = 3 selects
// record 13. A zero holder returns before any load.
uint32_t model_resource(const uint8_t* base, uint32_t holder, uint32_t k) {
  if (holder == 0) return 0;
  const uint32_t image = load_u32(base, load_u32(base, holder));
  const uint32_t directory = image + load_u32(base, image + 20);
  return packed_models::bundle_record(const_cast<uint8_t*>(base), image,
                                      load_u32(base, directory + 24) + k);
}

void variant_builder(PPCContext& ctx, uint8_t* base, const VariantBuilderRow& row) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t holder = load_u32(base, object + 40);
  for (uint32_t e = 0; e < row.entries; ++e) {
    for (uint32_t s = 0; s < row.states; ++s) {
      // Index rows are packed by `states`, but variant entries keep a 16-byte stride: with three
      // states, entry 2 state 1 reads index word 7 and writes table offset 36.
      const uint32_t k = load_u32(base, row.index_table + 4 * (row.states * e + s));
      store_u32(base, row.variant_table + kVariantEntrySize * e + 4 * s,
                model_resource(base, holder, k));
    }
  }
  const uint32_t set = object + kVariantSet;
  store_u32(base, set + 0, object);
  store_u32(base, set + 4, row.variant_table);
  store_u32(base, set + 8, row.entries);
  // Count and table are reloaded from the set on each pass, so they must be stored before this
  // loop.
  for (uint32_t e = 0; e < load_u32(base, set + 8); ++e) {
    const uint32_t entry = load_u32(base, set + 4) + kVariantEntrySize * e;
    // Word +12 is not rebound, even with four states.
    for (const uint32_t other : {4u, 8u}) {
      ctx.r3 = set;
      ctx.r4 = load_u32(base, entry + other);
      ctx.r5 = load_u32(base, entry);
      guest::call_indirect(ctx, base, kRebind);
    }
  }
  store_u32(base, set + 12, 0);
}

}  // namespace velra::game::location_scenes
