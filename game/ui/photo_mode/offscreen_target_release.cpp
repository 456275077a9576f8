// Release of an item preview's render-to-texture record when the program's
// static data is destroyed.
#include "ui/photo_mode/offscreen_target.h"
#include "velra_pch.h"

// Off-screen target destructor: r3 = OffscreenTarget. Releases the colour
// surface, the depth surface and the two saved targets (+0, +4, +12, +16, in
// that order) where set, clearing each word; saved targets of a rendering
// pass that never ended go too. The texture (+8) belongs to the owner and the
// saved viewport is plain data: both are left alone.
PPC_FUNC_IMPL(__imp__sub_824F8EF8) {
  using velra::game::photo_mode::OffscreenTarget;
  const uint32_t record = guest::r32(ctx.r3);
  for (const uint32_t offset :
       {offsetof(OffscreenTarget, colour_surface), offsetof(OffscreenTarget, depth_surface),
        offsetof(OffscreenTarget, saved_colour), offsetof(OffscreenTarget, saved_depth)}) {
    const uint32_t object = guest::load_u32(base, record + offset);
    if (object == 0) continue;
    ctx.r3 = object;
    sub_826F4DB0(ctx, base);
    guest::store_u32(base, record + offset, 0);
  }
}
