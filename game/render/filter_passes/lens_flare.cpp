// The lens flare pass: after the light's visibility has been reduced into a
// one-texel texture, a list of screen-aligned sprites is drawn on the line
// from the light's clip position through the screen centre to its mirror
// point, each sampling its own texture and the visibility texel, added over
// the frame with alpha-weighted additive blending.
#include "core/engine/render_context.h"
#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace engine = velra::game::engine;
namespace platform = velra::platform;

namespace {

// Words of the flare block: the clip-space light position (written by the
// placement), the sprite list (written by the request) and the objects the
// set-up made.
constexpr uint32_t kLightX = 0x834566F0;
constexpr uint32_t kLightY = 0x834566DC;
constexpr uint32_t kSpriteCount = 0x834566E4;
constexpr uint32_t kSpriteArray = 0x834566E8;
constexpr uint32_t kSpriteDeclaration = 0x834566EC;
constexpr uint32_t kVisibilityTexture = 0x83456708;
constexpr uint32_t kSpriteVertexShader = 0x83984AD8;
constexpr uint32_t kSpritePixelShader = 0x83984AE8;

// Image constants: the half-extent factor, the vertex depth, the two texture
// coordinates, the colour divisor and one; the flare brightness word of the
// placement; the 4:3 aspect word and the word whose bit 0 replaces it by one.
constexpr uint32_t kHalfExtent = 0x820BD90C;
constexpr uint32_t kDepth = 0x823E9434;
constexpr uint32_t kU0 = 0x821CB0B8;
constexpr uint32_t kU1 = 0x821CE308;
constexpr uint32_t kColourDivisor = 0x82289470;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kBrightness = 0x82B97528;
constexpr uint32_t kFourThreeAspect = 0x82E71AB4;
constexpr uint32_t kAspectMode = 0x834A3250;

// ShaderStateCache: the word that asks for the matrix upload, and the two
// matrices uploaded to vertex constants 21 and 25.
constexpr uint32_t kMatrixUpload = engine::kShaderStateCache + 2748;
constexpr uint32_t kFirstMatrix = engine::kShaderStateCache + 1088;
constexpr uint32_t kSecondMatrix = engine::kShaderStateCache + 1216;

// FlareSprite: axis position (0 light, 1 mirror point), size, texture,
// intensity.
struct FlareSprite {
  guest::be<float> position;
  guest::be<float> size;
  guest::be<uint32_t> texture;
  guest::be<float> intensity;
};
static_assert(sizeof(FlareSprite) == 16);

// Sprite vertex {x, y, z, u, v, colour}.
struct SpriteVertex {
  guest::be<float> x, y, z, u, v;
  guest::be<uint32_t> colour;
};
static_assert(sizeof(SpriteVertex) == 24);

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void set_vertex_constants(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t data,
                          uint64_t mask) {
  ctx.r3 = rh::gpu_device(base);
  ctx.r4 = first;
  ctx.r5 = data;
  ctx.r6 = 4;
  ctx.r7 = mask;
  sub_826FA7D0(ctx, base);
}

// The identity matrix into the first matrix, then both matrices to the
// vertex shader.
void upload_matrices(PPCContext& ctx, uint8_t* base) {
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t column = 0; column < 4; ++column)
      guest::store_f32(base, kFirstMatrix + 16 * row + 4 * column, row == column ? 1.0f : 0.0f);
  }
  set_vertex_constants(ctx, base, 21, kFirstMatrix, 3ull << 57);
  set_vertex_constants(ctx, base, 25, kSecondMatrix, 3ull << 56);
}

