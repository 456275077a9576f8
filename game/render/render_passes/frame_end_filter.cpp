// The frame-end screen filter: after the dispatcher, when the frame asked for
// it (request bit 0x4000), the bound target is resolved into a full-screen
// texture of the render-texture pool and drawn back over itself, alpha
// blended, through the filter's pixel shader of its mode. Then the frame is
// resolved into the current scene texture unless bit 0x8000 asks otherwise.
#include "core/engine/shader_state.h"
#include "render/filter_passes/filter_passes.h"
#include "render/filter_passes/texture_pool.h"
#include "render/render_passes/render_pass_records.h"

namespace {

namespace fp = velra::game::filter_passes;
namespace engine = velra::game::engine;
using velra::game::render_helpers::kSamplerMipFilter;
using velra::game::render_passes::set_tracked_sampler_state;
using namespace velra::game::render_helpers;

constexpr uint32_t kPassRequestFlags = 0x83984EA8;
constexpr uint32_t kFilterRequest = 0x4000;
constexpr uint32_t kNoClosingResolve = 0x8000;

constexpr uint32_t kFilterMode = 0x83459AC4;    // 0: off
constexpr uint32_t kVertexShader = 0x83984E94;  // also the first-use flag
constexpr uint32_t kPlainPixelShader = 0x83984E98;
constexpr uint32_t kMatrixPixelShader = 0x83984E9C;
constexpr uint32_t kDeclaration = 0x83459AC0;
constexpr uint32_t kTextureObject = 0x83459A48;  // 52-byte texture in the pool
constexpr uint32_t kTextureWord = 0x83459A7C;

// The filter matrix (its first row comes from the mode), the per-mode first
// rows and two per-mode floats of c30, laid out for modes 0 to 5.
constexpr uint32_t kFilterMatrix = 0x82E28120;
constexpr uint32_t kModeRows = 0x82B8CDC0;
constexpr uint32_t kModeFloatsA = 0x82B8CE20;
constexpr uint32_t kModeFloatsB = 0x82B8CE38;
constexpr uint32_t kModes = 6;
constexpr uint32_t kInverseMatrix = 0x83C225A0;

constexpr uint32_t kShaderBooleanWord = engine::kShaderStateCache + 2528;

constexpr fp::RenderStateValue kBlendOver[] = {{56, 0}, {96, 0}, {40, 0}, {108, 0},
                                               {60, 1}, {80, 0}, {72, 6}, {76, 7}};

// Sampler 0: addressing U and V, magnification and minification filter and
// mip filter, each through the tracked step.
void set_sampler0(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t filter, uint32_t mip) {
  set_tracked_sampler_state(ctx, base, 0, kSamplerAddressU, address);
  set_tracked_sampler_state(ctx, base, 0, kSamplerAddressV, address);
  set_tracked_sampler_state(ctx, base, 0, kSamplerMagFilter, filter);
  set_tracked_sampler_state(ctx, base, 0, kSamplerMinFilter, filter);
  set_tracked_sampler_state(ctx, base, 0, kSamplerMipFilter, mip);
}

// Overwrites the filter matrix's first row with the mode's, inverts the
// matrix into 0x83C225A0 and hands the pixel shader the row (c29) and the
// inverse (c25-c28).
void load_mode_matrix(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  guest::copy_guest(base, kFilterMatrix, kModeRows + 16 * mode, 16);
  const engine::Mat4 m = engine::load_mat4(base, kFilterMatrix);
  {
    guest::Frame frame(ctx, base, 0x100);
    const uint32_t determinant = frame.local(0x60), inverse = frame.local(0x80);
    engine::pass_matrix(ctx, base, m, 0);
    sub_8241EA40(ctx, base);
    guest::store_v128(base, determinant, ctx.v[1]);
    ctx.r3 = inverse;
    ctx.r4 = determinant;
    engine::pass_matrix(ctx, base, m, 2);
    sub_8241E808(ctx, base);
    guest::copy_guest(base, kInverseMatrix, inverse, 64);
  }
  fp::bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                   guest::load_u32(base, kMatrixPixelShader));
  const uint32_t device = gpu_device(base);
  guest::copy_guest(base,
                    device + offsetof(velra::platform::d3d::GpuDevice, pixel_constants) + 16 * 29,
                    kFilterMatrix, 16);
  velra::platform::d3d::device_record(base, device).constant_dirty |=
      velra::platform::d3d::constant_group_dirty_bit(29);
  ctx.r3 = device;
  ctx.r4 = 25;
  ctx.r5 = kInverseMatrix;
  ctx.r6 = 4;
  ctx.r7 = 0x0300000000000000ull;
  sub_826FA8E0(ctx, base);
}

}  // namespace

