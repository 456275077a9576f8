// The online mode's element classes reached through their class tables:
// the engine of their small methods (element_methods.csv), the holder's
// readiness test, the element initialisers and the two render-state
// wrappers that set states before they forward a draw to the object they
// wrap.
//
// A segmented table record: +32 base address, +36 not 0 when ready, +40
// s32 element count, +44 segment entries of 8 bytes {u32 offset, s32 size}.
#include "online/lobby_screens/element_methods.h"

#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kTableBase = 32, kTableReady = 36, kTableCount = 40, kTableSegments = 44;
constexpr uint32_t kSegmentSize = 8;

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kWrapped = 4;
constexpr uint32_t kZeroConstant = 0x823E9434, kUnitConstant = 0x82063DE0;

// The address of element i of table record x: i clamped to the last
// element, then the segments walked while i exceeds a segment's size; the
// base plus the offset of the segment reached. The walk stops at the last
// segment an element count can need (one element each at least), so that
// empty or negative segments cannot lead it past the table.
uint32_t element_address(const uint8_t* base, uint32_t x, int32_t i) {
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, x + kTableCount));
  if (i >= count) i = count - 1;
  uint32_t entry = guest::load_u32(base, x + kTableSegments);
  for (int32_t walked = 1; walked < count; ++walked) {
    const int32_t size = static_cast<int32_t>(guest::load_u32(base, entry + 4));
    if (i <= size) break;
    i -= size;
    entry += kSegmentSize;
  }
  return guest::load_u32(base, x + kTableBase) + guest::load_u32(base, entry);
}

void set_render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  sub_8273C920(ctx, base);
}

// Slot `slot` of the wrapped object (+4) with r4 = `passed`; r3 = its
// result, or `alone` when nothing is wrapped.
void forward_draw(PPCContext& ctx, uint8_t* base, uint32_t wrapper, uint64_t passed, uint32_t slot,
                  uint32_t alone) {
  const uint32_t wrapped = guest::load_u32(base, wrapper + kWrapped);
  if (wrapped == 0) {
    ctx.r3 = alone;
    return;
  }
  ctx.r4 = passed;
  guest::call_virtual(ctx, base, wrapped, slot);
}

void fill_lanes(uint8_t* base, uint32_t at, uint32_t lanes) {
  const uint32_t value = guest::load_u32(base, kZeroConstant);
  for (uint32_t k = 0; k < lanes; ++k) guest::store_u32(base, at + 4 * k, value);
}

}  // namespace

void element_method(PPCContext& ctx, uint8_t* base, const ElementMethodRow& row) {
  const uint32_t object = guest::r32(ctx.r3);
  switch (row.kind) {
    case ElementMethod::Constant: ctx.r3 = row.value; return;
    case ElementMethod::TableCount: {
      // A holder without its table record has no elements.
      const uint32_t x = guest::load_u32(base, object + row.offset);
      ctx.r3 = x != 0 ? guest::load_u32(base, x + kTableCount) : 0;
      return;
    }
    case ElementMethod::ElementAddress: {
      const uint32_t x = guest::load_u32(base, object + row.offset);
      ctx.r3 = x != 0 ? element_address(base, x, static_cast<int32_t>(guest::r32(ctx.r4))) : 0;
      return;
    }
    case ElementMethod::StoreTable: guest::store_u32(base, object, row.value); return;
  }
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Readiness of holder r3: 1 when +4 is set and its table record at +32
// exists with its words +36 and +44 set; else 0.
PPC_FUNC_IMPL(__imp__sub_82566E68) {
  const uint32_t holder = guest::r32(ctx.r3);
  const uint32_t x = guest::load_u32(base, holder + 32);
  ctx.r3 = guest::load_u32(base, holder + 4) != 0 && x != 0 &&
                   guest::load_u32(base, x + kTableReady) != 0 &&
                   guest::load_u32(base, x + kTableSegments) != 0
               ? 1
               : 0;
}

// Anchored element initialiser: r3 = element. No anchor or attachment
// record, the offset's four lanes and the scale from their image constants.
PPC_FUNC_IMPL(__imp__sub_82566860) {
  const uint32_t e = guest::r32(ctx.r3);
  guest::store_u32(base, e + 4, 0);
  guest::store_u32(base, e + 32, 0);
  guest::store_u32(base, e + 36, 0);
  fill_lanes(base, e + 16, 4);
  guest::store_u32(base, e + 40, guest::load_u32(base, kUnitConstant));
}

// Spinning element initialiser: r3 = element. Both vectors' lanes and the
// scale from their image constants.
PPC_FUNC_IMPL(__imp__sub_82567280) {
  const uint32_t e = guest::r32(ctx.r3);
  guest::store_u32(base, e + 4, 0);
  fill_lanes(base, e + 16, 8);
  guest::store_u32(base, e + 48, guest::load_u32(base, kUnitConstant));
}

// Draw wrapper: r3 = wrapper, r4 passed on. Depth writes on (state 48 = 1),
// then slot 5 of the wrapped object (+4) with r4 unchanged; r3 = its
// result, 0 without a wrapped object.
PPC_FUNC_IMPL(__imp__sub_825677F8) {
  const uint32_t wrapper = guest::r32(ctx.r3);
  const uint64_t passed = ctx.r4;
  set_render_state(ctx, base, 48, 1);
  forward_draw(ctx, base, wrapper, passed, 5, 0);
}

// Draw wrapper: r3 = wrapper, r4 passed on. States 40 = 1, 44 = 3 and 48 =
// 1 in this order, then slot 4 of the wrapped object with r4 unchanged;
// r3 = its result, 1 without a wrapped object.
PPC_FUNC_IMPL(__imp__sub_82567868) {
  const uint32_t wrapper = guest::r32(ctx.r3);
  const uint64_t passed = ctx.r4;
  set_render_state(ctx, base, 40, 1);
  set_render_state(ctx, base, 44, 3);
  set_render_state(ctx, base, 48, 1);
  forward_draw(ctx, base, wrapper, passed, 4, 1);
}
