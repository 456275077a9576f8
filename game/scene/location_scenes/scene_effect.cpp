// The ripple field of the location scenes' water surfaces, common to five
// scene classes (ripple_field.h): the slot textures and their memory, the
// simulation step and the window that follows a moving centre, and the draw
// state of the rippled surface with its restore.
#include "core/engine/render_context.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/ripple_field.h"
#include "scene/scene_stages/scene_slots.h"
#include "render/effect_passes/particle_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kHeaderFrame = 0x80;  // holds the texture-header call's stack slots
constexpr uint32_t kPoolFill = 20;       // bytes the stage pool has handed out
constexpr uint32_t kPage = 0x1000;

// One slot texture: its header set up as a one-level 256 x 256 texture of the
// format, the stage pool of the slot's location aligned to a page and the
// texture's memory taken from it and bound to the header. Nothing the pool or
// the header call returns is checked.
void place_slot_texture(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t header,
                        uint32_t format) {
  namespace scene = velra::game::scene;
  const uint32_t pool = scene::location_scene_object(
      base, static_cast<int32_t>(scene::slot_location(base, slot)), slot);
  guest::Frame frame(ctx, base, kHeaderFrame);
  const uint32_t size = velra::game::render_helpers::describe_texture(
      ctx, base, frame.sp(), ls::kRippleEdge, ls::kRippleEdge, 0, format, header);

  const uint32_t used = load_u32(base, pool + kPoolFill);
  ctx.r4 = ((used + kPage - 1) & ~(kPage - 1)) - used;
  guest::call_virtual(ctx, base, pool, ls::kArenaAllocate);
  ctx.r4 = size;
  guest::call_virtual(ctx, base, pool, ls::kArenaAllocate);
  ctx.r4 = r32(ctx.r3);
  ctx.r3 = header;
  sub_8286EE80(ctx, base);
}

}  // namespace

// Slot textures: r3 = the record, r4 = its location slot (r5 is not read).
// Publishes the slot's three header addresses and gives each texture its
// memory from the slot's stage pool: the surface map, then height textures 0
// and 1. Only slots 0 and 1 have textures: any other slot is refused and
// changes nothing.
PPC_FUNC_IMPL(__imp__sub_82629760) {
  const uint32_t record = r32(ctx.r3), slot = r32(ctx.r4);
  if (slot >= ls::kRippleSlots) return;
  ls::contact_field(base, record).slot = slot;
  const uint32_t offset = ls::kTextureHeaderSize * slot;
  guest::store_u32(base, ls::kHeightTextureWords + 8 * slot, ls::kHeight0Headers + offset);
  guest::store_u32(base, ls::kHeightTextureWords + 8 * slot + 4, ls::kHeight1Headers + offset);
  guest::store_u32(base, ls::kSurfaceMapWords + 4 * slot, ls::kSurfaceMapHeaders + offset);
  place_slot_texture(ctx, base, slot, ls::kSurfaceMapHeaders + offset, ls::kSurfaceMapFormat);
  place_slot_texture(ctx, base, slot, ls::height_texture(base, slot, 0), ls::kHeightFormat);
  place_slot_texture(ctx, base, slot, ls::height_texture(base, slot, 1), ls::kHeightFormat);
}

