// Attaching the draw part and the animator set to a channel store. Both keep
// one record per block of the store (a DrawBinding, a TargetAnimator) in a
// dense table paired with the store's dense blocks by position, and index the
// records by the blocks' part index. Part and store name each other, and so
// do a record and its block; every link is cleared on both sides. The two
// parts share one engine and differ in the few steps their PartKind names.
#include "render/model_library/curve_records.h"
#include "render/model_library/model_library.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

struct PartKind {
  uint32_t store_word;                        // the store's link to this kind of part: +4 or +8
  uint32_t record_size;                       // 12 or 16
  uint32_t record_table;                      // the record's per-channel table: +4 or +12
  bool counts_from_store;                     // table sizes from the store's slots, else own slots
  uint32_t own_dense_slot, own_indexed_slot;  // the counts the attach loop asks
  PPCFunc* unlink_from_store;
  PPCFunc* link_and_pair;
  PPCFunc* link_and_build;
  PPCFunc* create_records;
  PPCFunc* release_records;
  PPCFunc* detach;
  PPCFunc* pair;
  PPCFunc* unpair;
  PPCFunc* clean_up;
};

const PartKind kDrawPartKind{4,
                             sizeof(DrawBinding),
                             4,
                             false,
                             kDrawPartDenseCount,
                             kDrawPartIndexedCount,
                             sub_82762C38,
                             sub_8275FCA0,
                             sub_8275FAC8,
                             sub_8275F898,
                             sub_8275F9A8,
                             sub_8275FC18,
                             sub_8275F5D8,
                             sub_8275F708,
                             sub_8275F778};
const PartKind kAnimatorSetKind{8,
                                sizeof(TargetAnimator),
                                12,
                                true,
                                kAnimatorDenseCount,
                                kAnimatorIndexedCount,
                                sub_82762CB8,
                                sub_82761F80,
                                sub_82761DA8,
                                sub_827619A8,
                                sub_82761AC0,
                                sub_82761EF8,
                                sub_82761730,
                                sub_827617F8,
                                sub_82761888};

bool is_animator(const PartKind& kind) { return &kind == &kAnimatorSetKind; }

uint32_t run(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t r3, uint32_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t dense_entry(const uint8_t* base, uint32_t owner, uint32_t k) {
  return guest::load_u32(base, guest::load_u32(base, owner + 8) + 4 * k);
}

// Clears the curve records of an animator (releasing their curves and
// blocks) and zeroes its per-channel table.
void clear_animator(PPCContext& ctx, uint8_t* base, uint32_t animator) {
  auto& a = guest::at<TargetAnimator>(base, animator);
  for (uint32_t record = a.first; record != 0;) {
    const uint32_t next = guest::at<CurveRecord>(base, record).next;
    destroy_curve_record(ctx, base, record);
    record = next;
  }
  a.first = 0;
  if (a.block == 0) return;
  const uint32_t channels = guest::at<ChannelBlock>(base, a.block).count;
  if (channels != 0 && a.channels != 0) guest::fill_guest(base, a.channels, 0, 4 * channels);
}

// Releases the first count records of the part's dense table the way the
// release of all records does, then the table.
void release_records(PPCContext& ctx, uint8_t* base, const PartKind& kind, uint32_t part,
                     uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t entry = guest::load_u32(base, part + 8) + 4 * k;
    const uint32_t record = guest::load_u32(base, entry);
    if (record == 0) continue;
    if (is_animator(kind)) clear_animator(ctx, base, record);
    release_library_word(base, record + kind.record_table);
    run(ctx, base, kind.unpair, record);
    release_library_block(base, record);
    guest::store_u32(base, entry, 0);
  }
  release_library_word(base, part + 8);
}

// Attach (slot 2): r4 = store. Links and pairs, then indexes every record by
// its block's part index; r3 = 1, or 0 when the link failed or a part index
// lies beyond the indexed table (the other records are still indexed).
void attach(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t part = guest::r32(ctx.r3);
  const uint32_t store = guest::r32(ctx.r4);
  bool ok = (run(ctx, base, kind.link_and_pair, part, store) & 0xFF) != 0;
  if (!ok) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t count = call_slot_u32(ctx, base, part, kind.own_dense_slot);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t record = dense_entry(base, part, k);
    const uint32_t index = guest::at<ChannelBlock>(base, guest::load_u32(base, record)).part;
    if (index < call_slot_u32(ctx, base, part, kind.own_indexed_slot)) {
      guest::store_u32(base, guest::load_u32(base, part + 16) + 4 * index, record);
    } else {
      ok = false;
    }
  }
  ctx.r3 = ok ? 1 : 0;
}

