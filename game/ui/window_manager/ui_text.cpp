// Localized text look-ups of the UI (by message id, by dialogue record and
// line, in the player's language), the game language of the console's
// language setting, and the idle script task.
//
// Languages are text columns 0 to 8; 0xFF stands for the player's language
// (save data byte +4, 0 without save data). A language byte outside the nine
// columns reads column 0 rather than a neighbouring row.
#include "core/main_loop/main_loop.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::ui_text;
using guest::r32;

// Localized text: r3 = message id (-1 = the empty text), r4 = language byte.
// r3 = the text address.
PPC_FUNC_IMPL(__imp__sub_824C4818) {
  const auto id = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t column = language_column(base, static_cast<uint8_t>(ctx.r4));
  ctx.r3 = localized_text(base, id, column);
}

// Dialogue line text: r3 = dialogue record, r4 = line, r5 = language byte.
// The dialogue table is read as text rows, ten per record (the tenth holds
// the record's voice ids). r3 = the text address.
PPC_FUNC_IMPL(__imp__sub_824C4870) {
  const uint32_t record = r32(ctx.r3), line = r32(ctx.r4);
  const uint32_t column = language_column(base, static_cast<uint8_t>(ctx.r5));
  const uint32_t row = 10 * record + line;
  ctx.r3 = guest::load_u32(base, kDialogueTable + 4 * (kLanguageColumns * row + column));
}

// Message text in the player's language: r3 = message id. r3 = the text.
PPC_FUNC_IMPL(__imp__sub_824C8828) {
  const auto id = static_cast<int32_t>(r32(ctx.r3));
  ctx.r3 = localized_text(base, id, language_column(base, kCurrentLanguage));
}

// Game language index of the console's language setting.
PPC_FUNC_IMPL(__imp__sub_824C8898) {
  sub_82780C50(ctx, base);
  ctx.r3 = game_language_of(r32(ctx.r3));
}

// Idle script task: yields to the scheduler every frame and does nothing else.
PPC_FUNC_IMPL(__imp__sub_824C4CA8) {
  for (;;) {
    auto& t = velra::game::task(base, static_cast<uint32_t>(velra::game::kCurrentTask(base).get()));
    t.wait = 1;
    t.flags = t.flags.get() & ~velra::game::kTaskFresh;
    ctx.r3 = velra::game::kSchedulerFiber(base);
    sub_82783210(ctx, base);
  }
}
