// Pose block copy, combine and blend: the whole and masked copies of a
// PoseBlock, the combine that takes one pose or blends two, and the blend
// proper, which walks the channel table and blends each selected group by its
// kind. The per-kind blends sit in one table that the blend walks; kinds 2, 3
// and 4 are routines of their own that take the group's floats and the two
// weights {a, b}. Constants come from the game image.
#include <cmath>

#include "platform/crt/crt.h"
#include "scene/character_motion/pose_blocks.h"
#include "scene/character_motion/work_matrix.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::r32;
using guest::store_f32;

constexpr uint32_t kZero = 0x823E9434;        // K0
constexpr uint32_t kOne = 0x82063DE0;         // K1
constexpr uint32_t kMidpoint = 0x820BD90C;    // KM
constexpr uint32_t kTurnLow = 0x823EB8E8;     // KLO
constexpr uint32_t kHalfTurn = 0x82064320;    // KHALF
constexpr uint32_t kFullTurn = 0x821E0854;    // KFULL
constexpr uint32_t kWrapPeriod = 0x823EB7E8;  // KWRAP (double)
constexpr uint32_t kAllGroups = 0xFFFF;

float f(double value) { return static_cast<float>(value); }

float sine(PPCContext& ctx, uint8_t* base, float x) { return velra::crt::math_sin(ctx, base, x); }
float cosine(PPCContext& ctx, uint8_t* base, float x) { return velra::crt::math_cos(ctx, base, x); }
float arctan2(PPCContext& ctx, uint8_t* base, float y, float x) {
  return velra::crt::math_atan2(ctx, base, y, x);
}

struct Vec3 {
  float x, y, z;
};

// The unit direction of (pitch, yaw) as kinds 2 and 3 read it, each component
// scaled by w first (w = 1 leaves it as it is).
Vec3 direction(PPCContext& ctx, uint8_t* base, uint32_t angles, float w) {
  const float p = load_f32(base, angles), y = load_f32(base, angles + 4);
  const float cp = w * cosine(ctx, base, p);
  const float sp = w * sine(ctx, base, p);
  const float sy = sine(ctx, base, y), cy = cosine(ctx, base, y);
  return {cp * sy, -sp, cp * cy};
}

// Pitch and yaw of v back into the two floats at d.
void store_direction(PPCContext& ctx, uint8_t* base, uint32_t d, const Vec3& v) {
  const float horizontal = std::sqrt(guest::fma(v.z, v.z, v.x * v.x));
  store_f32(base, d, arctan2(ctx, base, -v.y, horizontal));
  store_f32(base, d + 4, arctan2(ctx, base, v.x, v.z));
}

// What the blend hands each group: the floats of A, B and the destination,
// the address of {a, b} and the kind-0 weights.
struct GroupBlend {
  uint32_t d, a, b;
  uint32_t weights;
  float wa, wb;
  bool two_weights;  // f2 was not K0
};

void blend_position(PPCContext&, uint8_t* base, const GroupBlend& g) {
  auto at = [&](uint32_t p, uint32_t i) { return load_f32(base, p + 4 * i); };
  store_f32(base, g.d, guest::fma(at(g.a, 0), g.wa, at(g.b, 0) * g.wb));
  float height;
  if (!g.two_weights) {
    height = guest::fma(at(g.b, 1), g.wb, at(g.a, 1) * g.wa);
  } else {
    const float m = (at(g.a, 1) + at(g.b, 1)) * load_f32(base, kMidpoint);
    height = m + guest::fma(at(g.b, 1) - m, g.wb, (at(g.a, 1) - m) * g.wa);
  }
  store_f32(base, g.d + 4, height);
  store_f32(base, g.d + 8, guest::fma(at(g.b, 2), g.wb, at(g.a, 2) * g.wa));
}

void blend_angles(PPCContext& ctx, uint8_t* base, const GroupBlend& g) {
  const float b = load_f32(base, g.weights + 4);
  guest::Frame frame(ctx, base, 224);
  const uint32_t ma = frame.local(80), mb = frame.local(144);
  ctx.r3 = ma;
  ctx.r4 = g.a;
  sub_8262C9E0(ctx, base);
  ctx.r3 = mb;
  ctx.r4 = g.b;
  sub_8262C9E0(ctx, base);
  ctx.r3 = kWorkMatrix;
  ctx.r4 = ma;
  ctx.r5 = mb;
  ctx.f1 = b;
  guest::call_indirect(ctx, base, 0x8262C8C0);
  ctx.r3 = kWorkMatrix;
  ctx.r4 = g.d;
  sub_8262CB70(ctx, base);
}

// Kinds 2, 3 and 4 through their own routines (r3 = D, r4 = A, r5 = B,
// r6 = {a, b}).
template <void (*Routine)(PPCContext&, uint8_t*)>
void blend_by_routine(PPCContext& ctx, uint8_t* base, const GroupBlend& g) {
  ctx.r3 = g.d;
  ctx.r4 = g.a;
  ctx.r5 = g.b;
  ctx.r6 = g.weights;
  Routine(ctx, base);
}

