// The lobby's message panel: the player writes a short message (at most 15
// characters) with the text-entry editor when a keyboard is connected or with
// the platform's on-screen keyboard otherwise, has it checked by the online
// text check and publishes it with the rest of the player's message block
// when the panel is closed. One record, LobbyMessagePanel at 0x82E2A558; the
// menu tree opens and runs it, the lobby menus' drawing reads it.
#include <algorithm>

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

// FadePair channel fields.
constexpr uint32_t kValueA = 0, kStepA = 4, kDurationA = 8;
constexpr uint32_t kValueB = 12, kStepB = 16, kDurationB = 20;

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
constexpr uint32_t kKeyboardDone = 0x83C29ADC;   // completion record, 997 while pending
constexpr uint32_t kEditingWord = 0x83C29AAC;    // set every editing frame
constexpr uint32_t kPending = 997;

constexpr uint32_t kSessionStateWord = 0x82E27BD8;  // +7084 the local user index
constexpr uint32_t kSessionUserIndex = 7084;
constexpr uint32_t kAnyUser = 254;
constexpr uint32_t kTextTable = 0x82E55B08;  // LocalizedTextTable: 36-byte rows
constexpr uint32_t kTitleText = 1316, kDescriptionText = 1396;
constexpr uint32_t kSaveDataWord = 0x82E95C64;
constexpr uint32_t kLanguages = 9;

constexpr uint32_t kActivePadRoutine = 0x821E32DC;
constexpr uint32_t kCastRecords = 0x834A3508;  // 44-byte CastRecords, +8 newly pressed
constexpr uint32_t kCastRecordBytes = 44;
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSoundEventTableWord = 0x839866A0;
constexpr uint32_t kSoundMove = 444, kSoundOpen = 448, kSoundCancel = 452, kSoundRefused = 456;

constexpr uint32_t kF0 = 0x823E9434, kF1 = 0x82063DE0;
constexpr uint32_t kLow = 0x823EB800, kHigh = 0x823EB870;  // doubles

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float f0(const uint8_t* base) { return f32(base, kF0); }
float f1(const uint8_t* base) { return f32(base, kF1); }

// value + step in single precision; negative becomes LOW, at or past F1 HIGH.
void fade_channel(uint8_t* base, uint32_t channel) {
  const float v = f32(base, channel) + f32(base, channel + 4);
  float out = v;
  if (v < 0.0f) {
    out = static_cast<float>(guest::load_f64(base, kLow));
  } else if (v - f1(base) >= 0.0f) {
    out = static_cast<float>(guest::load_f64(base, kHigh));
  }
  guest::store_f32(base, channel, out);
}

// The fade step of a FadePair: A, then B; A falls to F0 once B reached F1.
void fade_step(uint8_t* base, uint32_t fade) {
  fade_channel(base, fade + kValueA);
  fade_channel(base, fade + kValueB);
  if (!(f32(base, fade + kValueB) < f1(base))) guest::store_f32(base, fade + kValueA, f0(base));
}

bool pressed(PPCContext& ctx, uint8_t* base, uint32_t bit) {
  guest::call_indirect(ctx, base, guest::load_u32(base, kActivePadRoutine));
  return (guest::load_u32(base, kCastRecords + kCastRecordBytes * r32(ctx.r3) + 8) & bit) != 0;
}
bool cancel_pressed(PPCContext& ctx, uint8_t* base) {
  return pressed(ctx, base, 0x200) || pressed(ctx, base, 0x20);
}
bool confirm_pressed(PPCContext& ctx, uint8_t* base) {
  return pressed(ctx, base, 0x100) || pressed(ctx, base, 0x10);
}

void play(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = guest::load_u32(base, guest::load_u32(base, kSoundEventTableWord) + event);
  ctx.f1 = f1(base);
  ctx.r6 = 1;
  ctx.r7 = ~uint64_t{0};
  sub_82666EB0(ctx, base);
}

