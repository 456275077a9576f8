// Ground points on the court for the action routines: a clamp into the court
// limits, aim points on the far side of the net picked by a direction, and a
// spot at the partner's lateral position. The aim and spot routines work in
// the team frame (the team's own half with fixed signs) and turn the result
// to the real end of the court by the side word; each comes as a twin that
// differs only in a few limits.
#include <cmath>

#include "minigames/volleyball/court_rules.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kXLow = 0x823EBAB0, kXLowValue = 0x823EBAC0;
constexpr uint32_t kXHigh = 0x821CE10C, kXHighValue = 0x823EBAB8;
constexpr uint32_t kNearZLow = 0x823EBA98, kNearZLowValue = 0x823EBAA8;
constexpr uint32_t kNearZHigh = 0x82B490D0, kNearZHighValue = 0x823EBAA0;
constexpr uint32_t kFarZLow = 0x821CD814, kFarZLowValue = 0x823EBA90;
constexpr uint32_t kFarZHigh = 0x82289314, kFarZHighValue = 0x823EB918;

constexpr uint32_t kAimReach = 0x8228B9D8;   // B: added to the distance from the net
constexpr uint32_t kLeftLine = 0x821CB124;   // L1: lateral limits of the aim
constexpr uint32_t kRightLine = 0x821CE4A4;  // L2
constexpr uint32_t kRadiansToAngle = 0x823EB94C;
constexpr uint32_t kAngleToRadians = 0x823EB9AC;
constexpr uint32_t kMirror = 0x8228B9B0;

// Lateral clamp of a partner spot.
constexpr uint32_t kSpotLowValue = 0x823EBA40, kSpotHighValue = 0x823EBA28;
constexpr uint32_t kSpotHeight = 0x823EBA6C;
constexpr uint32_t kHalf = 0x820BD90C;        // K: depth of the spot, and its inner lateral bound
constexpr uint32_t kNearLine = 0x821CE398;    // L: the other inner lateral bound, and near depth
constexpr uint32_t kRightBound = 0x82200B94;  // lateral bounds of the first twin
constexpr uint32_t kLeftBound = 0x823EBA70;

constexpr uint32_t kPointFrame = 0x70, kPointOffset = 0x50;

// The depths of an aim point: without a depth bit, with bit 1, with bit 2.
struct AimDepths {
  uint32_t plain, bit1, bit2;
};
constexpr AimDepths kLongAim{kRightLine, 0x821CD7D4, 0x823EBEA8};
constexpr AimDepths kShortAim{0x821CD578, 0x823EBA68, 0x8228BD68};

void copy_word(uint8_t* base, uint32_t dest, uint32_t src) {
  guest::store_u32(base, dest, guest::load_u32(base, src));
}

// The aim point of player p for direction bits f: the angle from the player
// toward one lateral line (or halfway between them) carried to the depth the
// bits pick on the far side of the net.
void aim_point(PPCContext& ctx, uint8_t* base, const AimDepths& depths) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t p = static_cast<uint8_t>(ctx.r4);
  const uint32_t f = static_cast<uint8_t>(ctx.r5);
  const CharacterState& s = character(base, p);
  const float x = s.position.x;
  const float a = std::fabs(s.position.z.get());
  const float reach = image_f32(base, kAimReach) + a;
  const float scale = image_f32(base, kRadiansToAngle);
  const float left = velra::crt::math_atan2(ctx, base, image_f32(base, kLeftLine) - x, reach);
  const int32_t a1 = guest::to_s32(left * scale);
  const float right = velra::crt::math_atan2(ctx, base, image_f32(base, kRightLine) - x, reach);
  const int32_t a2 = guest::to_s32(right * scale);

  const uint32_t depth_address = (f & 1) ? depths.bit1 : (f & 2) ? depths.bit2 : depths.plain;
  const float depth = image_f32(base, depth_address);
  copy_word(base, out + 4, kNeutralFloat);
  guest::store_f32(base, out + 8, depth);

  const uint32_t side = side_flag(base, p);
  const int32_t first = side == 0 ? a1 : a2;
  const int32_t second = side == 0 ? a2 : a1;
  const int32_t middle =
      static_cast<int32_t>(static_cast<uint32_t>(a1) + static_cast<uint32_t>(a2)) / 2;
  const int32_t angle = (f & 4) ? first : (f & 8) ? second : middle;
  const float radians = static_cast<float>(angle) * image_f32(base, kAngleToRadians);
  const float slope = velra::crt::math_unary(ctx, base, sub_829ECFF8, radians);
  guest::store_f32(base, out, guest::fma(depth + a, slope, x));
  if (side != 0) guest::store_f32(base, out + 8, depth * image_f32(base, kMirror));
}

