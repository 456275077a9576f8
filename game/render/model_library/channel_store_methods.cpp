// Queries and value access of the channel store. Blocks are reached by part
// index through the indexed table or by position through the dense table;
// a block that does not exist answers as one channel holding the unit value
// (every further channel reads the zero coefficient). Every write of a value
// marks its block changed.
#include "render/model_library/model_library.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

uint32_t indexed_block(uint8_t* base, uint32_t store, uint32_t i) {
  return guest::load_u32(base, guest::at<ChannelStore>(base, store).indexed + 4 * i);
}

uint32_t dense_block(uint8_t* base, uint32_t store, uint32_t k) {
  return guest::load_u32(base, guest::at<ChannelStore>(base, store).dense + 4 * k);
}

uint32_t value_address(uint8_t* base, uint32_t block, uint32_t j) {
  return guest::at<ChannelBlock>(base, block).values + 4 * j;
}

void write_value(uint8_t* base, uint32_t block, uint32_t j, double value) {
  guest::store_f32(base, value_address(base, block, j), static_cast<float>(value));
  guest::at<ChannelBlock>(base, block).changed = 1;
}

// The store's own answer whether indexed block i exists (slot 16).
bool block_exists(PPCContext& ctx, uint8_t* base, uint32_t store, uint32_t i) {
  ctx.r4 = i;
  return call_slot_u32(ctx, base, store, kStoreBlockExists) != 0;
}

// Block i exists and has a channel j.
bool channel_exists(PPCContext& ctx, uint8_t* base, uint32_t store, uint32_t i, uint32_t j) {
  return block_exists(ctx, base, store, i) &&
         j < guest::at<ChannelBlock>(base, indexed_block(base, store, i)).count;
}

}  // namespace

// r3 = store, r4 = part index i, r5 = channel j, f1 = value: writes the value
// and marks the block changed. Block and channel must exist.
PPC_FUNC_IMPL(__imp__sub_82762220) {
  write_value(base, indexed_block(base, guest::r32(ctx.r3), guest::r32(ctx.r4)), guest::r32(ctx.r5),
              ctx.f1);
}

// r3 = store, r4 = i, r5 = j: f1 = the value. Block and channel must exist.
PPC_FUNC_IMPL(__imp__sub_82762248) {
  const uint32_t block = indexed_block(base, guest::r32(ctx.r3), guest::r32(ctx.r4));
  ctx.f1 =
      static_cast<double>(guest::load_f32(base, value_address(base, block, guest::r32(ctx.r5))));
}

// r3 = store, r4 = i, r5 = j, f1 = value: writes the value and marks the block
// changed when block i has a channel j; otherwise nothing changes.
PPC_FUNC_IMPL(__imp__sub_82762268) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t store = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  const uint32_t j = guest::r32(ctx.r5);
  const double value = ctx.f1;
  if (!channel_exists(ctx, base, store, i, j)) return;
  write_value(base, indexed_block(base, store, i), j, value);
}

// Slot 7: r3 = store, r4 = i, r5 = j: f1 = value j of block i, the zero
// coefficient past its channels; a missing block reads the unit value on
// channel 0 and the zero coefficient elsewhere.
PPC_FUNC_IMPL(__imp__sub_827622E0) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t store = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  const uint32_t j = guest::r32(ctx.r5);
  uint32_t source = j == 0 ? kLibraryUnit : kLibraryZero;
  if (block_exists(ctx, base, store, i)) {
    const uint32_t block = indexed_block(base, store, i);
    source = j < guest::at<ChannelBlock>(base, block).count ? value_address(base, block, j)
                                                            : kLibraryZero;
  }
  ctx.f1 = static_cast<double>(guest::load_f32(base, source));
}

// Slot 10: r3 = store, r4 = k: r3 = the part index of dense block k, or
// 0xFFFFFFFF when there is no such block.
PPC_FUNC_IMPL(__imp__sub_82762368) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  const uint32_t k = guest::r32(ctx.r4);
  uint64_t part = guest::sign_extend(-1);
  if (k < call_slot_u32(ctx, base, store, kStoreDenseCount)) {
    const uint32_t block = dense_block(base, store, k);
    if (block != 0) part = guest::at<ChannelBlock>(base, block).part;
  }
  ctx.r3 = part;
}

// Slot 11: r3 = store, r4 = i: r3 = the channel count of block i, 1 for a
// missing block.
PPC_FUNC_IMPL(__imp__sub_82762418) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  ctx.r3 = block_exists(ctx, base, store, i)
               ? guest::at<ChannelBlock>(base, indexed_block(base, store, i)).count.get()
               : 1u;
}

// r3 = store: clears the changed flag of every dense block.
PPC_FUNC_IMPL(__imp__sub_82762480) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < call_slot_u32(ctx, base, store, kStoreDenseCount); ++k) {
    guest::at<ChannelBlock>(base, dense_block(base, store, k)).changed = 0;
  }
}

// r3 = store, r4 = i: r3 = the changed flag of block i, which must exist.
PPC_FUNC_IMPL(__imp__sub_827624E8) {
  ctx.r3 =
      guest::at<ChannelBlock>(base, indexed_block(base, guest::r32(ctx.r3), guest::r32(ctx.r4)))
          .changed;
}

// r3 = store: r3 = the first non-zero changed flag among the dense blocks,
// else 0.
PPC_FUNC_IMPL(__imp__sub_82762500) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  uint8_t changed = 0;
  for (uint32_t k = 0; changed == 0 && k < call_slot_u32(ctx, base, store, kStoreDenseCount); ++k) {
    changed = guest::at<ChannelBlock>(base, dense_block(base, store, k)).changed;
  }
  ctx.r3 = changed;
}

// Slot 16: r3 = store, r4 = i: r3 = 1 when indexed block i exists, else 0.
PPC_FUNC_IMPL(__imp__sub_82762590) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  ctx.r3 =
      i < call_slot_u32(ctx, base, store, kStoreIndexedCount) && indexed_block(base, store, i) != 0
          ? 1
          : 0;
}

// Slot 15: r3 = store, r4 = i, r5 = j: r3 = 1 when block i has a channel j.
PPC_FUNC_IMPL(__imp__sub_82762618) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  ctx.r3 = channel_exists(ctx, base, store, guest::r32(ctx.r4), guest::r32(ctx.r5)) ? 1 : 0;
}

// Passes the call on unchanged to slot 5 of the same store.
PPC_FUNC_IMPL(__imp__sub_827626B8) {
  guest::call_table_slot(ctx, base, guest::load_u32(base, guest::r32(ctx.r3)), 5);
}

// ChannelStoreBase destructor step: r3 = object; stores the interface's class
// table.
PPC_FUNC_IMPL(__imp__sub_827621A0) {
  guest::store_u32(base, guest::r32(ctx.r3), kChannelStoreBaseClassTable);
}
