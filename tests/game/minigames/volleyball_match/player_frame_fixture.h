// Fixture of the player update, dispatch, serve, spike and slow-motion tests: the image floats the
// actions read, a trace of the routines of other topics they reach that are still unbuilt
// ("address:r3", or "address" for those in `no_arguments`; answered through the unbuilt-routine
// observer), helpers for the players' records and a ball step that a player's hand meets.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::volleyball;

constexpr float kRest = -0.25f;    // K0: not 0, so a missing write shows
constexpr float kStandard = 1.5f;  // the standard rate
constexpr float kStep = 0.75f;     // the frame step
constexpr uint32_t kGameTimeScale = 0x834262A4;
constexpr uint32_t kSlowStartScale = 0x834262C0;

class PlayerFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (no_arguments.count(address) != 0) {
        trace.push_back(fmt::format("{:08X}", address));
      } else {
        trace.push_back(fmt::format("{:08X}:{}", address, guest::r32(c.r3)));
      }
      const auto answer = answers.find(address);
      if (answer != answers.end()) answer->second(c);
    });
    put_f32(kNeutralFloat, kRest);
    put_f32(kUnitFloat, kStandard);
    kFrameStep(base) = kStep;
    ball(base).pending_code = 0xFF;
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      character(base, i).queued = kNoAction;
      character(base, i).action = kNoAction;
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Whether routine `address` was reached for r3 = `r3`.
  bool called(uint32_t address, uint32_t r3) const {
    const std::string name = fmt::format("{:08X}:{}", address, r3);
    return std::find(trace.begin(), trace.end(), name) != trace.end();
  }
  // The trace lines of the routines in `addresses`, in call order.
  std::vector<std::string> calls_of(std::initializer_list<uint32_t> addresses) const {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
      for (const uint32_t a : addresses) {
        if (line.rfind(fmt::format("{:08X}", a), 0) == 0) out.push_back(line);
      }
    }
    return out;
  }
  // Makes routine `address` answer r3 = value.
  void answer(uint32_t address, uint32_t value) {
    answers[address] = [value](PPCContext& c) { c.r3 = value; };
  }
  VolleyActionTable& motion_entry(uint16_t m) {
    return guest::at<VolleyActionTable>(base, kActionTable + 32u * m);
  }
  VolleyActionTiming& motion_timing(uint16_t m) {
    return guest::at<VolleyActionTiming>(base, kActionTiming + 24u * m);
  }
  SlowMotionRecord& slow() { return guest::at<SlowMotionRecord>(base, kSlowMotion); }
  // Puts player p's hand of side 1 (joint 5) 0.2 off the ball's next step,
  // from (0, 1, 1) to (2, 1, 1) in an undamped flight, with the player on the
  // ball's side of the net: the contact check of states 1 and 4 then finds
  // the touch while the motion's contact window (+69) is open and no contact
  // is marked yet.
  void place_hand_on_the_ball_step(uint32_t p) {
    put_f32(kGravityFactor, 0.5f);  // the hand's reach
    put_f64(0x823EB800, 0.0);       // the path's clamp values
    put_f64(0x823EB870, 1.0);
    guest::at<VolleyVec3>(base, kJointMatrices + 2048 * p + 64 * 5 + 48) = {1.0f, 1.2f, 1.0f};
    ball(base).pos = VolleyVec3{0.0f, 1.0f, 1.0f};
    ball(base).origin = VolleyVec3{2.0f, 1.0f, 1.0f};
    ball(base).damping = kRest;  // the rest value: no damping
    character(base, p).position.z = 2.0f;
    character(base, p).hand_side = 1;
  }

  std::set<uint32_t> no_arguments;
  std::vector<std::string> trace;
  std::map<uint32_t, std::function<void(PPCContext&)>> answers;
};

}  // namespace velra::test
