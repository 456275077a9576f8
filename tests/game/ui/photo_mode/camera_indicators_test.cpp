// The camera indicators of the photo HUD: the digits of the second setting,
// the projection scale and the shots left, the frame labels and their
// highlight, the second camera's dial sprites and the marker on its scale,
// with the shift, the fades and the bounds of the two indexes.
#include "photo_hud_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

// The tests set fields of the photo state through photo(), run one guest drawing routine through
// draw() and compare the HudSprite records it yields: sprite number, x, y and colour. Several
// checks pick a record by its index, so the order of drawing is part of what is tested. The
// optional second argument of draw() is the horizontal shift, which the expected x values already
// include. State set earlier in a test stays in force for its later draws, and some checks rely on
// that.
constexpr uint32_t kWhite = 0xFFFFFFFF;

class CameraIndicatorsTest : public PhotoHudFixture {
 protected:
  // The digit sprites drawn (sprites 6 to 15) as {digit, x}.
  static std::vector<std::pair<uint32_t, float>> digits(const std::vector<HudSprite>& drawn) {
    // Cells and icons are dropped and the drawing order is kept, so a digit that was left out
    // shows up as a shorter list.
    std::vector<std::pair<uint32_t, float>> out;
    for (const HudSprite& s : drawn)
      if (s.sprite >= 6 && s.sprite <= 15) out.emplace_back(s.sprite - 6, s.x);
    return out;
  }
  using Digits = std::vector<std::pair<uint32_t, float>>;
};

