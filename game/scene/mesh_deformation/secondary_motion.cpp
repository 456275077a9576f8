// Secondary motion of the four character slots: three damped spring points
// per slot that react to the movement of the character's bones. They run in
// whole steps at a fixed rate (a step accumulator collects the game's frame
// step, the leftover fraction interpolates the display between the last two
// step results), and a recipe turns the displayed displacement into the
// slot's two sides of seven blend weights and a 48-byte summary.
#include "velra_pch.h"

#include "core/engine/shader_state.h"
#include "render/model_slots/model_slot_math.h"
#include "scene/mesh_deformation/secondary_motion.h"

namespace {

using namespace velra::game::deformation;
namespace engine = velra::game::engine;
using engine::load_vec4;
using engine::Mat4;
using engine::store_vec4;
using engine::Vec4;
using velra::game::model_slots::add;
using velra::game::model_slots::flush;
using velra::game::model_slots::length3;
using velra::game::model_slots::mul;
using velra::game::model_slots::splat;
using velra::game::model_slots::sub;

// Floats of the game image.
constexpr uint32_t kK0 = 0x823E9434;         // zero of the sign tests and resets
constexpr uint32_t kK1 = 0x82063DE0;         // unit weight
constexpr uint32_t kRiseLimit = 0x821CB0B8;  // length change that holds the timer
constexpr uint32_t kFallLimit = 0x8228A500;
constexpr uint32_t kKZ = 0x820BD90C;  // point 0's timer factor, z of the override damping
constexpr uint32_t kDefaultDampingX = 0x821CD7A4;
constexpr uint32_t kDefaultDampingY = 0x821CE620;

// Vectors filled by the static initialisers.
constexpr uint32_t kReference = 0x83C0A700;        // G
constexpr uint32_t kReferenceFactor = 0x83C0A710;  // KG
constexpr uint32_t kVelocityLow = 0x83C0A720, kVelocityHigh = 0x83C0A730;
constexpr uint32_t kPositionFactors = 0x83C0A740;  // A[i]
constexpr uint32_t kDampings = 0x83C0A770;         // C[i]
constexpr uint32_t kChangeFactors = 0x83C0A7A0;    // B[i]
constexpr uint32_t kDisplacementLow = 0x83C0A7D0, kDisplacementHigh = 0x83C0A7E0;
constexpr uint32_t kPointOffsets = 0x83C0A7F0;  // O[k]

constexpr uint32_t kPointBones = 0x82C37D8C;  // u32 bone number of each point
constexpr uint32_t kRateTable = 0x82D63A10;   // f32
// The rate table ends where the default element stream of the slot build
// begins (0x82D63A98): a rate index past its 34 words names no rate.
constexpr uint32_t kRateCount = 34;
constexpr uint32_t kFrameStep = 0x833B84CC;  // f32
constexpr uint32_t kBoneMatrices = 0x833B5310;
constexpr uint32_t kBoneMatrixSetSize = 2048;
constexpr uint32_t kCharacterPresence = 0x833B852A;  // u8 per CharacterState (152 bytes)
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kSlotEnabled = 0x833B8510;  // u8 per slot
constexpr uint32_t kPauseByte = 0x833B74B1;

constexpr int32_t kHoldSteps = 10;
// The tables A, B and C hold three parameter sets each.
constexpr uint32_t kParameterSets = 3;
// Whole steps one runner call runs at most. The frame step is the game's
// speed (1 at normal speed), so this covers sixteen times normal speed; the
// steps of a larger accumulator are dropped with its whole part, so a huge or
// infinite one cannot stall the frame.
constexpr int32_t kMaxStepsPerCall = 16;

float image_float(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

SecondaryMotionSlot& motion_slot(uint8_t* base, uint32_t s) {
  return guest::at<SecondaryMotionSlot>(base, secondary_motion_slot_address(s));
}
uint32_t point_address(uint32_t s, uint32_t k) {
  return secondary_motion_slot_address(s) + static_cast<uint32_t>(sizeof(SecondaryMotionPoint)) * k;
}
constexpr uint32_t kShown = offsetof(SecondaryMotionPoint, shown);
constexpr uint32_t kCurrent = offsetof(SecondaryMotionPoint, current);
constexpr uint32_t kPrevious = offsetof(SecondaryMotionPoint, previous);
constexpr uint32_t kVelocity = offsetof(SecondaryMotionPoint, velocity);
constexpr uint32_t kAnchor = offsetof(SecondaryMotionPoint, anchor);
constexpr uint32_t kDrift = offsetof(SecondaryMotionPoint, drift);

// a * b + c lane by lane, each lane rounded once.
Vec4 fused(const Vec4& a, const Vec4& b, const Vec4& c) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) out[l] = flush(guest::fma(a[l], b[l], c[l]));
  return out;
}

