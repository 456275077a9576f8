// The bars with the guide text, the shutter button and the number display of
// the photo HUD: positions under the shift, the guide message by the two
// timers and its colour by the camera kind, the photo states that hide the
// button, and the digits of the number display with its separator.
#include <string>

#include "photo_hud_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

// Runs single HUD drawers on a fresh draw list and compares the sprites and texts they queue, in
// drawing order. The fixture plants two guide messages in the guest's message table; each test
// then sets the photo fields that steer a drawer and calls draw(). Every draw() starts the list
// again, so sprites() and drawn_texts() describe the latest call only.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kFirstGuide = 0x83E30000, kSecondGuide = 0x83E30100;

class PhotoHudBarsTest : public PhotoHudFixture {
 protected:
  void SetUp() override {
    PhotoHudFixture::SetUp();
    put_f32(0x823EB9E4, 300.0f);  // text y
    put_f32(0x823EC7BC, 0.0f);
    put_f32(0x82194838, 1.0f);
    put_wide(kFirstGuide, u"Hold");
    put_wide(kSecondGuide, u"Full");
    // Rows hold nine 4-byte pointers, 36 bytes in all, so message 887 starts at byte 31932 and
    // message 888 at 31968.
    put_u32(0x82E55B08 + 4 * 9 * 887, kFirstGuide);  // column 0: no save data
    put_u32(0x82E55B08 + 4 * 9 * 888, kSecondGuide);
  }
  // Writes 16-bit units and a closing zero. The two messages lie 0x100 bytes apart, which leaves
  // room for 127 units plus the zero.
  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
};

TEST_F(PhotoHudBarsTest, BarsAreCapsAndAStretchedMiddleMovedByTheShift) {
  for (int32_t shift : {0, -160}) {
    const auto drawn = draw(sub_824F5A40, shift);
    const float s = static_cast<float>(shift);
    EXPECT_EQ(drawn, (std::vector<HudSprite>{{0, 224 + s, kBarTop, kWhite},
                                             {1, 232 + s, kBarTop, kWhite},
                                             {2, 1048 + s, kBarTop, kWhite},
                                             {0, 224 + s, kBarBottom, kWhite},
                                             {1, 232 + s, kBarBottom, kWhite},
                                             {2, 1048 + s, kBarBottom, kWhite}}))
        << shift;
  }
  // Only the middle pieces take the stretch as their x scale.
  const auto quads = sprites();
  // The list is that of the last pass, with shift -160: the left cap lies at 224 - 160 = 64, and a
  // middle piece is 16 x 50 = 800 wide.
  ASSERT_EQ(quads.size(), 6u);
  EXPECT_EQ(quads[0].x, 64.0f);
  EXPECT_EQ(quads[0].width, 16.0f);
  EXPECT_EQ(quads[1].width, 16.0f * kStretch);
  EXPECT_EQ(quads[4].width, 16.0f * kStretch);
  EXPECT_EQ(quads[1].height, 16.0f);
}

TEST_F(PhotoHudBarsTest, GuideTextFollowsTheTimersAndTakesTheCameraColour) {
  // The first timer wins when both run, as 5/9 gives "Hold". Any nonzero value counts, so -1 shows
  // the text too. The colour depends on camera_625 alone.
  struct Case {
    int32_t first, second;
    uint32_t camera_625;
    std::u16string text;
    uint32_t colour;
  };
  const Case cases[] = {
      {0, 0, 1, u"", 0},
      {5, 0, 1, u"Hold", 0xB215C59A},
      {5, 9, 0, u"Hold", 0xBFFFFFFF},
      {0, 9, 1, u"Full", 0xB215C59A},
      {-1, 0, 0, u"Hold", 0xBFFFFFFF},
  };
  for (const Case& c : cases) {
    photo().refusal_timer[0] = c.first;
    photo().refusal_timer[1] = c.second;
    photo().camera_625 = c.camera_625;
    draw(sub_824F5A40, -160);
    const auto texts = drawn_texts(base);
    if (c.text.empty()) {
      EXPECT_TRUE(texts.empty()) << c.first << "/" << c.second;
      continue;
    }
    ASSERT_EQ(texts.size(), 1u) << c.first << "/" << c.second;
    EXPECT_TRUE(texts[0].text == c.text) << c.first << "/" << c.second;
    EXPECT_EQ(texts[0].colour, c.colour);
    EXPECT_EQ(texts[0].layer, 5u);
  }
}

