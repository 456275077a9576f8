// The captured-target effect set and its two-texture filter draw: one
// screen-filling quad that samples one texture (and optionally a second)
// through the set's filter shader with three caller constants.
#include "render/filter_passes/filter_passes.h"
#include "render/filter_passes/texture_pool.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace platform = velra::platform;

namespace {

constexpr uint32_t kVertexShader = 0x83984AB4;
constexpr uint32_t kFilterShader = 0x83984AB8;
constexpr uint32_t kDeclaration = 0x83456428;
constexpr uint32_t kPixelMicrocode[6] = {0x821ED798, 0x821EDA18, 0x821EDB30,
                                         0x821EDDF8, 0x821EE028, 0x821EE220};
// Surfaces: half size, quarter width by half height, quarter size.
constexpr uint32_t kHalfSurface = 0x8345639C;
constexpr uint32_t kQuarterHalfSurface = 0x834566C8;
constexpr uint32_t kQuarterSurface = 0x83456474;
// Texture headers and the words that point at them.
constexpr uint32_t kFullHeader = 0x834563A8, kFullWord = 0x834566C0;
constexpr uint32_t kHalfHeader = 0x83456478, kHalfWord = 0x834566C4;
constexpr uint32_t kDirectionHeaders = 0x834564B0, kDirectionWords = 0x834566A8;
constexpr uint32_t kQuarterHalfHeader = 0x834563DC, kQuarterHalfWord = 0x834563A0;
constexpr uint32_t kStreakHeader = 0x83456670, kStreakWord = 0x83456470;

// Sampler s: texture, then U and V addressing, magnification and
// minification filters := 1.
void bind_filter_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  set_texture(ctx, base, sampler, texture);
  set_sampler_address_uv(base, sampler, 1);
  set_sampler_filters(ctx, base, sampler, 1);
}

}  // namespace

// Sets up the captured-target effect set once (gate: its vertex shader word
// 0x83984AB4): the vertex shader, six pixel shaders, the vertex declaration,
// three surfaces one after the other in EDRAM and ten pool textures (the
// captured frame, the filtered half-size picture, six direction textures,
// and two that share memory).
PPC_FUNC_IMPL(__imp__sub_82540508) {
  if (guest::load_u32(base, kVertexShader) != 0) return;
  guest::Frame frame(ctx, base, kPassLocals);
  const uint32_t w = display_width(base), h = display_height(base);
  create_vertex_shader(ctx, base, 0x821ED6A8, kVertexShader);
  for (uint32_t i = 0; i < 6; ++i)
    create_pixel_shader(ctx, base, kPixelMicrocode[i], kFilterShader + 4 * i);
  create_declaration(ctx, base, 0x821EB13C, kDeclaration);
  const uint32_t b_base = edram_tiles(w >> 1, h >> 1);
  create_surface(ctx, base, frame, w >> 1, h >> 1, kFormatColour32, kHalfSurface, 0);
  create_surface(ctx, base, frame, w >> 2, h >> 1, kFormatColour32, kQuarterHalfSurface, b_base);
  create_surface(ctx, base, frame, w >> 2, h >> 2, kFormatColour32, kQuarterSurface,
                 b_base + edram_tiles(w >> 2, h >> 1));
  for (uint32_t d = 0; d < 6; ++d)
    guest::store_u32(base, kDirectionWords + 4 * d, kDirectionHeaders + 52 * d);
  guest::store_u32(base, kFullWord, kFullHeader);
  guest::store_u32(base, kHalfWord, kHalfHeader);
  guest::store_u32(base, kQuarterHalfWord, kQuarterHalfHeader);
  guest::store_u32(base, kStreakWord, kStreakHeader);
  rewind_texture_pool(base);
  place_texture(ctx, base, frame, w, h, kFormatColour32, 0, kFullHeader);
  place_texture(ctx, base, frame, w >> 1, h >> 1, kFormatColour32, 0, kHalfHeader);
  for (uint32_t d = 0; d < 6; ++d)
    place_texture(ctx, base, frame, w >> 2, h >> 2, kFormatColour32, 0, kDirectionHeaders + 52 * d);
  place_texture(ctx, base, frame, w >> 2, h >> 1, kFormatColour32, 1, kQuarterHalfHeader);
  place_texture(ctx, base, frame, w >> 2, h >> 2, kFormatColour32, 1, kStreakHeader);
}

// Two-texture filter draw: r3 = texture of sampler 0, r4 = 48-byte block of
// three float4 (to c29, c28, c30), r5 = texture of sampler 1 (0 = none).
// Draws one screen-filling quad into the bound target through the effect
// set's filter shader; pixel boolean 80 says whether a second texture is
// bound.
PPC_FUNC_IMPL(__imp__sub_82540DB8) {
  const uint32_t first = guest::r32(ctx.r3), block = guest::r32(ctx.r4);
  const uint32_t second = guest::r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
               guest::load_u32(base, kFilterShader));
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 0}, {80, 0}, {72, 4}, {76, 0}, {56, 0}});
  bind_filter_sampler(ctx, base, 0, first);
  if (second != 0) bind_filter_sampler(ctx, base, 1, second);
  const uint32_t device = rh::gpu_device(base);
  const uint32_t flag = frame.local(0x50);
  guest::store_u32(base, flag, second != 0 ? 1 : 0);
  ctx.r3 = device;
  ctx.r4 = 80;
  ctx.r5 = flag;
  ctx.r6 = 1;
  sub_826FAA48(ctx, base);
  platform::d3d::write_vertex_declaration(base, device, guest::load_u32(base, kDeclaration));
  constexpr uint32_t kOrder[3][2] = {{28, 16}, {29, 0}, {30, 32}};
  for (const auto& [reg, offset] : kOrder) {
    guest::copy_guest(base, device + 5888 + 16 * reg, block + offset, 16);
    platform::d3d::device_record(base, device).constant_dirty |= 0x0100000000000000u;
  }
  select_shader_mode_0(ctx, base);
  if (!draw_screen_quad(ctx, base)) return;
  set_sampler_filters(ctx, base, 0, 1);
}
