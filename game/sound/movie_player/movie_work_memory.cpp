// A movie's work memory: the handle's allocation table of up to 32 blocks,
// taken from the game's work memory block by a bump allocator or, without
// one, from the module's allocation hooks, and given back in one sweep at
// destruction; the display and decode frame buffers, allocated or taken from
// the module's external frame-buffer list; and the user-data buffers handed
// to the decoder instance.
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

constexpr uint64_t kFailed = 0xFFFFFFFFFFFFFFFFull;
constexpr uint32_t kDisplayBuffers = 2;
constexpr int32_t kUserDataExtra = 3;  // user-data buffers beyond the decode buffers

uint32_t word(uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}
int32_t s32(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void set(uint8_t* base, uint32_t handle, uint32_t offset, uint32_t value) {
  guest::store_u32(base, handle + offset, value);
}

void report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829C14A8(ctx, base);
}

int32_t params_frame_size(uint8_t* base, uint32_t params) {
  return frame_buffer_size(s32(base, params + MovieCreateParams::kWidth),
                           s32(base, params + MovieCreateParams::kHeight));
}

uint32_t allocate(PPCContext& ctx, uint8_t* base, uint32_t handle, int32_t size) {
  ctx.r3 = handle;
  ctx.r4 = guest::sign_extend(size);
  sub_829BFD68(ctx, base);
  return r32(ctx.r3);
}

// Calls a module hook (allocation or release) with the hooks' user word and
// value; a missing hook is never called.
bool call_hook(PPCContext& ctx, uint8_t* base, uint32_t hook_offset, uint32_t value) {
  const uint32_t hook = guest::load_u32(base, module_word(hook_offset));
  if (hook == 0) return false;
  ctx.r3 = guest::load_u32(base, module_word(MovieModuleBlock::kHookUser));
  ctx.r4 = value;
  guest::call_indirect(ctx, base, hook);
  return true;
}

}  // namespace

// Sets the allocation table of handle r3 up from r4 = MovieCreateParams: the
// arena is the work memory block (none: the hooks), nothing used, no block.
PPC_FUNC_IMPL(__imp__sub_829BF9C8) {
  const uint32_t handle = r32(ctx.r3), params = r32(ctx.r4);
  const uint32_t memory = guest::load_u32(base, params + MovieCreateParams::kWorkMemory);
  set(base, handle, MovieHandle::kArenaBase, memory);
  set(base, handle, MovieHandle::kArenaCapacity,
      guest::load_u32(base, params + MovieCreateParams::kWorkSize));
  set(base, handle, MovieHandle::kArenaNext, memory);
  set(base, handle, MovieHandle::kArenaUsed, 0);
  set(base, handle, MovieHandle::kBlockCount, 0);
  guest::fill_guest(base, handle + MovieHandle::kBlocks, 0, 4 * kMaxBlocks);
}

