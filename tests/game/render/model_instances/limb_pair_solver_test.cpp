// Limb pair solver: a ring that crosses the limb plane inside the capsule is
// lifted onto the surface, its crossed edge by the full push and the rest of
// the ring by an influence falling off toward the floor; rings are widened
// across the limb plane first; missing data and degenerate limbs leave every
// point alone; masked bits keep their old values.
#include "render/model_instances/limb_colliders_test.h"

namespace velra::test {
namespace {

class LimbPairSolverTest : public LimbColliderTest {
 protected:
  // Lift of the top crossing of circle(n, cy, 1): the upper surface at the
  // middle point stands at 2 in limb 0's frame.
  static float lift(uint32_t n, float cy) {
    return 2.0f - (cy + static_cast<float>(std::cos(3.14159265358979323846 / n)));
  }
};

TEST_F(LimbPairSolverTest, ASingleCrossingMovesAnchorsFullyAndFarEntriesByTheFloorInfluence) {
  for (const uint32_t n : {8u, 16u}) {
    bent_limbs();
    const auto before = circle(n, 0.7f, 1.0f);
    put_ring(before);
    solve();
    const auto after = ring_positions(n);
    const float d = lift(n, 0.7f);
    for (uint32_t j = 0; j < n; ++j) {
      const float share = (j == 0 || j == n - 1) ? 1.0f : two_anchor_influence(j, n);
      expect_near(after[j], {before[j][0], before[j][1] + d * share, before[j][2], 1.0f}, 1e-5f);
    }
    // The entries half a ring away from the crossing get little more than
    // the floor's share of the push.
    if (n == 16) {
      EXPECT_NEAR(after[n / 2][1] - before[n / 2][1], d * kFloor, d * 0.2f);
    }
    EXPECT_EQ(u32(kScratch + 20), 0u) << "entry 0 anchored by limb 0";
    EXPECT_EQ(u32(kScratch + 32 * 1 + 20), 0xFFFFFFFFu);
    EXPECT_NEAR(f32(kScratch + 24), 0.5f, 1e-6f) << "weight 1 - t";
  }
}

TEST_F(LimbPairSolverTest, TheInnerCrossingIsLoweredOntoTheLowerSurface) {
  // The top of the ring lies above the capsule, its bottom (between entries
  // 3 and 4) above the lower surface, 1 - sqrt(5) / 2 under the middle point.
  bent_limbs();
  const uint32_t n = 8;
  const auto before = circle(n, 1.2f, 1.3f);
  put_ring(before);
  solve();
  const auto after = ring_positions(n);
  const float bottom = 1.2f - 1.3f * static_cast<float>(std::cos(3.14159265358979323846 / n));
  const float d = (1.0f - std::sqrt(5.0f) / 2.0f) - bottom;
  ASSERT_LT(d, 0.0f);
  for (uint32_t j = 0; j < n; ++j) {
    const float share = (j == 3 || j == 4) ? 1.0f : two_anchor_influence(j, n, 3);
    expect_near(after[j], {before[j][0], before[j][1] + d * share, before[j][2], 1.0f}, 1e-5f);
  }
}

TEST_F(LimbPairSolverTest, AStraightLimbTakesItsPlaneFromTheHint) {
  // B on the mid point of A-C: with H along z the frame's Y is world z and
  // its Z world -y; the ring is laid out in that frame.
  limb(0, {-2, 0, 0, 1}, {0, 0, 0, 1}, {2, 0, 0, 1}, {0, 0, 1, 0});
  limb(1, {98, 0, 0, 1}, {100, 1, 0, 1}, {102, 0, 0, 1}, {0, 1, 0, 0});
  const uint32_t n = 8;
  std::vector<V4> before;
  for (const V4& local : circle(n, -0.3f, 1.0f)) before.push_back({0, -local[2], local[1], 1});
  put_ring(before);
  solve();
  const auto after = ring_positions(n);
  const float d = 1.0f - (-0.3f + static_cast<float>(std::cos(3.14159265358979323846 / n)));
  for (uint32_t j = 0; j < n; ++j) {
    const float share = (j == 0 || j == n - 1) ? 1.0f : two_anchor_influence(j, n);
    expect_near(after[j], {before[j][0], before[j][1], before[j][2] + d * share, 1.0f}, 1e-5f);
  }
}

TEST_F(LimbPairSolverTest, WideningStretchesANarrowRingAcrossTheLimbPlane) {
  bent_limbs();
  const uint32_t n = 8;
  // z within +-0.2 * cos(22.5 deg): stretched to [-0.5, 0.5]. The push only
  // moves y, which the masks keep.
  const auto before = circle(n, 0.7f, 1.0f, 0.2f);
  put_ring(before);
  for (uint32_t k = 0; k < n; ++k) put_u32(mask(k) + 4, 0xFFFFFFFF);
  solve();
  const float hi = before[1][2];
  for (uint32_t k = 0; k < n; ++k) {
    const V4 got = v4(position(k));
    EXPECT_EQ(u32(position(k) + 4), std::bit_cast<uint32_t>(before[k][1])) << "masked y, k " << k;
    EXPECT_NEAR(got[2], before[k][2] * 0.5f / hi, 1e-5f) << k;
    EXPECT_NEAR(got[0], 0.0f, 1e-6f);
  }

  // A ring flat in z is not widened (and never crosses the plane).
  std::vector<V4> flat = circle(n, 0.7f, 1.0f);
  for (V4& p : flat) p[2] = 0.3f;
  put_ring(flat);
  for (uint32_t k = 0; k < n; ++k) put_u32(mask(k) + 4, 0);
  solve();
  for (uint32_t k = 0; k < n; ++k) EXPECT_EQ(v4(position(k)), flat[k]) << k;
}

TEST_F(LimbPairSolverTest, MissingDataAndDegenerateLimbsLeaveEveryPointAlone) {
  const struct {
    const char* what;
    uint32_t address, value;
    int limb_case;  // 0 valid limbs, 1 zero-length limb 1, 2 mid points coincide
  } rows[] = {
      {"no owner", kNode + 16, 0, 0},      {"no ring set", kBlock + 52, 0, 0},
      {"no rings", kSet + 36, 0, 0},       {"no ring array", kSet + 32, 0, 0},
      {"zero-length limb 1", 0, 0, 1},     {"averaged middle on the averaged root", 0, 0, 2},
      {"another ring kind", kRings, 2, 0},
  };
  for (const auto& row : rows) {
    place_node();
    bent_limbs();
    if (row.limb_case == 1) limb(1, {98, 0, 0, 1}, {98, 0, 0, 1}, {102, 0, 0, 1}, {0, 1, 0, 0});
    // B1 = A0 + A1 - B0: the averaged middle point lies on the averaged root.
    if (row.limb_case == 2) limb(1, {98, 0, 0, 1}, {96, -1, 0, 1}, {102, 0, 0, 1}, {0, 1, 0, 0});
    if (row.address != 0) put_u32(row.address, row.value);
    const auto before = circle(8, 0.7f, 1.0f);
    put_ring(before);
    solve();
    EXPECT_EQ(ring_positions(8), before) << row.what;
  }
}

TEST_F(LimbPairSolverTest, ASingularLimbFrameIsSkipped) {
  // Root and end of limb 0 coincide: no axis, no inverse; nothing is written.
  bent_limbs();
  limb(0, {0, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0});
  const auto before = circle(8, 0.7f, 1.0f);
  put_ring(before);
  solve();
  EXPECT_EQ(ring_positions(8), before);
}

}  // namespace
}  // namespace velra::test
