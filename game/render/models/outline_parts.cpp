// Outline parts: rings of points derived from one closed outline of the
// part's description. A ring whose point count equals the ring before it
// copies the outline's x and y (z = K0); a ring with another count gets the
// outline resampled from the previous count to its own. Every frame the
// rings are refreshed and each point's second copy and direction angle are
// rewritten.
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kPointBytes = 16;

float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The first point array of one ring of k points, from the outline at
// `outline`, prev being the point count of the ring before it (the first
// ring's own count for the first ring).
void refresh_ring(PPCContext& ctx, uint8_t* base, uint32_t outline, uint32_t points, uint32_t prev,
                  uint32_t k) {
  if (k == prev) {
    const float k0 = image_f32(base, kLayerZero);
    for (uint32_t i = 0; i < k; ++i) {
      const uint32_t from = outline + kPointBytes * i, to = points + kPointBytes * i;
      guest::copy_guest(base, to, from, 8);
      guest::store_f32(base, to + 8, k0);
    }
    return;
  }
  ctx.r3 = outline;
  ctx.r4 = points;
  ctx.r5 = prev;
  ctx.r6 = k;
  sub_82483918(ctx, base);
}

// A zeroed reservation of `size` bytes from the data cursor word.
uint32_t reserve(PPCContext& ctx, uint8_t* base, uint32_t cursor_word, uint32_t size) {
  ctx.r3 = cursor_word;
  ctx.r4 = size;
  sub_82471908(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Closed-outline resampler: r3 = source outline (n points, 16 bytes apart),
// r4 = destination, r5 = n, r6 = t. Each of the n edges (the last one back to
// the first point) gets q = t / n points from its start on, spaced by
// (Q - P) / q and produced by repeated addition; x, y and z are written, the
// fourth word never. When n x q falls short of t, the z of the element behind
// the last produced point becomes K0. n = 0 (or an overflowing quotient)
// raises the division trap; n <= 0 or q = 0 writes nothing.
PPC_FUNC_IMPL(__imp__sub_82483918) {
  const uint32_t source = r32(ctx.r3), dest = r32(ctx.r4);
  const int32_t n = static_cast<int32_t>(ctx.r5), t = static_cast<int32_t>(ctx.r6);
  if (n == 0 || (n == -1 && t == INT32_MIN)) guest::trap(ctx, 0);
  const int32_t q = guest::divw(t, n);
  const float s = static_cast<float>(static_cast<double>(image_f32(base, kLayerOne)) /
                                     static_cast<double>(static_cast<float>(q)));
  if (n <= 0 || q <= 0) return;
  uint32_t out = dest;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t p = source + kPointBytes * i;
    const uint32_t next = i + 1 < n ? p + kPointBytes : source;
    float c[3], d[3];
    for (uint32_t l = 0; l < 3; ++l) {
      c[l] = image_f32(base, p + 4 * l);
      d[l] = guest::flush_denormal(guest::flush_denormal(image_f32(base, next + 4 * l) - c[l]) * s);
    }
    for (int32_t j = 0; j < q; ++j, out += kPointBytes) {
      for (uint32_t l = 0; l < 3; ++l) {
        guest::store_f32(base, out + 4 * l, c[l]);
        c[l] = guest::flush_denormal(c[l] + d[l]);
      }
    }
  }
  if (static_cast<int64_t>(n) * q != t)
    guest::store_f32(base, out + 8, image_f32(base, kLayerZero));
}

// Outline part set-up: r3 = OutlinePart, r4 = OutlinePartDesc, r5 = address
// of the slot's data cursor word, or 0 to fill the rings already recorded in
// place. Copies the header, takes the mean z of the outline as the mean
// height, and for each ring its values, run byte and point count, reserves
// its point arrays, angle words and cleared area (with a cursor), and fills
// its first point array.
PPC_FUNC_IMPL(__imp__sub_82483300) {
  const uint32_t part_at = r32(ctx.r3), desc_at = r32(ctx.r4), cursor = r32(ctx.r5);
  auto& part = guest::at<OutlinePart>(base, part_at);
  const auto& d = guest::at<OutlinePartDesc>(base, desc_at);
  part.value0 = d.value0;
  part.value1 = d.value1;
  part.ring_count = d.ring_count;
  part.outline_count = d.outline_count;
  part.value4 = d.value4;
  part.value6 = d.value6;
  part.ring_a = d.ring_a;
  part.ring_b = d.ring_b;
  for (uint32_t i = 0; i < 8; ++i) part.values16[i] = d.values16[i];
  part.mean_height = d.mean_height;
  part.word60 = d.words56[0];
  part.word64 = d.words56[1];
  part.ring_source = d.words56[2];
  part.outline = d.words56[3];
  for (uint32_t i = 0; i < 3; ++i) part.words76[i] = d.words56[4 + i];

  const uint32_t n = part.outline_count, m = part.ring_count, outline = part.outline;
  if (n != 0) {
    float sum = image_f32(base, kLayerZero);
    for (uint32_t i = 0; i < n; ++i)
      sum = guest::flush_denormal(sum + image_f32(base, outline + kPointBytes * i + 8));
    part.mean_height = guest::flush_denormal(sum / static_cast<float>(n));
  }
  if (cursor != 0) {
    part.rings = guest::load_u32(base, cursor);
    reserve(ctx, base, cursor, 68 * m);
  }
  if (m == 0) return;

  uint32_t a_list = d.ring_a_list, b_list = d.ring_b_list, counts = d.count_list;
  uint32_t runs = d.run_list;
  int8_t run_count = 0;
  if (runs != 0) run_count = static_cast<int8_t>(guest::load_u8(base, runs++));
  uint32_t prev = counts != 0 ? guest::load_u8(base, counts) : n;
  for (uint32_t j = 0; j < m; ++j) {
    const uint32_t ring_at = part.rings + sizeof(OutlineRing) * j;
    auto& ring = guest::at<OutlineRing>(base, ring_at);
    ring.value_a = a_list != 0 ? guest::load_f32(base, a_list + 4 * j) : float(part.ring_a);
    ring.value_b = b_list != 0 ? guest::load_f32(base, b_list + 4 * j) : float(part.ring_b);
    if (runs != 0) {
      ring.run_value = guest::load_u8(base, runs);
      run_count = static_cast<int8_t>(run_count - 1);
      if (run_count <= 0) {
        run_count = static_cast<int8_t>(guest::load_u8(base, runs + 1));
        runs += 2;
      }
    } else {
      ring.run_value = 1;
    }
    const uint32_t k = counts != 0 ? guest::load_u8(base, counts + j) : n;
    ring.point_count = static_cast<uint8_t>(k);
    if (cursor != 0) {
      ring.points = reserve(ctx, base, cursor, kPointBytes * k);
      ring.second_points = reserve(ctx, base, cursor, kPointBytes * k);
      ring.angles = reserve(ctx, base, cursor, 4 * k);
    }
    refresh_ring(ctx, base, outline, ring.points, prev, k);
    prev = k;
    if (cursor != 0) ring.area = reserve(ctx, base, cursor, 64 * k);
    ring.value_c = guest::load_f32(base, part.ring_source + 12);
  }
}

// Outline part refresh: r3 = OutlinePart. Refills the first point array of
// every ring from the outline, then copies each point to the second array
// and stores its direction atan2(y, x) in turn units (low 16 bits) as its
// angle word.
PPC_FUNC_IMPL(__imp__sub_82483748) {
  const auto& part = guest::at<OutlinePart>(base, r32(ctx.r3));
  const uint32_t m = part.ring_count, rings = part.rings, outline = part.outline;
  if (m == 0) return;
  uint32_t prev = guest::at<OutlineRing>(base, rings).point_count;
  for (uint32_t j = 0; j < m; ++j) {
    const auto& ring = guest::at<OutlineRing>(base, rings + sizeof(OutlineRing) * j);
    refresh_ring(ctx, base, outline, ring.points, prev, ring.point_count);
    prev = ring.point_count;
  }
  const float units = image_f32(base, kRadiansToTurns);
  for (uint32_t j = 0; j < m; ++j) {
    const auto& ring = guest::at<OutlineRing>(base, rings + sizeof(OutlineRing) * j);
    for (uint32_t i = 0; i < ring.point_count; ++i) {
      const uint32_t from = ring.points + kPointBytes * i;
      guest::copy_guest(base, ring.second_points + kPointBytes * i, from, 12);
      ctx.f1 = image_f32(base, from + 4);
      ctx.f2 = image_f32(base, from);
      sub_829ECD18(ctx, base);
      const float angle = guest::flush_denormal(static_cast<float>(ctx.f1) * units);
      guest::store_u32(base, ring.angles + 4 * i,
                       static_cast<uint32_t>(guest::to_s32(angle)) & 0xFFFF);
    }
  }
}
