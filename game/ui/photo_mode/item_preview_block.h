// The item preview block (ItemPreviewBlock at 0x83C10BC0): three preview
// slots, each able to hold one item model of the object model slots, one
// off-screen target and one 512 x 512 texture, plus the two pictures shown
// with their cross-fade. Item models are assets 628 to 690; 794 stands for
// no model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ui/photo_mode/offscreen_target.h"

namespace velra::game::photo_mode {

constexpr int kPreviewSlots = 3;

struct ItemPreviewBlock {
  uint8_t pad0[0x4C];
  be<float> opacity[2];                     // +0x4C the item panel's fade level, twice
  be<int32_t> requested[2];                 // +0x54 after validation
  be<int32_t> slot_model[kPreviewSlots];    // +0x5C
  be<int32_t> slot_state[kPreviewSlots];    // +0x68 kPreview* below
  be<uint32_t> texture_stamp;               // +0x74 the texture base word last placed at
  OffscreenTarget targets[kPreviewSlots];   // +0x78
  uint8_t textures[kPreviewSlots][52];      // +0xFC texture headers
  be<int32_t> shown, shown_before;          // +0x198
  be<float> shown_fade, shown_before_fade;  // +0x1A0
};
static_assert(offsetof(ItemPreviewBlock, requested) == 0x54);
static_assert(offsetof(ItemPreviewBlock, slot_state) == 0x68);
static_assert(offsetof(ItemPreviewBlock, targets) == 0x78);
static_assert(offsetof(ItemPreviewBlock, textures) == 0xFC);
static_assert(offsetof(ItemPreviewBlock, shown) == 0x198);
static_assert(sizeof(ItemPreviewBlock) == 0x1A8);

constexpr uint32_t kItemPreviewBlock = 0x83C10BC0;

// Slot states.
enum : int32_t {
  kPreviewFree = 0,
  kPreviewLoading = 1,
  kPreviewReady = 2,
  kPreviewUnwanted = 3,
  kPreviewCancelling = 4,
  kPreviewReleasing = 5,
};

constexpr int32_t kFirstItemModel = 628;
constexpr int32_t kLastItemModel = 690;
constexpr int32_t kNoItemModel = 794;
constexpr uint32_t kNoItem = 255;

// An item number's model asset: 794 for no item.
constexpr int32_t item_model(int32_t item) {
  return item == static_cast<int32_t>(kNoItem) ? kNoItemModel : item + kFirstItemModel;
}

inline ItemPreviewBlock& preview_block(uint8_t* base) {
  return guest::at<ItemPreviewBlock>(base, kItemPreviewBlock);
}

}  // namespace velra::game::photo_mode