// Link both ways and pair: r4 = store or 0. The store drops the part of this
// kind it had and names this one; the part links to the store, builds its
// records and pairs record k with the store's dense block k. r3 = 1 or 0.
void link_and_pair(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t part = guest::r32(ctx.r3);
  const uint32_t store = guest::r32(ctx.r4);
  ctx.r3 = 0;
  if (part == 0 && store == 0) return;
  if (store != 0 && guest::load_u32(base, store + kind.store_word) != part) {
    run(ctx, base, kind.unlink_from_store, store);
    guest::store_u32(base, store + kind.store_word, part);
  }
  if (part == 0) {
    ctx.r3 = 0;
    return;
  }
  if (store == 0) {
    run(ctx, base, kind.link_and_build, part, 0);
    ctx.r3 = 0;
    return;
  }
  bool ok = (run(ctx, base, kind.link_and_build, part, store) & 0xFF) != 0;
  if (ok) {
    const uint32_t count = call_slot_u32(ctx, base, store, kStoreDenseCount);
    for (uint32_t k = 0; k < count && ok; ++k) {
      const uint32_t record = dense_entry(base, part, k);
      const uint32_t block =
          guest::load_u32(base, guest::at<ChannelStore>(base, store).dense + 4 * k);
      if (is_animator(kind)) {
        guest::at<TargetAnimator>(base, record).remove_when_finished = 1;
      } else {
        guest::at<DrawBinding>(base, record).active = 0;
      }
      ok = (run(ctx, base, kind.pair, record, block) & 0xFF) != 0;
    }
  }
  ctx.r3 = ok ? 1 : 0;
}

// Link and build tables: r4 = store or 0. A part already linked to the store
// keeps everything (r3 = 1, or 0 for no store). Otherwise it detaches, links
// to the store and builds one record per dense block and an empty indexed
// table of the store's part count; r3 = 1, or 0 on failure or for no store.
void link_and_build(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t part = guest::r32(ctx.r3);
  const uint32_t store = guest::r32(ctx.r4);
  if (guest::load_u32(base, part + 4) == store) {
    ctx.r3 = store != 0 ? 1 : 0;
    return;
  }
  run(ctx, base, kind.detach, part);
  guest::store_u32(base, part + 4, store);
  ctx.r3 = 0;
  if (store == 0) return;
  const uint32_t count_owner = kind.counts_from_store ? store : part;
  const uint32_t dense_slot = kind.counts_from_store ? kStoreDenseCount : kDrawPartDenseCount;
  const uint32_t indexed_slot = kind.counts_from_store ? kStoreIndexedCount : kDrawPartIndexedCount;
  const uint32_t count = call_slot_u32(ctx, base, count_owner, dense_slot);
  if (run(ctx, base, kind.create_records, part, count) == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t parts = call_slot_u32(ctx, base, count_owner, indexed_slot);
  release_library_word(base, part + 16);
  if (parts != 0) {
    const uint32_t table = library_allocate_table(ctx, base, parts);
    guest::store_u32(base, part + 16, table);
    if (table == 0) {
      ctx.r3 = 0;
      return;
    }
  }
  ctx.r3 = 1;
}

// Create r4 records (all links 0), releasing the present ones; r3 = 1, or 0
// with no records left when an allocation fails.
void create_records(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t part = guest::r32(ctx.r3);
  const uint32_t count = guest::r32(ctx.r4);
  run(ctx, base, kind.release_records, part);
  auto& p = guest::at<DrawPart>(base, part);
  ctx.r3 = 1;
  if (count == 0) {
    p.dense_count = 0;
    return;
  }
  p.dense = library_allocate_table(ctx, base, count);
  if (p.dense == 0) {
    p.dense_count = 0;
    ctx.r3 = 0;
    return;
  }
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t record = library_allocate(ctx, base, kObjectHeap, kind.record_size);
    if (record != 0) {
      guest::fill_guest(base, record, 0, kind.record_size);
      if (is_animator(kind)) guest::at<TargetAnimator>(base, record).remove_when_finished = 1;
    }
    guest::store_u32(base, p.dense + 4 * k, record);
    if (record == 0) {
      release_records(ctx, base, kind, part, k);
      p.dense_count = 0;
      ctx.r3 = 0;
      return;
    }
  }
  p.dense_count = count;
  ctx.r3 = 1;
}

// Release all records and the dense table; the count is 0.
void release_all_records(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t part = guest::r32(ctx.r3);
  auto& p = guest::at<DrawPart>(base, part);
  if (p.dense != 0) {
    const int32_t count = static_cast<int32_t>(p.dense_count.get());
    release_records(ctx, base, kind, part, count > 0 ? static_cast<uint32_t>(count) : 0);
  }
  p.dense_count = 0;
}

