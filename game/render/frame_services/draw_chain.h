// Object draw entries of the render queue and the decorator nodes that render
// code wraps a draw object in before it queues it. Every draw object and node
// answers the `DrawContext` slots: 0 destroy, 1 opacity, 2 prepare, 3 accepts
// (batch), 4 wants geometry (batch), 5 after (batch), 6 batch container,
// 7 world matrix, 8 draw with a context.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::frame_services {

enum DrawSlot : uint32_t {
  kSlotOpacity = 1,
  kSlotPrepare = 2,
  kSlotAccepts = 3,
  kSlotWantsGeometry = 4,
  kSlotBatchContainer = 6,
  kSlotWorldMatrix = 7,
  kSlotDraw = 8,
};

// The callback of every object entry: r3 = 1, r4 = the draw object.
constexpr uint32_t kObjectEntryCallback = 0x8275BD70;

// Class tables of the nodes the pass submission builds.
constexpr uint32_t kPassFilterNodeTable = 0x823E97B4;
constexpr uint32_t kExtraListFilterNodeTable = 0x823E97D8;
constexpr uint32_t kBatchNodeTable = 0x823E9790;
constexpr uint32_t kDepthWriteOffNodeTable = 0x823C0C88;

// Every node: +0 class table, +4 the object or node it wraps (0 for none).
constexpr uint32_t kNodeNext = 4;
constexpr uint32_t kNodeField8 = 8;
constexpr uint32_t kNodeField12 = 12;

// A description's batch table: +20 entry count, +32 table of `BatchPass`
// addresses (one per batch number); a part's batch container has the same
// shape with `DrawBatch` addresses.
constexpr uint32_t kTableCount = 20;
constexpr uint32_t kTableEntries = 32;

// `BatchPass` fields.
constexpr uint32_t kBatchPassValue = 8;
constexpr uint32_t kBatchPassKey = 12;
constexpr uint32_t kBatchPassExtraList = 16;
constexpr uint32_t kBatchPassPoint = 32;

// Entry i of a count-and-table record, 0 when i is at or past its count.
inline uint32_t table_entry(const uint8_t* base, uint32_t record, uint32_t i) {
  if (i >= guest::load_u32(base, record + kTableCount)) return 0;
  return guest::load_u32(base, guest::load_u32(base, record + kTableEntries) + 4 * i);
}

// The answer of the wrapped node's slot (r3 = that node, the other argument
// registers as the caller left them), or 1 (agreement) when node wraps none.
inline void pass_on(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t slot) {
  const uint32_t next = guest::load_u32(base, node + kNodeNext);
  if (next == 0) {
    ctx.r3 = 1;
    return;
  }
  guest::call_virtual(ctx, base, next, slot);
}

}  // namespace velra::game::frame_services
