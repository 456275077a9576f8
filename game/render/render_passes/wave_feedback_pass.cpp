// Wave distortion feedback pass: a 12 x 8 quad grid over the screen whose
// inner rows wave with a sine of time and column samples the feedback
// texture (last frame's result) and a second texture, is alpha-blended over
// the frame, and the frame is then resolved back into the feedback texture.
// The reset fills the feedback texture with opaque black.
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/filter_passes.h"
#include "render/render_passes/render_pass_records.h"

namespace {

namespace rh = velra::game::render_helpers;
namespace fp = velra::game::filter_passes;
namespace rp = velra::game::render_passes;
namespace d3d = velra::platform::d3d;
namespace engine = velra::game::engine;

constexpr uint32_t kFeedbackTexture = 0x8346AE84;  // A: sampler 0, resolve destination
constexpr uint32_t kSecondTexture = 0x8346AE88;    // B: sampler 1
constexpr uint32_t kResetSurface = 0x8346AE8C;
constexpr uint32_t kGrid = 0x8346AE90;  // 9 rows x 13 points {x, y}
constexpr uint32_t kGridRowBytes = 104;
constexpr uint32_t kGridRows = 9, kGridColumns = 13;
constexpr uint32_t kDeclaration = 0x8346B238;
constexpr uint32_t kVertexShader = 0x83984F24;
constexpr uint32_t kPixelShader = 0x83984F28;
constexpr uint32_t kTime = 0x83984F2C;
constexpr uint32_t kScroll = 0x83DC8A70;
constexpr uint32_t kPixelC30 = 0x82E71D00;
constexpr uint32_t kSceneFeedbackTexture = 0x834BD824;

constexpr uint32_t kVertexMicrocode = 0x821E3AA0;
constexpr uint32_t kPixelMicrocode = 0x821E3BD8;
constexpr uint32_t kDeclarationElements = 0x821E3D50;

// Grid layout and animation constants.
constexpr uint32_t kColumnSpacing = 0x823EB99C;
constexpr uint32_t kRowSpacing = 0x821CE554;
constexpr uint32_t kTimeFactor = 0x823EBB90;
constexpr uint32_t kColumnPhase = 0x8228B9A4;
constexpr uint32_t kAmplitude = 0x82B7CCB4;

// Texture coordinates: column and row steps, and the scale and offset of
// each coordinate pair.
constexpr uint32_t kColumnStep = 0x823EB960;
constexpr uint32_t kRowStep = 0x820021F0;
constexpr uint32_t kU1Scale = 0x821CE308, kU1Offset = 0x821CB0B4;
constexpr uint32_t kV1Scale = 0x823EC7B0, kV1Offset = 0x823EC7B4;
constexpr uint32_t kU2Scale = 0x82200B40, kU2Offset = 0x8228A5C0;
constexpr uint32_t kScrollSpan = 0x82194838;
constexpr uint32_t kPair3Scale = 0x823EC7B8, kPair3Offset = 0x821CE85C;
constexpr uint32_t kScrollStep = 0x821CB0B8;

constexpr uint32_t kGridQuadRows = 8, kGridQuadColumns = 12;
constexpr uint32_t kVertexBytes = 36;
constexpr uint32_t kVertexCount = kGridQuadRows * kGridQuadColumns * 4;
constexpr uint32_t kClearFlags = 15;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

constexpr fp::RenderStateValue kStates[] = {{56, 0}, {96, 0}, {40, 0}, {108, 0},
                                            {60, 1}, {80, 0}, {72, 6}, {76, 7}};

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

bool paused(const uint8_t* base) { return guest::load_u8(base, rp::kPauseByte) != 0; }

uint32_t grid_point(uint32_t row, uint32_t column) {
  return kGrid + kGridRowBytes * row + 8 * column;
}

// The rest height of a grid row: -(i cy - one), formed in one fused step.
float row_y(const uint8_t* base, uint32_t row) {
  return -guest::fma(static_cast<float>(row), f32(base, kRowSpacing), -f32(base, rh::kImageOne));
}

// Texture unit s: its texture, addressing U and V, linear filters, mip
// filter 1, each state under the render context's change rule.
void bind_sampler(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                  uint32_t texture, uint32_t addressing) {
  rh::set_sampler_texture(ctx, base, device, sampler, texture);
  fp::set_sampler_address_uv(base, sampler, addressing);
  fp::set_sampler_filters(ctx, base, sampler, 1);
  rh::set_sampler_mip_filter(base, device, sampler, 1);
}

// Texture-coordinate parameters of one draw.
struct CoordinateParams {
  float u1_scale, u1_offset, v1_scale, v1_offset, u2_scale, u2_offset, v2_scale, v2_offset;
  float pair3_scale, pair3_offset;
};

void write_vertex(uint8_t* base, uint32_t out, const CoordinateParams& p, uint32_t row,
                  uint32_t column, float s, float t, float z) {
  const uint32_t point = grid_point(row, column);
  guest::copy_guest(base, out, point, 8);
  const float values[7] = {z,
                           guest::fma(s, p.u1_scale, p.u1_offset),
                           guest::fma(t, p.v1_scale, p.v1_offset),
                           guest::fma(s, p.u2_scale, p.u2_offset),
                           guest::fma(t, p.v2_scale, p.v2_offset),
                           guest::fma(s, p.pair3_scale, p.pair3_offset),
                           guest::fma(t, p.pair3_scale, p.pair3_offset)};
  for (uint32_t i = 0; i < 7; ++i) guest::store_f32(base, out + 8 + 4 * i, values[i]);
}

}  // namespace

