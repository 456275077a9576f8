// The collision triangles gathered around a craft: the scene's triangles, the
// course's fixed wall groups and the groups on the two moving objects, and
// the view of one wall group.
#include <array>
#include <vector>

#include "game_test.h"
#include "minigames/watercraft_race/course_collision.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/course_stage_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;
using namespace course_stage;

constexpr uint32_t kOut = 0x40400000;
constexpr uint32_t kView = 0x40500000;
constexpr uint32_t kScene = 0x82E2DB50, kSceneClass = 0x83E00100, kOutsideCode = 0x82A79608;
constexpr uint32_t kFlatVertices = 0x83E02000, kFlatTriangles = 0x83E02400;
constexpr uint32_t kStatus = 0x83CA4FD0;

class CourseCollisionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_stage(base);
    // The scene object has no triangles unless a test places some.
    put_u32(kScene, kSceneClass);
    put_u32(kSceneClass + 24, kOutsideCode);
    fake(kOutsideCode, [this](PPCContext& c, uint8_t*) { c.r3 = outside; });
    // The moving objects stand still at the origin.
    for (uint32_t m : {160u, 224u, 288u, 352u})
      for (uint32_t i = 0; i < 4; ++i) put_f32(kStatus + m + 20 * i, 1.0f);
  }

  void put_group(uint32_t g, V3 centre, float radius, const std::vector<Triangle>& triangles,
                 uint8_t surface = 0) {
    course_stage::put_group(base, g, centre, radius, triangles, surface);
  }
  void put_every_group() {
    for (uint32_t g = 0; g < kWallGroupCount; ++g) put_group(g, {0, 0, 0}, 1, {marker(g)}, 0);
  }
  // Flat scene triangles (8-byte records: three u16 vertex indices, the class
  // in byte 7) over 16-byte vertices.
  void put_scene(const std::vector<Triangle>& triangles, const std::vector<uint8_t>& classes) {
    outside = 0;
    for (uint32_t t = 0; t < triangles.size(); ++t) {
      for (uint32_t v = 0; v < 3; ++v) {
        const uint32_t at = kFlatVertices + 16 * (3 * t + v);
        for (uint32_t l = 0; l < 3; ++l) put_f32(at + 4 * l, triangles[t][v][l]);
        put_f32(at + 12, 0.0f);
        put_u16(kFlatTriangles + 8 * t + 2 * v, static_cast<uint16_t>(3 * t + v));
      }
      put_u8(kFlatTriangles + 8 * t + 7, classes[t]);
    }
    put_u32(kScene + 96, kFlatVertices);
    put_u32(kScene + 100, kFlatTriangles);
    put_u32(kScene + 104, 1);
    put_u32(kScene + 108, static_cast<uint32_t>(triangles.size()));
  }

  uint32_t gather(V3 p, float r, uint32_t all_groups = 1) {
    for (uint32_t i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, i < 3 ? p[i] : r);
    ctx.r3 = kOut;
    ctx.r6 = all_groups;
    sub_8263A6C8(ctx, base);
    return guest::r32(ctx.r3);
  }
  float lane(uint32_t entry, uint32_t vertex, uint32_t l) const {
    return f32(kOut + 64 * entry + 16 * vertex + 4 * l);
  }
  uint32_t kind(uint32_t entry) const { return u32(kOut + 64 * entry + 48); }
  uint32_t mask(uint32_t entry) const { return u32(kOut + 64 * entry + 52); }
  // The groups of the entries, by their marker.
  std::vector<int> groups(uint32_t n) const {
    std::vector<int> found;
    for (uint32_t e = 0; e < n; ++e) found.push_back(static_cast<int>(lane(e, 1, 0)) - 5);
    return found;
  }

  uint64_t outside = 1;
};

std::vector<int> span(int first, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(first + i);
  return out;
}
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(CourseCollisionTest, OpensAGroupIntoItsView) {
  put_group(5, {1, 2, 3}, 4, {marker(5), marker(5)}, 3);
  ctx.r3 = kView;
  ctx.r4 = 5;
  sub_8263AFB0(ctx, base);
  const uint32_t at = group_at(5);
  EXPECT_EQ(u32(kView), at + 0x24);
  EXPECT_EQ(u32(kView + 4), at + 0x2004);
  EXPECT_EQ(u32(kView + 8), 2u);
  EXPECT_EQ(u32(kView + 12), 8u);  // class 3: bit 3
  EXPECT_EQ(f32(kView + 16), 1.0f);
  EXPECT_EQ(f32(kView + 24), 3.0f);
  EXPECT_EQ(f32(kView + 28), 5.0f);  // the radius enlarged by one

  // The class is the halfword's low byte; bit 5 means no surface.
  const struct {
    uint8_t surface;
    uint32_t mask;
  } classes[] = {{0, 1}, {31, 0x80000000u}, {0x23, 0}, {0x41, 2}};
  for (const auto& row : classes) EXPECT_EQ(surface_mask(row.surface), row.mask) << +row.surface;
}

