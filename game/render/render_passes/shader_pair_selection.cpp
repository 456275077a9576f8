// Shader selection of a six-pair shader set: binds the pair of one draw and
// sets its constants (mode in c200, the pair's parameters in c20, the shared
// vector of the shader-state cache in vertex c16 and pixel c11).
#include "render/filter_passes/filter_passes.h"

namespace {

using guest::r32;
namespace rh = velra::game::render_helpers;
namespace fp = velra::game::filter_passes;
namespace d3d = velra::platform::d3d;

constexpr uint32_t kSetVertexShaders = 128;
constexpr uint32_t kSetPixelShaders = 152;
constexpr uint32_t kPairs = 6;
// The float4 of the shader-state cache (+1776) all these draws share.
constexpr uint32_t kSharedVector = 0x83DC6430;
// The first lane of c20 when the draw's flag is set.
constexpr uint32_t kFlagValue = 0x821CE5A0;

}  // namespace

// Shader selection: r3 = shader set, r4 = pair index, r5 = mode, r6 = flag,
// r7 = signed parameter n. A pair index above 5 binds no pixel shader and
// keeps the vertex shader; a mode above 2 counts as mode 0.
PPC_FUNC_IMPL(__imp__sub_8254A420) {
  const uint32_t set = r32(ctx.r3), pair = r32(ctx.r4), mode = r32(ctx.r5);
  const uint32_t flag = r32(ctx.r6);
  const auto n = static_cast<int32_t>(r32(ctx.r7));
  const bool valid = pair < kPairs;
  fp::bind_shaders(ctx, base, valid ? guest::load_u32(base, set + kSetVertexShaders + 4 * pair) : 0,
                   valid ? guest::load_u32(base, set + kSetPixelShaders + 4 * pair) : 0);

  const uint32_t device = rh::gpu_device(base);
  const float zero = guest::load_f32(base, rh::kImageZero);
  const float m = mode == 1 || mode == 2 ? guest::load_f32(base, rh::kImageOne) : zero;
  rh::write_vertex_c200(base, device, m, zero, zero, zero);
  if (pair != 0 && pair != 1) {
    const float first = flag != 0 ? guest::load_f32(base, kFlagValue) : zero;
    d3d::write_pixel_constant(base, device, 20, first, static_cast<float>(n), zero, zero);
  }
  auto& record = d3d::device_record(base, device);
  guest::copy_guest(base, device + offsetof(d3d::GpuDevice, vertex_constants) + 16 * 16,
                    kSharedVector, 16);
  record.dirty_a |= d3d::constant_group_dirty_bit(16);
  guest::copy_guest(base, device + offsetof(d3d::GpuDevice, pixel_constants) + 16 * 11,
                    kSharedVector, 16);
  record.constant_dirty |= d3d::constant_group_dirty_bit(11);
}
