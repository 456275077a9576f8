// LimbColliderTest: the image floats of the limb colliders placed (kNil 0,
// kUnit 1, kMid 0.5, the ring bounds -0.5 and 0.5, the z nudge 1e-3, the
// weight clamps 0.0 and 1.0), a limb pair node with its points, scratch and
// owner block, one closed ring of simulated points, and helpers to lay out
// bones, limbs and rings.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "render/model_slots/model_slot_math_test.h"

namespace velra::test {

class LimbColliderTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kNode = 0x83E40000;
  static constexpr uint32_t kPoints = 0x83E40200;
  static constexpr uint32_t kScratch = 0x83E40400;  // room for 64 entries
  static constexpr uint32_t kBlock = 0x83E41000;
  static constexpr uint32_t kSet = 0x83E41100;
  static constexpr uint32_t kRings = 0x83E41200;
  static constexpr uint32_t kEntries = 0x83E41400;
  static constexpr uint32_t kSimPoints = 0x83E42000;  // 64 bytes each
  static constexpr uint32_t kVectors = 0x83E44000;    // 128 bytes each
  static constexpr uint32_t kBones = 0x83E48000;

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    put_f32(0x823EC08C, -0.5f);  // kRingLo
    put_f32(0x82241CC4, 0.5f);   // kRingHi
    put_f32(0x823EB93C, 1e-3f);  // kZNudge
    put_f64(0x823EB800, 0.0);    // kClampLo
    put_f64(0x823EB870, 1.0);    // kClampHi
    place_node();
  }

  // The node, its owner block, ring set and single closed ring.
  void place_node() {
    put_u32(kNode + 0, 2);
    put_u32(kNode + 16, kBlock);
    put_u32(kNode + 344, kScratch);
    put_u32(kNode + 348, kPoints);
    put_f32(kNode + 304, 1.0f);   // in-plane radius
    put_f32(kNode + 308, 1.0f);   // cross radius
    put_f32(kNode + 312, -1.0f);  // ring direction
    put_f32(kNode + 316, kFloor);
    put_u32(kBlock + 52, kSet);
    put_u32(kSet + 32, kRings);
    put_u32(kSet + 36, 1);
    put_u32(kRings + 0, 3);
    put_u32(kRings + 8, kEntries);
  }

  // The posed points of limb i (root, middle, end, unit hint).
  void limb(uint32_t i, V4 a, V4 b, V4 c, V4 h) {
    const V4 v[4] = {a, b, c, h};
    for (uint32_t k = 0; k < 4; ++k) put_v4(kPoints + 64 * i + 16 * k, v[k]);
  }
  // Limb 0 bent up at the origin along x (its frame is the identity), limb 1
  // the same far along x, where no ring reaches it.
  void bent_limbs() {
    limb(0, {-2, 0, 0, 1}, {0, 1, 0, 1}, {2, 0, 0, 1}, {0, 1, 0, 0});
    limb(1, {98, 0, 0, 1}, {100, 1, 0, 1}, {102, 0, 0, 1}, {0, 1, 0, 0});
  }

  static uint32_t position(uint32_t k) { return kVectors + 128 * k; }
  static uint32_t mask(uint32_t k) { return kVectors + 128 * k + 64; }
  // Ring entry k's point at p.
  void ring_point(uint32_t k, V4 p) {
    put_u32(kEntries + 12 * k, kSimPoints + 64 * k);
    put_u32(kSimPoints + 64 * k + 44, kVectors + 128 * k);
    put_v4(position(k), p);
  }
  // A ring of n entries round (0, cy, 0) in the plane x = 0, of radius r
  // (z squashed by zs), the entries half a step off the z = 0 crossings, so
  // that entries n - 1 and 0 span the top crossing.
  std::vector<V4> circle(uint32_t n, float cy, float r, float zs = 1.0f) {
    std::vector<V4> points;
    for (uint32_t k = 0; k < n; ++k) {
      const double a = (k + 0.5) * 2 * 3.14159265358979323846 / n;
      points.push_back({0, cy + r * static_cast<float>(std::cos(a)),
                        zs * r * static_cast<float>(std::sin(a)), 1});
    }
    return points;
  }
  void put_ring(const std::vector<V4>& points) {
    put_u32(kRings + 12, static_cast<uint32_t>(points.size()));
    for (uint32_t k = 0; k < points.size(); ++k) ring_point(k, points[k]);
  }
  std::vector<V4> ring_positions(uint32_t n) const {
    std::vector<V4> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(v4(position(k)));
    return out;
  }

  // The influence that entry j of an n-entry ring receives from anchors at
  // `first` and first + 1 (weights 0.5): a ramp from 1 + drop / 2 falling by
  // drop per entry, clamped into [0, 1], lifted by the floor.
  static float two_anchor_influence(uint32_t j, uint32_t n, uint32_t first = ~0u) {
    if (first == ~0u) first = n - 1;
    const float drop = 1.0f / static_cast<float>((n + 1) / 2);
    const uint32_t ahead = (j + 2 * n - first - 1) % n, behind = (first + n - j) % n;
    const float k = static_cast<float>(std::min(ahead, behind));
    const float r = std::clamp(1.0f + 0.5f * drop - k * drop, 0.0f, 1.0f);
    return kFloor + (1.0f - kFloor) * r;
  }

  void solve() {
    ctx.r3 = kNode;
    sub_824ABBE8(ctx, base);
  }

  static constexpr float kFloor = 0.2f;
};

}  // namespace velra::test
