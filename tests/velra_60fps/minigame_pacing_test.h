// What the minigame pacing tests share: the tick scale set to 0.5, engine
// frames advanced through the engine tick's hook, and the script-fiber slot.
#pragma once

#include <cstdint>

#include "native60_test.h"

namespace velra::test {

class MinigamePacingTest : public Native60Test {
 protected:
  static constexpr uint32_t kFiberSlot = 0x834A34F8;

  void SetUp() override {
    Native60Test::SetUp();
    // Code outside the scheduler's pass reads slot 24.
    put_u32(kFiberSlot, 24);
  }
  void half_speed() { set_flag("velra_native60_tick_scale", "0.5"); }
  void engine_frames(int n) {
    PPCContext tick = ctx;
    for (int i = 0; i < n; ++i) sub_8258C910(tick, base);
  }
  // Script fibers paced by the scheduler, the current fiber in slot 5.
  void fibers_paced() {
    set_flag("velra_native60_script_fibers_30hz", "true");
    put_u32(kFiberSlot, 5);
  }
};

}  // namespace velra::test
