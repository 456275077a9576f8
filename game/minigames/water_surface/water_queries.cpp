// The water's read-only queries: the surface height at a point, with the
// triangle of grid vertices and the weights that gave it, and the push of the
// free wave fronts and of the other racers' wakes at a point. None of them
// writes water or wave state or keeps anything between calls; any thread may
// ask. Callers pass the buffer the current frame's step does not write.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/water_surface/water_sample.h"
#include "minigames/water_surface/water_records.h"
#include "minigames/water_surface/wave_records.h"
#include "velra_pch.h"

namespace velra::game::water {

namespace {

using engine::Vec4;

constexpr uint32_t kColumnScale = 0x821CE4A4;   // Sx; also the slope of the triangle edges
constexpr uint32_t kRowScale = 0x823EB944;      // Sz
constexpr uint32_t kHalfCell = 0x820BD90C;      // h, the offset of the odd rows
constexpr uint32_t kFractionLow = 0x823EB800;   // double: a fraction below zero
constexpr uint32_t kFractionHigh = 0x823EB870;  // double: a fraction at or above one
constexpr uint32_t kCrestEndA = 0x821CD678;     // Ka
constexpr uint32_t kCrestEndB = 0x823EBED4;     // Kb
constexpr uint32_t kPushFactor = 0x821CD4C8;    // Kc
constexpr uint32_t kSpeedFactor = 0x821CD4CC;   // Kd
constexpr uint32_t kSpareVertex = 0x80000;      // vertex 65,536 of a buffer

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// A grid coordinate split into its cell (the unmasked floor) and the fraction
// inside it.
struct GridStep {
  uint32_t cell;
  float fraction;
};
GridStep floor_step(float g, float zero, float one) {
  const int32_t t = guest::to_s32(g);
  const float whole = static_cast<float>(t);
  if (g < zero) return {static_cast<uint32_t>(t) - 1u, (g - whole) + one};
  return {static_cast<uint32_t>(t), g - whole};
}

// The fraction kept inside the cell by the image's two clamp doubles.
double clamp_fraction(const uint8_t* base, float fraction, float zero, float one) {
  if (fraction < zero) return guest::load_f64(base, kFractionLow);
  if (fraction >= one) return guest::load_f64(base, kFractionHigh);
  return fraction;
}

float single(double value) { return static_cast<float>(value); }

// One wave source's push at P: along its travel direction, when P lies within
// one unit of its crest segment.
void add_push(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t points, Vec4& sum) {
  const auto& s = wave_source(base, address);
  if (s.phase == kFinished || s.slot < 0) return;
  const float zero = k(base, kImageZero);
  const float ka = k(base, kCrestEndA);
  const float kb = k(base, kCrestEndB);
  const float cx = s.position[0];
  const float cz = s.position[1];
  const float dx = s.crest[0];
  const float dz = s.crest[1];
  const uint32_t q1 = points;
  const uint32_t q2 = points + 16;
  const uint32_t p = points + 32;
  engine::store_vec4(base, q1, {guest::fma(dx, ka, cx), zero, guest::fma(dz, ka, cz), zero});
  engine::store_vec4(base, q2, {guest::fma(dx, kb, cx), zero, guest::fma(dz, kb, cz), zero});
  ctx.r3 = q1;
  ctx.r4 = q2;
  ctx.r5 = p;
  sub_82749F70(ctx, base);
  const Vec4 c = engine::vreg(ctx, 1);
  const Vec4 at = engine::load_vec4(base, p);
  float d2 = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = guest::flush_denormal(at[i] - c[i]);
    d2 = guest::flush_denormal(i == 0 ? d * d : d2 + d * d);
  }
  if (d2 > k(base, kImageOne)) return;
  const float speed = guest::load_f32(base, s.params + 4);
  const float strength =
      (((s.strength * s.envelope) * kFrameStepFactor(base)) * k(base, kPushFactor)) *
      (speed * k(base, kSpeedFactor));
  sum[0] = guest::flush_denormal(guest::fma(s.direction[0].get(), strength, sum[0]));
  sum[2] = guest::flush_denormal(guest::fma(s.direction[1].get(), strength, sum[2]));
}

// The push sum of the sources that `visit` names, in v1 (zero while the water
// is not ready).
template <typename Visit>
void push_query(PPCContext& ctx, uint8_t* base, Visit visit) {
  const float x = static_cast<float>(ctx.f1);
  const float z = static_cast<float>(ctx.f2);
  const float zero = k(base, kImageZero);
  Vec4 sum{zero, zero, zero, zero};
  if (kWaterReady(base) != 0) {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t points = frame.local(0x50) & ~15u;  // Q1, Q2, P, 16 bytes each
    engine::store_vec4(base, points + 32, {x, zero, z, zero});
    visit([&](uint32_t address) { add_push(ctx, base, address, points, sum); });
  }
  engine::set_vreg(ctx, 1, sum);
}

}  // namespace

}  // namespace velra::game::water

using namespace velra::game::water;

