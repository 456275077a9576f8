// Shading set-up of one water surface draw: the six textures with their
// sampler states, and the water's vertex and pixel constants written straight
// into the device's constant shadow, in a variant for the central grid and
// one for the rings. Called right before every surface draw, so each draw
// sees the same complete state.
#include "minigames/water_surface/water_render.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::water_render;
namespace rh = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;
namespace water = velra::game::water;

namespace {

// Word holding the address of the animated water texture's bundle handle,
// and the frame table of the game image (20 words; the float before it is a
// shading constant).
constexpr uint32_t kAnimatedBundle = 0x839850C4;
constexpr uint32_t kFrameTable = 0x82B48510;
constexpr uint32_t kFrameTableFloat = 0x82B4850C;

// Floats of the constants.
constexpr uint32_t kC = 0x82064494;
constexpr uint32_t kE = 0x821CB0B4;
constexpr uint32_t kG = 0x820BD90C;
constexpr uint32_t kGridA = 0x8228BBA8;
constexpr uint32_t kGridB = 0x821CE4B8;
constexpr uint32_t kRingB = 0x821CE4BC;
constexpr uint32_t kGridD = 0x821CE354;
constexpr uint32_t kRingD = 0x821CE5A0;

constexpr uint32_t kSamplers = 6;

// The texture of the animated water's current frame, or 0 without a bundle.
// The bundle's directory lies at B + (B + 20), its 16-byte entries at B +
// (directory + 24); frame n's texture header at B + (entry n + 20) + 12. A
// counter past the table wraps into it.
uint32_t animated_texture(const uint8_t* base) {
  const uint32_t handle = word(base, kAnimatedBundle);
  if (handle == 0) return 0;
  const uint32_t bundle = word(base, handle);
  if (bundle == 0) return 0;
  const uint32_t frame = word(base, water::kTextureFrame.address) % water::kTextureFrames;
  const uint32_t n = word(base, kFrameTable + 4 * frame);
  const uint32_t directory = bundle + word(base, bundle + 20);
  const uint32_t entries = bundle + word(base, directory + 24);
  return bundle + word(base, entries + 16 * n + 20) + 12;
}

}  // namespace

// r3 = 0 for the central grid, any other value for a ring.
PPC_FUNC_IMPL(__imp__sub_8265CEC0) {
  const bool grid = guest::r32(ctx.r3) == 0;
  const uint32_t textures[kSamplers] = {current_frame_texture(base),  word(base, kSurfaceTexture1),
                                        word(base, kSurfaceTexture2), word(base, kSurfaceTexture3),
                                        word(base, kSampler4Texture), animated_texture(base)};
  for (uint32_t s = 0; s < kSamplers; ++s) set_texture(ctx, base, s, textures[s]);

  // Address U / V of each sampler: 1, 1, 0, 0, 2, 1; all filters 1.
  constexpr uint32_t kAddressing[kSamplers] = {1, 1, 0, 0, 2, 1};
  for (uint32_t s = 0; s < 3; ++s) {
    set_tracked_address(base, s, rh::kSamplerAddressU, kAddressing[s]);
    set_tracked_address(base, s, rh::kSamplerAddressV, kAddressing[s]);
    set_tracked_filter(ctx, base, s, rh::kSamplerMagFilter, 1);
    set_tracked_filter(ctx, base, s, rh::kSamplerMinFilter, 1);
  }
  for (uint32_t s = 3; s < kSamplers; ++s) {
    for (uint32_t offset : {0u, 4u}) {
      ctx.r3 = velra::game::engine::kRenderContext;
      ctx.r4 = s;
      ctx.r5 = offset;
      ctx.r6 = kAddressing[s];
      sub_8273C998(ctx, base);
    }
    set_tracked_filter(ctx, base, s, rh::kSamplerMagFilter, 1);
    set_tracked_filter(ctx, base, s, rh::kSamplerMinFilter, 1);
  }

  const uint32_t dev = device(base);
  const float c = f32(base, kC), z = f32(base, water::kImageZero), e = f32(base, kE);
  if (grid) {
    const float a = f32(base, kGridA), b = f32(base, kGridB);
    d3d::write_vertex_constant(base, dev, 200, a, a, b, b);
  } else {
    const float b1 = f32(base, kRingB);
    d3d::write_vertex_constant(base, dev, 200, c, c, b1, b1);
  }
  d3d::write_vertex_constant(base, dev, 201, c, c, z, z);

  if (grid) {
    const float a = f32(base, kGridA);
    d3d::write_pixel_constant(base, dev, 29, a, a, a, f32(base, kGridD));
  } else {
    d3d::write_pixel_constant(base, dev, 29, c, c, c, f32(base, kRingD));
  }
  d3d::write_pixel_constant(base, dev, 30, c, c, e, e);
  const float f = f32(base, kShadingParameter), t = f32(base, kFrameTableFloat);
  d3d::write_pixel_constant(base, dev, 28, f, t, t - f, z);
  const float level = water::water_header(base).rest_level;
  d3d::write_pixel_constant(base, dev, 27, level, level + f32(base, kG), z, z);
}
