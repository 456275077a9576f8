// Two stages of the craft pre-step: the contact gathering (the wall query
// over a small stage, the course-object triangles and the markers ahead from
// course lists placed around the racer) and the mass properties with the
// shifting point mass.
#include <cmath>
#include <limits>

#include "craft_fixture.h"
#include "minigames/watercraft_events/course_lists_fixture.h"
#include "minigames/watercraft_physics/prestep_stages.h"
#include "minigames/watercraft_race/course_stage_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace prestep = velra::game::watercraft::prestep;

constexpr uint32_t kHitWord = 0x40600000, kPointMass = 0x40600100;
constexpr uint32_t kWallBuffer = 0x834CFBA0, kWallCount = 0x834D7BA4;
constexpr uint32_t kAheadBuffer = 0x834CE670, kAheadCount = 0x834CF6A4;
constexpr uint32_t kScene = 0x82E2DB50, kSceneClass = 0x83E00100, kOutsideCode = 0x82A79608;

uint32_t racer_at(uint32_t i) { return kRacers + 836 * i; }

class PrestepContactsTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    course_stage::put_stage(base);
    put_u32(kScene, kSceneClass);
    put_u32(kSceneClass + 24, kOutsideCode);
    fake(kOutsideCode, [this](PPCContext& c, uint8_t*) { c.r3 = outside; });
    // Near sphere: ((2 - 1) * 0.5) * 2 + 1 = 2. Ahead: (2 - 0) * 1 clamps to
    // 0.875, * 4 + 1 = 4.5 along z; radius 0.75.
    put_f32(0x821CE7D4, 1.0f), put_f32(0x821D1990, 0.5f), put_f32(0x821CE5A0, 2.0f);
    put_f32(0x82063E7C, 0.0f), put_f32(0x823EC1B8, 1.0f), put_f32(0x823EC5D4, 4.0f);
    put_f32(0x821CD6DC, 0.75f);
    put_f32(craft_at(2) + 1852, 2.0f);
    // Craft 2's racer is on the course around cell 6. A course object there
    // at the craft carries the shape whose triangles the further query adds
    // (b.x = 10 + 5 + 26); markers (radius 1) go ahead of the craft, a close
    // one (within 1 of the ahead point) at the point itself.
    place_scalar_sine_cosine(base);  // the object's turn of angle 0
    course_lists::put_racing(base, 2, {5, 6, 7});
    course_lists::put_object(base, 0, 6, course_lists::object(0), {10, 20, 30});
    put_f32(0x82064468, 1.0f);
  }
  // Course group 11 (left out for mode 1) holds `n` triangles at the craft.
  void put_walls(uint32_t n) {
    course_stage::put_group(
        base, 11, {10, 20, 30}, 1,
        std::vector<course_stage::Triangle>(n, course_stage::marker(11, {10, 20, 30})));
  }
  void put_further(uint32_t n) {
    course_stage::put_group(base, 26, {0, 0, 0}, 1,
                            std::vector<course_stage::Triangle>(n, course_stage::marker(26)));
  }
  void put_ahead(uint32_t n, bool close) {
    put_u32(course_lists::kMarkerHeads + 4 * 6, 0);
    for (uint32_t m = 0; m < n; ++m)
      course_lists::put_marker(base, 6, m, {14.5f, close ? 20.0f : 21.2f, 30});
  }
  uint32_t gather(int32_t mode) {
    put_u32(racer_at(1) + 80, static_cast<uint32_t>(mode));
    put_u32(kHitWord, 0xDEAD);
    seen.clear();
    return prestep::gather_contacts(ctx, base, craft_at(2), 2, racer_at(1), kMatrix, kHitWord);
  }

  // z axis along world x; at (10, 20, 30).
  static constexpr Mat4 kMatrix{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 20, 30, 1}}};
  uint64_t outside = 1;  // no scene triangles
};

// Walls and further contacts share the list; the count covers both. Mode 1
// leaves out the course group that holds the walls.
TEST_F(PrestepContactsTest, WallsThenFurtherContactsShareTheList) {
  put_walls(70);
  put_further(10);
  put_ahead(1, true);
  const struct {
    int32_t mode;
    uint32_t walls;
  } rows[] = {{2, 70}, {0, 70}, {1, 0}};
  for (const auto& row : rows) {
    guest::fill_guest(base, kWallBuffer + 8192 * 2, 0, 8192);
    EXPECT_EQ(gather(row.mode), 2048u);
    const uint32_t further = kWallBuffer + 8192 * 2 + 64 * row.walls;
    EXPECT_EQ(f32(further + 16), 41.0f) << "the first further triangle follows the walls";
    EXPECT_EQ(f32(further + 64 * 9 + 16), 41.0f);
    EXPECT_EQ(f32(further + 64 * 10 + 16), 0.0f);
    EXPECT_EQ(u32(kWallCount + 16), row.walls + 10) << row.mode;
    EXPECT_EQ(u32(kWallCount + 12), 0u) << "the header's first word is not touched";
    if (row.walls != 0) {
      EXPECT_EQ(f32(kWallBuffer + 8192 * 2 + 16), 26.0f);  // wall 0's b.x: 10 + 5 + 11
    }
  }
}

