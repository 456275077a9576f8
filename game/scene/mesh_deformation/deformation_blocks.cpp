// The deformation data blocks of model instances: a signed block with a
// table of deformation entries and, from format version 2 on, an extra block
// of named sub-entries. These routines size a block's work memory, convert a
// loaded block in place to pointer form and lay out its work memory, find
// entries and sub-entries and send the entries' callbacks their event.
#include <algorithm>

#include "scene/mesh_deformation/deformation_data.h"

using namespace velra::game::model_instances;
using namespace velra::game::mesh_deformation;
using guest::r32;

namespace {

constexpr uint32_t kReleaseEvent = 4;
constexpr uint32_t kPointNameLength = 32;
constexpr uint32_t kDeformNodeCountB = 116;  // count of a list B node of kind 4

// Entry j of a signed block in pointer form, 0 when there is none.
uint32_t entry_address(const uint8_t* base, uint32_t block, int32_t j) {
  if (!signed_as(base, block, kDeformationSignature)) return 0;
  if (guest::load_u32(base, block + offsetof(DeformationBlock, prepared)) == 0 || j < 0 ||
      j >= block_count(base, block)) {
    return 0;
  }
  const uint32_t entries = guest::load_u32(base, block + offsetof(DeformationBlock, entries));
  return guest::load_u32(base, entries + 4 * static_cast<uint32_t>(j));
}

uint32_t load(const uint8_t* base, uint32_t record, uint32_t offset) {
  return guest::load_u32(base, record + offset);
}

constexpr uint32_t kForm = offsetof(DeformationDataBlock, prepared);
constexpr uint32_t kTableWord = offsetof(DeformationDataBlock, entries);
constexpr uint32_t kExtraWord = offsetof(DeformationDataBlock, link_table);

// The extra block exists from version 2 on when its word is set.
bool has_extra(const uint8_t* base, uint32_t block) {
  return load(base, block, offsetof(DeformationDataBlock, version)) >= 2 &&
         load(base, block, kExtraWord) != 0;
}

// A reference word of a record: an offset from origin in offset form, an
// address in pointer form.
uint32_t reference(const uint8_t* base, uint32_t word_address, bool offsets, uint32_t origin) {
  const uint32_t word = guest::load_u32(base, word_address);
  return offsets ? origin + word : word;
}

// Converts the table reference at record + word and its count elements from
// offsets from the record to addresses.
void convert_table(uint8_t* base, uint32_t record, uint32_t word, uint32_t count) {
  const uint32_t table = record + load(base, record, word);
  guest::store_u32(base, record + word, table);
  for (uint32_t i = 0; i < count; ++i) {
    guest::store_u32(base, table + 4 * i, record + load(base, table, 4 * i));
  }
}

// Walks a node list from its head: a non-zero next word is an offset from
// the head in offset form, an address in pointer form.
template <class Visit>
void walk_list(const uint8_t* base, uint32_t head, bool offsets, DeformList list, Visit visit) {
  const uint32_t next_word = kDeformNextWord[static_cast<uint32_t>(list)];
  for (uint32_t node = head; node != 0;) {
    visit(node);
    const uint32_t next = guest::load_u32(base, node + next_word);
    node = next == 0 ? 0 : (offsets ? head + next : next);
  }
}

// Head of an entry's list (0 = empty), in either form.
uint32_t list_head(const uint8_t* base, uint32_t entry, uint32_t word, bool offsets) {
  const uint32_t head = load(base, entry, word);
  return head == 0 ? 0 : (offsets ? entry + head : head);
}

// Work-memory bytes of an entry, in either form; 0 for no entry or a bad
// signature. The areas follow one another in this order: the shape's
// first-count areas, list A, the shape's second-count areas, list B, list C.
uint32_t entry_work_bytes(const uint8_t* base, uint32_t entry) {
  if (!signed_as(base, entry, kEntrySignature)) return 0;
  const bool offsets = load(base, entry, kEntryForm) == 0;
  const uint32_t shape = reference(base, entry + kEntryShape, offsets, entry);
  // Counts of 0 or less (and no shape record) size nothing, as the layout
  // lays out nothing for them.
  const auto shape_count = [&](uint32_t word) {
    return shape == 0 ? 0 : deform_count(static_cast<int32_t>(load(base, shape, word)));
  };
  uint32_t size = 368 + 128 * shape_count(kShapeFirstCount);
  const auto add_list = [&](uint32_t word, DeformList list, auto count_of) {
    walk_list(base, list_head(base, entry, word, offsets), offsets, list, [&](uint32_t node) {
      size += deform_node_bytes(list, guest::load_u32(base, node), count_of(node));
    });
  };
  add_list(kEntryListA, DeformList::A, [](uint32_t) { return 0u; });
  size = align16(align16(size) + 48 * shape_count(kShapeSecondCount));
  add_list(kEntryListB, DeformList::B,
           [&](uint32_t node) { return load(base, node, kDeformNodeCountB); });
  size = align16(size);
  const uint32_t largest = largest_link_entries(base, entry, offsets);
  add_list(kEntryListC, DeformList::C, [&](uint32_t) { return largest; });
  return align16(size);
}

// Walks the node list of each sub-entry of list mode 1 of an extra block.
template <class Visit>
void walk_sub_entries(const uint8_t* base, uint32_t extra, bool offsets, Visit visit) {
  const uint32_t count = load(base, extra, kExtraCount);
  const uint32_t table = reference(base, extra + kExtraTable, offsets, extra);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t sub = reference(base, table + 4 * i, offsets, extra);
    visit(sub);
  }
}

