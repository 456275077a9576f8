// The cloth grid's simulation: placing and resetting the sheet, one step of
// springs, integration, gravity, pins and stretch limiting, and the deleting
// destructor. All three are reached through the grid's class table.
#include "scene/animation_sampling/cloth_grid.h"

#include <bit>
#include <cmath>

#include "fused_inline.h"
#include "scene/animation_sampling/mesh_streams.h"

#include "velra_pch.h"

namespace velra::game::animation_sampling {

namespace {

using model_slots::add;
using model_slots::flush;
using model_slots::length3;
using model_slots::madd;
using model_slots::normalize3;
using model_slots::scale;
using model_slots::splat;
using model_slots::sub;

// Floats of the game image.
constexpr uint32_t kTimeStep = 0x82063DE0;      // T
constexpr uint32_t kStretchLimit = 0x821CD6DC;  // L1
constexpr uint32_t kDiagonalX = 0x823E9434;     // D0
constexpr uint32_t kFreeShare = 0x820BD90C;     // H, each free node's share of an excess
constexpr uint32_t kSkipLimit = 0x82C09C48;     // L2, a guest variable
// The description's spacings, stiffness and its +12 float, published for
// every step.
constexpr uint32_t kPublishedColumnSpacing = 0x82E71D30;
constexpr uint32_t kPublishedRowSpacing = 0x82E71D34;
constexpr uint32_t kPublishedStiffness = 0x82E71D38;
constexpr uint32_t kPublished12 = 0x82E71D3C;

constexpr uint32_t kGamePaused = 0x833B74B1;
// The held-button word of the first cast record; bit 0x80 holds the springs.
constexpr uint32_t kFirstCastButtons = 0x834A3508;
constexpr uint32_t kHoldSprings = 0x80;
constexpr int kLimiterPasses = 10;

struct Sheet {
  uint8_t* base;
  ClothGridDesc& desc;
  uint32_t nodes;
  uint32_t rows, columns, count;

  Sheet(uint8_t* b, uint32_t grid)
      : base(b),
        desc(guest::at<ClothGridDesc>(b, guest::at<ClothGrid>(b, grid).desc)),
        nodes(guest::at<ClothGrid>(b, grid).nodes),
        rows(desc.rows),
        columns(desc.columns),
        count(desc.node_count) {}
  ClothNode& node(uint32_t i) const { return guest::at<ClothNode>(base, nodes + 112 * i); }
};

void spring(const Sheet& sheet, uint32_t a, uint32_t b, float rest, float strength) {
  ClothNode& na = sheet.node(a);
  ClothNode& nb = sheet.node(b);
  const Vec4 d = sub(get(nb.position), get(na.position));
  const float stretch = flush(length3(d) - rest);
  const Vec4 impulse = scale(normalize3(d), flush(strength * stretch));
  put(na.velocity, add(get(na.velocity), impulse));
  put(nb.velocity, sub(get(nb.velocity), impulse));
}

// The limiter's vector arithmetic in host floats, lane for lane the
// vector unit's: a denormal result is a zero of its sign.
inline float fz(float v) { return guest::flush_denormal(v); }
inline Vec4 sub_fz(const Vec4& a, const Vec4& b) {
  return {fz(a[0] - b[0]), fz(a[1] - b[1]), fz(a[2] - b[2]), fz(a[3] - b[3])};
}
// dot3(d, d), then 1/sqrt of it refined, as model_slots computes them.
inline float self_dot3(const Vec4& d) {
  float s = fz(d[0] * d[0]);
  s = fz(guest::fma_inline(d[1], d[1], s));
  return fz(guest::fma_inline(d[2], d[2], s));
}
inline float rsqrt_fz(float x) {
  const float y = fz(1.0f / std::sqrt(x));
  const float t = fz(guest::fma_inline(fz(0.5f * x), fz(y * y), -0.5f));
  return fz(guest::fma_inline(-y, t, y));
}
inline void put_lanes(GuestVec4& g, const Vec4& v) {
  for (int i = 0; i < 4; ++i) g.v[i] = v[i];
}

// A limit with the square sum below which a pair is surely not over it.
// Where the square sum s lies in [2^-100, 2^100], every step of the refined
// reciprocal square root r stays normal and s r is within 2^-20 of sqrt(s),
// so a square sum under limit^2 (1 - 2^-10) gives a length under the limit
// and the pair is passed over without the root; nearer sums, tiny or huge
// ones, NaNs and a limit that is not positive and finite take the full test.
struct PairLimit {
  float value;
  double surely_within;

