// The model slot table: reset of one slot, the slot number of a group and
// index, the rebuild marks of a character's slots, and the per-slot display
// word, sag scale and motion factor that the front-end and the mesh
// deformation stage set for a character.
#include <algorithm>

#include "render/model_slots/model_slots.h"

namespace velra::game::model_slots {

namespace {

constexpr uint32_t kUnitFactor = 0x82063DE0;  // float
constexpr uint32_t kLastAssetSlot = 16;

ModelSlot& slot(uint8_t* base, uint32_t n) { return slot_at(base, slot_address(n)); }

const ItemEntry& item(const uint8_t* base, uint32_t character, uint32_t i) {
  return guest::at<ItemEntry>(const_cast<uint8_t*>(base), item_entry_address(base, character, i));
}

// Both rebuild marks: the two body slots, then every asset slot that holds an
// item of the character (a slot may be marked more than once).
void mark_character_slots(uint8_t* base, uint32_t character, bool full) {
  auto mark = [&](uint32_t n) {
    auto& dirty = slot(base, n).dirty;
    dirty = full ? kFullRebuild : static_cast<uint16_t>(dirty | kPartialRebuild);
  };
  mark(kFirstBodySlots + first_body_index(base, character));
  mark(kSecondBodySlots + second_body_index(base, character));
  for (uint32_t i = 0; i < kItemEntries; ++i) {
    const ItemEntry& entry = item(base, character, i);
    if (entry.id == kItemEmpty) continue;
    if (entry.kind == 3 && entry.asset_slot < kAssetSlotCount &&
        worn_item_in(base, entry, entry.asset_slot)) {
      mark(kAssetSlots + entry.asset_slot);
    } else if (held_item_in(base, entry, kLastAssetSlot)) {
      mark(kAssetSlots + kLastAssetSlot);
    }
  }
}

// Stores a value into the character's body slots (the alternate second body
// slot under flag 0x100) and, without that flag, into every asset slot that
// holds an item of the character; a held item counts for character 0 only.
template <typename Store>
void store_character_value(uint8_t* base, uint32_t character, uint32_t flags, Store store) {
  const bool alternate = (flags & kFlagAlternateSecondBody) != 0;
  store(slot(base, kFirstBodySlots + first_body_index(base, character)));
  store(slot(base, kSecondBodySlots + (alternate ? alternate_second_body_index(base, character)
                                                 : second_body_index(base, character))));
  for (uint32_t s = 0; s < kAssetSlotCount; ++s) {
    const bool matched = holds_item_of(base, character, s, [&] { return character == 0; });
    if (matched && !alternate) store(slot(base, kAssetSlots + s));
  }
}

}  // namespace

uint8_t first_body_index(const uint8_t* base, uint32_t character) {
  return guest::load_u8(base, kCharacterStates + kCharacterStateSize * character + 3);
}

uint8_t second_body_index(const uint8_t* base, uint32_t character) {
  return guest::load_u8(base, kCharacterStates + kCharacterStateSize * character + 5);
}

uint8_t alternate_second_body_index(const uint8_t* base, uint32_t character) {
  return guest::load_u8(base, kAlternateSecondBody + 6 * character + 1);
}

uint32_t item_entry_address(const uint8_t* base, uint32_t character, uint32_t i) {
  const uint8_t code = guest::load_u8(base, kCharacterStates + kCharacterStateSize * character + 1);
  const uint8_t row = guest::load_u8(base, kCharacterCodeMap + code);
  return kItemLists + kItemListRowSize * row + sizeof(ItemEntry) * i;
}

uint16_t held_item_id(const uint8_t* base, uint32_t asset_slot) {
  return guest::load_u16(base, kHeldItemIds + 20 * asset_slot);
}

bool worn_item_in(const uint8_t* base, const ItemEntry& entry, uint32_t asset_slot) {
  return entry.kind == 3 && entry.asset_slot == asset_slot && asset_slot < kAssetSlotCount &&
         entry.id == held_item_id(base, asset_slot);
}

bool held_item_in(const uint8_t* base, const ItemEntry& entry, uint32_t asset_slot) {
  return entry.kind == 1 && asset_slot == kLastAssetSlot &&
         entry.id == held_item_id(base, kLastAssetSlot) &&
         guest::load_u16(base, entry.data) == kHeldItemClass;
}

}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;
using guest::r32;