// Work-memory bytes of an extra block, in either form.
uint32_t extra_work_bytes(const uint8_t* base, uint32_t extra) {
  if (!signed_as(base, extra, kExtraSignature)) return 0;
  const bool offsets = load(base, extra, kExtraForm) == 0;
  uint32_t size = 0;
  walk_sub_entries(base, extra, offsets, [&](uint32_t sub) {
    size = align16(size);
    if (load(base, sub, kSubListMode) == 1) {
      const bool sub_offsets = load(base, sub, kSubForm) == 0;
      const uint32_t head = reference(base, sub + kSubListHead, sub_offsets, sub);
      walk_list(base, head, sub_offsets, DeformList::Extra, [&](uint32_t node) {
        size += deform_node_bytes(DeformList::Extra, guest::load_u32(base, node), 0);
      });
    }
    size = align16(size);
  });
  return size;
}

// Work-memory bytes of a block, in either form.
uint32_t block_work_bytes(const uint8_t* base, uint32_t block) {
  if (!signed_as(base, block, kBlockSignature)) return 0;
  const bool offsets = load(base, block, kForm) == 0;
  uint32_t total = 0;
  for (int32_t i = 0; i < block_count(base, block); ++i) {
    const uint32_t entry =
        offsets ? block + guest::load_u32(base, block + load(base, block, kTableWord) +
                                                    4 * static_cast<uint32_t>(i))
                : entry_address(base, block, i);
    total += entry_work_bytes(base, entry);
  }
  if (has_extra(base, block)) {
    total += extra_work_bytes(base, reference(base, block + kExtraWord, offsets, block));
  }
  return total;
}

bool same_name(const uint8_t* base, uint32_t a, uint32_t b, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t x = guest::load_u8(base, a + i);
    if (x != guest::load_u8(base, b + i)) return false;
    if (x == 0) return true;
  }
  return true;
}

}  // namespace

// Work-memory bytes of block r3: the sum of its entries' sizes plus the
// extra block's; 0 for no block or a bad signature. Either form.
PPC_FUNC_IMPL(__imp__sub_82491C68) { ctx.r3 = block_work_bytes(base, r32(ctx.r3)); }

// Converts block r3 to pointer form (when it is still in offset form) and
// lays out its work memory r4: each entry in table order gets the bytes its
// sizing reports, then the extra block its areas. r3 = the form word
// afterwards, 0 for no block or a bad signature.
PPC_FUNC_IMPL(__imp__sub_82491D90) {
  const uint32_t block = r32(ctx.r3);
  uint32_t cursor = r32(ctx.r4);
  if (!signed_as(base, block, kBlockSignature)) {
    ctx.r3 = 0;
    return;
  }
  if (load(base, block, kForm) == 0) {
    const int32_t count = block_count(base, block);
    convert_table(base, block, kTableWord, count < 0 ? 0 : static_cast<uint32_t>(count));
    if (has_extra(base, block)) {
      guest::store_u32(base, block + kExtraWord, block + load(base, block, kExtraWord));
    }
    guest::store_u32(base, block + kForm, 1);
  }
  for (int32_t i = 0; i < block_count(base, block); ++i) {
    const uint32_t entry = entry_address(base, block, i);
    ctx.r3 = entry;
    ctx.r4 = cursor;
    sub_824928A0(ctx, base);
    cursor += entry_work_bytes(base, entry);
  }
  if (has_extra(base, block)) {
    ctx.r3 = load(base, block, kExtraWord);
    ctx.r4 = cursor;
    sub_82492290(ctx, base);
  }
  ctx.r3 = load(base, block, kForm);
}

