// The render-texture pool: one fixed block of GPU memory that the one-time
// set-up routines of the render passes place their resolve textures in. Each
// set-up rewinds the pool first, so the textures of different passes share
// the same memory.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::filter_passes {

constexpr uint32_t kTexturePoolBlock = 0x833B89A0;  // word: guest address of the block
constexpr uint32_t kTexturePool = 0x834561F4;       // {used, next, last}
constexpr uint32_t kTexturePoolCapacity = 0xE80000;

struct RenderTexturePool {
  guest::be<uint32_t> used;  // bytes handed out since the last rewind
  guest::be<uint32_t> next;  // where the next texture goes
  guest::be<uint32_t> last;  // the most recently placed texture's address
};

struct RenderTextureDesc {
  guest::be<uint32_t> width;
  guest::be<uint32_t> height;
  guest::be<uint32_t> format;
  guest::be<uint32_t> keep;  // non-zero: placed without advancing the pool
};

// The rewind every set-up does before it places its textures: next = last =
// the block address, then used = 0.
inline void rewind_texture_pool(uint8_t* base) {
  auto& pool = guest::at<RenderTexturePool>(base, kTexturePool);
  const uint32_t block = guest::load_u32(base, kTexturePoolBlock);
  pool.next = block;
  pool.last = block;
  pool.used = 0;
}

}  // namespace velra::game::filter_passes
