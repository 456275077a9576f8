// Two stages of the craft pre-step: the contact gathering (the wall query
// over a small stage, the further queries answered through the observer)
// and the mass properties with the shifting point mass.
#include <cmath>
#include <limits>

#include "craft_fixture.h"
#include "minigames/watercraft_physics/prestep_stages.h"
#include "minigames/watercraft_race/course_stage_fixture.h"

namespace velra::test {
namespace {

namespace prestep = velra::game::watercraft::prestep;

constexpr uint32_t kAppendQuery = 0x82648898, kHitQuery = 0x826484E8;
constexpr uint32_t kInverse = 0x82650E18, kPointMassRoutine = 0x82652510;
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
    answers[kAppendQuery] = [this](PPCContext& c, uint8_t*) {
      count_between = u32(kWallCount + 16);
      c.r3 = static_cast<uint32_t>(appended);
    };
    answers[kHitQuery] = [this](PPCContext& c, uint8_t*) {
      hit_at_call = u32(kHitWord);
      put_u32(kHitWord, static_cast<uint32_t>(hit));
      c.r3 = static_cast<uint32_t>(ahead);
    };
  }
  // Course group 11 (left out for mode 1) holds `n` triangles at the craft.
  void put_walls(uint32_t n) {
    course_stage::put_group(
        base, 11, {10, 20, 30}, 1,
        std::vector<course_stage::Triangle>(n, course_stage::marker(11, {10, 20, 30})));
  }
  uint32_t gather(int32_t mode) {
    put_u32(racer_at(1) + 80, static_cast<uint32_t>(mode));
    put_u32(kHitWord, 0xDEAD);
    seen.clear();
    return prestep::gather_contacts(ctx, base, craft_at(2), 2, racer_at(1), kMatrix, kHitWord);
  }

  // z axis along world x; at (10, 20, 30).
  static constexpr Mat4 kMatrix{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 20, 30, 1}}};
  int32_t appended = 10, hit = 1, ahead = 40;
  uint32_t count_between = 0, hit_at_call = 0;
  uint64_t outside = 1;  // no scene triangles
};

// Walls and further contacts share the list; the count covers both. Mode 1
// leaves out the course group that holds the walls.
TEST_F(PrestepContactsTest, WallsThenFurtherContactsShareTheList) {
  put_walls(70);
  const struct {
    int32_t mode;
    uint32_t walls;
  } rows[] = {{2, 70}, {0, 70}, {1, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(gather(row.mode), 2048u);
    const auto appends = seen_of(kAppendQuery);
    ASSERT_EQ(appends.size(), 1u);
    EXPECT_EQ(appends[0].r3, 2u);
    EXPECT_EQ(appends[0].r4, kWallBuffer + 8192 * 2 + 64 * row.walls) << row.mode;
    EXPECT_EQ(appends[0].r5, 128 - row.walls);
    EXPECT_EQ(appends[0].f1, 0.5);
    expect_vec(appends[0].v1, {10, 20, 30, 2});
    EXPECT_EQ(count_between, row.walls) << "the wall count alone between the queries";
    EXPECT_EQ(u32(kWallCount + 16), row.walls + 10) << row.mode;
    EXPECT_EQ(u32(kWallCount + 12), 0u) << "the header's first word is not touched";
  }
  EXPECT_EQ(f32(kWallBuffer + 8192 * 2 + 16), 26.0f);  // wall 0's b.x: 10 + 5 + 11
}

// The third query: its own list ahead of the craft, a hit word cleared
// before the call, a count cut to 32, the flag only for a positive hit.
TEST_F(PrestepContactsTest, TheThirdQueryFlagsAHit) {
  const struct {
    int32_t hit;
    uint32_t flag;
  } rows[] = {{1, 2048}, {0, 0}, {-1, 0}};
  for (const auto& row : rows) {
    hit = row.hit;
    EXPECT_EQ(gather(2), row.flag) << row.hit;
    const auto calls = seen_of(kHitQuery);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3, 2u);
    EXPECT_EQ(calls[0].r4, kAheadBuffer + 1024 * 2);
    EXPECT_EQ(calls[0].r5, 32u);
    EXPECT_EQ(calls[0].r6, kHitWord);
    EXPECT_EQ(hit_at_call, 0u);
    expect_vec(calls[0].v1, {14.5f, 20, 30, 0.75f});
    EXPECT_EQ(u32(kAheadCount + 16), 32u);
  }
  // The cut is a signed minimum: a count below 32 stands as answered.
  for (const int32_t answered : {31, 0, -3}) {
    ahead = answered;
    gather(2);
    EXPECT_EQ(static_cast<int32_t>(u32(kAheadCount + 16)), answered);
  }
}

// A full wall list leaves the further query no room; the count stays 128.
TEST_F(PrestepContactsTest, AFullListLeavesNoRoom) {
  put_walls(130);
  appended = 5;
  gather(2);
  const auto appends = seen_of(kAppendQuery);
  ASSERT_EQ(appends.size(), 1u);
  EXPECT_EQ(appends[0].r4, kWallBuffer + 8192 * 3);
  EXPECT_EQ(appends[0].r5, 0u);
  EXPECT_EQ(u32(kWallCount + 16), 128u);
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
    for (uint32_t i = 0; i < 16; ++i) put_f32(r + 528 + 4 * i, 1.0f + static_cast<float>(i));
    put_f32(r + 1852, 3.0f);           // side: ((3 - 1) * 0.25) * 2 + 0.5 = 1.5
    put_f32(racer_at(0) + 756, 2.0f);  // times the lean: x = 3
    answers[kInverse] = [this](PPCContext& c, uint8_t*) {
      matrix_at_inverse = mat(guest::r32(c.r4));
    };
    answers[kPointMassRoutine] = [this](PPCContext& c, uint8_t*) {
      point = vec(guest::r32(c.r4));
      extent = vec(guest::r32(c.r4) + 16);
      mass = f32(guest::r32(c.r4) + 32);
    };
  }
  // z = f * 0.5 - 0.25 * e^2 with e = 2.
  float place_z(uint32_t contacts, float input, float slope_x) {
    put_u32(craft_at(1) + 1804, contacts);
    put_f32(racer_at(0) + 760, input);
    seen.clear();
    prestep::load_mass_properties(ctx, base, craft_at(1), racer_at(0), slope_x, 2.0f, kPointMass);
    return point[2];
  }
  Mat4 matrix_at_inverse{};
  Vec4 point{}, extent{};
  float mass = 0;
};

TEST_F(PrestepMassTest, StartsFromTheBaseValuesAndAddsThePoint) {
  place_z(0, 1.0f, 0.0f);
  const uint32_t r = craft_at(1), b = body_at(1);
  EXPECT_EQ(f32(b + 16), 3.0f);
  expect_vec(vec(b + 224), {0.1f, 0.2f, 0.3f, 1.0f});
  const auto inverse = seen_of(kInverse);
  ASSERT_EQ(inverse.size(), 1u);
  EXPECT_EQ(inverse[0].r3, b + 160);
  EXPECT_EQ(inverse[0].r4, b + 96);
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_EQ(matrix_at_inverse.m[i / 4][i % 4], 1.0f + static_cast<float>(i)) << i;
  const auto adds = seen_of(kPointMassRoutine);
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_EQ(adds[0].r3, b);
  EXPECT_EQ(adds[0].r4, kPointMass);
  EXPECT_EQ(adds[0].r5, 1u);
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
