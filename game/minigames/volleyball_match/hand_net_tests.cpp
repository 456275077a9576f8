// The geometric touch tests of a volleyball player against the short path the
// ball travels in the next step: a hand point near the path, the hand point of
// the running motion in the world, and the path crossing the net plane
// between the player's raised hands. They read guest memory only; the motion
// hand point borrows the shared current matrix and leaves it as it was.
#include <cmath>

#include "core/system_services/system_services.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kPathStart = 0x823EB800;    // D: the path parameter before the start
constexpr uint32_t kPathEnd = 0x823EB870;      // D: the path parameter past the end
constexpr uint32_t kWindowTop = 0x821CE554;    // added to the hands' mean height
constexpr uint32_t kWindowFloor = 0x821CE4A4;  // the lowest crossing height
constexpr uint32_t kMotionReach = 0x823EBE9C;  // radius of the motion hand test
constexpr uint32_t kPlayerBase = 0x833B7460;   // the players' base matrix
constexpr uint32_t kLeftHand = 5;
constexpr uint32_t kRightHand = 11;
constexpr uint32_t kQuarterTurn = 0x4000;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

VolleyVec3 vec(const uint8_t* base, uint32_t address) {
  return {image(base, address), image(base, address + 4), image(base, address + 8)};
}

const VolleyVec3& joint(uint8_t* base, uint32_t p, uint32_t j) {
  return guest::at<VolleyVec3>(base, kJointMatrices + 2048 * p + 64 * j + 48);
}

float dot(float ax, float ay, float az, float bx, float by, float bz) {
  return ax * bx + ay * by + az * bz;
}

bool hand_near_path(const uint8_t* base, uint32_t hand, uint32_t from, uint32_t to, double radius) {
  const float zero = image(base, kNeutralFloat);
  const VolleyVec3 p = vec(base, hand), a0 = vec(base, from), b = vec(base, to);
  const float dx = b.x - a0.x, dy = b.y - a0.y, dz = b.z - a0.z;
  if (dx == zero && dy == zero && dz == zero) return false;
  const float ax = a0.x - p.x, ay = a0.y - p.y, az = a0.z - p.z;
  const float u = dot(ax, ay, az, dx, dy, dz) / dot(dx, dy, dz, dx, dy, dz);
  float t = u <= 0.0f ? -u : static_cast<float>(guest::load_f64(base, kPathStart));
  if (t - image(base, kUnitFloat) >= 0.0f) t = static_cast<float>(guest::load_f64(base, kPathEnd));
  const float qx = ax + t * dx, qy = ay + t * dy, qz = az + t * dz;
  const float distance = std::sqrt(dot(qx, qy, qz, qx, qy, qz));
  return distance < radius;
}

bool crosses_net_window(uint8_t* base, uint32_t p, uint32_t from, uint32_t to) {
  const float zero = image(base, kNeutralFloat);
  const VolleyVec3 a = vec(base, from), b = vec(base, to);
  if (!(a.z * b.z < zero)) {
    if (a.z == zero || b.z != zero) return false;
  }
  const float t = a.z / (a.z - b.z);
  const float cx = a.x + t * (b.x - a.x);
  const float cy = a.y + t * (b.y - a.y);
  const VolleyVec3& left = joint(base, p, kLeftHand);
  const VolleyVec3& right = joint(base, p, kRightHand);
  const float h = image(base, kGravityFactor);
  const float mx = h * (left.x + right.x);
  if (mx - h > cx || cx > h + mx) return false;
  if (cy > (left.y + right.y) * h + image(base, kWindowTop)) return false;
  return !(image(base, kWindowFloor) > cy);
}

bool motion_hand_touches(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const CharacterState& cs = character(base, p);
  const VolleyBallState& b = ball(base);
  if (image(base, kNeutralFloat) > cs.position.z * b.pos.z) return false;
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t translation = frame.local(0x50);
  const uint32_t hand = frame.local(0x90);
  const uint32_t next = frame.local(0xA0);
  sub_8262CC10(ctx, base);
  guest::copy_guest(base, services::kCurrentMatrix, kPlayerBase, 64);
  const VolleyVec3 at = vec(base, kPositionSnapshots + 12 * p);
  ctx.r3 = translation;
  ctx.f1 = at.x;
  ctx.f2 = at.y;
  ctx.f3 = at.z;
  sub_8278E0F8(ctx, base);
  ctx.r3 = services::kCurrentMatrix;
  ctx.r4 = translation;
  ctx.r5 = services::kCurrentMatrix;
  sub_8278DBE0(ctx, base);
  ctx.r3 = services::kCurrentMatrix;
  ctx.r4 = cs.facing.get() + kQuarterTurn;
  sub_8262C540(ctx, base);
  const auto& entry = guest::at<VolleyActionTiming>(base, kActionTiming + 24u * cs.action);
  ctx.f1 = entry.contact.x + cs.aim_point.x;
  ctx.f2 = entry.contact.y + cs.aim_point.y;
  ctx.f3 = entry.contact.z + cs.aim_point.z;
  ctx.r7 = hand;
  sub_8262C850(ctx, base);
  sub_8262CC70(ctx, base);
  ctx.r4 = next;
  ctx.f1 = image(base, kUnitFloat);
  sub_826852B0(ctx, base);
  ctx.r3 = hand;
  ctx.r4 = kBallState;
  ctx.r5 = next;
  ctx.f1 = image(base, kMotionReach);
  sub_8268DCF8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

}  // namespace

// r3 = 1 when player r3's path A (r4) to B (r5) crosses the net plane between
// her hands (joints 5 and 11): within half the gravity factor of their mean x,
// and between the floor height and their mean height plus a margin. A path
// that ends on the plane crosses it; one that starts on it does not.
PPC_FUNC_IMPL(__imp__sub_8268DBF8) {
  ctx.r3 =
      crosses_net_window(base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5)) ? 1 : 0;
}

// r3 = 1 when the point at r3 lies closer than f1 to the segment from the
// point at r4 to the point at r5 (the closest point clamped to the segment by
// the image's two path parameters). A segment of no length is never touched.
PPC_FUNC_IMPL(__imp__sub_8268DCF8) {
  ctx.r3 = hand_near_path(base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5), ctx.f1)
               ? 1
               : 0;
}

// r3 = 1 when the contact point of player r3's current motion, placed at her
// reference point and turned by her facing, touches the ball's path of the
// next step. A player on the other side of the net is not tested.
PPC_FUNC_IMPL(__imp__sub_8268DDC8) {
  ctx.r3 = motion_hand_touches(ctx, base, guest::r32(ctx.r3)) ? 1 : 0;
}
