// Window and menu manager services the game flow uses.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824C4EA8) { velra::game::unbuilt_routine(ctx, base, 0x824C4EA8); }
PPC_FUNC_IMPL(__imp__sub_824C5448) { velra::game::unbuilt_routine(ctx, base, 0x824C5448); }
PPC_FUNC_IMPL(__imp__sub_824C5718) { velra::game::unbuilt_routine(ctx, base, 0x824C5718); }
// Show the subtitle of a voice: r3 = voice id, r4 = line (low byte). Unless
// the subtitle window (slot 5) is unbound or waiting, opening or open, the
// first dialogue record whose line r4 carries that voice id is shown through
// the subtitle window; no match shows nothing.
PPC_FUNC_IMPL(__imp__sub_824C70B0) {
  using namespace velra::game::ui_text;
  const uint32_t voice = guest::r32(ctx.r3);
  const auto line = static_cast<uint8_t>(ctx.r4);
  const uint32_t id = window_of_slot(base, 5);
  if (id == kNoWindow || guest::load_u32(base, window_record(id) + kWindowState) <= 2) return;
  for (uint32_t record = 0; record < kDialogueRecords; ++record) {
    const uint32_t at = kDialogueTable + kDialogueRecordSize * record + kDialogueVoiceIds;
    if (guest::load_u32(base, at + 4 * line) != voice) continue;
    ctx.r3 = record;
    ctx.r4 = line;
    sub_824C7028(ctx, base);
    return;
  }
}
