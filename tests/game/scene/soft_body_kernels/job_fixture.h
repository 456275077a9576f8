// A bound soft-body unit with a few modifier jobs in guest memory for the job
// kernels and the list binding: the unit and its points from the apply
// fixture, the job records at kJobs (0x100 bytes apart), arrays behind them.
#pragma once

#include <vector>

#include "scene/soft_body/apply_fixture.h"

namespace velra::test {

class SoftBodyJobTest : public SoftBodyApplyTest {
 protected:
  static constexpr uint32_t kJobs = kLists;
  static constexpr uint32_t kArrays = kLists + 0x800;
  static constexpr uint32_t kPair = kLists + 0xC00;      // MatrixPair of a job
  static constexpr uint32_t kScratch = kLists + 0xD00;   // per-vertex scratch of a job
  static constexpr uint32_t kLinkSet = kLists + 0x1000;  // DeformLinkSet
  static constexpr uint32_t kAll = ~0u;

  void SetUp() override {
    SoftBodyApplyTest::SetUp();
    guest::fill_guest(base, kUnit, 0, 0x7000);
  }
  static uint32_t job(uint32_t i) { return kJobs + 0x100 * i; }

  // A node group array at kArrays of the given point indices.
  void put_group(const std::vector<int32_t>& points) {
    for (uint32_t i = 0; i < points.size(); ++i) put_u32(kArrays + 4 * i, node(points[i]));
  }
  void put_pair(const Rows& toWorld, const Rows& toLocal) {
    put_matrix(kPair, toWorld);
    put_matrix(kPair + 64, toLocal);
  }
  void put_mask(int32_t i, uint32_t m) {
    for (uint32_t l = 0; l < 4; ++l) put_u32(point(i) + 64 + 4 * l, m);
  }
};

}  // namespace velra::test
