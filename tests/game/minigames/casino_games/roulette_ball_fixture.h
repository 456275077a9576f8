// For the tests of the roulette ball's simulation: the image constants it
// reads, a track of seven rings, and helpers to place the ball and points.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "game_test.h"
#include "minigames/casino_games/roulette_ball.h"

namespace velra::test {

namespace bs = game::casino_games::ball_sim;

class BallSimTest : public GameTest {
 protected:
  static constexpr float kRadii[7] = {60, 50, 40, 30, 20, 10, 5};
  static constexpr float kNoContactTime = 1000.0f, kStandstillTime = 2000.0f;
  static constexpr float kBallRadiusValue = 1.0f, kCornerRadiusValue = 0.5f;
  // Scratch records of a test.
  static constexpr uint32_t kP = 0x40001000, kA = 0x40001010, kB = 0x40001020, kC = 0x40001030;
  static constexpr uint32_t kV = 0x40001040, kOut = 0x40001050;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(bs::kZero, 0.0f);
    put_f32(bs::kUnitStep, 1.0f);
    put_f32(bs::kFullTurn, static_cast<float>(2 * std::numbers::pi));
    put_f64(bs::kFullTurnF64, 2 * std::numbers::pi);
    put_f32(bs::kNoContact, kNoContactTime);
    put_f32(bs::kStandstill, kStandstillTime);
    put_f32(bs::kBallRadius, kBallRadiusValue);
    put_f32(bs::kCornerRadius, kCornerRadiusValue);
    put_f32(0x821CE4A4, 2.0f);  // the line distance's factor
    for (int i = 0; i < 7; ++i) put_f32(bs::kRingRadii + 4 * i, kRadii[i]);
  }

  game::casino_games::RouletteBall& ball() { return bs::roulette_ball(base); }
  void point(uint32_t at, float x, float y, float z = 0.0f) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
  }
  // Profile point p at {r, h}.
  void profile(uint32_t p, float r, float h) { point(bs::profile_point(p), r, h); }
  void zone(uint32_t z, uint8_t z0, uint8_t z1, uint8_t z2) {
    put_u8(bs::zone_record(z), z0);
    put_u8(bs::zone_record(z) + 1, z1);
    put_u8(bs::zone_record(z) + 2, z2);
  }
  float f1() const { return static_cast<float>(ctx.f1); }
};

}  // namespace velra::test
