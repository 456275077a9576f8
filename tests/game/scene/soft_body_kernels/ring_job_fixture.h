// A small vertex job in guest memory for the vertex kernels of the
// deformation jobs: a job record, its frame block, a group array of VertexDef
// addresses and the SimVertex blocks they name, with the game image's zero
// and unit constants placed.
#pragma once

#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {

using JobPoint = std::array<float, 4>;

class RingJobFixture : public GameTest {
 protected:
  static constexpr uint32_t kJob = 0x83E00000;
  static constexpr uint32_t kFrameBlock = 0x83E00200;  // MatrixPair or RayPair
  static constexpr uint32_t kGroup = 0x83E00300;
  static constexpr uint32_t kDefs = 0x83E00400;      // 48 bytes each
  static constexpr uint32_t kVertices = 0x83E01000;  // 128 bytes each

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // K0
    put_f32(0x82063DE0, 1.0f);  // K1
  }

  static uint32_t vertex(uint32_t i) { return kVertices + 128 * i; }

  void put_vec(uint32_t a, const JobPoint& p) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(a + 4 * l, p[l]);
  }
  JobPoint vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  JobPoint position(uint32_t i) const { return vec(vertex(i)); }

  // The group: entry i names vertex order[i] (so a vertex may appear twice),
  // the group array address at `group_at` and its count at `count_at`.
  void put_group(uint32_t group_at, uint32_t count_at, const std::vector<JobPoint>& points,
                 std::vector<uint32_t> order = {}) {
    if (order.empty())
      for (uint32_t i = 0; i < points.size(); ++i) order.push_back(i);
    for (uint32_t i = 0; i < points.size(); ++i) {
      put_vec(vertex(i), points[i]);
      put_vec(vertex(i) + 64, {0, 0, 0, 0});
      put_u32(kDefs + 48 * i + 44, vertex(i));
    }
    for (uint32_t i = 0; i < order.size(); ++i) put_u32(kGroup + 4 * i, kDefs + 48 * order[i]);
    put_u32(kJob + group_at, kGroup);
    put_u32(kJob + count_at, static_cast<uint32_t>(order.size()));
  }
  void lock(uint32_t i) {
    for (uint32_t l = 0; l < 4; ++l) put_u32(vertex(i) + 64 + 4 * l, 0xFFFFFFFFu);
  }

  // Both matrices of the MatrixPair at kFrameBlock the identity, the pair's
  // address at `pair_at` of the job.
  void put_identity_pair(uint32_t pair_at) {
    for (uint32_t m = 0; m < 2; ++m)
      for (uint32_t r = 0; r < 4; ++r)
        put_vec(kFrameBlock + 64 * m + 16 * r, {r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f,
                                                r == 2 ? 1.0f : 0.0f, r == 3 ? 1.0f : 0.0f});
    put_u32(kJob + pair_at, kFrameBlock);
  }

  void expect_near(const JobPoint& got, const JobPoint& want, float tolerance, const char* what) {
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(got[l], want[l], tolerance) << what << " lane " << l;
  }
};

}  // namespace velra::test
