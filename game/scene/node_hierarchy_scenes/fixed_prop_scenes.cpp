// Fixed-prop scene classes A5 and A6: their props are globals of the image
// (A5 two props from 0x82E2FA90, A6 one at 0x82E2FAE0). The loader attaches
// them to the scene object and loads them with the slot resource set; the
// update gives each the identity transform; the draw draws each. Update and
// draw always handle the class's own props, whatever the object's count says.
#include "scene/location_scenes/node_hierarchy.h"
#include "velra_pch.h"

using guest::r32;

namespace velra::game::location_scenes {

void fixed_props_load(PPCContext& ctx, uint8_t* base, const FixedPropClass& row) {
  const uint32_t object = r32(ctx.r3);
  auto& scene = guest::at<LocationSceneObject>(base, object);
  scene.props = row.first;
  scene.prop_count = row.count;
  for (uint32_t i = 0; i < scene.prop_count; ++i) {
    ctx.r4 = scene.resources;
    guest::call_virtual(ctx, base, row.first + 40 * i, kPropLoad);
  }
}

void fixed_props_update(PPCContext& ctx, uint8_t* base, const FixedPropClass& row) {
  guest::Frame frame(ctx, base, 0x70);
  for (uint32_t i = 0; i < row.count; ++i) {
    ctx.r3 = row.first + 40 * i;
    engine::pass_matrix(ctx, base, kIdentityMatrix, 1);
    guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
    sub_825B3D90(ctx, base);
  }
}

void fixed_props_draw(PPCContext& ctx, uint8_t* base, const FixedPropClass& row) {
  ctx.r3 = 0;
  sub_8254B018(ctx, base);
  for (uint32_t i = 0; i < row.count; ++i) {
    ctx.r3 = row.first + 40 * i;
    ctx.r5 = 0;
    ctx.f1 = guest::load_f32(base, kPropDrawParameter);
    sub_825B4458(ctx, base);
  }
}

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// ---- Class A5: attach and load its two fixed props (r3 = scene object).
PPC_FUNC_IMPL(__imp__sub_825CA860) { fixed_props_load(ctx, base, kFixedPropClassA5); }
// ---- Class A5: identity transform for both props.
PPC_FUNC_IMPL(__imp__sub_825CA8D0) { fixed_props_update(ctx, base, kFixedPropClassA5); }
// ---- Class A5: draw both props.
PPC_FUNC_IMPL(__imp__sub_825CA988) { fixed_props_draw(ctx, base, kFixedPropClassA5); }

// ---- Class A6: attach and load its fixed prop (r3 = scene object).
PPC_FUNC_IMPL(__imp__sub_825CA9F8) { fixed_props_load(ctx, base, kFixedPropClassA6); }
// ---- Class A6: identity transform for its prop.
PPC_FUNC_IMPL(__imp__sub_825CAA68) { fixed_props_update(ctx, base, kFixedPropClassA6); }
// ---- Class A6: draw its prop.
PPC_FUNC_IMPL(__imp__sub_825CAAF8) { fixed_props_draw(ctx, base, kFixedPropClassA6); }
