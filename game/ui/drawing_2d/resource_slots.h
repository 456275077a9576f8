// The 84 texture slots of the 2D layer: their descriptions, their content
// records, the reference records a registered bundle fills and the memory
// area that holds the slots which survive screen changes. A texture
// reference names a slot in its high 16 bits and a resource in its low 16.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::drawing_2d {

using guest::be;

constexpr int kResource2DSlotCount = 84;

// What a slot may hold: the chosen variant of its id list and the size of
// the memory its content occupies.
struct Resource2DSlotInfo {
  be<uint16_t> variant;        // index into the id list
  be<uint16_t> variant_count;  //
  be<uint32_t> size;           // bytes of the content range
  be<uint32_t> ids;            // words; low 16 bits are resource ids
};
static_assert(sizeof(Resource2DSlotInfo) == 12);

struct Resource2DSlot {
  be<uint16_t> expected_count;  // references the bundle must yield
  be<uint16_t> unused;
  be<uint32_t> content;  // 0: empty
};
static_assert(sizeof(Resource2DSlot) == 8);

// One resource of a registered bundle and its companion (0 if none).
struct Resource2DRef {
  be<uint32_t> header;
  be<uint32_t> companion;
};
static_assert(sizeof(Resource2DRef) == 8);

struct Resource2DArea {
  struct Pair {
    be<uint32_t> start;
    be<uint32_t> size;
  } pairs[8];
  be<uint32_t> total;  // the area is [pairs[0].start, pairs[0].start + total)
};
static_assert(sizeof(Resource2DArea) == 68);

constexpr uint32_t kResource2DSlotInfos = 0x82C09498;
constexpr uint32_t kResource2DSlots = 0x82C09888;
constexpr uint32_t kResource2DRefTables = 0x82BFC920;  // word N: slot N's Resource2DRef array
constexpr uint32_t kResource2DArea = 0x82BFC8A0;
constexpr uint32_t kPending2DLoads = 0x83D9F90C;  // signed count of outstanding loads
constexpr uint32_t k2DLoading = 0x83CAF8A4;       // 1 while a load is outstanding

constexpr uint32_t kBundleMagic = 0x58505232;    // 'XPR2'
constexpr uint32_t kBundleUserTag = 0x55534552;  // 'USER'
constexpr uint32_t kCompanionFormat = 0x28000102;
constexpr uint32_t kBundleEntryLimit = 4096;

inline Resource2DSlotInfo& slot_info(uint8_t* base, uint32_t slot) {
  return guest::at<Resource2DSlotInfo>(base, kResource2DSlotInfos + 12 * (slot & 0xFFFF));
}
inline Resource2DSlot& slot_record(uint8_t* base, uint32_t slot) {
  return guest::at<Resource2DSlot>(base, kResource2DSlots + 8 * (slot & 0xFFFF));
}
inline uint32_t slot_refs(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, kResource2DRefTables + 4 * (slot & 0xFFFF));
}
// The resource id a slot's current variant names.
inline uint32_t slot_resource_id(uint8_t* base, uint32_t slot) {
  const Resource2DSlotInfo& info = slot_info(base, slot);
  return guest::load_u32(base, info.ids + 4 * uint32_t(info.variant)) & 0xFFFF;
}

// A 2D load counted outstanding: the counter rises and the loading flag is set.
inline void count_2d_load(uint8_t* base) {
  guest::store_u32(base, kPending2DLoads, guest::load_u32(base, kPending2DLoads) + 1);
  if (guest::load_u32(base, k2DLoading) == 0) guest::store_u32(base, k2DLoading, 1);
}
// A 2D load counted finished: below 0 the counter and the flag are both
// reset; at 0 the flag falls.
inline void uncount_2d_load(uint8_t* base) {
  const auto count = static_cast<int32_t>(guest::load_u32(base, kPending2DLoads)) - 1;
  if (count < 0) {
    guest::store_u32(base, kPending2DLoads, 0);
    guest::store_u32(base, k2DLoading, 0);
    return;
  }
  guest::store_u32(base, kPending2DLoads, static_cast<uint32_t>(count));
  if (count == 0) guest::store_u32(base, k2DLoading, 0);
}

// Unloads a slot: the streaming manager forgets its content (a queued load
// is cancelled; a loaded bundle gets its memory back as read-write), the slot
// is emptied and the headers of its references are cleared. The body of
// sub_824DBF68, which some screens run inline.
void unload_slot(PPCContext& ctx, uint8_t* base, uint32_t slot);

// Whether resource `id` is on its way into `buffer` (a request of the load
// queue for that id and buffer, in any state) or has arrived there (loaded).
// Only the wanted resource counts: another id loaded into or awaited in the
// same buffer does not, as it never turns into the one wanted.
bool load_on_its_way(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer);

// The same for the slot's current variant and its content: false once the
// queue has refused the slot's load (nothing then arrives), so a wait for it
// asks again.
bool slot_load_known(PPCContext& ctx, uint8_t* base, uint32_t slot);

// For a wait on the load of resource `id` into `buffer`, once a frame: a load
// that is neither on its way nor there (the full queue refused it, or it was
// cancelled) is queued again with `priority` and parameter 0. The queue
// drains as its reads run, so a refused load is taken within a few frames.
void ask_again_if_lost(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer,
                       int32_t priority);

}  // namespace velra::game::drawing_2d
