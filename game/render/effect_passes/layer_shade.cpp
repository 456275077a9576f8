// The draw method of the layer shade command, the last command of each
// layer's chain: the layer blend states, the depth and camera constants, the
// layer shader pair, and the indexed draw of a five-stream mesh part (or,
// for other vertex layouts, the hand-over to the next command).
#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/effect_passes/layers.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::effect_passes;
using namespace velra::game::effect_passes::layers;
namespace engine = velra::game::engine;
namespace helpers = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;

namespace {

constexpr uint32_t kCameraMatrixSlot = 0x83DC72E0;
constexpr uint32_t kPointRecords = 0x833B4330;  // 48 bytes each
constexpr uint32_t kShadePoint = 0x833B43F0;
constexpr uint32_t kNoBooleanWord = 0x8398410C;
constexpr uint32_t kSpreadScale = 0x821CE4A4;

constexpr uint32_t kFiveStreamLayout = 7;
constexpr uint32_t kDrawnKind = 59;
constexpr uint32_t kPrimitiveTriangleStrip = 6;

uint32_t shader(const uint8_t* base, uint32_t index) {
  return guest::load_u32(base, kShaderSet + 4 * index);
}

void bind_pair(PPCContext& ctx, uint8_t* base, uint32_t vertex, uint32_t select) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = vertex;
  sub_8273EE98(ctx, base);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = shader(base, select == 0 ? 7 : 8);
  sub_8273EEF0(ctx, base);
}

void shader_mode(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = mode;
  sub_8273F078(ctx, base);
}

void boolean0(PPCContext& ctx, uint8_t* base, uint32_t flag) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = flag;
  sub_8273F140(ctx, base);
}

// The inverse of the camera matrix with its projective column cleared
// (rows 0 to 2 end in K, row 3 is (K, K, K, c)).
engine::Mat4 camera_inverse(PPCContext& ctx, uint8_t* base) {
  engine::Mat4 m = engine::load_mat4(base, kCameraMatrixSlot);
  const float k = guest::load_f32(base, kK0);
  for (int r = 0; r < 3; ++r) m.m[r][3] = k;
  m.m[3][0] = m.m[3][1] = m.m[3][2] = k;
  m.m[3][3] = guest::load_f32(base, kK1);
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t determinant = frame.local(0x60), result = frame.local(0x70);
  engine::pass_matrix(ctx, base, m, 0);
  sub_8241EA40(ctx, base);
  guest::store_v128(base, determinant, ctx.v[1]);
  ctx.r3 = result;
  ctx.r4 = determinant;
  engine::pass_matrix(ctx, base, m, 2);
  sub_8241E808(ctx, base);
  return engine::load_mat4(base, result);
}

}  // namespace

// Draw method of the LayerShadeCommand: r3 = the command, r4 = the draw
// record of the mesh part. Only draw kind 59 is drawn; r3 = 0 after a draw or
// for another kind, and on the hand-over path the next command's answer (1
// without a next command).
PPC_FUNC_IMPL(__imp__sub_8253B050) {
  const uint32_t command = guest::r32(ctx.r3), draw = guest::r32(ctx.r4);
  const auto& shade = guest::at<LayerShadeCommand>(base, command);
  const uint32_t device = helpers::gpu_device(base);
  for (const auto& [state, value] : {std::pair{96u, 0u},
                                     {40u, 1u},
                                     {48u, 1u},
                                     {108u, 0u},
                                     {60u, 1u},
                                     {80u, 0u},
                                     {72u, 6u},
                                     {76u, 7u},
                                     {56u, 2u}})
    helpers::set_render_state(ctx, base, state, value);
  helpers::set_sampler_addressing(base, device, 0, helpers::kSamplerAddressU, 0);
  helpers::set_sampler_addressing(base, device, 0, helpers::kSamplerAddressV, 0);
  guest::copy_guest(base, device + 5888 + 16 * 30, command + 16, 16);
  d3d::device_record(base, device).constant_dirty |= d3d::constant_group_dirty_bit(30);

  const engine::Mat4 r = camera_inverse(ctx, base);
  const engine::Vec4 p = engine::load_vec4(base, kShadePoint);
  engine::write_vertex_constant(
      base, 103,
      engine::transform_point(engine::row(r, 0), engine::row(r, 1), engine::row(r, 2),
                              engine::row(r, 3), p[0], p[1], p[2]));

  const uint32_t mesh = guest::load_u32(base, draw + 12);
  const uint32_t kind = guest::load_u32(base, draw + 48);
  const uint32_t mode = shade.shader_mode;
  const float k = guest::load_f32(base, kK0);
  if (guest::load_u32(base, mesh + 4) != kFiveStreamLayout) {
    if (kind != kDrawnKind) {
      ctx.r3 = 0;
      return;
    }
    bind_pair(ctx, base, shader(base, mode == 0 ? 0 : mode == 2 ? 1 : 2), shade.select);
    const uint32_t next = shade.next;
    if (next == 0) {
      ctx.r3 = 1;
      return;
    }
    ctx.r4 = draw;
    guest::call_virtual(ctx, base, next, 4);
    return;
  }

  const uint32_t record = kPointRecords + 48 * shade.record_index.get();
  const float f = shade.f;
  d3d::write_vertex_constant(base, device, 106, f, guest::load_f32(base, kSpreadScale) * f, k, k);
  d3d::write_vertex_declaration(base, device, 0);
  if (kind != kDrawnKind) {
    ctx.r3 = 0;
    return;
  }
  bind_pair(ctx, base, shader(base, mode == 0 ? 3 : mode == 4 ? 5 : 4), shade.select);
  shader_mode(ctx, base, 5);
  guest::copy_guest(base, device + 1792 + 16 * 49, record + 16, 16);
  guest::copy_guest(base, device + 1792 + 16 * 105, record + 32, 16);
  auto& dev = d3d::device_record(base, device);
  dev.dirty_a |= d3d::constant_group_dirty_bit(49) | d3d::constant_group_dirty_bit(105);

  const uint32_t buffers = guest::load_u32(base, mesh);
  for (uint32_t stream = 0; stream < 5; ++stream) {
    const uint32_t index = stream == 0 ? 0 : guest::load_u32(base, record + 4 * (stream - 1));
    ctx.r3 = device;
    ctx.r4 = stream;
    ctx.r5 = guest::load_u32(base, buffers + 16 * index + 8);
    ctx.r6 = 0;
    sub_82703AD0(ctx, base);
  }
  guest::store_u32(base, mesh + 28, 0);
  ctx.r3 = device;
  ctx.r4 = guest::load_u32(base, mesh + 8);
  sub_827033A8(ctx, base);
  boolean0(ctx, base, guest::load_u32(base, kNoBooleanWord) == 0 ? 1 : 0);
  ctx.r3 = device;
  ctx.r4 = kPrimitiveTriangleStrip;
  ctx.r5 = 0;
  ctx.r6 = guest::load_u32(base, draw + 16);
  ctx.r7 = guest::load_u32(base, draw + 20);
  sub_826FA358(ctx, base);
  boolean0(ctx, base, 0);
  shader_mode(ctx, base, 1);
  ctx.r3 = 0;
}
