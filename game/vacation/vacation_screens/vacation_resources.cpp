// The release of the vacation mode's 2D resources when it closes: the
// picture held in 2D slot 25 (its buffer given back to the load table and
// made writable again, or its queued load cancelled), the six vacation
// slots of the image's slot list, and the two state blocks that describe
// what they showed. Main thread only.
#include "ui/drawing_2d/resource_slots.h"
#include "velra_pch.h"

namespace {

namespace d2 = velra::game::drawing_2d;

constexpr uint32_t kPictureSlot = 25;
constexpr uint32_t kNoResource = 0xFFFF;
constexpr uint32_t kReadWrite = 4;
constexpr uint32_t kVacationSlots = 0x82AAE018;  // 12-byte entries, word +4 = 2D slot
constexpr uint32_t kVacationSlotCount = 6;
constexpr uint32_t kNoSlot = 0xFFFFFFFF;
constexpr uint32_t kStateBlockA = 0x83971340, kStateBlockASize = 52;
constexpr uint32_t kStateBlockB = 0x839715BC, kStateBlockBSize = 48;

uint32_t ask(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t buffer) {
  ctx.r3 = buffer;
  fn(ctx, base);
  return guest::r32(ctx.r3) & 0xFFFF;
}

// Gives the picture's buffer back: a loaded resource is forgotten and its
// range (the header's two sizes and 12 bytes) made writable; a resource
// still on its way has its requests cancelled. The slot is empty afterwards
// in every case.
void release_picture(PPCContext& ctx, uint8_t* base) {
  d2::Resource2DSlot& slot = d2::slot_record(base, kPictureSlot);
  const uint32_t buffer = slot.content;
  if (buffer == 0) return;
  if (ask(ctx, base, sub_8266A258, buffer) != kNoResource) {
    if (ask(ctx, base, sub_8266A208, buffer) != kNoResource) {
      ctx.r3 = buffer;
      sub_8266A3B8(ctx, base);
      ctx.r3 = buffer;
      ctx.r4 = guest::load_u32(base, buffer + 4) + guest::load_u32(base, buffer + 8) + 12;
      ctx.r5 = kReadWrite;
      sub_82782550(ctx, base);
    } else {
      ctx.r3 = buffer;
      sub_8266A128(ctx, base);
    }
  }
  d2::slot_record(base, kPictureSlot).content = 0;
}

}  // namespace

// Releases the vacation 2D resources (see above).
PPC_FUNC_IMPL(__imp__sub_826E3980) {
  release_picture(ctx, base);
  const uint32_t refs = d2::slot_refs(base, kPictureSlot);
  const uint32_t count = d2::slot_record(base, kPictureSlot).expected_count;
  for (uint32_t k = 0; k < count; ++k) guest::store_u32(base, refs + 8 * k, 0);
  for (uint32_t k = 0; k < kVacationSlotCount; ++k) {
    const uint32_t slot = guest::load_u32(base, kVacationSlots + 12 * k + 4);
    if (slot == kNoSlot) continue;
    ctx.r3 = slot;
    sub_824DBF68(ctx, base);
  }
  guest::fill_guest(base, kStateBlockA, 0, kStateBlockASize);
  guest::fill_guest(base, kStateBlockB, 0, kStateBlockBSize);
}
