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

  // Image constants under which the body orientation angles come out as
  // (pitch, the heading handed in, 0, 0), wrapped by the image's period: every
  // row 2 counts as vertical (bound -2) and every arc cosine argument is taken
  // as 1 (lower domain edge 2, both bound doubles 1).
  void place_fixed_orientation_reading(float pitch) {
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820B3F24, -2.0f);
    put_f32(0x823EB9B8, pitch);
    put_f32(0x8228B9B0, 2.0f);
    guest::store_f64(base, 0x823EB878, 1.0);
    guest::store_f64(base, 0x823EB870, 1.0);
  }

  std::vector<std::string> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
