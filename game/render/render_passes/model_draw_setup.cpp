// Draw set-up of model draws in the reflection target: alpha test on, the
// reflection's clip plane as vertex constant 108, then the target's view
// constants.
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kAlphaTestEnable = 96;
constexpr uint32_t kClipPlane = 0x83459AE0;  // four floats
constexpr uint32_t kClipPlaneRegister = 108;
constexpr uint32_t kReflectionTarget = 0x82E28180;

}  // namespace

// r4 = the object's world matrix or 0 (handed on). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8254CC58) {
  namespace rh = velra::game::render_helpers;
  namespace d3d = velra::platform::d3d;
  const uint32_t world = guest::r32(ctx.r4);
  rh::set_render_state(ctx, base, kAlphaTestEnable, 1);
  const uint32_t device = rh::gpu_device(base);
  guest::copy_guest(base, device + 1792 + 16 * kClipPlaneRegister, kClipPlane, 16);
  auto& record = d3d::device_record(base, device);
  record.dirty_a = record.dirty_a | (1ull << (63 - kClipPlaneRegister / 4));
  ctx.r3 = kReflectionTarget;
  ctx.r4 = world;
  sub_8254CCF8(ctx, base);
  ctx.r3 = 1;
}
