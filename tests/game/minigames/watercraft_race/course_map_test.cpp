// The course map of the race HUD, drawn through the real map window routines
// and the real 2D layer: icons, arrow, frame and course picture, read back
// from the UI draw list.
#include "core/engine/shader_state.h"
#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
using namespace velra::game::watercraft;

constexpr uint32_t kHud = 0x834D8BE0;
constexpr uint32_t kHudRacer = 2;
constexpr uint32_t kTemplate = 0x82E71498;
constexpr uint32_t kPanel = 0x82E71368;
constexpr uint32_t kBank = 0x83E20000;  // sprite sheet 11
constexpr uint32_t kLayer = 5;          // template layer
constexpr uint32_t kPanelLayer = 9;
constexpr uint32_t kDescriptor = 0x82B82CF8 + 4 * (2 * 5 + 2);  // entry 2, variant 5
constexpr uint32_t kHandle = 0x83E00010;
constexpr uint32_t kPictures = 0x83E01000;
constexpr uint32_t kTextureSet = 0x83E08000;
constexpr uint32_t kLayoutFrame = 0x8340F320;

class CourseMapTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u32(0x82BF6D68, 640);  // virtual screen on entry
    put_u32(0x82BF6D6C, 480);
    put_u32(kHud, kHudRacer);
    put_u32(racer_address(kHudRacer) + 660, 1);
    for (uint32_t i : {0u, 2u, 3u}) put_u32(kRacerPresent + 4 * i, 1);  // racer 1 is out
    // Map geometry of layout 1: 400 x 200 texels, zoom 4 and 2 (a 100 x 100
    // window), 256 world units across the map.
    put_f32(0x82B49800, -128.0f);
    put_f32(0x82B49804, 50.0f);
    put_f32(0x823EBAE8, 0.00390625f);
    put_u32(0x82B49814 + 4, 400);
    put_u32(0x82B49820 + 4, 200);
    put_f32(0x82B4982C + 4, 4.0f);
    put_f32(0x82B49838 + 4, 2.0f);
    put_f32(kPanel + 0, 30.0f);
    put_f32(kPanel + 4, 40.0f);
    put_f32(kPanel + 8, 80.0f);
    put_f32(kPanel + 12, 60.0f);
    put_u8(kPanel + 28, kPanelLayer);
    put_f32(kHud + 100, 1.5f);
    // Markers fade out within 10 of the panel's edges.
    put_f32(0x821CE7D4, 10.0f);
    put_f32(0x82064494, 0.05f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_u8(0x82E714BC, 200);
    put_f32(0x839865BC, 100.0f);  // the map's screen origin
    put_f32(0x839865C0, 50.0f);
    put_f32(0x823EB96C, 1000.0f);  // heading to rotation angle
    put_f32(0x8228BBA8, 0.5f);     // arrow scale
    // Icon template: a presented 40-byte item at layer 5, scales 1.
    put_u16(kTemplate, 40);
    put_u16(kTemplate + 2, 257);
    put_u8(kTemplate + 20, kLayer);
    put_u8(kTemplate + 23, 0x08);
    put_f32(kTemplate + 24, 1.0f);
    put_f32(kTemplate + 28, 1.0f);
    put_u32(kTemplate + 36, 0xFFFFFFFF);
    // Sheet 11: 16 x 16 frames, the background 40 x 30 with texture 3:2.
    put_u32(0x82C04090 + 4 * 11, kBank);
    for (uint32_t f = 0xC4; f <= 0xCA; ++f) {
      put_u16(kBank + 12 * f + 4, 16);
      put_u16(kBank + 12 * f + 6, 16);
      put_u32(kBank + 12 * f + 8, 0x00010000);
    }
    put_u16(kBank + 12 * 0xC9 + 4, 40);
    put_u16(kBank + 12 * 0xC9 + 6, 30);
    put_u32(kBank + 12 * 0xC9 + 8, 0x00030002);
    put_u32(0x82BFC920 + 4 * 3, kTextureSet);
    put_u32(kTextureSet + 16, 0xCAFE0001);
    // Render variant: entry 2 of variant 5; course 1 is of kind 1, picture 123.
    put_u8(0x833B745F, 2);
    put_u8(0x833B851C + 2, 5);
    put_u32(0x834D86B0, 1);
    put_u32(0x82B498D8 + 4, 1);
    put_u32(kDescriptor, 0x83E00000);
    put_u32(0x83E00000 + 40, kHandle);
    put_u32(kHandle, 0x83E00020);
    put_u32(0x83E00020, kPictures);
    put_u32(kPictures + 20, 0x100);
    put_u32(kPictures + 0x100 + 24, 2);          // picture n at entry 2 + n
    put_u32(kPictures + 16 * 125 + 20, 0x4000);  // picture 123
    // Racers: the HUD racer at map texel (200, 100), the window at (150, 50).
    for (uint32_t i = 0; i < 4; ++i) {
      engine::store_vec4(base, rig_address(i) + 208, {0.0f, 0.0f, 178.0f, 1.0f});
      engine::store_vec4(base, rig_address(i) + 144, {0.0f, 0.01f * (i + 1), 0.0f, 0.0f});
    }
    engine::store_vec4(base, kHud + 80, {0.0f, 0.0f, 178.0f, 1.0f});
    put_f32(kHud + 96, 0.005f);
    // Layout frame on entry.
    for (uint32_t i = 0; i < 4; ++i) put_f32(kLayoutFrame + 4 * i, 7.0f + i);
  }
  std::vector<Drawn2D> draw() {
    ctx.r3 = 0x12340000;
    ctx.r4 = kHud;
    sub_8263EA98(ctx, base);
    return drawn_2d(base);
  }
};

