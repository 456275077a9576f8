// The sprite passes of the scene particle effect: camera-facing textured
// quads, one per active particle. The joint-anchored pool is drawn into the
// effect's sprite target with the previous frame's trail laid over it, and
// the result becomes the next trail texture, so that its particles leave
// trails that build up over frames; the coloured pool is drawn straight into
// whatever target is bound. Both passes run only in the scenes the gate
// names.
#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/effect_passes/particle_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/offscreen_targets.h"
#include "render/render_passes/particle_effect.h"

namespace {

namespace rp = velra::game::render_passes;
namespace ep = velra::game::effect_passes;
namespace engine = velra::game::engine;
namespace rh = velra::game::render_helpers;
using guest::r32;

constexpr uint32_t kSceneState = 0x833B4C68;  // u8: 1 while a scene plays
constexpr uint32_t kSceneId = 0x833B4C6E;     // u16
constexpr uint16_t kSpriteScenes[] = {60, 175, 85, 99, 145, 123, 42, 199, 220, 248, 250};

constexpr uint32_t kSpriteSurface = 0x834656A4;
constexpr uint32_t kSpriteWidth = 0x834656AC;
constexpr uint32_t kSpriteHeight = 0x83468274;
constexpr uint32_t kSampler1Texture = 0x839849A4;
constexpr uint32_t kVertexShader = 0x8398498C;
constexpr uint32_t kPixelShader = 0x83984994;
constexpr uint32_t kCompositionBlock = 0x83984A60;
constexpr uint32_t kCompositionTemplate = 0x82E71CD0;
constexpr uint32_t kCameraOrientation = 0x839BC2B0;
constexpr uint32_t kAlphaScale = 0x82289470;

// Elements of the effect's resource set that hold the pools' textures.
constexpr uint32_t kJointTextureElement = 40;
constexpr uint32_t kColouredTextureElement = 42;

constexpr uint32_t kVertexBytes = 24;
constexpr uint32_t kQuadBytes = 4 * kVertexBytes;

// Which colour a quad takes: white, or the record's colour word, each under
// the particle's alpha.
enum class QuadColour { kWhite, kRecord };

struct SpriteBatch {
  uint32_t pool;
  uint32_t count;  // quads reserved: the pool's live count
  uint32_t texture_element;
  QuadColour colour;
};

// The particle texture: element `element` of the resource set, or none
// while there is no set.
uint32_t particle_texture(PPCContext& ctx, uint8_t* base, uint32_t element) {
  ctx.r3 = element;
  sub_82532B90(ctx, base);
  return r32(ctx.r3);
}

void set_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture,
                 uint32_t filter) {
  const uint32_t device = rh::gpu_device(base);
  rh::set_sampler_texture(ctx, base, device, sampler, texture);
  rh::set_sampler_filter(ctx, base, sampler, rh::kSamplerMagFilter, filter);
  rh::set_sampler_filter(ctx, base, sampler, rh::kSamplerMinFilter, filter);
  rh::set_sampler_mip_filter(base, device, sampler, 2);
  rh::set_sampler_addressing(base, device, sampler, rh::kSamplerAddressU, 2);
  rh::set_sampler_addressing(base, device, sampler, rh::kSamplerAddressV, 2);
}

// The camera-facing rotation: rotation about X by minus the camera's first
// orientation angle times rotation about Y by its second.
engine::Mat4 facing_rotation(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t y = frame.local(0x60), x = frame.local(0xA0);
  ctx.r3 = y;
  ctx.f1 = guest::load_f32(base, kCameraOrientation + 4);
  sub_82417A58(ctx, base);
  ctx.r3 = x;
  ctx.f1 = -guest::load_f32(base, kCameraOrientation);
  sub_82417988(ctx, base);
  return engine::multiply(engine::load_mat4(base, x), engine::load_mat4(base, y));
}

rp::Vec4 matrix_row(const engine::Mat4& m, int i) {
  return {m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]};
}

void write_vertex(uint8_t* base, uint32_t at, const rp::Vec4& p, uint32_t colour, float u,
                  float v) {
  guest::store_f32(base, at, p.x);
  guest::store_f32(base, at + 4, p.y);
  guest::store_f32(base, at + 8, p.z);
  guest::store_u32(base, at + 12, colour);
  guest::store_f32(base, at + 16, u);
  guest::store_f32(base, at + 20, v);
}

