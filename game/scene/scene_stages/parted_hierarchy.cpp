// Set-up of a parted model's hierarchy, once before its first posing: the
// pass-2 link table, and the child counts, child lists and local matrices
// indexed by part number, all built from the model's part table.
#include <vector>

#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/part_tables.h"
#include "scene/scene_stages/result_slots.h"

using namespace velra::game;
using namespace velra::game::scene;

namespace {

// PartedModelHeader
constexpr uint32_t kHeaderPartCount = 16;
constexpr uint32_t kHeaderLinkTable = 52;
constexpr uint32_t kHeaderChildCounts = 56;
constexpr uint32_t kHeaderChildLists = 60;
constexpr uint32_t kHeaderLocalMatrices = 64;

constexpr uint32_t kPartTableSection = 16;
constexpr uint32_t kEntryChildCount = 68;
constexpr uint32_t kEntryChildren = 70;

// PartLink: kind, first id, second id.
constexpr uint32_t kLinkSize = 12;
// Parent id a part without a parent entry is compared with.
constexpr uint32_t kMissingParentId = 0;

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kSearchWord = 0x50;

// The part table of the model the first pass-1 object belongs to.
uint32_t part_table(PPCContext& ctx, uint8_t* base, uint32_t pass1_list) {
  ctx.r3 = model_data_cell(ctx, base, guest::load_u32(base, pass1_list));
  ctx.r4 = kPartTableSection;
  sub_82757A30(ctx, base);
  return r32(ctx.r3);
}

// The last entry whose id is `id`, kept in the search word; 0 when none.
uint32_t find_entry(uint8_t* base, uint32_t table, uint32_t id, uint32_t search_word) {
  guest::store_u32(base, search_word, 0);
  const auto count = static_cast<int32_t>(guest::load_u32(base, table + kPartTableCount));
  for (int32_t j = 0; j < count; ++j) {
    const uint32_t entry = part_entry(base, table, j);
    if (entry != 0 && guest::load_u16(base, entry + kPartEntryId) == id)
      guest::store_u32(base, search_word, entry);
  }
  return guest::load_u32(base, search_word);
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
    const uint32_t id = guest::load_u32(base, object + kPartObjectId);
    const uint32_t node = link_node(ctx, base, object, id);
    const uint32_t entry = find_entry(base, table, id, search_word);
    if (node == 0 || entry == 0) continue;
    const uint32_t parent = parent_entry(base, table, entry);
    const uint32_t parent_id =
        parent == 0 ? kMissingParentId : guest::load_u16(base, parent + kPartEntryId);
    const int32_t first = load_s16(base, node + kLinkNodeFirstId);
    const uint32_t link = links + kLinkSize * i;
    guest::store_u32(base, link, static_cast<uint32_t>(first) != parent_id ? 1 : 0);
    guest::store_u32(base, link + 4, static_cast<uint32_t>(first));
    guest::store_u32(base, link + 8,
                     static_cast<uint32_t>(load_s16(base, node + kLinkNodeSecondId)));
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
    const uint32_t id = guest::load_u32(base, guest::load_u32(base, pass1 + 4 * i) + kPartObjectId);
    const uint32_t entry = find_entry(base, table, id, search_word);
    const int32_t children = entry == 0 ? 0 : load_s16(base, entry + kEntryChildCount);
    guest::store_u32(base, lists + 4 * i, children != 0 ? write : 0);
    uint32_t counted = 0;
    for (int32_t c = 0; c < children; ++c) {
      const uint32_t child = part_entry(
          base, table, load_s16(base, entry + kEntryChildren + 2 * static_cast<uint32_t>(c)));
      if (child == 0) continue;
      const int32_t number =
          static_cast<int32_t>(guest::load_u16(base, child + kPartEntryId)) - base_id;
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
