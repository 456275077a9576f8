// The lobby's member menu: a cursor over three or four items (start a game,
// the options window, the member list with its card, the leave box), and the
// item actions, each opening, running and closing its own window.
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

constexpr uint32_t kOptionsEditing = 62;  // options window u8: the player is editing

uint32_t scene_word(const uint8_t* base, uint32_t field) {
  return guest::load_u32(base, kLobbySceneRecord + field);
}
void set_scene_word(uint8_t* base, uint32_t field, uint32_t value) {
  guest::store_u32(base, kLobbySceneRecord + field, value);
}
void call_with(PPCContext& ctx, uint8_t* base, uint32_t r3,
               void (*routine)(PPCContext&, uint8_t*)) {
  ctx.r3 = r3;
  routine(ctx, base);
}

// ---- item 1: the options window ----
void options_prepare(PPCContext& ctx, uint8_t* base) {
  call_with(ctx, base, kOptionsWindow, sub_8257D6D8);
  call_with(ctx, base, kOptionsWindow, sub_8257D800);
}
uint32_t options_run(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u8(base, kOptionsWindow + kOptionsEditing) != 0) return 2;
  call_with(ctx, base, kOptionsWindow, sub_8257D868);
  return 3;
}

// ---- item 2: the member list and the member card ----
void clear_menu_repeat(PPCContext&, uint8_t* base) {
  reset_direction_repeat(base, kMenuRepeat, kMenuRepeatDelay, kMenuRepeatInterval);
}
uint32_t members_run(PPCContext& ctx, uint8_t* base) {
  sub_8257B338(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) != -1) return 2;
  play_menu_sound(ctx, base, kSoundCancel);
  close_start(base, kMemberCard);
  close_start(base, kMemberList);
  return 3;
}

// The list follows the session; the card follows the list's row, and a row
// that names nobody (4 or more) hides both windows and ends the action.
void members_follow(PPCContext& ctx, uint8_t* base) {
  call_with(ctx, base, kMemberList, sub_82581118);
  auto& list = guest::at<MemberListState>(base, kMemberList);
  auto& card = guest::at<MemberCardState>(base, kMemberCard);
  const int32_t row = list.row;
  if (row >= 4) {
    hidden_now(base, kMemberList);
    hidden_now(base, kMemberCard);
    set_scene_word(base, kSceneActionState, 3);
    return;
  }
  const uint64_t id = static_cast<uint32_t>(row) < member_count(base)
                          ? member_id(base, static_cast<uint32_t>(row))
                          : 0;
  if (card.player != id) {
    ctx.r3 = kMemberCard;
    ctx.r4 = id;
    sub_82580C90(ctx, base);
  }
  ctx.r3 = card.player;
  sub_8257B198(ctx, base);
  card.slot = static_cast<int32_t>(r32(ctx.r3));
  if (r32(ctx.r3) >= 4) card.player = 0;
}

// ---- item 3: the leave box ----
void leave_finished(PPCContext&, uint8_t* base, uint32_t state) {
  if (state == 7) {
    set_scene_word(base, kSceneLeaveConfirmed, 1);
    set_scene_word(base, kSceneMenuPhase, 0);
  } else {
    set_scene_word(base, kSceneMenuPhase, 1);
  }
}

// The action ended and its window closed: back to choosing.
void back_to_choosing(PPCContext&, uint8_t* base, uint32_t) {
  set_scene_word(base, kSceneMenuPhase, 1);
}

// The item actions' windows, as rows of one engine.
constexpr WindowFlow kOptionsFlow{kOptionsWindow, kOptionsWindow, options_prepare,
                                  nullptr,        options_run,    back_to_choosing};
constexpr WindowFlow kMembersFlow{kMemberCard,       kMemberList, nullptr,
                                  clear_menu_repeat, members_run, back_to_choosing};
constexpr WindowFlow kLeaveFlow{kLeaveBox, kLeaveBox,     leave_box_prepare,
                                nullptr,   leave_box_run, leave_finished};

constexpr uint32_t kActionStateWord = kLobbySceneRecord + kSceneActionState;