TEST_F(CameraIndicatorsTest, SecondSettingShowsFourDigitsWithLeadingZeros) {
  struct Case {
    int32_t value;
    Digits shown;
  };
  // Only the last four digits have a place: 12345 shows 2345. The columns are 17 apart, from 494
  // to 545.
  const Case cases[] = {
      {12345, {{2, 494}, {3, 511}, {4, 528}, {5, 545}}},
      {7, {{0, 494}, {0, 511}, {0, 528}, {7, 545}}},
      {1020, {{1, 494}, {0, 511}, {2, 528}, {0, 545}}},
      // A negative value shows its magnitude's digits, never a sprite below 6.
      {-7, {{0, 494}, {0, 511}, {0, 528}, {7, 545}}},
  };
  photo().settings_held = 0;
  for (const Case& c : cases) {
    photo().shutter_value[0] = static_cast<uint32_t>(c.value);
    EXPECT_EQ(digits(draw(sub_824F6748)), c.shown) << c.value;
  }
  photo().shutter_value[0] = 1234;
  const auto drawn = draw(sub_824F6748);
  // Four cells come first, then icon 39, the four digits at indexes 5 to 8, and the highlight 19
  // at index 9.
  ASSERT_EQ(drawn.size(), 10u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(drawn[i], (HudSprite{34, 494.0f + 17 * i, kDigitY, kWhite}));
  EXPECT_EQ(drawn[4], (HudSprite{39, 465, kIconY, kWhite}));
  EXPECT_EQ(drawn[9], (HudSprite{19, 465, kIconY, kWhite})) << "not held: full opacity";
}

TEST_F(CameraIndicatorsTest, HighlightsFadeWithTheirSlideElementOnlyWhileHeld) {
  // Alpha scale 255: fade value 0.5 gives trunc(127.5) = 127.
  photo().second_anim = 0.5f;
  photo().settings_held = 1;
  EXPECT_EQ(draw(sub_824F6748)[9].colour, 0x7FFFFFFFu);
  // The fade value is still 0.5 here, so full white shows that the fade is ignored and not that it
  // has ended.
  photo().settings_held = 2;
  EXPECT_EQ(draw(sub_824F6748)[9].colour, kWhite) << "only the value 1 counts as held";

  // 0.25 * 255 is 63.75, cut to 63, which is the alpha 0x3F expected below.
  photo().selector_anim = 0.25f;  // the projection icon fades whether held or not
  photo().settings_held = 0;
  const auto scale = draw(sub_824F6C10);
  ASSERT_FALSE(scale.empty());
  // Counted from the end, because the number of digit sprites before these two depends on the
  // value shown.
  EXPECT_EQ(scale[scale.size() - 2], (HudSprite{17, 243, kIconY, 0x3FFFFFFF}));
  EXPECT_EQ(scale.back(), (HudSprite{20, 310, kIconY, kWhite}));
}

TEST_F(CameraIndicatorsTest, ProjectionScaleLeavesOutAZeroHundredsDigitOnly) {
  photo().selector_anim = 1.0f;
  struct Case {
    int32_t value;
    Digits shown;
  };
  // 5 keeps its zero in the tens and loses only the hundreds. 1234 loses its thousands, and the
  // hundreds cell shows 2.
  const Case cases[] = {
      {5, {{0, 275}, {5, 292}}},
      {100, {{1, 258}, {0, 275}, {0, 292}}},
      {1234, {{2, 258}, {3, 275}, {4, 292}}},
  };
  for (const Case& c : cases) {
    photo().projection_scale = c.value;
    EXPECT_EQ(digits(draw(sub_824F6C10)), c.shown) << c.value;
  }
  // The value is still 1234 from the last case. It has three digits, and a value below 100 would
  // give a shorter list and fail the count.
  const auto drawn = draw(sub_824F6C10);
  ASSERT_EQ(drawn.size(), 10u);
  EXPECT_EQ(drawn[3], (HudSprite{37, 243, kIconY, kWhite}));
  EXPECT_EQ(drawn[4], (HudSprite{40, 310, kIconY, kWhite}));
}

TEST_F(CameraIndicatorsTest, FrameLabelsAndTheHighlightOfTheSelectedFrame) {
  photo().selector_held = 1;
  photo().selection_anim = 0.5f;
  struct Case {
    int32_t selected;
    bool highlighted;
    float x;
  };
  // 5 and -1 lie just outside the five frames. They must give no highlight, while all five labels
  // are still drawn.
  for (const Case& c : {Case{0, true, 661}, Case{4, true, 932}, Case{2, true, 796},
                        Case{5, false, 0}, Case{-1, false, 0}}) {
    photo().selector = c.selected;
    const auto drawn = draw(sub_824F70A8, -160);
    ASSERT_EQ(drawn.size(), c.highlighted ? 6u : 5u) << c.selected;
    const float labels[5] = {661, 728, 796, 864, 932};
    for (uint32_t s = 0; s < 5; ++s)
      EXPECT_EQ(drawn[s], (HudSprite{41 + s, labels[s] - 160, kLabelY, kWhite}));
    if (c.highlighted) {
      // The highlight has its own sprite at the label's place: frame 4 gives sprite 25 at 932 -
      // 160 = 772.
      EXPECT_EQ(drawn[5], (HudSprite{21 + static_cast<uint32_t>(c.selected), c.x - 160, kLabelY,
                                     0x7FFFFFFF}));
    }
  }
  // The fade value is still 0.5, so the white below comes from selector_held being 0.
  photo().selector = 1;
  photo().selector_held = 0;
  EXPECT_EQ(draw(sub_824F70A8)[5].colour, kWhite) << "not selecting: full opacity";
}

TEST_F(CameraIndicatorsTest, ShotsLeftInTwoCells) {
  // Only tens and ones are shown: 123 gives 2 and 3, and 7 keeps a leading zero.
  for (auto [value, tens, ones] : {std::tuple{7, 0u, 7u}, {123, 2u, 3u}, {40, 4u, 0u}}) {
    photo().shots = value;
    const auto drawn = draw(sub_824F7400);
    EXPECT_EQ(drawn, (std::vector<HudSprite>{{34, 1010, kDigitY, kWhite},
                                             {34, 1027, kDigitY, kWhite},
                                             {6 + tens, 1010, kDigitY, kWhite},
                                             {6 + ones, 1027, kDigitY, kWhite}}))
        << value;
  }
}

TEST_F(CameraIndicatorsTest, DialSpritesOfTheSecondCamera) {
  // Of the three sprites only 46 takes this level as its alpha: 127.5 is cut to 0x7F.
  photo().release_level = 0.5f;
  EXPECT_EQ(draw(sub_824F7638, -160), (std::vector<HudSprite>{{46, 741, kDialY1, 0x7FFFFFFF},
                                                              {47, 759, kDialY2, kWhite},
                                                              {56, 330, kDialY3, kWhite}}));
}

TEST_F(CameraIndicatorsTest, MarkerMovesRightToLeftOverNineStepsAndStaysInsideThem) {
  // The steps are uneven, from 32 to 41 apart, so each place is listed and cannot be worked out
  // from a fixed spacing.
  const float at[9] = {610, 569, 531, 494, 459, 425, 390, 358, 322};
  for (int32_t i = 0; i < 9; ++i) {
    photo().first_index[1] = i;
    EXPECT_EQ(draw(sub_824F77F8),
              (std::vector<HudSprite>{{55, at[i], kMarkerY, kWhite}, {54, 637, kScaleY, kWhite}}))
        << i;
  }
  photo().first_index[1] = 8;
  EXPECT_EQ(draw(sub_824F77F8, -160)[0].x, 162.0f);
  // 9 is the first index past the last step. Without a valid step the marker is left out, but the
  // scale, sprite 54, is still drawn.
  for (int32_t i : {9, -1, 1000}) {
    photo().first_index[1] = i;
    EXPECT_EQ(draw(sub_824F77F8), (std::vector<HudSprite>{{54, 637, kScaleY, kWhite}}))
        << "index " << i << " has no step";
  }
}

}  // namespace
}  // namespace velra::test