// Allocation of r4 bytes for handle r3: from the arena when there is one,
// else from the allocation hook; a block is recorded in the table. 0 for a
// negative size, an arena or hook that has no room, and after a report when
// the table holds 32 blocks (a count outside 0..31 counts as full, so the
// record never lands outside the table).
PPC_FUNC_IMPL(__imp__sub_829BFD68) {
  const uint32_t handle = r32(ctx.r3);
  const int32_t size = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t count = word(base, handle, MovieHandle::kBlockCount);
  if (count >= kMaxBlocks) {
    report(ctx, base, kTextTableFull);
    ctx.r3 = 0;
    return;
  }
  if (size < 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = handle;
  ctx.r4 = static_cast<uint32_t>(size);
  if (word(base, handle, MovieHandle::kArenaBase) != 0) {
    sub_829BFA78(ctx, base);
  } else {
    ctx.r3 = static_cast<uint32_t>(size);
    sub_829BFAB0(ctx, base);
  }
  const uint32_t address = r32(ctx.r3);
  if (address != 0) {
    set(base, handle, MovieHandle::kBlocks + 4 * count, address);
    set(base, handle, MovieHandle::kBlockCount, count + 1);
  }
  ctx.r3 = address;
}

// Bump allocation of r4 bytes from the arena of handle r3: the next free
// address, or 0 when the bytes used would pass the capacity. Blocks are not
// aligned. The sum is formed without wrapping, so a size near 2^31 never
// passes as a small one.
PPC_FUNC_IMPL(__imp__sub_829BFA78) {
  const uint32_t handle = r32(ctx.r3);
  const int32_t size = static_cast<int32_t>(r32(ctx.r4));
  const int64_t used = int64_t{s32(base, handle + MovieHandle::kArenaUsed)} + size;
  if (int64_t{s32(base, handle + MovieHandle::kArenaCapacity)} < used) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t next = word(base, handle, MovieHandle::kArenaNext);
  set(base, handle, MovieHandle::kArenaUsed, static_cast<uint32_t>(used));
  set(base, handle, MovieHandle::kArenaNext, next + static_cast<uint32_t>(size));
  ctx.r3 = next;
}

// Allocation hook with r3 = size: the block it gives, 0 without a hook.
PPC_FUNC_IMPL(__imp__sub_829BFAB0) {
  if (!call_hook(ctx, base, MovieModuleBlock::kAllocHook, r32(ctx.r3))) ctx.r3 = 0;
}

// Release hook with r3 = address; nothing without a hook.
PPC_FUNC_IMPL(__imp__sub_829BFAF8) {
  call_hook(ctx, base, MovieModuleBlock::kReleaseHook, r32(ctx.r3));
}

// Release of the block r4 of handle r3: a hook block goes back to the
// release hook (arena blocks go back with the whole work memory); the count
// goes down either way.
PPC_FUNC_IMPL(__imp__sub_829BFE10) {
  const uint32_t handle = r32(ctx.r3), address = r32(ctx.r4);
  if (word(base, handle, MovieHandle::kArenaBase) == 0) {
    ctx.r3 = address;
    sub_829BFAF8(ctx, base);
  }
  ctx.r3 = handle;
  sub_829BFB50(ctx, base);
}

// Releases every recorded block of handle r3, entry 31 down to entry 0, and
// clears its entry.
PPC_FUNC_IMPL(__imp__sub_829BFE58) {
  const uint32_t handle = r32(ctx.r3);
  for (uint32_t entry = kMaxBlocks; entry-- > 0;) {
    const uint32_t address = word(base, handle, MovieHandle::kBlocks + 4 * entry);
    if (address == 0) continue;
    ctx.r3 = handle;
    ctx.r4 = address;
    sub_829BFE10(ctx, base);
    set(base, handle, MovieHandle::kBlocks + 4 * entry, 0);
  }
}

// Block count of handle r3: one more.
PPC_FUNC_IMPL(__imp__sub_829BFB40) {
  const uint32_t handle = r32(ctx.r3);
  set(base, handle, MovieHandle::kBlockCount, word(base, handle, MovieHandle::kBlockCount) + 1);
}
// One less.
PPC_FUNC_IMPL(__imp__sub_829BFB50) {
  const uint32_t handle = r32(ctx.r3);
  set(base, handle, MovieHandle::kBlockCount, word(base, handle, MovieHandle::kBlockCount) - 1);
}
// The count.
PPC_FUNC_IMPL(__imp__sub_829BFB60) {
  ctx.r3 = guest::sign_extend(s32(base, r32(ctx.r3) + MovieHandle::kBlockCount));
}

// The two display buffers of handle r3 for r4 = MovieCreateParams into the
// two words at r5: allocated, or external buffers 0 and 1 when the external
// list holds at least two of a sufficient size. 0 when both are there, else
// -1 (a list of one, or of buffers too small, gives none).
PPC_FUNC_IMPL(__imp__sub_829BFEA8) {
  const uint32_t handle = r32(ctx.r3), params = r32(ctx.r4), out = r32(ctx.r5);
  const int32_t size = params_frame_size(base, params);
  const int32_t external = s32(base, kExternalCount);
  uint32_t buffers[kDisplayBuffers] = {0, 0};
  if (external == 0) {
    for (uint32_t& buffer : buffers) buffer = allocate(ctx, base, handle, size);
  } else if (external >= 2 && s32(base, kExternalSize) >= size) {
    for (uint32_t i = 0; i < kDisplayBuffers; ++i) {
      buffers[i] = guest::load_u32(base, kExternalBuffers + 4 * i);
    }
  }
  for (uint32_t i = 0; i < kDisplayBuffers; ++i) guest::store_u32(base, out + 4 * i, buffers[i]);
  ctx.r3 = buffers[0] != 0 && buffers[1] != 0 ? 0 : kFailed;
}

// The N decode frame buffers of handle r3 for r4 = MovieCreateParams into
// the N words at r5: all N allocated, or external buffers 2 to N + 1 when the
// list holds N + 2 of a sufficient size. 0 when every one is there, else -1
// (too few or too small external buffers write nothing). N above 14, which
// the creation refuses, writes nothing either: the caller's array holds 14.
PPC_FUNC_IMPL(__imp__sub_829BFFD0) {
  const uint32_t handle = r32(ctx.r3), params = r32(ctx.r4), out = r32(ctx.r5);
  const int32_t count = s32(base, params + MovieCreateParams::kFrameCount);
  ctx.r3 = guest::load_u32(base, params + MovieCreateParams::kAudioMode);
  sub_829BF480(ctx, base);
  const int32_t size = params_frame_size(base, params);
  const int32_t external = s32(base, kExternalCount);
  if (count > kMaxFrameBuffers) {
    ctx.r3 = kFailed;
    return;
  }
  bool complete = true;
  if (external == 0) {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t buffer = allocate(ctx, base, handle, size);
      guest::store_u32(base, out + 4 * static_cast<uint32_t>(i), buffer);
      complete = complete && buffer != 0;
    }
  } else if (int64_t{external} >= int64_t{count} + 2 && s32(base, kExternalSize) >= size) {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t buffer =
          guest::load_u32(base, kExternalBuffers + 4 * static_cast<uint32_t>(i + 2));
      guest::store_u32(base, out + 4 * static_cast<uint32_t>(i), buffer);
      complete = complete && buffer != 0;
    }
  } else {
    complete = false;
  }
  ctx.r3 = complete ? 0 : kFailed;
}