// Detach from the linked store: records and indexed table released, the link
// cleared, and the store unlinks its side (its blocks drop their records).
void detach(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t part = guest::r32(ctx.r3);
  const uint32_t store = guest::load_u32(base, part + 4);
  if (store == 0) return;
  run(ctx, base, kind.release_records, part);
  release_library_word(base, part + 16);
  guest::store_u32(base, part + 4, 0);
  run(ctx, base, kind.unlink_from_store, store);
}

// Clean-up: records and indexed table released (the animator set releases
// its table first), then detached.
void clean_up(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t part = guest::r32(ctx.r3);
  if (is_animator(kind)) release_library_word(base, part + 16);
  run(ctx, base, kind.release_records, part);
  if (!is_animator(kind)) release_library_word(base, part + 16);
  run(ctx, base, kind.detach, part);
}

// Complete destructor: clean-up between the class tables of the part and of
// its interface.
void destroy(PPCContext& ctx, uint8_t* base, const PartKind& kind, uint32_t class_table,
             uint32_t base_class_table) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t part = guest::r32(ctx.r3);
  guest::store_u32(base, part, class_table);
  run(ctx, base, kind.clean_up, part);
  guest::store_u32(base, part, base_class_table);
}

// Releasing destructor (slot 0): clean-up, then the part's own block goes
// back by the release rule; nothing for r3 = 0.
void release(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  const uint32_t part = guest::r32(ctx.r3);
  if (part == 0) return;
  guest::Frame frame(ctx, base, 96);
  run(ctx, base, kind.clean_up, part);
  release_library_block(base, part);
}

// Unpairs a record from its block and walks on to whatever the block named,
// clearing each link on both sides; an animator drops its curve records
// first, while it still names its block.
void unpair(PPCContext& ctx, uint8_t* base, const PartKind& kind, uint32_t block_word) {
  uint32_t record = guest::r32(ctx.r3);
  if (guest::load_u32(base, record) == 0) return;
  guest::Frame frame(ctx, base, 96);
  for (;;) {
    const uint32_t block = guest::load_u32(base, record);
    if (is_animator(kind)) clear_animator(ctx, base, record);
    release_library_word(base, record + kind.record_table);
    guest::store_u32(base, record, 0);
    const uint32_t other = guest::load_u32(base, block + block_word);
    if (other == 0) return;
    guest::store_u32(base, block + block_word, 0);
    if (guest::load_u32(base, other) == 0) return;
    record = other;
  }
}

// Pairs a record with a block (or none): r3 = record, r4 = block. A record
// already paired with the block keeps everything (r3 = 1). Otherwise the
// record is unpaired, names the block and gets a per-channel table (0xFF
// bytes for a draw binding, zero for an animator), and the block names the
// record, dropping the record it named before. r3 = 1, or 0 for no block or
// when the table cannot be allocated (the pairing is made all the same).
void pair(PPCContext& ctx, uint8_t* base, const PartKind& kind) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t block = guest::r32(ctx.r4);
  if (guest::load_u32(base, record) == block) {
    ctx.r3 = block != 0 ? 1 : 0;
    return;
  }
  run(ctx, base, kind.unpair, record);
  guest::store_u32(base, record, block);
  if (block == 0) {
    ctx.r3 = 0;
    return;
  }
  if (!is_animator(kind)) release_library_word(base, record + kind.record_table);
  bool ok = true;
  const uint32_t channels = guest::at<ChannelBlock>(base, block).count;
  if (channels != 0) {
    const uint32_t table =
        library_allocate_table(ctx, base, channels, is_animator(kind) ? 0x00 : 0xFF);
    guest::store_u32(base, record + kind.record_table, table);
    ok = table != 0;
  }
  if (is_animator(kind)) {
    run(ctx, base, sub_827627C0, block, record);
  } else {
    auto& b = guest::at<ChannelBlock>(base, block);
    if (b.binding != record) {
      const uint32_t previous = b.binding;
      if (previous != 0) {
        b.binding = 0;
        run(ctx, base, kind.unpair, previous);
      }
      b.binding = record;
    }
  }
  ctx.r3 = ok ? 1 : 0;
}

}  // namespace

// DrawPart slot 2: attaches the draw part r3 to the store r4 (or detaches for
// r4 = 0); r3 = 1 when every binding is paired and indexed.
PPC_FUNC_IMPL(__imp__sub_8275F7E8) { attach(ctx, base, kDrawPartKind); }
// AnimatorSet slot 2: the same for the animator set r3.
PPC_FUNC_IMPL(__imp__sub_827618F8) { attach(ctx, base, kAnimatorSetKind); }

// Links the draw part r3 and the store r4 both ways and pairs its bindings.
PPC_FUNC_IMPL(__imp__sub_8275FCA0) { link_and_pair(ctx, base, kDrawPartKind); }
// Links the animator set r3 and the store r4 both ways and pairs its
// animators (each removing finished records).
PPC_FUNC_IMPL(__imp__sub_82761F80) { link_and_pair(ctx, base, kAnimatorSetKind); }

