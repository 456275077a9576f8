// The draw pass of a lobby particle group: it turns render-state tracking on,
// binds the pass's shaders, the shared vertex declaration and the camera
// constants, sets the blended or alpha-tested states, and when any particle
// is live binds the group's texture, sets sampler 0's filters and draws the
// group by its route (see lobby_particles.h). Every render and sampler state
// it changed is put back at the end.
#include <span>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "online/lobby_scene/lobby_particles.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

namespace rh = render_helpers;
namespace d3d = platform::d3d;

constexpr uint32_t kCache = engine::kShaderStateCache;
// Words of the pass's shader descriptors: the cache offsets of the vertex and
// the pixel shader objects it binds.
constexpr uint32_t kVertexShaderOffset = 0x82AA5BD0;
constexpr uint32_t kPixelShaderOffset = 0x82AA5CC8;
// The scene camera's matrix, uploaded as vertex constants 21 to 24.
constexpr uint32_t kCameraMatrix = 0x839BC250;
constexpr uint32_t kCacheMatrix = kCache + offsetof(engine::ShaderStateCache, last_wvp);
constexpr uint32_t kCacheSecondMatrix = kCache + offsetof(engine::ShaderStateCache, wv_t3);
constexpr uint64_t kMatrixDirty = 0x0600000000000000ull;
constexpr uint64_t kSecondMatrixDirty = 0x0300000000000000ull;

// Render states.
constexpr uint32_t kAlphaTest = 96, kDepthTest = 40, kDepthWrite = 48, kStencilTest = 108;
constexpr uint32_t kAlphaBlend = 60, kCullMode = 56, kBlendOperation = 80;
constexpr uint32_t kSourceBlend = 72, kDestinationBlend = 76;
constexpr uint32_t kBlendSourceAlpha = 6, kBlendInverseSourceAlpha = 7, kBlendOne = 1;
// The mip filter field value of sampler 0.
constexpr uint32_t kMipFilter = 2;

void bind_pass_shaders(PPCContext& ctx, uint8_t* base) {
  auto& cache = engine::shader_cache(base, kCache);
  if (cache.pair_lock != 0) return;
  if (cache.pair_vertex_enable != 0) {
    ctx.r3 = kCache;
    ctx.r4 = guest::load_u32(base, kCache + guest::load_u32(base, kVertexShaderOffset));
    sub_8273EE98(ctx, base);
  }
  if (cache.pair_pixel_enable != 0) {
    ctx.r3 = kCache;
    ctx.r4 = guest::load_u32(base, kCache + guest::load_u32(base, kPixelShaderOffset));
    sub_8273EEF0(ctx, base);
  }
}

void set_pass_constants(PPCContext& ctx, uint8_t* base, uint32_t variant) {
  auto& cache = engine::shader_cache(base, kCache);
  if (cache.publish_gate != 0) {
    guest::copy_guest(base, kCacheMatrix, kCameraMatrix, 64);
    engine::send_vertex_constants(ctx, base, 21, kCacheMatrix, 4, kMatrixDirty);
    engine::send_vertex_constants(ctx, base, 25, kCacheSecondMatrix, 4, kSecondMatrixDirty);
  }
  const float zero = guest::load_f32(base, kLobbyParticleZero);
  const float one = guest::load_f32(base, kLobbyParticleOne);
  engine::put(cache.ambient_a, {zero, zero, zero, one});
  engine::put(cache.ambient_b, {zero, zero, zero, one});
  ctx.r3 = kCache;
  sub_8273E018(ctx, base);
  // Vertex boolean 1 follows the variant; sent only when it changes.
  const uint32_t wanted = variant != 0 ? 1 : 0;
  if (wanted != cache.vertex_bool1) {
    engine::send_vertex_booleans(ctx, base, 1, &wanted, 1);
    cache.vertex_bool1 = wanted;
  }
}

void set_pass_states(PPCContext& ctx, uint8_t* base, const LobbyParticleGroup& group,
                     uint32_t depth_write) {
  struct StateValue {
    uint32_t state, value;
  };
  const StateValue blended[] = {
      {kAlphaTest, 0},
      {kDepthTest, 1},
      {kDepthWrite, depth_write},
      {kStencilTest, 0},
      {kAlphaBlend, 1},
      {kCullMode, 0},
      {kBlendOperation, 0},
      {kSourceBlend, kBlendSourceAlpha},
      {kDestinationBlend, group.blend == 0 ? kBlendInverseSourceAlpha : kBlendOne}};
  // The alpha-tested variant leaves the blend factors, the alpha reference and
  // function and the stencil function and operations as they are.
  const StateValue tested[] = {{kAlphaTest, 1},   {kDepthTest, 1},  {kDepthWrite, depth_write},
                               {kStencilTest, 1}, {kAlphaBlend, 0}, {kCullMode, 0}};
  const std::span<const StateValue> states = group.variant == 0
                                                 ? std::span<const StateValue>(blended)
                                                 : std::span<const StateValue>(tested);
  for (const StateValue& s : states) rh::set_render_state(ctx, base, s.state, s.value);
}

}  // namespace

void draw_lobby_particle_group(PPCContext& ctx, uint8_t* base, uint32_t depth_write) {
  const uint32_t address = guest::r32(ctx.r3), bundle_ref = guest::r32(ctx.r4);
  auto& group = lobby_particle_group(base, address);
  if (group.first == 0) return;
  auto& context = engine::render_context(base, engine::kRenderContext);
  if (context.tracking == 0) context.tracking = 1;
  bind_pass_shaders(ctx, base);
  const uint32_t device = rh::gpu_device(base);
  d3d::write_vertex_declaration(base, device, guest::load_u32(base, kLobbyParticleDeclaration));
  set_pass_constants(ctx, base, group.variant);
  set_pass_states(ctx, base, group, depth_write);

  const uint32_t live = count_lobby_particles(base, address, std::nullopt);
  if (live != 0) {
    // The group's texture serves the untextured route; the textured route
    // binds one per texture group again.
    bind_lobby_particle_texture(ctx, base, bundle_ref, group.texture);
    rh::set_sampler_filter(ctx, base, 0, rh::kSamplerMagFilter, 1);
    rh::set_sampler_filter(ctx, base, 0, rh::kSamplerMinFilter, 1);
    rh::set_sampler_mip_filter(base, rh::gpu_device(base), 0, kMipFilter);
    if (group.texture_numbers == 0) {
      ctx.r4 = live;
      guest::call_virtual(ctx, base, address, 0);
      if (group.streaks != 0) {
        ctx.r3 = address;
        ctx.r4 = live;
        sub_82574858(ctx, base);
      }
    } else {
      ctx.r3 = address;
      ctx.r4 = bundle_ref;
      sub_82574E68(ctx, base);
      if (group.streaks != 0) {
        ctx.r3 = address;
        ctx.r4 = bundle_ref;
        sub_82575A48(ctx, base);
      }
    }
  }
  ctx.r3 = engine::kRenderContext;
  sub_8273C830(ctx, base);
}

}  // namespace velra::game::online

// Draw pass of a lobby particle group, writing depth: r3 = group, r4 = the
// particle texture bundle reference. No result.
PPC_FUNC_IMPL(__imp__sub_82573870) { velra::game::online::draw_lobby_particle_group(ctx, base, 1); }
