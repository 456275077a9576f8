// The preview panel record of the four-column menu screens: per column the
// player card's portrait cross-fade, the opacities the screens write and the
// item column's 3D picture with its cross-fade; per preview slot (twelve) the
// item asset it holds, its load state, and the off-screen target and texture
// header its turning model is rendered into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::menu_screens {

using guest::be;

// Off-screen picture target of the 2D layer: the surfaces drawn into, the
// texture they are resolved into, and what was bound before the picture.
struct PreviewCaptureTarget {
  be<uint32_t> colour_surface;
  be<uint32_t> depth_surface;
  be<uint32_t> texture;
  be<uint32_t> saved_colour;
  be<uint32_t> saved_depth;
  uint8_t saved_viewport[24];
};
static_assert(sizeof(PreviewCaptureTarget) == 44);

// Rectangle record of the box drawer, as the panel fills it for the card's
// backdrop.
struct PreviewBackdrop {
  be<float> x, y;
  be<float> width, height;
  be<uint32_t> colour_a;
  be<uint32_t> colour_b;
  be<uint32_t> style;
  uint8_t layer;
  uint8_t byte29;
  uint8_t anchor;
  uint8_t alpha_a;
  uint8_t alpha_b;
  uint8_t byte33;
  uint8_t variant;
  uint8_t pad35;
};
static_assert(sizeof(PreviewBackdrop) == 36);

// States of a preview slot.
enum : int32_t {
  kSlotFree = 0,
  kSlotLoading = 1,    // the asset request is outstanding
  kSlotReady = 2,      // loaded: rendered and shown every frame
  kSlotKept = 3,       // loaded but unwanted; ready again when wanted
  kSlotReleasing = 4,  // released; waits for its request to leave the status table
  kSlotReleaseWait = 5,
};

constexpr int kPreviewColumns = 4;
constexpr int kPreviewSlots = 12;
constexpr int kWantedIds = 8;

// Item asset ids: item n is 628 + n for n = 0..62; 794 is no item.
constexpr int32_t kFirstItemAsset = 628;
constexpr int32_t kLastItemAsset = 690;
constexpr int32_t kNoItemAsset = 794;
// Portrait indices 0..8 draw; 9 is the none value of the set-up.
constexpr int32_t kNoPortrait = 9;

struct MenuPreviewRecord {
  uint8_t item[40];  // scratch sprite item, rebuilt before each submission
  PreviewBackdrop backdrop;
  be<float> opacity;  // panel opacity, written by the screens
  be<float> portrait_fade_in[kPreviewColumns];
  be<float> portrait_fade_out[kPreviewColumns];
  be<float> card_opacity[kPreviewColumns];  // written by the screens
  be<float> item_opacity[kPreviewColumns];  // written by the screens
  be<int32_t> portrait[kPreviewColumns];    // current portrait 0..8
  be<int32_t> previous_portrait[kPreviewColumns];
  be<int32_t> word176[kPreviewColumns];   // set up to 9, not read by the panel
  be<int32_t> word192[kPreviewColumns];   // set up to 0, not read by the panel
  be<uint32_t> texture_memory;            // 0 while no preview textures exist
  be<int32_t> wanted[kWantedIds];         // wanted item asset ids, 794 = none
  be<int32_t> slot_id[kPreviewSlots];     // item asset id held by each slot
  be<int32_t> slot_state[kPreviewSlots];  // kSlot* above
  PreviewCaptureTarget capture[kPreviewSlots];
  uint8_t texture_header[kPreviewSlots][52];  // 256 x 256 texture per slot
  be<int32_t> model[kPreviewColumns];         // current 3D preview's asset id
  be<int32_t> previous_model[kPreviewColumns];
  be<float> model_fade_in[kPreviewColumns];
  be<float> model_fade_out[kPreviewColumns];
  be<int32_t> blink[kPreviewColumns];  // arrow blink counter 0..39
};
static_assert(sizeof(MenuPreviewRecord) == 1572);
static_assert(offsetof(MenuPreviewRecord, backdrop) == 40);
static_assert(offsetof(MenuPreviewRecord, opacity) == 76);
static_assert(offsetof(MenuPreviewRecord, portrait_fade_in) == 80);
static_assert(offsetof(MenuPreviewRecord, card_opacity) == 112);
static_assert(offsetof(MenuPreviewRecord, item_opacity) == 128);
static_assert(offsetof(MenuPreviewRecord, portrait) == 144);
static_assert(offsetof(MenuPreviewRecord, previous_portrait) == 160);
static_assert(offsetof(MenuPreviewRecord, word176) == 176);
static_assert(offsetof(MenuPreviewRecord, word192) == 192);
static_assert(offsetof(MenuPreviewRecord, texture_memory) == 208);
static_assert(offsetof(MenuPreviewRecord, wanted) == 212);
static_assert(offsetof(MenuPreviewRecord, slot_id) == 244);
static_assert(offsetof(MenuPreviewRecord, slot_state) == 292);
static_assert(offsetof(MenuPreviewRecord, capture) == 340);
static_assert(offsetof(MenuPreviewRecord, texture_header) == 868);
static_assert(offsetof(MenuPreviewRecord, model) == 1492);
static_assert(offsetof(MenuPreviewRecord, previous_model) == 1508);
static_assert(offsetof(MenuPreviewRecord, model_fade_in) == 1524);
static_assert(offsetof(MenuPreviewRecord, model_fade_out) == 1540);
static_assert(offsetof(MenuPreviewRecord, blink) == 1556);

constexpr uint32_t kCaptureTargetOffset = offsetof(MenuPreviewRecord, capture);
constexpr uint32_t kTextureHeaderOffset = offsetof(MenuPreviewRecord, texture_header);

// Start of the memory the preview textures are placed in; 0 when there is none.
constexpr uint32_t kPreviewTextureMemory = 0x833B89A4;

inline MenuPreviewRecord& preview_record(uint8_t* base, uint32_t address) {
  return guest::at<MenuPreviewRecord>(base, address);
}

}  // namespace velra::game::menu_screens
