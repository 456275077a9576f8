// The volume slice pass: light shafts of the scene's light camera. The slices
// of that camera's frustum are added up in a 480 x 240 off-screen target with
// the shadow map's depth on sampler 0, the target is blurred twice and the
// result is added over the frame with one full-screen quad. A script-set
// colour fades over a number of frames into pixel constant 30; a drift vector
// that grows in every unpaused frame goes to vertex constant 205.
#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/texture_pool.h"
#include "render/render_passes/render_pass_records.h"

namespace {

using namespace velra::game::render_passes;
using velra::game::effect_passes::SavedClearRecord;
using velra::game::engine::kRenderContext;
using velra::game::engine::kShaderStateCache;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;
using velra::game::render_helpers::begin_inline_vertices;
using velra::game::render_helpers::set_render_state;
using velra::game::render_helpers::set_sampler_texture;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;

constexpr uint32_t kK = engine::kImageOne;
constexpr uint32_t kZ = engine::kImageZero;
constexpr uint32_t kA = kImageMinusOne;

// Set-up: shader microcode, and the texture description's format.
constexpr uint32_t kSliceVertexMicrocode = 0x821EBEB0;
constexpr uint32_t kCompositeVertexMicrocode = 0x821EC098;
constexpr uint32_t kSlicePixelMicrocode = 0x821EC188;
constexpr uint32_t kCompositePixelMicrocode = 0x821EC4A8;
constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kVolumeSurfaceWord = 0x83459A20;
static_assert(kVolumeSurfaceWord == kVolumeSurface);

// Inputs of the pass from elsewhere.
constexpr uint32_t kShadowDepthTexture = 0x82E282D0;  // ShadowMapTarget +208
constexpr uint32_t kSampler1Texture = 0x839849A4;
constexpr uint32_t kCameraMatrix = kVolumeCamera + 64;
constexpr uint32_t kDrift = 0x83DC9D30;
constexpr uint32_t kDriftReady = 0x83DC9D40;

// Parameters of the filter stages.
constexpr uint32_t kFilterWord = 0x82BDCC30;
constexpr uint32_t kFilterFloat = 0x82BDCC34;
constexpr uint32_t kFilterFloatSource = 0x823BD028;

constexpr uint32_t kClearColourFlags = 15;
constexpr uint32_t kClearColour = 0xFF000000;
constexpr uint32_t kQuadList = 13;

// Frame of the pass: the matrix argument and stack arguments low, the
// locals above them.
constexpr uint32_t kFrameSize = 0x180;
constexpr uint32_t kRectangle = 0x100;  // {x1, y1, x2, y2}
constexpr uint32_t kColour = 0x110;     // float4
constexpr uint32_t kBooleans = 0x120;

void create_shader(PPCContext& ctx, uint8_t* base, uint32_t microcode, uint32_t word,
                   void (*routine)(PPCContext&, uint8_t*)) {
  ctx.r3 = kRenderContext;
  ctx.r4 = microcode;
  ctx.r5 = word;
  routine(ctx, base);
}

Vec4 load(const uint8_t* base, uint32_t address) { return engine::load_vec4(base, address); }

// Fade step: while frames are left, an unpaused frame counts one down; the
// colour is then (K - t) x B + t x A with t = frames left / length.
void step_fade(uint8_t* base, bool paused) {
  uint32_t left = guest::load_u32(base, kFadeCountdown);
  if (left == 0) return;
  if (!paused) guest::store_u32(base, kFadeCountdown, --left);
  const float t = static_cast<float>(left) / static_cast<float>(guest::load_u32(base, kFadeLength));
  const float u = guest::load_f32(base, kK) - t;
  const Vec4 a = load(base, kFadeStart), b = load(base, kFadeEnd);
  Vec4 colour;
  for (int l = 0; l < 4; ++l) colour[l] = guest::flush_denormal(guest::fma(u, b[l], t * a[l]));
  engine::store_vec4(base, kFadeColour, colour);
}

// Drift vector: zero on the first run, then one step more in every unpaused
// frame.
Vec4 step_drift(uint8_t* base, bool paused) {
  const uint32_t ready = guest::load_u32(base, kDriftReady);
  if ((ready & 1) == 0) {
    guest::store_u32(base, kDriftReady, ready | 1);
    const float z = guest::load_f32(base, kZ);
    engine::store_vec4(base, kDrift, {z, z, z, z});
  }
  Vec4 drift = load(base, kDrift);
  if (!paused) {
    const Vec4 step = load(base, kDriftStep);
    for (int l = 0; l < 4; ++l) drift[l] = drift[l] + step[l];
    engine::store_vec4(base, kDrift, drift);
  }
  return drift;
}

struct SamplerState {
  uint32_t type;
  uint32_t value;
  bool through_context;  // through the render context's sampler-state routine
};

void bind_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture,
                  std::initializer_list<SamplerState> states) {
  set_sampler_texture(ctx, base, engine::gpu_device(base), sampler, texture);
  for (const SamplerState& s : states) {
    if (s.through_context) {
      set_context_sampler_state(ctx, base, sampler, s.type, s.value);
    } else {
      set_tracked_sampler_state(ctx, base, sampler, s.type, s.value);
    }
  }
}

