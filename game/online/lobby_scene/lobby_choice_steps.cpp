// Lobby flow steps around the choice menu: the step that opens it, the one
// that waits for the player's choice, the one that closes it and a timed wait
// with the menu running, their draws, and the plain Enters and the button
// wait of the same group. The menu record lives across these steps, so that
// an opening, a choice and a closing step share one fade. Each Update returns
// its event in r3 for the phase's transition table.
#include "online/lobby_scene/lobby_choice_menu.h"
#include "online/lobby_scene/lobby_flow.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

constexpr uint32_t kLobbyStatus = 0x83C29A6C;    // word of the lobby scene: 0 and 2 end a choice
constexpr uint32_t kMenuWaitLimit = 0x821CE354;  // f32: time of the timed wait with the menu
constexpr uint32_t kConfirmBit = 0x100, kSecondConfirmBit = 0x10;

// An Enter that keeps the timer: the reset, then the flag bytes.
void enter_keeping_timer(PPCContext& ctx, uint8_t* base, uint8_t choice_open) {
  reset_flow_state(ctx, base, r32(ctx.r3));
  LobbyFlowFlags& flags = lobby_flow_flags(base);
  flags.opened_signal = 0;
  flags.choice_open = choice_open;
}

}  // namespace

}  // namespace velra::game::online

using namespace velra::game::online;

// Enter of the menu's opening step: r3 = the step. The common Enter (no
// choice open), then the menu opens from nothing with its cursor on the first
// of the items the session asks for.
PPC_FUNC_IMPL(__imp__sub_825875C8) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  start_choice_menu(base);
}

// Update of the opening step: r3 = the step. The menu step; once the menu is
// fully shown and not closing, the opened signal and event 2.
PPC_FUNC_IMPL(__imp__sub_825876A8) {
  choice_menu_step(ctx, base);
  const bool open = window_open(base, kLobbyMenu);
  if (open) lobby_flow_flags(base).opened_signal = 1;
  ctx.r3 = open ? 2 : 0;
}

// Update of the choice step: r3 = the step. The menu step, then, first match
// wins: the lobby status 0 closes the menu with event 1; status 2 or request2
// closes it with event 2; request3 gives event 3 with the menu left open.
// Each of them ends the choice; the request bytes stay as they are.
PPC_FUNC_IMPL(__imp__sub_82587738) {
  choice_menu_step(ctx, base);
  LobbyFlowFlags& flags = lobby_flow_flags(base);
  const uint32_t status = guest::load_u32(base, kLobbyStatus);
  uint32_t event = 0;
  if (status == 0) {
    event = 1;
  } else if (status == 2 || flags.request2 != 0) {
    event = 2;
  } else if (flags.request3 != 0) {
    event = 3;
  }
  if (event == 1 || event == 2) close_start(base, kLobbyMenu);
  if (event != 0) flags.choice_open = 0;
  ctx.r3 = event;
}

// Draw of the menu steps with the legend: r3 = the step. The menu, then its
// two-button legend.
PPC_FUNC_IMPL(__imp__sub_82587828) {
  ctx.r3 = kLobbyMenu;
  sub_82589C88(ctx, base);
  ctx.r3 = kLobbyMenu;
  sub_82589D08(ctx, base);
}

// Update of the closing step: r3 = the step. The menu step; once the menu has
// closed (or was never opened), the closed signal and event 2.
PPC_FUNC_IMPL(__imp__sub_82587858) {
  choice_menu_step(ctx, base);
  const bool closed = window_closed(base, kLobbyMenu);
  if (closed) lobby_flow_flags(base).closed_signal = 1;
  ctx.r3 = closed ? 2 : 0;
}

// Draw of the menu steps without a legend: r3 = the step. The menu alone.
PPC_FUNC_IMPL(__imp__sub_82587948) {
  ctx.r3 = kLobbyMenu;
  sub_82589C88(ctx, base);
}

// Update of the timed wait with the menu running: r3 = the step, f1 = frame
// step. Event 2 once the timer has reached the wait's time; no signal.
PPC_FUNC_IMPL(__imp__sub_82587958) {
  ctx.r3 = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1,
                          TimedWait{kMenuWaitLimit, kNoSignal, choice_menu_step});
}

// Enter of a timed step without a menu: r3 = the step. The common Enter, no
// choice open.
PPC_FUNC_IMPL(__imp__sub_82587AF0) { enter_flow_step(ctx, base, r32(ctx.r3), 0); }

// Enter that keeps the step's timer: r3 = the step. The reset, the opened
// signal and the choice byte cleared.
PPC_FUNC_IMPL(__imp__sub_82587E50) { enter_keeping_timer(ctx, base, 0); }

// Enter that keeps the choice byte: r3 = the step. The reset, timer = rest
// value, the opened signal cleared.
PPC_FUNC_IMPL(__imp__sub_82587F78) {
  const uint32_t step = r32(ctx.r3);
  reset_flow_state(ctx, base, step);
  guest::store_f32(base, step + kStepTimer, guest::load_f32(base, kFlowRest));
  lobby_flow_flags(base).opened_signal = 0;
}

// Enter of a step that waits for a choice, keeping its timer: r3 = the step.
// The reset, the opened signal cleared, the choice byte set.
PPC_FUNC_IMPL(__imp__sub_825883E8) { enter_keeping_timer(ctx, base, 1); }

// Update of the button wait: r3 = the step. Event 2 when the menu player has
// just pressed 0x100, or else 0x10 (the player is asked again for the second
// test); else 0.
PPC_FUNC_IMPL(__imp__sub_82587D30) {
  const bool pressed =
      pad_pressed(ctx, base, kConfirmBit) || pad_pressed(ctx, base, kSecondConfirmBit);
  ctx.r3 = pressed ? 2 : 0;
}