// Height query: r5 = the WaterSample to fill, r6 = surface, r7 = buffer,
// f1 = x, f2 = z. Inside the surface's rectangle (bounds included) the height
// comes from the triangle of the lattice that holds the point, r3 telling its
// orientation; outside it, the rest height with all three vertices at the
// buffer's spare vertex and zero weights. The surface and buffer are taken
// mod 4 and mod 2, and a surface without a buffer hands out the spare vertex
// of the buffer's place in the water block, so a caller that reads the
// vertices stays inside the water's buffers.
PPC_FUNC_IMPL(__imp__sub_82659828) {
  const uint32_t surface_index = guest::r32(ctx.r6) & 3u;
  const uint32_t buffer_index = guest::r32(ctx.r7) & 1u;
  auto& sample = guest::at<WaterSample>(base, guest::r32(ctx.r5));
  const auto& surface = water_surface(base, surface_index);
  const float x = static_cast<float>(ctx.f1);
  const float z = static_cast<float>(ctx.f2);
  const float zero = k(base, kImageZero);
  const float one = k(base, kImageOne);
  const uint32_t buffer = surface.buffer[buffer_index];

  const auto miss = [&](uint32_t spare) {
    for (auto& v : sample.vertex) v = spare;
    sample.w = zero;
    sample.u = zero;
    ctx.f1 = surface.rest_level.get();
  };
  if (buffer == 0) {
    miss(height_buffer_address(surface_index, buffer_index) + kSpareVertex);
    return;
  }
  if (x < surface.low_x || x > surface.high_x || z < surface.low_z || z > surface.high_z) {
    miss(buffer + kSpareVertex);
    return;
  }

  const float sx = k(base, kColumnScale);
  const float h = k(base, kHalfCell);
  const GridStep column = floor_step(x * sx, zero, one);
  const GridStep row = floor_step(k(base, kRowScale) * z, zero, one);
  const double fx = clamp_fraction(base, column.fraction, zero, one);
  const double fz = clamp_fraction(base, row.fraction, zero, one);
  const uint32_t ix = column.cell & kLatticeMask;
  const uint32_t iz = row.cell & kLatticeMask;
  const uint32_t iz1 = (iz + 1) & kLatticeMask;
  const uint32_t ix1 = (ix + 1) & kLatticeMask;
  const uint32_t ixm = (ix - 1) & kLatticeMask;
  const float f = single(fx * sx);

  // Vertices as (row, column), the orientation and the value u comes from.
  struct Pick {
    uint32_t a[2], b[2], c[2];
    uint32_t orientation;
    float along;
  } pick;
  if ((row.cell & 1u) == 0) {
    if (f > fz && fz < single(sx - f)) {
      pick = {{iz, ix}, {iz1, ix}, {iz, ix1}, 0, single(fx)};
    } else if (f > fz) {
      pick = {{iz1, ix}, {iz, ix1}, {iz1, ix1}, 1, single(fx - h)};
    } else {
      pick = {{iz1, ixm}, {iz, ix}, {iz1, ix}, 1, single(fx + h)};
    }
  } else if (fz < single(one - f)) {
    pick = {{iz, ixm}, {iz1, ix}, {iz, ix}, 0, single(fx + h)};
  } else if (single(f - one) > fz) {
    pick = {{iz, ix}, {iz1, ix1}, {iz, ix1}, 0, single(fx - h)};
  } else {
    pick = {{iz1, ix}, {iz, ix}, {iz1, ix1}, 1, single(fx)};
  }

  const float w = pick.orientation == 0 ? single(one - fz) : single(fz);
  const float u = guest::fma(-(one - w), h, pick.along);
  const int32_t stride = surface.row_stride;
  const auto vertex = [&](const uint32_t(&at)[2]) {
    return buffer + (at[0] * static_cast<uint32_t>(stride) + at[1]) * 8u;
  };
  const uint32_t a = vertex(pick.a);
  const uint32_t b = vertex(pick.b);
  const uint32_t c = vertex(pick.c);
  sample.vertex[0] = a;
  sample.vertex[1] = b;
  sample.vertex[2] = c;
  sample.w = w;
  sample.u = u;
  const float ha = guest::load_f32(base, a);
  const float hb = guest::load_f32(base, b);
  const float hc = guest::load_f32(base, c);
  ctx.f1 = guest::fma(hc - ha, u, guest::fma(ha - hb, w, hb));
  ctx.r3 = pick.orientation;
}

// Free-wave push at (f1 = x, f2 = z), in v1: the 120 sources of the course's
// list.
PPC_FUNC_IMPL(__imp__sub_82659038) {
  push_query(ctx, base, [](const auto& push) {
    for (uint32_t i = 0; i < kCourseSlots; ++i) push(kCourseSources + kSourceBytes * i);
  });
}

// Wake push at (f1 = x, f2 = z) for racer r5, in v1: the wake groups of the
// other racers (all four for an r5 outside 0..3).
PPC_FUNC_IMPL(__imp__sub_826592B8) {
  const int32_t own = static_cast<int32_t>(guest::r32(ctx.r5));
  push_query(ctx, base, [own](const auto& push) {
    for (int32_t g = 0; g < 4; ++g) {
      if (g == own) continue;
      const uint32_t group =
          kWakeSources + kWakeSlotsPerRacer * kSourceBytes * static_cast<uint32_t>(g);
      for (uint32_t i = 0; i < kWakeSlotsPerRacer; ++i) push(group + kSourceBytes * i);
    }
  });
}