// Set-up of the wave pass: on first use (vertex shader word 0) makes the
// shaders, the declaration and the display-size surface of the reset,
// zeroes the time counter and lays the grid out as a regular lattice.
PPC_FUNC_IMPL(__imp__sub_825551E0) {
  if (guest::load_u32(base, kVertexShader) != 0) return;
  guest::Frame frame(ctx, base, fp::kPassLocals);
  fp::create_vertex_shader(ctx, base, kVertexMicrocode, kVertexShader);
  fp::create_pixel_shader(ctx, base, kPixelMicrocode, kPixelShader);
  fp::create_declaration(ctx, base, kDeclarationElements, kDeclaration);
  fp::create_surface(ctx, base, frame, fp::display_width(base), fp::display_height(base),
                     fp::kFormatColour32, kResetSurface, 0);
  guest::store_f32(base, kTime, f32(base, rh::kImageZero));
  const float one = f32(base, rh::kImageOne), spacing = f32(base, kColumnSpacing);
  for (uint32_t row = 0; row < kGridRows; ++row) {
    for (uint32_t column = 0; column < kGridColumns; ++column) {
      guest::store_f32(base, grid_point(row, column),
                       guest::fma(static_cast<float>(column), spacing, -one));
      guest::store_f32(base, grid_point(row, column) + 4, row_y(base, row));
    }
  }
}

// Grid animation: rows 1 to 7 take their rest height plus the amplitude
// times the sine of (column x frequency + time x speed); each step is one
// fused multiply-add, the time read afresh for every point.
PPC_FUNC_IMPL(__imp__sub_82555C48) {
  for (uint32_t row = 1; row + 1 < kGridRows; ++row) {
    const float rest = row_y(base, row);
    for (uint32_t column = 0; column < kGridColumns; ++column) {
      const float time = f32(base, kTime) * f32(base, kTimeFactor);
      ctx.f1 = guest::fma(static_cast<float>(column), f32(base, kColumnPhase), time);
      sub_829ECE48(ctx, base);
      const float y = guest::fma(static_cast<float>(ctx.f1), f32(base, kAmplitude), rest);
      guest::store_f32(base, grid_point(row, column) + 4, y);
    }
  }
}

