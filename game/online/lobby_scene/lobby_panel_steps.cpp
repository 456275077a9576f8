// The lobby flow's steps over two panels of the lobby scene that stay active
// until the player leaves them: the text entry box (LobbyTextEntry at
// 0x82E2A558) and the options panel (0x82E2A648). For each, an opening step
// resets the panel and fades it in for a set time, a choice step runs the
// panel until it is no longer active, a closing step fades it out for the
// same time, and a Draw shows it. The panels outlive the steps; every Update
// runs its panel's own frame first. The two differ only in their rows below
// and in what their Enters and Draws call.
#include <cstddef>

#include "online/lobby_scene/lobby_flow.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kTextEntry = 0x82E2A558;  // starts with its PanelFade
constexpr uint32_t kEntryVisible = 200;      // u8: the box is shown

struct PanelSteps {
  uint32_t panel;
  uint32_t active;  // u8 offset: 0 once the player has left the panel
  TimedWait opening, closing;
};

// The panels' frames; f1 still holds the frame step the step's Update got.
void entry_frame(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kTextEntry;
  sub_8257CCA8(ctx, base);
}
void options_frame(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kOptionsWindow;
  sub_8257D9F0(ctx, base);
}

// The step times are f32 of the game image.
constexpr uint32_t kEntryStepTime = 0x821E2790, kOptionsStepTime = 0x821CE7D4;
constexpr uint32_t kOpened = offsetof(LobbyFlowFlags, opened_signal);
constexpr uint32_t kClosed = offsetof(LobbyFlowFlags, closed_signal);

constexpr PanelSteps kEntrySteps{kTextEntry,
                                 202,
                                 {kEntryStepTime, kOpened, entry_frame},
                                 {kEntryStepTime, kClosed, entry_frame}};
constexpr PanelSteps kOptionsSteps{kOptionsWindow,
                                   62,
                                   {kOptionsStepTime, kOpened, options_frame},
                                   {kOptionsStepTime, kClosed, options_frame}};

// The choice step: r3 = 1 in the frame in which the panel's frame has ended
// it (or it was not active to begin with); the menu is then no longer open
// for a choice. The flow's request bytes play no part.
uint32_t panel_choice(PPCContext& ctx, uint8_t* base, const PanelSteps& row) {
  row.opening.before(ctx, base);
  if (guest::load_u8(base, row.panel + row.active) != 0) return 0;
  lobby_flow_flags(base).choice_open = 0;
  return 1;
}

// The closing step's time; once it has run out the lobby scene's word +20
// becomes 1 as well.
uint32_t panel_closing(PPCContext& ctx, uint8_t* base, const PanelSteps& row) {
  const uint32_t result = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, row.closing);
  if (result == 2) lobby_scene(base).member_phase = 1;
  return result;
}

void options_call(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*)) {
  ctx.r3 = kOptionsWindow;
  routine(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// ---- the text entry box ----

// Enter of the opening step: r3 = the step. The common Enter (menu closed,
// opened signal cleared), then the box reset and its fade-in started from
// fully hidden; the box is marked shown.
PPC_FUNC_IMPL(__imp__sub_82588028) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  ctx.r3 = kTextEntry;
  sub_8257CBC0(ctx, base);
  open_start(base, kTextEntry);
  if (guest::load_u8(base, kTextEntry + kEntryVisible) == 0)
    guest::store_u8(base, kTextEntry + kEntryVisible, 1);
}

// Update of the opening step: r3 = the step, f1 = the frame step. The box's
// frame, then the step's time; r3 = 2 (opened signal raised) once it has run
// out, else 0.
PPC_FUNC_IMPL(__imp__sub_825880C8) {
  ctx.r3 = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, kEntrySteps.opening);
}

// Update of the choice step: r3 = the step, f1 = the frame step. The box's
// frame; r3 = 1 in the frame in which the player has left the entry, else 0.
PPC_FUNC_IMPL(__imp__sub_82588140) { ctx.r3 = panel_choice(ctx, base, kEntrySteps); }

// Enter of the closing step: r3 = the step. The common Enter, the box's
// fade-out started; a shown box stops being shown and active.
PPC_FUNC_IMPL(__imp__sub_825881A8) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  close_start(base, kTextEntry);
  if (guest::load_u8(base, kTextEntry + kEntryVisible) != 0) {
    guest::store_u8(base, kTextEntry + kEntrySteps.active, 0);
    guest::store_u8(base, kTextEntry + kEntryVisible, 0);
  }
}

// Update of the closing step: r3 = the step, f1 = the frame step. The box's
// frame, then the step's time; once it has run out the closed signal is
// raised, the lobby scene's word +20 becomes 1 and r3 = 2; else r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82588230) { ctx.r3 = panel_closing(ctx, base, kEntrySteps); }

// Draw of the text entry steps: the box as a message box.
PPC_FUNC_IMPL(__imp__sub_825882B8) {
  ctx.r3 = kTextEntry;
  sub_8257D628(ctx, base);
}

// ---- the options panel ----

// Enter of the opening step: r3 = the step. The common Enter, then the panel
// reset from the save data (active again) and its fade-in started.
PPC_FUNC_IMPL(__imp__sub_82588CB0) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  options_call(ctx, base, sub_8257D6D8);
  options_call(ctx, base, sub_8257D800);
}

// Update of the opening step: r3 = the step, f1 = the frame step. The panel's
// step, then the step's own time (the frame step received, whatever the
// panel's step leaves in f1 and whatever its fade has reached); r3 = 2
// (opened signal raised) once it has run out, else 0.
PPC_FUNC_IMPL(__imp__sub_82588D20) {
  ctx.r3 = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, kOptionsSteps.opening);
}

// Update of the choice step: r3 = the step, f1 = the frame step. The panel's
// step; r3 = 1 in the call in which the player has confirmed the panel (or
// it was not active to begin with), else 0. The panel stays shown.
PPC_FUNC_IMPL(__imp__sub_82588D98) { ctx.r3 = panel_choice(ctx, base, kOptionsSteps); }

// Enter of the closing step: r3 = the step. The common Enter, then the
// panel's fade-out started.
PPC_FUNC_IMPL(__imp__sub_82588E10) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  options_call(ctx, base, sub_8257D868);
}

// Update of the closing step: r3 = the step, f1 = the frame step. As the text
// entry's, over the panel's step and time.
PPC_FUNC_IMPL(__imp__sub_82588E68) { ctx.r3 = panel_closing(ctx, base, kOptionsSteps); }

// Draw of the options steps: the panel's help text and button legend while
// it is active.
PPC_FUNC_IMPL(__imp__sub_82588E00) { options_call(ctx, base, sub_8257D8D0); }
