// Set-up of a parted model's hierarchy, once before its first posing: the
// pass-2 link table, and the child counts, child lists and local matrices
// indexed by part number, all built from the model's part table.
#include <vector>

#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/result_slots.h"

using namespace velra::game;

namespace {

// PartedModelHeader
constexpr uint32_t kHeaderPartCount = 16;
constexpr uint32_t kHeaderLinkTable = 52;
constexpr uint32_t kHeaderChildCounts = 56;
constexpr uint32_t kHeaderChildLists = 60;
constexpr uint32_t kHeaderLocalMatrices = 64;

// ModelPartTable and ModelPartEntry
constexpr uint32_t kPartTableSection = 16;
constexpr uint32_t kTableCount = 20;
constexpr uint32_t kTableEntries = 32;
constexpr uint32_t kEntryId = 64;
constexpr uint32_t kEntryParent = 66;
constexpr uint32_t kEntryChildCount = 68;
constexpr uint32_t kEntryChildren = 70;

// Part objects and their model data's PartLinkNode records.
constexpr uint32_t kObjectPartId = 20;
constexpr uint32_t kObjectModelData = 4 / 4;  // method returning the model data cell
constexpr uint32_t kModelNodeTable = 52;      // offset of the node table
constexpr uint32_t kNodeTableCount = 32;
constexpr uint32_t kNodeTableArray = 44;
constexpr uint32_t kNodeFirstId = 144;
constexpr uint32_t kNodeSecondId = 146;

// PartLink: kind, first id, second id.
constexpr uint32_t kLinkSize = 12;
// Parent id a part without a parent entry is compared with.
constexpr uint32_t kMissingParentId = 0;

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kSearchWord = 0x50;

// The cell the object's method +4 returns; its first word leads to the
// model data.
uint32_t model_data_cell(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, kObjectModelData);
  return guest::load_u32(base, r32(ctx.r3));
}

// The part table of the model the first pass-1 object belongs to.
uint32_t part_table(PPCContext& ctx, uint8_t* base, uint32_t pass1_list) {
  ctx.r3 = model_data_cell(ctx, base, guest::load_u32(base, pass1_list));
  ctx.r4 = kPartTableSection;
  sub_82757A30(ctx, base);
  return r32(ctx.r3);
}

// Entry `index` of the table, 0 when the index is not below the count
// (taken unsigned, so negative indices give none as well).
uint32_t table_entry(const uint8_t* base, uint32_t table, int32_t index) {
  if (static_cast<uint32_t>(index) >= guest::load_u32(base, table + kTableCount)) return 0;
  return guest::load_u32(
      base, guest::load_u32(base, table + kTableEntries) + 4 * static_cast<uint32_t>(index));
}

// The last entry whose id is `id`, kept in the search word; 0 when none.
uint32_t find_entry(uint8_t* base, uint32_t table, uint32_t id, uint32_t search_word) {
  guest::store_u32(base, search_word, 0);
  const auto count = static_cast<int32_t>(guest::load_u32(base, table + kTableCount));
  for (int32_t j = 0; j < count; ++j) {
    const uint32_t entry = table_entry(base, table, j);
    if (entry != 0 && guest::load_u16(base, entry + kEntryId) == id)
      guest::store_u32(base, search_word, entry);
  }
  return guest::load_u32(base, search_word);
}

// The PartLinkNode of part `id` in the object's model data, 0 when the id is
// not below the node count.
uint32_t link_node(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t id) {
  const uint32_t data = guest::load_u32(base, model_data_cell(ctx, base, object));
  const uint32_t nodes = data + guest::load_u32(base, data + kModelNodeTable);
  if (id >= guest::load_u32(base, nodes + kNodeTableCount)) return 0;
  return guest::load_u32(base, guest::load_u32(base, nodes + kNodeTableArray) + 4 * id);
}

int32_t s16(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

}  // namespace

