// The creature step functions: the turn steps move every lane of the
// heading, the forward step walks along the heading, and the two steering
// steps keep the heading within their tolerance (10 and 30 angle units) and
// turn it one step beyond, a creature on the tracked point staying put.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kCreature = 0x83E00000;
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kFrameStep = 0x833B84CC;
constexpr uint32_t kTracked = 0x833B5700;
constexpr uint32_t kUnits = 0x823EB96C;

// R(a) about Y: rows (c, 0, -s, 0), (0, 1, 0, 0), (s, 0, c, 0), (0, 0, 0, 1).
void rotation_y(PPCContext& c, uint8_t* b) {
  const float a = static_cast<float>(c.f1), co = std::cos(a), si = std::sin(a);
  const float m[16] = {co, 0, -si, 0, 0, 1, 0, 0, si, 0, co, 0, 0, 0, 0, 1};
  for (uint32_t i = 0; i < 16; ++i) guest::store_f32(b, r32(c.r3) + 4 * i, m[i]);
}

class CreatureStepRowsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(0x82417A58, rotation_y);
    put_f32(kFrameStep, 1.0f);
  }
  void put_vec(uint32_t at, float x, float y, float z, float w) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
    put_f32(at + 12, w);
  }
  float f(uint32_t at) { return guest::load_f32(base, at); }
};

TEST_F(CreatureStepRowsTest, TurnStepsMoveEveryLaneOfTheHeading) {
  const struct {
    void (*step)(PPCContext&, uint8_t*);
    uint32_t rate;
  } turns[] = {{sub_8260B418, 0x823EBDBC}, {sub_8260B488, 0x823EBDB8}};
  for (const auto& t : turns) {
    put_f32(kRest, 0.25f);
    put_f32(kFrameStep, 0.5f);
    put_f32(t.rate, 2.0f);
    put_vec(kCreature + 16, 1, 2, 3, 4);
    ctx.r3 = kCreature;
    t.step(ctx, base);
    EXPECT_FLOAT_EQ(f(kCreature + 16), 1.25f);
    EXPECT_FLOAT_EQ(f(kCreature + 20), 3.0f);
    EXPECT_FLOAT_EQ(f(kCreature + 24), 3.25f);
    EXPECT_FLOAT_EQ(f(kCreature + 28), 4.25f);
  }
}

TEST_F(CreatureStepRowsTest, ForwardStepWalksAlongTheHeadingAndRaisesW) {
  put_f32(0x823EBF48, 4.0f);
  put_f32(kFrameStep, 0.5f);
  put_vec(kCreature, 1, 2, 3, 0);
  put_vec(kCreature + 16, 0, 1.5707964f, 0, 0);
  ctx.r3 = kCreature;
  sub_8260B4F8(ctx, base);
  EXPECT_NEAR(f(kCreature), 1.0f, 1e-5);
  EXPECT_NEAR(f(kCreature + 4), 2.0f, 1e-5);
  EXPECT_NEAR(f(kCreature + 8), 1.0f, 1e-5) << "heading a quarter turn: the walk goes along -z";
  EXPECT_FLOAT_EQ(f(kCreature + 12), 1.0f);
}

TEST_F(CreatureStepRowsTest, SteeringKeepsTheHeadingWithinItsToleranceAndTurnsBeyond) {
  const struct {
    const char* name;
    void (*step)(PPCContext&, uint8_t*);
    float angle;  // between the facing axis and the tracked point; 100 units a radian
    float turned;
  } cases[] = {
      {"10 units keep", sub_8260B970, 0.105f, 0.0f},
      {"11 units turn", sub_8260B970, 0.115f, 0.5f},
      {"30 units keep", sub_8260B630, 0.305f, 0.0f},
      {"31 units turn", sub_8260B630, 0.315f, 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_f32(kUnits, 100.0f);
    put_f32(0x82063DE0, 1.0f);  // facing z of the steer, and its near rate
    put_f32(0x8228B9B0, 1.0f);  // facing z of the walk-and-steer, and the far rate
    put_f32(0x823EBF3C, 0.5f);
    put_f32(0x823EBF40, 0.25f);
    put_f32(0x823EBF44, 0.0f);  // the walk of the combined step stays in place
    put_vec(kCreature, 2, 1, 3, 0);
    put_vec(kCreature + 16, 0, 0, 0, 0);
    put_vec(kTracked, 2 + 4 * std::sin(c.angle), 1, 3 + 4 * std::cos(c.angle), 1);
    ctx.r3 = kCreature;
    c.step(ctx, base);
    EXPECT_FLOAT_EQ(f(kCreature + 20), c.turned);
  }
}

TEST_F(CreatureStepRowsTest, ACreatureOnTheTrackedPointKeepsItsHeading) {
  put_f32(kUnits, 100.0f);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x8228B9B0, 1.0f);
  put_f32(0x823EBF3C, 0.5f);
  put_vec(kCreature, 2, 1, 3, 0);
  put_vec(kCreature + 16, 0, 0.75f, 0, 0);
  put_vec(kTracked, 2, 1, 3, 1);
  ctx.r3 = kCreature;
  sub_8260B970(ctx, base);
  EXPECT_FLOAT_EQ(f(kCreature + 20), 0.75f);
}

}  // namespace
}  // namespace velra::test
