// Lookups over a loaded ModelBundle: resources by model type code, the
// texture, vertex-buffer and index-buffer resolvers, the parts of the model
// block, the root count of a node hierarchy and the check of model-library
// data.
#include "render/packed_models/packed_model_bundle.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::packed_models;

namespace {

// Record of resource (directory word `field`) + number of the model's bundle.
uint32_t directory_resource(uint8_t* base, uint32_t model, uint32_t field, uint32_t number) {
  const uint32_t bundle = guest::load_u32(base, model);
  const uint32_t directory = bundle_record(base, bundle, 0);
  return bundle_record(base, bundle, guest::load_u32(base, directory + field) + number);
}

}  // namespace

// ---- Find a resource by model type code: r3 = PackedModel, r4 = type code.
// r3 = the record of the first resource k, 3 <= k < directory count, whose
// code is r4, else 0. Resources 0 to 2 (directory, model block, part-extra
// block) are never returned.
PPC_FUNC_IMPL(__imp__sub_82757A30) {
  const uint32_t bundle = guest::load_u32(base, r32(ctx.r3)), code = r32(ctx.r4);
  const uint32_t directory = bundle_record(base, bundle, 0);
  const uint32_t count = guest::load_u32(base, directory + 4);
  for (uint32_t k = 3; k < count; ++k) {
    if (guest::load_u32(base, directory + 32 + 4 * k) == code) {
      ctx.r3 = bundle_record(base, bundle, k);
      return;
    }
  }
  ctx.r3 = 0;
}

// ---- Texture resolver: r3 = PackedModel, r4 = texture number. r3 = the
// texture object, resource (directory +12) + r4; the number is trusted.
PPC_FUNC_IMPL(__imp__sub_82757650) {
  ctx.r3 = directory_resource(base, r32(ctx.r3), 12, r32(ctx.r4));
}

// ---- Index-buffer resolver: r3 = PackedModel, r4 = index-buffer number.
// r3 = the index-buffer object, resource (directory +28) + r4.
PPC_FUNC_IMPL(__imp__sub_82757680) {
  ctx.r3 = directory_resource(base, r32(ctx.r3), 28, r32(ctx.r4));
}

// ---- Part of a model: r3 = cell holding a PackedModel, r4 = part number.
// r3 = entry r4 of the model block's part table when r4 is below the part
// count (unsigned), else 0.
PPC_FUNC_IMPL(__imp__sub_827589B8) {
  const uint32_t model = guest::load_u32(base, r32(ctx.r3)), part = r32(ctx.r4);
  const uint32_t block = bundle_record(base, guest::load_u32(base, model), 1);
  ctx.r3 = part < block_count(base, block) ? block_entry(base, block, part) : 0;
}

// ---- Root count of a NodeHierarchy: r3 = hierarchy. Roots are stored first,
// so r3 = the index of the first node with a parent (+66 not 0xFFFF), or the
// node count when every node is a root. Nodes are 64-byte matrices followed
// by the slot, parent and child words, reached through the prepared table.
PPC_FUNC_IMPL(__imp__sub_827575F8) {
  const uint32_t hierarchy = r32(ctx.r3), count = block_count(base, hierarchy);
  uint32_t i = 0;
  while (i < count && guest::load_u16(base, block_entry(base, hierarchy, i) + 66) == 0xFFFF) ++i;
  ctx.r3 = i;
}

// ---- Check model-library data: r3 = record of a type-18 resource. r3 = 1
// when the block passes its tag with at least 2 in its word +24, its table
// entry 0 passes the first sub-block's tag, and it has a second entry that
// passes the second sub-block's tag; else 0. Each passing block is prepared
// on the way and the checks stop at the first failure. An absent entry 0 (no
// entries) fails without being read.
PPC_FUNC_IMPL(__imp__sub_8275E3D0) {
  const uint32_t data = r32(ctx.r3);
  bool ok = data != 0 && prepare_block(ctx, base, data, kTagModelLibrary) &&
            guest::load_u32(base, data + 24) >= 2;
  if (ok) {
    const uint32_t first = block_count(base, data) != 0 ? block_entry(base, data, 0) : 0;
    ok = first != 0 && prepare_block(ctx, base, first, kTagModelLibraryFirst);
  }
  ok = ok && block_count(base, data) >= 2 &&
       prepare_block(ctx, base, block_entry(base, data, 1), kTagModelLibrarySecond);
  ctx.r3 = ok ? 1 : 0;
}
