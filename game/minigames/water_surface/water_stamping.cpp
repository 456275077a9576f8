// Stamping the travelling wave sources into a surface, once per simulation
// step of the surface: every live source whose crest line touches the
// surface's rectangle adds impulses to the second values of the lattice
// vertices along the crest, which the wave kernels turn into waves. A
// presence weight per source and surface fades the source in over a few
// steps while its crest touches the surface, and out once it has left.
//
// Each call writes only its surface's step buffer and that surface's presence
// word of the sources; the four workers stamp four different surfaces at the
// same time without a lock. The sources' other fields are the wave update's,
// which runs on the main thread before the workers are released.
#include <cmath>

#include "minigames/water_surface/water_kernels.h"
#include "minigames/water_surface/water_lattice.h"
#include "minigames/water_surface/wave_records.h"
#include "velra_pch.h"

using namespace velra::game::water;

namespace {

constexpr uint32_t kPresenceStep = 0x821CE4BC;
constexpr uint32_t kPresenceLow = 0x823EB800;   // double
constexpr uint32_t kPresenceHigh = 0x823EB870;  // double; also the crest profile's plateau
constexpr uint32_t kEpsilon = 0x823EB93C;       // smallest distance that counts
constexpr uint32_t kRiseEnd = 0x821CE4B8;       // end of the profile's rising part
constexpr uint32_t kFallStart = 0x821E286C;     // start of its falling part
constexpr uint32_t kSlope = 0x823EBD8C;         // slope of both parts

// The three lists in the order they are stamped; list C's four groups of 20
// follow one another.
struct SourceList {
  uint32_t first, count;
};
constexpr SourceList kLists[] = {{kCourseSources, kCourseSlots},
                                 {kBowSources, kBowSlots},
                                 {kWakeSources, kWaterRacers* kWakeSlotsPerRacer}};

struct Vec {
  float x, y, z, w;
};
Vec load_vec(const uint8_t* base, uint32_t a) {
  return {guest::load_f32(base, a), guest::load_f32(base, a + 4), guest::load_f32(base, a + 8),
          guest::load_f32(base, a + 12)};
}
void store_vec(uint8_t* base, uint32_t a, const Vec& v) {
  guest::store_f32(base, a, v.x);
  guest::store_f32(base, a + 4, v.y);
  guest::store_f32(base, a + 8, v.z);
  guest::store_f32(base, a + 12, v.w);
}
float squared_distance(const Vec& a, const Vec& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The lattice triangle around (x, z) on surface s: its three vertex indices
// and weights (adding up to one). False outside the surface's rectangle,
// bounds included; a coordinate that is not a number is outside.
struct Located {
  uint32_t index[3];
  float weight[3];
};
bool locate(const uint8_t* base, const WaterSurface& s, float x, float z, Located& out) {
  if (!(s.low_x <= x && x <= s.high_x && s.low_z <= z && z <= s.high_z)) return false;
  const LatticeTriangle t = locate_triangle(base, x, z);
  const uint32_t stride = static_cast<uint32_t>(s.row_stride.get());
  const auto index = [stride](LatticeCell c) { return c.row * stride + c.column; };
  const float one = guest::load_f32(base, kImageOne);
  const float h = guest::load_f32(base, kHalfCell);
  const float w = t.orientation == 0 ? one - t.fz : t.fz;
  const float u = -guest::fma(one - w, h, -t.u0);
  out = {{index(t.a), index(t.b), index(t.c)}, {w - u, one - w, u}};
  return true;
}

// The guest frame's scratch vectors: the clip's two results, the surface's
// rectangle and the crest line.
struct Scratch {
  uint32_t start, end, low, high, p0, p1;
};

struct StampConstants {
  float zero, one, step, eps, rise_end, fall_start, slope, frame;
  double low, high;
};

void stamp_source(PPCContext& ctx, uint8_t* base, uint32_t k, const WaterSurface& s,
                  uint32_t buffer, WaveSource& src, const Scratch& at, const StampConstants& c) {
  // The crest line from the drawn position along the crest vector, clipped
  // against the surface's rectangle.
  const Vec p0{src.drawn[0], c.zero, src.drawn[1], c.zero};
  const Vec crest{src.crest[0], c.zero, src.crest[1], c.zero};
  const Vec p1{p0.x + crest.x, p0.y + crest.y, p0.z + crest.z, p0.w + crest.w};
  const int32_t m = src.crest_count;
  const float length = src.crest_length;
  const float q =
      c.one / (length / static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(m) - 1)));
  store_vec(base, at.p0, p0);
  store_vec(base, at.p1, p1);
  ctx.r3 = at.start;
  ctx.r4 = at.end;
  ctx.r5 = at.low;
  ctx.r6 = at.high;
  ctx.r7 = at.p0;
  ctx.r8 = at.p1;
  sub_8265DC80(ctx, base);
  const bool touched = guest::r32(ctx.r3) != 0;