TEST_F(CourseMapTest, MapModeThreeOrPastTheLayoutsDrawsNothingAndTouchesNothing) {
  put_u32(0x8340F2A4, 77);
  for (const uint32_t mode : {3u, 4u, 0xFFFFFFFFu}) {
    put_u32(racer_address(kHudRacer) + 660, mode);
    std::vector<uint8_t> frame(48);
    for (uint32_t i = 0; i < 48; ++i) frame[i] = u8(kLayoutFrame + i);
    EXPECT_TRUE(draw().empty()) << mode;
    for (uint32_t i = 0; i < 48; ++i) EXPECT_EQ(u8(kLayoutFrame + i), frame[i]) << mode;
    EXPECT_EQ(u32(0x8340F2A4), 77u);
  }
  // A HUD racer index outside the four racers draws nothing either.
  put_u32(racer_address(kHudRacer) + 660, 1);
  put_u32(kHud, 4);
  EXPECT_TRUE(draw().empty());
}

TEST_F(CourseMapTest, DrawsTheIconsOfRacersTakingPartThenArrowFrameAndPicture) {
  const std::vector<Drawn2D> d = draw();
  ASSERT_EQ(d.size(), 7u);
  // Icons of racers 0, 2 and 3 (racer 1 takes no part): the HUD racer's at
  // the template layer, the others one above; then the arrow one above.
  const uint32_t frames[] = {0xC4, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA};
  const uint32_t layers[] = {kLayer + 1, kLayer, kLayer + 1, kLayer + 1, kPanelLayer, kPanelLayer};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(d[i].kind, 16) << i;
    EXPECT_EQ(d[i].frame, 0x000B0000u | frames[i]) << i;
    EXPECT_EQ(d[i].layer, layers[i]) << i;
  }
  // Each icon is turned by its racer's heading times the angle factor.
  for (size_t i = 0; i < 3; ++i) {
    const uint32_t racer = frames[i] - 0xC4;
    EXPECT_EQ(guest::load_u16(base, d[i].at + 26), 10 * (racer + 1)) << i;
  }
  EXPECT_EQ(guest::load_u16(base, d[3].at + 26), 5);
  // Every racer stands at the HUD racer's texel (200, 100), 50 in from the
  // window's corner: panel place (40, 45), moved by the map's screen origin
  // and the panel's position. The arrow is scaled by the layout's zooms.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(d[i].x, 170.0f) << i;
    EXPECT_FLOAT_EQ(d[i].y, 135.0f) << i;
  }
  EXPECT_FLOAT_EQ(d[0].width, 16.0f);
  EXPECT_FLOAT_EQ(d[3].width, 32.0f);
  EXPECT_FLOAT_EQ(d[3].height, 16.0f);
  // Background with the second colour 0x55000000, border 0xFFFFFFFF.
  EXPECT_EQ(d[4].colour, 0x55000000u);
  EXPECT_EQ(d[5].colour, 0xFFFFFFFFu);
  EXPECT_EQ(guest::load_u16(base, d[4].at + 26), 0);
  // The background spans the panel: 80 wide, 60 x 1.5 high, at the map's
  // screen origin moved by the panel's position.
  EXPECT_FLOAT_EQ(d[4].width, 80.0f);
  EXPECT_FLOAT_EQ(d[4].height, 90.0f);
  EXPECT_FLOAT_EQ(d[4].x, 130.0f);
  EXPECT_FLOAT_EQ(d[4].y, 90.0f);
  // The course picture: the window (150, 50) to (250, 150) of picture 123.
  const Drawn2D& p = d[6];
  EXPECT_EQ(p.kind, 4);
  EXPECT_EQ(p.layer, kPanelLayer);
  EXPECT_EQ(u32(p.at + 24), kPictures + 0x4000 + 12);
  EXPECT_EQ(u32(p.at + 28), 0xCAFE0001u);
  EXPECT_EQ(u32(p.at + 32), 0x000B00C9u);
  EXPECT_EQ(u16(p.at + 40), 150);
  EXPECT_EQ(u16(p.at + 42), 50);
  EXPECT_EQ(u16(p.at + 44), 250);
  EXPECT_EQ(u16(p.at + 46), 150);
  EXPECT_EQ(u32(p.at + 36), 0xA8FFFFFFu);
  EXPECT_FLOAT_EQ(p.width, 80.0f);
  EXPECT_FLOAT_EQ(p.height, 90.0f);
}

