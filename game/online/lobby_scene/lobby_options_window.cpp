// The lobby options window (OptionsWindowState at 0x82E2A648): the local
// player's two lobby options, A (the character's colour index) and B, each 0
// to 6, packed into the save data's option byte (bits 5-7 A, 2-4 B) beside a
// two-bit option C that the window keeps as it is. Up and down switch the
// focused field, the UI's value picker steps the focused value around 0..6,
// 0x80 resets A and B and stores at once, cancel stores the byte, applies it
// to the local character and ends the editing.
#include "online/lobby_scene/lobby_legends.h"
#include "online/lobby_scene/lobby_options_window.h"

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

// The window record.
constexpr uint32_t kFade = 0;         // FadePair: A {value, step, duration}, B {...}
constexpr uint32_t kOptionByte = 24;  // u8 option byte being edited
constexpr uint32_t kField = 25;       // u8 focused field: 0 = A, 1 = B
constexpr uint32_t kRepeat = 28;      // DirectionRepeat: dx, dy, four words, delay, interval
constexpr uint32_t kBound = 60;       // u8 UI windows bound
constexpr uint32_t kRebind = 61;      // u8 bind the UI windows again next frame
constexpr uint32_t kEditing = 62;     // u8 the player is in the window

constexpr uint32_t kOptionList = 0x833BB2B8;  // UI window list; +80 the option byte's address
constexpr uint32_t kOptionListByte = kOptionList + 80;
constexpr uint32_t kPickerValueWord = 0x833BB338;  // address of the picker's value byte, or 0
constexpr uint32_t kFieldPointer = 0x83984124;
constexpr uint32_t kFieldPointers = 0x833BB310;
constexpr uint32_t kFieldPointerIndex = 0x82C0A128;

constexpr uint32_t kSaveDataWord = 0x82E95C64;
constexpr uint32_t kSaveOptionByte = 8115;
constexpr int32_t kOptionsClaim = 0x7FFF;
constexpr uint32_t kSharedText = 0x833DE328;
constexpr uint32_t kRightFormat = 0x822009A4;

constexpr uint32_t kSoundReset = kSoundAccept, kSoundLeave = kSoundCancel;

float f1(const uint8_t* base) { return guest::load_f32(base, kFadeUnit); }

uint32_t save_data(const uint8_t* base) { return guest::load_u32(base, kSaveDataWord); }

// The save data's option byte, 0 without save data; a store without save
// data is dropped rather than written below the valid addresses.
uint8_t saved_options(const uint8_t* base) {
  const uint32_t save = save_data(base);
  return save != 0 ? guest::load_u8(base, save + kSaveOptionByte) : 0;
}
void save_options(uint8_t* base, uint8_t byte) {
  const uint32_t save = save_data(base);
  if (save != 0) guest::store_u8(base, save + kSaveOptionByte, byte);
}

// The UI list's two value pickers read again from the option byte at `byte`.
void refresh_pickers(PPCContext& ctx, uint8_t* base, uint32_t byte) {
  for (int n = 0; n < 2; ++n) {
    ctx.r3 = kOptionList;
    ctx.r4 = byte;
    sub_824CF8B8(ctx, base);
  }
}

