// Fixture of the player update, dispatch, serve, spike and slow-motion tests: the image floats the
// actions read, a trace of the routines of other topics they reach
// ("address:r3", or "address" for those in `no_arguments`; answered through the unbuilt-routine
// observer) and helpers for the players' records.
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

  std::set<uint32_t> no_arguments;
  std::vector<std::string> trace;
  std::map<uint32_t, std::function<void(PPCContext&)>> answers;
};

}  // namespace velra::test
