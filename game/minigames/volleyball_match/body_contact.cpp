// The ball against a volleyball player's body: whether a player not playing
// the ball can be hit and with which set of capsules, the capsule test that
// finds the push-out moving the ball clear of her (the ball code turns it
// into a new flight), and the hit reaction motion picked by the body part
// nearest to the ball, the ball's height value and its flight direction
// relative to the player's facing. All run on the match task's fiber.
#include <cmath>
#include <cstddef>

#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kStandardCapsules = 0x82AE31D0;
constexpr uint32_t kContactCapsules = 0x82AE3200;  // while the motion may touch the ball
constexpr uint32_t kDefaultCapsules = 0x82AE3180;
constexpr uint32_t kBoxHalfSize = 0x821CE4A4;
constexpr uint32_t kCapsuleMargin = 0x82064494;
constexpr uint32_t kSegmentStart = 0x823EB800;  // double
constexpr uint32_t kSegmentEnd = 0x823EB870;    // double
constexpr uint32_t kMidpointFactor = 0x820BD90C;
constexpr uint32_t kAngleScale = 0x823EB94C;
constexpr uint32_t kHitMotions = 0x82AE2F58;  // u16 by (2 part + height) * 4 + quadrant
constexpr uint32_t kHitHeights = 0x82AE3220;  // {lo, hi} per body part
constexpr uint32_t kPushOutWords = 4;
constexpr uint32_t kJointsPerPlayer = 32;

struct Vec {
  float x, y, z;
};

Vec load_vec(uint8_t* base, uint32_t address) {
  const auto& v = guest::at<VolleyVec3>(base, address);
  return {v.x.get(), v.y.get(), v.z.get()};
}

// The translation of joint j of player p.
Vec joint(uint8_t* base, uint32_t p, uint32_t j) {
  return load_vec(base, kJointMatrices + 2048 * p + 64 * j + 48);
}

float length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

bool early_contact_window(const CharacterState& cs) { return cs.leave_to == 0 || cs.leave_to == 1; }

// Moves the copy b of the ball out of each capsule it lies in; true when
// any did. An entry naming a joint past the player's 32 would read another
// player's matrices: it is skipped.
bool push_out_of_capsules(uint8_t* base, uint32_t p, uint32_t table, Vec& b) {
  const float zero = guest::load_f32(base, kNeutralFloat);
  const float unit = guest::load_f32(base, kUnitFloat);
  const float margin = guest::load_f32(base, kCapsuleMargin);
  bool hit = false;
  for (uint32_t entry = table;; entry += 8) {
    const float radius = guest::load_f32(base, entry + 4);
    if (radius == zero) break;
    const uint32_t ja = guest::load_u8(base, entry), jb = guest::load_u8(base, entry + 1);
    if (ja >= kJointsPerPlayer || jb >= kJointsPerPlayer) continue;
    const Vec a = joint(base, p, ja);
    const Vec d = minus(joint(base, p, jb), a);
    const Vec w = minus(a, b);
    if (d.x == zero && d.y == zero && d.z == zero) continue;
    const float dw = guest::fma(d.z, w.z, guest::fma(d.y, w.y, d.x * w.x));
    const float dd = guest::fma(d.z, d.z, guest::fma(d.y, d.y, d.x * d.x));
    const float q = dw / dd;
    float t = q <= 0.0f ? -q : static_cast<float>(guest::load_f64(base, kSegmentStart));
    if (t - unit >= 0.0f) t = static_cast<float>(guest::load_f64(base, kSegmentEnd));
    const Vec v = {guest::fma(t, d.x, w.x), guest::fma(t, d.y, w.y), guest::fma(t, d.z, w.z)};
    const float dist = length(v);
    const float limit = radius + margin;
    if (dist < limit) {
      hit = true;
      const float k = dist == zero ? unit : (limit - dist) / dist;
      b = {b.x - k * v.x, b.y - k * v.y, b.z - k * v.z};
    }
  }
  return hit;
}

}  // namespace