void set_render_states(PPCContext& ctx, uint8_t* base,
                       std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
  for (const auto& [state, value] : states) set_render_state(ctx, base, state, value);
}

// Everything drawn into the off-screen target, under the pass's clear record:
// clear, shaders, states, samplers, constants and the slices, then the
// resolve into the off-screen texture. False when no room was given for the
// slice vertices (nothing is resolved then).
bool draw_slices(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t device) {
  auto& context = engine::render_context(base, kRenderContext);
  const uint32_t rectangle = frame.local(kRectangle);
  guest::store_u32(base, rectangle, 0);
  guest::store_u32(base, rectangle + 4, 0);
  guest::store_u32(base, rectangle + 8, kVolumeWidth);
  guest::store_u32(base, rectangle + 12, kVolumeHeight);
  context.clear_params[0] = 1;
  context.clear_params[1] = rectangle;
  context.clear_params[2] = kClearColourFlags;
  context.clear_colour = kClearColour;

  const uint32_t colour = frame.local(kColour);
  engine::packed_colour_to_floats(base, kClearColour, colour);
  ctx.r3 = device;
  ctx.r4 = kClearColourFlags;
  ctx.r5 = rectangle;
  ctx.r6 = colour;
  ctx.f1 = context.clear_depth;
  ctx.r8 = context.clear_stencil;
  sub_826F86D0(ctx, base);

  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kSliceVertexShader);
  ctx.r5 = guest::load_u32(base, kSlicePixelShader);
  sub_8273EE30(ctx, base);
  auto& cache = engine::shader_cache(base, kShaderStateCache);
  if (cache.vertex_bool1 != 0) {
    const uint32_t off[1] = {0};
    engine::send_vertex_booleans(ctx, base, 1, off, 1);
    cache.vertex_bool1 = 0;
  }
  set_render_states(ctx, base,
                    {{56, 0}, {96, 0}, {40, 1}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 1}});

  const uint32_t kU = 1, kV = 2, kW = kSamplerAddressW, kMag = 5, kMin = 6, kMip = 7;
  bind_sampler(
      ctx, base, 0, guest::load_u32(base, kShadowDepthTexture),
      {{kU, 2, false}, {kV, 2, false}, {kMag, 0, false}, {kMin, 0, false}, {kMip, 1, false}});
  bind_sampler(
      ctx, base, 1, guest::load_u32(base, kSampler1Texture),
      {{kU, 2, false}, {kV, 2, false}, {kMag, 0, false}, {kMin, 0, false}, {kMip, 1, false}});
  bind_sampler(
      ctx, base, 2, guest::load_u32(base, kSampler2Texture),
      {{kU, 2, true}, {kV, 2, false}, {kMag, 1, false}, {kMin, 1, false}, {kMip, 1, false}});
  bind_sampler(ctx, base, 3, guest::load_u32(base, kSampler3Texture),
               {{kU, 0, true},
                {kV, 0, true},
                {kW, 0, false},
                {kMag, 1, false},
                {kMin, 1, false},
                {kMip, 1, false},
                {kSamplerState12, 0, false},
                {kSamplerState11, 0, false}});

  d3d::write_vertex_declaration(base, device, 0);
  engine::send_vertex_constants(ctx, base, 200, kCameraMatrix, 4,
                                d3d::constant_group_dirty_bit(200));
  const Vec4 fade = load(base, kFadeColour);
  d3d::write_pixel_constant(base, device, 30, fade[0], fade[1], fade[2], fade[3]);
  const bool paused = guest::load_u8(base, kPauseByte) != 0;
  const Vec4 drift = step_drift(base, paused);
  d3d::write_vertex_constant(base, device, 205, drift[0], drift[1], drift[2], drift[3]);
  const Vec4 vector = load(base, kSliceVector);
  d3d::write_vertex_constant(base, device, 204, vector[0], vector[1], vector[2], vector[3]);

  const uint32_t count = guest::load_u32(base, kSliceCount);
  if (count != 0) {
    const uint32_t out = begin_inline_vertices(ctx, base, device, kQuadList, 4 * count, 12);
    if (out == 0) return false;
    for (uint32_t i = 0; i < 4 * count; ++i) {
      guest::copy_guest(base, out + 12 * i, kSliceQuads + 16 * i, 12);
    }
    d3d::end_inline_vertices(base, device);
  }

  ctx.r3 = colour;
  ctx.r4 = SavedClearRecord::kClearRecord;
  sub_8273BAC8(ctx, base);
  d3d::resolve_render_target(ctx, base, frame.sp(), device, 0,
                             guest::load_u32(base, kVolumeTexture), 0, colour, context.clear_depth,
                             context.clear_stencil);
  return true;
}

