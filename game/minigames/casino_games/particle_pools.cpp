// The casino effects' node pools and the table game's pick record: the
// initialisers of both pool kinds, the sparkle pools' allocation and the pick
// record of five colour rows.
#include "minigames/casino_games/particle_pools.h"

#include "velra_pch.h"

namespace {

using guest::load_u8;
using guest::r32;
using guest::store_u32;

using velra::game::casino_games::ParticlePool;
using velra::game::casino_games::SplashParticlePool;

constexpr uint32_t kPickRecord = 0x832D4800;
constexpr uint32_t kColourRows = 0x82D6BB10;
constexpr uint32_t kColourRowCount = 5;

}  // namespace

// Empties the splash pool at r3: its 2,048 nodes, first to last, form the
// free list.
PPC_FUNC_IMPL(__imp__sub_82447060) { SplashParticlePool::initialise(base, r32(ctx.r3)); }

// Empties the sparkle pool at r3: its 1,024 nodes, first to last, form the
// free list.
PPC_FUNC_IMPL(__imp__sub_82446D60) { ParticlePool::initialise(base, r32(ctx.r3)); }

// The pick record: the colour-row table, a random row k, bytes 1 to 3 of row
// k and of the row after it (wrapping to row 0) and byte 4 of row k.
PPC_FUNC_IMPL(__imp__sub_82452B18) {
  store_u32(base, kPickRecord, kColourRows);
  guest::call_indirect(ctx, base, 0x8273FA10);
  const uint32_t k = (r32(ctx.r3) & 0x7FFFFFFFu) % kColourRowCount;
  const uint32_t next = (k + 1) % kColourRowCount;
  guest::store_u8(base, kPickRecord + 10, static_cast<uint8_t>(k));
  for (uint32_t b = 0; b < 3; ++b) {
    guest::store_u8(base, kPickRecord + 4 + b, load_u8(base, kColourRows + 8 * k + 1 + b));
    guest::store_u8(base, kPickRecord + 7 + b, load_u8(base, kColourRows + 8 * next + 1 + b));
  }
  guest::store_u8(base, kPickRecord + 11, load_u8(base, kColourRows + 8 * k + 4));
}

// Allocation from the sparkle pool at r3: r3 = the new node's payload, or 0
// when the pool has no free node.
PPC_FUNC_IMPL(__imp__sub_82446FB8) { ctx.r3 = ParticlePool::allocate(base, r32(ctx.r3)); }
