// The title menu screen: its per-frame update over the four menu input users
// in both phases, the entry lookup among present entries, the selection mode
// other screens read, the online session check and the list step of the
// second list with its result codes and sounds.
#include "ui/screen_manager/title_menu.h"

#include "ui/screen_manager/menu_input.h"
#include "ui/screen_manager/screen_routine.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kSessionReadiness = 0x83C13BE0;  // 38 bytes, first byte 1 = ready
constexpr uint32_t kSessionReadinessSize = 38;
constexpr uint8_t kOnlineTarget = 255;
constexpr int32_t kOnlineRedirect = 32;
constexpr int32_t kHistoryKeep = 4;
constexpr uint32_t kScriptScreen = 8;

TitleMenuItem& item(uint8_t* base, uint32_t address) {
  return guest::at<TitleMenuItem>(base, address);
}

bool player_active(const uint8_t* base, uint32_t slot) {
  return load_u32(base, kPlayerActive + 4 * slot) != 0;
}

void confirm_sound(PPCContext& ctx, uint8_t* base) { sub_8259C870(ctx, base); }

int32_t list_position(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  sub_824C7698(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// History mode 0 before a change, unless the caller asked to keep it (4).
void plain_history(ScreenManager& m) {
  if (m.history_mode != kHistoryKeep) m.history_mode = 0;
}

// Phase 0: back returns one step; a confirm on an enabled entry changes to
// its screen or hands over to the online screens; otherwise the layer's list
// takes the input.
void main_list_input(PPCContext& ctx, uint8_t* base, ScreenManager& m, TitleMenuBlock& block,
                     uint32_t user) {
  if (user_test(ctx, base, sub_824C7648, user)) {
    request_return(ctx, base, 1);
    play_menu_sound(ctx, base, kSoundBack);
    return;
  }
  if (user_test(ctx, base, sub_824C75F8, user)) {
    const uint32_t chosen = title_entry(base, kTitleMainItems, block.selection);
    if (chosen != 0 && item(base, chosen).state == kEntryEnabled) {
      const TitleMenuItem& entry = item(base, chosen);
      if (entry.sound == 0) {
        play_menu_sound(ctx, base, kSoundDecide);
      } else {
        confirm_sound(ctx, base);
      }
      if (entry.target == kOnlineTarget) {
        m.redirect_argument = kOnlineRedirect;
        m.history_mode = kHistoryKeep;
        request_change(ctx, base, kOnlineTarget);
      } else {
        plain_history(m);
        request_change(ctx, base, entry.target);
      }
      return;
    }
  }
  ctx.r3 = kTitleLayerList;
  ctx.r4 = user;
  ctx.r5 = 1;
  sub_8259CF40(ctx, base);
  if (r32(ctx.r3) == 0) return;
  play_menu_sound(ctx, base, kSoundCursor);
  ctx.r3 = kTitleLayerList;
  sub_824C4B80(ctx, base);
  block.selection = static_cast<int32_t>(r32(ctx.r3));
}

// Phase 1: back goes to phase 0; a confirm leads to the script screen with
// the chosen entry's script id; otherwise the second list takes the input.
void second_list_input(PPCContext& ctx, uint8_t* base, ScreenManager& m, TitleMenuBlock& block,
                       uint32_t user) {
  if (user_test(ctx, base, sub_824C7648, user)) {
    play_menu_sound(ctx, base, kSoundBack);
    block.phase = 0;
    return;
  }
  if (user_test(ctx, base, sub_824C75F8, user)) {
    confirm_sound(ctx, base);
    plain_history(m);
    request_change(ctx, base, kScriptScreen);
    const int32_t position = list_position(ctx, base, kTitleSecondList);
    const uint32_t chosen = title_entry(base, kTitleSecondItems, position);
    if (chosen != 0)
      guest::store_u32(base, kScriptId, static_cast<uint32_t>(item(base, chosen).kind));
    return;
  }
  ctx.r3 = kTitleSecondList;
  ctx.r4 = kTitleSecondItems;
  ctx.r5 = 0;
  ctx.r6 = kTitleSecondCursor;
  sub_825A0A78(ctx, base);
}

// ---- List step with result codes ----

enum ListResult : uint32_t {
  kResultMoved = 1,
  kResultConfirm = 2,
  kResultConfirmOther = 4,
  kResultBack = 8,
};
constexpr uint32_t kSoundMask = 80;  // word of the `MenuList`

// The extra buttons of the pad's "went down" word, in the order they are
// tested, with their results.
constexpr uint32_t kExtraButtons[][2] = {{0x0040, 16}, {0x0080, 32}, {0x4000, 128}, {0x8000, 64}};

// The result of a confirm on an entry of the given state.
uint32_t confirm_result(int32_t state) {
  if (state == kEntryEnabled) return kResultConfirm;
  if (state == 1) return kResultConfirmOther;
  return 0;
}

}  // namespace

uint32_t title_entry(const uint8_t* base, uint32_t items, int32_t n) {
  const uint32_t entries = load_u32(base, items);
  const int32_t count = static_cast<int32_t>(load_u32(base, items + 4));
  int32_t seen = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + 28 * static_cast<uint32_t>(i);
    if (guest::load_u32(base, entry + offsetof(TitleMenuItem, state)) == 0) continue;
    if (seen == n) return entry;
    ++seen;
  }
  return entries;
}

}  // namespace velra::game::screens