// Wave distortion feedback pass (request bit 0x200). Reads its texture words
// itself.
PPC_FUNC_IMPL(__imp__sub_82555320) {
  const uint32_t feedback = guest::load_u32(base, kFeedbackTexture);
  const uint32_t second = guest::load_u32(base, kSecondTexture);
  guest::Frame frame(ctx, base, fp::kPassLocals);
  sub_825551E0(ctx, base);
  if (!paused(base)) guest::store_f32(base, kTime, f32(base, kTime) + f32(base, rh::kImageOne));
  sub_82555C48(ctx, base);
  fp::clear_vertex_boolean_1(ctx, base);
  fp::bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                   guest::load_u32(base, kPixelShader));
  const uint32_t device = rh::gpu_device(base);
  rh::write_vertex_declaration(base, device, guest::load_u32(base, kDeclaration));
  fp::set_render_states(ctx, base, kStates);
  bind_sampler(ctx, base, device, 0, feedback, 2);
  bind_sampler(ctx, base, device, 1, second, 0);
  fp::select_shader_mode_0(ctx, base);
  guest::copy_guest(base, device + offsetof(d3d::GpuDevice, pixel_constants) + 16 * 30, kPixelC30,
                    16);
  d3d::device_record(base, device).constant_dirty |= d3d::constant_group_dirty_bit(30);

  uint32_t out = rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList, kVertexCount,
                                           kVertexBytes);
  if (out == 0) return;
  const float scroll = f32(base, kScroll);
  const float span =
      static_cast<float>(static_cast<float>(scroll + f32(base, kScrollSpan)) - scroll);
  const CoordinateParams params{f32(base, kU1Scale),
                                f32(base, kU1Offset),
                                f32(base, kV1Scale),
                                f32(base, kV1Offset),
                                f32(base, kU2Scale),
                                f32(base, kU2Offset),
                                span,
                                scroll,
                                f32(base, kPair3Scale),
                                f32(base, kPair3Offset)};
  const float du = f32(base, kColumnStep), dv = f32(base, kRowStep);
  const float z = f32(base, rh::kImageZero);
  for (uint32_t row = 0; row < kGridQuadRows; ++row) {
    const float v = static_cast<float>(row) * dv, v_next = static_cast<float>(row + 1) * dv;
    for (uint32_t column = 0; column < kGridQuadColumns; ++column) {
      const float u = static_cast<float>(column) * du;
      const float u_next = static_cast<float>(column + 1) * du;
      write_vertex(base, out, params, row, column, u, v, z);
      write_vertex(base, out + kVertexBytes, params, row + 1, column, u, v_next, z);
      write_vertex(base, out + 2 * kVertexBytes, params, row + 1, column + 1, u_next, v_next, z);
      write_vertex(base, out + 3 * kVertexBytes, params, row, column + 1, u_next, v, z);
      out += 4 * kVertexBytes;
    }
  }
  rh::end_inline_vertices(base, device);
  if (!paused(base)) guest::store_f32(base, kScroll, scroll + f32(base, kScrollStep));
  fp::resolve_with_clear_values(ctx, base, frame, 0, feedback);
}

// Reset of the feedback texture: clears the set-up's display-size surface to
// opaque black and resolves it into the scene object's feedback texture; the
// clear block and the render-target set are left as they were.
PPC_FUNC_IMPL(__imp__sub_82555D18) {
  const uint32_t target = guest::load_u32(base, kSceneFeedbackTexture);
  guest::Frame frame(ctx, base, fp::kPassLocals + 0x20);
  sub_825551E0(ctx, base);
  const uint32_t width = fp::display_width(base), height = fp::display_height(base);
  fp::set_render_target(ctx, base, 0, guest::load_u32(base, kResetSurface));
  fp::set_depth_surface(ctx, base, 0);
  {
    velra::game::effect_passes::SavedClearRecord saved(base);
    auto& context = engine::render_context(base, engine::kRenderContext);
    const uint32_t rectangle = frame.local(fp::kPassLocals);
    const uint32_t colour = frame.local(fp::kPassLocals + 16);
    guest::store_u32(base, rectangle, 0);
    guest::store_u32(base, rectangle + 4, 0);
    guest::store_u32(base, rectangle + 8, width);
    guest::store_u32(base, rectangle + 12, height);
    context.clear_params[0] = 1;
    context.clear_params[1] = rectangle;
    context.clear_params[2] = kClearFlags;
    context.clear_colour = kOpaqueBlack;
    engine::packed_colour_to_floats(base, kOpaqueBlack, colour);
    ctx.r3 = context.device;
    ctx.r4 = kClearFlags;
    ctx.r5 = rectangle;
    ctx.r6 = colour;
    ctx.f1 = context.clear_depth;
    ctx.r8 = context.clear_stencil;
    sub_826F86D0(ctx, base);
    fp::resolve_with_clear_values(ctx, base, frame, 0, target);
  }
  fp::rebind_render_targets(ctx, base);
}
