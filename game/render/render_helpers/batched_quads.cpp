// Batched textured quads of the 2D layer. While a batch is open, the
// front-end of its draw mode appends one quad at a time to an inline vertex
// block of a quad list: quads that share a texture and a blend preset go into
// one block of up to 64 vertices (sixteen quads) and out as one draw. A quad
// that cannot join the open block closes it (the flush pads it with the
// filler quad); a change of texture or preset sets the texture state up
// again, and for an 8-bit texture the conversion step then decides, from the
// quad that caused the set-up, whether to bind its 32-bit copy. The decision
// is taken only at a set-up: quads that join a block draw with whatever that
// set-up bound.
//
// Also the single textured quad drawn outside any batch.
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::render_helpers;
using guest::r32;
using velra::game::engine::kRenderContext;

namespace {

using GuestRoutine = void (*)(PPCContext&, uint8_t*);

// One front-end: its draw mode (also its texture set-up mode), vertex size,
// conversion step and flush.
struct FrontEnd {
  uint32_t mode;
  uint32_t stride;
  GuestRoutine conversion;
  GuestRoutine flush;
};

void copy_bytes(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t size) {
  ctx.r3 = to;
  ctx.r4 = from;
  ctx.r5 = size;
  sub_829EFE60(ctx, base);
}

void level_description(PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t desc) {
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = desc;
  sub_826F5BD0(ctx, base);
}

// Texture set-up of a helper draw; false when there is nothing to draw.
bool select_textures(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t mode,
                     uint32_t textures) {
  ctx.r3 = state;
  ctx.r4 = mode;
  ctx.r5 = textures;
  sub_82747968(ctx, base);
  return r32(ctx.r3) != 0;
}

void run_conversion(PPCContext& ctx, uint8_t* base, GuestRoutine conversion, uint32_t state,
                    uint32_t desc, uint32_t quad, uint32_t textures, uint32_t force) {
  if (guest::load_u32(base, desc) != kFormatTwoTexture) return;
  ctx.r3 = state;
  ctx.r4 = desc;
  ctx.r5 = quad;
  ctx.r6 = textures;
  ctx.r7 = force;
  conversion(ctx, base);
}

// Appends one quad: r3 = RenderHelperState, r4 = address of the mode's block
// word, r5 = the mode's filler quad, r6 = the quad, r7 = texture array (first
// word: the texture), r8 = force word for the conversion step.
void append_quad(PPCContext& ctx, uint8_t* base, const FrontEnd& front) {
  const uint32_t state = r32(ctx.r3), block_word = r32(ctx.r4), filler = r32(ctx.r5);
  const uint32_t quad = r32(ctx.r6), textures = r32(ctx.r7), force = r32(ctx.r8);
  auto& record = helper_state(base, state);
  if (record.draw_mode != front.mode || textures == 0) return;
  const uint32_t texture = guest::load_u32(base, textures);
  if (texture == 0) return;
  guest::Frame frame(ctx, base, 0x90);

  const bool same_state =
      texture == record.block_texture && record.blend_preset == record.block_blend_preset;
  bool closed = false;
  if (record.block_texture != 0) {
    const bool room = static_cast<int32_t>(record.vertex_count.get()) <
                      static_cast<int32_t>(record.block_capacity.get());
    if (!(room && same_state)) {
      ctx.r3 = state;
      ctx.r4 = kRenderContext;
      ctx.r5 = guest::load_u32(base, block_word);
      ctx.r6 = filler;
      front.flush(ctx, base);
      closed = true;
    }
  }

  if (!same_state) {
    const uint32_t desc = frame.local(0x50);
    level_description(ctx, base, texture, desc);
    if (!select_textures(ctx, base, state, front.mode, textures)) return;
    write_default_c200(base, gpu_device(base));
    record.force = force;
    run_conversion(ctx, base, front.conversion, state, desc, quad, textures, force);
  }

  if (closed || record.block_texture == 0) {
    const uint32_t block = begin_inline_vertices(ctx, base, gpu_device(base), kPrimitiveQuadList,
                                                 record.block_capacity, front.stride);
    guest::store_u32(base, block_word, block);
    record.vertex_count = 0;
    // Without a block there is nothing to write into: the quad is dropped
    // and the next append tries to open a block again.
    if (block == 0) {
      record.block_texture = 0;
      return;
    }
  }

  copy_bytes(ctx, base, guest::load_u32(base, block_word) + record.vertex_count * front.stride,
             quad, 4 * front.stride);
  record.vertex_count = record.vertex_count + 4;
  record.block_blend_preset = record.blend_preset.get();
  record.block_texture = texture;
}

}  // namespace

// ---- Append one quad of four 24-byte vertices in draw mode 1. Arguments as
// append_quad; r4 = state +8, r5 = state +12.
PPC_FUNC_IMPL(__imp__sub_82748AE0) { append_quad(ctx, base, {1, 24, sub_827484E8, sub_82749778}); }

// ---- Append one quad of four 32-byte vertices in draw mode 2; r4 = state
// +108, r5 = state +112.
PPC_FUNC_IMPL(__imp__sub_82748CF0) { append_quad(ctx, base, {2, 32, sub_82749180, sub_82749108}); }

// ---- Append one quad of four 24-byte vertices in draw mode 5; r4 = state
// +240, r5 = state +244.
PPC_FUNC_IMPL(__imp__sub_82748EF8) { append_quad(ctx, base, {5, 24, sub_827497F8, sub_82749778}); }

// ---- One textured quad outside any batch: r3 = RenderHelperState, r4 = four
// 24-byte vertices, r5 = texture array, r6 = force word for the conversion
// step. The draw-mode-1 texture state, the default constant 200 and the mode-1
// vertex declaration are set, an 8-bit texture is converted, and the quad goes
// out in an inline block of its own. The batch words are not touched.
PPC_FUNC_IMPL(__imp__sub_82747430) {
  const uint32_t state = r32(ctx.r3), quad = r32(ctx.r4), textures = r32(ctx.r5);
  const uint32_t force = r32(ctx.r6);
  guest::Frame frame(ctx, base, 0x90);
  if (!select_textures(ctx, base, state, 1, textures)) return;
  const uint32_t device = gpu_device(base);
  write_default_c200(base, device);
  write_vertex_declaration(base, device, draw_mode_row(base, 1).declaration);

  const uint32_t texture = textures == 0 ? 0 : guest::load_u32(base, textures);
  if (texture != 0) {
    const uint32_t desc = frame.local(0x50);
    level_description(ctx, base, texture, desc);
    run_conversion(ctx, base, sub_827484E8, state, desc, quad, textures, force);
  }

  copy_inline_vertices(ctx, base, kPrimitiveQuadList, quad, 4, 24);
}
