// 2D drawing layer: the list reset, the small state helpers of the draw pass
// (the fixed quad, the batch start, point filtering), and the frame's draw
// pass itself (not translated yet: it reports its call and does nothing).
#include "core/engine/render_context.h"
#include "ppc/unbuilt_routine.h"
#include "render/render_helpers/render_helpers.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

namespace d2 = velra::game::drawing_2d;
namespace engine = velra::game::engine;
namespace rh = velra::game::render_helpers;
using guest::r32;

constexpr uint32_t kFixedQuad = 0x83DC90C0;  // four 32-byte vertices
constexpr uint32_t kScreenTexture = 0x83984A5C;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// Resets the Draw2DList r3: every layer empty (its head link {0, 0}, its tail
// word at the head link), the link and command pointers at their bases.
PPC_FUNC_IMPL(__imp__sub_824DD890) {
  auto& list = d2::draw_list(base, r32(ctx.r3));
  const int32_t layers = list.layer_count;
  for (int32_t k = 0; k < layers; ++k) {
    const uint32_t head = list.heads + 8 * static_cast<uint32_t>(k);
    guest::store_u32(base, head, 0);
    guest::store_u32(base, head + 4, 0);
    guest::store_u32(base, list.tails + 4 * static_cast<uint32_t>(k), head);
  }
  list.next_node = list.pool.get();
  list.next_command = list.area.get();
}

// Fixed quad: f1..f4 = x, y, width, height. The four vertices at 0x83DC90C0
// {x, y, z, colour, u0, v0, u1, v1} at the 2D layer's screen offset, white,
// both coordinate pairs over the whole texture.
PPC_FUNC_IMPL(__imp__sub_824DCC00) {
  const float x0 = static_cast<float>(ctx.f1) + f32(base, d2::kScreenOffsetX);
  const float y0 = static_cast<float>(ctx.f2) + f32(base, d2::kScreenOffsetY);
  const float x1 = x0 + static_cast<float>(ctx.f3);
  const float y1 = y0 + static_cast<float>(ctx.f4);
  const float c0 = f32(base, d2::kZeroValue), c1 = f32(base, d2::kUnitValue);
  const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
  const float us[4] = {c0, c0, c1, c1}, vs[4] = {c0, c1, c1, c0};
  for (uint32_t v = 0; v < 4; ++v) {
    const uint32_t at = kFixedQuad + 32 * v;
    guest::store_f32(base, at, xs[v]);
    guest::store_f32(base, at + 4, ys[v]);
    guest::store_f32(base, at + 8, c0);
    guest::store_u32(base, at + 12, 0xFFFFFFFF);
    for (uint32_t pair = 0; pair < 2; ++pair) {
      guest::store_f32(base, at + 16 + 8 * pair, us[v]);
      guest::store_f32(base, at + 20 + 8 * pair, vs[v]);
    }
  }
}

// Begin a batch: r3 = draw state, r4 = item kind, r5 = batch mode. Item kinds
// 6 and 10 bind the screen texture to sampler 2 first.
PPC_FUNC_IMPL(__imp__sub_824DE5C0) {
  const uint32_t state = r32(ctx.r3), kind = r32(ctx.r4), mode = r32(ctx.r5);
  if (kind == 6 || kind == 10)
    rh::set_sampler_texture(ctx, base, rh::gpu_device(base), 2,
                            guest::load_u32(base, kScreenTexture));
  ctx.r3 = state;
  ctx.r4 = mode;
  sub_827476A8(ctx, base);
}

// Point filtering on sampler 0 of render context r3 (minification filter 1),
// under the sampler change rule: nothing is set when the tracked change list
// is full.
PPC_FUNC_IMPL(__imp__sub_824DE638) {
  auto& context = engine::render_context(base, r32(ctx.r3));
  if (!engine::record_sampler_change(context, 0, 6)) return;
  ctx.r3 = context.device;
  ctx.r4 = 0;
  ctx.r5 = 1;
  sub_827025B8(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_824DD9A8) { velra::game::unbuilt_routine(ctx, base, 0x824DD9A8); }
