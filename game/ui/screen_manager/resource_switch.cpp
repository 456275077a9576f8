// The blocking 2D resource switch of the script fibers: picks a 2D slot from
// a caller's table by a key, unloads the slot assigned before, requests the
// new one into the caller's buffer and waits one frame at a time until the
// 2D layer reports it ready.
#include <algorithm>

#include "guest.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
constexpr guest::Global<guest::be<uint32_t>> kPageSelector{0x834A3250};  // bit 0

bool slot_answers(PPCContext& ctx, uint8_t* base, PPCFunc* test, uint32_t slot, uint32_t buffer) {
  ctx.r3 = slot;
  ctx.r4 = buffer;
  test(ctx, base);
  return r32(ctx.r3) != 0;
}

}  // namespace

// r3 = address of the key byte (signed), r4 = the buffer the slot loads into,
// r5 = address of the word holding the slot assigned now (-1 none), r6 =
// table of r7 12-byte entries {byte key, word slot (-1 none), word option}.
// Returns at once when no entry has the key or the entry's slot is assigned
// and loaded already; otherwise unloads the old slot, stores the new one (an
// entry with the option set first picks the slot's variant by the page
// selector bit, kept below the variant count), requests it and waits until
// it is ready. Runs on a script fiber.
PPC_FUNC_IMPL(__imp__sub_8259BE58) {
  const auto key = static_cast<int8_t>(guest::load_u8(base, r32(ctx.r3)));
  const uint32_t buffer = r32(ctx.r4), current = r32(ctx.r5), table = r32(ctx.r6);
  const auto count = static_cast<int32_t>(r32(ctx.r7));
  uint32_t entry = 0;
  for (int32_t j = 0; j < count && entry == 0; ++j) {
    if (static_cast<int8_t>(guest::load_u8(base, table + 12 * j)) == key) entry = table + 12 * j;
  }
  if (entry == 0) return;

  const uint32_t slot = load_u32(base, entry + 4);
  const uint32_t old = load_u32(base, current);
  if (old == slot && slot != kNoSlot && slot_answers(ctx, base, sub_824DBB98, old, buffer)) return;
  if (old != kNoSlot) {
    ctx.r3 = old;
    sub_824DBF68(ctx, base);
  }
  guest::store_u32(base, current, slot);
  if (load_u32(base, entry + 8) != 0) {
    auto& info = velra::game::drawing_2d::slot_info(base, slot);
    const int32_t limit = static_cast<int32_t>(info.variant_count.get()) - 1;
    const int32_t page = static_cast<int32_t>(kPageSelector(base).get() & 1);
    info.variant = static_cast<uint16_t>(std::max(0, std::min(page, limit)));
  }
  if (slot != kNoSlot) {
    ctx.r3 = slot;
    ctx.r4 = buffer;
    sub_824DB870(ctx, base);
  }
  int32_t frames = 0;
  while (load_u32(base, current) != kNoSlot) {
    const uint32_t waited = load_u32(base, current);
    if (slot_answers(ctx, base, sub_824DB928, waited, buffer)) return;
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(frames));
    ctx.r4 = waited;
    ctx.r5 = buffer;
    sub_824DBA58(ctx, base);
    frames = static_cast<int32_t>(r32(ctx.r3));
    velra::game::screens::wait_frame(ctx, base);
  }
}
