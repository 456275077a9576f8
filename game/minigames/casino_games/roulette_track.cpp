// The roulette bowl's cross-section as the ball meets it: in the plane of the
// ball's angle, coordinates (r, h), the ring radii T[0..6] cut the bowl into
// zones 0..7 and each zone names up to two surface features of the profile
// polyline (a segment, taken as an infinite line, or a rounded corner). The
// queries here bracket the ball's radius, time its contacts with a feature,
// measure its clearance and give the contact normal; the ball's Cartesian
// velocity completes them.
//
// Contact times are in frames: >= 0 until the ball's surface reaches the
// feature while approaching (0 when it already touches), negative while it
// penetrates and moves away, the no-contact time when nothing lies ahead and
// the standstill value for a zero normal speed while touching.
#include <cmath>
#include <cstdint>

#include "minigames/casino_games/roulette_ball.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games::ball_sim;
using guest::load_f32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;

struct Point {
  float r, h;
};

Point load_point(const uint8_t* base, uint32_t a) {
  return {load_f32(base, a), load_f32(base, a + 4)};
}

float radius(const uint8_t* base, int ring) { return load_f32(base, cg::kRingRadii + 4 * ring); }

using cg::profile_point;
using cg::zone_record;
constexpr auto is_corner = cg::is_corner_type;

// Features of the zone between rings lo and hi: two when the ball sits on
// a boundary (lo = hi), one inside a zone, none when the bracket is wider.
int feature_count(int lo, int hi) {
  const int span = hi - lo;
  if (span == 0) return 2;
  if (span == 1) return 1;
  return 0;
}

float corner_time(const uint8_t* base, Point p, Point c, Point v, float rho) {
  const float no_contact = load_f32(base, cg::kNoContact);
  const float dr = c.r - p.r, dh = c.h - p.h;
  const float a = guest::fma(v.r, v.r, v.h * v.h);
  const float b = guest::fma(v.r, dr, v.h * dh);
  const float cc = guest::fma(dr, dr, dh * dh) - rho * rho;
  if (cc > 0.0f) {
    if (b <= 0.0f) return no_contact;
    const float disc = guest::fma(-a, cc, b * b);
    if (disc < 0.0f) return no_contact;
    if (disc == 0.0f) return b / a;
    return (b - std::sqrt(disc)) / a;
  }
  if (v.r == 0.0f && v.h == 0.0f) return load_f32(base, cg::kStandstill);
  if (b > 0.0f) return 0.0f;
  const float t = -((std::sqrt(guest::fma(-a, cc, b * b)) + b) / a);
  return t < 0.0f ? t : no_contact;
}

// Signed distance of p from the line through a and b (0.58's routine).
float line_distance(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t a, uint32_t b) {
  ctx.r3 = p;
  ctx.r4 = a;
  ctx.r5 = b;
  sub_8244FFB8(ctx, base);
  return static_cast<float>(ctx.f1);
}

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kBallPoint = 0x50;

}  // namespace

// Ring bracket of the ball's radius: r4 = lo byte, r5 = hi byte, a binary
// search of the descending radii. Beyond the rim lo is -1.
PPC_FUNC_IMPL(__imp__sub_82450470) {
  const float r = cg::roulette_ball(base).r;
  int lo, hi;
  if (r <= radius(base, 6)) {
    lo = 6;
    hi = r < radius(base, 6) ? 7 : 6;
  } else if (r >= radius(base, 0)) {
    hi = 0;
    lo = r > radius(base, 0) ? -1 : 0;
  } else {
    lo = 0;
    hi = 6;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      const float t = radius(base, mid);
      if (t > r) {
        lo = mid;
      } else if (t < r) {
        hi = mid;
      } else {
        lo = hi = mid;
      }
    }
  }
  guest::store_u8(base, r32(ctx.r4), static_cast<uint8_t>(lo));
  guest::store_u8(base, r32(ctx.r5), static_cast<uint8_t>(hi));
}

// Unit contact normal (n.r, n.h) of feature r5 of zone r4 for the ball r3,
// into r6. A corner's normal points from the corner to the ball; a segment's
// is its left-hand perpendicular. It never points down. A zero normal (the
// ball's centre on the corner, a segment of one point) stays zero rather
// than becoming NaN.
PPC_FUNC_IMPL(__imp__sub_82450670) {
  const uint32_t ball = r32(ctx.r3), zone = zone_record(static_cast<uint8_t>(ctx.r4));
  const uint32_t k = static_cast<uint8_t>(ctx.r5);
  const uint8_t type = load_u8(base, zone + 2 * k);
  float nr, nh;
  if (is_corner(type)) {
    const Point c = load_point(base, profile_point(type));
    nr = load_f32(base, ball + 12) - c.r;
    nh = load_f32(base, ball + 24) - c.h;
  } else {
    const Point p1 = load_point(base, profile_point(load_u8(base, zone + k)));
    const Point p2 = load_point(base, profile_point(load_u8(base, zone + k + 1)));
    nr = p2.h - p1.h;
    nh = p1.r - p2.r;
  }
  if (nh < 0.0f) nh = 0.0f;
  const float length = std::sqrt(nr * nr + nh * nh);
  if (length > 0.0f) {
    const float scale = load_f32(base, cg::kUnitStep) / length;
    nr = nr * scale;
    nh = nh * scale;
  }
  const uint32_t out = r32(ctx.r6);
  store_f32(base, out, nr);
  store_f32(base, out + 4, nh);
}

