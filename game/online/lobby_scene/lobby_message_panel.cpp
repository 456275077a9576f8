// The lobby's message panel: the player writes a short message (at most 15
// characters) with the text-entry editor when a keyboard is connected or with
// the platform's on-screen keyboard otherwise, has it checked by the online
// text check and publishes it with the rest of the player's message block
// when the panel is closed. One record, LobbyMessagePanel at 0x82E2A558; the
// menu tree opens and runs it, the lobby menus' drawing reads it.
#include <algorithm>

#include "online/lobby_scene/lobby_windows.h"
#include "online/lobby_screens/text_entry.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

using guest::r32;

// LobbyMessagePanel fields.
constexpr uint32_t kFade = 0;    // FadePair of the panel
constexpr uint32_t kBlock = 28;  // PlayerMessageBlock, 38 bytes
constexpr uint32_t kBlockBytes = 38;
constexpr uint32_t kMessage = 34;  // 16 UTF-16 units inside the block
constexpr uint32_t kMessageBytes = 32;
constexpr uint32_t kMessageUnits = 16;
constexpr uint32_t kMessageEnd = 64;    // the terminator of a 15-character message
constexpr uint32_t kBackup = 84;        // 32 bytes
constexpr uint32_t kCursor = 116;       // u8 0..6
constexpr uint32_t kEntryActive = 117;  // u8
constexpr uint32_t kRepeat = 120;       // DirectionRepeat
constexpr uint32_t kEntryState = 152;
constexpr uint32_t kCaret = 156;
constexpr uint32_t kInputMode = 160;
constexpr uint32_t kConversion = 164;
constexpr uint32_t kDisplayText = 168;
constexpr uint32_t kCheck = 172;        // TextCheck of the running check, 0 when none
constexpr uint32_t kErrorFade = 176;    // FadePair of the rejection message
constexpr uint32_t kEndFlag = 200;      // u8
constexpr uint32_t kDeferredEnd = 201;  // u8
constexpr uint32_t kOpen = 202;         // u8

enum EntryState : uint32_t {
  kEntryIdle = 0,
  kEntryKeyboardWait = 1,
  kEntryEditing = 2,
  kEntryValidate = 3,
  kEntryCheckWait = 4,
  kEntryErrorIn = 5,
  kEntryErrorShown = 6,
  kEntryErrorOut = 7,
};

constexpr uint32_t kLocalBlock = 0x83C13BE0;     // the local player's published block
constexpr uint32_t kSessionRecord = 0x83C136C8;  // r3 of the publication
constexpr uint32_t kKeyboardDone = kLobbySceneRecord + kSceneKeyboardBlock;  // 997 while pending
constexpr uint32_t kPending = 997;

constexpr uint32_t kAnyUser = 254;
constexpr uint32_t kTitleText = 1316, kDescriptionText = 1396;
constexpr uint32_t kSoundOpen = kSoundAccept;

bool cancel_pressed(PPCContext& ctx, uint8_t* base) {
  return pad_pressed(ctx, base, 0x200) || pad_pressed(ctx, base, 0x20);
}
bool confirm_pressed(PPCContext& ctx, uint8_t* base) {
  return pad_pressed(ctx, base, 0x100) || pad_pressed(ctx, base, 0x10);
}

// The entry ends: the message taken at its start comes back.
void end_entry_restored(uint8_t* base, uint32_t panel) {
  guest::copy_guest(base, panel + kMessage, panel + kBackup, kMessageBytes);
  guest::store_u32(base, panel + kEntryState, kEntryIdle);
  guest::store_u8(base, panel + kEntryActive, 0);
}

void close_editor(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kChatField;
  sub_82556960(ctx, base);
}

// The rejection message fades in.
void show_error(uint8_t* base, uint32_t panel) {
  auto& fade = guest::at<FadePair>(base, panel + kErrorFade);
  fade.open.value = guest::load_f32(base, kFadeZero);
  open_start(base, panel + kErrorFade);
  guest::store_u32(base, panel + kEntryState, kEntryErrorIn);
}

// The check's object is released once it has answered (or before a new one).
void release_check(PPCContext& ctx, uint8_t* base, uint32_t panel) {
  if (guest::load_u32(base, panel + kCheck) == 0) return;
  ctx.r3 = panel + kCheck;
  sub_8252BED8(ctx, base);
  guest::store_u32(base, panel + kCheck, 0);
}

// The editor's committed text into the message: at most 15 characters.
void accept_typed(PPCContext& ctx, uint8_t* base, uint32_t panel) {
  play_menu_sound(ctx, base, kSoundOpen);
  ctx.r3 = 0;
  sub_82558308(ctx, base);
  const uint32_t text = r32(ctx.r3);
  if (text == 0) {
    guest::store_u16(base, panel + kMessage, 0);
  } else {
    ctx.r3 = panel + kMessage;
    ctx.r4 = kMessageUnits;
    ctx.r5 = text;
    ctx.r6 = kMessageUnits - 1;
    sub_829EE210(ctx, base);
  }
  guest::store_u16(base, panel + kMessageEnd, 0);
  close_editor(ctx, base);
  guest::store_u32(base, panel + kEntryState, kEntryValidate);
}

