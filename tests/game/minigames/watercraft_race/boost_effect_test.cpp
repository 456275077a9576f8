// The racers' boost effect records: the start at the craft, the per-update
// count, spin, growth and fade of the six pieces, and their matrices.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_physics/racer_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
using engine::Vec4;

constexpr uint32_t kEffects = 0x83CA3BD0;
constexpr uint32_t kTurn = 0x8263B110;

class BoostEffectTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CE340, 2.0f);  // heading length
    // Start values: e of pieces 0 and 1, f, and a of pieces 2 to 5.
    put_f32(0x821CD6DC, 3.0f);
    put_f32(0x8228BAEC, 0.25f);  // also the d drift of pieces 2 to 5
    put_f32(0x821CD7A4, 0.8f);
    put_f32(0x823EBEF0, 0.1f);
    put_f32(0x823EBEEC, 0.2f);
    put_f32(0x823EBEE8, 0.3f);
    put_f32(0x823EBEE4, 0.4f);
    // Per update: 1 * 3 + 0.5 = 3.5 frames, 3 counted.
    put_f32(kFrameStep.address, 1.0f);
    put_f32(0x821CB16C, 3.0f);
    put_f32(0x820BD90C, 0.5f);     // s1
    put_f32(0x821CE85C, 0.125f);   // s2, also the anchor's height
    put_f32(0x82064494, 0.0625f);  // fade of pieces 2 to 5
    put_f64(0x823EB800, 0.03125);  // floor of a faded piece
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address != kTurn) return;
      turn_yaw = static_cast<float>(c.f1);
      turn_in = engine::vreg(c, 1);
      engine::set_vreg(c, 1, {0.25f, 0.0f, 0.75f, 0.0f});
    };
    for (uint32_t i = 0; i < 4; ++i) put_u32(kRacerPresent + 4 * i, 1);
  }
  static uint32_t effect(uint32_t i) { return kEffects + 640 * i; }
  static uint32_t piece(uint32_t i, uint32_t j) { return effect(i) + 64 + 96 * j; }
  void start(uint32_t i) {
    ctx.r3 = i;
    sub_8263D1A8(ctx, base);
  }
  void step() { sub_8263C310(ctx, base); }
  int32_t count(uint32_t i) const { return static_cast<int32_t>(u32(effect(i) + 52)); }

  float turn_yaw = -1.0f;
  Vec4 turn_in{};
};

