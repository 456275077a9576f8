// The lobby menu controller: which lobby menu is on screen, what the pad does
// in the free lobby, the guide line of the free mode, the chat window's open
// and close and the chat length-mode notice.
#include <algorithm>

#include "online/lobby_scene/lobby_choice_menu.h"
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

// ChatWindowState (0x82E2AE78): two panel fades with their steps and a mode.
constexpr uint32_t kChatWindow = 0x82E2AE78;
constexpr uint32_t kChatPanel1 = 0, kChatPanel1Step = 4, kChatPanel2 = 8, kChatPanel2Step = 12;
constexpr uint32_t kChatMode = 16;  // 0 panel 1, 1 panel 2, 2 closing
// NameTagState (0x82E2A63C): tag time, fade-out time, state.
constexpr uint32_t kNameTags = 0x82E2A63C;
constexpr uint32_t kChatNoticeTimer = 0x83C43588;          // s32 frames left of the notice
constexpr uint32_t kChatLengthMode = 0x8346B406;           // u16: 1 short lines
constexpr uint32_t kChatLineWord = 0x8346B404;             // u16 of the chat line entry
constexpr uint32_t kChatLine = 0x8346BA18;                 // the keyboard's result: 64 characters
constexpr uint32_t kTextEditorKeyboard = 0x82E283F0 + 65;  // u8: a keyboard is connected
constexpr uint32_t kNoticeFrames = 240;
constexpr uint32_t kPending = 997;  // the platform's "completes later"

constexpr uint32_t kChatOpenStep = 0x823EB9D8;   // f32
constexpr uint32_t kChatCloseStep = 0x823EC72C;  // f32
constexpr uint32_t kNoticeScale = 0x82E71FE4;    // f32 notice level per frame left
constexpr uint32_t kNoticeChars = 0x823BED2C;    // five UTF-16 characters
constexpr uint32_t kNoticeX = 0x821CE2B0, kNoticeY = 0x821E3244, kNoticeAlpha = 0x82289470;
constexpr uint32_t kNoticeShortScale = 0x82E2AE40, kNoticeLongScale = 0x82E2AE3C;
constexpr uint32_t kGuideFormatOne = 0x822A7740, kGuideFormatTwo = 0x823BED14;
constexpr uint32_t kGuideRight = 0x8200084C;

float f0(const uint8_t* base) { return guest::load_f32(base, kFadeZero); }
float f1(const uint8_t* base) { return guest::load_f32(base, kFadeUnit); }
float chat(const uint8_t* base, uint32_t field) {
  return guest::load_f32(base, kChatWindow + field);
}
uint32_t scene_word(const uint8_t* base, uint32_t field) {
  return guest::load_u32(base, kLobbySceneRecord + field);
}
void set_scene_word(uint8_t* base, uint32_t field, uint32_t value) {
  guest::store_u32(base, kLobbySceneRecord + field, value);
}
bool pressed_either(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second) {
  return pad_pressed(ctx, base, first) || pad_pressed(ctx, base, second);
}

void open_chat(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kChatWindow;
  sub_8257BC20(ctx, base);
}
void close_chat(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kChatWindow;
  sub_8257BCF0(ctx, base);
}

// The name tags shown or hidden with 0x400, in every menu mode.
void toggle_name_tags(PPCContext& ctx, uint8_t* base) {
  if (!pad_pressed(ctx, base, 0x400)) return;
  if ((scene_word(base, kSceneTagsHidden) & 0xFF) != 0) {
    set_scene_word(base, kSceneTagsHidden, 0);
    guest::store_u32(base, kNameTags + 8, 1);
    guest::store_f32(base, kNameTags + 0, f0(base));
    guest::store_f32(base, kNameTags + 4, f0(base));
  } else {
    set_scene_word(base, kSceneTagsHidden, 1);
    guest::store_u32(base, kNameTags + 8, 2);
    guest::store_f32(base, kNameTags + 4, f0(base));
  }
  play_menu_sound(ctx, base, kSoundAccept);
}

// The platform's on-screen keyboard for a chat line; a request that will
// complete later marks the keyboard pending.
void request_keyboard(PPCContext& ctx, uint8_t* base) {
  guest::store_u16(base, kChatLineWord, 0);
  guest::store_u16(base, kChatLine, 0);
  const uint32_t user = static_cast<uint32_t>(session_user_index(base));
  ctx.r3 = user >= 4 ? 254 : user;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = localized_text(base, 1348);
  ctx.r7 = localized_text(base, 1407);
  ctx.r8 = kChatLine;
  ctx.r9 = guest::load_u16(base, kChatLengthMode) == 1 ? 16 : 64;
  ctx.r10 = kLobbySceneRecord + kSceneKeyboardBlock;
  sub_82780F38(ctx, base);
  if (r32(ctx.r3) != kPending) return;
  set_scene_word(base, kSceneKeyboardPending, 1);
  play_menu_sound(ctx, base, kSoundAccept);
}

