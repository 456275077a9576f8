// Render states and geometry submission of a draw batch: blending, depth
// write, culling, alpha test and stencil scaled by the draw's opacity, then
// the mesh's vertex data, declaration and index buffer and one indexed
// triangle-strip draw of the batch's index range.
#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "platform/d3d/d3d.h"
#include "render/packed_models/draw_batch.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

using namespace velra::game::packed_models;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
using guest::r32;
using velra::game::render_helpers::set_render_state;

namespace {

// Platform render states.
constexpr uint32_t kStateDepthWrite = 48;
constexpr uint32_t kStateCull = 56;
constexpr uint32_t kStateBlendOn = 60;
constexpr uint32_t kStateBlendFactor = 68;  // 0xAARRGGBB
constexpr uint32_t kStateSourceBlend = 72;
constexpr uint32_t kStateDestBlend = 76;
constexpr uint32_t kStateBlendOp = 80;
constexpr uint32_t kStateAlphaTest = 96;
constexpr uint32_t kStateAlphaRef = 100;
constexpr uint32_t kStateStencil = 108;
constexpr uint32_t kBlendOne = 1;
constexpr uint32_t kBlendFactor = 12;  // the blend factor colour of state 68
constexpr uint32_t kOpaque = 255;

// Vertex fetch: stream 0's dirty bit, and the fetch slot 31 (three 8-byte
// vertex fetch constants) that a variant vertex shader reads its vertices from.
constexpr uint64_t kStreamZeroDirtyBit = 0x1000;
constexpr uint32_t kDirectFetchSlot = 1024 + 24 * 31;
constexpr uint64_t kDirectFetchDirtyBit = uint64_t{1} << 52;
constexpr uint32_t kTriangleStrip = 6;

// Programs fetch slot 31 of the device with the vertex buffer: the slot is
// cleared first when the kind bits of its first word are 0 or 2, the first
// word's kind becomes 1, and the third constant takes the buffer's data
// address in the GPU's physical view and its size word with bits 28-29 = 01.
void program_direct_fetch(uint8_t* base, uint32_t device, uint32_t buffer) {
  const uint32_t slot = device + kDirectFetchSlot;
  const uint32_t kind = guest::load_u32(base, slot) & 3;
  if (kind == 0 || kind == 2) guest::fill_guest(base, slot, 0, 24);
  guest::store_u32(base, slot, (guest::load_u32(base, slot) & ~3u) | 1);
  const uint32_t address = guest::load_u32(base, buffer + 24);
  guest::store_u32(base, slot + 16, (address & 0x1FFFFFFF) + (((address >> 20) + 0x200) & 0x1000));
  guest::store_u32(base, slot + 20,
                   (guest::load_u32(base, buffer + 28) & ~0x30000000u) | 0x10000000u);
  auto& record = d3d::device_record(base, device);
  record.dirty_mask |= kDirectFetchDirtyBit;
}

}  // namespace

// Sets the batch's render states on the render context (recorded for the
// restore while tracking is on): r3 = DrawBatch, r4 = opacity 0..255. Any
// opacity but 255 turns blending on; a source blend of one becomes the blend
// factor colour (opacity in the three colour bytes, alpha 0xFF); the alpha
// reference is scaled by opacity / 256.
PPC_FUNC_IMPL(__imp__sub_8275C2E8) {
  const uint32_t batch = r32(ctx.r3), opacity = r32(ctx.r4);
  auto field = [&](uint32_t offset) { return guest::load_u32(base, batch + offset); };
  set_render_state(ctx, base, kStateBlendOn,
                   field(kBatchBlendOn) != 0 || opacity != kOpaque ? 1 : 0);
  set_render_state(ctx, base, kStateDepthWrite, field(kBatchDepthWrite));
  if (field(kBatchSourceBlend) == kBlendOne) {
    set_render_state(ctx, base, kStateBlendFactor, 0xFF000000u | opacity * 0x010101u);
    set_render_state(ctx, base, kStateSourceBlend, kBlendFactor);
  } else {
    set_render_state(ctx, base, kStateSourceBlend, field(kBatchSourceBlend));
  }
  set_render_state(ctx, base, kStateDestBlend, field(kBatchDestBlend));
  set_render_state(ctx, base, kStateCull, field(kBatchCull));
  const uint32_t product = static_cast<uint32_t>(static_cast<int32_t>(opacity) *
                                                 static_cast<int32_t>(field(kBatchAlphaRef)));
  set_render_state(ctx, base, kStateAlphaRef, product >> 8);
  set_render_state(ctx, base, kStateBlendOp, field(kBatchBlendOp));
  set_render_state(ctx, base, kStateStencil, field(kBatchStencil));
  set_render_state(ctx, base, kStateAlphaTest, field(kBatchAlphaTest));
}

// Submits the batch's geometry: r3 = DrawBatch. Stream 0 and the mesh's
// vertex declaration, or, when a variant vertex shader fetches the vertices
// itself (the mesh's pending flag, consumed here), no declaration and fetch
// slot 31 programmed directly; then the index buffer and the draw of the
// batch's index range. An unbound batch (no mesh) submits nothing.
PPC_FUNC_IMPL(__imp__sub_8275C3F0) {
  const uint32_t batch = r32(ctx.r3);
  const uint32_t mesh = batch_mesh(base, batch);
  if (mesh == 0) return;
  const uint32_t device = engine::gpu_device(base);
  const bool pending = guest::load_u32(base, mesh + kMeshFetchPending) != 0;
  d3d::write_vertex_declaration(base, device,
                                pending ? 0 : guest::load_u32(base, mesh + kMeshDeclaration));
  const uint32_t streams = guest::load_u32(base, mesh + kMeshStreams);
  const uint32_t buffer = guest::load_u32(base, streams + 8);
  if (!pending) {
    ctx.r3 = device;
    ctx.r4 = 0;
    ctx.r5 = buffer;
    ctx.r6 = 0;
    ctx.r7 = guest::load_u32(base, streams + 4);
    ctx.r8 = kStreamZeroDirtyBit;
    sub_82703288(ctx, base);
  } else {
    program_direct_fetch(base, device, buffer);
    guest::store_u32(base, mesh + kMeshFetchPending, 0);
  }
  ctx.r3 = device;
  ctx.r4 = guest::load_u32(base, mesh + kMeshIndexBuffer);
  sub_827033A8(ctx, base);
  ctx.r3 = device;
  ctx.r4 = kTriangleStrip;
  ctx.r5 = 0;
  ctx.r6 = guest::load_u32(base, batch + kBatchFirstIndex);
  ctx.r7 = guest::load_u32(base, batch + kBatchIndexCount);
  sub_826FA358(ctx, base);
}