// The editor's display fields of the panel, every editing frame.
void refresh_editor_fields(PPCContext& ctx, uint8_t* base, uint32_t panel, uint32_t word) {
  ctx.r3 = 1;
  sub_82558308(ctx, base);
  const uint32_t display = r32(ctx.r3);
  guest::store_u32(base, panel + kDisplayText, display);
  guest::store_u32(base, word, 0);
  ctx.r3 = word;
  sub_825584C0(ctx, base);
  guest::store_u32(base, panel + kInputMode, std::min<uint32_t>(guest::load_u32(base, word), 6));
  guest::store_u32(base, word, 0);
  ctx.r3 = word;
  sub_82558450(ctx, base);
  uint32_t caret = 0xFFFFFFFFu;
  if (guest::load_u32(base, word) == 0) {
    sub_825583C0(ctx, base);
    caret = r32(ctx.r3);
  }
  guest::store_u32(base, panel + kCaret, caret);
  uint32_t conversion = 0;
  if (display != 0) {
    sub_825585A8(ctx, base);
    conversion = r32(ctx.r3);
  }
  guest::store_u32(base, panel + kConversion, conversion);
}

void start_entry(PPCContext& ctx, uint8_t* base, uint32_t panel) {
  guest::copy_guest(base, panel + kBackup, panel + kMessage, kMessageBytes);
  const auto& editor = guest::at<TextEntryField>(base, kChatField);
  if (editor.key_read != 0) {
    play_menu_sound(ctx, base, kSoundOpen);
    close_editor(ctx, base);
    close_editor(ctx, base);
    ctx.r3 = kChatField;
    ctx.r4 = panel + kMessage;
    sub_82556260(ctx, base);
    guest::store_u8(base, panel + kEntryActive, 1);
    guest::store_u32(base, panel + kEntryState, kEntryEditing);
    return;
  }
  auto user = static_cast<uint32_t>(session_user_index(base));
  if (user >= 4) user = kAnyUser;
  ctx.r3 = user;
  ctx.r4 = 0;
  ctx.r5 = panel + kBackup;
  ctx.r6 = localized_text(base, kTitleText);
  ctx.r7 = localized_text(base, kDescriptionText);
  ctx.r8 = panel + kMessage;
  ctx.r9 = kMessageUnits;
  ctx.r10 = kKeyboardDone;
  sub_82780F38(ctx, base);
  if (r32(ctx.r3) == kPending) {
    play_menu_sound(ctx, base, kSoundOpen);
    guest::store_u8(base, panel + kEntryActive, 1);
    guest::store_u32(base, panel + kEntryState, kEntryKeyboardWait);
  } else {
    play_menu_sound(ctx, base, kSoundRefused);
  }
}

void run_entry(PPCContext& ctx, uint8_t* base, uint32_t panel, uint32_t word) {
  const uint32_t error = panel + kErrorFade;
  switch (guest::load_u32(base, panel + kEntryState)) {
    case kEntryKeyboardWait:
      if (guest::load_u32(base, kKeyboardDone) == kPending) break;
      if (guest::load_u16(base, panel + kMessage) != 0) {
        guest::store_u32(base, panel + kEntryState, kEntryValidate);
      } else {
        play_menu_sound(ctx, base, kSoundCancel);
        end_entry_restored(base, panel);
      }
      break;
    case kEntryEditing: {
      lobby_scene(base).chat_taken = 1;  // set every editing frame
      ctx.r3 = kChatField;
      ctx.r4 = 0;
      sub_82556320(ctx, base);
      if (static_cast<uint8_t>(ctx.r3) != 0) {
        accept_typed(ctx, base, panel);
      } else if (guest::at<TextEntryField>(base, kChatField).touched == 0 ||
                 cancel_pressed(ctx, base)) {
        play_menu_sound(ctx, base, kSoundCancel);
        close_editor(ctx, base);
        end_entry_restored(base, panel);
      } else {
        refresh_editor_fields(ctx, base, panel, word);
      }
      break;
    }
    case kEntryValidate:
      ctx.r3 = panel + kMessage;
      sub_8255A918(ctx, base);
      if (r32(ctx.r3) == 0) {
        show_error(base, panel);
      } else {
        release_check(ctx, base, panel);
        ctx.r3 = panel + kMessage;
        sub_8252BE78(ctx, base);
        guest::store_u32(base, panel + kCheck, r32(ctx.r3));
        guest::store_u32(base, panel + kEntryState, kEntryCheckWait);
      }
      break;
    case kEntryCheckWait: {
      ctx.r3 = guest::load_u32(base, panel + kCheck);
      sub_8252B238(ctx, base);
      const uint32_t verdict = r32(ctx.r3);
      if (verdict == kPending) break;
      release_check(ctx, base, panel);
      if (verdict == 0) {
        guest::store_u32(base, panel + kEntryState, kEntryIdle);
        guest::store_u8(base, panel + kEntryActive, 0);
      } else {
        show_error(base, panel);
      }
      break;
    }
    case kEntryErrorIn:
      fade_step(base, error);
      if (window_open(base, error)) guest::store_u32(base, panel + kEntryState, kEntryErrorShown);
      break;
    case kEntryErrorShown:
      fade_step(base, error);
      if (cancel_pressed(ctx, base) || confirm_pressed(ctx, base)) {
        play_menu_sound(ctx, base, kSoundCancel);
        close_start(base, error);
        guest::store_u32(base, panel + kEntryState, kEntryErrorOut);
      }
      break;
    case kEntryErrorOut:
      fade_step(base, error);
      if (window_closed(base, error)) end_entry_restored(base, panel);
      break;
    default: break;
  }
}

