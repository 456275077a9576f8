// The blur's shader set and its weight stage: the shaders and vertex
// declaration made once, and the normalised tap weights, shaders and states
// of one blur draw.
#include <cmath>

#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace platform = velra::platform;

namespace {

// Vertex shaders of four, six and eight taps; pixel shaders of the first and
// the second set in the same order.
constexpr uint32_t kVertexShader4 = 0x83984A90;
constexpr uint32_t kVertexShader6 = 0x83984A9C;
constexpr uint32_t kVertexShader8 = 0x83984AA8;
constexpr uint32_t kVertexMicrocode[3] = {0x821EE8E8, 0x821EE698, 0x821EE3E0};
constexpr uint32_t kVertexWords[3] = {kVertexShader4, kVertexShader6, kVertexShader8};
constexpr uint32_t kPixelMicrocode[6] = {0x821EF0B0, 0x821EEE00, 0x821EEAC0,
                                         0x821EF860, 0x821EF590, 0x821EF2D8};
constexpr uint32_t kPixelWords[6] = {0x83984A94, 0x83984AA0, 0x83984AAC,
                                     0x83984A98, 0x83984AA4, 0x83984AB0};
constexpr uint32_t kDeclarationElements = 0x821EB364;
// Pixel shader of each mode.
constexpr uint32_t kModePixel[kBlurModes] = {0x83984AAC, 0x83984AA0, 0x83984A94,
                                             0x83984AB0, 0x83984AA4, 0x83984A98};

constexpr uint32_t kExponentFactor = 0x821CE398;
constexpr uint32_t kTapSpacing = 0x821CE4A4;
constexpr uint64_t kWeightGroups = 0x0300000000000000;  // c24-c31

}  // namespace

// Makes the blur shader set once (gate: the eight-tap vertex shader word
// 0x83984AA8): three vertex shaders, six pixel shaders, then the blur vertex
// declaration 0x83456394.
PPC_FUNC_IMPL(__imp__sub_8253EF08) {
  if (guest::load_u32(base, kVertexShader8) != 0) return;
  for (uint32_t i = 0; i < 3; ++i)
    create_vertex_shader(ctx, base, kVertexMicrocode[i], kVertexWords[i]);
  for (uint32_t i = 0; i < 6; ++i)
    create_pixel_shader(ctx, base, kPixelMicrocode[i], kPixelWords[i]);
  create_declaration(ctx, base, kDeclarationElements, kBlurDeclaration);
}

// Weight stage of a blur draw: r4 = pixel shader replacing the mode's (0 =
// the mode's). Writes the mode's normalised Gaussian tap weights from c27,
// binds the shaders of the mode, sets the draw's render states, the blur
// declaration and sampler 0 (clamped, linear). A mode outside 0-5 gets no
// weights and binds no shaders at all: the shader tables hold six modes.
PPC_FUNC_IMPL(__imp__sub_8253F488) {
  const uint32_t override_shader = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t mode = blur_settings(base).mode;
  const uint32_t taps = blur_taps(mode);
  const uint32_t device = rh::gpu_device(base);
  const float k0 = guest::load_f32(base, ep::kK0);
  if (taps != 0) {
    const float k1 = guest::load_f32(base, ep::kK1);
    const float g = guest::load_f32(base, kExponentFactor);
    const float h = guest::load_f32(base, kTapSpacing);
    float weights[8] = {k0, k0, k0, k0, k0, k0, k0, k0};
    float sum = k0;
    for (uint32_t i = 0; i < taps; ++i) {
      const float t = guest::fma(static_cast<float>(i), h, k1);
      const float u = t / float{blur_settings(base).deviation};
      weights[i] = std::exp(g * t * u);
      sum += weights[i];
    }
    const float scale = k1 / (sum * h);
    for (uint32_t i = 0; i < taps; ++i) weights[i] *= scale;
    if (taps == 4) {
      platform::d3d::write_pixel_constant(base, device, 27, weights[0], weights[1], weights[2],
                                          weights[3]);
    } else {
      const uint32_t array = frame.local(0x40);
      for (uint32_t i = 0; i < 8; ++i) guest::store_f32(base, array + 4 * i, weights[i]);
      ctx.r3 = device;
      ctx.r4 = 27;
      ctx.r5 = array;
      ctx.r6 = 2;
      ctx.r7 = kWeightGroups;
      sub_826FA8E0(ctx, base);
    }
    const uint32_t vertex = taps == 8   ? kVertexShader8
                            : taps == 6 ? kVertexShader6
                                        : kVertexShader4;
    const uint32_t pixel =
        override_shader != 0 ? override_shader : guest::load_u32(base, kModePixel[mode]);
    bind_shaders(ctx, base, guest::load_u32(base, vertex), pixel);
  }
  clear_vertex_boolean_1(ctx, base);
  set_render_states(ctx, base,
                    {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 0}});
  platform::d3d::write_vertex_declaration(base, device, guest::load_u32(base, kBlurDeclaration));
  set_sampler_address_uv(base, 0, 2);
  set_sampler_filters(ctx, base, 0, 1);
  rh::set_render_state(ctx, base, 56, 0);
  select_shader_mode_0(ctx, base);
}