// Draws the batch's active records in pool order as one quad list. At most
// the reserved number of quads is written: records beyond it are not drawn.
// False when the device gave no room for the vertices (nothing drawn).
bool draw_sprite_batch(PPCContext& ctx, uint8_t* base, const SpriteBatch& batch) {
  set_sampler(ctx, base, 0, particle_texture(ctx, base, batch.texture_element), 1);
  set_sampler(ctx, base, 1, guest::load_u32(base, kSampler1Texture), 0);
  ep::publish_identity_object(ctx, base);
  sub_82532BD8(ctx, base);
  sub_82532BD8(ctx, base);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kVertexShader);
  ctx.r5 = guest::load_u32(base, kPixelShader);
  sub_8273EE30(ctx, base);

  const uint32_t device = rh::gpu_device(base);
  uint32_t out = rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList,
                                           4 * batch.count, kVertexBytes);
  if (out == 0) return false;
  const float fill = guest::load_f32(base, rp::kFill), full = guest::load_f32(base, rp::kFull);
  const float u[4] = {fill, full, full, fill}, v[4] = {fill, fill, full, full};
  uint32_t drawn = 0;
  for (uint32_t i = 0; i < rp::kPoolRecords && drawn < batch.count; ++i) {
    const auto& p = rp::particle(base, batch.pool, i);
    if (p.active == 0) continue;
    const engine::Mat4 r = facing_rotation(ctx, base);
    const float s = p.half_size;
    const float cx[4] = {-s, s, s, -s}, cy[4] = {s, s, -s, -s};
    const rp::Vec4 position{p.position[0], p.position[1], p.position[2], 0.0f};
    const float scaled = p.fade * guest::load_f32(base, kAlphaScale);
    const uint32_t alpha = static_cast<uint32_t>(guest::to_s64(scaled)) & 0xFF;
    const uint32_t rgb = batch.colour == QuadColour::kWhite ? 0x00FFFFFFu : p.colour.get();
    const uint32_t colour = (alpha << 24) | rgb;
    for (int c = 0; c < 4; ++c) {
      const rp::Vec4 corner = rp::scaled(matrix_row(r, 0), cx[c]) +
                              rp::scaled(matrix_row(r, 1), cy[c]) +
                              rp::scaled(matrix_row(r, 2), fill) + position;
      write_vertex(base, out + c * kVertexBytes, corner, colour, u[c], v[c]);
    }
    out += kQuadBytes;
    ++drawn;
  }
  rh::end_inline_vertices(base, device);
  rh::set_sampler_filter(ctx, base, 1, rh::kSamplerMagFilter, 1);
  rh::set_sampler_filter(ctx, base, 1, rh::kSamplerMinFilter, 1);
  return true;
}

void set_sprite_states(PPCContext& ctx, uint8_t* base) {
  for (const auto& [state, value] : {std::pair{96u, 0u},
                                     {40u, 0u},
                                     {48u, 0u},
                                     {108u, 0u},
                                     {60u, 1u},
                                     {80u, 0u},
                                     {72u, 6u},
                                     {76u, 1u}})
    rh::set_render_state(ctx, base, state, value);
}

}  // namespace

// Gate of the sprite passes: r3 = 1 while a scene plays whose id is one of
// the particle scenes, else 0.
PPC_FUNC_IMPL(__imp__sub_82551978) {
  uint64_t result = 0;
  if (guest::load_u8(base, kSceneState) == 1) {
    const uint16_t id = guest::load_u16(base, kSceneId);
    for (const uint16_t scene : kSpriteScenes) {
      if (id == scene) {
        result = 1;
        break;
      }
    }
  }
  ctx.r3 = result;
}

// Trail pass of the joint-anchored pool: clears the sprite target over its
// size with the context's clear values, draws the pool's sprites (white
// under their alpha) with alpha blending, lays the trail texture over them
// and resolves the result into the trail texture. The clear record and the
// frame's targets are as before afterwards. Nothing happens while the pool
// is empty.
PPC_FUNC_IMPL(__imp__sub_82552190) {
  const uint32_t count = guest::load_u32(base, rp::kJointLiveCount);
  if (count == 0) return;
  const uint32_t device = rh::gpu_device(base);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, kSpriteSurface);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = 0;
  sub_82703768(ctx, base);
  {
    guest::Frame frame(ctx, base, 0x90);
    ep::SavedClearRecord saved(base);
    const uint32_t rectangle = frame.local(0x70), colour = frame.local(0x80);
    const auto& context = engine::render_context(base, engine::kRenderContext);
    engine::packed_colour_to_floats(base, context.clear_colour, colour,
                                    engine::UnpackVectors::kFlushed);
    ep::clear_own_rectangle(ctx, base, device, rectangle, guest::load_u32(base, kSpriteWidth),
                            guest::load_u32(base, kSpriteHeight), 15, colour);
    rh::set_render_state(ctx, base, 56, 0);
    set_sprite_states(ctx, base);
    if (draw_sprite_batch(ctx, base,
                          {rp::kJointPool, count, kJointTextureElement, QuadColour::kWhite})) {
      guest::copy_guest(base, kCompositionBlock, kCompositionTemplate, 48);
      const uint32_t trail = guest::load_u32(base, rp::kTrailTexture);
      ctx.r3 = trail;
      ctx.r4 = 0;
      sub_8253E608(ctx, base);
      rp::resolve_with_context_clear(ctx, base, 0, guest::load_u32(base, rp::kTrailTexture));
    }
  }
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
}

// Direct pass of the coloured pool: its sprites, each in its record's colour
// under its alpha, alpha-blended into the bound target. Culling is left as
// earlier passes set it. Nothing happens while the pool is empty.
PPC_FUNC_IMPL(__imp__sub_825531B0) {
  const uint32_t count = guest::load_u32(base, rp::kColouredLiveCount);
  if (count == 0) return;
  set_sprite_states(ctx, base);
  draw_sprite_batch(ctx, base,
                    {rp::kColouredPool, count, kColouredTextureElement, QuadColour::kRecord});
}
