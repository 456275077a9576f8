// The shared yes/no pop-up of the menus and the menu confirm sound. The
// pop-up window itself (its answer byte, its list and its closing) belongs to
// the UI window layer; this step reads the first menu input user's pad.
#include "ppc/guest.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::screens;

constexpr uint32_t kPopupAnswer = 0x833B9390;  // 1 = yes, anything else = no
constexpr uint32_t kConfirmBits = 0x0010 | 0x0100;
constexpr uint32_t kBackBits = 0x0020 | 0x0200;

// The buttons that went down this frame on the pad of the first menu input
// user.
uint32_t popup_buttons(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::load_u8(base, menu_input_user(0));
  sub_824FFF20(ctx, base);
  return guest::load_u32(base, guest::r32(ctx.r3) + 8);
}

}  // namespace

// Menu confirm sound: plays the confirm sound of the menu sound table (+16)
// unless a voice of it is still playing, so that quick confirms do not
// restart it.
PPC_FUNC_IMPL(__imp__sub_8259C870) {
  const uint32_t event = guest::load_u32(base, kMenuSoundTable(base).get() + kSoundConfirm);
  ctx.r3 = event;
  sub_826696D0(ctx, base);
  if (guest::r32(ctx.r3) != 0) return;
  play_menu_sound(ctx, base, kSoundConfirm);
}

// One frame of the yes/no pop-up: r4 = sound flag. Left and right move
// between the two answers (with the cursor sound); back answers no, confirm
// answers with the highlighted answer and wins over back in the same frame;
// with the sound flag the back and confirm sounds play. An answer closes the
// pop-up. r3 = -1 while unanswered, 1 = yes, 0 = no.
PPC_FUNC_IMPL(__imp__sub_8259CA88) {
  const bool sounds = guest::r32(ctx.r4) != 0;
  const auto old_answer = static_cast<int8_t>(guest::load_u8(base, kPopupAnswer));
  ctx.r3 = guest::sign_extend(old_answer);
  ctx.r4 = 2;
  ctx.r5 = menu_input_user(0);
  sub_825A1E48(ctx, base);
  const auto new_answer = static_cast<int32_t>(guest::r32(ctx.r3));
  if (new_answer != old_answer) {
    ctx.r3 = guest::sign_extend(new_answer);
    sub_824C5448(ctx, base);
    play_menu_sound(ctx, base, kSoundCursor);
  }

  int32_t result = -1;
  if ((popup_buttons(ctx, base) & kBackBits) != 0) {
    result = 0;
    if (sounds) play_menu_sound(ctx, base, kSoundBack);
  }
  if ((popup_buttons(ctx, base) & kConfirmBits) != 0) {
    result = guest::load_u8(base, kPopupAnswer) == 1 ? 1 : 0;
    if (sounds) play_menu_sound(ctx, base, kSoundConfirm);
  }
  if (result != -1) {
    ctx.r3 = 8;
    sub_824C54F0(ctx, base);
  }
  ctx.r3 = guest::sign_extend(result);
}