// One step of the focused value picker: the step it took, 0 for none.
int32_t picker_step(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_825A1AA0(ctx, base);
  const uint32_t value = guest::load_u32(base, kPickerValueWord);
  ctx.r3 = kOptionList;
  ctx.r4 = value != 0 ? guest::load_u8(base, value) : 0;
  sub_824CF948(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

}  // namespace

uint8_t step_lobby_option(uint8_t byte, uint32_t field, int32_t step) {
  if (field > 1) return byte;
  const uint32_t shift = field == 0 ? 5 : 2;
  const auto mask = static_cast<uint8_t>(7u << shift);
  const int32_t old = (byte & mask) >> shift;
  int32_t value = old;
  if (step != 0) {
    value = (old + step + 7) % 7;
    if (value < 0) value += 7;  // a step below -7 still lands in 0..6
  }
  return static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Binds the options window's UI windows (slots 25 and 24) to window r3: the
// list's option byte and the focused-field pointers point into the window.
PPC_FUNC_IMPL(__imp__sub_8257D778) {
  const uint32_t t = r32(ctx.r3);
  for (uint32_t slot : {25u, 24u}) {
    ctx.r3 = slot;
    ctx.r4 = 30;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
  }
  guest::store_u32(base, kOptionListByte, t + kOptionByte);
  refresh_pickers(ctx, base, t + kOptionByte);
  guest::store_u32(base, kFieldPointer, t + kField);
  guest::store_u32(base, kFieldPointers + 4 * guest::load_u32(base, kFieldPointerIndex),
                   t + kField);
}

// Prepares options window r3 for editing: hidden, the saved option byte,
// field A focused, the direction repeat at 15 and 3 frames, closed.
PPC_FUNC_IMPL(__imp__sub_8257D6D8) {
  const uint32_t t = r32(ctx.r3);
  hidden_now(base, t + kFade);
  guest::store_u8(base, t + kOptionByte, saved_options(base));
  guest::store_u8(base, t + kField, 0);
  guest::fill_guest(base, t + kRepeat, 0, 24);
  guest::store_u32(base, t + kRepeat + 24, 15);
  guest::store_u32(base, t + kRepeat + 28, 3);
  ctx.r3 = t;
  sub_8257D868(ctx, base);
  guest::store_u8(base, t + kRebind, 0);
  guest::store_u8(base, t + kEditing, 1);
}

// Opens options window r3 (fade in) and binds its UI windows once.
PPC_FUNC_IMPL(__imp__sub_8257D800) {
  const uint32_t t = r32(ctx.r3);
  open_start(base, t + kFade);
  if (guest::load_u8(base, t + kBound) == 0) {
    ctx.r3 = t;
    sub_8257D778(ctx, base);
    guest::store_u8(base, t + kBound, 1);
  }
}

// Closes options window r3 (fade out); bound UI windows are closed and the
// editing ends.
PPC_FUNC_IMPL(__imp__sub_8257D868) {
  const uint32_t t = r32(ctx.r3);
  close_start(base, t + kFade);
  if (guest::load_u8(base, t + kBound) != 0) {
    guest::store_u8(base, t + kEditing, 0);
    ctx.r3 = 0;
    sub_824C85B8(ctx, base);
    guest::store_u8(base, t + kBound, 0);
  }
}

// One frame of options window r3: the fade, a pending rebind, then while the
// player edits: leave (store and apply), reset, or field switch and value
// step. A value steps around 0..6, so an out-of-range saved value comes back
// into range with its first step.
PPC_FUNC_IMPL(__imp__sub_8257D9F0) {
  const uint32_t t = r32(ctx.r3);
  fade_step(base, t + kFade);
  if (guest::load_u8(base, t + kRebind) != 0) {
    ctx.r3 = t;
    sub_8257D778(ctx, base);
    guest::store_u8(base, t + kRebind, 0);
    guest::store_u8(base, t + kBound, 1);
  }
  if (guest::load_u8(base, t + kEditing) == 0) return;
  if (pad_pressed(ctx, base, 0x200) || pad_pressed(ctx, base, 0x20)) {
    play_menu_sound(ctx, base, kSoundLeave);
    const uint8_t byte = guest::load_u8(base, t + kOptionByte);
    save_options(base, byte);
    const uint32_t local = lobby_actor_address(0);
    guest::store_u8(base, local + offsetof(LobbyActor, colour_index), byte >> 5);
    guest::store_u8(base, local + offsetof(LobbyActor, option_b), (byte >> 2) & 7);
    guest::store_u8(base, t + kEditing, 0);
    return;
  }
  if (pad_pressed(ctx, base, 0x80)) {
    play_menu_sound(ctx, base, kSoundReset);
    const auto byte = static_cast<uint8_t>(guest::load_u8(base, t + kOptionByte) & 3);
    guest::store_u8(base, t + kOptionByte, byte);
    guest::store_u32(base, kOptionListByte, t + kOptionByte);
    refresh_pickers(ctx, base, t + kOptionByte);
    save_options(base, byte);
    return;
  }
  ctx.r3 = t + kRepeat;
  sub_825818A8(ctx, base);
  const auto dy = static_cast<int32_t>(guest::load_u32(base, t + kRepeat + kRepeatDy));
  const uint8_t field = guest::load_u8(base, t + kField);
  if (dy != 0) {
    // (field + dy + 2) mod 2, taken as the guest's signed remainder.
    const int32_t next = (static_cast<int32_t>(field) + dy + 2) % 2;
    if (next != field) {
      play_menu_sound(ctx, base, kSoundMove);
      guest::store_u8(base, t + kField, static_cast<uint8_t>(next));
    }
  }
  const uint8_t focused = guest::load_u8(base, t + kField);
  if (focused > 1) return;
  const int32_t step = picker_step(ctx, base);
  if (step != 0) play_menu_sound(ctx, base, kSoundMove);
  guest::store_u8(base, t + kOptionByte,
                  step_lobby_option(guest::load_u8(base, t + kOptionByte), focused, step));
}

// Guide line and caption of options window r3 while the player edits: the
// focused field's description as the caption (claim 0x7FFF: a caption of
// stronger claim placed earlier this frame stays), then the guide line.
PPC_FUNC_IMPL(__imp__sub_8257D8D0) {
  const uint32_t t = r32(ctx.r3);
  if (guest::load_u8(base, t + kEditing) == 0) return;
  guest::Frame frame(ctx, base, 0x160);
  const uint32_t left = frame.local(0x50);
  const uint8_t field = guest::load_u8(base, t + kField);
  if (field <= 1) {
    const uint32_t text = localized_text(base, field == 0 ? 1403 : 1404);
    // A missing text offers the empty caption rather than reading guest address 0.
    if (text != 0) {
      offer_lobby_caption(base, text, kOptionsClaim);
    } else if (lobby_caption(base).claim.get() > kOptionsClaim) {
      lobby_caption(base).text[0] = 0;
      lobby_caption(base).claim = kOptionsClaim;
    }
  }
  ctx.r3 = left;
  ctx.r4 = 89;
  ctx.r5 = 1239;
  sub_824D7828(ctx, base);
  const LegendButton back[] = {{kButtonB, 752}};
  format_legend(ctx, base, kRightFormat, back);
  ctx.r4 = 0;
  ctx.r5 = kSharedText;
  ctx.r6 = left;
  ctx.f1 = f1(base);
  sub_8257F730(ctx, base);
}
