// The creature step engine over its rows.
#include "scene/crowd_scenes/creature_step.h"

#include <array>

#include "guest.h"
#include "platform/crt/crt.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using Lanes = std::array<float, 4>;
using scene_timeline::lane_add;
using scene_timeline::lane_dot3;
using scene_timeline::lane_fma;
using scene_timeline::lane_length3;
using scene_timeline::lane_mul;
using scene_timeline::lane_sub;

// Applies one row to one creature record in guest memory, in a fixed order: constant turn, forward
// move, steering. Each stage stores its result before the next one loads, so a move uses the
// heading just turned, and steering measures from the position just moved. The move and the
// steering each rebuild the heading rotation in one scratch matrix owned by the entry function's
// frame.
constexpr uint32_t kFrameStep = 0x833B84CC;
constexpr uint32_t kRest = 0x823E9434;          // k: the lanes a step leaves at rest
constexpr uint32_t kTrackedPoint = 0x833B5700;  // translation of matrix 15 of the first block
constexpr uint32_t kAngleUnits = 0x823EB96C;    // radians to the tolerance's angle units
constexpr uint32_t kNearRate = 0x82063DE0;      // turn rate while the angle is below k
constexpr uint32_t kFarRate = 0x8228B9B0;
constexpr uint32_t kRotationY = 0x82417A58;
constexpr uint32_t kHeading = 16;

Lanes load_lanes(const uint8_t* base, uint32_t at) {
  return {load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8),
          load_f32(base, at + 12)};
}
void store_lanes(uint8_t* base, uint32_t at, const Lanes& v) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, at + 4 * i, v[i]);
}

// x row0 + y row1 + z row2 + row3 of the matrix at `m`.
Lanes transform(const uint8_t* base, uint32_t m, float x, float y, float z) {
  Lanes out = load_lanes(base, m + 48);
  const Lanes r0 = load_lanes(base, m), r1 = load_lanes(base, m + 16),
              r2 = load_lanes(base, m + 32);
  // The sum starts from row 3 and adds x, y and z in that order; float rounding makes the order
  // part of the result.
  for (uint32_t i = 0; i < 4; ++i) {
    out[i] = lane_fma(x, r0[i], out[i]);
    out[i] = lane_fma(y, r1[i], out[i]);
    out[i] = lane_fma(z, r2[i], out[i]);
  }
  return out;
}

// R(H.y) into the 64-byte buffer `m`.
void heading_matrix(PPCContext& ctx, uint8_t* base, uint32_t creature, uint32_t m) {
  // This overwrites r3, so callers must already hold the creature address in a local.
  ctx.r3 = m;
  ctx.f1 = load_f32(base, creature + kHeading + 4);
  guest::call_indirect(ctx, base, kRotationY);
}

void move_forward(PPCContext& ctx, uint8_t* base, uint32_t creature, uint32_t m, float rate) {
  const float k = load_f32(base, kRest);
  heading_matrix(ctx, base, creature, m);
  // Travel is along the local x axis, whereas steering faces along local z. Row 3 is part of the
  // result, so any translation in the matrix would be added to the position as well.
  const Lanes step = transform(base, m, lane_mul(rate, load_f32(base, kFrameStep)), k, k);
  Lanes p = load_lanes(base, creature);
  for (uint32_t i = 0; i < 4; ++i) p[i] = lane_add(p[i], step[i]);
  store_lanes(base, creature, p);
}

void steer(PPCContext& ctx, uint8_t* base, uint32_t creature, uint32_t m,
           const CreatureStepRow& row) {
  const float k = load_f32(base, kRest);
  heading_matrix(ctx, base, creature, m);
  const Lanes facing = transform(base, m, k, k, load_f32(base, row.facing));
  const Lanes target = load_lanes(base, kTrackedPoint), p = load_lanes(base, creature);
  Lanes d{};
  for (uint32_t i = 0; i < 4; ++i) d[i] = lane_sub(target[i], p[i]);
  // Dividing by both lengths means only the directions matter, not the distance or the size of the
  // facing value. Product and quotient stay in double and round to float once.
  const double lengths = double{lane_length3(d)} * double{lane_length3(facing)};
  const float cosine = static_cast<float>(double{lane_dot3(d, facing)} / lengths);
  const float angle = velra::crt::math_acos(ctx, base, cosine);
  int32_t units = guest::to_s32(static_cast<float>(load_f32(base, kAngleUnits) * angle));
  // The negation of a non-positive value: the NaN word 0x80000000 stays negative.
  if (units <= 0) units = static_cast<int32_t>(0u - static_cast<uint32_t>(units));
  // The bound is inclusive: with a tolerance of 5, 5 units leave the heading alone and 6 turn it.
  // 0x80000000 negates to itself, the lowest int32, so it returns here for every tolerance.
  if (units <= row.tolerance) return;
  // The arc cosine does not tell left from right, so the sense of the turn comes only from the
  // signs of the rates.
  const float rate = load_f32(base, angle < k ? kNearRate : kFarRate);
  const Lanes change{k, lane_mul(load_f32(base, row.heading_rate), load_f32(base, kFrameStep)), k,
                     k};
  Lanes h = load_lanes(base, creature + kHeading);
  for (uint32_t i = 0; i < 4; ++i) h[i] = lane_fma(rate, change[i], h[i]);
  store_lanes(base, creature + kHeading, h);
}

}  // namespace

void creature_step(PPCContext& ctx, uint8_t* base, const CreatureStepRow& row) {
  const uint32_t creature = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  // The 64-byte matrix spans 0x50 to 0x8F, inside the 0xA0-byte frame.
  const uint32_t m = frame.local(0x50);
  // The field is a guest address, so 0 skips the stage, while an address holding 0.0 still runs
  // it.
  if (row.turn_rate != 0) {
    const float k = load_f32(base, kRest);
    const Lanes change{k, lane_mul(load_f32(base, row.turn_rate), load_f32(base, kFrameStep)), k,
                       k};
    Lanes h = load_lanes(base, creature + kHeading);
    for (uint32_t i = 0; i < 4; ++i) h[i] = lane_add(h[i], change[i]);
    store_lanes(base, creature + kHeading, h);
  }
  if (row.forward_rate != 0) move_forward(ctx, base, creature, m, load_f32(base, row.forward_rate));
  if (row.facing != 0) steer(ctx, base, creature, m, row);
}

}  // namespace velra::game::location_scenes
