// The time a player needs to approach a point and take up the ball there:
// the walk time to it plus the first phase of the approach action (540 to
// walk up, 541 to run up when the ground measure to the point is beyond a
// limit) plus the approach allowance of the parameter record in use.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

namespace velra::game::volleyball {

constexpr uint32_t kApproachParamsFirst = 0x82ADE03C;  // in use when its u16 +0 is 542
constexpr uint32_t kApproachParamsSecond = 0x82ADE1AC;
constexpr uint16_t kApproachParamsMark = 542;
constexpr uint16_t kWalkUp = 540;
constexpr uint16_t kRunUp = 541;
constexpr uint32_t kRunUpWalkRate = 0x823EC0EC;  // walk rate with the run-up

// The allowance (+8) of the approach parameter record in use.
inline float approach_allowance(const uint8_t* base) {
  const uint32_t record = guest::load_u16(base, kApproachParamsFirst) == kApproachParamsMark
                              ? kApproachParamsFirst
                              : kApproachParamsSecond;
  return guest::load_f32(base, record + 8);
}

struct Approach {
  uint16_t action;  // 540 or 541
  float walk;       // walk time
  float fixed;      // first phase of the action plus the allowance
  float total;      // fixed + walk
};

// The approach from the point at `from` to the point at `to`; the run-up is
// taken when the ground measure is above the float at `run_limit` (not for
// a NaN measure).
inline Approach approach_to(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to,
                            uint32_t run_limit) {
  ctx.r3 = from;
  ctx.r4 = to;
  sub_826912B8(ctx, base);
  const bool run = static_cast<float>(ctx.f1) > guest::load_f32(base, run_limit);
  Approach a{};
  a.action = run ? kRunUp : kWalkUp;
  ctx.r3 = from;
  ctx.r4 = to;
  ctx.f1 = guest::load_f32(base, run ? kRunUpWalkRate : kUnitFloat);
  sub_826790C0(ctx, base);
  a.walk = static_cast<float>(ctx.f1);
  const float first_phase =
      guest::at<VolleyActionTiming>(base, kActionTiming + 24u * a.action).contact_frames.get();
  a.fixed = first_phase + approach_allowance(base);
  a.total = a.fixed + a.walk;
  return a;
}

}  // namespace velra::game::volleyball
