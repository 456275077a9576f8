// The data holder of a model object keeps the model's model-library data
// block: a prepared tagged block whose entry 0 is the motion table (entry m:
// the channel list of motion m) and entry 1 the key-stream table (entry c:
// the first key of key stream c). Without a block a motion query answers the
// library's constant empty list, as the interface's default does.
#include "render/model_library/model_library.h"
#include "velra_pch.h"

using namespace velra::game;
using velra::game::packed_models::block_count;
using velra::game::packed_models::block_entry;

namespace {

constexpr uint32_t kEmptyChannelList = 0x82063DFC;

// Entry i of a prepared tagged block, or 0 for no block or an index beyond
// its entries.
uint32_t entry_or_zero(uint8_t* base, uint32_t block, uint32_t i) {
  if (block == 0 || i >= block_count(base, block)) return 0;
  return block_entry(base, block, i);
}

// Sub-block s of the holder's data block, or 0 without a block or with fewer
// entries.
uint32_t sub_block(uint8_t* base, uint32_t holder, uint32_t s) {
  return entry_or_zero(base, guest::load_u32(base, holder + 4), s);
}

}  // namespace

// Slot 1: r3 = holder, r4 = data block; the holder keeps the block.
PPC_FUNC_IMPL(__imp__sub_8275E4B0) {
  guest::store_u32(base, guest::r32(ctx.r3) + 4, guest::r32(ctx.r4));
}

// r3 = holder: drops the data block (the block itself is left alone).
PPC_FUNC_IMPL(__imp__sub_8275E4B8) { guest::store_u32(base, guest::r32(ctx.r3) + 4, 0); }

// Slot 5: r3 = holder, r4 = motion index: r3 = that motion's channel list;
// the constant empty list without a data block, 0 when the block has no
// motion table or the motion is beyond it.
PPC_FUNC_IMPL(__imp__sub_8275E4C8) {
  const uint32_t holder = guest::r32(ctx.r3);
  if (guest::load_u32(base, holder + 4) == 0) {
    ctx.r3 = kEmptyChannelList;
    return;
  }
  ctx.r3 = entry_or_zero(base, sub_block(base, holder, 0), guest::r32(ctx.r4));
}

// Slot 7: r3 = holder, r4 = key-stream index: r3 = the stream's first key, or
// 0 without a key-stream table or for a stream beyond it.
PPC_FUNC_IMPL(__imp__sub_8275E520) {
  ctx.r3 = entry_or_zero(base, sub_block(base, guest::r32(ctx.r3), 1), guest::r32(ctx.r4));
}

// r3 = a prepared tagged block or 0, r4 = i: r3 = its entry i, or 0.
PPC_FUNC_IMPL(__imp__sub_8275E570) {
  ctx.r3 = entry_or_zero(base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// r3 = holder: r3 = the word at +24 of the motion table, 0 without one.
PPC_FUNC_IMPL(__imp__sub_8275C570) {
  const uint32_t table = sub_block(base, guest::r32(ctx.r3), 0);
  ctx.r3 = table != 0 ? guest::load_u32(base, table + 24) : 0;
}

// r3 = holder: r3 = the word at +24 of the key-stream table, 0 without one.
PPC_FUNC_IMPL(__imp__sub_8275C5B0) {
  const uint32_t table = sub_block(base, guest::r32(ctx.r3), 1);
  ctx.r3 = table != 0 ? guest::load_u32(base, table + 24) : 0;
}

// r4 = a block or 0 (r3 is not read): r3 = the word at its +24, or 0.
PPC_FUNC_IMPL(__imp__sub_8275C5F0) {
  const uint32_t block = guest::r32(ctx.r4);
  ctx.r3 = block != 0 ? guest::load_u32(base, block + 24) : 0;
}

// DataHolderBase slot 5: r3 = the constant empty channel list.
PPC_FUNC_IMPL(__imp__sub_8275E3B0) { ctx.r3 = kEmptyChannelList; }

// DataHolderBase destructor step: r3 = object; stores the interface's class
// table.
PPC_FUNC_IMPL(__imp__sub_8275E3C0) {
  guest::store_u32(base, guest::r32(ctx.r3), kDataHolderBaseClassTable);
}
