// Fixture of the match flow tests: a phase table of the test's own whose
// enter, per-frame and leave routines mark "E<phase>", "F<phase>" and
// "L<phase>" in the main-loop trace (routines not translated yet mark their
// address there), and optional actions a test runs inside them.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>

#include "../../core/main_loop/main_loop_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {

class MatchFlowTest : public MainLoopTest {
 protected:
  static constexpr uint32_t kPhaseRoutines = 0x82A78000;

  void SetUp() override {
    MainLoopTest::SetUp();
    for (uint32_t p = 0; p < game::volleyball::kPhaseCount; ++p) {
      for (uint32_t w = 0; w < 3; ++w) {
        const uint32_t routine = kPhaseRoutines + 16 * (3 * p + w);
        put_u32(game::volleyball::kPhaseTable + 12 * p + 4 * w, routine);
        fake(routine, [this, p, w](PPCContext& c, uint8_t* b) {
          const std::string name = fmt::format("{}{}", "EFL"[w], p);
          mark(name);
          const auto it = actions.find(name);
          if (it != actions.end()) it->second(c, b);
        });
      }
    }
  }

  // Makes routine `name` write `requested_phase` = phase when it runs.
  void requests(const std::string& name, int32_t phase) {
    actions[name] = [phase](PPCContext&, uint8_t* b) {
      game::volleyball::kRequestedPhase(b) = phase;
    };
  }
  void set_phases(int32_t current, int32_t requested) {
    game::volleyball::kCurrentPhase(base) = current;
    game::volleyball::kRequestedPhase(base) = requested;
  }

  std::map<std::string, std::function<void(PPCContext&, uint8_t*)>> actions;
};

}  // namespace velra::test
