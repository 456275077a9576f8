// One frame of input on a vertical menu list for one player, turned into a
// single result code with its menu sound.
#include "ui/screen_manager/menu_input.h"
#include "ui/screen_manager/side_select_fields.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

// Result codes of the list step and the sound-mask bit each one checks.
constexpr uint32_t kResultMoved = 0x01;
constexpr uint32_t kResultConfirm = 0x02;
constexpr uint32_t kResultConfirmKindOne = 0x04;
constexpr uint32_t kResultBack = 0x08;

// The four extra buttons in the order they are tested.
struct ExtraButton {
  uint32_t pad_bit;
  uint32_t result;
};
constexpr ExtraButton kExtraButtons[] = {
    {0x0040, 0x10}, {0x0080, 0x20}, {0x4000, 0x80}, {0x8000, 0x40}};

constexpr uint32_t kEntryKindPlain = 3;
constexpr uint32_t kEntryKindOne = 1;

// How a list's entries are found and where their kind word sits.
struct EntryTable {
  uint32_t descriptor;  // 0 = no entry table
  bool fixed;           // the 24-byte entries of the closing menu
};

uint32_t entry_kind(PPCContext& ctx, uint8_t* base, const EntryTable& table, int32_t selected) {
  if (table.fixed) {
    ctx.r4 = static_cast<uint32_t>(selected);
    sub_825978D0(ctx, base);
    return guest::load_u32(base, guest::r32(ctx.r3) + 20);
  }
  ctx.r3 = table.descriptor;
  ctx.r4 = static_cast<uint32_t>(selected);
  sub_82597878(ctx, base);
  return guest::load_u32(base, guest::r32(ctx.r3) + 28);
}

bool button(PPCContext& ctx, uint8_t* base, PPCFunc* test, uint32_t user) {
  ctx.r3 = user;
  test(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// The list step: r3 = result. A slot that is not active reads no input.
void list_step(PPCContext& ctx, uint8_t* base, uint32_t list, const EntryTable& table,
               uint32_t slot) {
  const int32_t selected = menu_list_selected(base, list);
  const uint32_t mask = guest::load_u32(base, list + kMenuListSoundMask);
  uint32_t result = 0;
  if (guest::load_u32(base, kSlotJoined + 4 * slot) != 1) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t user = menu_input_user(slot);
  ctx.r3 = list;
  ctx.r4 = user;
  sub_8259C438(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    result = kResultMoved;
    if (mask & kResultMoved) play_menu_sound(ctx, base, kSoundCursor);
  } else if (button(ctx, base, sub_824C75F8, user)) {
    uint32_t kind = kEntryKindPlain;
    if (table.fixed || table.descriptor != 0) kind = entry_kind(ctx, base, table, selected);
    if (kind == kEntryKindPlain) {
      result = kResultConfirm;
      if (mask & kResultConfirm) sub_8259C870(ctx, base);
    } else if (kind == kEntryKindOne) {
      result = kResultConfirmKindOne;
      if (mask & kResultConfirmKindOne) play_menu_sound(ctx, base, kSoundBack);
    }
  } else if (button(ctx, base, sub_824C7648, user)) {
    result = kResultBack;
    if (mask & kResultBack) play_menu_sound(ctx, base, kSoundBack);
  } else {
    const uint32_t pad = pad_record(ctx, base, guest::load_u8(base, user));
    const uint32_t down = guest::load_u32(base, pad + 8);
    for (const ExtraButton& b : kExtraButtons) {
      if (down & b.pad_bit) {
        result = b.result;
        if (mask & b.result) sub_8259C870(ctx, base);
        break;
      }
    }
  }
  ctx.r3 = result;
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Menu list step of one player: r3 = `MenuList`, r4 = entry list descriptor
// of 32-byte entries (kind word +28) or 0, r5 = player slot. r3 = 1 moved,
// 2 confirm on a plain entry (or with no table), 4 confirm on an entry of kind
// 1, 8 back, 16/32/128/64 the extra buttons 0x40/0x80/0x4000/0x8000; 0 when
// nothing happened or the slot's active word is not 1. Each result plays its
// menu sound only when the list's sound mask (+80) has the result's bit.
PPC_FUNC_IMPL(__imp__sub_825979B0) {
  list_step(ctx, base, guest::r32(ctx.r3), {guest::r32(ctx.r4), false}, guest::r32(ctx.r5));
}

// The same step on the closing menu of the side selection screen (list
// 0x834A7C18, 24-byte entries of the descriptor 0x834A9DB8, kind word +20):
// r5 = player slot.
PPC_FUNC_IMPL(__imp__sub_82597C18) {
  list_step(ctx, base, kClosingMenuList, {kClosingMenuEntries, true}, guest::r32(ctx.r5));
}
