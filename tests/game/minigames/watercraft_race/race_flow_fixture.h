// The racer tests' small race for the race-flow tests (race loop, start-up,
// state machines, control step, exit), with an empty race start list.
#pragma once

#include "minigames/watercraft_physics/racer_fixture.h"
#include "minigames/watercraft_race/race_flow.h"

namespace velra::test {

class RaceFlowFixture : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_u8(kRaceStartList, 0xFF);
  }
  // Traced calls with r3 and r4 only: "ADDRESS(r3,r4)".
  static std::string two_args(const std::string& call) {
    const size_t second = call.find(',', call.find(',') + 1);
    return second == std::string::npos ? call : call.substr(0, second) + ")";
  }
  static std::vector<std::string> two_args(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& call : trace) out.push_back(two_args(call));
    return out;
  }
  // The addresses of the trace, in order.
  std::vector<std::string> addresses() const {
    std::vector<std::string> out;
    for (const std::string& call : calls) out.push_back(call.substr(0, 8));
    return out;
  }
};

}  // namespace velra::test
