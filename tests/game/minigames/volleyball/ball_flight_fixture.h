// Fixture of the ball flight tests: constants of a flight model chosen so
// that heights are y0 + vy·τ − (g/2)·τ² and the crossings come out exact,
// and helpers that call the evaluators.
#pragma once

#include <cmath>
#include <limits>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {

using namespace velra::game::volleyball;

constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kKA = 0x821CE398;
constexpr uint32_t kKB = 0x821CE5A0;
constexpr uint32_t kKC = 0x821CE4A4;
constexpr uint32_t kKG = 0x820BD90C;
constexpr uint32_t kKM = 0x8228A57C;
constexpr uint32_t kKN = 0x8228B9B0;
constexpr uint32_t kKH = 0x823EBA6C;
constexpr uint32_t kStep = 0x833B84CC;

inline const float kNaN = std::numeric_limits<float>::quiet_NaN();
// 1 + 2^-12: its square needs one bit more than a float holds, so a fused
// multiply-add and a product rounded before the sum differ.
inline const float kFine = 1.0f + std::ldexp(1.0f, -12);
inline const float kFineSquare = 1.0f + std::ldexp(1.0f, -11);

class BallFlightFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Heights y = y0 + vy·τ − KG·g·τ², crossings from a = KA·g, b² − KB·a·c, KC·a.
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    put_f32(kKA, -0.5f);
    put_f32(kKB, 4.0f);
    put_f32(kKC, 2.0f);
    put_f32(kKG, 0.5f);
    put_f32(kKM, 0.125f);
    put_f32(kKN, -1.0f);
    put_f32(kKH, 3.0f);
  }
  VolleyBallState& b() { return ball(base); }
  void flight(float x0, float y0, float z0, float vx, float vy, float vz, float g, float k) {
    b().origin = {x0, y0, z0};
    b().flight_velocity = {vx, vy, vz};
    b().gravity = g;
    b().damping = k;
  }
  float displacement(float tau) {
    ctx.f1 = tau;
    sub_82684998(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  float time_to_cover(float d, float v) {
    ctx.f1 = d;
    ctx.f2 = v;
    sub_82684A30(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  float landing(float c, float vy, float f3) {
    ctx.f1 = c;
    ctx.f2 = vy;
    ctx.f3 = f3;
    sub_82685360(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  VolleyVec3 position_after(float dt) {
    constexpr uint32_t kOut = 0x40001000;
    ctx.f1 = dt;
    ctx.r4 = kOut;
    sub_826852B0(ctx, base);
    return guest::at<VolleyVec3>(base, kOut);
  }
};

}  // namespace velra::test