Mat4 point_bone(const uint8_t* base, uint32_t c, uint32_t k) {
  const uint32_t bone = guest::load_u32(base, kPointBones + 4 * k);
  return engine::load_mat4(base, kBoneMatrices + kBoneMatrixSetSize * c + 64 * bone);
}

// x * row0 + y * row1 + z * row2 (+ row3 for a point).
Vec4 as_point(const Mat4& m, const Vec4& v) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 engine::row(m, 3), v[0], v[1], v[2]);
}
Vec4 as_direction(const Mat4& m, const Vec4& v) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 splat(0.0f), v[0], v[1], v[2]);
}

// The damping of a step: the parameter set's own unless an override is set,
// else the overridden lanes with defaults for the others.
Vec4 damping(const uint8_t* base, const SecondaryMotionSlot& r, uint32_t set) {
  const uint32_t flags = r.overrides;
  if (flags == 0) return load_vec4(base, kDampings + 16 * set);
  return {
      (flags & kDampingXOverride) != 0 ? float(r.damping_x) : image_float(base, kDefaultDampingX),
      (flags & kDampingYOverride) != 0 ? float(r.damping_y) : image_float(base, kDefaultDampingY),
      image_float(base, kKZ), image_float(base, kK0)};
}

}  // namespace

// Point reset of slot r4 = s for character slot r3 = c: when a reset is
// requested, takes one request and puts the three points at rest at their
// anchors (zero displacement and velocity, timer K0), and sets the step
// accumulator to K1.
PPC_FUNC_IMPL(__imp__sub_82489C40) {
  const uint32_t c = guest::r32(ctx.r3), s = guest::r32(ctx.r4);
  SecondaryMotionSlot& r = motion_slot(base, s);
  if (r.reset_requests == 0) return;
  r.reset_requests = r.reset_requests - 1;
  const Vec4 zero = splat(0.0f);
  for (uint32_t k = 0; k < kMotionPointCount; ++k) {
    const uint32_t p = point_address(s, k);
    for (uint32_t field : {kPrevious, kVelocity, kCurrent, kShown})
      store_vec4(base, p + field, zero);
    store_vec4(base, p + kAnchor,
               as_point(point_bone(base, c, k), load_vec4(base, kPointOffsets + 16 * k)));
    store_vec4(base, p + kDrift, zero);
    r.points[k].timer = image_float(base, kK0);
  }
  r.accumulator = image_float(base, kK1);
}

