// Packing of the live item tables into the GameStateBlock before a save and
// their rebuild after a load: the nine girls' lists (459 entries of 16 bytes
// at 0x83421A58), the 180-entry item table in front of them (0x83420F18) and
// the 794 shop-stock bytes (0x834209F8). One field map per table says which
// entry field goes to which record field; packing and unpacking run the same
// map in the two directions. Main thread only.
#include <span>

#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "velra_pch.h"

using namespace velra::game;
using items::ItemEntry;
using records::GameStateBlock;

namespace {

constexpr uint32_t kItemTable = 0x83420F18;  // 180 entries of the ItemEntry layout
constexpr uint32_t kShopStock = 0x834209F8;  // one byte per item id
constexpr uint32_t kLastItemId = 793;

// One field: its offset in the 16-byte entry, in the packed record, width.
struct PackedField {
  uint8_t entry;
  uint8_t record;
  uint8_t width;
};

constexpr PackedField kListFields[] = {
    {offsetof(ItemEntry, id), offsetof(records::PackedItemRecord, id), 2},
    {offsetof(ItemEntry, count), offsetof(records::PackedItemRecord, count), 2},
    {offsetof(ItemEntry, state), offsetof(records::PackedItemRecord, state), 1},
    {offsetof(ItemEntry, order), offsetof(records::PackedItemRecord, order), 1},
    {offsetof(ItemEntry, use_value), offsetof(records::PackedItemRecord, use_value), 2},
};
constexpr PackedField kTableFields[] = {
    {offsetof(ItemEntry, id), offsetof(records::PackedTableRecord, id), 2},
    {offsetof(ItemEntry, count), offsetof(records::PackedTableRecord, count), 2},
    {offsetof(ItemEntry, state), offsetof(records::PackedTableRecord, state), 1},
};

struct PackedTable {
  uint32_t entries;  // guest address of the first live entry
  uint32_t records;  // offset of the first packed record in the block
  uint32_t record_size;
  uint32_t count;
  std::span<const PackedField> fields;
};

const PackedTable kTables[] = {
    {items::kItemLists, offsetof(GameStateBlock, packed_items), sizeof(records::PackedItemRecord),
     records::kPackedItemRecords, kListFields},
    {kItemTable, offsetof(GameStateBlock, packed_table), sizeof(records::PackedTableRecord),
     records::kPackedTableRecords, kTableFields},
};

enum class Direction { kPack, kUnpack };

void move_field(uint8_t* base, uint32_t to, uint32_t from, uint8_t width) {
  if (width == 1) {
    guest::store_u8(base, to, guest::load_u8(base, from));
  } else {
    guest::store_u16(base, to, guest::load_u16(base, from));
  }
}

// Runs every table's map in one direction. Unpacking also restores what the
// save does not keep: no model slots (0xFF) and the definition pointer of the
// id, null for the empty id 0xFFFF and any id past the last item.
void run_tables(uint8_t* base, Direction direction) {
  for (const PackedTable& table : kTables) {
    for (uint32_t n = 0; n < table.count; ++n) {
      const uint32_t entry = table.entries + sizeof(ItemEntry) * n;
      const uint32_t record = records::kGameStateBlock + table.records + table.record_size * n;
      for (const PackedField& f : table.fields) {
        if (direction == Direction::kPack) {
          move_field(base, record + f.record, entry + f.entry, f.width);
        } else {
          move_field(base, entry + f.entry, record + f.record, f.width);
        }
      }
      if (direction == Direction::kUnpack) {
        ItemEntry& e = guest::at<ItemEntry>(base, entry);
        e.shared_slot = 0xFF;
        e.own_slot = 0xFF;
        const uint32_t id = e.id;
        e.definition = id <= kLastItemId ? items::definition_address(base, id) : 0;
      }
    }
  }
  const uint32_t stock =
      records::kGameStateBlock + static_cast<uint32_t>(offsetof(GameStateBlock, stock_copy));
  if (direction == Direction::kPack) {
    guest::copy_guest(base, stock, kShopStock, records::kStockBytes);
  } else {
    guest::copy_guest(base, kShopStock, stock, records::kStockBytes);
  }
}

}  // namespace

// Packs the live item tables into the live block before a save: the girls'
// lists to +44, the item table to +3716, the shop stock to +11742. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826ED480) {
  run_tables(base, Direction::kPack);
  ctx.r3 = 0;
}

// Rebuilds the live item tables from the block after a load replaced it: the
// reverse of the packing. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826ED760) {
  run_tables(base, Direction::kUnpack);
  ctx.r3 = 0;
}
