// The casino games' shared particle pools and the table game's pick record:
// the empty pool of 2048 nodes as one free list, the pool's frame step, the
// pick record of five colour rows, and, not translated yet (they report their
// call and do nothing), the particle node pools' allocation and the effect
// controller's frame.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kPoolNodes = 2048;
constexpr uint32_t kNodeSize = 64;
constexpr uint32_t kActiveHead = 0x20000;
constexpr uint32_t kFreeHead = 0x20004;
constexpr uint32_t kFreeTail = 0x20008;
constexpr uint32_t kActiveCount = 0x2000C;

constexpr uint32_t kPosition = 0x10;
constexpr uint32_t kVelocity = 0x20;
constexpr uint32_t kLife = 0x30;
constexpr uint32_t kAge = 0x34;
constexpr uint32_t kVelocityDecay = 0x82200800;

// Takes `node` out of the doubly linked list whose head word is at `head`.
void unlink_node(uint8_t* base, uint32_t head, uint32_t node) {
  const uint32_t prev = load_u32(base, node), next = load_u32(base, node + 4);
  if (prev != 0)
    store_u32(base, prev + 4, next);
  else
    store_u32(base, head, next);
  if (next != 0) store_u32(base, next, prev);
}

void append_free(uint8_t* base, uint32_t pool, uint32_t node) {
  const uint32_t tail = load_u32(base, pool + kFreeTail);
  store_u32(base, node, tail);
  store_u32(base, node + 4, 0);
  if (tail != 0)
    store_u32(base, tail + 4, node);
  else
    store_u32(base, pool + kFreeHead, node);
  store_u32(base, pool + kFreeTail, node);
}

constexpr uint32_t kPickRecord = 0x832D4800;
constexpr uint32_t kColourRows = 0x82D6BB10;
constexpr uint32_t kColourRowCount = 5;

}  // namespace

// Empties the pool at r3: its nodes, first to last, form the free list.
PPC_FUNC_IMPL(__imp__sub_82447060) {
  const uint32_t pool = r32(ctx.r3);
  for (uint32_t k = 0; k < kPoolNodes; ++k) {
    const uint32_t node = pool + kNodeSize * k;
    store_u32(base, node, k == 0 ? 0 : node - kNodeSize);
    store_u32(base, node + 4, k + 1 == kPoolNodes ? 0 : node + kNodeSize);
  }
  store_u32(base, pool + kFreeHead, pool);
  store_u32(base, pool + kFreeTail, pool + kNodeSize * (kPoolNodes - 1));
  store_u32(base, pool + kActiveHead, 0);
  store_u32(base, pool + kActiveCount, 0);
}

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

// One frame of the pool at r3: every active node ages by one; while its age
// does not exceed its life it moves by its velocity, which then decays; an
// older node leaves the active list for the end of the free list.
PPC_FUNC_IMPL(__imp__sub_824470D8) {
  const uint32_t pool = r32(ctx.r3);
  const float decay = load_f32(base, kVelocityDecay);
  uint32_t node = load_u32(base, pool + kActiveHead);
  while (node != 0) {
    const uint32_t next = load_u32(base, node + 4);
    const uint32_t age = load_u32(base, node + kAge) + 1;
    store_u32(base, node + kAge, age);
    if (static_cast<int32_t>(age) <= static_cast<int32_t>(load_u32(base, node + kLife))) {
      for (uint32_t i = 0; i < 4; ++i) {
        const float v = load_f32(base, node + kVelocity + 4 * i);
        store_f32(base, node + kPosition + 4 * i, load_f32(base, node + kPosition + 4 * i) + v);
        store_f32(base, node + kVelocity + 4 * i, v * decay);
      }
    } else {
      unlink_node(base, pool + kActiveHead, node);
      store_u32(base, pool + kActiveCount, load_u32(base, pool + kActiveCount) - 1);
      append_free(base, pool, node);
    }
    node = next;
  }
}

// Allocation from the 1,024-node particle pool at r3: r3 = the new node's
// payload, or 0 when the pool has no free node.
PPC_FUNC_IMPL(__imp__sub_82446FB8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82446FB8, 0);
}

// One frame of the effect controller at r3: bursts and its two sub-pools.
PPC_FUNC_IMPL(__imp__sub_82444040) { velra::game::unbuilt_routine(ctx, base, 0x82444040); }
