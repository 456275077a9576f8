// The engine heap: a small allocator that carves 16-byte-aligned blocks out of
// one memory block its owner supplies (the sound-instance list, the sound bank
// cache, the sound manager and the model object library each keep one).
//
// Blocks lie back to back from the first header to the end of the area, each
// preceded by a 16-byte header; there is no free list. A free block's size is
// its payload capacity (a multiple of 16), a used block's size the byte count
// that was asked for. Owners release a block in place (engine_heap_release);
// neighbouring free blocks are merged by the next search that passes them.
// The heap takes no lock: each owner serialises its own heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game {

using guest::be;

// The heap record: first block header (0 = not set up) and the fit mode
// (0 first fit, anything else best fit), which only the record's owner writes.
struct EngineHeap {
  be<uint32_t> first;
  be<uint32_t> fit_mode;
};
static_assert(sizeof(EngineHeap) == 8);

struct EngineHeapBlock {
  be<uint32_t> size;
  be<uint32_t> in_use;
  be<uint32_t> last;
  be<uint32_t> unused;
};
static_assert(sizeof(EngineHeapBlock) == 16);
static_assert(offsetof(EngineHeapBlock, last) == 8);

constexpr uint32_t kEngineHeapHeaderSize = 16;

constexpr uint32_t engine_heap_round(uint32_t size) { return (size + 15u) & ~15u; }

// Gives a block back in place: payload is the address the allocation
// returned. A header that is not in use is left alone.
inline void engine_heap_release(uint8_t* base, uint32_t payload) {
  auto& block = guest::at<EngineHeapBlock>(base, payload - kEngineHeapHeaderSize);
  if (block.in_use != 1u) return;
  block.in_use = 0u;
  block.size = engine_heap_round(block.size);
}

}  // namespace velra::game