  // The crest points that lie on the clipped part: first to last.
  int32_t first = 0, last = 0;
  Vec clip_start{};
  if (touched) {
    clip_start = load_vec(base, at.start);
    const float s1 = squared_distance(load_vec(base, at.end), p1);
    const float d1 = s1 > c.eps ? std::sqrt(s1) : s1;
    last = d1 < c.eps ? static_cast<int32_t>(static_cast<uint32_t>(m) - 1)
                      : guest::to_s32((length - d1) * q);
    if (last >= m) last = static_cast<int32_t>(static_cast<uint32_t>(m) - 1);
    const float s0 = squared_distance(clip_start, p0);
    const float d0 = s0 == 0.0f ? 0.0f : s0 * (1.0f / std::sqrt(s0));
    if (d0 >= c.eps) first = static_cast<int32_t>(static_cast<uint32_t>(guest::to_s32(d0 * q)) + 1);
  }

  // Presence: one step up while touched, one down otherwise, within the
  // clamps (a presence that is not a number restarts from the lower one).
  float p = src.presence[k];
  p = touched ? p + c.step : p - c.step;
  double clamped = p >= 0.0f ? p : c.low;
  if (clamped - c.one >= 0.0) clamped = c.high;
  p = static_cast<float>(clamped);
  src.presence[k] = p;
  if (!touched) return;

  // A crest of fewer than two points has no spacing; a start below the
  // first point does not exist. Either stamps nothing.
  const int32_t n =
      static_cast<int32_t>(static_cast<uint32_t>(last) - static_cast<uint32_t>(first));
  if (m < 2 || first < 0 || n <= 0 || first >= last || buffer == 0) return;
  const float a0 = ((static_cast<float>(src.envelope) * src.strength) * p) * c.frame;
  const float inv = c.one / static_cast<float>(n);
  const float high = static_cast<float>(c.high);
  const Vec travel{src.travel[0], c.zero, src.travel[1], c.zero};
  Vec point = clip_start;
  for (int32_t j = 0; j < n; ++j) {
    Located l;
    if (locate(base, s, point.x, point.z, l)) {
      const float t = static_cast<float>(j) * inv;
      float e = t - c.rise_end >= 0.0f ? high : c.slope * t;
      if (!(t - c.fall_start < 0.0f)) e = (c.one - t) * c.slope;
      const float a = a0 * e;
      for (uint32_t v = 0; v < 3; ++v) {
        if (l.index[v] >= kVertexCount) continue;  // only a stride other than 256 gets here
        const uint32_t second = buffer + 8 * l.index[v] + 4;
        guest::store_f32(base, second, guest::fma(a, l.weight[v], guest::load_f32(base, second)));
      }
    }
    point = {point.x + travel.x, point.y + travel.y, point.z + travel.z, point.w + travel.w};
  }
}

}  // namespace

// Source stamping: r3 = surface index k. Every source of lists A, B and C
// (in that order, each in address order) that is live moves its presence for
// k and, where its crest touches k's rectangle, stamps the crest's points
// into k's step buffer. Nothing while paused; an index outside 0 to 3 names
// no surface.
PPC_FUNC_IMPL(__imp__sub_826557B8) {
  if (kWaterPause(base) != 0) return;
  const uint32_t k = guest::r32(ctx.r3);
  if (k >= kSurfaceCount) return;
  const WaterSurface& s = guest::at<WaterSurface>(base, surface_address(k));
  const uint32_t buffer = step_buffer(base, s);
  const StampConstants c{
      guest::load_f32(base, kImageZero),    guest::load_f32(base, kImageOne),
      guest::load_f32(base, kPresenceStep), guest::load_f32(base, kEpsilon),
      guest::load_f32(base, kRiseEnd),      guest::load_f32(base, kFallStart),
      guest::load_f32(base, kSlope),        kFrameStepFactor(base),
      guest::load_f64(base, kPresenceLow),  guest::load_f64(base, kPresenceHigh)};
  guest::Frame frame(ctx, base, 0x90);
  const Scratch at{frame.local(0x20), frame.local(0x30), frame.local(0x40),
                   frame.local(0x50), frame.local(0x60), frame.local(0x70)};
  store_vec(base, at.low, {s.low_x, c.zero, s.low_z, c.zero});
  store_vec(base, at.high, {s.high_x, c.zero, s.high_z, c.zero});
  for (const SourceList& list : kLists) {
    for (uint32_t i = 0; i < list.count; ++i) {
      auto& src = guest::at<WaveSource>(base, list.first + kSourceBytes * i);
      if (src.phase.get() == kFinished || src.slot.get() < 0) continue;
      stamp_source(ctx, base, k, s, buffer, src, at, c);
    }
  }
}

// Lattice locator: v1 = the point (x in element 0, z in element 2), r3 = three
// s32 vertex indices, r4 = three f32 weights, r5 = surface index. r3 = 1 with
// both written when the point lies in the surface's rectangle (bounds
// included), else 0 with neither written; an index outside 0 to 3 names no
// surface.
PPC_FUNC_IMPL(__imp__sub_82659BD8) {
  const float x = guest::v128_element(ctx.v[1], 0), z = guest::v128_element(ctx.v[1], 2);
  const uint32_t indices = guest::r32(ctx.r3), weights = guest::r32(ctx.r4);
  const uint32_t k = guest::r32(ctx.r5);
  Located l;
  if (k >= kSurfaceCount ||
      !locate(base, guest::at<WaterSurface>(base, surface_address(k)), x, z, l)) {
    ctx.r3 = 0;
    return;
  }
  for (uint32_t v = 0; v < 3; ++v) {
    guest::store_u32(base, indices + 4 * v, l.index[v]);
    guest::store_f32(base, weights + 4 * v, l.weight[v]);
  }
  ctx.r3 = 1;
}
