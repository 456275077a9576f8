// The per-frame scratch ring (`ScratchRing` at 0x83DC880C): a bump allocator
// over one block of storage whose blocks are chained in allocation order, so
// that the render code's one-frame objects are destroyed in one walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game {

using guest::be;

struct ScratchRing {
  be<uint32_t> begin;      // +0 the storage, 0 when none could be allocated
  be<uint32_t> capacity;   // +4 in 16-byte units
  be<uint32_t> next;       // +8 where the next block starts
  be<uint32_t> requested;  // +12 units asked for since the last reset, failed attempts included
  be<uint32_t> last;       // +16 the newest block since the last reset, 0 for none
  be<uint32_t> mark;       // +20 the block a release starts from (the begin)
};
static_assert(offsetof(ScratchRing, capacity) == 4);
static_assert(offsetof(ScratchRing, next) == 8);
static_assert(offsetof(ScratchRing, requested) == 12);
static_assert(offsetof(ScratchRing, last) == 16);
static_assert(offsetof(ScratchRing, mark) == 20);
static_assert(sizeof(ScratchRing) == 24);

constexpr guest::Global<ScratchRing> kScratchRing{0x83DC880C};

// A block is a 16-byte header (+0 the next newer block, 0 for the newest)
// followed by the object.
constexpr uint32_t kScratchHeaderSize = 16;

// The bytes a request of size bytes takes: one 16-byte unit per whole word of
// the request, plus one (0 bytes take 16, 12 take 64, 68 take 288). Counted in
// 64 bits, so that no request wraps round to a small block.
constexpr uint64_t scratch_block_bytes(uint32_t size) {
  return (uint64_t{size / 4} + 1) * kScratchHeaderSize;
}

}  // namespace velra::game
