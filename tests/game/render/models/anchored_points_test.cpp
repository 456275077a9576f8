// Anchored point sets: the rest pose of the direct road and the simulation
// step of the worker road.
#include <cmath>
#include <limits>
#include <vector>

#include "render/models/geometry_jobs_test.h"

namespace velra::test {
namespace {

// Prepares one set whose points follow bone 2 of slot 3, and replaces the force query with a fake,
// so that a step depends only on the numbers a test writes. A point takes 64 bytes: position at
// +0, offset from its anchor at +16, velocity at +32.
class AnchoredPointTest : public GeometryJobTest {
 protected:
  static constexpr uint32_t kSlotIndex = 3;
  static constexpr uint32_t kDesc = kFree + 0x100, kSources = kFree + 0x200;
  static constexpr uint32_t kPoints = kFree + 0x1000, kBones = kFree + 0x3000;
  static constexpr uint32_t kDistances = kFree + 0x800;
  uint32_t slot = 0, set = 0;

  void SetUp() override {
    GeometryJobTest::SetUp();
    slot = prepare_slot(kSlotIndex);
    set = slot + 0xAE20 + 20;  // the slot's second set
    put_u32(set + 4, kDesc);
    put_u32(set + 8, kPoints);
    put_u32(set + 12, slot);
    put_u32(slot + 0xD7F0, kBones);
    put_u8(kDesc, 2);  // bone 2: scale 2, then move by (10, 20, 30)
    // Bone matrices are 64 bytes each, so bone 2 starts at +128. The move sits in the last row:
    // source (1, 2, 3) becomes (2 + 10, 4 + 20, 6 + 30) = (12, 24, 36), the anchor used in the
    // tests below.
    const float rows[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {10, 20, 30, 1}};
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t j = 0; j < 4; ++j) put_f32(kBones + 128 + 16 * i + 4 * j, rows[i][j]);
    put_u32(kDesc + 28, kSources);
    put_u32(kDesc + 32, 0x83E9F000);  // an offset list: the second draw variant
    // The fake notes the phase and the owner of each query and answers through the output pointer
    // in r3 with the test's current force.
    fake(0x825C9D08, [this](PPCContext& c, uint8_t*) {
      phases.push_back(static_cast<uint32_t>(c.r4));
      owners.push_back(c.r6);
      const uint32_t out = static_cast<uint32_t>(c.r3);
      for (uint32_t l = 0; l < 3; ++l) put_f32(out + 4 * l, force[l]);
    });
  }
  void source(uint32_t i, float x, float y, float z) {
    put_f32(kSources + 16 * i, x);
    put_f32(kSources + 16 * i + 4, y);
    put_f32(kSources + 16 * i + 8, z);
  }
  void put3(uint32_t a, float x, float y, float z) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
  }
  void expect3(uint32_t a, float x, float y, float z, const char* what) {
    EXPECT_FLOAT_EQ(f32(a), x) << what;
    EXPECT_FLOAT_EQ(f32(a + 4), y) << what;
    EXPECT_FLOAT_EQ(f32(a + 8), z) << what;
  }
  void direct() {
    ctx.r3 = set;
    sub_824829B8(ctx, base);
  }
  // The freeze word holds the step back when the pass word is zero. The owner goes in as a plain
  // 32-bit word, even when it is negative.
  void worker(uint32_t freeze, uint32_t pass, int32_t owner = 5) {
    ctx.r3 = set;
    ctx.r4 = static_cast<uint32_t>(owner);
    ctx.r5 = freeze;
    ctx.r6 = pass;
    ctx.r7 = 1;
    sub_82482B68(ctx, base);
  }

  std::vector<uint32_t> phases;
  // Kept at 64 bits so that the sign extension of owner -1 can be seen.
  std::vector<uint64_t> owners;
  float force[3] = {0, 0, 0};
};

TEST_F(AnchoredPointTest, DirectRoadRestsEveryPointOnItsAnchorWithTheRestOffset) {
  put_u16(set, 1);
  source(0, 1, 2, 3);
  put_f32(kDesc + 4, 2.0f);   // g
  put_f32(kDesc + 20, 3.0f);  // s
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The division by 1 - r applies only for r strictly between 0 and 1: r = 0.5 gives -2 / 0.5 =
  // -4. At 0, at 1, outside the range and for NaN the plain -g is used, so r = 1 never divides by
  // zero. The expected offset is this value times s = 3.
  const struct {
    float r, y;
  } rows[] = {{-0.5f, -2.0f}, {0.0f, -2.0f}, {0.5f, -4.0f}, {1.0f, -2.0f}, {nan, -2.0f}};
  for (const auto& row : rows) {
    put_f32(kDesc + 12, row.r);
    put3(kPoints + 32, 9, 9, 9);
    direct();
    expect3(kPoints, 12, 24, 36, "position: the source through the set's matrix");
    expect3(kPoints + 16, 0, row.y * 3.0f, 0, "rest offset (c0, -g or -g / (c1 - r), c0) x s");
    expect3(kPoints + 32, 0, 0, 0, "velocity");
  }
  EXPECT_FLOAT_EQ(f32(0x834C1230 + 48), 10.0f) << "the set's matrix stays current";

  put3(kPoints, 7, 7, 7);
  // A nonzero word here freezes the slot. The points were moved off their rest position first,
  // since a repeated rest would otherwise look the same as no change.
  put_u32(slot + 0xD830, 1);
  direct();
  expect3(kPoints, 7, 7, 7, "a frozen slot leaves its points");
}