// One fixed step of slot r4 = s for character slot r3 = c. Each point sees
// how its last anchor moved in its bone's frame, springs toward that with the
// parameter set's factors, is damped and clamped to the displacement bounds;
// a lane that reaches a bound loses its velocity. A sudden change of a
// point's displacement length holds point 0's timer for ten steps; while it
// runs, point 0 is also pulled toward point 1. A parameter set index past the
// three sets runs no step (nothing changes); a rate index past the rate table
// leaves point 0's timer and pull out, as for the other points.
PPC_FUNC_IMPL(__imp__sub_82489D68) {
  const uint32_t c = guest::r32(ctx.r3), s = guest::r32(ctx.r4);
  SecondaryMotionSlot& r = motion_slot(base, s);
  const uint32_t set = r.parameter_set;
  if (set >= kParameterSets) return;
  for (uint32_t k = 0; k < kMotionPointCount; ++k) {
    const uint32_t p = point_address(s, k);
    store_vec4(base, p + kPrevious, load_vec4(base, p + kCurrent));
  }
  const Vec4 reference = load_vec4(base, kReference);
  for (uint32_t k = 0; k < kMotionPointCount; ++k) {
    const uint32_t p = point_address(s, k);
    SecondaryMotionPoint& point = r.points[k];
    const Vec4 offset = load_vec4(base, kPointOffsets + 16 * k);
    const Mat4 m = point_bone(base, c, k);
    const Mat4 n = engine::scene_inverse(ctx, base, m);

    const Vec4 a = as_point(n, load_vec4(base, p + kAnchor));
    const Vec4 e = sub(as_direction(n, reference), reference);
    const Vec4 d = sub(a, offset);
    const Vec4 previous_d = load_vec4(base, p + kDrift);
    const Vec4 current = load_vec4(base, p + kCurrent);
    const Vec4 spring = fused(load_vec4(base, kChangeFactors + 16 * set), sub(d, previous_d),
                              mul(load_vec4(base, kPositionFactors + 16 * set), current));
    const float delta = length3(d) - length3(previous_d);
    store_vec4(base, p + kAnchor, as_point(m, offset));
    store_vec4(base, p + kDrift, d);

    if (delta > image_float(base, kRiseLimit) && point.hold <= kHoldSteps - 1)
      point.hold = kHoldSteps;
    if (delta < image_float(base, kFallLimit) && point.hold <= kHoldSteps - 1)
      point.hold = kHoldSteps;

    Vec4 extra = mul(load_vec4(base, kReferenceFactor), e);
    if (point.hold > 0) {
      point.hold = point.hold - 1;
      point.timer = image_float(base, kK0);
    } else if (k == 0 && point.rate < kRateCount) {
      const float rate = guest::load_f32(base, kRateTable + 4 * point.rate);
      const float t = (rate + float(point.timer)) * image_float(base, kKZ);
      point.timer = t;
      const Vec4 toward = sub(load_vec4(base, point_address(s, 1) + kCurrent), current);
      extra = fused(splat(t), toward, extra);
    }

    Vec4 v = add(load_vec4(base, p + kVelocity), spring);
    const Vec4 candidate = add(add(current, v), extra);
    v = mul(v, damping(base, r, set));

    const Vec4 low = load_vec4(base, kDisplacementLow), high = load_vec4(base, kDisplacementHigh);
    const Vec4 v_low = load_vec4(base, kVelocityLow), v_high = load_vec4(base, kVelocityHigh);
    Vec4 placed, velocity;
    for (int l = 0; l < 4; ++l) {
      const bool below_high = candidate[l] < high[l];
      const float capped = below_high ? candidate[l] : high[l];
      const bool above_low = low[l] < capped;
      placed[l] = above_low ? capped : low[l];
      const float raised = v_low[l] < v[l] ? v[l] : v_low[l];
      velocity[l] = below_high && above_low ? (raised < v_high[l] ? raised : v_high[l]) : 0.0f;
    }
    store_vec4(base, p + kCurrent, placed);
    store_vec4(base, p + kVelocity, velocity);
  }
}

