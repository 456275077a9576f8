// Records and globals of the girls' item lists: the nine CharacterItemList
// blocks of 51 entries, the item definitions they point to and the per-girl
// tables of the image that the wear rules read. The shop pages reuse the
// entry layout. Everything runs on the guest main thread inside the calling
// script fiber, so nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/main_loop/main_loop.h"
#include "ppc/records/game_state_block.h"

namespace velra::game::items {

using guest::be;
using guest::Global;

// One entry of a girl's item list (and one shop slot).
struct ItemEntry {
  be<uint16_t> id;          // 0xFFFF = empty
  uint8_t shared_slot;      // asset slot of the model for variant 254, 0xFF = none
  uint8_t own_slot;         // asset slot of the model for the girl's variant, 0xFF = none
  uint8_t state;            // kHeld, kActive, kWornOutfit, kWornAccessory, ...
  uint8_t order;            // acquisition order, 0xFF when empty
  be<uint16_t> use_value;   // value of a use kind 10 + n stored in the state byte
  be<uint32_t> definition;  // guest address of the ItemDefinition, 0 when empty
  be<int16_t> count;        // quantity, use counter or remaining lifetime
  uint8_t pad14[2];
};
static_assert(sizeof(ItemEntry) == 16);
static_assert(offsetof(ItemEntry, state) == 4 && offsetof(ItemEntry, definition) == 8);
static_assert(offsetof(ItemEntry, count) == 12 && offsetof(ItemEntry, use_value) == 6);

// The image's description of one item id.
struct ItemDefinition {
  be<int16_t> type;
  be<uint16_t> flags;  // accessory conflict mask; 0x01, 0x10, 0x20 have meanings
  be<int16_t> value;   // deformation value (flag 0x20) or class number (flag 0x01)
  uint8_t pad6[6];
  int8_t initial_count;
  uint8_t pad13;
  be<uint16_t> stock;      // low byte: initial shop stock
  be<uint16_t> girl_mask;  // permission groups that may use it, 0xFFFF = every girl
  uint8_t pad18[10];
  be<int32_t> text_id;  // name text, -1 = none
};
static_assert(offsetof(ItemDefinition, initial_count) == 12);
static_assert(offsetof(ItemDefinition, stock) == 14 && offsetof(ItemDefinition, girl_mask) == 16);
static_assert(offsetof(ItemDefinition, text_id) == 28);

// One of the 12 item ranges of a girl's record in GirlItemRangeTable.
struct ItemRange {
  be<int32_t> first;
  be<int32_t> count;
  be<int32_t> shop;  // not 0: the range's items are offered in the shops
};
static_assert(sizeof(ItemRange) == 12);

constexpr uint8_t kHeld = 0;
constexpr uint8_t kActive = 1;
constexpr uint8_t kWornOutfit = 2;
constexpr uint8_t kWornAccessory = 3;
constexpr uint8_t kFirstLockedState = 7;  // states from here on are kept by the wear rules

constexpr uint16_t kEmptyId = 0xFFFF;
constexpr uint32_t kGirlCount = 9;

// A girl index passed in a register: its low byte.
inline uint32_t girl_arg(uint64_t r) { return guest::r32(r) & 0xFF; }

constexpr uint32_t kListEntries = 51;
constexpr uint32_t kOrdinaryEntries = 48;
constexpr uint32_t kLinkedEntry = 50;
constexpr uint32_t kLinkedAccessoryOffset = 662;  // outfit 105..109 -> accessory 767..771

constexpr uint32_t kItemLists = 0x83421A58;        // nine lists of 51 entries
constexpr uint32_t kDefinitionTable = 0x82BEB0F0;  // one pointer per item id
constexpr uint32_t kRangeTable = 0x82BF4F80;       // 144 bytes per girl record
constexpr uint32_t kSignatureOutfits = 0x823BD118;
constexpr uint32_t kDefaultOutfits = 0x823BD13C;
constexpr uint32_t kModelVariants = 0x82BE4B74;
constexpr uint32_t kPermissionGroups = 0x834209EC;
constexpr uint32_t kPermissionWords = 0x82BE4B80;
constexpr uint32_t kExpiredItems = 0x83420920;  // 51 words
constexpr uint32_t kGirlCodeMap = 0x82BE4B58;
constexpr uint32_t kItemStateWords = 0x82E53FE4;  // pointer to one word per item id
constexpr uint32_t kBundleIds = 0x82BF5C64;       // nine words
constexpr uint32_t kAssetSlots = 0x83947740;      // 17 records of 20 bytes
constexpr uint32_t kAssetSlotCount = 17;
constexpr uint32_t kTextTable = 0x82E55B08;
constexpr uint32_t kEmptyText = 0x822A761C;

using records::kGameStateBlock;
constexpr uint32_t kProfileStride = records::kGirlProfileSize;
constexpr uint32_t kVariantFlag =
    records::profile_field_address(offsetof(records::GirlProfile, alt_outfit), 0);
constexpr uint32_t kEventItemBits =
    records::profile_field_address(offsetof(records::GirlProfile, collection), 0);
constexpr uint32_t kSetItemBits =
    records::profile_field_address(offsetof(records::GirlProfile, type17_bits), 0);
constexpr uint32_t kBundleItemBits =
    records::profile_field_address(offsetof(records::GirlProfile, bundle_bits), 0);
constexpr Global<int8_t> kTimeSlot{
    records::state_field(offsetof(records::GameStateBlock, time_slot))};
constexpr Global<uint8_t> kGirlCode{
    records::state_field(offsetof(records::GameStateBlock, girl_code))};

constexpr Global<be<uint32_t>> kGameMode{0x833B84C8};
constexpr Global<be<uint32_t>> kSaveData{0x82E95C64};
constexpr Global<be<uint32_t>> kAccessoryFilter{0x8397406C};
constexpr Global<be<uint32_t>> kDefaultOutfitOverride{0x833B7458};
constexpr Global<be<uint32_t>> kEventActive{0x834204BC};
constexpr Global<be<uint32_t>> kCurrentEvent{0x833B7454};
constexpr uint32_t kVacationMode = 4;

inline uint32_t entry_address(uint32_t girl, uint32_t index) {
  return kItemLists + 16 * (kListEntries * girl + index);
}
inline ItemEntry& entry(uint8_t* base, uint32_t girl, uint32_t index) {
  return guest::at<ItemEntry>(base, entry_address(girl, index));
}
inline uint32_t definition_address(const uint8_t* base, uint32_t id) {
  return guest::load_u32(base, kDefinitionTable + 4 * id);
}
inline ItemDefinition& definition(uint8_t* base, uint32_t id) {
  return guest::at<ItemDefinition>(base, definition_address(base, id));
}
// The definition an entry points to.
inline ItemDefinition& entry_definition(uint8_t* base, const ItemEntry& e) {
  return guest::at<ItemDefinition>(base, e.definition.get());
}
inline bool is_empty(const ItemEntry& e) { return e.id.get() == kEmptyId; }
inline void empty_entry(ItemEntry& e) {
  e.id = kEmptyId;
  e.shared_slot = 0xFF;
  e.own_slot = 0xFF;
  e.state = kHeld;
  e.order = 0xFF;
  e.definition = 0;
}
inline ItemRange& range(uint8_t* base, uint32_t record, uint32_t k) {
  return guest::at<ItemRange>(base, kRangeTable + 144 * record + 12 * k);
}
inline uint32_t profile_field(uint32_t field, uint32_t girl) {
  return field + kProfileStride * girl;
}

// The girl's permission word: the group word of her permission group index.
inline uint32_t permission_word(const uint8_t* base, uint32_t girl) {
  return guest::load_u32(base,
                         kPermissionWords + 4 * guest::load_u8(base, kPermissionGroups + girl));
}
// The girl's signature outfit; 0xFFFF for a number above 8.
inline uint32_t signature_outfit(const uint8_t* base, uint32_t girl) {
  return girl > 8 ? 0xFFFFu : guest::load_u32(base, kSignatureOutfits + 4 * girl);
}
// The current girl decoded from the code byte the way the vacation code does:
// codes above 24 count as code 0, 254 and 255 (no girl) are kept.
inline uint32_t current_girl(const uint8_t* base) {
  uint32_t code = kGirlCode(const_cast<uint8_t*>(base));
  if (code == 254 || code == 255) return code;
  if (code > 24) code = 0;
  return guest::load_u8(base, kGirlCodeMap + code);
}
inline bool is_linked_outfit(uint32_t id) { return id >= 105 && id <= 109; }

// Calls the asset-slot search for an item's model (-1 as 0xFF).
inline uint8_t model_slot(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t variant) {
  ctx.r3 = id;
  ctx.r4 = variant;
  sub_8266F728(ctx, base);
  return static_cast<uint8_t>(ctx.r3);
}

}  // namespace velra::game::items
