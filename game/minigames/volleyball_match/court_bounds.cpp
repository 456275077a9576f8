// Per-frame movement of the volleyball players and the bounds of their court
// half. The movement step moves a player by her action state (an even glide
// toward a point, a curved approach, a run with the frame's velocity, the
// stand clamp) and then keeps her in her half; the frame's velocity in the
// player's `ApproachRecord` (the move target record) lives for one frame and
// is moved to the previous-velocity fields here. The approach curve, its
// weighted length and the facing along it serve the facing code and the
// computer players too. All run on the match task's fiber.
#include <cmath>
#include <cstddef>

#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kTowardNet = 0x00004000;
constexpr uint32_t kAwayFromNet = 0xFFFFC000;
constexpr uint32_t kAngleScale = 0x823EB94C;    // angle units per radian
constexpr uint32_t kStraightPath = 0x820BD90C;  // |dx| below it: no bend to follow
constexpr uint32_t kBendFactor = 0x821CE4A4;    // weight of the curve's middle term
constexpr uint32_t kCurveSpeed = 0x821CE4B8;    // curve parameter per frame and length
constexpr uint32_t kRunScale = 0x82064494;      // velocity to distance of a run frame
constexpr uint32_t kAxisEpsilon = 0x822414CC;   // an offset this small counts as none
constexpr uint32_t kLogFloor = 0x823EBBA4;      // smallest ratio that adds the log term

// Offsets in the move target record of the glide's x and z steps.
constexpr uint32_t kGlideStepX = 48, kGlideStepZ = 56;
constexpr uint32_t kMoveWord = 24;  // word of the AI movement plan set to 255 every frame
constexpr uint16_t kFirstSpecialRun = 58, kLastSpecialRun = 64;
constexpr uint32_t kStandEntries = 7;  // the first seven entries of the girl motion list