using namespace velra::game::screens;

// Title menu update: r3 = manager. Steps the list of UI layer 0, then lets
// every active player act on the current phase until a change or a return is
// pending; the first user to confirm or go back ends the frame's input.
PPC_FUNC_IMPL(__imp__sub_825A0420) {
  const uint32_t mgr = guest::r32(ctx.r3);
  ScreenManager& m = guest::at<ScreenManager>(base, mgr);
  TitleMenuBlock& block = kTitleMenuBlock(base);
  ctx.r3 = kTitleLayerList;
  sub_8259CD50(ctx, base);
  for (uint32_t k = 0; k < kMenuInputUserCount; ++k) {
    if (transition_pending(m)) return;
    const uint32_t user = menu_input_user(k);
    if (!player_active(base, guest::load_u8(base, user))) continue;
    if (block.phase == 0) {
      main_list_input(ctx, base, m, block, user);
    } else if (block.phase == 1) {
      second_list_input(ctx, base, m, block, user);
    }
  }
}

// Entry lookup: r3 = entry-array header {entries, count}, r4 = n. r3 = the
// n-th entry whose state is non-zero, else the first entry of the array.
PPC_FUNC_IMPL(__imp__sub_825A0A20) {
  ctx.r3 = title_entry(base, guest::r32(ctx.r3), static_cast<int32_t>(guest::r32(ctx.r4)));
}

// Selection mode: while the online screens run, 2 when the session is ready
// and 1 otherwise; else the kind of the selected main-list entry (0 when
// there is none).
PPC_FUNC_IMPL(__imp__sub_825A0860) {
  if (kOnlineFlag(base) != 0) {
    sub_825A07F0(ctx, base);
    ctx.r3 = guest::r32(ctx.r3) != 0 ? 2 : 1;
    return;
  }
  const uint32_t entry = title_entry(base, kTitleMainItems, kTitleMenuBlock(base).selection);
  ctx.r3 = entry == 0 ? 0 : guest::load_u32(base, entry);
}

// Session check: 1 outside the online screens; else 1 when the session's
// readiness record (read from a stack copy) says state 1, 0 otherwise.
PPC_FUNC_IMPL(__imp__sub_825A07F0) {
  if (kOnlineFlag(base) == 0) {
    ctx.r3 = 1;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t copy = frame.local(0x50);
  guest::copy_guest(base, copy, kSessionReadiness, kSessionReadinessSize);
  ctx.r3 = guest::load_u8(base, copy) == 1 ? 1 : 0;
}

// List step of the title menu's entries: r3 = `MenuList`, r4 = entry-array
// header or 0, r5 = player slot, r6 = word holding the cursor position (0 =
// the list's own position). The list input, then confirm (state 3 gives 2,
// state 1 gives 4; no header gives 2), back (8) and the four extra buttons
// (0x40: 16, 0x80: 32, 0x4000: 128, 0x8000: 64), each with its sound when
// the list's sound mask has the result's bit. r3 = the result; 0 for a slot
// whose active word is not 1.
PPC_FUNC_IMPL(__imp__sub_825A0A78) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint32_t items = guest::r32(ctx.r4);
  const uint32_t slot = guest::r32(ctx.r5);
  const uint32_t cursor_word = guest::r32(ctx.r6);
  int32_t position = cursor_word != 0 ? static_cast<int32_t>(load_u32(base, cursor_word))
                                      : list_position(ctx, base, list);
  if (load_u32(base, kPlayerActive + 4 * slot) != 1) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t user = menu_input_user(slot);
  const uint32_t mask = load_u32(base, list + kSoundMask);
  uint32_t result = 0;
  ctx.r3 = list;
  ctx.r4 = user;
  sub_8259C438(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    result = kResultMoved;
    position = list_position(ctx, base, list);
    if (cursor_word != 0) guest::store_u32(base, cursor_word, static_cast<uint32_t>(position));
    if (mask & kResultMoved) play_menu_sound(ctx, base, kSoundCursor);
  } else if (user_test(ctx, base, sub_824C75F8, user)) {
    if (items == 0) {
      result = kResultConfirm;
    } else {
      const uint32_t entry = title_entry(base, items, position);
      result = entry == 0 ? 0 : confirm_result(item(base, entry).state);
    }
    if (result == kResultConfirm && (mask & kResultConfirm)) confirm_sound(ctx, base);
    if (result == kResultConfirmOther && (mask & kResultConfirmOther))
      play_menu_sound(ctx, base, kSoundBack);
  } else if (user_test(ctx, base, sub_824C7648, user)) {
    result = kResultBack;
    if (mask & kResultBack) play_menu_sound(ctx, base, kSoundBack);
  } else {
    const uint32_t pad = pad_record(ctx, base, guest::load_u8(base, user));
    const uint32_t down = load_u32(base, pad + 8);
    for (const auto& [bit, code] : kExtraButtons) {
      if ((down & bit) == 0) continue;
      result = code;
      if (mask & code) confirm_sound(ctx, base);
      break;
    }
  }
  ctx.r3 = result;
}