// Simulation step: r3 = the record. Four full-screen passes over the shared
// work surfaces: both height fields scroll by the window's last shift and
// take the pending drops, the wave step writes the newest field over the
// older one, the slot's surface map is derived from it, and the newest field
// becomes the current one. The ready flag and the drop count are not tested.
PPC_FUNC_IMPL(__imp__sub_8262B080) {
  const uint32_t record = r32(ctx.r3);
  const auto& field = ls::contact_field(base, record);
  const uint32_t slot = field.slot, t = field.toggle;
  const float du = field.shift_x / field.width, dv = field.shift_z / field.depth;
  const uint32_t cur = ls::height_texture(base, slot, t);
  const uint32_t prev = ls::height_texture(base, slot, 1 - t);
  const uint32_t map = ls::surface_map(base, slot);
  const uint32_t device = velra::game::render_helpers::gpu_device(base);

  velra::game::effect_passes::publish_identity_object(ctx, base);
  ls::ripple_target(ctx, base, ls::kHeightWorkSurface);
  velra::game::effect_passes::set_render_states(ctx, base, {{40, 0}, {48, 0}, {96, 0}, {60, 0}});
  ls::ripple_coefficients(base);
  const float k0 = load_f32(base, ls::kRippleK0);
  velra::platform::d3d::write_pixel_constant(base, device, 29, du, dv, k0, k0);
  for (uint32_t i = 0; i < 4; ++i)
    ls::ripple_pixel_constant(base, 28 - i, ls::kDropEntries + 16 * i);
  ls::ripple_declaration(ctx, base);

  // Passes 1 and 2: scroll and drops, into each field in place.
  for (const uint32_t texture : {cur, prev}) {
    ls::ripple_shaders(ctx, base, ls::kRippleVertexShader2, ls::kRipplePixelShader5);
    ls::ripple_texture(ctx, base, 10, texture);
    ls::ripple_address(base, 10, 1, 1);
    ls::ripple_filters(ctx, base, 10, 0);
    ls::ripple_rectangle(ctx, base);
    ls::ripple_resolve(ctx, base, texture);
  }

  // Pass 3: the wave step from both fields into the older one.
  ls::ripple_shaders(ctx, base, ls::kRippleVertexShader2, ls::kRipplePixelShader3);
  ls::ripple_texture(ctx, base, 10, cur);
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = 10;
  ctx.r5 = 0;
  ctx.r6 = 2;
  sub_8273C998(ctx, base);
  velra::game::render_helpers::set_sampler_addressing(
      base, device, 10, velra::game::render_helpers::kSamplerAddressV, 1);
  ls::ripple_filters(ctx, base, 10, 0);
  ls::ripple_texture(ctx, base, 11, prev);
  ls::ripple_address_tracked(ctx, base, 11, 2, 2);
  ls::ripple_filters(ctx, base, 11, 0);
  ls::ripple_rectangle(ctx, base);
  ls::ripple_resolve(ctx, base, prev);

  // Pass 4: the surface map from the newest field.
  ls::ripple_shaders(ctx, base, ls::kRippleVertexShader2, ls::kRipplePixelShader4);
  ls::ripple_target(ctx, base, ls::kMapWorkSurface);
  ls::ripple_texture(ctx, base, 10, prev);
  ls::ripple_address_tracked(ctx, base, 10, 2, 2);
  ls::ripple_filters(ctx, base, 10, 0);
  ls::ripple_rectangle(ctx, base);
  ls::ripple_resolve(ctx, base, map);

  velra::game::effect_passes::rebind_render_targets(ctx, base);
  ls::contact_field(base, record).toggle = 1 - t;
  ls::ripple_address_tracked(ctx, base, 10, 0, 0);
  ls::ripple_address_tracked(ctx, base, 11, 0, 0);
  velra::game::effect_passes::set_render_states(ctx, base, {{40, 1}, {48, 1}});
}

// Re-centring: r3 = the record, f1 / f2 = the centre's x and z. The window
// origin moves in whole steps of size x the texel step factor so that the
// centre lies half a window in; the origin's change is kept for the next
// step's scroll, so the field stays fixed in the world.
PPC_FUNC_IMPL(__imp__sub_8262AFC8) {
  auto& field = ls::contact_field(base, r32(ctx.r3));
  const float cx = static_cast<float>(ctx.f1), cz = static_cast<float>(ctx.f2);
  const float w = field.width, d = field.depth;
  const float old_x = field.origin_x, old_z = field.origin_z;
  const float half = load_f32(base, 0x820BD90C), cells = load_f32(base, 0x821E2F24);
  const float step = load_f32(base, ls::kRippleStep);
  const float u = cx / w, v = cz / d;
  const float hw = w * half, hd = half * d;
  const int32_t iu = guest::to_s32(u * cells), iv = guest::to_s32(v * cells);
  const float x = guest::fma(static_cast<float>(iu) * w, step, -hw);
  const float z = guest::fma(static_cast<float>(iv) * d, step, -hd);
  field.origin_x = x;
  field.shift_x = x - old_x;
  field.origin_z = z;
  field.shift_z = z - old_z;
}

