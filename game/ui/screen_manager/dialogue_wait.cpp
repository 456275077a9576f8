// The wait of a vacation-mode screen on one line of the dialogue window: the
// player advances with confirm or 0x0040, voiced lines move on by themselves
// after 30 frames and unvoiced lines wait for a press or time out after the
// screen-state entry's frame limit.
#include "ppc/guest.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kDialogueState = 0x833BBB78;  // DialogueStack word +0
constexpr uint32_t kDialogueCounter = 0x833BC384;
constexpr uint32_t kDialogueCurrent = 0x833BC3A7;
constexpr uint32_t kDialogueEntries = 0x833BC3C8;  // 12 bytes each, voice id +4
constexpr int32_t kNoVoice = -1;
constexpr int32_t kVoicedFrames = 30;
constexpr uint32_t kAdvanceBits = 0x0010 | 0x0040 | 0x0100;

constexpr uint32_t kWaitMode = 50;    // u8 of the screen-state entry: 1 = wait for a press
constexpr uint32_t kFrameLimit = 54;  // u16 of the screen-state entry

bool advance_pressed(PPCContext& ctx, uint8_t* base) {
  sub_8259C8C8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

}  // namespace

// Advance test of the dialogue: r3 = 1 when confirm (0x0010, 0x0100) or
// 0x0040 went down this frame on the pad of the first menu input user.
PPC_FUNC_IMPL(__imp__sub_8259C8C8) {
  ctx.r3 = guest::load_u8(base, velra::game::screens::menu_input_user(0));
  sub_824FFF20(ctx, base);
  ctx.r3 = (guest::load_u32(base, guest::r32(ctx.r3) + 8) & kAdvanceBits) != 0 ? 1 : 0;
}

// Dialogue line wait: r4 = screen-state entry. While a line is being opened
// (states 4 and 5) an advance press, or 30 frames of a voiced line, shows it
// at once. Once shown (state 7) a voiced line ends on a press or after 30
// frames, an unvoiced one on a press or, unless its wait mode is 1, after the
// entry's frame limit. r3 = 1 while the line runs, 0 when it is finished.
PPC_FUNC_IMPL(__imp__sub_8259C928) {
  const uint32_t entry = guest::r32(ctx.r4);
  const uint32_t state = guest::load_u32(base, kDialogueState);
  if (state != 4 && state != 5 && state != 7) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t current = guest::load_u8(base, kDialogueCurrent);
  const auto voice =
      static_cast<int32_t>(guest::load_u32(base, kDialogueEntries + 12 * current + 4));
  const auto counter = static_cast<int32_t>(guest::load_u32(base, kDialogueCounter));
  const bool voiced = voice != kNoVoice;

  if (state != 7) {
    if (advance_pressed(ctx, base) || (voiced && counter >= kVoicedFrames)) {
      sub_824D9968(ctx, base);
      sub_824D9648(ctx, base);
    }
    ctx.r3 = 1;
    return;
  }
  bool finished;
  if (voiced) {
    finished = advance_pressed(ctx, base) || counter >= kVoicedFrames;
  } else if (guest::load_u8(base, entry + kWaitMode) == 1) {
    finished = advance_pressed(ctx, base);
  } else {
    finished = advance_pressed(ctx, base) ||
               counter >= static_cast<int32_t>(guest::load_u16(base, entry + kFrameLimit));
  }
  ctx.r3 = finished ? 0 : 1;
}