// The third query: its own list ahead of the craft, a count of at most 32,
// the flag only for a close marker.
TEST_F(PrestepContactsTest, TheThirdQueryFlagsAHit) {
  const struct {
    bool close;
    uint32_t flag;
  } rows[] = {{true, 2048}, {false, 0}};
  for (const auto& row : rows) {
    put_ahead(40, row.close);
    guest::fill_guest(base, kAheadBuffer + 1024 * 2, 0, 1024);
    EXPECT_EQ(gather(2), row.flag) << row.close;
    EXPECT_EQ(u32(kHitWord), row.close ? 1u : 0u) << "the hit word cleared first";
    EXPECT_EQ(f32(kAheadBuffer + 1024 * 2), 14.5f);
    EXPECT_EQ(f32(kAheadBuffer + 1024 * 2 + 32 * 31), 14.5f);
    EXPECT_EQ(u32(kAheadCount + 16), 32u);
  }
  for (const uint32_t markers : {31u, 0u}) {
    put_ahead(markers, true);
    gather(2);
    EXPECT_EQ(u32(kAheadCount + 16), markers);
  }
}

// A full wall list leaves the further query no room; the count stays 128.
TEST_F(PrestepContactsTest, AFullListLeavesNoRoom) {
  put_walls(130);
  put_further(5);
  guest::fill_guest(base, kWallBuffer + 8192 * 3, 0x5A, 64);
  gather(2);
  EXPECT_EQ(u32(kWallCount + 16), 128u);
  EXPECT_EQ(bytes(kWallBuffer + 8192 * 3, 64), std::vector<uint8_t>(64, 0x5A))
      << "nothing past the list";
}

class PrestepMassTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CE7D4, -2.0f), put_f32(0x821CE4BC, 0.5f);  // slope term
    put_f32(0x821E2778, 1.0f), put_f32(0x821CE8EC, 0.25f);  // side term
    put_f32(0x82200B40, 2.0f), put_f32(0x821CE61C, 0.5f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x8228A5C0, 0.25f);
    put_f32(0x821CB0F4, 0.75f);
    const uint32_t r = craft_at(1);
    put_f32(r + 496, 3.0f);
    vec(r + 512, {0.1f, 0.2f, 0.3f, 1.0f});
    // The base inertia diag(1, 6, 11, 16).
    for (uint32_t i = 0; i < 16; ++i)
      put_f32(r + 528 + 4 * i, i % 5 == 0 ? 1.0f + static_cast<float>(i) : 0.0f);
    put_f32(r + 1852, 3.0f);           // side: ((3 - 1) * 0.25) * 2 + 0.5 = 1.5
    put_f32(racer_at(0) + 756, 2.0f);  // times the lean: x = 3
  }
  // z = f * 0.5 - 0.25 * e^2 with e = 2.
  float place_z(uint32_t contacts, float input, float slope_x) {
    put_u32(craft_at(1) + 1804, contacts);
    put_f32(racer_at(0) + 760, input);
    seen.clear();
    prestep::load_mass_properties(ctx, base, craft_at(1), racer_at(0), slope_x, 2.0f, kPointMass);
    point = vec(kPointMass);
    extent = vec(kPointMass + 16);
    mass = f32(kPointMass + 32);
    return point[2];
  }
  Vec4 point{}, extent{};
  float mass = 0;
};

TEST_F(PrestepMassTest, StartsFromTheBaseValuesAndAddsThePoint) {
  place_z(0, 1.0f, 0.0f);
  const uint32_t r = craft_at(1), b = body_at(1);
  // The base mass stays; the point mass 0.75 draws the base centre a fifth
  // (0.75 / 3.75) of the way to the point.
  EXPECT_EQ(f32(b + 16), 3.0f);
  expect_vec(vec(b + 224), {0.1f + 0.2f * 2.9f, 0.2f - 0.2f * 0.2f, 0.3f - 0.2f * 0.8f, 1.0f});
  // The base inertia (the point's rod adds nothing with the image's factors
  // zero; its corner stays ONE) and its inverse.
  const Mat4 inertia = mat(b + 96), inverse = mat(b + 160);
  const float diagonal[4] = {1.0f, 6.0f, 11.0f, 1.0f};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(inertia.m[i][j], i == j ? diagonal[i] : 0.0f) << i << j;
      EXPECT_NEAR(inverse.m[i][j], i == j ? 1.0f / diagonal[i] : 0.0f, 1e-6f) << i << j;
    }
  expect_vec(point, {3.0f, 0.0f, -0.5f, 1.0f});
  expect_vec(extent, {0.25f, 0.25f, 0.25f, 0.0f});
  EXPECT_EQ(mass, 0.75f);
  expect_vec(vec(r + 1680), point);
}

// The fore-aft input: none with contact bit 1 or 3; the racer's own when
// not negative (a NaN passes); from a downhill slope otherwise.
TEST_F(PrestepMassTest, ForeAftInput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    uint32_t contacts;
    float input, slope_x, z;
  } rows[] = {
      {2, 3.0f, 0.0f, -1.0f},     // bit 1
      {8, 3.0f, 0.0f, -1.0f},     // bit 3
      {5, 3.0f, 0.0f, 0.5f},      // bits 0 and 2 keep the input
      {0, 0.0f, 1.0f, -1.0f},     // 0 is not negative: used as it stands
      {0, -2.0f, 0.0f, -1.0f},    // negative, no downhill slope
      {0, -2.0f, 1.0f, -1.5f},    // ((-1 + 2) * 0.5) * -2 = -1
      {0, -2.0f, 5.0f, -1.125f},  // (-5 + 2) * 0.5 clamps to 0.125: -0.25
  };
  for (const auto& row : rows)
    EXPECT_EQ(place_z(row.contacts, row.input, row.slope_x), row.z)
        << row.contacts << " " << row.input << " " << row.slope_x;
  EXPECT_TRUE(std::isnan(place_z(0, nan, 1.0f)));
}

}  // namespace
}  // namespace velra::test