TEST_F(CourseCollisionTest, AGroupNotThereLeavesTheViewZero) {
  put_group(6, {0, 0, 0}, 1, {marker(6)});
  // Words past the directory's 34 entries and before it lead to group 6.
  put_u32(kDirectory + 20 + 4 * 34, group_at(6) - kDirectory);
  put_u32(kDirectory + 16, group_at(6) - kDirectory);
  put_group(7, {0, 0, 0}, 1, {marker(7)});
  put_bytes(group_at(7), {'y', 'G', 'R', 'X'});
  for (const int32_t g : {34, -1, 7}) {
    for (uint32_t i = 0; i < 32; i += 4) put_u32(kView + i, 0xAAAAAAAA);
    ctx.r3 = kView;
    ctx.r4 = static_cast<uint32_t>(g);
    sub_8263AFB0(ctx, base);
    for (uint32_t i = 0; i < 32; i += 4) EXPECT_EQ(u32(kView + i), 0u) << "group " << g;
  }
}

// Which groups a course visits, in order: its twelve main groups, 24, the
// course's own groups, then the moving objects' 25 and 30 to 33. The course
// number indexes its table held to 0 to 18.
TEST_F(CourseCollisionTest, TheCourseChoosesItsWallGroups) {
  put_every_group();
  const std::vector<int> moving{25, 30, 31, 32, 33};
  put_u32(kCourseTable + 4 * 3, 1);
  put_u32(kCourseTable + 4 * 18, 1);
  put_u32(kCourseTable - 12, 1);  // where course -3 would read
  const struct {
    int32_t course;
    uint32_t all;
    std::vector<int> expected;
  } rows[] = {
      {0, 1, join(join(span(0, 12), {24}), moving)},
      {1, 1, join(join(span(0, 12), {24, 29}), moving)},
      {12, 1, join(join(span(0, 12), {24, 28}), moving)},
      {16, 1, join(join(span(0, 12), {24, 28}), moving)},
      {3, 1, join(join(span(12, 12), {24}), moving)},
      {25, 1, join(join(span(12, 12), {24}), moving)},  // held to 18
      {-3, 1, join(join(span(0, 12), {24}), moving)},   // held to 0
      {0, 0, join(join(span(0, 11), {24}), moving)},
      {3, 0, join(join(span(12, 11), {24}), moving)},
      {1, 0, join(join(span(0, 11), {24, 29}), moving)},
  };
  for (const auto& row : rows) {
    put_u32(kCourseIndex.address, static_cast<uint32_t>(row.course));
    const uint32_t n = gather({0, 0.25f, 0}, 1, row.all);
    EXPECT_EQ(groups(n), row.expected) << "course " << row.course << " flag " << row.all;
    EXPECT_EQ(static_cast<int32_t>(u32(kCourseIndex.address)), row.course);
  }
}

// Fixed groups keep their vertices and take their kind from the normal; the
// sphere tests are strict; the bounding sphere counts its enlarged radius.
TEST_F(CourseCollisionTest, FixedGroupsTestEveryTriangle) {
  const Triangle wall{{{0.5f, -1, -1}, {0.5f, 1, -1}, {0.5f, 0, 1}}};      // x = 0.5
  const Triangle at_radius{{{1, -1, -1}, {1, 1, -1}, {1, 0, 1}}};          // x = r
  const Triangle floor{{{-1, -0.5f, -1}, {1, -0.5f, -1}, {0, -0.5f, 1}}};  // y = -0.5
  put_group(0, {0, 0, 0}, 1, {wall, at_radius, floor}, 4);
  put_group(1, {2.5f, 0, 0}, 1, {marker(1)}, 5);  // reached only with the enlarged radius
  put_group(2, {3, 0, 0}, 1, {marker(2)}, 6);     // distance 3 = 2 + 1: passed over
  const uint32_t n = gather({0, 0, 0}, 1);
  ASSERT_EQ(n, 3u);
  for (uint32_t v = 0; v < 3; ++v)
    for (uint32_t l = 0; l < 3; ++l) EXPECT_EQ(lane(0, v, l), wall[v][l]) << v << l;
  EXPECT_EQ(lane(0, 0, 3), 0.0f);
  EXPECT_EQ(kind(0), kWallFacing);
  EXPECT_EQ(mask(0), 16u);
  EXPECT_EQ(lane(1, 0, 1), -0.5f);
  EXPECT_EQ(kind(1), kFloorFacing);
  EXPECT_EQ(groups(3)[2], 1);
  EXPECT_EQ(mask(2), 32u);
}

