// The lobby's point projection: a room point through the scene camera to
// normalized screen coordinates, with a flag telling whether it lies in
// front of the camera. The overlays over the characters and the session text
// balloon are placed with it.
#include <bit>

#include "online/lobby_scene/lobby_pad.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kZero = 0x823E9434;            // in-front threshold of w, sign threshold
constexpr uint32_t kBehindScale = 0x821E2F24;     // used instead of 1 / w behind the camera
constexpr uint32_t kBehindAbove = 0x821CE4A4;     // offset of a coordinate above zero
constexpr uint32_t kBehindNotAbove = 0x821CB124;  // offset of one not above it
constexpr uint32_t kCameraMatrix = 640;           // in the timeline slot

}  // namespace

// v1 = the point (lanes x, y, z); r3 = the byte that receives the in-front
// flag (written in every case). Result r3 = sx in the high word, sy in the
// low word, as the two floats lie in memory. The camera matrix of the slot
// named by 0x839BC4BC is used while that slot is active, else the identity.
// Behind the camera (w not above zero) the point is not divided by w: it takes
// a fixed scale and an offset by the side it lies on.
PPC_FUNC_IMPL(__imp__sub_8257BA88) {
  const float x = guest::v128_element(ctx.v[1], 0);
  const float y = guest::v128_element(ctx.v[1], 1);
  const float z = guest::v128_element(ctx.v[1], 2);
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (const uint32_t slot = active_timeline_slot(base, kTimelineCameraSlot); slot != 0) {
    for (uint32_t i = 0; i < 16; ++i) m[i] = guest::load_f32(base, slot + kCameraMatrix + 4 * i);
  }
  float out[4];
  for (int lane = 0; lane < 4; ++lane) {
    out[lane] = x * m[lane] + y * m[4 + lane] + z * m[8 + lane] + m[12 + lane];
  }
  const float zero = guest::load_f32(base, kZero);
  const bool in_front = out[3] > zero;
  guest::store_u8(base, guest::r32(ctx.r3), in_front ? 1 : 0);
  float scale, off_x, off_y;
  if (in_front) {
    scale = 1.0f / out[3];
    off_x = off_y = zero;
  } else {
    scale = guest::load_f32(base, kBehindScale);
    const float above = guest::load_f32(base, kBehindAbove);
    const float not_above = guest::load_f32(base, kBehindNotAbove);
    off_x = out[0] > zero ? above : not_above;
    off_y = out[1] > zero ? above : not_above;
  }
  const float sx = guest::fma(scale, out[0], off_x);
  const float sy = guest::fma(scale, out[1], off_y);
  ctx.r3 = (uint64_t{std::bit_cast<uint32_t>(sx)} << 32) | std::bit_cast<uint32_t>(sy);
}
