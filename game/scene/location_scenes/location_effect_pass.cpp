// The disturbance texture of a location scene object (the SceneRenderTarget
// at the object's +80): its set-up, which makes the shared declaration,
// shaders and work surface on the first use of any object and fills the
// object's texture, and its per-frame step: the window follows a world point
// in whole texels, the frame's contact points are gathered and handed to the
// shaders, and two full-target passes render the new field into the shared
// work surface, each resolved back into the object's texture.
#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/location_scenes/effect_render_target.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
namespace ls = velra::game::location_scenes;

constexpr uint32_t kZero = 0x823E9434;  // Z
constexpr uint32_t kOne = 0x82063DE0;   // F
constexpr uint32_t kHalf = 0x820BD90C;  // K: the window's origin lies half an extent back
constexpr uint32_t kDefaultExtent = 0x8228BD50;
constexpr uint32_t kDefaultLevel = 0x821CE4B8;

constexpr uint32_t kDeclarationElements = 0x821D19BC;
struct ShaderSlot {
  uint32_t slot, microcode;
};
constexpr ShaderSlot kVertexShader{ls::kRippleVertexShader, 0x821D19E0};
constexpr ShaderSlot kPixelShaders[] = {{ls::kRippleFillShader, 0x821D1AD0},
                                        {ls::kRipplePassShader1, 0x821D1BD8},
                                        {ls::kRipplePassShader2, 0x821D2068},
                                        {ls::kRippleShader4, 0x821D22F0}};

constexpr uint32_t kPassSampler = 10;
constexpr uint32_t kAddressU = 1, kAddressV = 2, kMagFilter = 5, kMinFilter = 6;
constexpr uint32_t kClamp = 2;

void call(PPCContext& ctx, uint8_t* base, uint32_t target) {
  guest::call_indirect(ctx, base, target);
}

// One render state through the render context's tracked setter.
void set_render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  call(ctx, base, 0x8273C920);
}

// The window's new origin along one axis for the followed coordinate: whole
// texels of the window, less half the window.
float snapped_origin(uint8_t* base, float texels, float extent, float followed) {
  const int32_t index = guest::to_s32(texels / extent * followed);
  return guest::fma(-extent, load_f32(base, kHalf), static_cast<float>(index) * extent / texels);
}

// One pass of the step: the record's texture on the pass sampler (clamped,
// point filtered), the pass shaders, the rectangle and its resolve back into
// the texture.
void step_pass(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t colour, uint32_t device,
               uint32_t texture, uint32_t pixel_shader) {
  ctx.r3 = device;
  ctx.r4 = kPassSampler;
  ctx.r5 = texture;
  ctx.r6 = d3d::sampler_dirty_bit(kPassSampler);
  call(ctx, base, 0x826F6F88);
  ls::write_ripple_sampler_state(base, device, kPassSampler, kAddressU, kClamp);
  ls::write_ripple_sampler_state(base, device, kPassSampler, kAddressV, kClamp);
  ls::write_ripple_sampler_state(base, device, kPassSampler, kMagFilter, 0);
  ls::write_ripple_sampler_state(base, device, kPassSampler, kMinFilter, 0);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = load_u32(base, ls::kRippleVertexShader);
  ctx.r5 = load_u32(base, pixel_shader);
  call(ctx, base, 0x8273EE30);
  ls::ripple_rectangle_pass(ctx, base, sp, colour, texture);
}

}  // namespace

