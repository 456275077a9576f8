// A flag sprint for the frame loop and phase 0 tests: the state block and its
// runners, the image constants the sprint reads, a phase table whose routines
// are test functions that log their calls (and may request a phase), and a
// log of the calls to routines not yet translated, in one sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::flag_sprint;

class SprintFixture : public GameTest {
 protected:
  static constexpr uint32_t kPhaseCode = 0x82500000;  // test routines of the phase table
  static constexpr uint32_t kWindowMap = 0x833B9358;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kZero, 0.0f);
    put_f32(kFrameStep, 1.0f);
    put_f32(kMessageTimerStart, 0.0f);
    for (uint32_t slot = 0; slot < 16; ++slot) put_u8(kWindowMap + slot, 0xFF);
    for (uint32_t phase = 0; phase < 7; ++phase)
      for (uint32_t slot = 0; slot < 3; ++slot) {
        const uint32_t code = kPhaseCode + 16 * (3 * phase + slot);
        put_u32(kPhaseTable + 12 * phase + 4 * slot, code);
        fake(code, [this, phase, slot](PPCContext& c, uint8_t*) {
          static const char* kSlot[] = {"enter", "update", "exit"};
          log.push_back(std::string(kSlot[slot]) + std::to_string(phase) + " at " +
                        std::to_string(state().phase.get()) +
                        (guest::r32(c.r3) == kFlagSprintState ? "" : " (wrong r3)"));
          if (slot == 1 && on_update) on_update(phase);
        });
      }
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      log.push_back("unbuilt " + std::to_string(address));
    });
    state().runner_table = kRunnerTable;
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  FlagSprintState& state() { return sprint_state(base); }
  RunnerRecord& runner_at(uint32_t i) { return runner(base, kRunnerTable, i); }
  void frame() {
    ctx.r3 = kFlagSprintState;
    sub_826AC790(ctx, base);
  }

  std::vector<std::string> log;
  std::function<void(uint32_t phase)> on_update;  // runs inside an update routine
};

}  // namespace velra::test