// Draws one sprite; false when the platform gave no vertex block.
bool draw_sprite(PPCContext& ctx, uint8_t* base, const FlareSprite& sprite, float size_x,
                 float size_y) {
  const uint32_t device = rh::gpu_device(base);
  set_texture(ctx, base, 0, sprite.texture);
  const uint32_t out = rh::begin_inline_vertices(ctx, base, device, kPrimitiveQuadList, 4, 24);
  if (out == 0) return false;
  const float lx = f32(base, kLightX), ly = f32(base, kLightY);
  const float p = sprite.position;
  const float x = guest::fma(-(2.0f * lx), p, lx);
  const float y = guest::fma(-(2.0f * ly), p, ly);
  const float k = f32(base, kHalfExtent);
  const float hx = float{sprite.size} * size_x, hy = float{sprite.size} * size_y;
  const float dx = hx * k, dy = hy * k;
  const float alpha_value =
      (f32(base, kBrightness) * float{sprite.intensity}) * f32(base, kColourDivisor);
  const uint32_t alpha = static_cast<uint32_t>(guest::to_s32(alpha_value)) & 0xFF;
  const uint32_t colour = (alpha << 24) + 0x00FFFFFF;
  const float z = f32(base, kDepth), u0 = f32(base, kU0), u1 = f32(base, kU1);
  const SpriteVertex corners[4] = {{x - dx, y - dy, z, u0, u0, colour},
                                   {x - dx, y + dy, z, u0, u1, colour},
                                   {x + dx, y + dy, z, u1, u1, colour},
                                   {x + dx, y - dy, z, u1, u0, colour}};
  for (uint32_t i = 0; i < 4; ++i) guest::at<SpriteVertex>(base, out + 24 * i) = corners[i];
  platform::d3d::end_inline_vertices(base, device);
  return true;
}

}  // namespace

// The lens flare pass of request bit 0x20. Sets up the flare stage once and
// renders the light's visibility, then draws the sprite list (count word
// 0x834566E4, array word 0x834566E8) with the sprite shaders: sampler 0 the
// sprite's texture, sampler 1 the visibility texel, blending source alpha
// onto one. The horizontal half-extent is scaled by the 4:3 aspect word (or
// by one when bit 0 of 0x834A3250 is set), the vertical one by the display's
// aspect. A refused vertex block ends the pass at once, before the restores.
PPC_FUNC_IMPL(__imp__sub_82543D48) {
  sub_82542D38(ctx, base);
  sub_825431A0(ctx, base);
  const float aspect =
      static_cast<float>(display_width(base)) / static_cast<float>(display_height(base));
  const float size_x =
      (guest::load_u32(base, kAspectMode) & 1) != 0 ? f32(base, kOne) : f32(base, kFourThreeAspect);
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 1}, {56, 0}});
  bind_shaders(ctx, base, guest::load_u32(base, kSpriteVertexShader),
               guest::load_u32(base, kSpritePixelShader));
  const uint32_t device = rh::gpu_device(base);
  set_sampler_address_uv(base, 0, 2);
  set_sampler_filters(ctx, base, 0, 1);
  rh::set_sampler_mip_filter(base, device, 0, 1);
  set_sampler_address_uv(base, 1, 2);
  set_sampler_filters(ctx, base, 1, 0);
  rh::set_sampler_mip_filter(base, device, 1, 1);
  platform::d3d::write_vertex_declaration(base, device, guest::load_u32(base, kSpriteDeclaration));
  set_texture(ctx, base, 1, guest::load_u32(base, kVisibilityTexture));
  if (guest::load_u32(base, kMatrixUpload) != 0) upload_matrices(ctx, base);

  const auto count = static_cast<int32_t>(guest::load_u32(base, kSpriteCount));
  const uint32_t sprites = guest::load_u32(base, kSpriteArray);
  for (int32_t k = 0; k < count; ++k) {
    const auto sprite = guest::at<FlareSprite>(base, sprites + 16 * static_cast<uint32_t>(k));
    if (!draw_sprite(ctx, base, sprite, size_x, aspect)) return;
  }

  set_sampler_address_uv(base, 0, 0);
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = 1;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_8273C998(ctx, base);
  rh::set_sampler_addressing(base, device, 1, rh::kSamplerAddressV, 0);
  set_render_states(ctx, base, {{40, 1}, {48, 1}});
}