// Builds the pass-2 link table: r3 = header, r4 = pass-1 list, r5 = pass-2
// list, r6 = table of 12-byte links. Part i with a pass-2 object gets its
// node's two recorded ids and kind 1 when the first differs from the id of
// its entry's parent (0 standing in for a missing parent), else 0. A part
// without a pass-2 object, a node or a table entry keeps its link as it was.
PPC_FUNC_IMPL(__imp__sub_825C7AC8) {
  const uint32_t header = r32(ctx.r3), pass1 = r32(ctx.r4), pass2 = r32(ctx.r5);
  const uint32_t links = r32(ctx.r6);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t search_word = frame.local(kSearchWord);
  guest::store_u32(base, header + kHeaderLinkTable, links);
  guest::store_u32(base, scene::result_slot_word(scene::kSearchSlot), search_word);
  const uint32_t table = part_table(ctx, base, pass1);
  for (uint32_t i = 0; i < guest::load_u32(base, header + kHeaderPartCount); ++i) {
    const uint32_t object = guest::load_u32(base, pass2 + 4 * i);
    if (object == 0) continue;
    const uint32_t id = guest::load_u32(base, object + kObjectPartId);
    const uint32_t node = link_node(ctx, base, object, id);
    const uint32_t entry = find_entry(base, table, id, search_word);
    if (node == 0 || entry == 0) continue;
    const int32_t parent_index = s16(base, entry + kEntryParent);
    const uint32_t parent = parent_index == -1 ? 0 : table_entry(base, table, parent_index);
    const uint32_t parent_id =
        parent == 0 ? kMissingParentId : guest::load_u16(base, parent + kEntryId);
    const int32_t first = s16(base, node + kNodeFirstId);
    const uint32_t link = links + kLinkSize * i;
    guest::store_u32(base, link, static_cast<uint32_t>(first) != parent_id ? 1 : 0);
    guest::store_u32(base, link + 4, static_cast<uint32_t>(first));
    guest::store_u32(base, link + 8, static_cast<uint32_t>(s16(base, node + kNodeSecondId)));
  }
}

// Builds the child lists: r3 = header, r4 = pass-1 list, r5 = child counts,
// r6 = child list pointers, r7 = child numbers, r8 = local matrices, r9 =
// the id of part number 0. For part i, the children of its table entry whose
// entry exists and whose part number lies in [0, part count) are counted,
// get their local matrix copied to their part number's place and, on their
// first appearance, their number appended to the child numbers. A part
// whose id has no table entry gets no children.
PPC_FUNC_IMPL(__imp__sub_825C7C70) {
  const uint32_t header = r32(ctx.r3), pass1 = r32(ctx.r4), counts = r32(ctx.r5);
  const uint32_t lists = r32(ctx.r6), matrices = r32(ctx.r8);
  uint32_t write = r32(ctx.r7);
  const auto base_id = static_cast<int32_t>(r32(ctx.r9));
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t search_word = frame.local(kSearchWord);
  guest::store_u32(base, header + kHeaderChildCounts, counts);
  guest::store_u32(base, header + kHeaderLocalMatrices, matrices);
  guest::store_u32(base, header + kHeaderChildLists, lists);
  guest::store_u32(base, scene::result_slot_word(scene::kSearchSlot), search_word);
  const uint32_t table = part_table(ctx, base, pass1);
  const uint32_t parts = guest::load_u32(base, header + kHeaderPartCount);
  // One listed flag per part number, sized by the part count.
  std::vector<bool> listed(parts, false);
  for (uint32_t i = 0; i < parts; ++i) {
    const uint32_t id = guest::load_u32(base, guest::load_u32(base, pass1 + 4 * i) + kObjectPartId);
    const uint32_t entry = find_entry(base, table, id, search_word);
    const int32_t children = entry == 0 ? 0 : s16(base, entry + kEntryChildCount);
    guest::store_u32(base, lists + 4 * i, children != 0 ? write : 0);
    uint32_t counted = 0;
    for (int32_t c = 0; c < children; ++c) {
      const uint32_t child = table_entry(
          base, table, s16(base, entry + kEntryChildren + 2 * static_cast<uint32_t>(c)));
      if (child == 0) continue;
      const int32_t number =
          static_cast<int32_t>(guest::load_u16(base, child + kEntryId)) - base_id;
      if (number < 0 || static_cast<uint32_t>(number) >= parts) continue;
      if (!listed[number]) {
        guest::store_u32(base, write, static_cast<uint32_t>(number));
        write += 4;
        listed[number] = true;
      }
      guest::copy_guest(base, matrices + 64 * static_cast<uint32_t>(number), child, 64);
      ++counted;
    }
    guest::store_u32(base, counts + 4 * i, counted);
  }
}
