// The tug of war's two script tasks. The state task (slot 4) dispatches the
// state byte through the handler table of the game image, keeping the entered
// flag, the sub-step and the frames in state, and draws the display every
// frame; the mode byte 0x833B8515 stops only the dispatch. The player task
// (from the start list) runs the pad and computer control, the pairing rules
// and both players' motion steps, whatever the mode byte says.
#include "minigames/pushing_contests/tug_of_war_steps.h"

using namespace velra::game::tug_of_war;

namespace {

void dispatch_state(PPCContext& ctx, uint8_t* base) {
  TugOfWarState& s = state_record(base);
  if (s.state == kStateCopy(base)) {
    s.entered = 0;
    s.state_frames = s.state_frames.get() + 1;
  } else {
    kStateCopy(base) = s.state;
    s.entered = 1;
    s.step = 0;
    s.state_frames = 0;
  }
  guest::call_indirect(ctx, base, guest::load_u32(base, kHandlerTable + 4u * s.state));
}

// The copies of each character's motion fields that the next frame's edge
// tests compare against.
void keep_previous_fields(uint8_t* base) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    auto [pl, c] = side(base, p);
    pl.previous_motion = c.motion.get();
    pl.previous_kind = c.kind;
    pl.previous_window = c.window;
    pl.previous_flag70 = c.flag70;
    pl.previous_phase = c.phase;
  }
}

}  // namespace

// Tug of war state task: one state handler and the display per frame.
PPC_FUNC_IMPL(__imp__sub_8269FB38) {
  for (;;) {
    if (kModeByte(base) == 0) dispatch_state(ctx, base);
    sub_826A0F80(ctx, base);
    yield_frame(ctx, base);
  }
}

// Tug of war player task: control, pairing and motions of both players per frame.
PPC_FUNC_IMPL(__imp__sub_826A13E8) {
  for (;;) {
    sub_826A1FD8(ctx, base);
    sub_826A2EF0(ctx, base);
    keep_previous_fields(base);
    for (uint32_t p = 0; p < kPlayerCount; ++p) {
      ctx.r3 = p;
      sub_826A14A8(ctx, base);
    }
    yield_frame(ctx, base);
  }
}
