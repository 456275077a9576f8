// The path of one slideshow picture: it enters near one screen side and
// leaves near another, on one of four motion kinds (straight, bowed in x,
// clamped straight, drawn towards a point). The previous picture's path
// keeps the same entry side, and mostly the same kind, from following.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "vacation/vacation_menus/photo_slideshow.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::slideshow;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kF0 = 0x823E9434;  // the zero float
constexpr uint32_t kC1 = 0x82063DE0;  // the one float
constexpr uint32_t kK1 = 0x820BD90C;
constexpr uint32_t kScreenRight = 0x823E7244;
constexpr uint32_t kMarginRight = 0x82E53F44;
constexpr uint32_t kMarginLeft = 0x82E53F40;
constexpr uint32_t kKindWeights = 0x823E7234;  // four words
constexpr uint32_t kDuration = 0x82E53F38;

float f(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
// Some guest constants are stored as doubles. They have to be read with this helper and not with
// f, which would take only four of the eight bytes.
float d(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

// A float in [0, C1).
float random_unit(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kC1;
  sub_8273F890(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The first entry whose weight exceeds what is left of n; `count` if none.
uint32_t weighted_pick(const uint32_t* weights, uint32_t count, uint32_t n) {
  // The remainder n cannot wrap, because a weight is only subtracted when it is no larger than n.
  // A zero weight is never picked. With weights {2, 2, 3, 3} and n = 5 the remainder goes 5, 3, 1
  // and entry 2 is returned.
  for (uint32_t i = 0; i < count; ++i) {
    if (weights[i] > n) return i;
    n -= weights[i];
  }
  return count;
}

struct Point {
  float x, y;
};

// A random point near screen side `side`.
Point pick(PPCContext& ctx, uint8_t* base, uint32_t side, float a, float b) {
  ctx.r3 = side;
  ctx.f1 = a;
  ctx.f2 = b;
  sub_826C18A0(ctx, base);
  // The guest routine returns both coordinates in one 64-bit register, x in the high word and y in
  // the low. They are float bit patterns, so they are copied rather than converted.
  const uint64_t pair = ctx.r3;
  const uint32_t hi = static_cast<uint32_t>(pair >> 32), lo = static_cast<uint32_t>(pair);
  Point p;
  std::memcpy(&p.x, &hi, 4);
  std::memcpy(&p.y, &lo, 4);
  return p;
}

uint32_t opposite(uint32_t side) { return (side + 2) & 3; }

// Leaves kB and kC alone. They hold zero because the caller clears both axes first, and start + kA
// then gives end.
void straight_axis(be<float>* axis, float start, float end) {
  axis[kStartValue] = start;
  axis[kEndValue] = end;
  axis[kA] = end - start;
}

void bowed_path(PPCContext& ctx, uint8_t* base, PathRecord& rec, Point p1, Point p2) {
  const float c1 = f(base, kC1);
  const float r1 = random_unit(ctx, base);
  const float r2 = random_unit(ctx, base);
  // Squaring the draw favours small values, so a mostly stays near c1.
  const float a = r1 * r1 * f(base, kK1) + c1;
  const float b = c1 - a >= 0.0f ? d(base, 0x823EB870) : a;
  const float dist = p1.x - p2.x;
  float l = r2 * r2 * (f(base, 0x821CE10C) - b) + b;
  // When the two x positions are close together, the factor shrinks in proportion to their
  // distance.
  if (std::fabs(dist) < f(base, 0x8219441C)) l = f(base, 0x823EC414) * std::fabs(dist) * l;
  const float dx = p2.x - p1.x;
  const float u = dx * l - f(base, 0x823EC410) < 0.0f ? d(base, 0x823EC408) : dx * l;
  const float v = dx * a - f(base, 0x823EBDDC) < 0.0f ? d(base, 0x823EC400) : dx * a;
  const float xa = v - f(base, kScreenRight) >= 0.0f ? d(base, 0x823EC3F0) : v;
  const float u2 = u - f(base, 0x823E7248) >= 0.0f ? d(base, 0x823EC3F8) : u;
  const float xb = xa + (dist * f(base, 0x821CE4A4) + u2);
  rec.x[kStartValue] = p1.x;
  rec.x[kEndValue] = p2.x;
  rec.x[kA] = xa;
  rec.x[kB] = xb;
  // kC takes up whatever the limits above changed, so start + kA + kB + kC still comes to end,
  // apart from rounding.
  rec.x[kC] = p2.x - (xa + (xb + p1.x));
  straight_axis(rec.y, p1.y, p2.y);
}

void clamped_path(const uint8_t* base, PathRecord& rec, uint32_t s, Point p1, Point p2) {
  const float s1 = f(base, 0x823EC3E8), s2 = f(base, 0x823BD024);
  const float w = f(base, kScreenRight) - f(base, kMarginRight);
  const float m = f(base, kMarginLeft);
  float start, end;
  // One test on the entry side is enough: the caller pairs exit side 3 - s with s, so sides 1 and
  // 2 go together, as do 0 and 3. In each branch one end of the x path lies exactly on the margin,
  // w here and m for the other pair.
  if (s == 1 || s == 2) {
    // An entry point well left of w starts there and ends on w. Otherwise the path starts on w and
    // the exit point sets the end, held to at most w - s2 when it lies left of w - s1.
    if (p1.x < w - s1) {
      start = std::min(p1.x, w - s2);
      end = w;
    } else {
      start = w;
      end = p2.x < w - s1 ? std::min(p2.x, w - s2) : p2.x;
    }
  } else if (p1.x > m + s1) {
    start = std::max(p1.x, m + s2);
    end = m;
  } else {
    start = m;
    end = p2.x > m + s1 ? std::max(p2.x, m + s2) : p2.x;
  }
  straight_axis(rec.x, start, end);
  straight_axis(rec.y, p1.y, p2.y);
}

void drawn_path(const uint8_t* base, PathRecord& rec, Point p1, Point p2) {
  const float f0 = f(base, kF0);
  const float g = f(base, 0x8219441C), t = f(base, 0x821E30F4), k3 = f(base, 0x821CE554);
  // Moves x the fraction k3 of the way towards g.
  const float x0 = p1.x + (g - p1.x) * k3;
  const float x1 = p2.x + (g - p2.x) * k3;
  const float y0 = p1.y + (t - p1.y) * k3;
  const float y1 = p2.y + (t - p2.y) * f0;
  const float floor_value = f(base, 0x823EC3D0), floor_result = d(base, 0x823EC3E0);
  // A lower limit only: a value below floor_value is replaced by floor_result, a separate
  // constant. The upper limit h is applied afterwards.
  auto clamp = [&](float v) { return v - floor_value >= 0.0f ? v : floor_result; };
  const float p = clamp(f(base, 0x821CD7C0) * (x1 - x0));
  const float q = clamp(f0 * (x1 - x0));
  const float r = clamp(f0 * (y1 - y0));
  const float h = f(base, 0x821E31A8), z = d(base, 0x823EC3D8);
  const float xa = p < h ? p : z;
  const float ya = r < h ? r : z;
  const float q2 = q >= h ? z : q;
  const float bow = f(base, 0x821CE4A4);
  const float xb = xa + ((x0 - x1) * bow + q2);
  const float yb = ya + ((y0 - y1) * bow + q2);
  rec.x[kStartValue] = x0;
  rec.x[kEndValue] = x1;
  rec.x[kA] = xa;
  rec.x[kB] = xb;
  rec.x[kC] = x1 - (x0 + (xa + xb));
  rec.y[kStartValue] = y0;
  rec.y[kEndValue] = y1;
  rec.y[kA] = ya;
  rec.y[kB] = yb;
  rec.y[kC] = y1 - (y0 + (ya + yb));
}

}  // namespace

// Builds the path record r3 for spawn h = r5 from the previous flight's
// record r6 (r4, the animator, is not used).
PPC_FUNC_IMPL(__imp__sub_826C2068) {
  // The addresses are read first because the guest calls below reuse these registers.
  const uint32_t out = r32(ctx.r3), h = r32(ctx.r5), prev_address = r32(ctx.r6);
  auto& rec = guest::at<PathRecord>(base, out);
  const float f0 = f(base, kF0);
  // Clearing comes before the previous record is read, so r3 and r6 must point to different
  // records. With the same address, prev_side and prev_kind would both read as 0.
  rec.kind = rec.entry_side = rec.exit_side = 0;
  for (auto& v : rec.x) v = f0;
  for (auto& v : rec.y) v = f0;
  rec.duration = 1;
  const auto& prev = guest::at<PathRecord>(base, prev_address);
  const uint8_t prev_side = prev.entry_side, prev_kind = prev.kind;

  uint32_t side_weights[4] = {2, 2, 3, 3};
  if (h != 0 && prev_side < 4) {
    // The previous side's weight moves to its neighbour in the pair 0/1 or 2/3, so the total stays
    // 10. After side 2 the weights are {2, 2, 0, 6}, and a draw of 7 gives side 3.
    side_weights[prev_side ^ 1] += side_weights[prev_side];
    side_weights[prev_side] = 0;
  }
  const uint32_t side_total = side_weights[0] + side_weights[1] + side_weights[2] + side_weights[3];
  const uint32_t s = weighted_pick(side_weights, 4, random_below(ctx, base, side_total));

  uint32_t kind = 1;
  // The first spawn is always kind 1. After any kind but 2 comes kind 2, and only after kind 2 is
  // the kind drawn from the weight table.
  if (h != 0) {
    if (prev_kind == 2) {
      uint32_t weights[4];
      for (uint32_t i = 0; i < 4; ++i) weights[i] = load_u32(base, kKindWeights + 4 * i);
      kind = weighted_pick(weights, 4, random_below(ctx, base, 4));
      // A result of 4 means the draw went past the sum of the table's weights.
      if (kind == 4) kind = 0;
      // Kind 3 is kept only for entry sides 2 and 3.
      if (kind == 3 && s < 2) kind = 1;
    } else {
      kind = 2;
    }
  }

  const float c1 = f(base, kC1);
  uint32_t exit_side = opposite(s);
  if (kind == 2) {
    const float a = f(base, 0x821E301C), b = f(base, kK1);
    // Replaces the opposite side chosen above, since clamped_path relies on s and 3 - s sharing a
    // margin.
    exit_side = 3 - s;
    const Point p1 = pick(ctx, base, s, a, b);
    const Point p2 = pick(ctx, base, exit_side, a, b);
    clamped_path(base, rec, s, p1, p2);
  } else {
    const Point p1 = pick(ctx, base, s, c1, c1);
    const Point p2 = pick(ctx, base, exit_side, c1, c1);
    if (kind == 0) {
      straight_axis(rec.x, p1.x, p2.x);
      straight_axis(rec.y, p1.y, p2.y);
    } else if (kind == 1) {
      bowed_path(ctx, base, rec, p1, p2);
    } else {
      drawn_path(base, rec, p1, p2);
    }
  }
  // Stores the kind after the substitutions above. The next call reads it and entry_side as the
  // previous flight's values.
  rec.kind = static_cast<uint8_t>(kind);
  rec.entry_side = static_cast<uint8_t>(s);
  rec.exit_side = static_cast<uint8_t>(exit_side);
  rec.duration = static_cast<int32_t>(load_u32(base, kDuration));
}
