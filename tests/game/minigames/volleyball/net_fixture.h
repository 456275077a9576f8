// Fixture of the net tests: the ball record in the rally phase, the neutral
// float K0 = 0 and a record of the calls that reach routines not translated
// yet (the ball event sound, the reach-time estimates), with answers the
// test may give.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "action_time_state.h"
#include "ball_event_marks.h"
#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::volleyball;

constexpr uint32_t kK0 = 0x823E9434;
// The net: post lines XL, XR; heights HTOP (clear above), H1 (top of the
// net, bottom of the tape band), H2 and H3 (the low band).
constexpr uint32_t kXL = 0x82200274;
constexpr uint32_t kXR = 0x821CB16C;
constexpr uint32_t kHTop = 0x823EBA68;
constexpr uint32_t kH1 = 0x821CE4A4;
constexpr uint32_t kH2 = 0x82063DE0;
constexpr uint32_t kH3 = 0x821CD7A4;
inline const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct UnbuiltCall {
  uint32_t address, r3, r4;
};

class NetFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    lead_points_at_positions(base);
    put_f32(kK0, 0.0f);
    kMatchPhase(base) = 3;
    mark_ball_events(base);
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
      if (answer) answer(address, c, b);
    });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  VolleyBallState& b() { return ball(base); }
  // Posts at x = ±4; the tape band 8 to 10, the low band 2 to 6.
  void place_net() {
    put_f32(kXL, -4.0f);
    put_f32(kXR, 4.0f);
    put_f32(kHTop, 10.0f);
    put_f32(kH1, 8.0f);
    put_f32(kH2, 6.0f);
    put_f32(kH3, 2.0f);
  }
  // The event numbers whose sound the ball played (their marked patterns).
  std::vector<uint32_t> events() {
    std::vector<uint32_t> out;
    for (const PlayingChannel& p : playing_channels(base, false)) out.push_back(p.id);
    return out;
  }
  std::vector<UnbuiltCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