// Set-up: r3 = the record, f4 / f5 = the record's parameters A and B (the
// callers' f1 to f3 are not read: the record takes its default extent and
// level from the image). The first set-up of any object makes the shared
// declaration, shaders and work surface; a failed declaration makes the next
// set-up try all of them again. A record whose texture got no memory is not
// filled and stays invalid.
PPC_FUNC_IMPL(__imp__sub_82626638) {
  const uint32_t record = r32(ctx.r3);
  auto& target = guest::at<ls::SceneRenderTarget>(base, record);
  const float zero = load_f32(base, kZero);
  target.origin_x = zero;
  target.origin_z = zero;
  target.moved_x = zero;
  target.moved_z = zero;
  target.extent_x = load_f32(base, kDefaultExtent);
  target.extent_z = load_f32(base, kDefaultExtent);
  target.level = load_f32(base, kDefaultLevel);
  target.parameter_a = static_cast<float>(ctx.f4);
  target.parameter_b = static_cast<float>(ctx.f5);

  if (load_u32(base, ls::kRippleDeclaration) == 0) {
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = kDeclarationElements;
    ctx.r5 = ls::kRippleDeclaration;
    call(ctx, base, 0x82410D68);
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = kVertexShader.microcode;
    ctx.r5 = kVertexShader.slot;
    call(ctx, base, 0x824B5B00);
    for (const ShaderSlot& shader : kPixelShaders) {
      ctx.r3 = engine::kRenderContext;
      ctx.r4 = shader.microcode;
      ctx.r5 = shader.slot;
      call(ctx, base, 0x824B5B60);
    }
    ls::append_render_target(base, ls::kRippleWorkTarget);
    ctx.r3 = ls::kRippleWorkTarget;
    call(ctx, base, 0x826264E0);
    ctx.r3 = ls::kRippleWorkTarget;
    ctx.r4 = load_u32(base, ls::kRippleWidth);
    ctx.r5 = load_u32(base, ls::kRippleHeight);
    ctx.r6 = ls::kRippleFormat;
    ctx.r7 = 0;
    call(ctx, base, 0x82626478);
  }
  if (guest::at<ls::SceneRenderTarget>(base, record).texture == 0) return;
  ctx.r3 = record;
  call(ctx, base, 0x82626760);
  guest::at<ls::SceneRenderTarget>(base, record).valid = 1;
}

// Step: r3 = the record, f1 / f2 = world x / z of the point to follow.
PPC_FUNC_IMPL(__imp__sub_82626900) {
  const uint32_t record = r32(ctx.r3);
  const float follow_x = static_cast<float>(ctx.f1), follow_z = static_cast<float>(ctx.f2);
  const float zero = load_f32(base, kZero), one = load_f32(base, kOne);
  const float width = static_cast<float>(load_u32(base, ls::kRippleWidth));
  const float height = static_cast<float>(load_u32(base, ls::kRippleHeight));

  store_u32(base, ls::kRippleContactCount, 0);
  for (uint32_t lane = 0; lane < 4 * ls::kRippleContactCapacity; ++lane)
    store_f32(base, ls::kRippleContacts + 4 * lane, zero);

  {
    auto& target = guest::at<ls::SceneRenderTarget>(base, record);
    const float x = snapped_origin(base, width, target.extent_x, follow_x);
    const float z = snapped_origin(base, height, target.extent_z, follow_z);
    target.moved_x = x - target.origin_x;
    target.moved_z = z - target.origin_z;
    target.origin_x = x;
    target.origin_z = z;
  }

  ctx.r3 = record;
  call(ctx, base, 0x82627A60);

  const uint32_t device = velra::game::render_helpers::gpu_device(base);
  const auto& target = guest::at<ls::SceneRenderTarget>(base, record);
  d3d::write_pixel_constant(base, device, 30, target.moved_x / target.extent_x,
                            target.moved_z / target.extent_z, zero, one / width);
  for (uint32_t i = 0; i < ls::kRippleContactCapacity; ++i) {
    const uint32_t point = ls::kRippleContacts + 16 * i;
    d3d::write_pixel_constant(base, device, 28 - i, load_f32(base, point),
                              load_f32(base, point + 4), load_f32(base, point + 8),
                              load_f32(base, point + 12));
  }

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t colour = frame.local(0x70);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = load_u32(base, ls::kRippleWorkSurface);
  call(ctx, base, 0x82703438);
  ctx.r3 = device;
  ctx.r4 = 0;
  call(ctx, base, 0x82703768);
  for (uint32_t state : {40u, 48u, 96u, 60u}) set_render_state(ctx, base, state, 0);
  d3d::write_vertex_declaration(base, device, load_u32(base, ls::kRippleDeclaration));

  const uint32_t texture = target.texture;
  step_pass(ctx, base, frame.sp(), colour, device, texture, ls::kRipplePassShader1);
  step_pass(ctx, base, frame.sp(), colour, device, texture, ls::kRipplePassShader2);

  ctx.r3 = engine::kRenderContext;
  call(ctx, base, 0x8273C720);
  for (uint32_t sampler : {kPassSampler, kPassSampler + 1}) {
    ls::write_ripple_sampler_state(base, device, sampler, kAddressU, 0);
    ls::write_ripple_sampler_state(base, device, sampler, kAddressV, 0);
  }
  for (uint32_t state : {40u, 48u}) set_render_state(ctx, base, state, 1);
}
