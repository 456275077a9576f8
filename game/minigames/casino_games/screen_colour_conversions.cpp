// Numeric helpers of the casino and minigame presentation: the per-channel
// blend of two packed colours, a display pixel in device coordinates, and a
// screen point with a depth mapped to the world point under it through the
// inverse of the current camera matrix. None keeps any state.
#include <cstdint>

#include "core/engine/shader_state.h"
#include "core/engine/vector_lanes.h"
#include "minigames/casino_games/colour_blend.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using guest::r32;

constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;
constexpr uint32_t kCameraMatrix = 0x839BC250;
constexpr uint32_t kCoordinateScale = 0x821CE4A4;  // device coordinates span this
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kDeviceZ = 0x823E9434;
constexpr uint32_t kDepthOffset = 0x8228BBA8;

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

struct DevicePoint {
  float x, y;
};
// x / width and y / height spread over the coordinate scale and centred, y
// pointing up: one fused multiply-add each. Both quotients are rounded to
// single precision from the exact quotient.
DevicePoint device_point(const uint8_t* base, float x, float y) {
  const auto width = static_cast<double>(guest::load_u32(base, kDisplayWidth));
  const auto height = static_cast<double>(guest::load_u32(base, kDisplayHeight));
  const float k = constant(base, kCoordinateScale), one = constant(base, kOne);
  const auto qx = static_cast<float>(static_cast<double>(x) / width);
  const auto qy = static_cast<float>(static_cast<double>(y) / height);
  return {guest::fma(qx, k, -one), -guest::fma(qy, k, -one)};
}

}  // namespace

// ---- Colour blend: r3 = start, r4 = end, f1 = t; r3 = each 8-bit channel
// a + (b - a) * t, truncated, its low 8 bits kept (t is not clamped, so a t
// outside 0..1 wraps the channel).
PPC_FUNC_IMPL(__imp__sub_82445430) {
  ctx.r3 = casino_games::blend_colours(r32(ctx.r3), r32(ctx.r4), static_cast<float>(ctx.f1));
}

// ---- v1 = pixel point (x, y); v1 = its device point (X, Y, K(z), one).
PPC_FUNC_IMPL(__imp__sub_82445760) {
  const DevicePoint d =
      device_point(base, guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1));
  engine::set_vreg(ctx, 1, {d.x, d.y, constant(base, kDeviceZ), constant(base, kOne)});
}

// ---- v1 = screen point (x, y in pixels, z = depth); v1 = the world point
// under it: the device point with the offset depth and w = one, times the
// inverse of the camera matrix, x, y and z divided by w (w itself
// undivided). A singular matrix or a w of 0 is not guarded against.
PPC_FUNC_IMPL(__imp__sub_82445558) {
  const float x = guest::v128_element(ctx.v[1], 0), y = guest::v128_element(ctx.v[1], 1);
  const float z = guest::v128_element(ctx.v[1], 2);
  const DevicePoint d = device_point(base, x, y);
  const float one = constant(base, kOne);
  const engine::Vec4 p = {d.x, d.y, z + constant(base, kDepthOffset), one};

  guest::Frame frame(ctx, base, 0xB0);
  const engine::Mat4 camera = engine::load_mat4(base, kCameraMatrix);
  ctx.r3 = frame.local(0x60);
  ctx.r4 = frame.local(0xA0);
  engine::pass_matrix(ctx, base, camera, 2);
  sub_8241E808(ctx, base);
  const engine::Mat4 inverse = engine::load_mat4(base, frame.local(0x60));

  namespace lanes = engine::lanes;
  lanes::Lanes sum = lanes::mul(lanes::splat(p[0]), _mm_loadu_ps(inverse.m[0]));
  for (int i = 1; i < 4; ++i)
    sum = lanes::add(sum, lanes::mul(lanes::splat(p[i]), _mm_loadu_ps(inverse.m[i])));
  const engine::Vec4 r = lanes::vec(sum);
  const float reciprocal = one / r[3];
  const lanes::Lanes scaled = lanes::mul(sum, lanes::splat(reciprocal));
  engine::Vec4 out = lanes::vec(scaled);
  out[3] = r[3];
  engine::set_vreg(ctx, 1, out);
}