// r3 = 1 when the ball overlaps player r3's body, 0 when she cannot be hit
// (other side of the net, a motion that ignores the ball, an early contact
// window of a receive or set) or the ball misses her. A motion that may
// touch the ball, or a resting or receiving state, uses the wider capsules
// unless the ball is in rally mode 2 or 3.
PPC_FUNC_IMPL(__imp__sub_826902C0) {
  const uint32_t p = guest::r32(ctx.r3);
  const CharacterState& cs = character(base, p);
  const VolleyBallState& b = ball(base);
  if (cs.position.z.get() * b.pos.z.get() < guest::load_f32(base, kNeutralFloat)) {
    ctx.r3 = 0;
    return;
  }
  const uint16_t id = cs.action;
  const uint8_t state = cs.action_state;
  const bool early = early_contact_window(cs);
  if ((id >= 578 && id <= 582) || (state == 2 && early && player_record(base, p).rank != 0) ||
      (state == 3 && early)) {
    ctx.r3 = 0;
    return;
  }
  uint32_t table = kStandardCapsules;
  if (b.rally_mode != 2 && b.rally_mode != 3) {
    const bool contact_motion =
        id != kNoAction &&
        guest::at<VolleyActionTiming>(base, kActionTiming + sizeof(VolleyActionTiming) * id)
                .contact_mark.get() != 0 &&
        early;
    if (contact_motion || id == 546 || id == 548 || id == 558 || id == 560 || state == 0 ||
        state == 2 || state == 3 || state == 5) {
      table = kContactCapsules;
    }
  }
  ctx.r3 = p;
  ctx.r4 = kBallState;
  ctx.r7 = table;
  sub_82690438(ctx, base);
}

// Tests the ball at r4 against player r3's capsules of the table at r7 (0:
// the default table), once the ball lies inside the box around her root
// position. Writes the push-out (all four words 0 outside the box) and
// answers r3 = 1 on an overlap.
PPC_FUNC_IMPL(__imp__sub_82690438) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t ball_address = guest::r32(ctx.r4);
  const uint32_t table = guest::r32(ctx.r7) != 0 ? guest::r32(ctx.r7) : kDefaultCapsules;
  const Vec ball_position = load_vec(base, ball_address);
  const Vec offset = minus(load_vec(base, character_address(p) + 12), ball_position);
  const float box = guest::load_f32(base, kBoxHalfSize);
  if (!(std::fabs(offset.x) < box && std::fabs(offset.y) < box && std::fabs(offset.z) < box)) {
    for (uint32_t w = 0; w < kPushOutWords; ++w) guest::store_u32(base, kLaunchVector + 4 * w, 0);
    ctx.r3 = 0;
    return;
  }
  Vec b = ball_position;
  const bool hit = push_out_of_capsules(base, p, table, b);
  const Vec push = minus(b, ball_position);
  guest::store_f32(base, kLaunchVector, push.x);
  guest::store_f32(base, kLaunchVector + 4, push.y);
  guest::store_f32(base, kLaunchVector + 8, push.z);
  ctx.r3 = hit ? 1 : 0;
}

// Starts player r3's hit reaction: the body part nearest the ball (joint 1,
// joint 2, or the point between joints 3 and 9), the height row by the
// ball's height value and the quarter of the ball's flight direction
// against her facing pick the motion. A ball at or below the part's lower
// bound starts nothing, and so does a busy motion without its flag.
PPC_FUNC_IMPL(__imp__sub_826906B0) {
  const guest::CallsFrom calls(ctx, 0x826906B0);
  const uint32_t p = guest::r32(ctx.r3);
  const CharacterState& cs = character(base, p);
  if (cs.action_state != 0 && cs.motion_71 == 0) return;
  const VolleyBallState& b = ball(base);
  const Vec at = {b.pos.x.get(), b.pos.y.get(), b.pos.z.get()};
  uint32_t part = 0;
  float nearest = length(minus(at, joint(base, p, 1)));
  const float d1 = length(minus(at, joint(base, p, 2)));
  if (d1 < nearest) {
    part = 1;
    nearest = d1;
  }
  const Vec j3 = joint(base, p, 3), j9 = joint(base, p, 9);
  const float half = guest::load_f32(base, kMidpointFactor);
  const Vec middle = {(j3.x + j9.x) * half, (j3.y + j9.y) * half, (j3.z + j9.z) * half};
  if (length(minus(at, middle)) < nearest) part = 2;

  const float h = b.speed;
  const float lo = guest::load_f32(base, kHitHeights + 8 * part);
  const float hi = guest::load_f32(base, kHitHeights + 8 * part + 4);
  if (h <= lo) return;
  const uint32_t height = h < hi ? 1 : 0;
  const float radians = velra::crt::math_atan2(ctx, base, b.velocity.x.get(), b.velocity.z.get());
  const auto angle =
      static_cast<uint32_t>(guest::to_s32(radians * guest::load_f32(base, kAngleScale)));
  const uint32_t quadrant = (((cs.second_facing.get() & 0xFFFF) - angle - 0x2000) >> 14) & 3;
  const uint16_t motion =
      guest::load_u16(base, kHitMotions + 2 * ((2 * part + height) * 4 + quadrant));
  ctx.r3 = character_address(p);
  ctx.r4 = motion;
  ctx.f1 = guest::load_f32(base, kUnitFloat);
  sub_8268DAE8(ctx, base);
}