// Release event of block r3: every signed entry whose control record has an
// event routine gets (r3 = 4, r4 = entry, r5 = the routine's user data).
// r3 = 1 for a signed block, else 0.
PPC_FUNC_IMPL(__imp__sub_82491ED8) {
  const uint32_t block = r32(ctx.r3);
  if (!signed_as(base, block, kDeformationSignature)) {
    ctx.r3 = 0;
    return;
  }
  for (int32_t j = 0; j < block_count(base, block); ++j) {
    const uint32_t entry = entry_address(base, block, j);
    if (!signed_as(base, entry, kSimulationSignature)) continue;
    const uint32_t control = guest::load_u32(base, entry + offsetof(DeformUnit, settings));
    if (control == 0) continue;
    const uint32_t routine = guest::load_u32(base, control + kControlRoutine);
    if (routine == 0) continue;
    ctx.r3 = kReleaseEvent;
    ctx.r4 = entry;
    ctx.r5 = guest::load_u32(base, control + kControlUserData);
    guest::call_indirect(ctx, base, routine);
  }
  ctx.r3 = 1;
}

// Entry r4 of block r3: its address when the block is signed, in pointer
// form and 0 <= r4 < its count; else 0.
PPC_FUNC_IMPL(__imp__sub_82492000) {
  ctx.r3 = entry_address(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)));
}

// The LinkPointTable of block r3 (layout version above 1), else 0.
PPC_FUNC_IMPL(__imp__sub_82492088) {
  const uint32_t block = r32(ctx.r3);
  uint32_t table = 0;
  if (signed_as(base, block, kDeformationSignature) &&
      guest::load_u32(base, block + offsetof(DeformationBlock, version)) > 1) {
    table = guest::load_u32(base, block + offsetof(DeformationBlock, link_table));
  }
  ctx.r3 = table;
}

// The first named point of table r3 whose name is the text r4 (32 characters
// at most); 0 for no table or name, a bad signature or an empty table.
PPC_FUNC_IMPL(__imp__sub_824924F0) {
  const uint32_t table = r32(ctx.r3);
  const uint32_t name = r32(ctx.r4);
  ctx.r3 = 0;
  if (table == 0 || name == 0 || !signed_as(base, table, kLinkPointSignature)) return;
  const auto& t = guest::at<LinkPointTable>(base, table);
  if (t.count.get() == 0 || t.enabled.get() == 0) return;
  for (uint32_t i = 0; i < t.count.get(); ++i) {
    const uint32_t point = guest::load_u32(base, t.points.get() + 4 * i);
    if (point == 0 || guest::load_u32(base, point + kPointNamed) != 1) continue;
    if (same_name(base, point + kPointName, name, kPointNameLength)) {
      ctx.r3 = point;
      return;
    }
  }
}

// Work-memory bytes of entry r3, in either form; 0 for no entry or a bad
// signature.
PPC_FUNC_IMPL(__imp__sub_824925C0) { ctx.r3 = entry_work_bytes(base, r32(ctx.r3)); }

// Work-memory bytes of extra block r3, in either form; 0 for no extra block
// or a bad signature.
PPC_FUNC_IMPL(__imp__sub_82492110) { ctx.r3 = extra_work_bytes(base, r32(ctx.r3)); }

// Converts extra block r3 to pointer form (when still in offset form) and
// lays out its work areas from cursor r4: every node of kinds 1-9 of a
// sub-entry of list mode 1 gets its own zero-filled 320-byte area, its
// address stored in the node's word for its kind. r3 = 1, or 0 for no extra
// block or a bad signature.
PPC_FUNC_IMPL(__imp__sub_82492290) {
  const uint32_t extra = r32(ctx.r3);
  uint32_t cursor = r32(ctx.r4);
  if (!signed_as(base, extra, kExtraSignature)) {
    ctx.r3 = 0;
    return;
  }
  if (load(base, extra, kExtraForm) == 0) {
    convert_table(base, extra, kExtraTable, load(base, extra, kExtraCount));
    walk_sub_entries(base, extra, false, [&](uint32_t sub) {
      if (load(base, sub, kSubForm) != 0) return;
      const uint32_t head = sub + load(base, sub, kSubListHead);
      guest::store_u32(base, sub + kSubListHead, head);
      if (load(base, sub, kSubListMode) == 1) {
        uint32_t position = 0;
        for (uint32_t node = head; node != 0; ++position) {
          guest::store_u32(base, node + kSubNodePosition, position);
          for (const uint32_t word : {kDeformNextWord[3], kSubNodeReference}) {
            const uint32_t value = load(base, node, word);
            if (value != 0) guest::store_u32(base, node + word, head + value);
          }
          node = load(base, node, kDeformNextWord[3]);
        }
      }
      guest::store_u32(base, sub + kSubForm, 1);
    });
    guest::store_u32(base, extra + kExtraForm, 1);
  }
  cursor = align16(cursor);
  walk_sub_entries(base, extra, false, [&](uint32_t sub) {
    if (load(base, sub, kSubListMode) != 1) return;
    walk_list(base, load(base, sub, kSubListHead), false, DeformList::Extra, [&](uint32_t node) {
      cursor = lay_out_deform_node(base, DeformList::Extra, node, guest::load_u32(base, node), 0,
                                   cursor);
    });
    cursor = align16(cursor);
  });
  ctx.r3 = 1;
}