// The shorter way round from A's angle to B's.
void blend_angle(PPCContext& ctx, uint8_t* base, const GroupBlend& g) {
  const float a0 = load_f32(base, g.a);
  const float b = load_f32(base, g.weights + 4);
  const float full = load_f32(base, kFullTurn);
  const double period = guest::load_f64(base, kWrapPeriod);
  float d = load_f32(base, g.b) - a0;
  if (!(d > load_f32(base, kTurnLow))) {
    d = f(full - velra::crt::math_fmod(ctx, base, -d, period));
  } else if (d >= full) {
    d = f(velra::crt::math_fmod(ctx, base, d, period));
  }
  if (d >= load_f32(base, kHalfTurn)) d = d - full;
  store_f32(base, g.d, guest::fma(d, b, a0));
}

using KindBlend = void (*)(PPCContext&, uint8_t*, const GroupBlend&);
constexpr KindBlend kKindBlends[kKindCount] = {
    blend_position,
    blend_angles,
    blend_by_routine<sub_82512508>,
    blend_by_routine<sub_82512780>,
    blend_by_routine<sub_82512688>,
    blend_angle,
};

}  // namespace

// Copies PoseBlock r4 into r3: the 60 floats, then the words +0, +4, +8.
PPC_FUNC_IMPL(__imp__sub_82512108) {
  const uint32_t d = r32(ctx.r3), s = r32(ctx.r4);
  guest::copy_guest(base, d + kPoseChannels, s + kPoseChannels, 4 * kPoseChannelCount);
  guest::copy_guest(base, d, s, kPoseChannels);
}

// Copies the floats of every channel group whose mask shares a bit with r5
// from PoseBlock r4 into r3; r5 = 0xFFFF copies the whole block, header too.
PPC_FUNC_IMPL(__imp__sub_82512030) {
  const uint32_t d = r32(ctx.r3), s = r32(ctx.r4), mask = r32(ctx.r5);
  if (mask == 0) return;
  if (mask == kAllGroups) {
    sub_82512108(ctx, base);
    return;
  }
  uint32_t offset = kPoseChannels;
  for (uint32_t i = 0; i < kChannelGroups; ++i) {
    const ChannelGroup group = channel_group(base, i);
    if ((group.mask & mask) != 0) guest::copy_guest(base, d + offset, s + offset, 4 * group.count);
    offset += 4 * group.count;
  }
}

// Pose r3 from poses A (r4) and B (r5): mode r6 = 0 takes A, 1 takes B, any
// other blends them with weight f1 (second weight f2). Groups only one pose
// holds, or that the weight leaves wholly to one side (w <= K0: A's, w >= K1:
// B's), are copied; the groups both keep are blended.
PPC_FUNC_IMPL(__imp__sub_825121A0) {
  const uint32_t d = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5);
  const uint32_t mode = r32(ctx.r6);
  const double w = ctx.f1, second = ctx.f2;
  if (mode == 0 || mode == 1) {
    ctx.r4 = mode == 0 ? a : b;
    sub_82512108(ctx, base);
    return;
  }
  uint32_t mask_a = guest::load_u32(base, a + kPoseMask);
  uint32_t mask_b = guest::load_u32(base, b + kPoseMask);
  guest::store_u32(base, d + kPoseWord0, 0);
  guest::store_u32(base, d + kPoseFlags, 0);
  guest::store_u32(base, d + kPoseMask, mask_a | mask_b);
  const float wf = f(w);
  if (!(wf > load_f32(base, kZero))) mask_b &= ~mask_a;
  if (!(wf < load_f32(base, kOne))) mask_a &= ~mask_b;
  if (mask_a != mask_b) {
    ctx.r3 = d;
    ctx.r4 = a;
    ctx.r5 = mask_a & ~mask_b;
    sub_82512030(ctx, base);
    ctx.r3 = d;
    ctx.r4 = b;
    ctx.r5 = mask_b & ~mask_a;
    sub_82512030(ctx, base);
  }
  ctx.r3 = d;
  ctx.r4 = a;
  ctx.r5 = b;
  ctx.r6 = mask_a & mask_b;
  ctx.f1 = w;
  ctx.f2 = second;
  sub_82512260(ctx, base);
}