uint32_t localized_text(const uint8_t* base, uint32_t id) {
  const uint32_t save = guest::load_u32(base, kSaveDataWord);
  uint32_t lang = save == 0 ? 0 : guest::load_u8(base, save + 4);
  if (lang >= kLanguages) lang = 0;  // never a column past the row
  return guest::load_u32(base, kTextTable + 36 * id + 4 * lang);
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
  const uint32_t fade = panel + kErrorFade;
  guest::store_f32(base, fade + kValueA, f0(base));
  guest::store_f32(base, fade + kStepA, f1(base) / f32(base, fade + kDurationA));
  guest::store_f32(base, fade + kValueB, f0(base));
  guest::store_f32(base, fade + kStepB, f0(base));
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
  play(ctx, base, kSoundOpen);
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
    play(ctx, base, kSoundOpen);
    close_editor(ctx, base);
    close_editor(ctx, base);
    ctx.r3 = kChatField;
    ctx.r4 = panel + kMessage;
    sub_82556260(ctx, base);
    guest::store_u8(base, panel + kEntryActive, 1);
    guest::store_u32(base, panel + kEntryState, kEntryEditing);
    return;
  }
  const uint32_t state = guest::load_u32(base, kSessionStateWord);
  uint32_t user = state == 0 ? 0 : guest::load_u32(base, state + kSessionUserIndex);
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
    play(ctx, base, kSoundOpen);
    guest::store_u8(base, panel + kEntryActive, 1);
    guest::store_u32(base, panel + kEntryState, kEntryKeyboardWait);
  } else {
    play(ctx, base, kSoundRefused);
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
        play(ctx, base, kSoundCancel);
        end_entry_restored(base, panel);
      }
      break;
    case kEntryEditing: {
      guest::store_u32(base, kEditingWord, 1);
      ctx.r3 = kChatField;
      ctx.r4 = 0;
      sub_82556320(ctx, base);
      if (static_cast<uint8_t>(ctx.r3) != 0) {
        accept_typed(ctx, base, panel);
      } else if (guest::at<TextEntryField>(base, kChatField).touched == 0 ||
                 cancel_pressed(ctx, base)) {
        play(ctx, base, kSoundCancel);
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
      if (f32(base, error + kValueA) >= f1(base) && f32(base, error + kStepB) <= f0(base))
        guest::store_u32(base, panel + kEntryState, kEntryErrorShown);
      break;
    case kEntryErrorShown:
      fade_step(base, error);
      if (pressed(ctx, base, 0x200) || pressed(ctx, base, 0x20) || pressed(ctx, base, 0x100) ||
          pressed(ctx, base, 0x10)) {
        play(ctx, base, kSoundCancel);
        guest::store_f32(base, error + kStepB, f1(base) / f32(base, error + kDurationB));
        guest::store_u32(base, panel + kEntryState, kEntryErrorOut);
      }
      break;
    case kEntryErrorOut:
      fade_step(base, error);
      if ((f32(base, error + kValueB) >= f1(base) && f32(base, error + kStepB) > f0(base)) ||
          (f32(base, error + kValueA) <= f0(base) && f32(base, error + kStepA) <= f0(base)))
        end_entry_restored(base, panel);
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
  const float zero = f0(base), unit = f1(base);
  guest::store_f32(base, panel + kFade + kValueA, zero);
  guest::store_f32(base, panel + kFade + kStepA, zero);
  guest::store_f32(base, panel + kFade + kValueB, unit);
  guest::store_f32(base, panel + kFade + kStepB, unit);
  guest::store_u8(base, panel + kCursor, 0);
  guest::store_u8(base, panel + kEntryActive, 0);
  guest::store_u32(base, panel + kEntryState, kEntryIdle);
  guest::store_f32(base, panel + kErrorFade + kValueA, zero);
  guest::store_f32(base, panel + kErrorFade + kStepA, zero);
  guest::store_f32(base, panel + kErrorFade + kValueB, unit);
  guest::store_f32(base, panel + kErrorFade + kStepB, unit);
  guest::fill_guest(base, panel + kRepeat, 0, 24);
  guest::store_u32(base, panel + kRepeat + 24, 15);
  guest::store_u32(base, panel + kRepeat + 28, 3);
  guest::store_f32(base, panel + kFade + kStepB, unit / f32(base, panel + kFade + kDurationB));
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
    play(ctx, base, kSoundCancel);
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
    if (moved != cursor) play(ctx, base, kSoundMove);
    guest::store_u8(base, panel + kCursor, static_cast<uint8_t>(moved));
  }
  if (guest::load_u8(base, panel + kCursor) != 0) return;

  if (guest::load_u8(base, panel + kEntryActive) == 0 && confirm_pressed(ctx, base))
    start_entry(ctx, base, panel);
  if (guest::load_u8(base, panel + kEntryActive) != 0) run_entry(ctx, base, panel, word);
}
