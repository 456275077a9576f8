// The engine heap's set-up, allocation and search (see engine_heap.h).
#include "core/engine_heap/engine_heap.h"

#include "velra_pch.h"

namespace {

using velra::game::engine_heap_round;
using velra::game::EngineHeap;
using velra::game::EngineHeapBlock;
using velra::game::kEngineHeapHeaderSize;

using guest::r32;
uint32_t units_of(uint32_t size) { return (size + 15u) >> 4; }

// The header that follows a block in address order.
uint32_t next_header(uint32_t header, const EngineHeapBlock& block) {
  return header + kEngineHeapHeaderSize + engine_heap_round(block.size);
}

// The block at guest address next, reached from the block at header (host
// address at): the host address steps with the guest address while both
// stay on one side of the high region's start and the step does not wrap.
EngineHeapBlock& block_after(uint8_t* base, uint32_t header, EngineHeapBlock& at, uint32_t next) {
  if (next > header && (next >= guest::kHighRegionStart) == (header >= guest::kHighRegionStart)) {
    return *reinterpret_cast<EngineHeapBlock*>(reinterpret_cast<uint8_t*>(&at) + (next - header));
  }
  return guest::at<EngineHeapBlock>(base, next);
}

// Absorbs the free blocks that follow a free block (at header, host address
// block), up to the first used one or the last block of the heap.
void merge_forward(uint8_t* base, uint32_t header, EngineHeapBlock& block) {
  while (block.last == 0u) {
    auto& follower = block_after(base, header, block, next_header(header, block));
    if (follower.in_use != 0u) break;
    const uint32_t absorbed_last = follower.last;
    block.last = absorbed_last;
    block.size = engine_heap_round(block.size) + kEngineHeapHeaderSize + follower.size;
    if (absorbed_last == 1u) break;
  }
}

}  // namespace

// Set up: one free block over the whole area, marked last. Refuses (result 0,
// nothing written) a record already set up, a block not 16-byte aligned, or
// fewer than 32 usable bytes.
PPC_FUNC_IMPL(__imp__sub_827510B8) {
  auto& heap = guest::at<EngineHeap>(base, r32(ctx.r3));
  const uint32_t area = r32(ctx.r4);
  const uint32_t length = r32(ctx.r5) & ~15u;
  if (heap.first != 0u || (area & 15u) != 0 || length < 32) {
    ctx.r3 = 0;
    return;
  }
  auto& block = guest::at<EngineHeapBlock>(base, area);
  block.size = length - kEngineHeapHeaderSize;
  block.in_use = 0u;
  block.last = 1u;
  heap.first = area;
  ctx.r3 = 1;
}

// Search: r4 = units wanted (upper word) and the result word (lower word), r5's
// upper word the fit mode. First fit stops at the first free block with enough
// units and returns it in r3; best fit walks the whole heap, keeps the smallest
// fitting block (the earlier of equal ones) and returns 0. The result word is
// left alone when nothing fits.
PPC_FUNC_IMPL(__imp__sub_827511F0) {
  const auto& heap = guest::at<EngineHeap>(base, r32(ctx.r3));
  const uint32_t wanted = static_cast<uint32_t>(ctx.r4 >> 32);
  const uint32_t result_word = r32(ctx.r4);
  const bool first_fit = static_cast<uint32_t>(ctx.r5 >> 32) == 0;
  uint32_t header = heap.first;
  auto* at = &guest::at<EngineHeapBlock>(base, header);
  for (;;) {
    auto& block = *at;
    if (block.in_use == 0u && block.last != 1u) merge_forward(base, header, block);
    if (block.in_use == 0u && units_of(block.size) >= wanted) {
      if (first_fit) {
        guest::store_u32(base, result_word, header);
        ctx.r3 = header;
        return;
      }
      const uint32_t chosen = guest::load_u32(base, result_word);
      if (chosen == 0 || guest::at<EngineHeapBlock>(base, chosen).size > block.size) {
        guest::store_u32(base, result_word, header);
      }
    }
    if (block.last != 0u) break;
    const uint32_t next = next_header(header, block);
    at = &block_after(base, header, block, next);
    header = next;
  }
  ctx.r3 = 0;
}

// Allocate r4 bytes (r5 is passed by callers and not read): the payload
// address of a block, or 0 when the heap is not set up or nothing fits. A
// block with spare units is split; the rest stays free behind it.
PPC_FUNC_IMPL(__imp__sub_82751120) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t requested = r32(ctx.r4);
  const auto& heap = guest::at<EngineHeap>(base, record);
  // Requests within 15 bytes of 4 GiB would wrap to a handful of units and
  // hand out a block far smaller than asked: refuse them like any other
  // request that cannot fit.
  if (heap.first == 0u || requested > 0xFFFFFFF0u) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t units = units_of(requested);

  guest::Frame frame(ctx, base, 112);
  const uint32_t result_word = frame.local(80);
  guest::store_u32(base, result_word, 0);
  ctx.r3 = record;
  ctx.r4 = (static_cast<uint64_t>(units) << 32) | result_word;
  ctx.r5 = static_cast<uint64_t>(heap.fit_mode.get()) << 32;
  sub_827511F0(ctx, base);

  const uint32_t header = guest::load_u32(base, result_word);
  if (header == 0) {
    ctx.r3 = 0;
    return;
  }
  auto& block = guest::at<EngineHeapBlock>(base, header);
  const uint32_t old_size = block.size;
  block.size = requested;
  block.in_use = 1u;
  if (units_of(old_size) != units) {
    const uint32_t rest = header + kEngineHeapHeaderSize + 16u * units;
    auto& tail = guest::at<EngineHeapBlock>(base, rest);
    tail.size = old_size - 16u * units - kEngineHeapHeaderSize;
    tail.in_use = 0u;
    tail.last = block.last.get();
    block.last = 0u;
  }
  ctx.r3 = header + kEngineHeapHeaderSize;
}
