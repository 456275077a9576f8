// The rider frame's transforms: the display copy lifted along the normal,
// the orientation rows (turn order of the angles, zero and parallel
// degenerate cases), the world matrix and the character placement.
#include <cstdint>

#include "game_test.h"
#include "core/engine/shader_state.h"
#include "minigames/water_slide/slide_records.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
namespace ws = game::water_slide;
using engine::Vec4;

constexpr uint32_t kSource = ws::kSlideFrameAddress, kDisplay = ws::kSlideDisplayFrameAddress;
constexpr uint32_t kOut = 0x40100000, kCharacter = 0x833B8520;
constexpr float kHalfTurn = static_cast<float>(kPi / 2);

class SlideRiderFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x8219AB34, 0.5f);                                      // lift
    engine::store_vec4(base, 0x8219AAC0, {0.25f, 0.5f, 0.75f, 1});  // last row
    put_f32(0x8228B9A4, 0.125f);                                    // angle offset
  }
  Vec4 vec(uint32_t at) const { return engine::load_vec4(base, at); }
  void put_frame(uint32_t at, const Vec4& position, const Vec4& up, const Vec4& heading,
                 const Vec4& angles) {
    engine::store_vec4(base, at, position);
    engine::store_vec4(base, at + 0x40, up);
    engine::store_vec4(base, at + 0x50, heading);
    engine::store_vec4(base, at + 0x60, angles);
  }
  void orientation(uint32_t frame) {
    ctx.r3 = kOut;
    ctx.r4 = frame;
    sub_826A90C0(ctx, base);
  }
  void expect_near(const Vec4& got, const Vec4& want, const char* what) {
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(got[l], want[l], 1e-5f) << what << " lane " << l;
  }
};

TEST_F(SlideRiderFrameTest, DisplayCopyLiftsThePositionAndKeepsItsOwnTurnVector) {
  put_frame(kSource, {1, 2, 3, 1}, {0, 4, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.25f, 0.125f, 9});
  engine::store_vec4(base, kSource + 0x10, {5, 6, 7, 8});
  engine::store_vec4(base, kSource + 0x20, {9, 10, 11, 12});
  engine::store_vec4(base, kSource + 0x30, {13, 14, 15, 16});
  engine::store_vec4(base, kDisplay + 0x30, {-1, -2, -3, -4});
  engine::store_vec4(base, kDisplay + 0x70, {-5, -6, -7, -8});
  ctx.r3 = 0x40200000;  // not read
  sub_826A9508(ctx, base);
  EXPECT_EQ(vec(kDisplay), (Vec4{1, 2.5f, 3, 1}));
  for (uint32_t field : {0x10u, 0x20u, 0x40u, 0x50u, 0x60u})
    EXPECT_EQ(vec(kDisplay + field), vec(kSource + field)) << field;
  EXPECT_EQ(vec(kDisplay + 0x30), (Vec4{-1, -2, -3, -4}));
  EXPECT_EQ(vec(kDisplay + 0x70), (Vec4{-5, -6, -7, -8}));
  // A zero normal gives no lift.
  engine::store_vec4(base, kSource + 0x40, {0, 0, 0, 0});
  sub_826A9508(ctx, base);
  EXPECT_EQ(vec(kDisplay), (Vec4{1, 2, 3, 1}));
}

TEST_F(SlideRiderFrameTest, OrientationRowsAreNormalisedCrossProductsOverTheConstantRow) {
  // No turn: row 2 is the heading's part perpendicular to the normal.
  put_frame(0x40300000, {}, {0, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 0, 0});
  orientation(0x40300000);
  expect_near(vec(kOut), {0, 0, -1, 0}, "row 0");
  EXPECT_EQ(vec(kOut + 16), (Vec4{0, 1, 0, 0}));
  expect_near(vec(kOut + 32), {1, 0, 0, 0}, "row 2");
  EXPECT_EQ(vec(kOut + 48), (Vec4{0.25f, 0.5f, 0.75f, 1}));
  // The heading turns about Y first, then X: (0, 0, 1) goes to (1, 0, 0)
  // and stays; X first would make it (0, -1, 0), parallel to the normal.
  put_frame(0x40300000, {}, {0, 1, 0, 0}, {0, 0, 1, 0}, {kHalfTurn, kHalfTurn, 0, 0});
  orientation(0x40300000);
  expect_near(vec(kOut + 32), {1, 0, 0, 0}, "turned row 2");
}

TEST_F(SlideRiderFrameTest, DegenerateNormalOrHeadingGivesZeroRows) {
  struct Case {
    Vec4 up, heading;
    Vec4 row1;
  };
  for (const Case& c : {Case{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},
                        Case{{0, 3, 0, 0}, {0, 5, 0, 0}, {0, 1, 0, 0}}}) {
    put_frame(0x40300000, {}, c.up, c.heading, {0, 0, 0, 0});
    engine::store_vec4(base, kOut, {7, 7, 7, 7});
    engine::store_vec4(base, kOut + 32, {7, 7, 7, 7});
    orientation(0x40300000);
    EXPECT_EQ(vec(kOut), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(vec(kOut + 16), c.row1);
    EXPECT_EQ(vec(kOut + 32), (Vec4{0, 0, 0, 0}));
  }
}

TEST_F(SlideRiderFrameTest, WorldMatrixTranslatesTheOrientationToTheLiftedPosition) {
  put_frame(0x40300000, {1, 2, 3, 7}, {0, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 0, 0});
  ctx.r3 = kOut;
  ctx.r4 = 0x40300000;
  sub_826A9338(ctx, base);
  EXPECT_EQ(ctx.r3, kOut);
  expect_near(vec(kOut), {0, 0, -1, 0}, "row 0");
  expect_near(vec(kOut + 16), {0, 1, 0, 0}, "row 1");
  expect_near(vec(kOut + 32), {1, 0, 0, 0}, "row 2");
  // The constant row moved by the lifted position (1, 2.5, 3).
  EXPECT_EQ(vec(kOut + 48), (Vec4{1.25f, 3, 3.75f, 1}));
}

TEST_F(SlideRiderFrameTest, CharacterFollowsTheDisplayFramesDecomposedWorldMatrix) {
  // The display frame's position is used as it stands (no second lift).
  put_frame(kDisplay, {1, 2, 3, 0}, {0, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 0, 0});
  put_u32(0x82AA5BA8 + 4, 0x82500100);  // the decomposition's angles for selector 1
  fake(0x82500100, [this](PPCContext& c, uint8_t*) {
    engine::set_vreg(c, 1, {0.5f, 0.75f, 0.25f, 0});
  });
  ctx.r3 = kDisplay;
  ctx.r4 = kCharacter;
  sub_826A99C8(ctx, base);
  EXPECT_EQ(f32(kCharacter + 12), 1.25f);
  EXPECT_EQ(f32(kCharacter + 16), 2.5f);
  EXPECT_EQ(f32(kCharacter + 20), 3.75f);
  EXPECT_EQ(f32(kCharacter + 36), 0.5f);
  EXPECT_EQ(f32(kCharacter + 32), 0.75f - 0.125f);
  EXPECT_EQ(f32(kCharacter + 40), 0.25f);
}

}  // namespace
}  // namespace velra::test
