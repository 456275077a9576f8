// Interim forms of routines of the scene timeline player and track curves
// that the model preview needs before that area is translated; its owner
// replaces each block with the real routine.
#include "ppc/unbuilt_routine.h"
#include "guest.h"
#include "velra_pch.h"

// ---- sub_824199B0: look-at view matrix builder (interim) ----
// r3 = 64-byte destination, v1 = eye, v2 = target, f1 = roll. Not built yet:
// it reports the call and leaves the destination alone.
PPC_FUNC_IMPL(__imp__sub_824199B0) { velra::game::unbuilt_routine(ctx, base, 0x824199B0); }

// ---- sub_82419DF0: perspective projection builder (interim) ----
// r3 = 64-byte destination, f1 = field of view, f2 = aspect term, f3 = near,
// f4 = far. Not built yet: it reports the call and leaves the destination alone.
PPC_FUNC_IMPL(__imp__sub_82419DF0) { velra::game::unbuilt_routine(ctx, base, 0x82419DF0); }

// ---- sub_8248FB60: deformation job executor (interim) ----
// r3 = mode, r4 = asset slot, r5 = 255, then a 64-byte matrix by value; poses
// the slot's model and queues its draws. Not built yet: nothing is queued.
PPC_FUNC_IMPL(__imp__sub_8248FB60) { velra::game::unbuilt_routine(ctx, base, 0x8248FB60); }

// ---- EDRAM surface object base class (interim, engine graphics
// initialisation): create, set parameters and release of the colour half
// (+8 width, +12 height, +16 format, +20 multisample, +24 surface, +28
// advances-counters flag), and the standard-library list insertion the
// release uses. The owner replaces this block with the real routines.
namespace {

uint32_t interim_r32(uint64_t value) { return static_cast<uint32_t>(value); }

void interim_call_slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, object) + 4 * slot));
}

}  // namespace

// r3 = object, r4 / r5 = EDRAM counters A / B. Releases, then creates the
// colour surface at counter A; counter A advances when +28 is set.
PPC_FUNC_IMPL(__imp__sub_826263B8) {
  const uint32_t object = interim_r32(ctx.r3), a = interim_r32(ctx.r4), b = interim_r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t params = frame.local(0x50);
  interim_call_slot(ctx, base, object, 2);
  uint32_t multisample = guest::load_u32(base, object + 20);
  if (multisample == 0xFFFF) multisample = guest::load_u32(base, 0x83DC8690);
  guest::store_u32(base, params, guest::load_u32(base, a));
  guest::store_u32(base, params + 4, 0);
  guest::store_u32(base, params + 8, 0);
  ctx.r3 = guest::load_u32(base, object + 8);
  ctx.r4 = guest::load_u32(base, object + 12);
  ctx.r5 = guest::load_u32(base, object + 16);
  ctx.r6 = multisample;
  ctx.r7 = params;
  sub_826F6CA0(ctx, base);
  const uint32_t surface = interim_r32(ctx.r3);
  guest::store_u32(base, object + 24, surface);
  if (surface != 0 && guest::load_u32(base, object + 28) != 0) {
    guest::store_u32(base, a, guest::load_u32(base, a) + guest::load_u32(base, surface + 44) / 5120);
  }
  (void)b;
}

// r3 = object, r4 width, r5 height, r6 format, r7 multisample. Creates the
// surfaces at once (on copies of the context's counters) when there is none.
PPC_FUNC_IMPL(__imp__sub_82626478) {
  const uint32_t object = interim_r32(ctx.r3);
  guest::store_u32(base, object + 8, interim_r32(ctx.r4));
  guest::store_u32(base, object + 12, interim_r32(ctx.r5));
  guest::store_u32(base, object + 16, interim_r32(ctx.r6));
  guest::store_u32(base, object + 20, interim_r32(ctx.r7));
  if (guest::load_u32(base, object + 24) != 0) return;
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t copies = frame.local(0x50);
  guest::store_u32(base, copies, guest::load_u32(base, 0x83DC4EE8 + 44));
  guest::store_u32(base, copies + 4, guest::load_u32(base, 0x83DC4EE8 + 48));
  ctx.r4 = copies;
  ctx.r5 = copies + 4;
  interim_call_slot(ctx, base, object, 0);
}

// r3 = object. Queues the colour surface on the render context's deferred
// release list and forgets it.
PPC_FUNC_IMPL(__imp__sub_826264E0) {
  const uint32_t object = interim_r32(ctx.r3);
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
  const uint32_t list = interim_r32(ctx.r3), position = interim_r32(ctx.r4);
  const uint32_t value = guest::load_u32(base, interim_r32(ctx.r5));
  const uint32_t node = guest::load_u32(base, position + 4);
  const uint32_t count = guest::load_u32(base, list + 8);
  if (count >= 0x15555554u) {
    guest::log_cpu("list<T> too long");
    return;
  }
  ctx.r3 = 12;
  sub_829A5078(ctx, base);
  const uint32_t fresh = interim_r32(ctx.r3);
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