// The buttons of the free mode; the first that fires ends the handling.
void free_mode_buttons(PPCContext& ctx, uint8_t* base) {
  if (scene_word(base, kSceneStartAllowed) != 0 && pressed_either(ctx, base, 0x10, 0x100)) {
    set_scene_word(base, kSceneStartRequest, 1);
    play_menu_sound(ctx, base, kSoundAccept);
    return;
  }
  if (pressed_either(ctx, base, 0x20, 0x200)) {
    set_scene_word(base, kSceneSubState, 0);
    set_scene_word(base, kSceneMenuMode, 3);
    play_menu_sound(ctx, base, kSoundCancel);
    return;
  }
  const bool keyboard = guest::load_u8(base, kTextEditorKeyboard) != 0;
  if (pad_pressed(ctx, base, 0x40) && !keyboard) {
    request_keyboard(ctx, base);
    return;
  }
  if (pad_pressed(ctx, base, 0x1000) && !keyboard) {
    const uint16_t mode = guest::load_u16(base, kChatLengthMode);
    guest::store_u16(base, kChatLengthMode, (mode & 1) ? 0 : 1);
    play_menu_sound(ctx, base, kSoundMove);
    guest::store_u32(base, kChatNoticeTimer, kNoticeFrames);
  }
}

// 0x2000 opens the chat window at rest, otherwise moves it from panel 1 to
// panel 2 and then closes it.
void chat_window_button(PPCContext& ctx, uint8_t* base) {
  const bool at_rest = chat(base, kChatPanel1) <= f0(base) && chat(base, kChatPanel2) <= f0(base);
  if (pad_pressed(ctx, base, 0x2000)) {
    if (at_rest) {
      open_chat(ctx, base);
    } else {
      const uint32_t mode = std::min<int32_t>(
          static_cast<int32_t>(guest::load_u32(base, kChatWindow + kChatMode)) + 1, 2);
      guest::store_u32(base, kChatWindow + kChatMode, mode);
      if (mode == 1) {
        guest::store_f32(base, kChatWindow + kChatPanel1Step,
                         guest::load_f32(base, kChatCloseStep));
        guest::store_f32(base, kChatWindow + kChatPanel2Step, guest::load_f32(base, kChatOpenStep));
        play_menu_sound(ctx, base, kSoundMove);
      } else if (mode == 2) {
        close_chat(ctx, base);
      }
    }
  }
  if (scene_word(base, kSceneMenuMode) != 0) close_chat(ctx, base);
}

void free_mode(PPCContext& ctx, uint8_t* base) {
  if (scene_word(base, kSceneSubState) == 0) set_scene_word(base, kSceneSubState, 2);
  if (scene_word(base, kSceneSubState) == 2) {
    ctx.r3 = kLobbySceneRecord;
    sub_8257B998(ctx, base);
    free_mode_buttons(ctx, base);
  }
  chat_window_button(ctx, base);
  ctx.r3 = kChatNoticeTimer;
  sub_82581498(ctx, base);
}

// ---- the member menu window (mode 1) ----
void menu_prepare(PPCContext&, uint8_t* base) { start_choice_menu(base); }
void clear_menu_repeat(PPCContext&, uint8_t* base) {
  reset_direction_repeat(base, kMenuRepeat, kMenuRepeatDelay, kMenuRepeatInterval);
}
uint32_t menu_run(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kLobbySceneRecord;
  sub_825790A8(ctx, base);
  if (r32(ctx.r3) == 0) return 2;
  close_start(base, kLobbyMenu);
  return 3;
}
void back_to_free_mode(PPCContext&, uint8_t* base, uint32_t) {
  set_scene_word(base, kSceneMenuMode, 0);
  set_scene_word(base, kSceneSubState, 0);
}

// ---- the member card (mode 2) ----
void card_prepare(PPCContext&, uint8_t* base) { open_start(base, kMemberCard); }
uint32_t card_run(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kLobbySceneRecord;
  sub_82579B98(ctx, base);
  if (r32(ctx.r3) == 0) return 2;
  close_start(base, kMemberCard);
  return 3;
}

// ---- the leave box (mode 3) ----
void leave_finished(PPCContext& ctx, uint8_t* base, uint32_t state) {
  if (state == 7) {
    set_scene_word(base, kSceneLeaveConfirmed, 1);  // the mode stays; the hub leaves
  } else {
    back_to_free_mode(ctx, base, state);
  }
}

