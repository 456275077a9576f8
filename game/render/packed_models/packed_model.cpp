// PackedModel: the runtime object of one model loaded from a ModelBundle.
// Creating it in a holder cell; registering the bundle, preparing its tagged
// blocks in place, binding every part to its GPU resources, giving every
// part one instance and computing the node matrices; releasing the vertex
// declarations that binding created. The bundle stays where it is: nothing of it is copied.
#include <algorithm>

#include "render/packed_models/instance_access.h"
#include "render/packed_models/packed_model_bundle.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::packed_models;

namespace {

// The RenderContext passed on to part binding.
constexpr uint32_t kRenderContext = 0x83DC4EE8;
// Protection value of read-write pages.
constexpr uint32_t kPageReadWrite = 4;
constexpr uint32_t kPackedModelSize = 112;
// The per-node callback of the load's hierarchy walks: a platform routine
// that returns at once.
constexpr uint32_t kNoNodeCallback = 0x827D8868;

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

void free_storage(PPCContext& ctx, uint8_t* base, uint32_t storage) {
  ctx.r3 = storage;
  sub_829EE200(ctx, base);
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

// ---- Load a PackedModel from its bundle: r3 = PackedModel, r4 = ModelBundle.
// Registers and prepares the bundle and binds its parts; a rejected bundle
// gives r3 = 0 and builds nothing. Otherwise every part of the model block
// gets one instance list holding one fresh PartInstance (identity matrices,
// out of date), the node matrices get one entry per part, and those entries
// are filled from the bundle's node hierarchy (a walk from each root with
// the identity as parent) or, without a hierarchy, set to identity. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82757B60) {
  const uint32_t model = r32(ctx.r3), bundle = r32(ctx.r4);
  sub_827576B0(ctx, base);
  if (r32(ctx.r3) == 0) return;
  guest::Frame frame(ctx, base, 0x180);
  const uint32_t value = frame.local(0x60);     // the empty list resized with
  const uint32_t one = frame.local(0x70);       // a list of one instance
  const uint32_t instance = frame.local(0x80);  // its PartInstance
  const uint32_t identity = frame.local(0xC0);
  const uint32_t sp = frame.sp();
  const uint32_t lists = model + kModelInstanceLists, nodes = model + kModelNodeMatrices;
  const uint32_t parts = block_count(base, bundle_record(base, bundle, 1));

  guest::fill_guest(base, value, 0, 16);
  ctx.r3 = lists;
  ctx.r4 = parts;
  ctx.r5 = value;
  sub_82758FB8(ctx, base);
  for (uint32_t i = 0; i < parts; ++i) {
    ctx.r3 = instance;
    sub_82757AA0(ctx, base);
    guest::fill_guest(base, one, 0, 16);
    ctx.r3 = one;
    ctx.r4 = 1;
    sub_82759220(ctx, base);
    ctx.r4 = guest::load_u32(base, one + 4);
    ctx.r5 = 1;
    ctx.r6 = instance;
    sub_827592A0(ctx, base);
    guest::store_u32(base, one + 8, r32(ctx.r3));
    ctx.r3 = lists;
    ctx.r4 = i;
    sub_82758A68(ctx, base);
    ctx.r4 = one;
    sub_82758B20(ctx, base);
    free_storage(ctx, base, guest::load_u32(base, one + 4));
  }

  // Entries the hierarchy does not reach keep the identity they are added with.
  ctx.r3 = identity;
  sub_82757AA0(ctx, base);
  ctx.r3 = nodes;
  ctx.r4 = parts;
  for (uint32_t k = 0; k < 6; ++k) (&ctx.r5)[k] = guest::load_u64(base, identity + 8 * k);
  guest::set_stack_arg(base, sp, 8, guest::load_u64(base, identity + 48));
  guest::set_stack_arg(base, sp, 9, guest::load_u64(base, identity + 56));
  sub_825CC170(ctx, base);

  ctx.r3 = model;
  ctx.r4 = kTypeNodeHierarchy;
  sub_82757A30(ctx, base);
  const uint32_t hierarchy = r32(ctx.r3);
  if (hierarchy == 0) {
    const uint32_t first = guest::load_u32(base, nodes + 4),
                   last = guest::load_u32(base, nodes + 8);
    for (uint32_t m = first; m < last; m += 64) guest::copy_guest(base, m, identity, 64);
  } else {
    for (uint32_t i = 0;; ++i) {
      ctx.r3 = hierarchy;
      sub_827575F8(ctx, base);
      if (i >= r32(ctx.r3)) break;
      ctx.r3 = hierarchy;
      ctx.r4 = nodes;
      ctx.r5 = i;
      ctx.r6 = identity;
      ctx.r7 = kNoNodeCallback;
      sub_8275A188(ctx, base);
    }
  }
  ctx.r3 = 1;
}

// ---- Create and load a PackedModel into a holder cell: r3 = cell, r4 =
// ModelBundle. A cell that already holds a model gives r3 = 0 and is left as
// it is. Otherwise a 112-byte PackedModel (no bundle, no physical block,
// identity placement, both arrays empty) is stored into the cell and loaded;
// r3 = 1 when loaded, 0 when the bundle was rejected (the model stays in
// the cell for its owner to destroy).
PPC_FUNC_IMPL(__imp__sub_82758548) {
  const uint32_t cell = r32(ctx.r3), bundle = r32(ctx.r4);
  if (guest::load_u32(base, cell) != 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kPackedModelSize;
  sub_829A5078(ctx, base);
  const uint32_t model = r32(ctx.r3);
  guest::store_u32(base, model, 0);
  guest::store_u32(base, model + 4, 0);
  for (uint32_t i = 0; i < 16; ++i) {
    guest::store_f32(base, model + kModelPlacement + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }
  for (const uint32_t array : {kModelInstanceLists, kModelNodeMatrices}) {
    for (uint32_t word = 4; word < 16; word += 4) guest::store_u32(base, model + array + word, 0);
  }
  guest::store_u32(base, cell, model);
  ctx.r3 = model;
  ctx.r4 = bundle;
  sub_82757B60(ctx, base);
}