// Blends the groups of poses A (r4) and B (r5) selected by mask r6 into pose
// r3 (which may be A or B). f2 = K0: B gets weight f1 and A the rest;
// otherwise f2 and f1 are the weights of A and B, normalised for every kind
// but the positions, whose horizontal parts add up unnormalised. Groups of
// kinds above 5 are left alone; kind 1 leaves its result in the current
// matrix.
PPC_FUNC_IMPL(__imp__sub_82512260) {
  const uint32_t d = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5), mask = r32(ctx.r6);
  const float w = f(ctx.f1), second = f(ctx.f2);
  const float one = load_f32(base, kOne);
  GroupBlend g{};
  float wa, wb;
  g.two_weights = second != load_f32(base, kZero);
  if (!g.two_weights) {
    wa = one - w;
    wb = w;
    g.wa = wa;
    g.wb = w;
  } else {
    const float r = one / (w + second);
    wa = r * second;
    wb = r * w;
    g.wa = second;
    g.wb = w;
  }
  guest::Frame frame(ctx, base, 112);
  g.weights = frame.local(80);
  store_f32(base, g.weights, wa);
  store_f32(base, g.weights + 4, wb);
  uint32_t offset = kPoseChannels;
  for (uint32_t i = 0; i < kChannelGroups; ++i) {
    const ChannelGroup group = channel_group(base, i);
    if ((group.mask & mask) != 0 && group.kind < kKindCount) {
      g.d = d + offset;
      g.a = a + offset;
      g.b = b + offset;
      kKindBlends[group.kind](ctx, base, g);
    }
    offset += 4 * group.count;
  }
}

// Kind 2: spherical interpolation by b (r6 +4) of the directions (pitch, yaw)
// at r4 and r5 into r3; directions too close to parallel keep A's.
PPC_FUNC_IMPL(__imp__sub_82512508) {
  const uint32_t d = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5), weights = r32(ctx.r6);
  const float wb = load_f32(base, weights + 4);
  const float one = load_f32(base, kOne);
  const Vec3 va = direction(ctx, base, a, one), vb = direction(ctx, base, b, one);
  const float dot = guest::fma(va.z, vb.z, guest::fma(va.y, vb.y, va.x * vb.x));
  const float t = velra::crt::math_acos(ctx, base, dot);
  const float s = sine(ctx, base, t);
  Vec3 v = va;
  if (s > load_f32(base, kZero)) {
    const float r = one / s;
    const float ca = sine(ctx, base, (one - wb) * t) * r;
    const float cb = sine(ctx, base, wb * t) * r;
    v = {guest::fma(cb, vb.x, ca * va.x), guest::fma(cb, vb.y, ca * va.y),
         guest::fma(cb, vb.z, ca * va.z)};
  }
  store_direction(ctx, base, d, v);
}

// Kind 3: the weighted sum a * A + b * B of the directions at r4 and r5 into
// r3 (weights {a, b} at r6); equal directions copy B as it stands.
PPC_FUNC_IMPL(__imp__sub_82512780) {
  const uint32_t d = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5), weights = r32(ctx.r6);
  if (load_f32(base, a) == load_f32(base, b) && load_f32(base, a + 4) == load_f32(base, b + 4)) {
    guest::copy_guest(base, d, b, 8);
    return;
  }
  const Vec3 va = direction(ctx, base, a, load_f32(base, weights));
  const Vec3 vb = direction(ctx, base, b, load_f32(base, weights + 4));
  store_direction(ctx, base, d, {va.x + vb.x, va.y + vb.y, va.z + vb.z});
}

// Kind 4: linear interpolation by b (r6 +4) of the directions at r4 and r5,
// in the axis convention (-cos p sin y, sin p, cos p cos y), into r3.
PPC_FUNC_IMPL(__imp__sub_82512688) {
  const uint32_t d = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5), weights = r32(ctx.r6);
  const float wb = load_f32(base, weights + 4);
  guest::Frame frame(ctx, base, 128);
  const uint32_t sc = frame.local(80);  // sine, cosine pairs of the four angles
  const uint32_t angles[4] = {a, a + 4, b, b + 4};
  for (uint32_t i = 0; i < 4; ++i) {
    ctx.f1 = load_f32(base, angles[i]);
    ctx.r4 = sc + 8 * i;
    ctx.r5 = sc + 8 * i + 4;
    sub_8262C240(ctx, base);
  }
  auto sin_of = [&](uint32_t i) { return load_f32(base, sc + 8 * i); };
  auto cos_of = [&](uint32_t i) { return load_f32(base, sc + 8 * i + 4); };
  const Vec3 ua{-(cos_of(0) * sin_of(1)), sin_of(0), cos_of(0) * cos_of(1)};
  const Vec3 ub{-(cos_of(2) * sin_of(3)), sin_of(2), cos_of(2) * cos_of(3)};
  const Vec3 u{guest::fma(wb, ub.x - ua.x, ua.x), guest::fma(wb, ub.y - ua.y, ua.y),
               guest::fma(wb, ub.z - ua.z, ua.z)};
  const float horizontal = std::sqrt(guest::fma(u.z, u.z, u.x * u.x));
  store_f32(base, d, arctan2(ctx, base, u.y, horizontal));
  store_f32(base, d + 4, arctan2(ctx, base, -u.x, u.z));
}
