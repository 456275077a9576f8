// Reading a model's part table and the part link nodes of its model data,
// shared by the parted model set-up and the pass-2 pairing.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::scene {

// ModelPartTable: +20 entry count, +32 the entry pointer array.
constexpr uint32_t kPartTableCount = 20;
constexpr uint32_t kPartTableEntries = 32;
// ModelPartEntry: +0 local matrix, +48 its translation row (the pivot),
// +64 u16 id, +66 s16 parent entry index, +68 s16 child count, +70 children.
constexpr uint32_t kPartEntryPivot = 48;
constexpr uint32_t kPartEntryId = 64;
constexpr uint32_t kPartEntryParent = 66;
// Part objects: +20 the part id; method +4 returns a cell whose first word
// leads to the model data.
constexpr uint32_t kPartObjectId = 20;
constexpr uint32_t kPartObjectModelData = 4 / 4;
// PartLinkNode: the two recorded ids.
constexpr uint32_t kLinkNodeFirstId = 144;
constexpr uint32_t kLinkNodeSecondId = 146;

inline int32_t load_s16(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

// Entry `index` of the table, 0 when the index is not below the count
// (taken unsigned, so negative indices give none as well).
inline uint32_t part_entry(const uint8_t* base, uint32_t table, int32_t index) {
  if (static_cast<uint32_t>(index) >= guest::load_u32(base, table + kPartTableCount)) return 0;
  return guest::load_u32(
      base, guest::load_u32(base, table + kPartTableEntries) + 4 * static_cast<uint32_t>(index));
}

// The entry's parent entry, 0 when its index is negative or out of range.
inline uint32_t parent_entry(const uint8_t* base, uint32_t table, uint32_t entry) {
  return part_entry(base, table, load_s16(base, entry + kPartEntryParent));
}

// The cell the object's method +4 returns: its first word leads to the model
// data word.
inline uint32_t model_data_cell(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, kPartObjectModelData);
  return guest::load_u32(base, r32(ctx.r3));
}

// The PartLinkNode of part `id` in the object's model data, 0 when the id is
// not below the node count of the data's node table.
inline uint32_t link_node(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t id) {
  constexpr uint32_t kModelNodeTable = 52, kNodeCount = 32, kNodeArray = 44;
  const uint32_t data = guest::load_u32(base, model_data_cell(ctx, base, object));
  const uint32_t nodes = data + guest::load_u32(base, data + kModelNodeTable);
  if (id >= guest::load_u32(base, nodes + kNodeCount)) return 0;
  return guest::load_u32(base, guest::load_u32(base, nodes + kNodeArray) + 4 * id);
}

}  // namespace velra::game::scene
