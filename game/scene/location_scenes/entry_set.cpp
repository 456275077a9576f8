// The element record set-up of the location scene classes over their rows.
#include "scene/location_scenes/entry_set.h"

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kLocationRecords = 0x833B88B8;  // 12 bytes per location index
constexpr uint32_t kPublishedRecord = 0x839850A4;
constexpr uint32_t kElementSize = 176;
constexpr uint32_t kItemSize = 40;

}  // namespace

void entry_set(PPCContext& ctx, uint8_t* base, const EntrySetRow& row) {
  using guest::load_u32;
  using guest::store_u32;
  const uint32_t scene = guest::r32(ctx.r3);
  // The location index picks a 12-byte record whose first word is the data block's address; index
  // 3 reads kLocationRecords + 36.
  const uint32_t block = load_u32(base, kLocationRecords + 12 * load_u32(base, scene + 36));
  const uint32_t r = row.record;
  store_u32(base, r + 144, row.elements);
  store_u32(base, r + 152, 0);
  store_u32(base, r + 156, row.element_count);
  store_u32(base, r + 164, 0);
  store_u32(base, r + 172, 0);
  store_u32(base, r + 176, 1);
  // The block stores its section as an offset from its own start, so adding the block address
  // gives the absolute address kept at +148.
  store_u32(base, r + 148, block + load_u32(base, block + row.section_word));
  // This loop has no null check, so a row with a non-zero count must name real elements.
  for (uint32_t i = 0; i < load_u32(base, r + 156); ++i) {
    const uint32_t e = load_u32(base, r + 144) + kElementSize * i;
    guest::copy_guest(base, e + 12, row.start_float, 4);
    guest::copy_guest(base, e + 16, row.start_float, 4);
  }
  for (uint32_t i = 0; i < load_u32(base, r + 156); ++i) {
    // Float +20 is skipped when either the elements or the section address is 0, while +12 and +16
    // have been set regardless.
    if (load_u32(base, r + 144) == 0 || load_u32(base, r + 148) == 0) continue;
    // With stride 0 all elements share one float; with stride 4, element 2 reads third_float + 8.
    guest::copy_guest(base, load_u32(base, r + 144) + kElementSize * i + 20,
                      row.third_float + row.third_float_stride * i, 4);
  }
  store_u32(base, kPublishedRecord, r);
  for (uint32_t k = 0; k < row.setting_count; ++k) {
    const uint32_t pair = row.settings + row.setting_stride * k;
    // A pair (3, v) stores v at byte 144 of the item array: 3 x 40 + 24.
    store_u32(base, load_u32(base, scene + 4) + kItemSize * load_u32(base, pair) + 24,
              load_u32(base, pair + 4));
  }
}

}  // namespace velra::game::location_scenes
