// The minigames' dialogue window: the UiWindow record at 0x833BC450 of the
// DialogueStack with its descriptor at 0x833BC464, and the active flag at
// 0x83983E12. The open, line and reset routines are not translated yet: each
// reports its call and does nothing.
#include "guest.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kDialogueDescriptor = 0x833BC464;
constexpr uint32_t kDialogueActive = 0x83983E12;
constexpr uint32_t kCloseFrames = 8;

}  // namespace

// ---- Opens the dialogue window: r3 = -1, r4 = 0 as the callers pass them.
PPC_FUNC_IMPL(__imp__sub_8246FA50) { velra::game::unbuilt_routine(ctx, base, 0x8246FA50); }

// ---- Closes the window (the callers' r3 = -1, r4 = 0 are not read): a
// window waiting to open or open closes over eight frames; a window in any
// other state is left alone. The dialogue is no longer active either way.
PPC_FUNC_IMPL(__imp__sub_8246FB08) {
  const uint32_t state = guest::load_u32(base, kDialogueWindow);
  if (state == 1 || state == 2) {
    ctx.r3 = kDialogueWindow;
    ctx.r4 = kDialogueDescriptor;
    ctx.r5 = kCloseFrames;
    ctx.r6 = 0;
    sub_824C41A0(ctx, base);
  }
  guest::store_u8(base, kDialogueActive, 0);
}

// ---- Shows a dialogue line: r3 = a text or dialogue entry.
PPC_FUNC_IMPL(__imp__sub_8246FB60) { velra::game::unbuilt_routine(ctx, base, 0x8246FB60); }

// ---- Resets the dialogue; no arguments.
PPC_FUNC_IMPL(__imp__sub_8246FCC8) { velra::game::unbuilt_routine(ctx, base, 0x8246FCC8); }
