// Fixture of the side selection and online step tests: routines that are not
// translated yet and the offline console's online-service requests are logged
// by address and may be answered by the test (an answer equal to the
// routine's r3 argument is not seen as an answer).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "game_test.h"
#include "platform/xam/xam.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

class AnsweredCallsFixture : public GameTest {
 protected:
  using Answer = std::function<void(PPCContext&, uint8_t*)>;

  void SetUp() override {
    GameTest::SetUp();
    const auto observe = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(address);
      arg_r3.push_back(guest::r32(c.r3));
      arg_r4.push_back(c.r4);
      auto it = answers.find(address);
      if (it == answers.end()) return false;
      it->second(c, b);
      return true;
    };
    game::set_unbuilt_observer(
        [observe](uint32_t address, PPCContext& c, uint8_t* b) { observe(address, c, b); });
    // The offline console's online-service requests are seen and may be
    // answered the same way (a request with an answer is answered, whatever
    // it leaves in r3).
    platform::xam::SetServiceObserver(observe);
    // A frame's wait leaves the scheduler's handle in r3; a handle that is
    // not a fiber makes the switch return at once, so a wait is only the
    // mark in the running task (task 0 here).
    put_u32(0x834A3254, 0xF1);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    platform::xam::SetServiceObserver({});
    GameTest::TearDown();
  }
  // Makes the routine at `address` answer `value` in r3.
  void answer(uint32_t address, uint64_t value) {
    answers[address] = [value](PPCContext& c, uint8_t*) { c.r3 = value; };
  }
  size_t count(uint32_t address) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), address));
  }
  // r4 of every call of `address`.
  std::vector<uint64_t> r4_of(uint32_t address) const {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == address) out.push_back(arg_r4[i]);
    return out;
  }
  void clear_calls() {
    calls.clear();
    arg_r3.clear();
    arg_r4.clear();
  }

  std::map<uint32_t, Answer> answers;
  std::vector<uint32_t> calls;
  std::vector<uint32_t> arg_r3;
  std::vector<uint64_t> arg_r4;
};

}  // namespace velra::test