  explicit PairLimit(float limit)
      : value(limit),
        surely_within(limit > 0.0f && std::isfinite(limit)
                          ? static_cast<double>(limit) * limit * (1.0 - 0x1p-10)
                          : 0.0) {}
  bool passes(float s) const { return s >= 0x1p-100f && s <= 0x1p100f && s < surely_within; }
};

// One pair of the limiter: true when it was over-stretched and corrected.
// The length and the direction share one square sum and one reciprocal
// square root, which give the same values as length3 and normalize3.
bool limit_pair(const Sheet& sheet, uint32_t a, uint32_t b, const PairLimit& pair_limit,
                float share) {
  ClothNode& na = sheet.node(a);
  ClothNode& nb = sheet.node(b);
  const Vec4 pa = get(na.position), pb = get(nb.position);
  const Vec4 d = sub_fz(pb, pa);
  const float s = self_dot3(d);
  if (pair_limit.passes(s)) return false;
  const float limit = pair_limit.value;
  // A zero square sum has length 0 and the zero direction.
  const float r = s == 0.0f ? 0.0f : rsqrt_fz(s);
  if (!((s == 0.0f ? s : fz(s * r)) > limit)) return false;
  Vec4 excess;
  for (int l = 0; l < 4; ++l) {
    const float n = s == 0.0f ? s : fz(d[l] * r);
    excess[l] = fz(guest::fma_inline(n, -limit, d[l]));
  }
  if (na.pinned != 0) {
    put_lanes(nb.position, sub_fz(pb, excess));
  } else if (nb.pinned == 0) {
    Vec4 moved_a, moved_b;
    for (int l = 0; l < 4; ++l) {
      moved_a[l] = fz(guest::fma_inline(excess[l], share, pa[l]));
      moved_b[l] = fz(guest::fma_inline(excess[l], -share, pb[l]));
    }
    put_lanes(na.position, moved_a);
    put_lanes(nb.position, moved_b);
  } else {
    Vec4 moved_a;
    for (int l = 0; l < 4; ++l) moved_a[l] = fz(pa[l] + excess[l]);
    put_lanes(na.position, moved_a);
  }
  return true;
}

}  // namespace

int limit_cloth_lengths(uint8_t* base, uint32_t grid) {
  const Sheet sheet(base, grid);
  const float row = sheet.desc.row_spacing, column = sheet.desc.column_spacing;
  const float l1 = guest::load_f32(base, kStretchLimit);
  const float l2 = guest::load_f32(base, kSkipLimit);
  const float share = guest::load_f32(base, kFreeShare);
  const PairLimit column_limit(flush(column * l1)), row_limit(flush(row * l1));
  const PairLimit diagonal_limit(
      flush(length3({guest::load_f32(base, kDiagonalX), row, column, 0.0f}) * l1));
  const PairLimit column_skip(flush(column * l2)), row_skip(flush(row * l2));
  const uint32_t rows = sheet.rows, columns = sheet.columns;
  int passes = 0;
  bool corrected = true;
  while (corrected && passes < kLimiterPasses) {
    corrected = false;
    ++passes;
    for (uint32_t r = 0; r < rows; ++r) {
      for (uint32_t c = 0; c < columns; ++c) {
        const uint32_t a = r * columns + c;
        if (c > 0) corrected |= limit_pair(sheet, a, a - 1, column_limit, share);
        if (r > 0) corrected |= limit_pair(sheet, a, a - columns, row_limit, share);
      }
    }
    for (uint32_t r = 0; r < rows; ++r) {
      for (uint32_t c = 0; c < columns; ++c) {
        const uint32_t a = r * columns + c;
        if (r > 0 && c > 0)
          corrected |= limit_pair(sheet, a, a - columns - 1, diagonal_limit, share);
        if (r + 1 < rows && c > 0) {
          corrected |= limit_pair(sheet, a, a + columns - 1, diagonal_limit, share);
        }
      }
    }
    for (uint32_t r = 0; r < rows; ++r) {
      for (uint32_t c = 0; c < columns; ++c) {
        const uint32_t a = r * columns + c;
        if (c >= 2) corrected |= limit_pair(sheet, a, a - 2, column_skip, share);
        if (r >= 2) corrected |= limit_pair(sheet, a, a - 2 * columns, row_skip, share);
      }
    }
  }
  return passes;
}

}  // namespace velra::game::animation_sampling

