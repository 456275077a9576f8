// The engine of the two mesh deformers' swaps and fills: resolving a bound
// mesh to its parts, choosing a stream's buffer copy and locking the buffers
// around the vertex loop.
#include "scene/animation_sampling/mesh_streams.h"

#include "velra_pch.h"

namespace velra::game::animation_sampling {

using guest::load_u32;

const DeformerPolicy kClothPolicy{84, 88, 92, 100, 104, false, false, false};
const DeformerPolicy kWobblePolicy{20, 24, 28, 32, 36, true, true, true};

namespace {

constexpr uint32_t kNoMesh = 0xFFFFFFFFu;

// The packed data block of the model in `slot`, or 0 when the slot holds none.
uint32_t model_block(const uint8_t* base, uint32_t slot) {
  const uint32_t handle = load_u32(base, kLoadedModelTable + 4 * slot);
  if (handle == 0) return 0;
  const uint32_t holder = load_u32(base, handle);
  return holder == 0 ? 0 : load_u32(base, holder);
}

}  // namespace

std::vector<uint32_t> mesh_parts(const uint8_t* base, uint32_t slot, uint32_t index) {
  std::vector<uint32_t> parts;
  const uint32_t block = model_block(base, slot);
  if (block == 0) return parts;
  const uint32_t table = block + load_u32(base, block + 36);
  if (index >= load_u32(base, table + 32)) return parts;
  const uint32_t object = load_u32(base, load_u32(base, table + 44) + 4 * index);
  if (object == 0) return parts;
  const uint32_t list = load_u32(base, object + 40);
  if (list == 0) return parts;
  const uint32_t count = load_u32(base, list + 20), addresses = load_u32(base, list + 32);
  parts.reserve(count);
  for (uint32_t p = 0; p < count; ++p) parts.push_back(load_u32(base, addresses + 4 * p));
  return parts;
}

std::vector<uint32_t> bound_meshes(const uint8_t* base, uint32_t object,
                                   const DeformerPolicy& policy) {
  std::vector<uint32_t> meshes;
  for (const uint32_t field : {policy.mesh_a, policy.mesh_b}) {
    const uint32_t mesh = load_u32(base, object + field);
    if (policy.skips_none && mesh == kNoMesh) continue;
    meshes.push_back(mesh);
  }
  return meshes;
}

uint32_t stream_buffer_header(const uint8_t* base, uint32_t slot, uint32_t stream, int copy) {
  const uint32_t block = model_block(base, slot);
  const uint32_t directory = block + load_u32(base, block + 20);
  const uint32_t entry = load_u32(base, directory + 32) + load_u32(base, stream) +
                         (copy < 0 ? 0u : static_cast<uint32_t>(copy) + 1);
  return block + load_u32(base, block + 20 + 16 * entry) + 12;
}

void destroy_deformer(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t table,
                      uint64_t flags) {
  guest::store_u32(base, object, table);
  if ((flags & 1) != 0) {
    ctx.r3 = object;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = object;
}

void swap_streams(PPCContext& ctx, uint8_t* base, uint32_t object, const DeformerPolicy& policy) {
  if (policy.event_gated && !event_zero_active(base)) return;
  const uint32_t toggle = load_u32(base, object + policy.toggle) ^ 1;
  guest::store_u32(base, object + policy.toggle, toggle);
  guest::store_u32(base, object + policy.swapped, 1);
  guest::Frame frame(ctx, base, 112);
  const uint32_t record = frame.local(80);
  const uint32_t slot = load_u32(base, object + policy.asset_slot);
  for (const uint32_t mesh : bound_meshes(base, object, policy)) {
    for (const uint32_t part : mesh_parts(base, slot, mesh)) {
      const uint32_t stream = load_u32(base, part);
      const uint32_t header = stream_buffer_header(base, slot, stream, static_cast<int>(toggle));
      guest::store_u32(base, stream + 8, header);
      lock_vertex_buffer(ctx, base, record, header, kLockNoOverwrite);
      if (policy.release_by_call) {
        ctx.r3 = record;
        sub_825A7C08(ctx, base);
      } else {
        release_vertex_buffer(ctx, base, record);
      }
    }
  }
}

PartFill begin_part_fill(PPCContext& ctx, uint8_t* base, uint32_t object,
                         const DeformerPolicy& policy, uint32_t part, uint32_t source_record,
                         uint32_t destination_record) {
  const uint32_t slot = load_u32(base, object + policy.asset_slot);
  const uint32_t stream = load_u32(base, part);
  lock_vertex_buffer(ctx, base, source_record, stream_buffer_header(base, slot, stream, -1),
                     kLockReadOnly);
  const int toggle = static_cast<int>(load_u32(base, object + policy.toggle));
  const uint32_t header = stream_buffer_header(base, slot, stream, toggle);
  guest::store_u32(base, stream + 8, header);
  lock_vertex_buffer(ctx, base, destination_record, header, kLockNoOverwrite);
  return {guest::at<VertexBufferLock>(base, source_record).data,
          guest::at<VertexBufferLock>(base, destination_record).data, load_u32(base, part + 20),
          load_u32(base, stream + 4)};
}

void end_part_fill(PPCContext& ctx, uint8_t* base, uint32_t source_record,
                   uint32_t destination_record) {
  release_vertex_buffer(ctx, base, destination_record);
  release_vertex_buffer(ctx, base, source_record);
}

}  // namespace velra::game::animation_sampling

using namespace velra::game::animation_sampling;

// Swap of the cloth grid (class-table slot +60): flip its copy toggle (+104),
// set its swapped flag (+100) and point every stream of meshes +84 and +88 at
// the new current copy.
PPC_FUNC_IMPL(__imp__sub_825A9DE0) { swap_streams(ctx, base, guest::r32(ctx.r3), kClothPolicy); }

// Swap of the impact wobble deformer (class-table slot +24), only while event
// 0 is active: flip its copy toggle (+36), set its swapped flag (+32) and
// point every stream of meshes +20 and +24 (-1: none) at the new current copy.
PPC_FUNC_IMPL(__imp__sub_825AAEB0) { swap_streams(ctx, base, guest::r32(ctx.r3), kWobblePolicy); }
