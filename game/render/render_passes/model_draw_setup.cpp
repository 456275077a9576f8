// Draw set-up of the objects of the first off-screen character effect: alpha
// test on, the effect's parameter vector as vertex constant 108, then the
// object's transform with the camera of the effect's pass record.
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kAlphaTestEnable = 96;
constexpr uint32_t kEffectVector = 0x83459AE0;  // four words, written by the scenes
constexpr uint32_t kEffectVectorRegister = 108;
constexpr uint32_t kEffectPassRecord = 0x82E28180;

}  // namespace

// Runs right before a model part or deformed mesh of the effect is drawn:
// r3 (the object) is not read, r4 = the object's world matrix or 0 (handed
// on). The vector's words reach constant 108 bit for bit, written straight
// into the device's constant shadow with the dirty bit of group 27. Leaves
// alpha test on and the constants loaded for the draw. r3 = 1: draw it.
PPC_FUNC_IMPL(__imp__sub_8254CC58) {
  namespace rh = velra::game::render_helpers;
  namespace d3d = velra::platform::d3d;
  const uint32_t world = guest::r32(ctx.r4);
  rh::set_render_state(ctx, base, kAlphaTestEnable, 1);
  const uint32_t device = rh::gpu_device(base);
  guest::copy_guest(base, device + 1792 + 16 * kEffectVectorRegister, kEffectVector, 16);
  auto& record = d3d::device_record(base, device);
  record.dirty_a = record.dirty_a | (1ull << (63 - kEffectVectorRegister / 4));
  ctx.r3 = kEffectPassRecord;
  ctx.r4 = world;
  sub_8254CCF8(ctx, base);
  ctx.r3 = 1;
}
