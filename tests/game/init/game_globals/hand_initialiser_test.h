// Shared helpers of the hand-written start-up initialisers' tests: the guest C
// runtime's exit list and the least forms reached during a call.
#pragma once

#include <functional>
#include <vector>

#include "game_test.h"
#include "platform/crt/crt.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

class HandInitialiserTest : public GameTest {
 protected:
  // The lobby's reset and its member card ask the online interface for the
  // local player's id through routine words of the game's data: a routine
  // answering 0 behind both.
  static constexpr uint32_t kLocalIdRoutine = 0x82A79690;
  void SetUp() override {
    GameTest::SetUp();
    fake(
        kLocalIdRoutine, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
    put_u32(0x821E3260, kLocalIdRoutine);
    put_u32(0x821E2F08, kLocalIdRoutine);
  }
  // The exit list of the guest C runtime, oldest first.
  std::vector<uint32_t> exit_list() {
    const crt::DataPage& page = crt::data_page(base);
    std::vector<uint32_t> out;
    for (uint32_t at = page.exit_begin; at != 0 && at < page.exit_end; at += 4) {
      out.push_back(u32(at));
    }
    return out;
  }
  // Runs `body` and returns the least forms it reached with their r3.
  struct LeastCall {
    uint32_t address, r3;
    bool operator==(const LeastCall&) const = default;
  };
  std::vector<LeastCall> least_calls(const std::function<void()>& body) {
    std::vector<LeastCall> calls;
    const auto previous =
        velra::game::set_unbuilt_observer([&calls](uint32_t address, PPCContext& c, uint8_t*) {
          calls.push_back({address, guest::r32(c.r3)});
        });
    body();
    velra::game::set_unbuilt_observer(previous);
    return calls;
  }
};

}  // namespace velra::test