// The spot beside player p's partner, at lateral position x (of the partner,
// in the real court), for direction bits f. `bound` keeps x off the middle by
// the twin's own rule.
template <typename Bound>
void partner_spot(uint8_t* base, uint32_t out, uint32_t p, uint32_t f, float x, Bound bound) {
  const uint32_t side = side_flag(base, p);
  if (side == 0) x = -x;
  x = bound(x, f);
  copy_word(base, out + 8, kHalf);
  copy_word(base, out + 4, kSpotHeight);
  x = clamp_to(base, x, kLeftLine, kSpotLowValue, kRightLine, kSpotHighValue);
  guest::store_f32(base, out, x);
  if (side == 0) {
    guest::store_f32(base, out, x * image_f32(base, kMirror));
    copy_word(base, out + 8, kNearLine);
  }
}

}  // namespace

// Clamps the ground point at r3 into the court limits: x always, z by the
// near (r4 = 0) or the far (r4 non-zero) depth range; y is left alone.
PPC_FUNC_IMPL(__imp__sub_82683C40) {
  const uint32_t point = guest::r32(ctx.r3);
  const bool far_range = guest::r32(ctx.r4) != 0;
  VolleyVec3& v = guest::at<VolleyVec3>(base, point);
  v.x = clamp_to(base, v.x, kXLow, kXLowValue, kXHigh, kXHighValue);
  if (far_range) {
    v.z = clamp_to(base, v.z, kFarZLow, kFarZLowValue, kFarZHigh, kFarZHighValue);
  } else {
    v.z = clamp_to(base, v.z, kNearZLow, kNearZLowValue, kNearZHigh, kNearZHighValue);
  }
}

// Aim point of player r4 for direction bits r5 into r3, at the long depths.
PPC_FUNC_IMPL(__imp__sub_826843B0) { aim_point(ctx, base, kLongAim); }

// The same at the short depths.
PPC_FUNC_IMPL(__imp__sub_82684588) { aim_point(ctx, base, kShortAim); }

// Spot beside the partner of player r4 into r3, at the partner's position;
// bit 4 or bit 8 of r5 keeps it off the middle toward that side.
PPC_FUNC_IMPL(__imp__sub_82684760) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t p = static_cast<uint8_t>(ctx.r4);
  const uint32_t f = static_cast<uint8_t>(ctx.r5);
  const float x = character(base, p ^ 2).position.x;
  partner_spot(base, out, p, f, x, [base](float v, uint32_t bits) {
    if (bits & 4) return larger(v, image_f32(base, kRightBound));
    if (bits & 8) return smaller(v, image_f32(base, kLeftBound));
    return v;
  });
}

// The same at the point the partner's current action leads to; without a
// lateral bit a partner near the middle is pushed out on its own side.
PPC_FUNC_IMPL(__imp__sub_82684870) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t p = static_cast<uint8_t>(ctx.r4);
  const uint32_t f = static_cast<uint8_t>(ctx.r5);
  guest::Frame frame(ctx, base, kPointFrame);
  const uint32_t point = frame.local(kPointOffset);
  ctx.r3 = p ^ 2;
  ctx.r4 = point;
  sub_8268C498(ctx, base);
  const float x = guest::load_f32(base, point);
  partner_spot(base, out, p, f, x, [base](float v, uint32_t bits) {
    const float inner = image_f32(base, kHalf);
    const float outer = image_f32(base, kNearLine);
    if (bits & 4) return larger(v, inner);
    if (bits & 8) return smaller(v, outer);
    return v >= image_f32(base, kNeutralFloat) ? larger(v, inner) : smaller(v, outer);
  });
}