// The three windows of the controller's modes, as rows of one engine.
constexpr WindowFlow kMenuFlow{kLobbyMenu,        kLobbyMenu, menu_prepare,
                               clear_menu_repeat, menu_run,   back_to_free_mode};
constexpr WindowFlow kCardFlow{kMemberCard,       kMemberCard, card_prepare,
                               clear_menu_repeat, card_run,    back_to_free_mode};
constexpr WindowFlow kLeaveFlow{kLeaveBox, kLeaveBox,     leave_box_prepare,
                                nullptr,   leave_box_run, leave_finished};

constexpr uint32_t kSubStateWord = kLobbySceneRecord + kSceneSubState;

void member_menu_mode(PPCContext& ctx, uint8_t* base) {
  step_window_flow(ctx, base, kSubStateWord, kMenuFlow);
  ctx.r3 = kLobbyMenu;
  sub_82589B38(ctx, base);
  ctx.r3 = kLobbyMenu;
  sub_82589C08(ctx, base);
  ctx.r3 = kLobbyMenu;
  sub_82589C88(ctx, base);
}

void member_card_mode(PPCContext& ctx, uint8_t* base) {
  auto& card = guest::at<MemberCardState>(base, kMemberCard);
  ctx.r3 = card.player;
  sub_8257B198(ctx, base);
  card.slot = static_cast<int32_t>(r32(ctx.r3));
  if (r32(ctx.r3) >= 4) {
    // The shown player left the session: the card closes by itself.
    card.player = 0;
    if (scene_word(base, kSceneSubState) != 3) {
      close_start(base, kMemberCard);
      set_scene_word(base, kSceneSubState, 3);
    }
  }
  step_window_flow(ctx, base, kSubStateWord, kCardFlow);
  ctx.r3 = kMemberCard;
  sub_82580EB8(ctx, base);
}

void leave_box_mode(PPCContext& ctx, uint8_t* base) {
  step_window_flow(ctx, base, kSubStateWord, kLeaveFlow);
  leave_box_frame_end(ctx, base);
}

}  // namespace

void leave_box_prepare(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  ctx.r4 = 65;
  ctx.r5 = 753;
  ctx.r6 = 66;
  ctx.r7 = 754;
  sub_824D78C8(ctx, base);
  ctx.r5 = r32(ctx.r3);
  ctx.r3 = kLeaveBox;
  ctx.r4 = localized_text(base, 1368);
  ctx.r6 = 0;
  sub_825813D0(ctx, base);
  open_start(base, kLeaveBox);
}

uint32_t leave_box_run(PPCContext& ctx, uint8_t* base) {
  uint32_t next = 2;
  if (pressed_either(ctx, base, 0x10, 0x100)) {
    play_menu_sound(ctx, base, kSoundAccept);
    next = 7;
  } else if (pressed_either(ctx, base, 0x20, 0x200)) {
    play_menu_sound(ctx, base, kSoundCancel);
    next = 3;
  }
  if (next != 2) close_start(base, kLeaveBox);
  return next;
}

void leave_box_frame_end(PPCContext& ctx, uint8_t* base) {
  fade_step(base, kLeaveBox);
  const float factor = open_factor(base, kLeaveBox);
  if (!(factor > f0(base))) return;
  ctx.r4 = kLeaveBox + offsetof(LobbyMessageBox, header);
  ctx.r5 = kLeaveBox + offsetof(LobbyMessageBox, body);
  ctx.r6 = kLeaveBox + offsetof(LobbyMessageBox, footer);
  ctx.f1 = factor;
  sub_8257FA10(ctx, base);
}

}  // namespace velra::game::online

using namespace velra::game::online;
using guest::r32;

// One frame of the lobby menus: r3 = the lobby scene record. The notice
// timer runs down, the name tags toggle in every mode, and the menu mode
// (+4) runs: the free lobby, the member menu, the member card or the leave
// box. r3 = 1 while a menu is up or a keyboard request is pending, else 0.
PPC_FUNC_IMPL(__imp__sub_825784E8) {
  const int32_t timer = static_cast<int32_t>(guest::load_u32(base, kChatNoticeTimer)) - 1;
  guest::store_u32(base, kChatNoticeTimer, static_cast<uint32_t>(timer < 0 ? 0 : timer));
  if (scene_word(base, kSceneKeyboardPending) != 0) {
    ctx.r3 = 1;
    return;
  }
  toggle_name_tags(ctx, base);
  uint64_t result = 1;
  switch (scene_word(base, kSceneMenuMode)) {
    case 0:
      free_mode(ctx, base);
      result = 0;
      break;
    case 1: member_menu_mode(ctx, base); break;
    case 2: member_card_mode(ctx, base); break;
    case 3: leave_box_mode(ctx, base); break;
    default: result = 0; break;
  }
  ctx.r3 = result;
}

