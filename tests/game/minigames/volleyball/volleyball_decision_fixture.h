// Fixture of the tests of the players' decision routines: the ball flight
// constants of the flight tests, the records of one player, a girl motion
// list, action classes and timings placed by the test, and a trace of the
// routines still to be translated that the decisions reach, which a test may
// answer.
#pragma once

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ball_flight_fixture.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

constexpr uint32_t kMotionList = 0x82C50000;
constexpr uint32_t kGirl = 3;
constexpr uint32_t kFacingRoutine = 0x8268FF28;  // facing for the next ball action
constexpr uint32_t kPointAngle = 0x8268E5F8;     // direction from a player to a point
constexpr uint32_t kTurnStep = 0x8268E658;       // limited turn toward an angle
constexpr uint32_t kAngleScale = 0x823EB94C;     // angle units per radian

class VolleyballDecisionFixture : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(fmt::format("{:08X}({:X})", address, guest::r32(c.r3)));
      if (answer) answer(address, c, b);
    });
    // Every player is girl 3, whose motion list holds 100 + n at entry n.
    put_u8(0x82BE4B58 + 9, kGirl);
    for (uint32_t p = 0; p < 4; ++p) cs(p).code = 9;
    put_u32(0x82ADEFAC + 4 * kGirl, kMotionList);
    for (uint32_t n = 0; n < 12; ++n) put_u16(kMotionList + 2 * n, 100 + n);
    for (uint32_t p = 0; p < 4; ++p) {
      cs(p).queued = kNoAction;
      cs(p).action = kNoAction;
    }
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    BallFlightFixture::TearDown();
  }
  CharacterState& cs(uint32_t p) { return character(base, p); }
  VolleyAiScript& s(uint32_t p) { return guest::at<VolleyAiScript>(base, kAiScripts + 56 * p); }
  VolleyPlayerRecord& rec(uint32_t p) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  VolleyMoveTarget& target(uint32_t p) {
    return guest::at<VolleyMoveTarget>(base, kMoveTargets + 72 * p);
  }
  void set_class(uint16_t a, uint8_t c) { put_u8(kActionTable + 32 * a + 1, c); }
  VolleyActionTiming& timing(uint16_t a) {
    return guest::at<VolleyActionTiming>(base, kActionTiming + 24 * a);
  }
  // Makes the angle from player p to the point at `point` come out as
  // `angle`: the image's angle scale is chosen for the placed positions.
  void aim_angle(uint32_t p, uint32_t point, int32_t angle) {
    const auto& at = guest::at<VolleyVec3>(base, point);
    const float dx = at.x.get() - cs(p).position.x.get();
    const float dz = at.z.get() - cs(p).position.z.get();
    const double radians = static_cast<float>(std::atan2(-dz, dx));
    ASSERT_NE(radians, 0.0) << "the point lies straight along the player's zero direction";
    put_f32(kAngleScale, static_cast<float>((angle + (angle < 0 ? -0.5 : 0.5)) / radians));
  }
  // Makes player p's desired facing come out as `angle`: in the rally phase
  // a player of the ball's side faces its planned contact point.
  void aim_facing(uint32_t p, int32_t angle) {
    kMatchPhase(base) = 3;
    kBallSide(base) = static_cast<uint8_t>(p & 1);
    kServingTeam(base) = static_cast<uint8_t>((p & 1) ^ 1);
    if (rec(p).target.z.get() == cs(p).position.z.get()) rec(p).target.z = cs(p).position.z - 1.0f;
    aim_angle(p, kPlayerRecords + 92 * p + 76, angle);
  }
  // Answers the routine at `address` with r3 = value each time it is reached.
  void answer_r3(uint32_t address, uint32_t value) {
    answers_r3.emplace_back(address, value);
    answer = [this](uint32_t a, PPCContext& c, uint8_t*) {
      for (const auto& [at, v] : answers_r3) {
        if (at == a) c.r3 = v;
      }
    };
  }
  std::vector<std::string> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
  std::vector<std::pair<uint32_t, uint32_t>> answers_r3;
};

}  // namespace velra::test
