// The revealed hand in the seat view: the front seat's hand at the front
// places, every card drawn; another seat's row at its own places, hidden
// cards neither drawn nor stepped; the layout's tables; the kind-6 silence;
// the count bound and the unclamped fade.
#include "minigames/minigame_presentation/hand_draw_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPlayer = 0x83E00000;
constexpr uint32_t kSeat = 1;
constexpr uint32_t kFrontSeat = 0x83358544;
constexpr uint32_t kSprings = 0x83A9215C + 128 * kSeat;  // the kind-4 record's, 24 apart
constexpr uint32_t kSeatPoints[2] = {0x83A96050 + 80 * kSeat, 0x83A961E0 + 80 * kSeat};
constexpr uint32_t kFrontPoints[2] = {0x83A96190, 0x83A96000};
constexpr uint32_t kFrontScale[2] = {0x822895E4, 0x82200B94};
constexpr uint32_t kSeatScale[2] = {0x82289430, 0x82289420};

class RevealedHandTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    put_f32(0x820BD90C, 0.5f);  // dt
    put_f32(0x821CD588, 0.5f);  // swell
    for (uint32_t i = 0; i < 5; ++i) {
      card(kPlayer, i, 1 + i, 1, 0);
      for (uint32_t t = 0; t < 2; ++t) {
        put_f32(kSeatPoints[t] + 16 * i, 3.0f + i + 10 * t);
        put_f32(kSeatPoints[t] + 16 * i + 4, 1.0f);
        put_f32(kFrontPoints[t] + 16 * i, 50.0f + i + 10 * t);
        put_f32(kFrontPoints[t] + 16 * i + 4, 2.0f);
      }
      // Spring: at rest but moving: a step moves it to 0.5.
      put_f32(kSprings + 24 * i + 4, 1.0f);
    }
    for (uint32_t t = 0; t < 2; ++t) {
      put_f32(kFrontScale[t], 6.0f + t);
      for (uint32_t l = 0; l < 3; ++l) put_f32(kSeatScale[t] + 4 * l, 2.0f + l + 3 * t);
    }
    // Card 1 owned by a presentation, card 2 out of the hand, card 3's pop-in shown.
    put_u32(kPlayer + 24 + 12, 0x04000000);
    put_u32(kPlayer + 48 + 20, 1);
    put_u8(kShownBytes + 12 * (5 * kSeat + 3), 1);
    put_u32(kPlayer + 120, 9);  // past the five
  }
  void draw() {
    put_u32(kItemCount, 0);
    ctx.r3 = kPlayer;
    ctx.r4 = kSeat;
    sub_82463EB8(ctx, base);
  }
};

TEST_F(RevealedHandTest, FrontSeatDrawsEveryCardAtTheFrontOthersTheirVisibleRow) {
  struct Case {
    const char* name;
    uint32_t front_word, layout;
  };
  for (const Case& c :
       {Case{"front", kSeat, 0}, Case{"front, layout 1", kSeat, 1},
        Case{"no front seat", 0xFFFFFFFF, 0}, Case{"another front seat, layout 1", 2, 1}}) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 5; ++i) put_f32(kSprings + 24 * i, 0.0f);
    put_u32(kFrontSeat, c.front_word);
    put_u32(0x834A3250, c.layout);
    draw();
    const auto drawn = items();
    const bool front = c.front_word == kSeat;
    const float t = static_cast<float>(c.layout);
    if (front) {
      ASSERT_EQ(drawn.size(), 5u) << "every card, at most five";
      const float s = f32(kFrontScale[c.layout]);
      for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].model, 1u + i + 0x100);
        expect_row(drawn[i], 0, {s, 0, 0, 0});
        expect_row(drawn[i], 1, {0, 1, 0, 0});
        expect_row(drawn[i], 2, {0, 0, s, 0});
        expect_row(drawn[i], 3, {49.0f + i + 10 * t, -1, 0, 1});
        EXPECT_EQ(f32(kSprings + 24 * i), 0.0f) << "no spring steps";
      }
      continue;
    }
    ASSERT_EQ(drawn.size(), 2u) << "cards 0 and 4";
    const uint32_t shown[2] = {0, 4};
    // The swell takes the displacement before the step: 0, the plain scale.
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t i = shown[k];
      SCOPED_TRACE(i);
      EXPECT_EQ(drawn[k].model, 1u + i + 0x100);
      expect_row(drawn[k], 0, {2 + 3 * t, 0, 0, 0});
      expect_row(drawn[k], 2, {0, 0, 4 + 3 * t, 0});
      expect_row(drawn[k], 3, {2.0f + i + 10 * t, 0, 0, 1});
    }
    for (uint32_t i = 0; i < 5; ++i)
      EXPECT_EQ(f32(kSprings + 24 * i), i == 0 || i == 4 ? 0.5f : 0.0f) << i;
  }
}

TEST_F(RevealedHandTest, SwellFollowsTheDisplacementBeforeTheStepAndTheFadeIsNotClamped) {
  put_u32(kFrontSeat, 0xFFFFFFFF);
  put_f32(kSprings, 2.0f);
  put_u32(0x83A920E4, 10);  // 1 - 10 x 0.25
  draw();
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 2u);
  expect_row(drawn[0], 0, {2 + 0.5f * 2, 0, 0, 0});
  expect_row(drawn[0], 1, {0, 3, 0, 0});
  EXPECT_EQ(f32(kSprings), 2.5f);
  EXPECT_EQ(drawn[0].value, -1.5f);
  EXPECT_EQ(drawn[1].value, -1.5f);
}

TEST_F(RevealedHandTest, DoneTossRecordSilencesTheSeat) {
  put_u8(0x83A93220 + 416 * kSeat + 4, 1);
  put_u32(kFrontSeat, 0xFFFFFFFF);
  draw();
  EXPECT_EQ(u32(kItemCount), 0u);
  EXPECT_EQ(f32(kSprings), 0.0f);
  EXPECT_EQ(f32(kSprings + 4), 1.0f);
}

}  // namespace
}  // namespace velra::test
