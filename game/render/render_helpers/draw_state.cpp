// Fixed device states for the render helper draws: the reset before a
// screen-space pass, the set-up of 2D drawing, and the shaders of shader mode
// 4 that the screen quad uses. The reset routines write the world matrix
// (vertex-shader constants 21-24, re-sending 25-28 from the cache) only while
// the cache's matrix-constant flag is set, and leave the blend preset cleared
// with the open block's preset at -1 so that the next batch append sets its
// blend state again.
#include <array>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

using namespace velra::game::render_helpers;
using velra::game::engine::kGpuDeviceWord;
using velra::game::engine::kShaderStateCache;
using velra::game::engine::r32;
using velra::platform::d3d::store_float4;

namespace {

// Image floats read at every use (K0 and K1: kImageOne and kImageZero).
constexpr uint32_t kK0 = kImageOne;
constexpr uint32_t kK1 = kImageZero;
constexpr uint32_t kK2 = 0x8228B9B0;
constexpr uint32_t kK3 = 0x821CE4A4;

// Shader-mode offset tables: entry 4 of each.
constexpr uint32_t kVertexModeOffset4 = 0x82AA5BD0;
constexpr uint32_t kPixelModeOffset4 = 0x82AA5CC8;

// ShaderStateCache fields.
constexpr uint32_t kWorldMatrix = 1088;
constexpr uint32_t kSecondMatrix = 1216;
constexpr uint32_t kVectorA = 1328;
constexpr uint32_t kVectorB = 1344;
constexpr uint32_t kLockWord = 2592;
constexpr uint32_t kVertexModeSwitch = 2740;
constexpr uint32_t kPixelModeSwitch = 2744;
constexpr uint32_t kMatrixConstantFlag = 2748;

using Matrix = std::array<float, 16>;

void set_constants(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t first, uint32_t data,
                   uint64_t mask) {
  ctx.r3 = device;
  ctx.r4 = first;
  ctx.r5 = data;
  ctx.r6 = 4;
  ctx.r7 = mask;
  sub_826FA7D0(ctx, base);
}

// Stores the matrix the routine built on its stack as the cache's world matrix
// and uploads constants 21-24 and 25-28, when the matrix-constant flag is set.
void upload_world_matrix(PPCContext& ctx, uint8_t* base, uint32_t matrix) {
  const uint32_t cache = kShaderStateCache;
  if (guest::load_u32(base, cache + kMatrixConstantFlag) == 0) return;
  for (uint32_t i = 0; i < 64; i += 8) {
    guest::store_u64(base, cache + kWorldMatrix + i, guest::load_u64(base, matrix + i));
  }
  const uint32_t device = static_cast<uint32_t>(kGpuDeviceWord(base));
  set_constants(ctx, base, device, 21, cache + kWorldMatrix, uint64_t{3} << 57);
  set_constants(ctx, base, device, 25, cache + kSecondMatrix, uint64_t{3} << 56);
}

// Vectors A and B = (K1, K1, K1, K0), turned into vertex-shader constants 68/69.
void reset_ambient_vectors(PPCContext& ctx, uint8_t* base) {
  const float k0 = guest::load_f32(base, kK0), k1 = guest::load_f32(base, kK1);
  store_float4(base, kShaderStateCache + kVectorA, k1, k1, k1, k0);
  store_float4(base, kShaderStateCache + kVectorB, k1, k1, k1, k0);
  ctx.r3 = kShaderStateCache;
  sub_8273E018(ctx, base);
}

// States 56 = 0, 60 = 1, (2D only: 96 = 0), 40 = 0, 48 = 0.
void reset_render_states(PPCContext& ctx, uint8_t* base, bool two_d) {
  set_render_state(ctx, base, 56, 0);
  set_render_state(ctx, base, 60, 1);
  if (two_d) set_render_state(ctx, base, 96, 0);
  set_render_state(ctx, base, 40, 0);
  set_render_state(ctx, base, 48, 0);
}

// U and V addressing of one sampler set to 2 (clamp) under the tracking rule.
void clamp_addressing(uint8_t* base, uint32_t device, uint32_t sampler) {
  set_sampler_addressing(base, device, sampler, kSamplerAddressU, 2);
  set_sampler_addressing(base, device, sampler, kSamplerAddressV, 2);
}

void reset_blend_words(uint8_t* base, uint32_t state) {
  auto& record = helper_state(base, state);
  record.blend_preset = 0;
  record.block_blend_preset = 0xFFFFFFFFu;
}

void store_matrix(uint8_t* base, uint32_t address, const Matrix& m) {
  for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, address + 4 * i, m[i]);
}

}  // namespace