float k(uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float d(uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

VolleyVec3& marker(uint8_t* base, uint32_t p) {
  return guest::at<VolleyVec3>(base, kPositionSnapshots + sizeof(VolleyVec3) * p);
}

uint32_t start_point(uint32_t p) { return move_target_address(p) + 24; }
uint32_t end_point(uint32_t p) { return move_target_address(p) + 36; }

float path_length(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
  ctx.r3 = a;
  ctx.r4 = b;
  sub_826912B8(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The curve parameter of approach time t along player p's approach: 0 for a
// path of no length, else t at the curve speed over the length; not clamped.
float curve_parameter(PPCContext& ctx, uint8_t* base, uint32_t p, float t) {
  const float length = path_length(ctx, base, start_point(p), end_point(p));
  if (length == k(base, kNeutralFloat)) return k(base, kNeutralFloat);
  return k(base, kCurveSpeed) * t / length;
}

void glide(uint8_t* base, uint32_t p, uint16_t divisor) {
  VolleyMoveTarget& ar = move_target(base, p);
  const float n = static_cast<float>(divisor);
  const float sx = (ar.contact.x.get() - ar.from.x.get()) / n;
  const float sz = (ar.contact.z.get() - ar.from.z.get()) / n;
  const uint32_t record = move_target_address(p);
  guest::store_f32(base, record + kGlideStepX, sx);
  guest::store_f32(base, record + kGlideStepZ, sz);
  ar.from.x = ar.from.x.get() + sx;
  ar.from.z = ar.from.z.get() + sz;
  CharacterState& cs = character(base, p);
  cs.position.x = cs.position.x.get() + sx;
  cs.position.z = cs.position.z.get() + sz;
  marker(base, p).x = marker(base, p).x.get() + sx;
  marker(base, p).z = marker(base, p).z.get() + sz;
}

void run(PPCContext& ctx, uint8_t* base, uint32_t p) {
  CharacterState& cs = character(base, p);
  const uint16_t id = cs.action;
  if (id >= kFirstSpecialRun && id <= kLastSpecialRun) return;
  ctx.r3 = id;
  sub_8267C508(ctx, base);
  const uint32_t kind = guest::r32(ctx.r3);
  if (kind != 1 && kind != 2) return;
  const VolleyMoveTarget& ar = move_target(base, p);
  const float step = kFrameStep(base).get();
  const float scale = k(base, kRunScale);
  cs.position.x = guest::fma(ar.move.x.get() * step, scale, cs.position.x.get());
  cs.position.z = guest::fma(ar.move.z.get() * step, scale, cs.position.z.get());
}

// While she stands in one of the first seven motions of her list, player p
// keeps to the stand area of her side.
void stand_clamp(PPCContext& ctx, uint8_t* base, uint32_t p) {
  CharacterState& cs = character(base, p);
  ctx.r3 = p;
  ctx.r4 = cs.action;
  sub_82678E50(ctx, base);
  if (guest::r32(ctx.r3) >= kStandEntries) return;
  const bool own = (p & 1) == kSideWord(base).get();
  const float zmax = k(base, own ? 0x823EBA54 : 0x823EBA4C);
  const float zmin = k(base, own ? 0x823EBA50 : 0x823EBA48);
  float x = cs.position.x, z = cs.position.z;
  if (x < k(base, 0x821CB124)) x = d(base, 0x823EBA40);
  if (z < zmin) z = zmin;
  if (x >= k(base, kBendFactor)) x = d(base, 0x823EBA28);
  if (z > zmax) z = zmax;
  cs.position.x = x;
  cs.position.z = z;
}

void clamp(PPCContext& ctx, uint8_t* base, uint32_t point, uint32_t side) {
  ctx.r3 = point;
  ctx.r4 = side;
  sub_82690DD8(ctx, base);
}

}  // namespace

// Moves player r3 for the frame by her action state, hands the frame's
// velocity on to the previous-velocity fields and, outside the replay view,
// keeps her inside her court half. A glide's clamp moves its start point and
// the player's ground marker with her.
PPC_FUNC_IMPL(__imp__sub_82690970) {
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  VolleyMoveTarget& ar = move_target(base, p);
  const uint8_t state = cs.action_state;
  const bool gliding = state == 2 || state == 3;
  if (gliding) {
    const VolleyPlayerRecord& vp = player_record(base, p);
    if (vp.aim_given == 1 && vp.delay12.get() != 0) glide(base, p, vp.delay12);
  } else if (state == 4) {
    ctx.r3 = cs.action;
    sub_8267C4A0(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      ctx.r3 = p;
      ctx.r4 = character_address(p) + offsetof(CharacterState, position);
      ctx.f1 = ar.plan_68.get();
      sub_82690E58(ctx, base);
      ar.plan_68 = ar.plan_68.get() + kFrameStep(base).get();
    }
  } else if (state == 0) {
    run(ctx, base, p);
  } else if (state == 1) {
    stand_clamp(ctx, base, p);
  }

  ar.second = ar.move;
  const float zero = k(base, kNeutralFloat);
  ar.move = {zero, zero, zero};
  guest::store_u32(base, kMovePlans + sizeof(VolleyMovePlan) * p + kMoveWord, 255);
  if (kReplayMode(base) == 1) return;

  const uint32_t side = kSideWord(base).get() ^ (p & 1);
  const uint32_t position = character_address(p) + offsetof(CharacterState, position);
  if (!gliding) {
    clamp(ctx, base, position, side);
    return;
  }
  const float x = cs.position.x, z = cs.position.z;
  clamp(ctx, base, position, side);
  const float dx = cs.position.x.get() - x;
  const float dz = cs.position.z.get() - z;
  ar.from.x = ar.from.x.get() + dx;
  ar.from.z = ar.from.z.get() + dz;
  marker(base, p).x = marker(base, p).x.get() + dx;
  marker(base, p).z = marker(base, p).z.get() + dz;
}

// Clamps the position at r3 into a court half: r4 nonzero the far half,
// 0 the near one. An x that is not a number goes to the low x bound.
PPC_FUNC_IMPL(__imp__sub_82690DD8) {
  auto& p = guest::at<VolleyVec3>(base, guest::r32(ctx.r3));
  const bool far = guest::r32(ctx.r4) != 0;
  const float zlo = k(base, far ? 0x8228BBA8 : 0x8220081C);
  const float zhi = k(base, far ? 0x8228B9D8 : 0x820B8E8C);
  float x = p.x, z = p.z;
  if (!(x - k(base, 0x82200274) >= 0.0f)) x = d(base, 0x823EBA60);
  if (z - zlo < 0.0f) z = zlo;
  if (x - k(base, 0x821CB16C) >= 0.0f) x = d(base, 0x823EBA58);
  p.x = x;
  if (z - zhi >= 0.0f) z = zhi;
  p.z = z;
}

// f1 = the weighted ground length of the path from the point at r3 to the
// point at r4 (x at +0, z at +8): a straight offset along one axis counts
// as it is; otherwise the offset's direction weights its length, with a
// logarithmic term for ratios at or above the floor constant.
PPC_FUNC_IMPL(__imp__sub_826912B8) {
  const auto& a = guest::at<VolleyVec3>(base, guest::r32(ctx.r3));
  const auto& b = guest::at<VolleyVec3>(base, guest::r32(ctx.r4));
  const float dx = a.x.get() - b.x.get();
  const float dz = a.z.get() - b.z.get();
  const float e = k(base, kAxisEpsilon);
  if (std::fabs(dx) <= e) {
    ctx.f1 = std::fabs(dz);
    return;
  }
  if (std::fabs(dz) <= e) {
    ctx.f1 = std::fabs(dx);
    return;
  }
  const float s = dx * dx + dz * dz;
  const float q = k(base, kUnitFloat) / s;
  const float wa = dx * dx * q;
  const float wb = dz * dz * q;
  const float ra = std::sqrt(wa), rb = std::sqrt(wb);
  const float sum = rb * wb + ra * wa;
  const float zero = k(base, kNeutralFloat);
  float log_term = zero;
  if (wa * wb > zero) {
    const float r = (rb + wb) / (ra - wa);
    if (r >= k(base, kLogFloor)) {
      log_term = velra::crt::math_unary(ctx, base, sub_829EF600, r) * wa * wb;
    }
  }
  ctx.f1 = (log_term + sum) * std::sqrt(s);
}

// Writes at r4 (x at +0, z at +8) the point of player r3's approach curve at
// approach time f1 (a negative time takes the record's own). The x term
// weights the end point early and the z term the start point late, so the
// path bends.
PPC_FUNC_IMPL(__imp__sub_82690E58) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t out = guest::r32(ctx.r4);
  const VolleyMoveTarget& ar = move_target(base, p);
  float t = static_cast<float>(ctx.f1);
  if (t < k(base, kNeutralFloat)) t = ar.plan_68;
  const float u = curve_parameter(ctx, base, p, t);
  const float w = k(base, kUnitFloat) - u;
  const float m = w * u;
  const float c = k(base, kBendFactor);
  auto& point = guest::at<VolleyVec3>(base, out);
  point.x = w * w * ar.from.x.get() + c * m * ar.contact.x.get() + u * u * ar.contact.x.get();
  point.z = w * w * ar.from.z.get() + c * m * ar.from.z.get() + u * u * ar.contact.z.get();
}

// r3 = the facing of player r3 along her approach curve at the record's
// approach time; a path with almost no x offset faces the net of her side.
PPC_FUNC_IMPL(__imp__sub_82690F48) {
  const uint32_t p = guest::r32(ctx.r3);
  const VolleyMoveTarget& ar = move_target(base, p);
  if (std::fabs(ar.from.x.get() - ar.contact.x.get()) < k(base, kStraightPath)) {
    ctx.r3 = kSideWord(base).get() == (p & 1) ? kAwayFromNet : kTowardNet;
    return;
  }
  const float u = curve_parameter(ctx, base, p, ar.plan_68);
  const float dx = ar.contact.x.get() - ar.from.x.get();
  const float dz = ar.contact.z.get() - ar.from.z.get();
  const float w = k(base, kUnitFloat) - u;
  const float c = k(base, kBendFactor);
  const float angle = velra::crt::math_atan2(ctx, base, -(c * u * dz), c * w * dx);
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(k(base, kAngleScale) * angle));
}