// A moving group is tested in its object's frame with the sphere's own
// radius and handed out in world space, always wall-facing.
TEST_F(CourseCollisionTest, MovingGroupsComeBackInWorldSpace) {
  for (uint32_t i = 0; i < 3; ++i) {
    put_f32(kStatus + 160 + 48 + 4 * i, i == 0 ? 100.0f : 0.0f);  // A's world: x + 100
    put_f32(kStatus + 224 + 48 + 4 * i, i == 0 ? -100.0f : 0.0f);
  }
  const Triangle near{{{-1, -0.25f, -1}, {1, -0.25f, -1}, {0, -0.25f, 1}}};
  const Triangle beyond{{{-1, -0.75f, -1}, {1, -0.75f, -1}, {0, -0.75f, 1}}};
  put_group(25, {0, 0, 0}, 1, {beyond, near}, 2);
  const uint32_t n = gather({100, 0, 0}, 0.5f);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(lane(0, 0, 0), 99.0f);
  EXPECT_EQ(lane(0, 1, 0), 101.0f);
  EXPECT_EQ(lane(0, 2, 2), 1.0f);
  EXPECT_EQ(lane(0, 0, 1), -0.25f);
  EXPECT_EQ(lane(0, 0, 3), 1.0f);  // mapped as a point
  EXPECT_EQ(kind(0), kWallFacing);
  EXPECT_EQ(mask(0), 4u);
}

// 130 triangles within reach fill the 128 entries; later groups add nothing.
TEST_F(CourseCollisionTest, StopsAtOneHundredAndTwentyEight) {
  put_group(0, {0, 0, 0}, 1, std::vector<Triangle>(130, marker(0)));
  put_group(1, {0, 0, 0}, 1, {marker(1)});
  put_u32(kOut + 64 * 128, 0xAAAAAAAA);
  EXPECT_EQ(gather({0, 0, 0}, 1), 128u);
  EXPECT_EQ(groups(128), std::vector<int>(128, 0));
  EXPECT_EQ(u32(kOut + 64 * 128), 0xAAAAAAAAu);
}

// The scene's triangles come first, with kind by normal and the class of
// their record; a small sphere asks the scene with the replacement radius.
TEST_F(CourseCollisionTest, SceneTrianglesComeFirst) {
  const Triangle slanted{{{2.8f, 0, 0}, {6.8f, 0, 0}, {2.8f, 10, 1}}};  // 2.8 away
  const Triangle flat{{{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}};
  put_scene({slanted, flat}, {4, 0x24});
  put_group(0, {0, 0, 0}, 1, {marker(0)});
  ASSERT_EQ(gather({0, 0.5f, 0}, 1), 3u);
  EXPECT_EQ(lane(0, 2, 1), 10.0f);
  EXPECT_EQ(kind(0), kWallFacing);
  EXPECT_EQ(mask(0), 16u);
  EXPECT_EQ(kind(1), kFloorFacing);
  EXPECT_EQ(mask(1), 0u);
  EXPECT_EQ(groups(3)[2], 0);
  // Radius 2.5 is asked as it stands: the slanted triangle is out of reach.
  ASSERT_EQ(gather({0, 0.5f, 0}, 2.5f), 2u);
  EXPECT_EQ(kind(0), kFloorFacing);
}

// Without matching stage data the answer is 0, scene triangles or not.
TEST_F(CourseCollisionTest, AStageWithoutWallDataAnswersZero) {
  const Triangle flat{{{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}};
  put_scene({flat}, {1});
  put_every_group();
  put_bytes(kDirectory, {'x', 'D', 'I', 'Q'});
  EXPECT_EQ(gather({0, 0, 0}, 1), 0u);
  EXPECT_EQ(mask(0), 2u);  // the scene triangle was written all the same
  put_u32(0x833B88B8 + 12, 0);
  EXPECT_EQ(gather({0, 0, 0}, 1), 0u);
}

}  // namespace
}  // namespace velra::test
