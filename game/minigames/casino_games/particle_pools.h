// The casino effects' fixed node pools: N nodes with a doubly linked used
// list (new nodes at the front) and a free list that hands out from its head
// and takes released nodes back at its tail, so freed nodes come back last.
// One template serves both node sizes; the emitters and the frame steps that
// allocate or release inline use the same steps.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::casino_games {

// Every node starts with its two links; the payload handed out is node + 16.
constexpr uint32_t kNodePrev = 0, kNodeNext = 4, kNodePayload = 16;

template <uint32_t Nodes, uint32_t NodeSize>
struct NodePool {
  static constexpr uint32_t kNodes = Nodes, kNodeSize = NodeSize;
  // List words after the nodes.
  static constexpr uint32_t kUsedHead = Nodes * NodeSize;
  static constexpr uint32_t kFreeHead = kUsedHead + 4;
  static constexpr uint32_t kFreeTail = kUsedHead + 8;
  static constexpr uint32_t kUsedCount = kUsedHead + 12;
  static constexpr uint32_t kSize = kUsedHead + 16;

  // All nodes, in address order, form the free list; payloads are untouched.
  static void initialise(uint8_t* base, uint32_t pool) {
    for (uint32_t i = 0; i < Nodes; ++i) {
      const uint32_t node = pool + NodeSize * i;
      guest::store_u32(base, node + kNodePrev, i == 0 ? 0 : node - NodeSize);
      guest::store_u32(base, node + kNodeNext, i + 1 == Nodes ? 0 : node + NodeSize);
    }
    guest::store_u32(base, pool + kFreeHead, pool);
    guest::store_u32(base, pool + kFreeTail, pool + NodeSize * (Nodes - 1));
    guest::store_u32(base, pool + kUsedHead, 0);
    guest::store_u32(base, pool + kUsedCount, 0);
  }

  // The head of the free list moves to the front of the used list; the
  // result is its payload address, or 0 with nothing changed when none is free.
  static uint32_t allocate(uint8_t* base, uint32_t pool) {
    const uint32_t node = guest::load_u32(base, pool + kFreeHead);
    if (node == 0) return 0;
    guest::store_u32(base, pool + kUsedCount, guest::load_u32(base, pool + kUsedCount) + 1);
    if (node == guest::load_u32(base, pool + kFreeTail))
      guest::store_u32(base, pool + kFreeTail, 0);
    const uint32_t next = guest::load_u32(base, node + kNodeNext);
    guest::store_u32(base, pool + kFreeHead, next);
    if (next != 0) guest::store_u32(base, next + kNodePrev, 0);
    const uint32_t used = guest::load_u32(base, pool + kUsedHead);
    guest::store_u32(base, node + kNodePrev, 0);
    guest::store_u32(base, node + kNodeNext, used);
    if (used != 0) guest::store_u32(base, used + kNodePrev, node);
    guest::store_u32(base, pool + kUsedHead, node);
    return node + kNodePayload;
  }

  // The used node leaves its list for the tail of the free list.
  static void release(uint8_t* base, uint32_t pool, uint32_t node) {
    guest::store_u32(base, pool + kUsedCount, guest::load_u32(base, pool + kUsedCount) - 1);
    const uint32_t prev = guest::load_u32(base, node + kNodePrev);
    const uint32_t next = guest::load_u32(base, node + kNodeNext);
    if (prev != 0)
      guest::store_u32(base, prev + kNodeNext, next);
    else
      guest::store_u32(base, pool + kUsedHead, next);
    if (next != 0) guest::store_u32(base, next + kNodePrev, prev);
    const uint32_t tail = guest::load_u32(base, pool + kFreeTail);
    if (tail != 0) {
      guest::store_u32(base, tail + kNodeNext, node);
      guest::store_u32(base, node + kNodePrev, tail);
    } else {
      guest::store_u32(base, pool + kFreeHead, node);
      guest::store_u32(base, node + kNodePrev, 0);
    }
    guest::store_u32(base, node + kNodeNext, 0);
    guest::store_u32(base, pool + kFreeTail, node);
  }
};

// 1,024 nodes of 96 bytes: the sparkle pools (80-byte payloads).
using ParticlePool = NodePool<1024, 96>;
// 2,048 nodes of 64 bytes: the splash pool (48-byte payloads).
using SplashParticlePool = NodePool<2048, 64>;

static_assert(ParticlePool::kSize == 0x18010);
static_assert(SplashParticlePool::kSize == 0x20010);

}  // namespace velra::game::casino_games
