// EDRAM surface object base class of the location scene code: create, set
// parameters and release of the colour half (+8 width, +12 height, +16
// format, +20 multisample, +24 surface, +28 advances-counters flag), and the
// standard-library list insertion the release uses to queue a surface on the
// render context's deferred release list; and the append of a record to the
// render context's record list, which the engine re-creates in list order
// after a display reset.
#include <cstddef>

#include "guest.h"
#include "scene/location_scenes/effect_render_target.h"
#include "velra_pch.h"

using guest::r32;

namespace velra::game::location_scenes {

namespace {
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kFirstTarget = kRenderContext + 56;
constexpr uint32_t kLastTarget = kRenderContext + 60;
// Bound of the walk that looks for a record in the list.
constexpr uint32_t kListWalkLimit = 4096;
}  // namespace

void append_render_target(uint8_t* base, uint32_t record) {
  const uint32_t last = guest::load_u32(base, kLastTarget);
  if (last == record) return;
  uint32_t node = guest::load_u32(base, kFirstTarget);
  for (uint32_t i = 0; node != 0 && i < kListWalkLimit; ++i) {
    if (node == record) return;
    node = guest::load_u32(base, node + 4);
  }
  if (last != 0) guest::store_u32(base, last + 4, record);
  guest::store_u32(base, kLastTarget, record);
}

}  // namespace velra::game::location_scenes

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

// Set: r3 = the EffectRenderTarget, r4 width, r5 height, r6 format, r7
// multisample. A created record only takes the new parameters (they apply
// when it is created again); a record without a surface is created at once,
// at the render context's current EDRAM cursors but on copies of them, so
// that the cursors only move in the engine's re-creation after a display
// reset. A creation that fails leaves the surface 0, and the next set tries
// again.
PPC_FUNC_IMPL(__imp__sub_82626478) {
  namespace ls = velra::game::location_scenes;
  const uint32_t object = r32(ctx.r3);
  auto& target = guest::at<ls::EffectRenderTarget>(base, object);
  target.width = r32(ctx.r4);
  target.height = r32(ctx.r5);
  target.format = r32(ctx.r6);
  target.multisample = r32(ctx.r7);
  if (target.surface != 0) return;
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t copies = frame.local(0x50);
  guest::store_u32(base, copies, guest::load_u32(base, 0x83DC4EE8 + 44));
  guest::store_u32(base, copies + 4, guest::load_u32(base, 0x83DC4EE8 + 48));
  ctx.r4 = copies;
  ctx.r5 = copies + 4;
  guest::call_virtual(ctx, base, object, ls::kTargetCreate);
}

// Release: r3 = the EffectRenderTarget. Hands the surface to the end of the
// render context's deferred-release list (the engine disposes of it once the
// device no longer uses it) and forgets it; a record without a surface is
// left as it is.
PPC_FUNC_IMPL(__imp__sub_826264E0) {
  namespace ls = velra::game::location_scenes;
  const uint32_t object = r32(ctx.r3);
  if (guest::at<ls::EffectRenderTarget>(base, object).surface == 0) return;
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t position = frame.local(0x50);
  guest::store_u32(base, position, 0x83DC4EE8);
  guest::store_u32(base, position + 4, guest::load_u32(base, 0x83DC4EE8 + 4));
  ctx.r3 = 0x83DC4EE8;
  ctx.r4 = position;
  ctx.r5 = object + offsetof(ls::EffectRenderTarget, surface);
  sub_82628118(ctx, base);
  guest::at<ls::EffectRenderTarget>(base, object).surface = 0;
}

// List insertion: r3 = list {+4 sentinel, +8 count}, r4 = position {list,
// node}, r5 = address of the word to store. A new 12-byte node {next,
// previous, value} goes before the position's node.
PPC_FUNC_IMPL(__imp__sub_82628118) {
  const uint32_t list = r32(ctx.r3), position = r32(ctx.r4);
  const uint32_t value = guest::load_u32(base, r32(ctx.r5));
  const uint32_t node = guest::load_u32(base, position + 4);
  const uint32_t count = guest::load_u32(base, list + 8);
  // The list's maximum size: a list of 0x3FFFFFFF elements takes no more.
  if (count >= 0x3FFFFFFFu) {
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
