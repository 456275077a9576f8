// ModelBundle: a packed resource bundle holding one 3D model. Resource 0 is
// the model directory (a model type code per resource), resource 1 the model
// block with the parts, resource 2 the part-extra block; further resources
// carry node hierarchies (type 16) and model-library data (type 18).
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::packed_models {

// Model type codes of the directory that the model engine interprets.
constexpr uint32_t kTypeModelBlock = 2;
constexpr uint32_t kTypePartExtraBlock = 3;
constexpr uint32_t kTypeNodeHierarchy = 16;
constexpr uint32_t kTypeModelLibrary = 18;

// Guest addresses of the block tags in the image's read-only data.
constexpr uint32_t kTagNodeHierarchy = 0x823E9764;
constexpr uint32_t kTagModelBlock = 0x823E9768;
constexpr uint32_t kTagPartExtraBlock = 0x823E9770;
constexpr uint32_t kTagModelPart = 0x823E9778;
constexpr uint32_t kTagPartExtra = 0x823E9780;
constexpr uint32_t kTagMeshSet = 0x823E9788;
constexpr uint32_t kTagModelLibrary = 0x823E9924;
constexpr uint32_t kTagModelLibraryFirst = 0x823E991C;
constexpr uint32_t kTagModelLibrarySecond = 0x823E9914;

// Record of resource k of a bundle: bundle + 12 + the entry's offset word.
inline uint32_t bundle_record(uint8_t* base, uint32_t bundle, uint32_t k) {
  return bundle + 12 + guest::load_u32(base, bundle + 20 + 16 * k);
}

// A TaggedBlock's entry count (+20) and entry i of its prepared table (+32).
inline uint32_t block_count(uint8_t* base, uint32_t block) {
  return guest::load_u32(base, block + 20);
}
inline uint32_t block_entry(uint8_t* base, uint32_t block, uint32_t i) {
  return guest::load_u32(base, guest::load_u32(base, block + 32) + 4 * i);
}

// Prepare a TaggedBlock with sub_827462D8: true when it matched its tag.
inline bool prepare_block(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t tag) {
  ctx.r3 = block;
  ctx.r4 = tag;
  sub_827462D8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

}  // namespace velra::game::packed_models
