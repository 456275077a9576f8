// The conversation screen's sprite step: default speed, drift by direction
// with a shared wobble, truncation and saturation of the position, the fade
// and the finish that never comes in the first 70 steps.
#include <cmath>

#include "game_test.h"
#include "vacation/vacation_menus/event_conversation.h"

namespace velra::test {
namespace {

using game::vacation::RelationMarker;
constexpr uint32_t kSprite = 0x83971AA8 + 80 * 2;
constexpr float kRate = 0.01f, kScale = 0.5f;

class ConvDriftTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE610, kRate);
    put_f32(0x823EBD58, kScale);
  }
  RelationMarker& sprite() { return guest::at<RelationMarker>(base, kSprite); }
  void place(uint16_t life, float speed, int32_t direction, float amplitude) {
    sprite().active = 1;
    sprite().y = life;
    sprite().speed = speed;
    sprite().direction = direction;
    sprite().amplitude = amplitude;
  }
  void step(uint32_t address = kSprite) {
    ctx.r3 = address;
    sub_826BFBB0(ctx, base);
  }
  static float wobble(float amplitude, uint16_t life) {
    return static_cast<float>(amplitude * std::sin(static_cast<float>(life) * kRate * kScale));
  }
};

TEST_F(ConvDriftTest, PositionBySpeedDirectionAndWobble) {
  const float w = wobble(8.0f, 300);  // about 7.98
  ASSERT_GT(w, 7.9f);
  struct Case {
    uint16_t life;
    float speed;
    int32_t direction;
    float amplitude;
    uint16_t x;
  };
  const Case cases[] = {
      {340, 2.5f, 1, 0.0f, 104},     // 10 steps taken / 2.5
      {340, 0.0f, 1, 0.0f, 110},     // no speed: the default of 1
      {340, -3.0f, 1, 0.0f, 110},    // negative: the default too
      {300, 4.0f, 1, 8.0f, 120},     // 12.5 + 7.98 = 20.48
      {300, 4.0f, -1, 8.0f, 96},     // -12.5 + 7.98 = -4.52, truncated towards 0
      {300, 1e-30f, 1, 0.0f, 99},    // saturated at 0x7FFFFFFF, + 100 in 16 bits
      {300, 1e-30f, -1, 0.0f, 100},  // saturated at 0x80000000
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.life << " " << k.speed << " " << k.direction);
    place(k.life, k.speed, k.direction, k.amplitude);
    step();
    EXPECT_EQ(sprite().x.get(), k.x);
    EXPECT_EQ(sprite().y.get(), k.life - 1);
    if (!(k.speed > 0.0f)) {
      EXPECT_EQ(sprite().speed.get(), 1.0f);
    }
  }
}

TEST_F(ConvDriftTest, FadesOverSeventyStepsAndFinishesOnlyAfterThem) {
  place(350, 3.0f, 1, 2.0f);
  for (int n = 1; n <= 70; ++n) {
    step();
    ASSERT_EQ(sprite().active.get(), 1u) << n;
    if (n == 35) {
      EXPECT_EQ(sprite().alpha, 128);  // halfway, rounded
    }
  }
  EXPECT_EQ(sprite().y.get(), 280);
  EXPECT_EQ(sprite().alpha, 0);  // gone, yet not finished on step 70
  step();
  EXPECT_EQ(sprite().active.get(), 0u);
}

TEST_F(ConvDriftTest, NullEntryIsIgnored) {
  put_u32(4, 1);
  put_u16(18, 300);
  step(0);
  EXPECT_EQ(u32(4), 1u);
  EXPECT_EQ(u16(18), 300);
}

}  // namespace
}  // namespace velra::test
