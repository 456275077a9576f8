// Fixture of the net tests: the ball record in the rally phase, the neutral
// float K0 = 0 and a record of the calls that reach routines not translated
// yet (the ball event sound, the reach-time estimates), with answers the
// test may give.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::volleyball;

constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kBallEventSound = 0x82686338;
inline const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct UnbuiltCall {
  uint32_t address, r3, r4;
};

class NetFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    kMatchPhase(base) = 3;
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
  // The event numbers given to the ball event sound.
  std::vector<uint32_t> events() const {
    std::vector<uint32_t> out;
    for (const UnbuiltCall& c : calls) {
      if (c.address == kBallEventSound) out.push_back(c.r3);
    }
    return out;
  }
  std::vector<UnbuiltCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
