// The timed burst latch over its rows.
#include "scene/poolside_scenes/burst_latch.h"

#include <cmath>

#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::v128;
using guest::v128_element;
using guest::v128_set_element;

constexpr uint32_t kEmitterStart = 0x82672E40;

v128 vector_of(float x, float y, float z, float w) {
  v128 v{};
  v128_set_element(v, 0, x);
  v128_set_element(v, 1, y);
  v128_set_element(v, 2, z);
  v128_set_element(v, 3, w);
  return v;
}

void fire(PPCContext& ctx, uint8_t* base, uint32_t kind, const BurstGroupRow& group,
          const BurstRow& burst) {
  guest::store_u32(base, burst.flag, 0);
  const uint32_t* heights = burst.heights != nullptr ? burst.heights : group.heights;
  const uint32_t height_count = burst.heights != nullptr ? burst.height_count : group.height_count;
  for (uint32_t p = 0; p < burst.point_count; ++p) {
    const BurstPoint& point = burst.points[p];
    for (uint32_t h = 0; h < height_count; ++h) {
      // The origin is read at every use; the point's y and w are 0, so its
      // (scaled) y is replaced by the height and the origin's w stays.
      const v128 origin = guest::load_v128(base, point.origin != 0 ? point.origin : group.origin);
      float px = load_f32(base, point.x);
      float pz = load_f32(base, point.z);
      if (burst.scale != 0) {
        const float s = load_f32(base, burst.scale);
        px = px * s;
        pz = pz * s;
      }
      ctx.r3 = kind;
      ctx.v[1] = vector_of(v128_element(origin, 0) + px, load_f32(base, heights[h]),
                           v128_element(origin, 2) + pz, v128_element(origin, 3) + 0.0f);
      const uint32_t dy = point.direction_y != 0 ? point.direction_y : group.direction[1];
      ctx.v[2] = vector_of(load_f32(base, group.direction[0]), load_f32(base, dy),
                           load_f32(base, group.direction[2]), 0.0f);
      ctx.f1 = load_f32(base, group.parameter);
      guest::call_indirect(ctx, base, kEmitterStart);
    }
  }
}

void run_group(PPCContext& ctx, uint8_t* base, uint32_t kind, float t, const BurstGroupRow& group) {
  if (group.gate != 0 && guest::load_u16(base, group.gate) == group.gate_value) return;
  const float start = load_f32(base, group.start);
  if (group.rearm_above ? t > start : t < start) {
    for (uint32_t b = 0; b < group.burst_count; ++b)
      guest::store_u32(base, group.bursts[b].flag, 1);
    return;
  }
  const float tolerance = load_f32(base, group.tolerance);
  for (uint32_t b = 0; b < group.burst_count; ++b) {
    const BurstRow& burst = group.bursts[b];
    const float off = t - load_f32(base, burst.trigger);
    // A burst whose time matches but that has fired already is passed over.
    if (std::fabs(off) < tolerance && guest::load_u32(base, burst.flag) != 0) {
      fire(ctx, base, kind, group, burst);
      return;
    }
  }
}

}  // namespace

void burst_latch(PPCContext& ctx, uint8_t* base, const BurstLatchRow& row) {
  for (uint32_t g = 0; g < row.group_count; ++g) {
    // The time value is read afresh for each group.
    run_group(ctx, base, row.emitter_kind, load_f32(base, row.time), row.groups[g]);
  }
}

}  // namespace velra::game::location_scenes
