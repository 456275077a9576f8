// Point-grid step and restart: points move by their kind, the scene force
// is asked once per stepped grid with phases 0, 3, 6, ..., pushes decay
// along their runs, links, floor and colliders follow, and a restart gives
// the free points a start velocity and no correction to carry over.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "point_grid_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSource = 0x83E30000, kPush = 0x83E31000, kList = 0x83E32000;
constexpr uint32_t kPointTable = 0x82C3A284, kSegmentTable = 0x82C3A964;
constexpr uint32_t kPointRoutine = kCodeBase + 0xC0, kSegmentRoutine = kCodeBase + 0x100;

class GridStepTest : public PointGridTest {
 protected:
  void set_velocity(uint32_t p, V4 v) { put_v4(p + 32, v); }
  V4 velocity(uint32_t p) const { return v4(p + 32); }
  V4 previous(uint32_t p) const { return v4(p + 48); }
  void restart(uint32_t count) {
    ctx.r3 = grid_;
    ctx.r4 = count;
    ctx.r5 = 5;
    sub_82487500(ctx, base);
  }
};

TEST_F(GridStepTest, PointsMoveByTheirKindAndSimulatedOnesIntegrate) {
  const uint32_t g = make_grid(1, 4);
  put_u8(g + 2, 1);             // base bone 1: the force and floor are asked at (100, 0, 0)
  put_u32(kRigidWord, 1);       // cleared for a grid without rigid links
  put_f32(g + 20, 2.0f);        // gravity
  put_f32(g + 24, 0.5f);        // correction gain
  put_f32(g + 28, 1.5f);        // retention
  put_f32(g + 48, 2.0f);        // force gain
  put_f32(kRows + 24, 100.0f);  // row links too long to act
  put_f32(slot_ + 0xD828, 2.0f);
  force_ = {1, 2, 3, 4};
  fix(point(0, 0, 4));
  const uint32_t bone = point(0, 1, 4), follow = point(0, 2, 4), free = point(0, 3, 4);
  put_f32(bone + 12, 9.0f);
  put_f32(bone + 32, kBoneMarker);
  put_u8(bone + 36, 2);
  put_u32(bone + 40, kSource);
  put_v4(kSource, {1, 2, 3, 0});
  put_f32(follow + 32, kFollowMarker);
  put_u32(follow + 40, kSource + 16);
  put_v4(kSource + 16, {5, 6, 7, 0});
  put_v4(free, {3, 0, 0, 1});
  put_v4(free + 48, {2, 1, 0, 1});
  set_velocity(free, {0.5f, 1, -1, 2});

  step(1);

  ASSERT_EQ(force_calls_.size(), 1u);
  EXPECT_EQ(force_calls_[0].out, slot_ + 0xD5D0);
  EXPECT_EQ(force_calls_[0].phase, 0u);
  EXPECT_EQ(force_calls_[0].selector, 5u);
  EXPECT_EQ(force_calls_[0].origin, (V4{100, 0, 0, 1}));
  EXPECT_EQ(v4(slot_ + 0xD5D0), (V4{4, 8, 12, 16}));  // x gain, x step factor
  EXPECT_EQ(u32(kRigidWord), 0u);
  EXPECT_EQ(v4(point(0, 0, 4)), (V4{0, 0, 0, 1}));
  EXPECT_EQ(v4(bone), (V4{201, 2, 3, 1}));
  EXPECT_EQ(v4(follow), (V4{5, 6, 7, 1}));
  // g = 2 * 0.5 * 2, d = 1.5 * 0.5 * 2: velocity ((0.5 + 0.5) * 1.5 + 4,
  // (1 - 0.5) * 1.5 - 2 + 8, -1.5 + 12, 2 * 1.5).
  EXPECT_EQ(velocity(free), (V4{5.5f, 6.75f, 10.5f, 3}));
  EXPECT_EQ(previous(free), (V4{3, 0, 0, 1}));
  EXPECT_EQ(v4(free), (V4{8.5f, 6.75f, 10.5f, 1}));
  ASSERT_EQ(floor_calls_.size(), 1u);
  EXPECT_EQ(floor_calls_[0], (V4{100, 0, 7, 1}));
  EXPECT_EQ(floor_objects_[0], kFloorSecondary);
}