// Grid of 2 columns and 4 rows; a vertical step wins; the cell of row 3,
// column 1 is item 6.
uint32_t moved_cursor(uint32_t cursor, int32_t dx, int32_t dy) {
  int32_t row = static_cast<int32_t>(cursor / 2), column = static_cast<int32_t>(cursor % 2);
  if (dy != 0) {
    row = ((row + dy) % 4 + 4) % 4;
  } else {
    column = ((column + dx) % 2 + 2) % 2;
  }
  return std::min<uint32_t>(static_cast<uint32_t>(row * 2 + column), 6);
}

}  // namespace

// Opens the message panel: r3 = LobbyMessagePanel. Takes the local player's
// published block, hides both fades, clears the cursor and the entry, sets
// the direction record to a delay of 15 and an interval of 3 and marks the
// panel open. No result.
PPC_FUNC_IMPL(__imp__sub_8257CBC0) {
  const uint32_t panel = r32(ctx.r3);
  guest::copy_guest(base, panel + kBlock, kLocalBlock, kBlockBytes);
  hidden_now(base, panel + kFade);
  guest::store_u8(base, panel + kCursor, 0);
  guest::store_u8(base, panel + kEntryActive, 0);
  guest::store_u32(base, panel + kEntryState, kEntryIdle);
  hidden_now(base, panel + kErrorFade);
  reset_direction_repeat(base, panel + kRepeat, 15, 3);
  close_start(base, panel + kFade);
  guest::store_u8(base, panel + kEndFlag, 0);
  guest::store_u8(base, panel + kDeferredEnd, 0);
  guest::store_u8(base, panel + kOpen, 1);
}

// One frame of the message panel: r3 = LobbyMessagePanel. Fades the panel,
// moves the cursor over its items, starts an entry of the message on item 0
// and runs it; cancel with no entry running publishes the block and closes
// the panel (+202 = 0). No result.
PPC_FUNC_IMPL(__imp__sub_8257CCA8) {
  const uint32_t panel = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t word = frame.local(0x50);
  fade_step(base, panel + kFade);
  if (guest::load_u8(base, panel + kDeferredEnd) != 0) {
    guest::store_u8(base, panel + kEndFlag, 1);
    guest::store_u8(base, panel + kDeferredEnd, 0);
  }
  if (guest::load_u8(base, panel + kOpen) == 0) return;
  const bool idle = guest::load_u8(base, panel + kEntryActive) == 0;
  if (idle && cancel_pressed(ctx, base)) {
    play_menu_sound(ctx, base, kSoundCancel);
    ctx.r3 = kSessionRecord;
    ctx.r4 = panel + kBlock;
    sub_82520828(ctx, base);
    guest::store_u8(base, panel + kOpen, 0);
    return;
  }

  ctx.r3 = panel + kRepeat;
  sub_825818A8(ctx, base);
  const auto dx = static_cast<int32_t>(guest::load_u32(base, panel + kRepeat));
  const auto dy = static_cast<int32_t>(guest::load_u32(base, panel + kRepeat + 4));
  const uint32_t cursor = guest::load_u8(base, panel + kCursor);
  if (idle && (dx != 0 || dy != 0)) {
    const uint32_t moved = moved_cursor(cursor, dx, dy);
    if (moved != cursor) play_menu_sound(ctx, base, kSoundMove);
    guest::store_u8(base, panel + kCursor, static_cast<uint8_t>(moved));
  }
  if (guest::load_u8(base, panel + kCursor) != 0) return;

  if (guest::load_u8(base, panel + kEntryActive) == 0 && confirm_pressed(ctx, base))
    start_entry(ctx, base, panel);
  if (guest::load_u8(base, panel + kEntryActive) != 0) run_entry(ctx, base, panel, word);
}
