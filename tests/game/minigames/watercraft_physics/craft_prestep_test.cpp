// The craft pre-step pass: inactive records untouched, records in order each
// finished before the next, the placement request taken once, the snapshots
// and parity, the resets (+1812 ends 2048 or 0), the contact gathering and
// the mass properties with the shifting point mass.
#include <cstring>
#include <vector>

#include "minigames/watercraft_events/course_lists_fixture.h"
#include "minigames/watercraft_race/course_stage_fixture.h"
#include "prestep_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kWallBuffer = 0x834CFBA0;
constexpr uint32_t kWallCount = 0x834D7BA4;
constexpr uint32_t kNearBuffer = 0x834CE670;
constexpr uint32_t kNearCount = 0x834CF6A4;

using CraftPrestepTest = PrestepFixture;

TEST_F(CraftPrestepTest, InactiveRecordsKeepEveryFieldAndActiveOnesRunInRecordOrder) {
  activate(0, 2);
  activate(2, 0);
  activate(3, 1);
  // Each active craft at its own x, by which the wall gathering's scene
  // query tells the records apart.
  for (uint32_t k : {0u, 2u, 3u})
    vec(body_at(k) + 32, {10.0f * static_cast<float>(k + 1), 0, 0, 1});
  // Record 1 is inactive: fill it, its body and its contact counts.
  for (uint32_t n = 0; n < 2528; n += 4) put_u32(craft_at(1) + n, 0x40000000u + n);
  state(1).present = 0;
  put_u32(kWallCount + 8, 77);
  put_u32(kNearCount + 8, 7);
  std::vector<uint8_t> before(2528);
  std::memcpy(before.data(), base + craft_at(1), before.size());
  run();
  EXPECT_EQ(std::memcmp(before.data(), base + craft_at(1), before.size()), 0);
  EXPECT_EQ(u32(kWallCount + 8), 77u);
  EXPECT_EQ(u32(kNearCount + 8), 7u);

  // The active records run in record order (the mass stage leaves nothing
  // to trace: its inverse and point mass are built).
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (const Call& c : seen)
    if (c.address == kSceneOutside) order.push_back({c.address, static_cast<uint32_t>(c.f1)});
  std::vector<std::pair<uint32_t, uint32_t>> expected;
  for (uint32_t k : {0u, 2u, 3u}) expected.push_back({kSceneOutside, 10 * (k + 1)});
  EXPECT_EQ(order, expected);
}

TEST_F(CraftPrestepTest, SnapshotsParityAndResets) {
  CraftPhysics& c = activate(1, 3);
  JetRig& s = state(1);
  put_f32(0x823EC5D0, 2.5f);  // +1880 each update
  racer(base, 3).state = 6;
  c.parity = 6;
  s.vertical_speed = 1.25f;
  s.horizontal_speed = 3.5f;
  s.hull_value = 0.75f;
  s.word_720 = 9;
  vec(body_at(1) + 32, {1, 2, 3, 1});
  vec(state_at(1) + 96, {4, 5, 6, 7});
  // What the substeps and the post-step pass left.
  for (uint32_t off = 1136; off <= 1196; off += 4) put_u32(craft_at(1) + off, 0x55);
  for (uint32_t off : {1796u, 1804u, 1808u, 1812u, 1816u, 1820u, 1824u, 1828u, 1832u})
    put_u32(craft_at(1) + off, 0xFFFF);
  vec(craft_at(1) + 1120, {1, 1, 1, 1});
  vec(craft_at(1) + 384, {2, 2, 2, 2});
  run();
  EXPECT_EQ(c.state_copy, 6);
  EXPECT_EQ(c.parity, 1);  // (6 - 1) AND 1
  EXPECT_EQ(c.previous_vertical_speed, 1.25f);
  EXPECT_EQ(f32(craft_at(1) + 1860), 3.5f);
  EXPECT_EQ(c.previous_hull_value, 0.75f);
  EXPECT_EQ(c.previous_hull_word, 9u);
  expect_vec(vec(craft_at(1) + 1040), {1, 2, 3, 1}, 0);
  expect_vec(vec(craft_at(1) + 1088), {4, 5, 6, 7}, 0);

  EXPECT_EQ(f32(craft_at(1) + 1136), 0.0f);
  for (uint32_t off = 1140; off <= 1192; off += 4) {
    const uint32_t expected = (off == 1184 || off == 1188) ? 0xFFFFFFFFu : 0u;
    EXPECT_EQ(u32(craft_at(1) + off), expected) << off;
  }
  EXPECT_EQ(c.pose_flags, 0x55u);  // not a reset field
  for (uint32_t off : {1796u, 1804u, 1808u, 1812u, 1816u, 1820u, 1824u, 1828u, 1832u})
    EXPECT_EQ(u32(craft_at(1) + off), 0u) << off;
  EXPECT_EQ(f32(craft_at(1) + 1880), 2.5f);
  expect_vec(vec(craft_at(1) + 1120), {0, 0, 0, 0}, 0);
  expect_vec(vec(craft_at(1) + 384), {0, 0, 0, 0}, 0);

  run();
  EXPECT_EQ(c.parity, 0);
  run();
  EXPECT_EQ(c.parity, 1);
}

