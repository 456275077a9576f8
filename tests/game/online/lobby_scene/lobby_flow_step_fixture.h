// Fixture of the lobby flow's leaf step tests: the lobby menu fixture with a
// step record, the flow's flag bytes, and a call of a step routine with the
// step in r3 and a frame step in f1, answering its r3.
#pragma once

#include "lobby_menu_fixture.h"
#include "online/lobby_scene/lobby_flow.h"

namespace velra::test {

class LobbyFlowStepFixture : public LobbyMenuFixture {
 protected:
  using Routine = void (*)(PPCContext&, uint8_t*);
  static constexpr uint32_t kStep = 0x83E09000;

  void SetUp() override {
    LobbyMenuFixture::SetUp();
    put_f32(0x820BD90C, 0.5f);  // stick dead zone
  }
  game::online::LobbyFlowFlags& flags() { return game::online::lobby_flow_flags(base); }
  uint32_t run(Routine routine, double frame_step = 0.25) {
    ctx.r3 = kStep;
    ctx.f1 = frame_step;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
};

}  // namespace velra::test
