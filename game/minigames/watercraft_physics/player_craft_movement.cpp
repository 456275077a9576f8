// The movement of a path-driven craft: the step from its published position
// to the position its drive state planned becomes the command velocity, at
// the racer's speed, and the craft is turned along it. A computer craft about
// to run into the player's craft (craft 0) bends its movement toward one of
// two detour points beside the player, the one that asks the smaller change
// of direction; the player's own craft never avoids.
#include <cmath>

#include "minigames/watercraft_physics/route_geometry.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::route_geometry;

namespace {

constexpr uint32_t kConeHalfWidth = 0x821E0820;  // radians either side of the heading
constexpr uint32_t kClearance = 0x821CE4A4;
constexpr uint32_t kDetourAngles[2] = {0x8228B9A4, 0x823EB9B8};

constexpr uint32_t kMoveFrameSize = 0x90;
constexpr uint32_t kMoveLocal = 0x50;  // the scaled movement; its w is the turn's w

constexpr uint32_t kAvoidFrameSize = 0x140;
constexpr uint32_t kCraftCopyLocal = 0x50;
constexpr uint32_t kPlayerCopyLocal = 0x60;
constexpr uint32_t kMatrixLocal = 0x70;

}  // namespace

// r3 = craft index a, r4 = racer index i, f1 = speed.
PPC_FUNC_IMPL(__imp__sub_8262DF30) {
  const uint32_t a = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  const float speed = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, kMoveFrameSize);
  const uint32_t move_at = frame.local(kMoveLocal);
  const float zero = k(base, kZero);

  Vec4 m = sub(vec(route_state(base, i).position), vec(rig(base, a).position));
  if (a != 0) {
    ctx.r3 = a;
    ctx.r4 = 0;
    sub_8262E078(ctx, base);
    m = engine::vreg(ctx, 1);
  }
  const float length = length3(m);
  if (length > zero) {
    m = scale(m, speed / length);
    m[3] = zero;
    engine::store_vec4(base, move_at, m);
    put(command(base, a).drift, m);
  }
  const float yaw = heading_of(ctx, base, m);
  ctx.r3 = a;
  engine::set_vreg(ctx, 1, {zero, yaw, zero, guest::load_f32(base, move_at + 12)});
  sub_826384F0(ctx, base);
}

// r3 = craft index a; v1 = the movement of craft a, bent around the player's
// craft when it would pass within the clearance ahead.
PPC_FUNC_IMPL(__imp__sub_8262E078) {
  const uint32_t a = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kAvoidFrameSize);
  const Vec4 craft = vec(rig(base, a).position);
  const Vec4 player = vec(rig(base, 0).position);
  const Vec4 planned = vec(route_state(base, a).position);
  const Vec4 m = sub(planned, craft);
  const float h = heading_of(ctx, base, m);
  const float toward_player = heading_of(ctx, base, sub(player, craft));
  if (std::fabs(wrap_angle(base, toward_player - h)) > k(base, kConeHalfWidth)) {
    engine::set_vreg(ctx, 1, m);
    return;
  }

  // The point of the movement nearest the player.
  const uint32_t craft_at = frame.local(kCraftCopyLocal);
  const uint32_t player_at = frame.local(kPlayerCopyLocal);
  engine::store_vec4(base, craft_at, craft);
  engine::store_vec4(base, player_at, player);
  ctx.r3 = route_state_address(a);
  ctx.r4 = craft_at;
  ctx.r5 = player_at;
  sub_82749F70(ctx, base);
  const float clearance = k(base, kClearance);
  if (!(length3(sub(player, engine::vreg(ctx, 1))) < clearance)) {
    engine::set_vreg(ctx, 1, m);
    return;
  }

  // Two detour points at the clearance from the player, the player-to-craft
  // direction in the ground plane turned by each detour angle.
  Vec4 away = sub(craft, player);
  away[1] = k(base, kZero);
  away = scale(away, clearance / length3(away));
  Vec4 detour[2];
  float change[2];
  const uint32_t matrix_at = frame.local(kMatrixLocal);
  for (int n = 0; n < 2; ++n) {
    ctx.r3 = matrix_at;
    ctx.f1 = k(base, kDetourAngles[n]);
    sub_82417A58(ctx, base);
    const engine::Mat4 turn = engine::load_mat4(base, matrix_at);
    const Vec4 turned =
        engine::transform_point(engine::row(turn, 0), engine::row(turn, 1), engine::row(turn, 2),
                                engine::row(turn, 3), away[0], away[1], away[2]);
    detour[n] = sub(add(player, turned), craft);
    change[n] = std::fabs(wrap_angle(base, heading_of(ctx, base, detour[n]) - h));
  }
  const int pick = change[0] < change[1] ? 0 : 1;
  const float keep = length3(m);
  engine::set_vreg(ctx, 1, scale(scale(detour[pick], k(base, kOne) / length3(detour[pick])), keep));
}
