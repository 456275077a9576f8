// The match camera of camera mode 32: one call per game update (and up to two
// nested calls when a crowded view restarts the shot at once), run as the
// steps of match_camera.h in order, and the helpers the steps share.
#include "scene/scene_timeline/match_camera.h"

#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::scene_timeline::match_camera {

namespace {

constexpr uint32_t kUpdateStamp = 0x833B8DE4;
constexpr uint32_t kScene = 0x82E2DB50;
constexpr uint32_t kGroundQuerySlot = 11;  // byte 44 of the class table
constexpr uint32_t kQueryArgument = 0x82064494;
constexpr uint32_t kUnitsToRadians = 0x823EB9AC;
constexpr uint32_t kRadiansToUnits = 0x823EB94C;

// (a3 b3 + a2 b2) + (a1 b1 + a0 b0), each product and sum rounded.
float pair_dot4(const engine::Vec4& a, const engine::Vec4& b) {
  return (a[3] * b[3] + a[2] * b[2]) + (a[1] * b[1] + a[0] * b[0]);
}

}  // namespace

void count_call(uint8_t* base, MatchStep& s) {
  const uint32_t stamp = guest::load_u32(base, kUpdateStamp);
  if (guest::load_u32(base, s.slot + kStamp) == stamp) {
    guest::store_u8(base, s.slot + kDepth, guest::load_u8(base, s.slot + kDepth) + 1);
  } else {
    guest::store_u32(base, s.slot + kStamp, stamp);
    guest::store_u8(base, s.slot + kDepth, 0);
    guest::store_u32(base, s.slot + kUpdateCount, guest::load_u32(base, s.slot + kUpdateCount) + 1);
  }
  s.depth = static_cast<int8_t>(guest::load_u8(base, s.slot + kDepth));
}

float ground_height(PPCContext& ctx, uint8_t* base, float x, float z, uint32_t r4, uint32_t r5,
                    uint32_t r7) {
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r7 = r7;
  ctx.r6 = 0;
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = guest::load_f32(base, kQueryArgument);
  guest::call_virtual(ctx, base, kScene, kGroundQuerySlot);
  return static_cast<float>(ctx.f1);
}

void build_follow_frame(PPCContext& ctx, uint8_t* base, const MatchStep& s, int32_t facing, float x,
                        float y, float z, uint32_t dest) {
  const uint32_t scratch = s.sp + kLocalMatrix;
  ctx.r3 = scratch;
  ctx.f1 = static_cast<float>(facing) * guest::load_f32(base, kUnitsToRadians);
  sub_82417A58(ctx, base);
  const engine::Mat4 r = engine::load_mat4(base, scratch);
  const engine::Vec4 columns[4] = {{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}, {0, 0, 0, 1}};
  engine::Mat4 out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = pair_dot4(engine::row(r, i), columns[j]);
  engine::store_mat4(base, dest, out);
}

float refined_length(float q) {
  if (q == 0.0f) return q;
  const float y0 = 1.0f / std::sqrt(q);
  const float t = ((0.5f * q) * (y0 * y0)) - 0.5f;
  const float y1 = y0 - y0 * t;
  return q * y1;
}

uint32_t draw(PPCContext& ctx, uint8_t* base, uint32_t counter) {
  sub_8250BD40(ctx, base);
  const uint32_t r = guest::r32(ctx.r3);
  const uint32_t at = kTimelinePlayerAddress(base) + counter;
  guest::store_u32(base, at, guest::load_u32(base, at) + 1);
  return r;
}

PlanePoint orbit_toward(PPCContext& ctx, uint8_t* base, PlanePoint p, PlanePoint centre,
                        float divisor, float limit, bool z_first) {
  const float dx = p.x - centre.x;
  const float dz = centre.z - p.z;
  ctx.f1 = dz;
  ctx.f2 = dx;
  sub_829ECD18(ctx, base);
  const float angle = static_cast<float>(ctx.f1);
  const float sum = z_first ? guest::fma(dz, dz, dx * dx) : guest::fma(dx, dx, dz * dz);
  const float d = std::sqrt(sum);
  const int32_t u = guest::to_s32(angle * guest::load_f32(base, kRadiansToUnits));
  const float query = guest::load_f32(base, kQueryArgument);
  const float reach =
      approach(ctx, base, false, d, guest::load_f32(base, kZero), query, divisor, limit);
  const float theta = static_cast<float>(u) * guest::load_f32(base, kUnitsToRadians);
  ctx.f1 = theta;
  sub_829ECF20(ctx, base);
  const float c = static_cast<float>(ctx.f1);
  ctx.f1 = theta;
  sub_829ECE48(ctx, base);
  const float sn = static_cast<float>(ctx.f1);
  return {guest::fma(c, reach, centre.x), -guest::fma(sn, reach, -centre.z)};
}

}  // namespace velra::game::scene_timeline::match_camera

// ---- Match camera of camera mode 32: r3 = slot; no result. Counts its calls
// per update (the depth of a nested restart call), starts a shot on a restart
// word, follows the player, frames the four players, places target and eye,
// checks the line of sight and ends or restarts the shot.
PPC_FUNC_IMPL(__imp__sub_82424820) {
  using namespace velra::game::scene_timeline::match_camera;
  const uint32_t slot = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  MatchStep s;
  s.slot = slot;
  s.sp = frame.sp();
  count_call(base, s);
  if (guest::load_u32(base, slot + kRestart) != 0) start_shot(ctx, base, s);
  frame_players(ctx, base, s);
  place_view(ctx, base, s);
  check_sight(ctx, base, s);
}