// Blend-weight recipe of slot r3 = s: from the z and x lanes of point 2's
// displayed displacement (bx, cz) and the y lanes of points 0 and 1 (d0, d1)
// it writes both sides of the slot's BlendWeightSet (one directional weight
// per input, chosen by its sign, and the neutral weight K1 minus their
// magnitudes, not clamped) and the slot's DeformRecipeOutput.
PPC_FUNC_IMPL(__imp__sub_8248A348) {
  const uint32_t s = guest::r32(ctx.r3);
  const SecondaryMotionSlot& r = motion_slot(base, s);
  auto& weights = guest::at<BlendWeightSet>(base, blend_weight_set_address(s));
  auto& summary = guest::at<DeformRecipeOutput>(base, deform_recipe_output_address(s));
  const float k0 = image_float(base, kK0), k1 = image_float(base, kK1);
  const float bx = r.points[2].shown[2], cz = r.points[2].shown[0];
  const float ds[2] = {r.points[0].shown[1], r.points[1].shown[1]};

  const bool bx_positive = bx > k0;
  const int32_t ib = bx_positive ? 2 : 3;
  const float abs_bx = bx_positive ? bx : -bx;
  const bool cz_negative = cz < k0;
  const int32_t ic = cz_negative ? 4 : 1;
  const float abs_cz = cz_negative ? -cz : cz;
  const float sum_bc = abs_cz + abs_bx;

  summary.indices[0] = ic;
  summary.indices[1] = ib;
  for (int j = 0; j < 2; ++j) {
    for (auto& w : weights.sides[j]) w = 0.0f;
    const bool d_negative = ds[j] < k0;
    const int32_t id = d_negative ? 5 : 6;
    const float abs_d = d_negative ? -ds[j] : ds[j];
    const float w = k1 - (abs_d + sum_bc);
    weights.sides[j][0] = w;
    weights.sides[j][ic] = abs_cz;
    weights.sides[j][ib] = abs_bx;
    weights.sides[j][id] = abs_d;
    summary.indices[2 + j] = id;
    const float side[4] = {w, abs_cz, abs_bx, abs_d};
    for (int l = 0; l < 4; ++l) summary.sides[j][l] = side[l];
  }
}

// Full reset of slot r3 = s: the next runner call puts the points at rest,
// and the summary gets the recipe's result for all-zero inputs. The blend
// weights keep their values until the recipe runs again.
PPC_FUNC_IMPL(__imp__sub_8248A530) {
  const uint32_t s = guest::r32(ctx.r3);
  motion_slot(base, s).reset_requests = 1;
  auto& summary = guest::at<DeformRecipeOutput>(base, deform_recipe_output_address(s));
  const int32_t indices[4] = {1, 3, 6, 6};
  for (int i = 0; i < 4; ++i) summary.indices[i] = indices[i];
  for (auto& side : summary.sides) {
    side[0] = image_float(base, kK1);
    for (int l = 1; l < 4; ++l) side[l] = image_float(base, kK0);
  }
}

// Per-frame runner of slot r4 = s for character slot r3 = c (not while the
// character is absent, the slot disabled or the game paused): serves a reset
// request, adds the frame step to the accumulator, runs as many whole steps
// as it holds and keeps the fraction, shows each point between its last two
// results by that fraction, and runs the recipe. An accumulator below 1 (or
// negative, or not a number) runs no step and stays as it is; a negative one
// extrapolates the display behind the older result. At most
// kMaxStepsPerCall steps run; the whole part leaves the accumulator all the
// same.
PPC_FUNC_IMPL(__imp__sub_8248A640) {
  const uint32_t c = guest::r32(ctx.r3), s = guest::r32(ctx.r4);
  if (guest::load_u8(base, kCharacterPresence + kCharacterStateSize * c) == 0 ||
      guest::load_u8(base, kSlotEnabled + s) == 0 || guest::load_u8(base, kPauseByte) != 0)
    return;
  ctx.r3 = c;
  ctx.r4 = s;
  sub_82489C40(ctx, base);
  SecondaryMotionSlot& r = motion_slot(base, s);
  const float accumulator = float(r.accumulator) + guest::load_f32(base, kFrameStep);
  r.accumulator = accumulator;
  const int32_t steps = guest::to_s32(accumulator);
  if (steps > 0) {
    r.accumulator = accumulator - static_cast<float>(steps);
    const int32_t run = steps < kMaxStepsPerCall ? steps : kMaxStepsPerCall;
    for (int32_t i = 0; i < run; ++i) {
      ctx.r3 = c;
      ctx.r4 = s;
      sub_82489D68(ctx, base);
    }
  }
  const float f = r.accumulator;
  for (uint32_t k = 0; k < kMotionPointCount; ++k) {
    const uint32_t p = point_address(s, k);
    const Vec4 old = load_vec4(base, p + kPrevious);
    store_vec4(base, p + kShown, fused(sub(load_vec4(base, p + kCurrent), old), splat(f), old));
  }
  ctx.r3 = s;
  sub_8248A348(ctx, base);
}