TEST_F(GridStepTest, SkippedGridsTakeNoPhaseAndTheForceKeepsTheLastGrid) {
  for (uint32_t i = 0; i < 4; ++i) {
    make_grid(1, 1, 1, i);
    put_f32(grid_ + 208 * i + 48, float(i + 1));
  }
  put_u8(grid_ + 208 * 1 + 6, 0);    // no rows
  put_u8(grid_ + 208 * 3 + 2, 128);  // bone 128 while the gate is clear
  put_u8(slot_ + 0xD834, 0);
  put_u32(grid_ + 208 * 2 + 12, 0x10);  // rigid links
  force_ = {1, 1, 1, 1};
  step(4);
  EXPECT_EQ(u32(kRigidWord), 1u);
  ASSERT_EQ(force_calls_.size(), 2u);
  EXPECT_EQ(force_calls_[0].phase, 0u);
  EXPECT_EQ(force_calls_[1].phase, 3u);
  EXPECT_EQ(v4(slot_ + 0xD5D0), (V4{3, 3, 3, 3}));
  put_u8(slot_ + 0xD834, 1);
  force_calls_.clear();
  step(4);
  ASSERT_EQ(force_calls_.size(), 3u);
  EXPECT_EQ(force_calls_[2].phase, 6u);
  EXPECT_EQ(force_calls_[2].origin, (V4{1000, 0, 0, 1}));
  EXPECT_EQ(u32(kRigidWord), 0u);

  // A frozen slot, or no grids at all: nothing, not even the rigid word.
  put_u32(kRigidWord, 7);
  force_calls_.clear();
  for (const uint32_t count : {0u, 0xFFFFFFFFu}) step(count);
  put_u32(slot_ + 0xD830, 1);
  step(4);
  EXPECT_TRUE(force_calls_.empty());
  EXPECT_TRUE(floor_calls_.size() == 5u);
  EXPECT_EQ(u32(kRigidWord), 7u);
}

TEST_F(GridStepTest, PushesDecayAlongTheirRunAndSkipPointsThatAreNotFree) {
  make_grid(1, 3);
  put_f32(kRows + 24, 10.0f);
  fix(point(0, 1, 3));
  put_u32(grid_ + 120, kPush);
  put_f32(slot_ + 0xD828, 0.5f);
  auto entry = [&](uint32_t i, uint8_t bone, int8_t stride, uint8_t count, V4 push, float decay) {
    const uint32_t e = kPush + 28 * i;
    put_u8(e, bone);
    put_u8(e + 1, static_cast<uint8_t>(stride));
    put_u8(e + 2, count);
    put_u32(e + 4, point(0, 0, 3));
    for (uint32_t l = 0; l < 3; ++l) put_f32(e + 8 + 4 * l, push[l]);
    put_f32(e + 24, decay);
  };
  entry(0, 1, 1, 3, {1, 0, 0, 0}, 1.0f);  // f = 1 * 0.5
  entry(1, 2, 2, 2, {0, 4, 0, 0}, 0.5f);  // bone 2's translation does not count
  put_u8(kPush + 56, 0xFF);
  step(1);
  EXPECT_EQ(v4(point(0, 0, 3)), (V4{1, 4, 0, 1}));
  EXPECT_EQ(v4(point(0, 1, 3)), (V4{1, 0, 0, 1}));
  EXPECT_EQ(v4(point(0, 2, 3)), (V4{2.25f, 1, 0, 1}));
}

TEST_F(GridStepTest, FloorLevelDropsAlongEachRowAndStopsTheLiftedPoints) {
  struct Case {
    std::string name;
    bool primary;
  };
  for (const Case& c : {Case{"secondary object", false}, Case{"primary object", true}}) {
    SCOPED_TRACE(c.name);
    floor_objects_.clear();
    make_grid(2, 3);
    for (uint32_t s = 0; s < 2; ++s) put_f32(kRows + 32 * s + 24, 10.0f);
    for (uint32_t k = 0; k < 3; ++k) put_f32(kColumns + 4 * k, 10.0f);
    for (uint32_t s = 0; s < 2; ++s)
      for (uint32_t k = 0; k < 3; ++k) put_f32(point(s, k, 3) + 4, 0.0f);
    fix(point(0, 1, 3));
    put_f32(point(1, 2, 3) + 4, 1.1f);  // above its level of 1.0
    put_u32(kFloorPrimary, kFloorTable);
    put_u32(kFloorPrimary + 20, c.primary ? 1 : 0);
    put_u32(kFloorPrimary + 24, 1);
    force_ = {0, 0, 0.5f, 0};
    put_f32(grid_ + 48, 1.0f);
    floor_height_ = 1.0f;
    step(1);
    EXPECT_EQ(floor_objects_.back(), c.primary ? kFloorPrimary : kFloorSecondary);
    const float level[3] = {1.5f, 1.25f, 1.0f};
    for (uint32_t s = 0; s < 2; ++s)
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t p = point(s, k, 3);
        SCOPED_TRACE(3 * s + k);
        if (p == point(0, 1, 3)) {
          EXPECT_EQ(f32(p + 4), 0.0f);
        } else if (p == point(1, 2, 3)) {
          EXPECT_EQ(f32(p + 4), 1.1f);
          EXPECT_EQ(velocity(p), (V4{0, 0, 0.5f, 0}));
        } else {
          EXPECT_EQ(f32(p + 4), level[k]);
          EXPECT_EQ(velocity(p), (V4{0, 0, 0, 0}));
          EXPECT_EQ(f32(p + 8), 0.5f);
        }
      }
  }
}