using namespace velra::game::animation_sampling;

// Place the cloth grid at v1 and put every node back at its initial
// position: r3 = the grid. +32 = +16 = v1; each node's +16 and +0 = its
// initial position from the description. Velocities are kept.
PPC_FUNC_IMPL(__imp__sub_825A7DF8) {
  const uint32_t grid = guest::r32(ctx.r3);
  auto& sheet = guest::at<ClothGrid>(base, grid);
  const Vec4 at = velra::game::engine::vreg(ctx, 1);
  put(sheet.placed, at);
  put(sheet.position, at);
  const auto& desc = guest::at<ClothGridDesc>(base, sheet.desc);
  const uint32_t count = desc.node_count, initial = desc.initial, nodes = sheet.nodes;
  for (uint32_t i = 0; i < count; ++i) {
    auto& node = guest::at<ClothNode>(base, nodes + 112 * i);
    node.initial = guest::at<GuestVec4>(base, initial + 16 * i);
    node.position = node.initial;
  }
}

// One frame of the cloth grid r3, unless the game is paused: springs between
// row and column neighbours change the velocities (not while the first cast
// record holds button bit 0x80), velocities move the nodes, free nodes fall
// and pinned ones go back to their anchors, then up to ten passes of the
// stretch limiter pull over-stretched pairs back, stopping after a pass
// without a correction. Publishes the description's spacings, stiffness and
// +12 float to 0x82E71D30..0x82E71D3C.
PPC_FUNC_IMPL(__imp__sub_825A7E78) {
  if (guest::load_u8(base, kGamePaused) != 0) return;
  const uint32_t grid = guest::r32(ctx.r3);
  const Sheet sheet(base, grid);
  const ClothGridDesc& desc = sheet.desc;
  guest::store_f32(base, kPublishedColumnSpacing, desc.column_spacing);
  guest::store_f32(base, kPublishedRowSpacing, desc.row_spacing);
  guest::store_f32(base, kPublishedStiffness, desc.stiffness);
  guest::store_f32(base, kPublished12, desc.published);
  const float step = guest::load_f32(base, kTimeStep);
  const uint32_t rows = sheet.rows, columns = sheet.columns, count = sheet.count;
  if ((guest::load_u32(base, kFirstCastButtons) & kHoldSprings) == 0) {
    const float strength = flush(step * desc.stiffness);
    const float column_rest = flush(desc.column_spacing * desc.rest_factor);
    const float row_rest = flush(desc.row_spacing * desc.rest_factor);
    for (uint32_t r = 0; r < rows; ++r) {
      for (uint32_t c = 0; c < columns; ++c) {
        const uint32_t a = r * columns + c;
        if (c > 0) spring(sheet, a, a - 1, column_rest, strength);
        if (r > 0) spring(sheet, a, a - columns, row_rest, strength);
      }
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    ClothNode& node = sheet.node(i);
    put(node.position, madd(get(node.velocity), step, get(node.position)));
  }
  const float gravity = desc.gravity;
  for (uint32_t i = 0; i < count; ++i) {
    ClothNode& node = sheet.node(i);
    if (node.pinned == 0) {
      node.velocity.v[1] = flush(node.velocity.v[1] + gravity);
      continue;
    }
    node.initial = node.anchor;
    node.position = node.initial;
    put(node.cleared48, splat(0.0f));
    put(node.velocity, splat(0.0f));
    put(node.cleared64, splat(0.0f));
  }
  limit_cloth_lengths(base, grid);
}

// Deleting destructor of the cloth grid: r3 = the grid, r4 = flags. Stores
// the class table back; bit 0 of r4 frees the grid. r3 = the grid.
PPC_FUNC_IMPL(__imp__sub_825A7D08) {
  destroy_deformer(ctx, base, guest::r32(ctx.r3), kClothGridTable, ctx.r4);
}