// The blurred target added over the frame: one clip-space square with
// texture coordinates (0, 0) at the top left and (1, 1) at the bottom right.
void draw_composite(PPCContext& ctx, uint8_t* base, uint32_t device) {
  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kCompositeVertexShader);
  ctx.r5 = guest::load_u32(base, kCompositePixelShader);
  sub_8273EE30(ctx, base);
  set_render_states(ctx, base, {{96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 1}});
  bind_sampler(ctx, base, 0, guest::load_u32(base, kVolumeTexture),
               {{1, 2, true},
                {2, 2, true},
                {5, 1, true},
                {6, 1, true},
                {velra::game::render_helpers::kSamplerMipFilter, 1, false}});

  const uint32_t out = begin_inline_vertices(ctx, base, device, kQuadList, 4, 20);
  if (out == 0) return;
  const float k = guest::load_f32(base, kK), z = guest::load_f32(base, kZ),
              a = guest::load_f32(base, kA);
  const float vertices[4][5] = {{a, k, z, z, z}, {k, k, z, k, z}, {k, a, z, k, k}, {a, a, z, z, k}};
  for (uint32_t v = 0; v < 4; ++v) {
    for (uint32_t c = 0; c < 5; ++c) guest::store_f32(base, out + 20 * v + 4 * c, vertices[v][c]);
  }
  d3d::end_inline_vertices(base, device);
}

}  // namespace

