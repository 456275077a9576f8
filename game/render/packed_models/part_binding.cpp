// Binding of a model part to its GPU resources: mesh vertex and index
// buffers, vertex declarations (one per usable stream count), draw-batch
// meshes and texture objects, and the part's blend level taken from the
// blend-weight format of its vertex data. Each part is bound once, right
// after the loader prepared it.
#include <algorithm>

#include "render/packed_models/packed_model_bundle.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::packed_models;

namespace {

// Vertex elements: {u16 stream, u16 offset, u32 type, u8 method, u8 usage,
// u8 usage index, pad}; the list ends with the element of stream 0xFF.
constexpr uint32_t kElementSize = 12;
constexpr uint32_t kElementType = 4;
constexpr uint32_t kElementUsage = 9;
constexpr uint16_t kEndStream = 0xFF;
// Most elements a declaration holds, its end marker included.
constexpr uint32_t kMaxElements = 65;

constexpr uint8_t kUsageBlendWeight = 1;
constexpr uint8_t kUsageNormal = 3;
constexpr uint8_t kUsageTexCoord = 5;

// The packed formats whose first use marks a mesh (+36).
constexpr uint32_t kPackedNormal = 0x2A2190;
constexpr uint32_t kPackedTexCoord = 0x2C235F;

// ModelMesh fields.
constexpr uint32_t kMeshReferences = 0;
constexpr uint32_t kMeshStreams = 4;
constexpr uint32_t kMeshIndexBuffer = 8;
constexpr uint32_t kMeshScanCount = 16;
constexpr uint32_t kMeshPacked = 36;
constexpr uint32_t kMeshDeclaration = 44;
constexpr uint32_t kMeshElements = 48;

// Most vertex streams a mesh is split into.
constexpr uint32_t kMaxStreams = 4;

// Calls an IndexResolver {function (high word), context (low word)}.
uint32_t resolve(PPCContext& ctx, uint8_t* base, uint64_t resolver, uint32_t index) {
  ctx.r3 = static_cast<uint32_t>(resolver);
  ctx.r4 = index;
  guest::call_indirect(ctx, base, static_cast<uint32_t>(resolver >> 32));
  return r32(ctx.r3);
}

uint32_t create_declaration(PPCContext& ctx, uint8_t* base, uint32_t elements) {
  ctx.r3 = elements;
  sub_826FB278(ctx, base);
  return r32(ctx.r3);
}

// The blend level of a blend-weight element's declaration type.
uint32_t blend_level(uint32_t type) {
  switch (type) {
    case 0x2C235F:  // two half floats
    case 0x2C23A5:  // two floats
      return 1;
    case 0x2A23B9:  // three floats
      return 2;
    case 0x1A2360:  // four half floats
    case 0x1A23A6:  // four floats
      return 3;
    default: return 0;
  }
}

uint32_t array_allocate(PPCContext& ctx, uint8_t* base, uint32_t bytes) {
  ctx.r3 = bytes;
  sub_829A5138(ctx, base);
  return r32(ctx.r3);
}

void array_free(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_829EE208(ctx, base);
}

// Splits the element list of a mesh of c >= 2 streams into one declaration
// per stream count: the declaration of streams 0..k for k < c - 1 goes into
// word k of the element array, the all-streams one (+44) into word c - 1.
// The list is cut by copying its end marker over the first element of
// stream k + 1; the walk never passes the end marker, so streams that are
// out of order or more than four only cut the list earlier, inside it.
void split_streams(PPCContext& ctx, uint8_t* base, uint32_t mesh, uint32_t c) {
  const uint32_t elements = mesh + kMeshElements;
  uint32_t end_marker = 0;
  for (uint32_t i = 0; i < kMaxElements && end_marker == 0; ++i) {
    const uint32_t e = elements + kElementSize * i;
    if (guest::load_u16(base, e) == kEndStream) end_marker = e;
  }
  if (end_marker == 0) return;  // no declaration was made of such a list
  const uint32_t ends = array_allocate(ctx, base, 4 * c);
  uint32_t at = elements;
  for (uint32_t s = 0; s < c; ++s) {
    while (at != end_marker && guest::load_u16(base, at) == s) at += kElementSize;
    guest::store_u32(base, ends + 4 * s, at);
  }
  const uint32_t declarations = array_allocate(ctx, base, 4 * (c - 1));
  for (uint32_t k = c - 1; k-- > 0;) {
    guest::copy_guest(base, guest::load_u32(base, ends + 4 * k), end_marker, kElementSize);
    guest::store_u32(base, declarations + 4 * k, create_declaration(ctx, base, elements));
  }
  array_free(ctx, base, ends);
  for (uint32_t k = 0; k + 1 < c; ++k) {
    guest::store_u32(base, elements + 4 * k, guest::load_u32(base, declarations + 4 * k));
  }
  guest::store_u32(base, elements + 4 * (c - 1), guest::load_u32(base, mesh + kMeshDeclaration));
  array_free(ctx, base, declarations);
}

}  // namespace