// Draw state of the rippled water surface: r3 = the record, r4 / r5 = the
// textures of samplers 10 and 11, r6 = the surface look (RippleSurfaceLook:
// pixel constants c30, c29, c26 to c28, c23 to c25, then the optional texture
// of sampler 9; r7 is not read). The look's fourth float of c29 is always
// reset; nothing else is bound before the record's set-up has finished.
PPC_FUNC_IMPL(__imp__sub_8262A0B0) {
  const uint32_t record = r32(ctx.r3), texture10 = r32(ctx.r4), texture11 = r32(ctx.r5);
  const uint32_t look = r32(ctx.r6);
  guest::store_f32(base, look + 28, load_f32(base, ls::kRippleK0));
  if (load_u32(base, record + 4) == 0) return;
  const uint32_t map = ls::surface_map(base, ls::contact_field(base, record).slot);
  const uint32_t extra = load_u32(base, look + 128);

  velra::game::effect_passes::set_render_states(
      ctx, base, {{40, 1}, {48, 1}, {60, 1}, {80, 0}, {72, 6}, {76, 7}});
  ls::ripple_texture(ctx, base, 10, texture10);
  ls::ripple_address(base, 10, 0, 0);
  ls::ripple_filters(ctx, base, 10, 1);
  ls::ripple_texture(ctx, base, 11, texture11);
  ls::ripple_address(base, 11, 1, 1);
  ls::ripple_filters(ctx, base, 11, 1);
  ls::ripple_texture(ctx, base, 12, map);
  ls::ripple_address(base, 12, 1, 1);
  ls::ripple_filters(ctx, base, 12, 1);
  ls::ripple_mip_filter(base, 12, 1);
  ls::ripple_texture(ctx, base, 9, extra);
  ls::ripple_address_tracked(ctx, base, 9, 2, 2);
  ls::ripple_filters(ctx, base, 9, 1);
  // The vertex stage samples the same map (sampler 16), clamped.
  ls::ripple_texture(ctx, base, 16, map);
  ls::ripple_filters(ctx, base, 16, 1);
  ls::ripple_mip_filter(base, 16, 1);
  ls::ripple_address_tracked(ctx, base, 16, 2, 2);
  ls::ripple_shaders(ctx, base, ls::kRippleVertexShader1, ls::kRipplePixelShader0);

  constexpr std::pair<uint32_t, uint32_t> kLookConstants[] = {
      {30, 0}, {29, 16}, {26, 32}, {27, 48}, {28, 64}, {23, 80}, {24, 96}, {25, 112}};
  for (const auto& [n, offset] : kLookConstants) ls::ripple_pixel_constant(base, n, look + offset);
  const uint32_t has_extra = extra != 0 ? 1 : 0;
  engine::send_pixel_booleans(ctx, base, 30, &has_extra, 1);
  // c108 is (origin x, origin z, width, depth): the window maps world x and z
  // to the map's texture coordinates.
  const auto& field = ls::contact_field(base, record);
  velra::platform::d3d::write_vertex_constant(base, velra::game::render_helpers::gpu_device(base),
                                              108, field.origin_x, field.origin_z, field.width,
                                              field.depth);
  ls::ripple_vertex_constant(base, 107, look + 16);
}

// Restore after the water draw: r3 = the record (not read). Address modes U
// and V of samplers 10, 11, 12 and 16 back to 0, depth test and depth write
// on; textures, filters, blending and shaders stay as they are.
PPC_FUNC_IMPL(__imp__sub_8262AB40) {
  for (const uint32_t sampler : {10u, 11u, 12u, 16u}) ls::ripple_address(base, sampler, 0, 0);
  velra::game::effect_passes::set_render_states(ctx, base, {{40, 1}, {48, 1}});
}
