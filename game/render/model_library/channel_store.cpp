// The channel store of a model object: bound to a model it holds one channel
// block per multi-stream part (one float channel per vertex stream) in a
// dense table in part order, and an indexed table that maps every part index
// to its block or 0. The draw part and the animator set link to the store
// and pair one record with each block; both sides of every link are cleared
// together.
#include "render/model_library/model_library.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

uint32_t dense_block(uint8_t* base, uint32_t store, uint32_t k) {
  return guest::load_u32(base, guest::at<ChannelStore>(base, store).dense + 4 * k);
}

// Unbinds the draw binding a block names, clearing the block's side first.
void drop_binding(PPCContext& ctx, uint8_t* base, uint32_t block) {
  auto& b = guest::at<ChannelBlock>(base, block);
  const uint32_t binding = b.binding;
  if (binding == 0) return;
  b.binding = 0;
  ctx.r3 = binding;
  sub_8275F708(ctx, base);
}

// Unbinds the target animator a block names, clearing the block's side first.
void drop_animator(PPCContext& ctx, uint8_t* base, uint32_t block) {
  auto& b = guest::at<ChannelBlock>(base, block);
  const uint32_t animator = b.animator;
  if (animator == 0) return;
  b.animator = 0;
  ctx.r3 = animator;
  sub_827617F8(ctx, base);
}

// Releases the first count entries of the dense table with their links and
// values, then the table itself.
void release_blocks(PPCContext& ctx, uint8_t* base, uint32_t store, uint32_t count) {
  auto& s = guest::at<ChannelStore>(base, store);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t entry = s.dense + 4 * k;
    const uint32_t block = guest::load_u32(base, entry);
    if (block == 0) continue;
    drop_binding(ctx, base, block);
    drop_animator(ctx, base, block);
    release_library_word(base, block + 20);
    guest::at<ChannelBlock>(base, block).count = 0;
    release_library_block(base, block);
    guest::store_u32(base, entry, 0);
  }
  release_library_word(base, store + 20);
}

// Unlinks the part a store word (+4 draw part, +8 animator set) names: the
// store's side is cleared, every dense block drops its record of that part
// and the part detaches itself.
void unlink_part(PPCContext& ctx, uint8_t* base, uint32_t store, uint32_t word,
                 void (*drop)(PPCContext&, uint8_t*, uint32_t), PPCFunc* detach) {
  const uint32_t part = guest::load_u32(base, store + word);
  if (part == 0) return;
  guest::store_u32(base, store + word, 0);
  const uint32_t count = call_slot_u32(ctx, base, store, kStoreDenseCount);
  for (uint32_t k = 0; k < count; ++k) drop(ctx, base, dense_block(base, store, k));
  ctx.r3 = part;
  detach(ctx, base);
}

void reset_store(PPCContext& ctx, uint8_t* base, uint32_t store) {
  ctx.r3 = store;
  sub_827628A8(ctx, base);
}

// Binds the store r3 to a model handle r4, with the model counting routines
// of the handle's form; r3 = 1 bound, else 0 with the store empty.
void bind_store(PPCContext& ctx, uint8_t* base, uint32_t model, PPCFunc* multi_stream_parts,
                PPCFunc* stream_count) {
  const uint32_t store = guest::r32(ctx.r3);
  const uint32_t handle = guest::r32(ctx.r4);
  auto fail = [&] {
    reset_store(ctx, base, store);
    ctx.r3 = 0;
  };
  if (handle == 0) return fail();
  ctx.r3 = handle;
  multi_stream_parts(ctx, base);
  const uint32_t multi = guest::r32(ctx.r3);
  if (multi == 0) return fail();
  const uint32_t block = packed_model_block(base, model);
  ctx.r3 = store;
  ctx.r4 = guest::load_u32(base, block + 20);
  sub_82762B80(ctx, base);
  if (guest::r32(ctx.r3) == 0) return fail();
  ctx.r3 = store;
  ctx.r4 = multi;
  sub_82762928(ctx, base);
  if (guest::r32(ctx.r3) == 0) return fail();
  const uint32_t parts = call_slot_u32(ctx, base, store, kStoreIndexedCount);
  uint32_t next = 0;
  for (uint32_t i = 0; i < parts; ++i) {
    ctx.r3 = handle;
    ctx.r4 = i;
    stream_count(ctx, base);
    const uint32_t streams = guest::r32(ctx.r3);
    const uint32_t entry = guest::at<ChannelStore>(base, store).indexed + 4 * i;
    if (streams < 2) {
      guest::store_u32(base, entry, 0);
      continue;
    }
    const uint32_t b = dense_block(base, store, next++);
    ctx.r3 = b;
    ctx.r4 = i;
    ctx.r5 = streams;
    sub_827626C8(ctx, base);
    if (guest::r32(ctx.r3) == 0) return fail();
    guest::store_u32(base, entry, b);
  }
  ctx.r3 = 1;
}

}  // namespace

