// A small race for the racer tests: the craft array word and a trace of the
// routines not yet translated that the racer code calls, each with r3 to r5;
// a test answers them through `answer`.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/watercraft_race/race_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::watercraft;

class RacerFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(fmt::format("{:08X}({:X},{:X},{:X})", address, guest::r32(c.r3),
                                  guest::r32(c.r4), guest::r32(c.r5)));
      if (answer) answer(address, c, b);
    });
    put_u32(kCraftArray.address, kCraftPhysics);
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  // The calls to `address` in the trace.
  std::vector<std::string> calls_to(uint32_t address) const {
    std::vector<std::string> found;
    const std::string prefix = fmt::format("{:08X}(", address);
    for (const std::string& call : calls) {
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }

  std::vector<std::string> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
