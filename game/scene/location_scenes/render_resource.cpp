// The disturbance texture of a location scene object (the SceneRenderTarget
// at the object's +80) as the object's model draws see it: the allocation of
// its 128 x 128 texture in the arena of the scene object that serves the
// object's slot, and the binding of the texture and the window's mapping
// constants for the model shaders, with the unbinding after the draw.
#include "core/engine/render_context.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/location_scenes/effect_render_target.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/scene_stages/scene_slots.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
namespace d3d = velra::platform::d3d;
namespace ls = velra::game::location_scenes;
namespace scene = velra::game::scene;

constexpr uint32_t kZero = 0x823E9434;  // Z
constexpr uint32_t kOne = 0x82063DE0;   // F
constexpr uint32_t kPage = 4096;

constexpr uint32_t kTextureSampler = 16;
constexpr uint32_t kSecondSampler = 17;
constexpr uint32_t kAddressU = 1, kAddressV = 2, kMagFilter = 5, kMinFilter = 6, kMipFilter = 7;
constexpr uint32_t kClamp = 2, kLinear = 1;

// Bytes from the arena allocator of a scene object (its method 2); the
// block's address or 0.
uint32_t allocate(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t bytes) {
  ctx.r4 = bytes;
  guest::call_virtual(ctx, base, object, ls::kArenaAllocate);
  return r32(ctx.r3);
}

// A texture on a sampler, filtered linearly on every axis and clamped.
void bind_sampler(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                  uint32_t texture) {
  ctx.r3 = device;
  ctx.r4 = sampler;
  ctx.r5 = texture;
  ctx.r6 = d3d::sampler_dirty_bit(sampler);
  guest::call_indirect(ctx, base, 0x826F6F88);
  for (uint32_t type : {kMagFilter, kMinFilter, kMipFilter})
    ls::write_ripple_sampler_state(base, device, sampler, type, kLinear);
  for (uint32_t type : {kAddressU, kAddressV})
    ls::write_ripple_sampler_state(base, device, sampler, type, kClamp);
}

}  // namespace

// Texture allocation: r3 = the record, r4 = the owning object's slot (its
// word +36); the callers' further registers are not read. The texture's
// memory comes from the scene object of the slot's location (the slot's own
// entry for a code of 44 or more), aligned to the next page of its arena.
// When the arena cannot serve it the record is left without a texture (+52
// = 0), which keeps its set-up from filling or validating it.
PPC_FUNC_IMPL(__imp__sub_82626548) {
  const uint32_t record = r32(ctx.r3), slot = r32(ctx.r4);
  guest::at<ls::SceneRenderTarget>(base, record).texture = record;
  guest::store_u32(base, ls::kRippleWidth, ls::kRippleSize);
  guest::store_u32(base, ls::kRippleHeight, ls::kRippleSize);
  const uint32_t code = guest::load_u8(base, scene::kSlotLocationCodes + slot);
  const uint32_t index = code < scene::kLocationCodeCount ? slot + 2 * code : slot;
  const uint32_t pool = load_u32(base, scene::kLocationSceneTable + 4 * index);

  guest::Frame frame(ctx, base, 0x80);
  guest::set_stack_arg(base, frame.sp(), 8, 0u);  // pitch
  guest::set_stack_arg(base, frame.sp(), 9, record);
  guest::set_stack_arg(base, frame.sp(), 10, 0u);
  guest::set_stack_arg(base, frame.sp(), 11, 0u);
  ctx.r3 = ls::kRippleSize;
  ctx.r4 = ls::kRippleSize;
  ctx.r5 = 1;
  ctx.r6 = 0;
  ctx.r7 = ls::kRippleFormat;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = 0xFFFFFFFFu;
  guest::call_indirect(ctx, base, 0x8286EDA8);
  const uint32_t size = r32(ctx.r3);

  const uint32_t fill = load_u32(base, pool + 20);
  allocate(ctx, base, pool, ((fill + kPage - 1) & ~(kPage - 1)) - fill);
  const uint32_t block = allocate(ctx, base, pool, size);
  if (block == 0) {
    guest::at<ls::SceneRenderTarget>(base, record).texture = 0;
    return;
  }
  ctx.r3 = record;
  ctx.r4 = block;
  guest::call_indirect(ctx, base, 0x8286EE80);
}

// Binding for a draw: r3 = the record, r4 = the vertex shader the caller has
// bound (not read), r5 = a second texture or 0, v1 = the vector w. Nothing
// happens before the record's set-up has validated it.
PPC_FUNC_IMPL(__imp__sub_82627348) {
  const uint32_t record = r32(ctx.r3), second = r32(ctx.r5);
  const float w0 = guest::v128_element(ctx.v[1], 0), w1 = guest::v128_element(ctx.v[1], 1);
  const float w2 = guest::v128_element(ctx.v[1], 2);
  if (guest::at<ls::SceneRenderTarget>(base, record).valid == 0) return;
  const uint32_t device = velra::game::render_helpers::gpu_device(base);
  bind_sampler(ctx, base, device, kTextureSampler,
               guest::at<ls::SceneRenderTarget>(base, record).texture);
  if (second != 0) {
    bind_sampler(ctx, base, device, kSecondSampler, second);
    const float one = load_f32(base, kOne);
    d3d::write_vertex_constant(base, device, 106, one, one, one, one);
  } else {
    d3d::write_vertex_constant(base, device, 106, 0.0f, 0.0f, 0.0f, 0.0f);
  }
  const float zero = load_f32(base, kZero);
  d3d::write_vertex_constant(base, device, 107, w0, w1, w2, zero);
  d3d::write_pixel_constant(base, device, 30, w0, w1, w2, zero);
  const auto& target = guest::at<ls::SceneRenderTarget>(base, record);
  d3d::write_vertex_constant(base, device, 108, target.origin_x, target.origin_z, target.extent_x,
                             target.extent_z);
}

// Unbinding after the draw: wrap addressing again on the two samplers of the
// binding. No arguments are read.
PPC_FUNC_IMPL(__imp__sub_826278C8) {
  const uint32_t device = velra::game::render_helpers::gpu_device(base);
  for (uint32_t sampler : {kTextureSampler, kSecondSampler}) {
    ls::write_ripple_sampler_state(base, device, sampler, kAddressU, 0);
    ls::write_ripple_sampler_state(base, device, sampler, kAddressV, 0);
  }
}