// Draws the guide line of the free mode: r3 = the lobby scene record. The
// line names the start prompt only while a start is allowed. The line is
// formatted into a local buffer of 128 characters, bounded by it.
PPC_FUNC_IMPL(__imp__sub_8257B998) {
  const bool start = guest::load_u32(base, r32(ctx.r3) + kSceneStartAllowed) != 0;
  guest::Frame frame(ctx, base, 0x170);
  const uint32_t line = frame.local(0x60);
  ctx.r3 = line;
  ctx.r4 = 128;
  if (start) {
    ctx.r5 = kGuideFormatTwo;
    ctx.r6 = localized_text(base, 1337);
    ctx.r7 = localized_text(base, 1343);
  } else {
    ctx.r5 = kGuideFormatOne;
    ctx.r6 = localized_text(base, 1343);
  }
  sub_829EE9B8(ctx, base);
  ctx.r4 = 0;
  ctx.r5 = line;
  ctx.r6 = kGuideRight;
  ctx.f1 = f1(base);
  sub_8257F730(ctx, base);
}

// Opens the chat window: r3 = the chat window state. Only a window at rest
// (or one whose panels both fade out) opens: panel 1 fades in, mode 0.
PPC_FUNC_IMPL(__imp__sub_8257BC20) {
  const uint32_t w = r32(ctx.r3);
  const auto v = [&](uint32_t field) { return guest::load_f32(base, w + field); };
  if ((v(kChatPanel1) >= f0(base) && v(kChatPanel2) <= f0(base)) ||
      (v(kChatPanel1Step) < f0(base) && v(kChatPanel2Step) < f0(base))) {
    guest::store_f32(base, w + kChatPanel1Step, guest::load_f32(base, kChatOpenStep));
    guest::store_u32(base, w + kChatMode, 0);
    play_menu_sound(ctx, base, kSoundAccept);
  }
}

// Closes the chat window: r3 = the chat window state. A window that shows or
// is fading in fades both panels out, mode 2.
PPC_FUNC_IMPL(__imp__sub_8257BCF0) {
  const uint32_t w = r32(ctx.r3);
  const auto v = [&](uint32_t field) { return guest::load_f32(base, w + field); };
  if (v(kChatPanel1) >= f1(base) || v(kChatPanel2) >= f1(base) || v(kChatPanel1Step) > f0(base) ||
      v(kChatPanel2Step) > f0(base)) {
    guest::store_f32(base, w + kChatPanel1Step, guest::load_f32(base, kChatCloseStep));
    guest::store_f32(base, w + kChatPanel2Step, guest::load_f32(base, kChatCloseStep));
    guest::store_u32(base, w + kChatMode, 2);
    play_menu_sound(ctx, base, kSoundCancel);
  }
}

// Draws the chat length-mode notice: r3 = the notice timer. Its level is the
// frames left times the notice scale, kept in the fade range; the notice's
// five characters are drawn while the level is above F0, their alpha
// following the level and their size the chat length mode.
PPC_FUNC_IMPL(__imp__sub_82581498) {
  const int32_t left = static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3)));
  const float level =
      fade_clamp(base, static_cast<float>(left) * guest::load_f32(base, kNoticeScale));
  if (!(level > f0(base))) return;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x50), chars = frame.local(0x80);
  for (uint32_t i = 0; i < 5; ++i)
    guest::store_u16(base, chars + 2 * i, guest::load_u16(base, kNoticeChars + 2 * i));
  int32_t alpha = guest::to_s32(guest::load_f32(base, kNoticeAlpha) * level);
  if (alpha >= 256) alpha = 255;
  const float scale = guest::load_f32(
      base, guest::load_u16(base, kChatLengthMode) == 1 ? kNoticeShortScale : kNoticeLongScale);
  guest::store_u16(base, element + 0, 36);
  guest::store_u16(base, element + 2, 265);
  guest::store_u32(base, element + 4, chars);
  guest::store_f32(base, element + 8, guest::load_f32(base, kNoticeX));
  guest::store_f32(base, element + 12, guest::load_f32(base, kNoticeY));
  guest::store_u32(base, element + 16, (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu);
  guest::store_u32(base, element + 20, 0);
  guest::store_u8(base, element + 20, 32);
  guest::store_u8(base, element + 21, 2);
  guest::store_u8(base, element + 22, 1);
  guest::store_u8(base, element + 23, 0xB8);
  guest::store_f32(base, element + 24, f0(base));
  guest::store_f32(base, element + 28, scale);
  guest::store_f32(base, element + 32, scale);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}