// ---- Screen-pass reset: identity world matrix, vectors A/B, four render
// states, blend preset cleared. r3 = RenderHelperState; no result.
PPC_FUNC_IMPL(__imp__sub_82746928) {
  const uint32_t state = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t matrix = frame.local(0x50);
  store_matrix(base, matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  upload_world_matrix(ctx, base, matrix);
  reset_ambient_vectors(ctx, base);
  reset_render_states(ctx, base, false);
  reset_blend_words(base, state);
}

// ---- 2D set-up: a pixel-to-clip matrix from the half screen size (+0 hw,
// +4 hh), the render-state reset, U/V addressing of samplers 0 and 1,
// vertex constant 200, pixel constants 29 and 30, pixel boolean 32 = true, the
// blend preset cleared and no conversion source. r3 = RenderHelperState.
PPC_FUNC_IMPL(__imp__sub_82746E40) {
  const uint32_t state = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const float k0 = guest::load_f32(base, kK0);
  const float k1 = guest::load_f32(base, kK1);
  const float k2 = guest::load_f32(base, kK2);
  const float hw = guest::load_f32(base, state + 0), hh = guest::load_f32(base, state + 4);
  const float sx = k0 / hw, sy = k2 / hh;
  const uint32_t matrix = frame.local(0x50);
  store_matrix(base, matrix, {sx, k1, k1, k1, k1, sy, k1, k1, k1, k1, k0, k1, k2, k0, k1, k0});
  upload_world_matrix(ctx, base, matrix);
  reset_ambient_vectors(ctx, base);
  reset_render_states(ctx, base, true);

  const uint32_t device = static_cast<uint32_t>(kGpuDeviceWord(base));
  clamp_addressing(base, device, 0);
  clamp_addressing(base, device, 1);
  write_default_c200(base, device);

  const float k3 = guest::load_f32(base, kK3);
  velra::platform::d3d::write_pixel_constant(base, device, 29, k3, k3, k3, k3);
  velra::platform::d3d::write_pixel_constant(base, device, 30, k1, k1, k1, k1);

  const uint32_t flag = frame.local(0x90);
  guest::store_u32(base, flag, 1);
  ctx.r3 = device;
  ctx.r4 = 32;
  ctx.r5 = flag;
  ctx.r6 = 1;
  sub_826FAA48(ctx, base);

  reset_blend_words(base, state);
  kConversionSource(base) = 0u;
}

// ---- Bind the vertex and pixel shaders of shader mode 4 (each only while its
// mode switch is on); nothing while the cache is locked. r3 = 1 always.
PPC_FUNC_IMPL(__imp__sub_827478E0) {
  const uint32_t cache = kShaderStateCache;
  if (guest::load_u32(base, cache + kLockWord) == 0) {
    if (guest::load_u32(base, cache + kVertexModeSwitch) != 0) {
      const uint32_t offset = guest::load_u32(base, kVertexModeOffset4);
      ctx.r3 = cache;
      ctx.r4 = guest::load_u32(base, cache + offset);
      sub_8273EE98(ctx, base);
    }
    if (guest::load_u32(base, cache + kPixelModeSwitch) != 0) {
      const uint32_t offset = guest::load_u32(base, kPixelModeOffset4);
      ctx.r3 = cache;
      ctx.r4 = guest::load_u32(base, cache + offset);
      sub_8273EEF0(ctx, base);
    }
  }
  ctx.r3 = 1;
}