// Slot 3: binds the store r3 to the PackedModel r4.
PPC_FUNC_IMPL(__imp__sub_82762210) { sub_82762D38(ctx, base); }

// Slot 2: binds the store r3 to the model in the cell r4.
PPC_FUNC_IMPL(__imp__sub_82762218) { sub_82762E58(ctx, base); }

// Binds the store r3 to the PackedModel r4: an indexed table of one entry per
// model part and one block per multi-stream part, with as many channels as
// the part has streams, in part order. r3 = 1 when bound; a missing model, a
// model without multi-stream parts or any failed allocation leaves the store
// empty and r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82762D38) {
  guest::Frame frame(ctx, base, 128);
  bind_store(ctx, base, guest::r32(ctx.r4), sub_8275E5A0, sub_8275E628);
}

// The same for r4 = a cell holding the PackedModel.
PPC_FUNC_IMPL(__imp__sub_82762E58) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t cell = guest::r32(ctx.r4);
  bind_store(ctx, base, cell != 0 ? guest::load_u32(base, cell) : 0, sub_8275E6C0, sub_8275E750);
}

// Builds the indexed table of the store r3 with r4 zero entries, releasing
// the old one; r3 = 1, or 0 when the table cannot be allocated (count 0).
PPC_FUNC_IMPL(__imp__sub_82762B80) {
  const uint32_t store = guest::r32(ctx.r3);
  const uint32_t count = guest::r32(ctx.r4);
  auto& s = guest::at<ChannelStore>(base, store);
  release_library_word(base, store + 24);
  s.indexed_count = 0;
  if (count == 0) {
    ctx.r3 = 1;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  const uint32_t table = library_allocate_table(ctx, base, count);
  s.indexed = table;
  if (table == 0) {
    ctx.r3 = 0;
    return;
  }
  s.indexed_count = count;
  ctx.r3 = 1;
}

// Builds the dense table of the store r3 with r4 new empty blocks, releasing
// the old blocks; r3 = 1, or 0 with no blocks left when an allocation fails.
PPC_FUNC_IMPL(__imp__sub_82762928) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t store = guest::r32(ctx.r3);
  const uint32_t count = guest::r32(ctx.r4);
  sub_82762A50(ctx, base);
  auto& s = guest::at<ChannelStore>(base, store);
  if (count == 0) {
    s.dense_count = 0;
    ctx.r3 = 1;
    return;
  }
  s.dense = library_allocate_table(ctx, base, count);
  if (s.dense == 0) {
    s.dense_count = 0;
    ctx.r3 = 0;
    return;
  }
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t block = library_allocate(ctx, base, kObjectHeap, sizeof(ChannelBlock));
    if (block != 0) {
      auto& b = guest::at<ChannelBlock>(base, block);
      b.binding = 0;
      b.animator = 0;
      b.count = 0;
      b.values = 0;
      ctx.r3 = block;
      ctx.r4 = 0;
      ctx.r5 = 0;
      sub_827626C8(ctx, base);
    }
    guest::store_u32(base, s.dense + 4 * k, block);
    if (block == 0) {
      release_blocks(ctx, base, store, k);
      s.dense_count = 0;
      ctx.r3 = 0;
      return;
    }
  }
  s.dense_count = count;
  ctx.r3 = 1;
}

