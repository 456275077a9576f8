// PackedModel: the runtime object of one model loaded from a ModelBundle.
// Registering the bundle, preparing its tagged blocks in place and binding
// every part to its GPU resources; releasing the vertex declarations that
// binding created. The bundle stays where it is: nothing of it is copied.
#include <algorithm>

#include "render/packed_models/packed_model_bundle.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::packed_models;

namespace {

// The RenderContext passed on to part binding.
constexpr uint32_t kRenderContext = 0x83DC4EE8;
// Protection value of read-write pages.
constexpr uint32_t kPageReadWrite = 4;

// Entry i of a prepared block, 0 when the block is absent or i is beyond it.
uint32_t entry_or_none(uint8_t* base, uint32_t block, uint32_t i) {
  return block != 0 && i < block_count(base, block) ? block_entry(base, block, i) : 0;
}

// An IndexResolver {function, context} as the 64-bit register value.
uint64_t resolver(uint32_t function, uint32_t context) {
  return (static_cast<uint64_t>(function) << 32) | context;
}

bool is_prepared(uint8_t* base, uint32_t block) {
  return block != 0 && guest::load_u8(base, block + 9) == 1;
}

// Release a vertex declaration word and clear it; an empty word is skipped.
void release_declaration(PPCContext& ctx, uint8_t* base, uint32_t word) {
  const uint32_t declaration = guest::load_u32(base, word);
  if (declaration == 0) return;
  ctx.r3 = declaration;
  sub_826F4DB0(ctx, base);
  guest::store_u32(base, word, 0);
}

}  // namespace

