// Instanced strip draws: k copies of one triangle strip in one indexed draw,
// joined by one repeated index between copies. Stream 0 is the geometry's
// vertex buffer, stream 1 a per-copy buffer of the draw record; one of seven
// vertex shaders (made on first use) reads the geometry's count in c200.x.
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"

namespace {

using guest::r32;
namespace rh = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;

// The seven shader slots in creation order and their microcode.
constexpr uint32_t kShaderSlots = 0x83984EE0;
constexpr uint32_t kSlotMicrocode[7] = {0x821E4A98, 0x821E5780, 0x821E6468, 0x821E7538,
                                        0x821E8328, 0x821E9130, 0x821EA380};
// Shader index -> slot.
constexpr uint32_t kIndexSlot[7] = {1, 2, 0, 4, 5, 3, 6};
constexpr uint32_t kShaderCount = 7;

// The device's stream fetch-constant slot: streams 1 and 0 at +8 and +16.
constexpr uint32_t kStreamSlot = 1768;
constexpr uint64_t kStreamDirtyBit = 0x0010000000000000ull;
constexpr uint32_t kPrimitiveTriangleStrip = 6;

struct StripParams {
  uint32_t shader, copies, blend;
};

// Stream `stream` (0 or 1) := the vertex buffer's fetch constant.
void bind_stream(uint8_t* base, uint32_t device, uint32_t stream, uint32_t buffer) {
  const uint32_t slot = device + kStreamSlot;
  const uint32_t kind = guest::load_u32(base, slot) & 3;
  if (kind == 0 || kind == 2) guest::fill_guest(base, slot, 0, 24);
  guest::store_u32(base, slot, (guest::load_u32(base, slot) & ~3u) | 1);
  const uint32_t word0 = guest::load_u32(base, buffer + 24);
  const uint32_t word1 = guest::load_u32(base, buffer + 28);
  const uint32_t at = slot + (stream == 0 ? 16 : 8);
  guest::store_u32(base, at, (word0 & 0x1FFFFFFF) + (word0 >= 0xE0000000u ? 0x1000 : 0));
  guest::store_u32(base, at + 4, (word1 & ~0x30000000u) | 0x10000000u);
  auto& record = d3d::device_record(base, device);
  record.dirty_mask |= kStreamDirtyBit;
}

// The draw shared by both records; `second_stream` gives stream 1's buffer
// once stream 0 is bound.
template <typename SecondStream>
void draw_strips(PPCContext& ctx, uint8_t* base, const StripParams& params, uint32_t geometry,
                 SecondStream second_stream) {
  if (params.shader >= kShaderCount || params.copies == 0) return;
  sub_82551198(ctx, base);
  ctx.r3 = velra::game::engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kShaderSlots + 4 * kIndexSlot[params.shader]);
  sub_8273EE98(ctx, base);

  const uint32_t device = rh::gpu_device(base);
  rh::write_vertex_declaration(base, device, 0);
  if (params.blend != 0) {
    rh::set_render_state(ctx, base, 60, 1);
    rh::set_render_state(ctx, base, 80, 0);
    rh::set_render_state(ctx, base, 72, 6);
    rh::set_render_state(ctx, base, 76, 7);
  }
  const uint32_t buffers = guest::load_u32(base, geometry + 12);
  const uint32_t holder = guest::load_u32(base, buffers);
  bind_stream(base, device, 0, guest::load_u32(base, holder + 8));
  bind_stream(base, device, 1, second_stream());

  const float fill = guest::load_f32(base, rh::kImageZero);
  const float count = static_cast<float>(guest::load_u32(base, buffers + 20));
  rh::write_vertex_c200(base, device, count, fill, fill, fill);

  ctx.r3 = device;
  ctx.r4 = guest::load_u32(base, buffers + 8);
  sub_827033A8(ctx, base);
  const uint32_t n = guest::load_u32(base, geometry + 20);
  ctx.r3 = device;
  ctx.r4 = kPrimitiveTriangleStrip;
  ctx.r5 = 0;
  ctx.r6 = guest::load_u32(base, geometry + 16);
  ctx.r7 = (n + 1) * (params.copies - 1) + n;
  sub_826FA358(ctx, base);
}

}  // namespace

// Makes the seven strip vertex shaders once (while the first slot is 0).
PPC_FUNC_IMPL(__imp__sub_82551198) {
  if (guest::load_u32(base, kShaderSlots) != 0) return;
  for (uint32_t i = 0; i < kShaderCount; ++i) {
    ctx.r3 = velra::game::engine::kRenderContext;
    ctx.r4 = kSlotMicrocode[i];
    ctx.r5 = kShaderSlots + 4 * i;
    sub_824B5B00(ctx, base);
  }
}

// Strip draw of a ring record: r3 = record {+0 shader, +4 copies, +12..+24
// four stream-1 buffers, +28 the one in use, +40 blend}, r4 = geometry.
PPC_FUNC_IMPL(__imp__sub_82551240) {
  const uint32_t record = r32(ctx.r3), geometry = r32(ctx.r4);
  const StripParams params{guest::load_u32(base, record), guest::load_u32(base, record + 4),
                           guest::load_u32(base, record + 40)};
  draw_strips(ctx, base, params, geometry, [&] {
    const uint32_t index = guest::load_u32(base, record + 28) & 3;
    return guest::load_u32(base, record + 12 + 4 * index);
  });
}

// Strip draw of a callback record: r3 = record {+0 callback table (count,
// buffer), +4 shader, +8 callback argument, +20 blend}, r4 = geometry. The
// count callback always runs first; the buffer callback once stream 0 is set.
PPC_FUNC_IMPL(__imp__sub_82551528) {
  const uint32_t record = r32(ctx.r3), geometry = r32(ctx.r4);
  const uint32_t table = guest::load_u32(base, record);
  const uint32_t argument = guest::load_u32(base, record + 8);
  ctx.r3 = record;
  ctx.r4 = argument;
  guest::call_indirect(ctx, base, guest::load_u32(base, table));
  const StripParams params{guest::load_u32(base, record + 4), r32(ctx.r3),
                           guest::load_u32(base, record + 20)};
  draw_strips(ctx, base, params, geometry, [&] {
    ctx.r3 = record;
    ctx.r4 = argument;
    guest::call_indirect(ctx, base, guest::load_u32(base, table + 4));
    return r32(ctx.r3);
  });
}