// ---- Bind a ModelMesh: r3 = mesh, r4 = RenderContext (not used), r5 =
// vertex-buffer resolver, r6 = index-buffer resolver. Turns the reference
// offset (+0) into an address, resolves every vertex-buffer reference (index
// -1 binds as 0) and the index buffer (+8), marks the mesh (+36) when its
// first normal or texture-coordinate element uses the packed type, creates
// the all-streams declaration (+44) and, for two or more streams, one
// declaration per stream count in the element words. r3 = 1, or 0 when a
// vertex buffer resolved to 0 (the references before it stay bound, nothing
// further is done).
PPC_FUNC_IMPL(__imp__sub_8275A410) {
  const uint32_t mesh = r32(ctx.r3);
  const uint64_t vertex_buffers = ctx.r5, index_buffers = ctx.r6;
  guest::Frame frame(ctx, base, 128);
  const uint32_t references = mesh + guest::load_u32(base, mesh + kMeshReferences);
  guest::store_u32(base, mesh + kMeshReferences, references);
  const uint32_t streams = guest::load_u32(base, mesh + kMeshStreams);
  for (uint32_t k = 0; k < streams; ++k) {
    const uint32_t reference = references + 16 * k;
    const uint32_t index = guest::load_u32(base, reference);
    if (index == 0xFFFFFFFFu) {
      guest::store_u32(base, reference + 8, 0);
      continue;
    }
    const uint32_t buffer = resolve(ctx, base, vertex_buffers, index);
    guest::store_u32(base, reference + 8, buffer);
    if (buffer == 0) {
      ctx.r3 = 0;
      return;
    }
  }
  guest::store_u32(
      base, mesh + kMeshIndexBuffer,
      resolve(ctx, base, index_buffers, guest::load_u32(base, mesh + kMeshIndexBuffer)));
  const uint32_t elements = mesh + kMeshElements;
  const uint32_t scanned = guest::load_u32(base, mesh + kMeshScanCount);
  for (uint32_t i = 0; i < scanned; ++i) {
    const uint32_t e = elements + kElementSize * i;
    const uint8_t usage = guest::load_u8(base, e + kElementUsage);
    if (usage != kUsageNormal && usage != kUsageTexCoord) continue;
    const uint32_t packed = usage == kUsageNormal ? kPackedNormal : kPackedTexCoord;
    if (guest::load_u32(base, e + kElementType) == packed) {
      guest::store_u32(base, mesh + kMeshPacked, 1);
    }
    break;
  }
  guest::store_u32(base, mesh + kMeshDeclaration, create_declaration(ctx, base, elements));
  if (streams >= 2) split_streams(ctx, base, mesh, std::min(streams, kMaxStreams));
  ctx.r3 = 1;
}

// ---- Bind a ModelPart: r3 = part, r4 = RenderContext (passed on, not used),
// r5 / r6 / r7 = texture, vertex-buffer and index-buffer resolvers. A part of
// format (+48) 2 prepares its MeshSet (+40) and binds every mesh; unless its
// +50 says to keep it, raises its blend level (+56) to the highest level of
// its blend-weight elements; gives every DrawBatch its mesh address (0 for
// an index beyond the set) and every texture stage whose index is not -1 its
// texture object. r3 = 1, or 0 for another format or a mesh that failed to
// bind (then the rest of the part stays unbound). Empty table entries (no
// mesh, no batch) are skipped rather than followed to guest address 0.
PPC_FUNC_IMPL(__imp__sub_82759DA0) {
  const uint32_t part = r32(ctx.r3);
  const uint64_t render_context = ctx.r4, textures = ctx.r5, vertex_buffers = ctx.r6,
                 index_buffers = ctx.r7;
  if (guest::load_u16(base, part + 48) != 2) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 144);
  uint32_t set = guest::load_u32(base, part + 40);
  if (set != 0 && !prepare_block(ctx, base, set, kTagMeshSet)) set = 0;
  const uint32_t meshes = set != 0 ? block_count(base, set) : 0;
  for (uint32_t i = 0; i < meshes; ++i) {
    const uint32_t mesh = block_entry(base, set, i);
    if (mesh == 0) continue;  // an empty table entry: no mesh to bind
    ctx.r3 = mesh;
    ctx.r4 = render_context;
    ctx.r5 = vertex_buffers;
    ctx.r6 = index_buffers;
    sub_8275A410(ctx, base);
    if (r32(ctx.r3) == 0) return;
  }
  if (guest::load_u16(base, part + 50) == 0) {
    for (uint32_t i = 0; i < meshes; ++i) {
      const uint32_t mesh = block_entry(base, set, i);
      if (mesh == 0) continue;
      const uint32_t scanned = guest::load_u32(base, mesh + kMeshScanCount);
      for (uint32_t j = 0; j < scanned; ++j) {
        const uint32_t e = mesh + kMeshElements + kElementSize * j;
        if (guest::load_u8(base, e + kElementUsage) != kUsageBlendWeight) continue;
        const uint32_t level = blend_level(guest::load_u32(base, e + kElementType));
        guest::store_u32(base, part + 56, std::max(guest::load_u32(base, part + 56), level));
      }
    }
  }
  const uint32_t batches = block_count(base, part);
  for (uint32_t i = 0; i < batches; ++i) {
    const uint32_t batch = block_entry(base, part, i);
    if (batch == 0) continue;
    const uint32_t index = guest::load_u32(base, batch + 8);
    guest::store_u32(base, batch + 12, index < meshes ? block_entry(base, set, index) : 0);
    const uint32_t stages = guest::load_u32(base, batch + 24);
    const uint32_t offset = guest::load_u32(base, batch + 28);
    if (offset == 0) continue;
    for (uint32_t j = 0; j < stages; ++j) {
      const uint32_t stage = batch + offset + 64 * j;
      const uint32_t texture = guest::load_u32(base, stage + 8);
      if (texture == 0xFFFFFFFFu) continue;
      guest::store_u32(base, stage + 12, resolve(ctx, base, textures, texture));
    }
  }
  ctx.r3 = 1;
}
