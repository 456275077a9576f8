// Item stepping of the menu screens: whether a character may use an item,
// stepping through the game's item order, the three-slot item carousel, the
// small wrapping slot index and the n-th enabled entry of a menu entry list.
// None of these keeps state; they read the item tables of the image and the
// item order that other code fills, and write only into the caller's slots.
#include "ppc/guest.h"
#include "ui/screen_manager/side_select.h"
#include "velra_pch.h"

namespace velra::game::side_select {
namespace {

using guest::r32;

constexpr uint32_t kOwnerOfCharacter = 0x82BE4B74;  // byte per character code 0-8
constexpr uint32_t kOwnerMasks = 0x82BE4B80;        // word per owner index
constexpr uint32_t kItemDefinitions = 0x82BEB0F0;   // pointer per item id
constexpr uint32_t kItemOrder = 0x834A9DE0;         // 794 item ids
constexpr int32_t kItemOrderCount = 794;
constexpr uint32_t kWrapFlags = 0x834A3AB4;  // halfword per character code
constexpr uint16_t kNoItem = 0xFFFF;

}  // namespace

bool item_available(const uint8_t* base, uint16_t item, uint8_t character) {
  uint8_t owner;
  if (character == 254 || character == 255) {
    owner = character;
  } else {
    owner = guest::load_u8(base, kOwnerOfCharacter + (character > 8 ? 0 : character));
  }
  uint32_t mask;
  if (owner == 254) {
    mask = 0x40000000;
  } else if (owner == 255) {
    mask = 0x80000000;
  } else {
    mask = guest::load_u32(base, kOwnerMasks + 4u * owner);
  }
  const uint32_t definition = guest::load_u32(base, kItemDefinitions + 4u * item);
  return (guest::load_u16(base, definition + 16) & mask) != 0;
}

uint16_t step_item(const uint8_t* base, uint8_t character, uint16_t item, int32_t step) {
  if (step == 0) {
    if (item_available(base, item, character)) return item;
    step = 1;
  }
  int32_t position = 0;
  for (int32_t i = 0; i < kItemOrderCount; ++i) {
    if (guest::load_u16(base, kItemOrder + 2 * i) == item) {
      position = i;
      break;
    }
  }
  const bool wraps = guest::load_u16(base, kWrapFlags + 2u * character) != 0;
  for (int32_t i = 0; i < kItemOrderCount; ++i) {
    position += step;
    if (wraps) {
      position %= kItemOrderCount;
      if (position < 0) position += kItemOrderCount;
    } else if (position < 0 || position >= kItemOrderCount) {
      position = position < 0 ? 0 : kItemOrderCount - 1;
      break;
    }
    if (item_available(base, guest::load_u16(base, kItemOrder + 2 * position), character)) break;
  }
  const uint16_t found = guest::load_u16(base, kItemOrder + 2 * position);
  return item_available(base, found, character) ? found : item;
}

int8_t wrap_index(int8_t value, int8_t delta, int8_t modulus) {
  // A zero modulus is a divide trap in the guest; every caller passes 3.
  if (modulus == 0) return value;
  int8_t sum = static_cast<int8_t>(value + delta % modulus);
  if (sum >= modulus) sum = static_cast<int8_t>(sum % modulus);
  if (sum < 0) sum = static_cast<int8_t>(sum + modulus);
  return sum;
}

// The n-th entry whose enabled word is set, or the first entry.
uint32_t nth_enabled_entry(const uint8_t* base, uint32_t descriptor, uint32_t n, uint32_t size,
                           uint32_t enabled) {
  const uint32_t entries = guest::load_u32(base, descriptor);
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, descriptor + 4));
  uint32_t seen = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + size * static_cast<uint32_t>(i);
    if (guest::load_u32(base, entry + enabled) == 0) continue;
    if (seen == n) return entry;
    ++seen;
  }
  return entries;
}

}  // namespace velra::game::side_select

using namespace velra::game::side_select;

// Whether character r4 (low byte) may use item r3 (low 16 bits): r3 = 1 or 0.
// Codes above 8 count as character 0; the special codes 254 and 255 own
// masks above the item's 16-bit owner field and so never match.
PPC_FUNC_IMPL(__imp__sub_82597698) {
  ctx.r3 =
      item_available(base, static_cast<uint16_t>(ctx.r3), static_cast<uint8_t>(ctx.r4)) ? 1 : 0;
}

// Steps item r4 by r5 (-1, 0, +1) through the item order for character r3:
// r3 = the next item the character may use, or the current item when there is
// none. Step 0 keeps an available item and otherwise steps forward. Without
// the character's wrap flag the search stops at the end of the order.
PPC_FUNC_IMPL(__imp__sub_82597518) {
  ctx.r3 = step_item(base, static_cast<uint8_t>(ctx.r3), static_cast<uint16_t>(ctx.r4),
                     static_cast<int32_t>(r32(ctx.r5)));
}

// Fills the three-slot carousel r5 for character r3 around centre item r4
// (0xFFFF = the character's current item) at centre slot r6 (0-2): the
// centre, and one neighbour on each side (0xFFFF when there is no other item).
PPC_FUNC_IMPL(__imp__sub_825972A8) {
  const uint8_t character = static_cast<uint8_t>(ctx.r3);
  uint16_t centre = static_cast<uint16_t>(ctx.r4);
  const uint32_t slots = r32(ctx.r5);
  const int8_t centre_slot = static_cast<int8_t>(ctx.r6);
  if (centre == 0xFFFF) {
    ctx.r3 = character;
    sub_82503680(ctx, base);
    centre = static_cast<uint16_t>(ctx.r3);
  }
  guest::store_u16(base, slots + 2 * static_cast<uint32_t>(wrap_index(centre_slot, 0, 3)), centre);
  for (const int8_t step : {int8_t{-1}, int8_t{1}}) {
    const uint16_t other = step_item(base, character, centre, step);
    const uint32_t slot = static_cast<uint32_t>(wrap_index(centre_slot, step, 3));
    guest::store_u16(base, slots + 2 * slot, other == centre ? 0xFFFF : other);
  }
}

// Wraps the signed byte r3 + r4 into 0 to r5 - 1: r3 = the wrapped value.
PPC_FUNC_IMPL(__imp__sub_82597938) {
  ctx.r3 = guest::sign_extend(wrap_index(static_cast<int8_t>(ctx.r3), static_cast<int8_t>(ctx.r4),
                                         static_cast<int8_t>(ctx.r5)));
}

// The r4-th enabled 32-byte entry (enabled word +28) of the entry list
// descriptor r3: r3 = its address, or the first entry when there is none.
PPC_FUNC_IMPL(__imp__sub_82597878) {
  ctx.r3 = nth_enabled_entry(base, r32(ctx.r3), r32(ctx.r4), 32, 28);
}

// The r4-th enabled 24-byte entry (enabled word +20) of the closing menu's
// entry list: r3 = its address, or the first entry when there is none.
PPC_FUNC_IMPL(__imp__sub_825978D0) {
  ctx.r3 = nth_enabled_entry(base, kClosingDescriptor, r32(ctx.r4), 24, 20);
}
