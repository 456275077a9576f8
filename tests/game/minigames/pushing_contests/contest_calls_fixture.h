// For the tests of the pushing contest and the tug of war: the game's
// function table, and a trace of the routines not yet translated that the
// code under test calls (a test answers them through `answer`).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct ContestCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6;
  float v1[4];  // v1 lanes x, y, z, w
};

class ContestCallsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      ContestCall call{address,          guest::r32(c.r3), guest::r32(c.r4),
                       guest::r32(c.r5), guest::r32(c.r6), {}};
      for (int i = 0; i < 4; ++i) call.v1[i] = guest::v128_element(c.v[1], i);
      calls.push_back(call);
      if (answer) answer(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }
  std::vector<ContestCall> calls_to(uint32_t address) const {
    std::vector<ContestCall> out;
    for (const ContestCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }

  std::vector<ContestCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