// ---- Construct a PartInstance: r3 = 144 bytes. The local (+0) and world
// (+64) matrices become identity and the up-to-date flag (+128) 0; r3 is
// returned unchanged.
PPC_FUNC_IMPL(__imp__sub_82757AA0) {
  const uint32_t instance = r32(ctx.r3);
  for (uint32_t matrix = 0; matrix < 128; matrix += 64) {
    for (uint32_t i = 0; i < 16; ++i) {
      guest::store_f32(base, instance + matrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    }
  }
  guest::store_u8(base, instance + 128, 0);
}

// ---- Release the vertex declarations of a MeshSet: r3 = MeshSet. A mesh of
// one stream owns the declaration at +44; a mesh of s >= 2 streams owns the
// min(s, 4) declarations at +48, +52, ... (the last of them is the one at
// +44), which are released and cleared. Then +44, the index-buffer word +8
// and the object word +8 of each vertex-buffer reference are cleared.
// Textures and buffers belong to the bundle and are not released. A set
// that was never prepared, or a mesh binding never reached (no declaration
// at +44), still holds offsets and vertex elements and is skipped.
PPC_FUNC_IMPL(__imp__sub_82757508) {
  const uint32_t set = r32(ctx.r3);
  if (!is_prepared(base, set)) return;
  const uint32_t meshes = block_count(base, set);
  for (uint32_t i = 0; i < meshes; ++i) {
    const uint32_t mesh = block_entry(base, set, i);
    if (mesh == 0 || guest::load_u32(base, mesh + 44) == 0) continue;
    const uint32_t streams = guest::load_u32(base, mesh + 4);
    if (streams == 1) {
      ctx.r3 = guest::load_u32(base, mesh + 44);
      sub_826F4DB0(ctx, base);
    } else {
      for (uint32_t j = 0; j < std::min<uint32_t>(streams, 4); ++j) {
        release_declaration(ctx, base, mesh + 48 + 4 * j);
      }
    }
    guest::store_u32(base, mesh + 44, 0);
    guest::store_u32(base, mesh + 8, 0);
    const uint32_t references = guest::load_u32(base, mesh);
    for (uint32_t j = 0; j < streams; ++j) guest::store_u32(base, references + 16 * j + 8, 0);
  }
}

// ---- Release a PackedModel's GPU objects: r3 = PackedModel. Releases the
// MeshSet of every part of the model block (parts that were never prepared
// are skipped), sets the whole bundle (12 + header size + data size bytes)
// back to read-write and clears the bundle word +0. A model whose bundle was
// rejected (+0 = 0) is left as it is.
PPC_FUNC_IMPL(__imp__sub_82757960) {
  const uint32_t model = r32(ctx.r3), bundle = guest::load_u32(base, model);
  if (bundle == 0) return;
  const uint32_t block = bundle_record(base, bundle, 1);
  const uint32_t parts = block_count(base, block);
  for (uint32_t i = 0; i < parts; ++i) {
    const uint32_t part = is_prepared(base, block) ? block_entry(base, block, i) : 0;
    if (!is_prepared(base, part)) continue;
    ctx.r3 = guest::load_u32(base, part + 40);
    sub_82757508(ctx, base);
  }
  ctx.r3 = bundle;
  ctx.r4 = 12 + guest::load_u32(base, bundle + 4) + guest::load_u32(base, bundle + 8);
  ctx.r5 = kPageReadWrite;
  sub_82782550(ctx, base);
  guest::store_u32(base, model, 0);
}

// ---- Register and prepare a bundle: r3 = PackedModel, r4 = ModelBundle.
// Stores the bundle at +0 and registers it; a rejected bundle leaves +0 = 0
// and r3 = 0. Otherwise the directory's listed blocks are prepared (the
// model block is resource 1, the part-extra block resource 2, hierarchies
// and model-library data wherever listed), every part of the model block
// that passes its tag is bound with resolvers over this model, every
// part-extra entry that passes its tag is prepared, and r3 = 1. A part or
// entry whose tag differs stays unbound and unprepared.
PPC_FUNC_IMPL(__imp__sub_827576B0) {
  const uint32_t model = r32(ctx.r3), bundle = r32(ctx.r4);
  guest::store_u32(base, model, bundle);
  ctx.r3 = bundle;
  sub_82744398(ctx, base);
  if (r32(ctx.r3) == 0) {
    guest::store_u32(base, model, 0);
    ctx.r3 = 0;
    return;
  }
  const uint32_t directory = bundle_record(base, bundle, 0);
  uint32_t model_block = 0, extra_block = 0;
  for (uint32_t k = 1; k < guest::load_u32(base, directory + 4); ++k) {
    switch (guest::load_u32(base, directory + 32 + 4 * k)) {
      case kTypeModelBlock:
        model_block = bundle_record(base, bundle, 1);
        if (!prepare_block(ctx, base, model_block, kTagModelBlock)) model_block = 0;
        break;
      case kTypePartExtraBlock:
        extra_block = bundle_record(base, bundle, 2);
        if (!prepare_block(ctx, base, extra_block, kTagPartExtraBlock)) extra_block = 0;
        break;
      case kTypeNodeHierarchy:
        prepare_block(ctx, base, bundle_record(base, bundle, k), kTagNodeHierarchy);
        break;
      case kTypeModelLibrary:
        ctx.r3 = bundle_record(base, bundle, k);
        sub_8275E3D0(ctx, base);
        break;
      default: break;
    }
  }
  const uint64_t textures = resolver(0x82757650, model);
  const uint64_t vertex_buffers = resolver(0x8248A818, model);
  const uint64_t index_buffers = resolver(0x82757680, model);
  const uint32_t parts = block_count(base, bundle_record(base, bundle, 1));
  for (uint32_t i = 0; i < parts; ++i) {
    const uint32_t part = entry_or_none(base, model_block, i);
    if (part != 0 && prepare_block(ctx, base, part, kTagModelPart)) {
      ctx.r3 = part;
      ctx.r4 = kRenderContext;
      ctx.r5 = textures;
      ctx.r6 = vertex_buffers;
      ctx.r7 = index_buffers;
      sub_82759DA0(ctx, base);
    }
    const uint32_t extra = entry_or_none(base, extra_block, i);
    if (extra != 0) prepare_block(ctx, base, extra, kTagPartExtra);
  }
  ctx.r3 = 1;
}
