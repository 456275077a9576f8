// The craft step: the command copy, the transform update (wrapped angles,
// angle mapping and trim, world matrix from pivot, rotation and position, the
// race matrix that freezes in some racer states, the inverse, the published
// state) and the placement that puts the craft at a position and clears the
// body's velocities.
#include <cmath>

#include "core/engine/shader_state.h"
#include "racer_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kIndex = 1;
constexpr uint32_t kCommand = 0x834D8110 + 96 * kIndex;

class CraftTransformTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    // The rotation matrix is built from the image's sine and cosine; its
    // off-axis value, which is also the pivot offset x, is 0.
    place_scalar_sine_cosine(base);
    put_f32(0x82050330, 0.0f);
    put_f32(0x823E9434, 0.0f);  // pivot offset x
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228BAEC, 0.25f);      // pivot offset y
    put_f32(0x8228A5C0, 0.5f);       // pivot offset z
    put_f32(0x823EC318, 0.5f);       // trim factor
    put_f32(0x82050330 + 4, 2.0f);   // wrap period
    put_f32(0x82050330 + 12, 0.5f);  // wrap multiplier
    racer(base, kIndex).state = 2;
    put_u32(w(), kIndex);
    vec(w() + 304, {1.0f, 2.0f, 3.0f, 0.0f});      // pivot
    vec(w() + 320, {0.25f, 0.0f, 0.0f, 0.0f});     // angle bias
    vec(w() + 1616, {2.0f, 1.0f, 1.0f, 1.0f});     // angle scale
    vec(w() + 1632, {0.0f, 0.5f, 0.0f, 0.0f});     // angle offset
    vec(w() + 2176, {10.0f, 20.0f, 30.0f, 7.0f});  // body position
    vec(w() + 2208, {0.0f, 1.0f, 0.0f, 0.0f});     // half turn about y
    put_f32(kCommand + 4, 0.5f);                   // z-angle trim
    put_f32(kCommand + 36, 1.25f);                 // heading reference
    put_u32(kCommand + 64, 0xC0FFEE);
    // The body's orientation angles read as (1, heading, 0, 0): the pitch
    // 1 wraps to itself (ties go to even), the heading 1.25 to -0.75.
    place_fixed_orientation_reading(1.0f);
  }
  static uint32_t w() { return kCraftPhysics + 2528 * kIndex; }
  void vec(uint32_t a, const engine::Vec4& v) { engine::store_vec4(base, a, v); }
  engine::Vec4 vec(uint32_t a) const { return engine::load_vec4(base, a); }
  engine::Mat4 mat(uint32_t a) const { return engine::load_mat4(base, a); }
  void step() {
    calls.clear();
    ctx.r3 = kIndex;
    sub_82638B50(ctx, base);
  }
  // The rotation matrix of the angles, and a translation.
  engine::Mat4 rotation_of(const engine::Vec4& angles) {
    ctx.r3 = kScratch;
    engine::set_vreg(ctx, 1, angles);
    sub_82644E68(ctx, base);
    return mat(kScratch);
  }
  static engine::Mat4 translation(float x, float y, float z) {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
  }
  static void expect_rows(const engine::Mat4& m, const engine::Mat4& e) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], e.m[i][j], 1e-5) << i << "," << j;
  }

  static constexpr uint32_t kScratch = 0x82C30000;
};

