// The UI's texture pack: a packed 2D resource in 2D resource slot 17, loaded
// through the asset streaming queue in the variant chosen by bit 0 of the
// byte 0x834A3250. The screen manager requests it and polls until it is
// loaded and registered; every queued load raises the pending-load counter
// (0x83D9F90C, with the busy flag 0x83CAF8A4) and its registration lowers it.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kVariantFlag = 0x834A3250;
constexpr uint32_t kVariantIndex = 0x82C09564;  // u16, the chosen variant
constexpr uint32_t kVariantCount = 0x82C09566;  // u16
constexpr uint32_t kVariantIds = 0x82C0956C;    // word: table of u32, resource id in the low half
constexpr uint32_t kSlot = 17;
constexpr uint32_t kSlotCount = 0x82C09910;   // u16 sub-entry count of slot 17
constexpr uint32_t kSlotData = 0x82C09914;    // data address of slot 17
constexpr uint32_t kPackBuffer = 0x82BFC8D8;  // word: the buffer that receives the pack
constexpr uint32_t kSubEntries = 0x82BFC964;  // word: the slot's 8-byte sub-entries
constexpr uint32_t kPendingLoads = 0x83D9F90C;
constexpr uint32_t kLoadsBusy = 0x83CAF8A4;
constexpr uint32_t kMode2dResource = 5;
constexpr uint32_t kNoResource = 0xFFFF;
constexpr uint32_t kReadWrite = 4;

uint32_t variant_index(const uint8_t* base) {
  const int32_t flag = guest::load_u8(base, kVariantFlag) & 1;
  const int32_t last = static_cast<int32_t>(guest::load_u16(base, kVariantCount)) - 1;
  return static_cast<uint32_t>(flag < last ? flag : last);
}
uint32_t variant_id(const uint8_t* base, uint32_t index) {
  return guest::load_u32(base, guest::load_u32(base, kVariantIds) + 4 * index) & 0xFFFF;
}

bool loaded_into(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  sub_8266A0B0(ctx, base);
  return r32(ctx.r3) != 0;
}
bool registered(const uint8_t* base) {
  return guest::load_u32(base, guest::load_u32(base, kSubEntries)) != 0;
}

// Registers the slot's loaded content and counts the load done; the counter
// stops at 0 and the busy flag falls with it.
void register_pack(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSlot;
  sub_824DC1C8(ctx, base);
  const int32_t pending = static_cast<int32_t>(guest::load_u32(base, kPendingLoads)) - 1;
  if (pending < 0) {
    guest::store_u32(base, kPendingLoads, 0);
    guest::store_u32(base, kLoadsBusy, 0);
  } else {
    guest::store_u32(base, kPendingLoads, static_cast<uint32_t>(pending));
    if (pending == 0) guest::store_u32(base, kLoadsBusy, 0);
  }
}

uint32_t call_on_buffer(PPCContext& ctx, uint8_t* base, void (*fn)(PPCContext&, uint8_t*),
                        uint32_t buffer) {
  ctx.r3 = buffer;
  fn(ctx, base);
  return r32(ctx.r3) & 0xFFFF;
}

}  // namespace

// Request the UI texture pack: registers it when the right variant is loaded
// in the slot already; otherwise drops what the slot holds (cancelling its
// queued load or forgetting its loaded content and making it writable again),
// points the slot at the pack buffer and queues the load.
PPC_FUNC_IMPL(__imp__sub_824C3E08) {
  const uint32_t index = variant_index(base);
  guest::store_u16(base, kVariantIndex, static_cast<uint16_t>(index));
  const uint32_t id = variant_id(base, index);
  const uint32_t current = guest::load_u32(base, kSlotData);
  const uint32_t buffer = guest::load_u32(base, kPackBuffer);

  if (buffer == 0 || current == buffer || current == 0) {
    if (loaded_into(ctx, base, id, current)) {
      if (!registered(base)) register_pack(ctx, base);
      return;
    }
  }

  if (current != 0 && call_on_buffer(ctx, base, sub_8266A258, current) != kNoResource) {
    if (call_on_buffer(ctx, base, sub_8266A208, current) == kNoResource) {
      call_on_buffer(ctx, base, sub_8266A128, current);
    } else {
      call_on_buffer(ctx, base, sub_8266A3B8, current);
      const uint32_t size =
          guest::load_u32(base, current + 8) + guest::load_u32(base, current + 4) + 12;
      ctx.r3 = current;
      ctx.r4 = size;
      ctx.r5 = kReadWrite;
      sub_82782550(ctx, base);
    }
  }
  const uint32_t entries = guest::load_u32(base, kSubEntries);
  const uint32_t count = guest::load_u16(base, kSlotCount);
  for (uint32_t k = 0; k < count; ++k) guest::store_u32(base, entries + 8 * k, 0);

  guest::store_u32(base, kSlotData, buffer);
  ctx.r3 = buffer;
  ctx.r4 = kSlot;
  sub_824DC0C0(ctx, base);

  guest::store_u32(base, kPendingLoads, guest::load_u32(base, kPendingLoads) + 1);
  if (guest::load_u32(base, kLoadsBusy) == 0) guest::store_u32(base, kLoadsBusy, 1);
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = kMode2dResource;
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
}

// UI texture pack ready: r3 = 1 when the pack is loaded into the slot and
// registered (the first poll that sees it loaded registers it), else 0.
PPC_FUNC_IMPL(__imp__sub_824C4018) {
  const uint32_t id = variant_id(base, variant_index(base));
  const uint32_t current = guest::load_u32(base, kSlotData);
  const uint32_t buffer = guest::load_u32(base, kPackBuffer);
  if (buffer != 0 && current != buffer && current != 0) {
    ctx.r3 = 0;
    return;
  }
  if (!loaded_into(ctx, base, id, current)) {
    ctx.r3 = 0;
    return;
  }
  if (!registered(base)) register_pack(ctx, base);
  ctx.r3 = 1;
}