TEST_F(GridStepTest, ColumnsAndTheBandsClosingLinkHoldTheirLength) {
  make_grid(3, 1, 0);
  fix(point(0, 0, 1));
  put_f32(point(1, 0, 1) + 4, -3.0f);
  put_f32(point(2, 0, 1) + 4, -4.0f);
  put_f32(kColumns, 1.0f);
  step(1);
  // Down the column from the fixed top: -1, -2; the closing link from the
  // top pulls the last point to within 1 of it.
  EXPECT_EQ(f32(point(1, 0, 1) + 4), -1.0f);
  EXPECT_EQ(f32(point(2, 0, 1) + 4), -1.0f);
}

TEST_F(GridStepTest, EdgeCollidersOnlyForAnOpenSheetOfKindOneWithTheirFlag) {
  std::vector<uint32_t> points, segments;
  put_u32(kPointTable + 8, kPointRoutine);
  put_u32(kSegmentTable + 8, kSegmentRoutine);
  fake(kPointRoutine,
       [&](PPCContext& c, uint8_t*) { points.push_back(static_cast<uint32_t>(c.r3)); });
  fake(kSegmentRoutine,
       [&](PPCContext& c, uint8_t*) { segments.push_back(static_cast<uint32_t>(c.r3)); });
  put_u8(kList, 1);
  put_u8(kList + 1, 2);
  put_u8(kList + 29, 0xFF);
  struct Case {
    uint8_t kind;
    uint32_t flags;
    bool edges;
  };
  for (const Case& c :
       {Case{1, 0x4, true}, Case{1, 0, false}, Case{2, 0x4, false}, Case{0, 0x4, false}}) {
    SCOPED_TRACE(int{c.kind});
    points.clear();
    segments.clear();
    make_grid(3, 2, c.kind);
    for (uint32_t s = 0; s < 3; ++s) put_f32(kRows + 32 * s + 24, 10.0f);
    for (uint32_t k = 0; k < 2; ++k) put_f32(kColumns + 4 * k, 10.0f);
    put_u32(grid_ + 12, c.flags);
    put_u32(grid_ + 88, kList);
    step(1);
    const std::vector<uint32_t> want = {point(0, 0, 2), point(2, 0, 2), point(0, 1, 2),
                                        point(2, 1, 2)};
    EXPECT_EQ(points, c.edges ? want : std::vector<uint32_t>{});
    EXPECT_EQ(segments.size(), c.kind == 0 ? 6u : 4u);
  }
}

TEST_F(GridStepTest, RestartStartsFreePointsFallingAndLeavesNoCorrection) {
  struct Case {
    std::string name;
    float retention, vy;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // gravity 3 x step scale 0.5 = 1.5
  for (const Case& c :
       {Case{"retention 0.5 divides", 0.5f, -3.0f}, Case{"retention 0 divides by 1", 0.0f, -1.5f},
        Case{"below K0", -0.5f, -1.5f}, Case{"K1", 1.0f, -1.5f},
        Case{"not a number", nan, -1.5f}}) {
    SCOPED_TRACE(c.name);
    make_grid(1, 2);
    put_f32(grid_ + 20, 3.0f);
    put_f32(grid_ + 28, c.retention);
    fix(point(0, 1, 2));
    put_f32(point(0, 1, 2) + 36, 9.0f);
    set_velocity(point(0, 0, 2), {4, 4, 4, 4});
    put_v4(point(0, 0, 2) + 48, {7, 7, 7, 7});
    put_u32(slot_ + 0xD830, 1);  // frozen: the step is skipped, the restart is not
    restart(1);
    EXPECT_EQ(velocity(point(0, 0, 2)), (V4{0, c.vy, 0, 4}));
    EXPECT_EQ(previous(point(0, 0, 2)), (V4{0, 0, 0, 1}));
    EXPECT_EQ(f32(point(0, 1, 2) + 36), 9.0f);
    EXPECT_EQ(previous(point(0, 1, 2)), (V4{1, 0, 0, 1}));
  }
  // Live: the step runs; a point that is still free takes its new position
  // as its previous one, one the force makes not free keeps the step's.
  put_u32(slot_ + 0xD830, 0);
  make_grid(1, 2);
  put_f32(kRows + 24, 5000.0f);
  put_f32(grid_ + 48, 1.0f);
  force_ = {0, 0, 1, 0};
  restart(1);
  EXPECT_EQ(v4(point(0, 0, 2)), (V4{0, 0, 1, 1}));
  EXPECT_EQ(previous(point(0, 0, 2)), v4(point(0, 0, 2)));
  force_ = {2000, 0, 0, 0};
  restart(1);
  EXPECT_EQ(previous(point(0, 0, 2)), (V4{0, 0, 1, 1}));
  EXPECT_EQ(v4(point(0, 0, 2)), (V4{2000, 0, 1, 1}));
}

}  // namespace
}  // namespace velra::test