TEST_F(PhotoHudBarsTest, ShutterButtonIsHiddenInStatesThreeToSix) {
  for (uint32_t state = 0; state < 9; ++state) {
    photo().state = state;
    const auto drawn = draw(sub_824F5E18, -160);
    if (state >= 3 && state <= 6) {
      EXPECT_TRUE(drawn.empty()) << state;
    } else {
      EXPECT_EQ(drawn, (std::vector<HudSprite>{{3, 93, kShutterY, kWhite}})) << state;
    }
  }
}

TEST_F(PhotoHudBarsTest, NumberDisplayPutsTheSeparatorBeforeItsLastCell) {
  // A digit's sprite is the digit plus 6, and 16 is the separator. So 47 gives 10 and 13 around
  // it. Below 100 the cell at 383 stays without a digit, while the tens always show, as 0 if need
  // be. 1234 shows 2 and 3: the thousands are dropped.
  struct Case {
    int32_t value;
    std::vector<std::pair<uint32_t, float>> after_cells;  // {sprite, x} after the five
  };
  // With a hundreds digit the last cell shows the digit 0, not the ones.
  const Case cases[] = {
      {5, {{6, 400}, {16, 416}, {11, 423}}},
      {0, {{6, 400}, {16, 416}, {6, 423}}},
      {123, {{7, 383}, {8, 400}, {16, 416}, {6, 423}}},
      {1234, {{8, 383}, {9, 400}, {16, 416}, {6, 423}}},
      {47, {{10, 400}, {16, 416}, {13, 423}}},
  };
  for (const Case& c : cases) {
    photo().first_value[0] = static_cast<uint32_t>(c.value);
    const auto drawn = draw(sub_824F6240);
    // Five fixed sprites come first, then the digits with the separator, then one closing icon:
    // 123 gives 5 + 4 + 1 = 10.
    ASSERT_EQ(drawn.size(), 5 + c.after_cells.size() + 1) << c.value;
    EXPECT_EQ(drawn[0], (HudSprite{34, 383, kDigitY, kWhite}));
    EXPECT_EQ(drawn[1], (HudSprite{34, 400, kDigitY, kWhite}));
    EXPECT_EQ(drawn[2], (HudSprite{34, 423, kDigitY, kWhite}));
    EXPECT_EQ(drawn[3], (HudSprite{36, 416, kDigitY, kWhite}));
    EXPECT_EQ(drawn[4], (HudSprite{38, 365, kIconY, kWhite}));
    for (size_t i = 0; i < c.after_cells.size(); ++i) {
      EXPECT_EQ(drawn[5 + i],
                (HudSprite{c.after_cells[i].first, c.after_cells[i].second, kDigitY, kWhite}))
          << c.value << " item " << 5 + i;
    }
    // The closing icon lies at the same place as the fifth sprite, so their order in the list
    // matters.
    EXPECT_EQ(drawn.back(), (HudSprite{18, 365, kIconY, kWhite}));
  }
}

TEST_F(PhotoHudBarsTest, BlinkingIconFollowsTheFirstSlideElementWhileHeld) {
  // While held, the animation value becomes the alpha: 0.5 x 255 = 127.5, cut to 0x7F. Once
  // released the icon is opaque although the value is still 0.5. The shift moves it from 365 to
  // 205.
  photo().settings_anim = 0.5f;
  photo().settings_held = 1;
  EXPECT_EQ(draw(sub_824F6240, -160).back(), (HudSprite{18, 205, kIconY, 0x7FFFFFFF}));
  photo().settings_held = 0;
  EXPECT_EQ(draw(sub_824F6240).back().colour, kWhite);
}

}  // namespace
}  // namespace velra::test
