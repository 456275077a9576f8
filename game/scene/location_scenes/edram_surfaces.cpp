// EDRAM surface object base class of the location scene code: create, set
// parameters and release of the colour half (+8 width, +12 height, +16
// format, +20 multisample, +24 surface, +28 advances-counters flag), and the
// standard-library list insertion the release uses to queue a surface on the
// render context's deferred release list.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

// Create: r3 = object, r4 / r5 = EDRAM counters A / B. Runs the object's
// slot 2 first, then creates the colour surface at counter A (multisample
// 0x7FFFFFFF takes the render context's default); counter A advances by the
// surface's EDRAM tiles when +28 is set and the surface exists.
PPC_FUNC_IMPL(__imp__sub_826263B8) {
  const uint32_t object = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t params = frame.local(0x50);
  guest::call_virtual(ctx, base, object, 2);
  uint32_t multisample = guest::load_u32(base, object + 20);
  if (multisample == 0x7FFFFFFF) multisample = guest::load_u32(base, 0x83DC8690);
  guest::store_u32(base, params, guest::load_u32(base, a));
  guest::store_u32(base, params + 4, 0);
  guest::store_u32(base, params + 8, 0);
  ctx.r3 = guest::load_u32(base, object + 8);
  ctx.r4 = guest::load_u32(base, object + 12);
  ctx.r5 = guest::load_u32(base, object + 16);
  ctx.r6 = multisample;
  ctx.r7 = params;
  guest::call_indirect(ctx, base, 0x826F6CA0);
  const uint32_t surface = r32(ctx.r3);
  guest::store_u32(base, object + 24, surface);
  if (surface != 0 && guest::load_u32(base, object + 28) != 0) {
    guest::store_u32(base, a,
                     guest::load_u32(base, a) + guest::load_u32(base, surface + 44) / 5120);
  }
  (void)b;
}

// Set parameters: r3 = object, r4 width, r5 height, r6 format, r7
// multisample. Creates the surfaces at once (on copies of the context's
// counters) when there is none.
PPC_FUNC_IMPL(__imp__sub_82626478) {
  const uint32_t object = r32(ctx.r3);
  guest::store_u32(base, object + 8, r32(ctx.r4));
  guest::store_u32(base, object + 12, r32(ctx.r5));
  guest::store_u32(base, object + 16, r32(ctx.r6));
  guest::store_u32(base, object + 20, r32(ctx.r7));
  if (guest::load_u32(base, object + 24) != 0) return;
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t copies = frame.local(0x50);
  guest::store_u32(base, copies, guest::load_u32(base, 0x83DC4EE8 + 44));
  guest::store_u32(base, copies + 4, guest::load_u32(base, 0x83DC4EE8 + 48));
  ctx.r4 = copies;
  ctx.r5 = copies + 4;
  guest::call_virtual(ctx, base, object, 0);
}

// Release: r3 = object. Queues the colour surface on the render context's deferred
// release list and forgets it.
PPC_FUNC_IMPL(__imp__sub_826264E0) {
  const uint32_t object = r32(ctx.r3);
  if (guest::load_u32(base, object + 24) == 0) return;
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t position = frame.local(0x50);
  guest::store_u32(base, position, 0x83DC4EE8);
  guest::store_u32(base, position + 4, guest::load_u32(base, 0x83DC4EE8 + 4));
  ctx.r3 = 0x83DC4EE8;
  ctx.r4 = position;
  ctx.r5 = object + 24;
  sub_82628118(ctx, base);
  guest::store_u32(base, object + 24, 0);
}

// List insertion: r3 = list {+4 sentinel, +8 count}, r4 = position {list,
// node}, r5 = address of the word to store. A new 12-byte node {next,
// previous, value} goes before the position's node.
PPC_FUNC_IMPL(__imp__sub_82628118) {
  const uint32_t list = r32(ctx.r3), position = r32(ctx.r4);
  const uint32_t value = guest::load_u32(base, r32(ctx.r5));
  const uint32_t node = guest::load_u32(base, position + 4);
  const uint32_t count = guest::load_u32(base, list + 8);
  if (count >= 0x15555554u) {
    guest::log_cpu("list<T> too long");
    return;
  }
  ctx.r3 = 12;
  sub_829A5078(ctx, base);
  const uint32_t fresh = r32(ctx.r3);
  if (fresh == 0) return;
  const uint32_t previous = guest::load_u32(base, node + 4);
  guest::store_u32(base, fresh, node);
  guest::store_u32(base, fresh + 4, previous);
  guest::store_u32(base, fresh + 8, value);
  guest::store_u32(base, list + 8, count + 1);
  guest::store_u32(base, node + 4, fresh);
  guest::store_u32(base, previous, fresh);
  ctx.r3 = fresh;
}