TEST_F(AnchoredPointTest, WorkerStepFollowsTheAnchorUnderGravityForceAndPull) {
  put_u16(set, 2);
  put_f32(slot + 0xD828, 0.5f);  // h
  put_f32(kDesc + 4, 2.0f);      // g
  put_f32(kDesc + 8, 0.25f);     // k
  put_f32(kDesc + 12, 0.5f);     // r
  put_f32(kDesc + 16, 2.0f);     // f
  put_f32(kDesc + 20, 0.5f);     // s
  put_f32(kDesc + 24, 10.0f);    // maximum distance without a list
  force[0] = 0.5f, force[1] = 1.0f, force[2] = -2.0f;
  for (uint32_t i = 0; i < 2; ++i) {
    source(i, 1, 2, 3);  // anchor (12, 24, 36)
    put3(kPoints + 64 * i, 13, 20, 36);
    put3(kPoints + 64 * i + 16, 0.5f, -4, 0);
    put3(kPoints + 64 * i + 32, 1, 0, -1);
  }
  // With d + A = (12.5, 20, 36), the pull is (0.5, 0, 0) x 0.25, and F f h is (0.5, 1, -2). The
  // last stage moves T by s h = 0.25 of the way to the anchor: x is 14.625 - 2.625 x 0.25 =
  // 13.96875.
  worker(0, 0);
  // B = (p0 - (d + A)) k + v = (1.125, 0, -1); T = ((F f h + B) - G h) + p0
  // = (14.625, 20, 33); p = (A - T) s h + T.
  expect3(kPoints, 13.96875f, 21, 33.75f, "position");
  // The velocity comes from the move actually made, not from B: (13.96875 - 13) x 0.5 = 0.484375.
  expect3(kPoints + 32, 0.484375f, 0.5f, -1.125f, "velocity: the whole move times r");
  expect3(kPoints + 16, 1.96875f, -3, -2.25f, "offset from the new anchor");

  // The per-point list: the second point is held 1 from its anchor.
  put_u32(kDesc + 44, kDistances);
  put_f32(kDistances, 10.0f);
  put_f32(kDistances + 4, 1.0f);
  // The step works in place, so both points need their starting state again.
  for (uint32_t i = 0; i < 2; ++i) {
    put3(kPoints + 64 * i, 13, 20, 36);
    put3(kPoints + 64 * i + 16, 0.5f, -4, 0);
    put3(kPoints + 64 * i + 32, 1, 0, -1);
  }
  worker(0, 0);
  expect3(kPoints, 13.96875f, 21, 33.75f, "entry 0 does not bind");
  const float dx = f32(kPoints + 64) - 12, dy = f32(kPoints + 68) - 24, dz = f32(kPoints + 72) - 36;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f, 1e-5f);
  // The stored offset is taken after the limit, so it matches the held position and not the free
  // one.
  EXPECT_NEAR(f32(kPoints + 64 + 16), dx, 1e-6f);
}

TEST_F(AnchoredPointTest, ForcePhasesRunThroughTheEightInStepsOfThree) {
  // Nine points are one more than the eight phases, so the last shows the wrap: each phase is the
  // one before plus 3, modulo 8, and the ninth is 0 again.
  put_u16(set, 9);
  put_f32(kDesc + 24, 100.0f);
  worker(0, 0, -1);
  EXPECT_EQ(phases, (std::vector<uint32_t>{0, 3, 6, 1, 4, 7, 2, 5, 0}));
  EXPECT_EQ(owners[0], ~uint64_t{0}) << "owner -1 asks every source";
  phases.clear();
  worker(0, 0);
  EXPECT_EQ(phases.front(), 0u) << "every call starts at phase 0";
}

TEST_F(AnchoredPointTest, FrozenWithoutPassWordOrEmptyDoesNothing) {
  put_u16(set, 1);
  put3(kPoints, 7, 7, 7);
  const std::vector<uint8_t> before = bytes(kPoints, 64);
  // No force query and 64 unchanged bytes, one whole point, show that the step ends before it
  // reaches a point.
  worker(1, 0);
  EXPECT_TRUE(phases.empty());
  EXPECT_EQ(bytes(kPoints, 64), before);
  // With a count of 0 neither road may touch the point data, even though the worker is not frozen
  // and has its pass word set.
  put_u16(set, 0);
  worker(0, 1);
  direct();
  EXPECT_TRUE(phases.empty());
  EXPECT_EQ(bytes(kPoints, 64), before);
}

}  // namespace
}  // namespace velra::test