// Releases every block of the dense table of the store r3, unbinding their
// draw bindings and animators, and the table itself; the dense count is 0.
PPC_FUNC_IMPL(__imp__sub_82762A50) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t store = guest::r32(ctx.r3);
  auto& s = guest::at<ChannelStore>(base, store);
  if (s.dense != 0) {
    const int32_t count = static_cast<int32_t>(s.dense_count.get());
    release_blocks(ctx, base, store, count > 0 ? static_cast<uint32_t>(count) : 0);
  }
  s.dense_count = 0;
}

// Unlinks the draw part of the store r3 on both sides.
PPC_FUNC_IMPL(__imp__sub_82762C38) {
  guest::Frame frame(ctx, base, 112);
  unlink_part(ctx, base, guest::r32(ctx.r3), 4, drop_binding, sub_8275FC18);
}

// Unlinks the animator set of the store r3 on both sides.
PPC_FUNC_IMPL(__imp__sub_82762CB8) {
  guest::Frame frame(ctx, base, 112);
  unlink_part(ctx, base, guest::r32(ctx.r3), 8, drop_animator, sub_82761EF8);
}

// Clean-up of the store r3: both parts unlinked, the indexed table and every
// block released.
PPC_FUNC_IMPL(__imp__sub_82762830) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  sub_82762C38(ctx, base);
  ctx.r3 = store;
  sub_82762CB8(ctx, base);
  release_library_word(base, store + 24);
  guest::at<ChannelStore>(base, store).indexed_count = 0;
  ctx.r3 = store;
  sub_82762A50(ctx, base);
}

// Resets the store r3 to empty: both parts unlinked, every block and the
// indexed table released, both counts 0.
PPC_FUNC_IMPL(__imp__sub_827628A8) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  sub_82762C38(ctx, base);
  ctx.r3 = store;
  sub_82762CB8(ctx, base);
  ctx.r3 = store;
  sub_82762A50(ctx, base);
  auto& s = guest::at<ChannelStore>(base, store);
  s.dense_count = 0;
  release_library_word(base, store + 24);
  s.indexed_count = 0;
}

// ChannelStore complete destructor: r3 = store; clean-up between the class
// tables of the store and of its interface.
PPC_FUNC_IMPL(__imp__sub_82762670) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t store = guest::r32(ctx.r3);
  guest::store_u32(base, store, kChannelStoreClassTable);
  sub_82762830(ctx, base);
  guest::store_u32(base, store, kChannelStoreBaseClassTable);
}

// ChannelStore release: r3 = store or 0; clean-up, then the store's own block
// goes back by the release rule.
PPC_FUNC_IMPL(__imp__sub_827621B0) {
  const uint32_t store = guest::r32(ctx.r3);
  if (store == 0) return;
  guest::Frame frame(ctx, base, 96);
  sub_82762830(ctx, base);
  release_library_block(base, store);
}

// (Re)initialises the channel block r3 for part index r4 with r5 channels,
// all 0, marked changed, its links dropped; r3 = 1, or 0 when the values
// cannot be allocated (then the block has no channels and keeps its links).
PPC_FUNC_IMPL(__imp__sub_827626C8) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t part = guest::r32(ctx.r4);
  const uint32_t channels = guest::r32(ctx.r5);
  auto& b = guest::at<ChannelBlock>(base, block);
  b.part = part;
  b.changed = 1;
  release_library_word(base, block + 20);
  b.count = 0;
  if (channels != 0) {
    b.values = library_allocate_table(ctx, base, channels);
    if (b.values == 0) {
      b.count = 0;
      ctx.r3 = 0;
      return;
    }
    b.count = channels;
  }
  drop_binding(ctx, base, block);
  ctx.r3 = block;
  ctx.r4 = 0;
  sub_827627C0(ctx, base);
  ctx.r3 = 1;
}

// Sets the animator link of the channel block r3 to the target animator r4
// (or none): a previous animator is unbound first, and a new one is paired
// with the block from its side too.
PPC_FUNC_IMPL(__imp__sub_827627C0) {
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t animator = guest::r32(ctx.r4);
  auto& b = guest::at<ChannelBlock>(base, block);
  if (b.animator == animator) return;
  guest::Frame frame(ctx, base, 96);
  drop_animator(ctx, base, block);
  b.animator = animator;
  if (animator == 0) return;
  ctx.r3 = animator;
  ctx.r4 = block;
  sub_82761730(ctx, base);
}