// The point ahead of craft 2 (upright at the origin) is (0, 0, 1), radius 0;
// a marker of radius 1 there is close (within 0.5), one at (0, 0.8, 1) only
// touches.
TEST_F(CraftPrestepTest, ContactBit2048OnlyFromAPositiveHitWord) {
  activate(2, 2);
  course_lists::put_racing(base, 2, {1, 2, 3});
  put_f32(0x82064468, 1.0f);
  put_f32(0x821CE7D4, 0.5f);
  struct Case {
    int markers;
    float y;
    uint32_t bits;
  };
  for (const Case& c : {Case{1, 0.0f, 2048u}, Case{1, 0.8f, 0u}, Case{0, 0.0f, 0u}}) {
    SCOPED_TRACE(c.y * 10 + c.markers);
    put_u32(course_lists::kMarkerHeads + 4 * 2, 0);
    if (c.markers != 0) course_lists::put_marker(base, 2, 0, {0.0f, c.y, 1.0f});
    put_u32(state_at(2) + 20, 0xFFFFFFFFu);  // whatever the substeps ORed in
    run();
    EXPECT_EQ(u32(state_at(2) + 20), c.bits);
    EXPECT_EQ(u32(kNearCount + 16), static_cast<uint32_t>(c.markers));
  }
}

TEST_F(CraftPrestepTest, APlacementRequestIsAppliedOnceAndReadsZeroAfter) {
  CraftPhysics& c = activate(0, 0);
  vec(craft_at(0) + 1616, {1, 1, 1, 1});  // angle scale
  put_u32(craft_at(0) + 1696, 1);
  vec(craft_at(0) + 1712, {0, 0, 0, 1});
  vec(craft_at(0) + 1728, {0.5f, 0.25f, 0.125f, 0});
  vec(body_at(0) + 48, {3, 4, 5, 0});
  vec(body_at(0) + 80, {6, 7, 8, 0});
  run();
  EXPECT_EQ(u32(craft_at(0) + 1696), 0u);
  expect_vec(vec(body_at(0) + 48), {0, 0, 0, 0}, 0);
  expect_vec(vec(body_at(0) + 80), {0, 0, 0, 0}, 0);
  // A second pass leaves the body alone.
  vec(body_at(0) + 48, {3, 4, 5, 0});
  vec(body_at(0) + 80, {6, 7, 8, 0});
  c.base_angles = {1, 2, 3, 4};
  run();
  expect_vec(vec(body_at(0) + 48), {3, 4, 5, 0}, 0);
  expect_vec(vec(body_at(0) + 80), {6, 7, 8, 0}, 0);
  expect_vec(vec(craft_at(0) + 1600), {1, 2, 3, 4}, 0);
}

// The wall gathering over a small stage: course group 0 holds `walls`
// triangles at the craft, group 11 (the one mode 1 leaves out) one more.
TEST_F(CraftPrestepTest, ContactCountsCoverBothQueriesAndCutTheThird) {
  activate(3, 1);
  JetRacer& j = racer(base, 1);
  course_stage::put_stage(base);
  put_f32(0x821CE444, 6.0f);  // reach
  put_f32(0x821CE5A0, 4.0f);  // sphere growth
  put_f32(0x821D1990, 0.25f);
  put_f32(0x821CE7D4, 1.0f);
  put_f32(0x82063E7C, 2.0f);
  put_f32(0x823EC1B8, 0.125f);
  put_f32(0x823EC5D4, 8.0f);
  put_f32(0x821CD6DC, 3.0f);         // radius ahead
  state(3).horizontal_speed = 4.0f;  // growth clamp((4 - 1) * 0.25) = 0.75; ahead 0.25
  vec(body_at(3) + 32, {10, 20, 30, 1});
  const course_stage::V3 at{10, 20, 30};
  // The further triangles come from a course object at the craft (its shape
  // marks b.x = 10 + 5 + 26), the near entries from markers of radius 1 at
  // the point ahead.
  place_scalar_sine_cosine(base);
  course_lists::put_racing(base, 3, {5, 6, 7});
  course_lists::put_object(base, 0, 6, course_lists::object(0), at);
  put_f32(0x82064468, 1.0f);
  struct Case {
    uint32_t walls, further, near, jump, counted, stored, near_stored;
  };
  // Mode 0 and 2 take group 11, mode 1 does not; a full list leaves the
  // further query no room.
  for (const Case& k : {Case{69, 10, 5, 0, 70, 80, 5}, Case{127, 0, 40, 2, 128, 128, 32},
                        Case{0, 128, 32, 1, 0, 128, 32}}) {
    SCOPED_TRACE(k.walls);
    course_stage::put_group(
        base, 0, at, 1, std::vector<course_stage::Triangle>(k.walls, course_stage::marker(0, at)));
    course_stage::put_group(base, 11, at, 1, {course_stage::marker(11, at)});
    j.jump_flag = static_cast<int32_t>(k.jump);
    course_stage::put_group(
        base, 26, {0, 0, 0}, 1,
        std::vector<course_stage::Triangle>(k.further, course_stage::marker(26)));
    put_u32(course_lists::kMarkerHeads + 4 * 6, 0);
    for (uint32_t m = 0; m < k.near; ++m) course_lists::put_marker(base, 6, m, {10, 20, 33});
    guest::fill_guest(base, kWallBuffer + 8192 * 3, 0, 8192);
    run();
    EXPECT_EQ(u32(kWallCount + 24), k.stored);
    EXPECT_EQ(u32(kNearCount + 24), k.near_stored);
    if (k.jump != 1) {  // group 11's wall (b.x = 10 + 5 + 11) follows group 0's
      EXPECT_EQ(f32(kWallBuffer + 8192 * 3 + 64 * (k.counted - 1) + 16), 26.0f);
    }
    // The scene part of the wall query at the sphere's x and z, its radius.
    const Call scene = seen_of(kSceneOutside).at(0);
    EXPECT_EQ(scene.f1, 10.0);
    EXPECT_EQ(scene.f2, 30.0);
    EXPECT_EQ(scene.f3, 4.0);  // 0.75 * 4 + 1
    // The further triangles follow the walls, the near entries start the
    // craft's own list at the point ahead: z axis (0, 0, 1) at 0.25 * 8 + 1.
    if (k.further != 0) {
      EXPECT_EQ(f32(kWallBuffer + 8192 * 3 + 64 * k.counted + 16), 41.0f);
      EXPECT_EQ(f32(kWallBuffer + 8192 * 3 + 64 * (k.stored - 1) + 16), 41.0f);
    }
    EXPECT_EQ(f32(kNearBuffer + 1024 * 3 + 8), 33.0f);
    EXPECT_EQ(f32(kNearBuffer + 1024 * 3 + 32 * (k.near_stored - 1) + 8), 33.0f);
  }
}