// Creates the screen filter's shaders, declaration and pool texture once
// (while the word 0x83984E94 is 0) and turns the filter mode off; the
// requester sets the mode anew for the following frames.
PPC_FUNC_IMPL(__imp__sub_8254A6B0) {
  if (guest::load_u32(base, kVertexShader) != 0) return;
  fp::create_vertex_shader(ctx, base, 0x821EB758, kVertexShader);
  fp::create_pixel_shader(ctx, base, 0x821EB848, kPlainPixelShader);
  fp::create_pixel_shader(ctx, base, 0x821EBA00, kMatrixPixelShader);
  fp::create_declaration(ctx, base, 0x821E910C, kDeclaration);
  guest::store_u32(base, kTextureWord, kTextureObject);
  fp::rewind_texture_pool(base);
  {
    guest::Frame frame(ctx, base, 0xA0);
    fp::place_texture(ctx, base, frame, fp::display_width(base), fp::display_height(base),
                      fp::kFormatColour32, 1, kTextureObject);
  }
  guest::store_u32(base, kFilterMode, 0);
}

// The screen filter of the filter mode (word 0x83459AC4, 0: off): resolves
// the bound target into the pool texture and draws it back over the target,
// alpha blended. Modes 0 and 1 use the plain pixel shader, modes 2 to 5 the
// matrix shader with the inverse of the mode's filter matrix. A mode past the
// six-entry tables draws nothing. Without vertex room the sampler is left as
// the draw set it.
PPC_FUNC_IMPL(__imp__sub_8254A798) {
  if (guest::load_u32(base, kFilterMode) == 0) return;
  sub_8254A6B0(ctx, base);
  const uint32_t mode = guest::load_u32(base, kFilterMode);
  if (mode >= kModes) return;
  if (mode < 2) {
    fp::bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                     guest::load_u32(base, kPlainPixelShader));
  } else {
    load_mode_matrix(ctx, base, mode);
  }
  if (guest::load_u32(base, kShaderBooleanWord) != 0) fp::clear_vertex_boolean_1(ctx, base);

  const uint32_t texture = guest::load_u32(base, kTextureWord);
  {
    guest::Frame frame(ctx, base, fp::kPassLocals);
    fp::resolve_with_clear_values(ctx, base, frame, 0, texture);
  }
  fp::set_render_states(ctx, base, kBlendOver);
  const uint32_t device = gpu_device(base);
  set_sampler_texture(ctx, base, device, 0, guest::load_u32(base, kTextureWord));
  set_sampler0(ctx, base, 2, 0, 2);
  write_vertex_declaration(base, device, guest::load_u32(base, kDeclaration));
  velra::platform::d3d::write_pixel_constant(
      base, device, 30, guest::load_f32(base, engine::kImageOne),
      guest::load_f32(base, kModeFloatsA + 4 * mode),
      guest::load_f32(base, kModeFloatsB + 4 * mode), guest::load_f32(base, engine::kImageZero));
  fp::select_shader_mode_0(ctx, base);
  if (!fp::draw_screen_quad(ctx, base)) return;
  set_sampler0(ctx, base, 0, 1, 0);
}

// Frame-end step of the render root (r3 not read): the screen filter when
// bit 0x4000 was requested this frame, then, unless bit 0x8000 is set, the
// frame resolved into the current scene texture (none while that is 0).
PPC_FUNC_IMPL(__imp__sub_8254B718) {
  const uint32_t flags = guest::load_u32(base, kPassRequestFlags);
  if ((flags & kFilterRequest) == 0) return;
  sub_8254A798(ctx, base);
  if (flags & kNoClosingResolve) return;
  const uint32_t scene = velra::game::effect_passes::frame_texture(base);
  if (scene == 0) return;
  guest::Frame frame(ctx, base, fp::kPassLocals);
  fp::resolve_with_clear_values(ctx, base, frame, 0, scene);
}