// Stores the user-data buffer area of handle r3: r4 = block, r5 = its size,
// r6 = size of one buffer; +960 then holds the address of the area.
PPC_FUNC_IMPL(__imp__sub_829BF688) {
  const uint32_t handle = r32(ctx.r3);
  set(base, handle, MovieHandle::kUserDataBlock, r32(ctx.r4));
  set(base, handle, MovieHandle::kUserDataSize, r32(ctx.r5));
  set(base, handle, MovieHandle::kUserDataBuffer, r32(ctx.r6));
  set(base, handle, MovieHandle::kUserDataArea, handle + MovieHandle::kUserDataBlock);
}

// Hands the user-data buffers of handle r3 to its decoder instance: N + 3
// buffers of the area's buffer size. A missing area or a block too small for
// them is reported and hands nothing; nothing is handed before the module's
// start-up.
PPC_FUNC_IMPL(__imp__sub_829BF6A0) {
  const uint32_t handle = r32(ctx.r3);
  if (word(base, handle, MovieHandle::kUserDataArea) == 0) {
    report(ctx, base, kTextNoUserData);
    return;
  }
  const int32_t count = static_cast<int32_t>(word(base, handle, MovieHandle::kFrameCount) +
                                             static_cast<uint32_t>(kUserDataExtra));
  const int32_t buffer = s32(base, handle + MovieHandle::kUserDataBuffer);
  const int64_t need = int64_t{count} * buffer;
  if (int64_t{s32(base, handle + MovieHandle::kUserDataSize)} < need) {
    report(ctx, base, kTextUserDataShort);
    return;
  }
  sub_829C0BE0(ctx, base);
  if (r32(ctx.r3) != 1) return;
  ctx.r3 = word(base, handle, MovieHandle::kInstance);
  ctx.r4 = word(base, handle, MovieHandle::kUserDataBlock);
  ctx.r5 = guest::sign_extend(count);
  ctx.r6 = guest::sign_extend(buffer);
  sub_829C9D70(ctx, base);
}