// Reset of slot n (r3): no sub-records, no description tables, every variant
// link without values (link type, index and the link count stay), the tail
// block of matrices and frame state cleared; the slot keeps its own number
// and the previous step factor starts at the unit factor.
PPC_FUNC_IMPL(__imp__sub_82472138) {
  const uint32_t n = r32(ctx.r3);
  const uint32_t address = slot_address(n);
  ModelSlot& s = slot_at(base, address);
  s.part_count = s.dynamic_chain_count = s.rigid_part_count = s.part_entry_count = 0;
  s.bone_mesh_count = s.outline_part_count = s.anchored_set_count = s.rope_chain_count = 0;
  s.point_grid_count = 0;
  s.description253 = 0;
  s.description252 = 0;
  for (auto& pair : s.pairs251) pair = {0, 0};
  for (auto& pair : s.pairs250) pair = {0, 0};
  for (auto& link : s.links)
    for (auto& value : link.values) value = kNoLinkValue;
  ctx.r3 = address + kTailOffset;
  ctx.r4 = 0;
  ctx.r5 = kTailSize;
  sub_82782250(ctx, base);
  s.slot_number = static_cast<uint8_t>(n);
  s.buffer_index_word = 0;
  s.buffer_words[0] = 0;
  s.buffer_words[1] = 0;
  s.previous_step_factor = guest::load_f32(base, kUnitFactor);
}

// Slot number of group r3 and index r4: the index for group 0, 4 + index for
// group 1, 8 + index for any other group.
PPC_FUNC_IMPL(__imp__sub_82472110) {
  const uint32_t group = r32(ctx.r3), index = r32(ctx.r4);
  ctx.r3 = group == 0 ? index : group == 1 ? index + kSecondBodySlots : index + kAssetSlots;
}

// Full rebuild of every slot of character r3: all dirty bits set.
PPC_FUNC_IMPL(__imp__sub_824735E0) { mark_character_slots(base, r32(ctx.r3), true); }

// Partial rebuild of every slot of character r3: attached meshes keep their
// state (bits 0x0004 and 0x0080 are not added).
PPC_FUNC_IMPL(__imp__sub_82473718) { mark_character_slots(base, r32(ctx.r3), false); }

// Display word r4 into every asset slot that holds a worn item of character
// r3; held items and the body slots are left to the front-end.
PPC_FUNC_IMPL(__imp__sub_82473870) {
  const uint32_t character = r32(ctx.r3), display = r32(ctx.r4);
  for (uint32_t i = 0; i < kItemEntries; ++i) {
    const auto& entry = guest::at<ItemEntry>(base, item_entry_address(base, character, i));
    if (entry.id == kItemEmpty || entry.kind != 3 || entry.asset_slot >= kAssetSlotCount) continue;
    if (worn_item_in(base, entry, entry.asset_slot))
      slot_at(base, slot_address(kAssetSlots + entry.asset_slot)).display = display;
  }
}

// Sag scale f1 (single precision) into the slots of character r3, flag word r4.
PPC_FUNC_IMPL(__imp__sub_824750E0) {
  const float sag = static_cast<float>(ctx.f1);
  store_character_value(base, r32(ctx.r3), r32(ctx.r4), [&](ModelSlot& s) { s.sag_scale = sag; });
}

// Motion factor v1 into the slots of character r3, flag word r4: each lane
// clamped to [0, 1] (max with 0 first, then min with 1).
PPC_FUNC_IMPL(__imp__sub_82475280) {
  float lanes[4];
  for (int i = 0; i < 4; ++i)
    lanes[i] = std::min(std::max(guest::v128_element(ctx.v[1], i), 0.0f), 1.0f);
  store_character_value(base, r32(ctx.r3), r32(ctx.r4), [&](ModelSlot& s) {
    for (int i = 0; i < 4; ++i) s.motion_factor.v[i] = lanes[i];
  });
}