// Smallest clearance of the ball to the features of the zone between rings
// r4 (lo, signed) and r5 (hi), f1; *r6 (when not null) = the feature that
// gave it. The no-contact time when no feature is in reach.
PPC_FUNC_IMPL(__imp__sub_82451C20) {
  const int lo = static_cast<int8_t>(ctx.r4), hi = static_cast<uint8_t>(ctx.r5);
  const uint32_t out = r32(ctx.r6);
  float best = load_f32(base, cg::kNoContact);
  const int count = feature_count(lo, hi);
  if (count == 0) {
    ctx.f1 = best;
    return;
  }
  const auto& ball = cg::roulette_ball(base);
  const float r = ball.r, h = ball.h;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t p = frame.local(kBallPoint);
  store_f32(base, p, r);
  store_f32(base, p + 4, h);
  const uint32_t zone = zone_record(static_cast<uint32_t>(hi));
  for (int k = 0; k < count; ++k) {
    const uint8_t type = load_u8(base, zone + 2 * k);
    float c;
    if (is_corner(type)) {
      const Point corner = load_point(base, profile_point(type));
      const float dr = corner.r - r, dh = corner.h - h;
      c = std::sqrt(dr * dr + dh * dh) - load_f32(base, cg::kCornerRadius);
    } else {
      c = line_distance(ctx, base, p, profile_point(load_u8(base, zone + k)),
                        profile_point(load_u8(base, zone + k + 1))) -
          load_f32(base, cg::kBallRadius);
    }
    if (c < best) {
      best = c;
      if (out != 0) guest::store_u8(base, out, static_cast<uint8_t>(k));
    }
  }
  ctx.f1 = best;
}

// Contact time of a ball at P = r3 moving with V = r5 with a rounded corner
// C = r4 of radius f1 (all {r, h}).
PPC_FUNC_IMPL(__imp__sub_82450088) {
  ctx.f1 = corner_time(base, load_point(base, r32(ctx.r3)), load_point(base, r32(ctx.r4)),
                       load_point(base, r32(ctx.r5)), static_cast<float>(ctx.f1));
}

// Contact time of a ball at P = r3 moving with V = r6 with the line through
// A = r4 and B = r5. The distance is the ball radius constant's whatever f1
// says, and the approach speed is V x (B - A), not divided by |B - A|. A
// segment of one point is a corner of the ball radius.
PPC_FUNC_IMPL(__imp__sub_824501A0) {
  const uint32_t pp = r32(ctx.r3), ap = r32(ctx.r4), bp = r32(ctx.r5), vp = r32(ctx.r6);
  const Point a = load_point(base, ap), b = load_point(base, bp), v = load_point(base, vp);
  const float ball_radius = load_f32(base, cg::kBallRadius);
  if (a.r == b.r && a.h == b.h) {
    ctx.f1 = corner_time(base, load_point(base, pp), a, v, ball_radius);
    return;
  }
  const float g = line_distance(ctx, base, pp, ap, bp) - ball_radius;
  const float q = v.r * (b.h - a.h) - v.h * (b.r - a.r);
  const float no_contact = load_f32(base, cg::kNoContact);
  float t;
  if (q > 0.0f) {
    t = g < 0.0f ? g / q : no_contact;
  } else if (q < 0.0f) {
    t = g > 0.0f ? -(g / q) : 0.0f;
  } else {
    t = g <= 0.0f ? load_f32(base, cg::kStandstill) : no_contact;
  }
  ctx.f1 = t;
}

// Cartesian velocity of the ball r3 into r4 (nothing when r4 is 0), to match
// the position (r sin, h, r cos); r3 = r4.
PPC_FUNC_IMPL(__imp__sub_824505D0) {
  const uint32_t ball = r32(ctx.r3), out = r32(ctx.r4);
  if (out != 0) {
    guest::Frame frame(ctx, base, kFrameSize);
    ctx.f1 = load_f32(base, ball);
    ctx.r4 = frame.local(kBallPoint);
    ctx.r5 = frame.local(kBallPoint + 4);
    sub_8262C240(ctx, base);
    const float s = load_f32(base, frame.local(kBallPoint));
    const float c = load_f32(base, frame.local(kBallPoint + 4));
    const float rw = load_f32(base, ball + 12) * load_f32(base, ball + 4);
    const float dr = load_f32(base, ball + 16);
    store_f32(base, out, rw * c + dr * s);
    guest::store_u32(base, out + 4, guest::load_u32(base, ball + 28));
    store_f32(base, out + 8, dr * c - rw * s);
  }
  ctx.r3 = out;
}