TEST_F(BoostEffectTest, StartPlacesTheEffectAtTheCraftWithFreshPieces) {
  engine::store_vec4(base, rig_address(2) + 208, {1.0f, 2.0f, 3.0f, 1.0f});
  engine::store_vec4(base, rig_address(2) + 144, {0.1f, 0.5f, 0.2f, 0.0f});
  put_f32(piece(2, 3) + 68, 9.0f);  // a running effect starts over
  start(2);
  EXPECT_EQ(engine::load_vec4(base, effect(2)), (Vec4{1.0f, 2.0f, 3.0f, 1.0f}));
  EXPECT_EQ(engine::load_vec4(base, effect(2) + 32), (Vec4{0.1f, 0.5f, 0.2f, 0.0f}));
  EXPECT_EQ(turn_yaw, 0.5f);
  EXPECT_EQ(turn_in, (Vec4{0.0f, 0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(engine::load_vec4(base, effect(2) + 16), (Vec4{0.5f, 0.0f, 1.5f, 0.0f}));
  EXPECT_EQ(count(2), 45);
  struct Piece {
    float a, e, f;
  } expected[] = {{0.0f, 3.0f, 0.8f}, {0.0f, 0.25f, 0.8f}, {0.1f, 1.0f, 0.8f},
                  {0.2f, 1.0f, 0.0f}, {0.3f, 1.0f, 0.8f},  {0.4f, 1.0f, 0.8f}};
  for (uint32_t j = 0; j < 6; ++j) {
    EXPECT_EQ(f32(piece(2, j) + 64), expected[j].a) << j;
    EXPECT_EQ(f32(piece(2, j) + 68), 0.0f) << j;
    EXPECT_EQ(f32(piece(2, j) + 80), expected[j].e) << j;
    EXPECT_EQ(f32(piece(2, j) + 84), expected[j].f) << j;
  }
  // Only four records exist.
  put_u32(effect(4) + 52, 7);
  start(4);
  EXPECT_EQ(u32(effect(4) + 52), 7u);
}

TEST_F(BoostEffectTest, CountRunsDownToZeroAndTheFadeStartsBelow42) {
  struct Case {
    int32_t before, after;
    bool faded;
  } cases[] = {{45, 42, false}, {44, 41, true}, {2, 0, true}};
  for (const Case& c : cases) {
    start(1);
    put_u32(effect(1) + 48, 1);
    put_u32(effect(1) + 52, static_cast<uint32_t>(c.before));
    step();
    EXPECT_EQ(count(1), c.after) << c.before;
    // Piece 0 fades by s1, piece 2 by its own step.
    EXPECT_FLOAT_EQ(f32(piece(1, 0) + 84), c.faded ? 0.3f : 0.8f) << c.before;
    EXPECT_FLOAT_EQ(f32(piece(1, 2) + 84), c.faded ? 0.7375f : 0.8f) << c.before;
  }
  // A count of 0 stays put until the next start.
  const float f = f32(piece(1, 0) + 84);
  step();
  EXPECT_EQ(count(1), 0);
  EXPECT_EQ(f32(piece(1, 0) + 84), f);
}

TEST_F(BoostEffectTest, PiecesSpinGrowAndFloorTheirFade) {
  start(0);
  put_u32(effect(0) + 52, 30);
  put_f32(piece(0, 3) + 84, 0.0f);  // piece 3 starts faded out
  put_f32(0x821CE4B8, 0.5f);        // growth of piece 2
  put_f32(0x821CE3C0, 0.375f);      // c of pieces 3 and 5
  step();
  const float b[] = {0.0f, 0.0f, -0.5f, 0.5f, 0.125f, 0.125f};
  for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(f32(piece(0, j) + 68), b[j]) << j;
  EXPECT_EQ(f32(piece(0, 2) + 80), 1.5f);
  EXPECT_EQ(f32(piece(0, 5) + 80), 1.5f);  // piece 5 grows by s1
  EXPECT_EQ(f32(piece(0, 3) + 72), 0.375f);
  EXPECT_EQ(f32(piece(0, 4) + 72), 0.0f);
  EXPECT_EQ(f32(piece(0, 2) + 76), 0.25f);
  EXPECT_EQ(f32(piece(0, 3) + 76), -0.25f);
  EXPECT_EQ(f32(piece(0, 3) + 84), 0.03125f);  // faded past 0: the floor
}

TEST_F(BoostEffectTest, PiecesAreScaledTurnedAndPlacedAtTheAnchor) {
  engine::store_vec4(base, rig_address(3) + 208, {10.0f, 1.0f, -4.0f, 0.0f});
  put_f32(0x821CE348, 2.0f);  // anchor 2 ahead, s2 up
  put_f32(0x82064320, static_cast<float>(kPi / 2));
  start(3);
  put_u32(effect(3) + 48, 3);
  step();
  // Piece 0: scale e = 3 (grown by 0 here) and the anchor as translation.
  const auto row = [&](uint32_t j, uint32_t r) {
    return engine::load_vec4(base, piece(3, j) + 16 * r);
  };
  EXPECT_EQ(row(0, 0), (Vec4{3.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(row(0, 3), (Vec4{10.0f, 1.125f, -2.0f, 1.0f}));
  // Piece 4 (a = 0.3, b = 0.125 after its spin, e = 1) takes the extra
  // quarter turn about y: its x axis is (cos b, sin b cos a, sin b sin a)
  // turned to (sin b sin a, sin b cos a, -cos b).
  const Vec4 x4 = row(4, 0);
  EXPECT_NEAR(x4[0], std::sin(0.125) * std::sin(0.3), 1e-5);
  EXPECT_NEAR(x4[1], std::sin(0.125) * std::cos(0.3), 1e-5);
  EXPECT_NEAR(x4[2], -std::cos(0.125), 1e-5);
  EXPECT_EQ(row(4, 3), (Vec4{10.0f, 1.125f, -2.0f, 1.0f}));
}

TEST_F(BoostEffectTest, AbsentRacersAndPausedRacesKeepTheirRecords) {
  start(2);
  put_u32(effect(2) + 48, 2);
  put_u32(kRacerPresent + 8, 0);
  step();
  EXPECT_EQ(count(2), 45);
  put_u32(kRacerPresent + 8, 1);
  put_u8(kPauseByte.address, 1);
  engine::store_vec4(base, rig_address(2) + 208, {7.0f, 8.0f, 9.0f, 1.0f});
  step();
  EXPECT_EQ(count(2), 45);
  EXPECT_EQ(engine::load_vec4(base, effect(2)), (Vec4{7.0f, 8.0f, 9.0f, 1.0f}));
  EXPECT_EQ(f32(piece(2, 2) + 68), 0.0f);
}

}  // namespace
}  // namespace velra::test
