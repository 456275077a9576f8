// Frame begin, render-queue flush and end of scene.
//
// The render queue (0x83DC8780) is emptied at the start of every pass and of
// the render root, flushed once the scene has queued its entries, and the
// current render target is finished and resolved into the presentation
// texture when a capture asked for it (override surface 0x8398A404, override
// word 0x8398A408).
#include "core/render_root/render_root.h"
#include "platform/d3d/d3d.h"

namespace velra::game {

void empty_render_queue(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRenderQueue;
  if (kQueueKeepFlag(base).get() == 0) {
    sub_82757028(ctx, base);
    guest::store_u32(base, kScratchStateWord, 0);
    sub_8275AE18(ctx, base);
  } else {
    sub_827570C0(ctx, base);
    sub_8275AEA8(ctx, base);
  }
}

void sort_and_dispatch_render_queue(PPCContext& ctx, uint8_t* base, uint32_t view) {
  float m[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = guest::load_f32(base, view + 16 * r + 4 * c);
  }
  // View-space z of every entry's position in the depth-sorted lists.
  for (uint32_t list : {1u, 3u, 5u}) {
    const uint32_t mark = kRenderQueue + 116 + 4 * list;
    const uint32_t cursor = kRenderQueue + 24 + 16 * list;
    for (uint32_t at = guest::load_u32(base, mark); at < guest::load_u32(base, cursor); at += 4) {
      const uint32_t entry = guest::load_u32(base, at);
      const float x = guest::load_f32(base, entry + 16);
      const float y = guest::load_f32(base, entry + 20);
      const float z = guest::load_f32(base, entry + 24);
      float v = m[3][2];
      v = guest::flush_denormal(guest::fma(z, m[2][2], v));
      v = guest::flush_denormal(guest::fma(y, m[1][2], v));
      v = guest::flush_denormal(guest::fma(x, m[0][2], v));
      guest::store_f32(base, entry, v);
    }
  }
  struct Sort {
    uint32_t list;
    PPCFunc* sort;
  };
  const Sort sorts[] = {{1, sub_824ED8B8}, {3, sub_824EDA38}, {5, sub_824EDA38},
                        {0, sub_824EDBB8}, {2, sub_824EDBB8}, {4, sub_824EDBB8}};
  for (const Sort& s : sorts) {
    const uint32_t mark = guest::load_u32(base, kRenderQueue + 116 + 4 * s.list);
    const uint32_t cursor = guest::load_u32(base, kRenderQueue + 24 + 16 * s.list);
    ctx.r3 = mark;
    ctx.r4 = cursor;
    ctx.r5 = sign_extend(static_cast<int32_t>(cursor - mark) >> 2);
    ctx.r6 = 0;
    s.sort(ctx, base);
  }
  ctx.r3 = kRenderQueue;
  ctx.r4 = 1;
  sub_827571F8(ctx, base);
}

void bind_target_set(PPCContext& ctx, uint8_t* base, uint32_t colour, uint32_t depth) {
  ctx.r3 = device(base);
  ctx.r4 = 0;
  ctx.r5 = colour;
  sub_82703438(ctx, base);
  for (uint32_t n = 1; n < 4; ++n) {
    ctx.r3 = device(base);
    ctx.r4 = n;
    ctx.r5 = 0;
    sub_82703438(ctx, base);
  }
  ctx.r3 = device(base);
  ctx.r4 = depth;
  sub_82703768(ctx, base);
}

void resolve_into(PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t colour_buffer) {
  ctx.r3 = colour_buffer;
  ctx.r4 = 0x83DC53BC;  // the clear record's colour is its word +12
  sub_8273BAC8(ctx, base);
  // The depth in f1 takes the ninth argument slot; the clear stencil and the
  // (absent) resolve parameters are slots ten and eleven on the stack.
  platform::d3d::resolve_render_target(ctx, base, r32(ctx.r1), device(base), 0, texture, 0,
                                       colour_buffer, guest::load_f32(base, kClearDepth),
                                       guest::load_u32(base, kClearStencil));
}

}  // namespace velra::game

using namespace velra::game;

// Frame-begin target set-up of every pass: target set, default states, the
// clear the context's clear record asks for, and an empty queue.
PPC_FUNC_IMPL(__imp__sub_8258C480) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t colour = frame.local(0x50);
  const uint32_t target = current_target(base);
  bind_target_set(ctx, base, guest::load_u32(base, target + 256),
                  guest::load_u32(base, target + 280));
  ctx.r3 = kRenderContext;
  sub_8273CA68(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273CA00(ctx, base);

  packed_colour_to_floats(base, guest::load_u32(base, kClearColour), colour);
  const uint32_t rects = guest::load_u32(base, kClearRects);
  auto clear = [&](uint32_t rect) {
    ctx.r3 = device(base);
    ctx.r4 = guest::load_u32(base, kClearFlags);
    ctx.r5 = rect;
    ctx.r6 = colour;
    ctx.f1 = guest::load_f32(base, kClearDepth);
    ctx.r8 = guest::load_u32(base, kClearStencil);
    sub_826F86D0(ctx, base);
  };
  if (rects == 0) {
    clear(0);
  } else {
    const uint32_t count = guest::load_u32(base, kClearRecord);
    for (uint32_t i = 0; i < count; ++i) clear(rects + 16 * i);
  }
  empty_render_queue(ctx, base);
}

// Frame begin of the render root: the target record's own frame begin (a
// pending tiling switch, clear or tiled start) and an empty queue.
PPC_FUNC_IMPL(__imp__sub_8258C408) {
  ctx.r3 = current_target(base);
  sub_82754BF0(ctx, base);
  empty_render_queue(ctx, base);
}

// Render-queue flush with the scene camera's view matrix.
PPC_FUNC_IMPL(__imp__sub_8258C5F0) {
  sort_and_dispatch_render_queue(ctx, base, kSceneViewMatrix);
  ctx.r3 = kRenderQueue;
  if (kQueueKeepFlag(base).get() == 0) {
    sub_82757028(ctx, base);
  } else {
    sub_827570C0(ctx, base);
  }
}

// End of scene: a pending finish of the target, then the resolve into the
// presentation texture and the switch to the override surface when asked.
PPC_FUNC_IMPL(__imp__sub_8258C868) {
  uint32_t target = current_target(base);
  if (guest::load_u32(base, target + 24) != 0) {
    ctx.r3 = device(base);
    sub_827093A8(ctx, base);
    guest::store_u32(base, target + 24, 0);
    target = current_target(base);
  }
  if (guest::load_u32(base, kResolveWord) != 0) {
    ctx.r3 = target;
    ctx.r4 = present_texture(base);
    sub_82754E68(ctx, base);
    ctx.r3 = device(base);
    ctx.r4 = 0;
    ctx.r5 = guest::load_u32(base, 0x8398A404);
    sub_82703438(ctx, base);
    ctx.r3 = device(base);
    ctx.r4 = 0;
    sub_82703768(ctx, base);
    guest::store_u32(base, 0x8398A408, 1);
  }
}