// Links the draw part r3 to the store r4 and builds its tables, sized by its
// own count slots.
PPC_FUNC_IMPL(__imp__sub_8275FAC8) { link_and_build(ctx, base, kDrawPartKind); }
// Links the animator set r3 to the store r4 and builds its tables, sized by
// the store's count slots.
PPC_FUNC_IMPL(__imp__sub_82761DA8) { link_and_build(ctx, base, kAnimatorSetKind); }

// Creates r4 empty draw bindings for the draw part r3.
PPC_FUNC_IMPL(__imp__sub_8275F898) { create_records(ctx, base, kDrawPartKind); }
// Creates r4 empty target animators (removing finished records) for the
// animator set r3.
PPC_FUNC_IMPL(__imp__sub_827619A8) { create_records(ctx, base, kAnimatorSetKind); }

// Releases every draw binding of the draw part r3 and its dense table.
PPC_FUNC_IMPL(__imp__sub_8275F9A8) { release_all_records(ctx, base, kDrawPartKind); }
// Releases every target animator of the animator set r3 (with its curve
// records) and its dense table.
PPC_FUNC_IMPL(__imp__sub_82761AC0) { release_all_records(ctx, base, kAnimatorSetKind); }

// Detaches the draw part r3 from its store.
PPC_FUNC_IMPL(__imp__sub_8275FC18) { detach(ctx, base, kDrawPartKind); }
// Detaches the animator set r3 from its store.
PPC_FUNC_IMPL(__imp__sub_82761EF8) { detach(ctx, base, kAnimatorSetKind); }

// Clean-up of the draw part r3.
PPC_FUNC_IMPL(__imp__sub_8275F778) { clean_up(ctx, base, kDrawPartKind); }
// Clean-up of the animator set r3.
PPC_FUNC_IMPL(__imp__sub_82761888) { clean_up(ctx, base, kAnimatorSetKind); }

// DrawPart complete destructor: r3 = the part.
PPC_FUNC_IMPL(__imp__sub_8275EC80) {
  destroy(ctx, base, kDrawPartKind, kDrawPartClassTable, kDrawPartBaseClassTable);
}
// AnimatorSet complete destructor: r3 = the set.
PPC_FUNC_IMPL(__imp__sub_82760970) {
  destroy(ctx, base, kAnimatorSetKind, kAnimatorSetClassTable, kAnimatorSetBaseClassTable);
}

// DrawPart release (slot 0): r3 = the part or 0.
PPC_FUNC_IMPL(__imp__sub_8275E908) { release(ctx, base, kDrawPartKind); }
// AnimatorSet release (slot 0): r3 = the set or 0.
PPC_FUNC_IMPL(__imp__sub_8275FFD8) { release(ctx, base, kAnimatorSetKind); }

// Pairs the draw binding r3 with the channel block r4.
PPC_FUNC_IMPL(__imp__sub_8275F5D8) { pair(ctx, base, kDrawPartKind); }
// Pairs the target animator r3 with the channel block r4; the block's side
// goes through its animator link.
PPC_FUNC_IMPL(__imp__sub_82761730) { pair(ctx, base, kAnimatorSetKind); }

// Unpairs the draw binding r3 from its block, both sides.
PPC_FUNC_IMPL(__imp__sub_8275F708) { unpair(ctx, base, kDrawPartKind, 0); }
// Unpairs the target animator r3 from its block, both sides, dropping its
// curve records.
PPC_FUNC_IMPL(__imp__sub_827617F8) { unpair(ctx, base, kAnimatorSetKind, 4); }

// Clears the target animator r3: destroys all its curve records and zeroes
// its per-channel table.
PPC_FUNC_IMPL(__imp__sub_82761500) {
  guest::Frame frame(ctx, base, 96);
  clear_animator(ctx, base, guest::r32(ctx.r3));
}

// AnimatorSet slot 24: clears every dense target animator of the set r3
// (r4 is not read).
PPC_FUNC_IMPL(__imp__sub_827607F8) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t set = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < call_slot_u32(ctx, base, set, kAnimatorDenseCount); ++k) {
    run(ctx, base, sub_82761500, dense_entry(base, set, k));
  }
}

// AnimatorSet slot 25: clears target animator r4 of the set r3 when the set
// has it.
PPC_FUNC_IMPL(__imp__sub_82760850) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t set = guest::r32(ctx.r3);
  const uint32_t index = guest::r32(ctx.r4);
  ctx.r4 = index;
  if (call_slot_u32(ctx, base, set, kAnimatorExists) == 0) return;
  run(ctx, base, sub_82761500,
      guest::load_u32(base, guest::at<AnimatorSet>(base, set).indexed + 4 * index));
}