// Moves the cursor, shows the guide line and takes the cancel.
void choose(PPCContext& ctx, uint8_t* base) {
  auto& menu = guest::at<LobbyChoiceMenu>(base, kLobbyMenu);
  call_with(ctx, base, kMenuRepeat, sub_825818A8);
  const int64_t dy = static_cast<int32_t>(guest::load_u32(base, kMenuRepeat + kRepeatDy));
  const int64_t count = menu.item_count;
  const int64_t sum = int64_t{menu.cursor} + dy + count;
  // Signed remainder, as the division of the guest; a count of 0 leaves the sum.
  const int32_t next = static_cast<int32_t>(count == 0 ? sum : sum % count);
  if (next != menu.cursor) {
    menu.cursor = next;
    menu.highlight_countdown = 8;
  }
  const uint32_t item = guest::load_u32(
      base, menu.items + 4 * static_cast<uint32_t>(static_cast<int32_t>(menu.cursor)));
  set_scene_word(base, kSceneMenuItem, item);
  const bool enabled = item == 0 ? scene_word(base, kSceneStartAllowed) != 0 : item <= 3;
  ctx.r3 = kLobbySceneRecord;
  if (enabled) {
    sub_82589D08(ctx, base);
  } else {
    sub_8258BE18(ctx, base);
  }
  if (pad_pressed(ctx, base, 0x20) || pad_pressed(ctx, base, 0x200) ||
      pad_pressed(ctx, base, 0x100)) {
    play_menu_sound(ctx, base, kSoundCancel);
    set_scene_word(base, kSceneMenuPhase, 0);
  }
}

// Item 0 is picked by 0x10 or 0x100; the others by 0x10.
void start_item(PPCContext& ctx, uint8_t* base, uint32_t item, bool menu_open, int32_t phase) {
  if (item == 0) {
    if (!menu_open) return;
    if (!pad_pressed(ctx, base, 0x10) && !pad_pressed(ctx, base, 0x100)) return;
    if (scene_word(base, kSceneStartAllowed) == 0) {
      play_menu_sound(ctx, base, kSoundRefused);
      return;
    }
    play_menu_sound(ctx, base, kSoundAccept);
    set_scene_word(base, kSceneStartRequest, 1);
    set_scene_word(base, kSceneMenuPhase, 0);
    return;
  }
  if (item > 3 || phase != 1 || !menu_open || !pad_pressed(ctx, base, 0x10)) return;
  play_menu_sound(ctx, base, kSoundAccept);
  set_scene_word(base, kSceneActionState, 0);
  set_scene_word(base, kSceneMenuPhase, 2);
  if (item == 2) {
    call_with(ctx, base, kMemberList, sub_82580F38);
    open_start(base, kMemberList);
    call_with(ctx, base, kMemberCard, sub_82580C08);
    open_start(base, kMemberCard);
  }
}

void run_action(PPCContext& ctx, uint8_t* base, uint32_t item) {
  switch (item) {
    case 1:
      step_window_flow(ctx, base, kActionStateWord, kOptionsFlow);
      call_with(ctx, base, kOptionsWindow, sub_8257D9F0);
      call_with(ctx, base, kOptionsWindow, sub_8257D8D0);
      break;
    case 2:
      members_follow(ctx, base);
      step_window_flow(ctx, base, kActionStateWord, kMembersFlow);
      call_with(ctx, base, kMemberList, sub_825812D0);
      call_with(ctx, base, kMemberList, sub_82581350);
      call_with(ctx, base, kMemberCard, sub_82580EB8);
      break;
    case 3:
      step_window_flow(ctx, base, kActionStateWord, kLeaveFlow);
      leave_box_frame_end(ctx, base);
      break;
    default: break;
  }
}

}  // namespace

}  // namespace velra::game::online

using namespace velra::game::online;

// One frame of the member menu: r3 = the lobby scene record. While the menu
// is open and choosing (phase +20 = 1) the cursor moves and the item under it
// can be picked or the menu cancelled; a picked item's action runs in phase 2
// with its own window, the menu hidden meanwhile, and phase 1 returns with a
// fresh fade-in of the menu. r3 = 1 when the menu is finished (phase 0).
PPC_FUNC_IMPL(__imp__sub_825790A8) {
  const int32_t old_phase = static_cast<int32_t>(scene_word(base, kSceneMenuPhase));
  const bool menu_open = window_open(base, kLobbyMenu);
  if (menu_open && old_phase == 1) choose(ctx, base);
  const uint32_t item = scene_word(base, kSceneMenuItem);
  const int32_t phase = static_cast<int32_t>(scene_word(base, kSceneMenuPhase));
  if (item == 0 || phase == 1) {
    start_item(ctx, base, item, menu_open, phase);
  } else if (phase == 2) {
    run_action(ctx, base, item);
  }
  if (old_phase == 0 || old_phase == 1) {
    const int32_t now = static_cast<int32_t>(scene_word(base, kSceneMenuPhase));
    if (now >= 2) {
      hidden_now(base, kLobbyMenu);
    } else if (old_phase == 1 && (now == 0 || now == 1)) {
      open_start(base, kLobbyMenu);
    }
  }
  ctx.r3 = scene_word(base, kSceneMenuPhase) == 0 ? 1 : 0;
}