TEST_F(CourseMapTest, LeavesTheLayoutFrameAndVirtualScreenAsOnEntry) {
  std::vector<uint8_t> frame(48);
  for (uint32_t i = 0; i < 48; ++i) frame[i] = u8(kLayoutFrame + i);
  put_u32(0x8340F2A4, 77);
  ASSERT_FALSE(draw().empty());
  for (uint32_t i = 0; i < 48; ++i) EXPECT_EQ(u8(kLayoutFrame + i), frame[i]) << i;
  EXPECT_EQ(u32(0x82BF6D68), 640u);
  EXPECT_EQ(u32(0x82BF6D6C), 480u);
  EXPECT_EQ(u32(0x8340F2A4), 0u);
}

TEST_F(CourseMapTest, WithoutCoursePicturesTheFrameAndIconsStillDraw) {
  put_u32(0x83E00000 + 40, 0);
  const std::vector<Drawn2D> d = draw();
  ASSERT_EQ(d.size(), 7u);
  EXPECT_EQ(d[5].frame, 0x000B00CAu);
  EXPECT_EQ(d[6].kind, 4);
  EXPECT_EQ(u32(d[6].at + 24), 0u);
  EXPECT_EQ(u32(d[6].at + 28), 0xCAFE0001u);
}

TEST_F(CourseMapTest, ACourseOfAnotherKindShowsPicture122) {
  put_u32(0x82B498D8 + 4, 0);
  put_u32(kPictures + 16 * 124 + 20, 0x6000);  // picture 122
  const std::vector<Drawn2D> d = draw();
  ASSERT_EQ(d.size(), 7u);
  EXPECT_EQ(u32(d[6].at + 24), kPictures + 0x6000 + 12);
}

}  // namespace
}  // namespace velra::test