TEST_F(CraftTransformTest, StepWithoutPlacementRefreshesAnglesMatricesAndTheState) {
  const auto body = bytes(w() + 2144, 256);
  step();
  EXPECT_EQ(bytes(w() + 1696, 96), bytes(kCommand, 96));
  EXPECT_EQ(bytes(w() + 2144, 256), body);  // the body is not touched
  // The body matrix from the body's half turn and position, its w set to 1.
  expect_rows(mat(w() + 1472), (engine::Mat4{{{-1.0f, 0.0f, 0.0f, 0.0f},
                                              {0.0f, 1.0f, 0.0f, 0.0f},
                                              {0.0f, 0.0f, -1.0f, 0.0f},
                                              {10.0f, 20.0f, 30.0f, 1.0f}}}));
  EXPECT_EQ(guest::load_f32(base, w() + 1532), 1.0f);
  // The angles of the body matrix, read with the heading reference 1.25.
  const engine::Vec4 wrapped{1.0f, -0.75f, 0.0f, 0.0f};
  EXPECT_EQ(vec(w() + 1600), wrapped);
  // scale * t + offset + bias = (2.25, -0.25, 0, 0), z less 0.5 * 0.5, wrapped.
  const engine::Vec4 angles{0.25f, -0.25f, -0.25f, 0.0f};
  EXPECT_EQ(vec(w() + 1936), angles);
  // The pivot (1, 2.25, 3.5) turned by these angles, then the body position.
  const engine::Mat4 world =
      engine::multiply(engine::multiply(translation(1.0f, 2.25f, 3.5f), rotation_of(angles)),
                       translation(10.0f, 20.0f, 30.0f));
  expect_rows(mat(w() + 1952), world);
  expect_rows(mat(w() + 2016), world);
  expect_rows(engine::multiply(mat(w() + 1952), mat(w() + 2080)),
              {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  EXPECT_EQ(bytes(rig_address(kIndex), 736), bytes(w() + 1792, 736));
  EXPECT_NEAR(rig(base, kIndex).position.x, world.m[3][0], 1e-5);
}

TEST_F(CraftTransformTest, RaceMatrixFreezesInStatesElevenTwelveAndFourteenOn) {
  struct Case {
    int32_t state;
    bool follows;
  } cases[] = {{0, true},  {10, true},  {11, false}, {12, false},
               {13, true}, {14, false}, {20, false}, {-1, true}};
  for (const Case& c : cases) {
    racer(base, kIndex).state = c.state;
    guest::fill_guest(base, w() + 2016, 0x41, 64);
    const auto frozen = bytes(w() + 2016, 64);
    step();
    if (c.follows) {
      EXPECT_EQ(bytes(w() + 2016, 64), bytes(w() + 1952, 64)) << c.state;
    } else {
      EXPECT_EQ(bytes(w() + 2016, 64), frozen) << c.state;
    }
  }
}

TEST_F(CraftTransformTest, PlacementPutsTheWorldMatrixAtThePositionAndStopsTheBody) {
  put_u32(kCommand, 1);
  vec(kCommand + 16, {5.0f, 6.0f, 7.0f, 0.0f});
  // Angles whose base angles A / scale - (offset + bias) are (0, 0.5, 0, 0),
  // at scale 1 and no offset, so that the transform update, which reads the
  // body's angles as (0, heading 0.5, 0, 0), gives the same angles back.
  vec(w() + 1616, {1.0f, 1.0f, 1.0f, 1.0f});
  vec(w() + 1632, {0.0f, 0.0f, 0.0f, 0.0f});
  place_fixed_orientation_reading(0.0f);
  vec(kCommand + 32, {0.25f, 0.5f, 0.0f, 0.0f});
  put_f32(kCommand + 4, 0.0f);
  guest::fill_guest(base, w() + 2192, 0x42, 16);  // velocities
  guest::fill_guest(base, w() + 2224, 0x42, 16);
  guest::fill_guest(base, w() + 2208, 0x42, 16);  // orientation
  put_u32(w() + 1796, 9);
  racer(base, kIndex).state = 12;  // the race matrix stays frozen across the placement
  guest::fill_guest(base, w() + 2016, 0x41, 64);
  const auto frozen = bytes(w() + 2016, 64);
  step();
  // The transform updates take the heading 0.5 of the placement's angles.
  EXPECT_EQ(vec(w() + 1600), (engine::Vec4{0.0f, 0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(vec(w() + 1936), (engine::Vec4{0.25f, 0.5f, 0.0f, 0.0f}));
  // Body position: p less the pivot (1, 2.25, 3.5) turned by the angles.
  const engine::Mat4 turned =
      engine::multiply(translation(1.0f, 2.25f, 3.5f), rotation_of({0.25f, 0.5f, 0.0f, 0.0f}));
  const engine::Vec4 position = vec(w() + 2176);
  EXPECT_NEAR(position[0], 5.0f - turned.m[3][0], 1e-5);
  EXPECT_NEAR(position[1], 6.0f - turned.m[3][1], 1e-5);
  EXPECT_NEAR(position[2], 7.0f - turned.m[3][2], 1e-5);
  EXPECT_EQ(position[3], 1.0f);
  // The orientation: the base angles' turn of 0.5 about y.
  const engine::Vec4 orientation = vec(w() + 2208);
  const engine::Vec4 turn{0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(orientation[i], turn[i], 1e-6f) << i;
  EXPECT_EQ(bytes(w() + 2192, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(bytes(w() + 2224, 16), std::vector<uint8_t>(16, 0));
  const engine::Vec4 row3 = vec(w() + 2000);
  EXPECT_NEAR(row3[0], 5.0f, 1e-5);
  EXPECT_NEAR(row3[1], 6.0f, 1e-5);
  EXPECT_NEAR(row3[2], 7.0f, 1e-5);
  EXPECT_EQ(rig(base, kIndex).capsized, 0);
  EXPECT_EQ(guest::load_u32(base, w() + 1696), 0u);  // the craft's copy of the request
  EXPECT_EQ(guest::load_u32(base, kCommand), 1u);    // the command block keeps it
  EXPECT_EQ(bytes(w() + 2016, 64), frozen);
  racer(base, kIndex).state = 13;  // catches up in the first update of state 13
  put_u32(kCommand, 0);
  step();
  EXPECT_EQ(bytes(w() + 2016, 64), bytes(w() + 1952, 64));
}

}  // namespace
}  // namespace velra::test