// Creates the volume slice pass's shaders, its 480 x 240 texture (the first
// texture of the rewound render-texture pool, object 0x834567A0) and its
// 480 x 240 render-target surface, placed in frame memory behind a
// display-size colour surface. Runs once: the slice vertex shader's word is
// the guard. No arguments, no result; creation failures leave 0 words.
PPC_FUNC_IMPL(__imp__sub_82546E10) {
  if (guest::load_u32(base, kSliceVertexShader) != 0) return;
  create_shader(ctx, base, kSliceVertexMicrocode, kSliceVertexShader, sub_824B5B00);
  create_shader(ctx, base, kCompositeVertexMicrocode, kCompositeVertexShader, sub_824B5B00);
  create_shader(ctx, base, kSlicePixelMicrocode, kSlicePixelShader, sub_824B5B60);
  create_shader(ctx, base, kCompositePixelMicrocode, kCompositePixelShader, sub_824B5B60);
  velra::game::filter_passes::rewind_texture_pool(base);
  guest::store_u32(base, kVolumeTexture, kVolumeTextureObject);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t record = frame.local(0x60);  // texture description, then surface parameters
  guest::store_u32(base, record, kVolumeWidth);
  guest::store_u32(base, record + 4, kVolumeHeight);
  guest::store_u32(base, record + 8, kColourFormat);
  guest::store_u32(base, record + 12, 0);
  ctx.r3 = record;
  ctx.r4 = kVolumeTextureObject;
  ctx.r5 = 0;
  sub_8253D470(ctx, base);

  const auto& display = engine::present_params(base);
  const uint32_t tiles = (display.width + 79) / 80 * ((display.height + 15) & ~15u) * 320 / 5120;
  guest::store_u32(base, record, tiles);
  guest::store_u32(base, record + 8, 0);
  guest::set_stack_arg(base, frame.sp(), 8, record);
  ctx.r3 = kRenderContext;
  ctx.r4 = kVolumeWidth;
  ctx.r5 = kVolumeHeight;
  ctx.r6 = kColourFormat;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = kVolumeSurfaceWord;
  sub_824DC2C8(ctx, base);
}

// Volume slice pass (request bit 0x4). No arguments, no result. Keeps the
// render context's clear record as it found it on every path; leaves the
// composite's additive blending, sampler 0 on the off-screen texture and the
// frame's render targets bound.
PPC_FUNC_IMPL(__imp__sub_82546F68) {
  sub_82546E10(ctx, base);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t device = engine::gpu_device(base);

  const float k = guest::load_f32(base, kK), z = guest::load_f32(base, kZ);
  const Mat4 identity{{{k, z, z, z}, {z, k, z, z}, {z, z, k, z}, {z, z, z, k}}};
  engine::pass_matrix(ctx, base, identity, 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = 2;
  sub_82740E08(ctx, base);

  sub_825481A8(ctx, base);
  step_fade(base, guest::load_u8(base, kPauseByte) != 0);

  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, kVolumeSurface);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = 0;
  sub_82703768(ctx, base);

  bool drawn;
  {
    const SavedClearRecord saved(base);
    drawn = draw_slices(ctx, base, frame, device);
  }
  ctx.r3 = kRenderContext;
  sub_8273C720(ctx, base);
  if (!drawn) return;

  set_context_sampler_state(ctx, base, 0, 5, 1);
  set_tracked_sampler_state(ctx, base, 0, 6, 1);
  set_tracked_sampler_state(ctx, base, 1, 5, 1);
  set_tracked_sampler_state(ctx, base, 1, 6, 1);

  guest::store_u32(base, kFilterWord, 2);
  guest::store_u32(base, kFilterFloat, guest::load_u32(base, kFilterFloatSource));
  const uint32_t texture = guest::load_u32(base, kVolumeTexture);
  const uint32_t surface = guest::load_u32(base, kVolumeSurface);
  for (auto stage : {sub_8253EFE8, sub_8253F238}) {
    ctx.r3 = texture;
    ctx.r4 = texture;
    ctx.r5 = surface;
    ctx.r6 = 0;
    ctx.r7 = 0;
    stage(ctx, base);
  }
  draw_composite(ctx, base, device);
}

// Fills the VolumeCamera (0x82E27EA0) from a light-camera record: r4 = the
// record (same layout). Copies +0 .. +59, the three matrices +64 .. +255 and
// the float +256; +60 .. +63 and +260 .. +271 keep their contents. The
// destination is always the VolumeCamera, returned in r3.
PPC_FUNC_IMPL(__imp__sub_82547FA8) {
  const uint32_t source = guest::r32(ctx.r4);
  guest::copy_guest(base, kVolumeCamera, source, 60);
  guest::copy_guest(base, kVolumeCamera + 64, source + 64, 3 * 64 + 4);
  ctx.r3 = kVolumeCamera;
}
