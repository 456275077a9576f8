// The texel-size constant of the 2D drawing layer's pixel shader: before a
// textured layer draw the shader learns whether a texture is bound and what
// one texel of it measures in texture coordinates.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

// The factor of the second pair of lanes.
constexpr uint32_t kTexelScale = 0x8228B9B0;
// Pixel-shader boolean constant "texture bound" and float constant "texel size".
constexpr uint32_t kTextureBoundBoolean = 33;
constexpr uint32_t kTexelSizeConstant = 30;

}  // namespace

// ---- Texel-size constant: r3 = value of pixel boolean 33 (1: a texture is
// bound), r4 = texture width, r5 = height (level 0, texels). Sets the boolean;
// with both sizes non-zero writes (1/W, 1/H, k/W, k/H) into pixel float
// constant 30 of the device's shadow (1 = the image's unit, k = 0x8228B9B0)
// and raises its group's dirty bit. A size of 0 leaves constant 30 as it was
// rather than divide by it.
PPC_FUNC_IMPL(__imp__sub_827483B8) {
  const uint32_t value = r32(ctx.r3), width = r32(ctx.r4), height = r32(ctx.r5);
  send_pixel_booleans(ctx, base, kTextureBoundBoolean, &value, 1);
  if (width == 0 || height == 0) return;
  const float one = guest::load_f32(base, kK1);
  const float k = guest::load_f32(base, kTexelScale);
  const float u = one / static_cast<float>(width);
  const float v = one / static_cast<float>(height);
  write_pixel_constant(base, kTexelSizeConstant, {u, v, k * u, k * v});
}
