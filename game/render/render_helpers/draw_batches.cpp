// Draw batches of the 2D layer: opening a batch in one draw mode, closing it,
// and the flushes that pad an open inline vertex block with the mode's filler
// quad up to its reserved size and end it. While a batch is open the draw
// mode word (+368) names the mode whose front-end appends quads; 7 means
// none. A block always goes out at its full reserved size, so the device
// draws whole quads only.
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::render_helpers;
using guest::r32;
using velra::game::engine::kRenderContext;
using velra::game::engine::kShaderStateCache;

namespace {

// Pads the block at `block` with copies of the filler quad (four vertices of
// `stride` bytes) from the state's vertex count up to the block size, then
// ends the inline block on the render context's device. A null block was
// never begun: nothing is written through it and nothing is ended.
void flush_block(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t render_context,
                 uint32_t block, uint32_t filler, uint32_t stride) {
  if (block == 0) return;
  auto& record = helper_state(base, state);
  while (static_cast<int32_t>(record.vertex_count.get()) <
         static_cast<int32_t>(record.block_capacity.get())) {
    ctx.r3 = block + record.vertex_count * stride;
    ctx.r4 = filler;
    ctx.r5 = 4 * stride;
    sub_829EFE60(ctx, base);
    record.vertex_count = record.vertex_count + 4;
  }
  end_inline_vertices(base, velra::game::engine::render_context(base, render_context).device);
}

}  // namespace

// ---- Open a batch: r3 = RenderHelperState, r4 = draw mode (row of the
// DrawModeTable). Only when no batch is open (mode word 7 and open flag
// clear); the first mode opened stays until the close. The blend preset word
// is cleared without a render state, the open block's preset is -1 so the
// first append sets its state up, and the conversion source is forgotten.
PPC_FUNC_IMPL(__imp__sub_827476A8) {
  const uint32_t state = r32(ctx.r3), mode = r32(ctx.r4);
  auto& record = helper_state(base, state);
  if (record.draw_mode != kNoDrawMode || record.batch_open != 0) return;
  record.draw_mode = mode;
  record.batch_open = 1;
  record.block_blend_preset = 0xFFFFFFFFu;
  record.force = 0;
  record.block_texture = 0;
  record.blend_preset = 0;

  const uint32_t device = gpu_device(base);
  const DrawModeRow& row = draw_mode_row(base, mode);
  write_vertex_declaration(base, device, row.declaration);
  ctx.r3 = kShaderStateCache;
  ctx.r4 = row.vertex_shader.get();
  sub_8273EE98(ctx, base);

  kConversionSource(base) = 0u;
  write_default_c200(base, device);
}

// ---- Close the batch of draw mode r4 (1, 2 or 5): r3 = RenderHelperState.
// For those modes an open batch is marked closed and its open block, if one
// was begun, is flushed. Every mode then leaves the mode word at 7; for any
// other mode the open flag stays as it is.
PPC_FUNC_IMPL(__imp__sub_827477E8) {
  const uint32_t state = r32(ctx.r3), mode = r32(ctx.r4);
  auto& record = helper_state(base, state);
  if ((mode == 1 || mode == 2 || mode == 5) && record.batch_open != 0) {
    record.batch_open = 0;
    if (record.block_texture != 0) {
      ctx.r3 = state;
      ctx.r4 = kRenderContext;
      if (mode == 2) {
        ctx.r5 = record.mode2_block.get();
        ctx.r6 = state + offsetof(RenderHelperState, mode2_filler);
        sub_82749108(ctx, base);
      } else {
        const bool five = mode == 5;
        ctx.r5 = five ? record.mode5_block.get() : record.mode1_block.get();
        ctx.r6 = state + (five ? offsetof(RenderHelperState, mode5_filler)
                               : offsetof(RenderHelperState, mode1_filler));
        sub_82749778(ctx, base);
      }
    }
  }
  record.draw_mode = kNoDrawMode;
}

// ---- Flush a 24-byte vertex block (draw modes 1 and 5): r3 = RenderHelperState,
// r4 = RenderContext, r5 = the open block, r6 = the 96-byte filler quad. The
// count is left at the block size and the block's texture and preset stay, so
// the next append closes again (with nothing to pad) and opens a new block.
PPC_FUNC_IMPL(__imp__sub_82749778) {
  flush_block(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), 24);
}

// ---- Flush a 32-byte vertex block (draw mode 2): as the 24-byte flush with a
// 128-byte filler quad.
PPC_FUNC_IMPL(__imp__sub_82749108) {
  flush_block(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), 32);
}