TEST_F(CraftPrestepTest, MassStartsFromTheBaseValuesAndAddsTheShiftingPointMass) {
  CraftPhysics& c = activate(0, 2);
  JetRacer& j = racer(base, 2);
  JetRig& s = state(0);
  put_f32(0x8228A5C0, 0.5f);  // K
  put_f32(0x821CB0F4, 9.0f);  // point mass
  put_f32(0x821E2778, 1.0f);
  put_f32(0x821CE8EC, 0.25f);
  put_f32(0x82200B40, 2.0f);
  put_f32(0x821CE61C, 1.0f);
  put_f32(0x820BD90C, 3.0f);
  put_f32(0x821CE7D4, 0.5f);
  put_f32(0x821CE4BC, 0.5f);
  put_f32(0x823EB96C, 1.0f);  // L = the rotation triple
  c.mass = 5.0f;
  vec(craft_at(0) + 512, {1, 2, 3, 4});
  for (uint32_t n = 0; n < 16; ++n) put_f32(craft_at(0) + 528 + 4 * n, 100.0f + n);
  s.horizontal_speed = 3.0f;  // clamp((3 - 1) * 0.25) = 0.5: x = (0.5 * 2 + 1) * 0.25
  j.target_scaled = 0.25f;
  j.steer_angle = 2.0f;  // K e^2 = 2
  struct Case {
    uint32_t bits;
    float stick, pitch, f;
  };
  // Bit 1 or 3 of +1804: no input; a stick from zero up as it is; pulled back
  // only with the nose down (L.x > 0), by clamp((-L.x - 0.5) * 0.5).
  for (const Case& k :
       {Case{2, 1.0f, 0, 0}, Case{8, 1.0f, 0, 0}, Case{4, 0.75f, 0, 0.75f}, Case{0, -1.0f, 0.0f, 0},
        Case{0, -1.0f, -2.5f, 0}, Case{0, -1.0f, 0.25f, -0.125f}}) {
    SCOPED_TRACE(k.bits);
    s.flags = k.bits;
    j.stick_y = k.stick;
    s.angles.x = k.pitch;
    body(0).mass = 1.0f;
    run();
    // The base mass stays; the point mass 9 draws the base centre 9 / 14 of
    // the way to its place.
    EXPECT_EQ(body(0).mass, 5.0f);
    const Vec4 place{0.5f, 0, k.f * 3.0f - 2.0f, 1};
    expect_vec(vec(craft_at(0) + 1680), place, 0);
    const Vec4 centre{1, 2, 3, 4};
    Vec4 moved;
    for (int n = 0; n < 3; ++n) moved[n] = centre[n] + 9.0f / 14.0f * (place[n] - centre[n]);
    moved[3] = 1.0f;
    expect_vec(vec(body_at(0) + 224), moved, 1e-5f);
    // The base inertia: the point's rod adds nothing with the image's factors
    // zero, and the corner stays ONE.
    for (uint32_t n = 0; n < 11; ++n)
      if (n % 4 != 3) {
        EXPECT_EQ(f32(body_at(0) + 96 + 4 * n), 100.0f + n) << n;
      }
    EXPECT_EQ(f32(body_at(0) + 156), 1.0f);
  }
}

}  // namespace
}  // namespace velra::test
