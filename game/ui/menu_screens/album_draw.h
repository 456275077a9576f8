// The album screen's drawing: the small draw record its callers hand to the
// picture routine (the 2D layer the screen draws into and the level of its
// activity indicator), the grid geometry of the twelve thumbnail cells and
// the addresses the album draw routines read. The album's state itself is the
// PictureAlbum record of the flow screens; the draw routines only read it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::album_draw {

using guest::be;
using guest::Global;

// The record at 0x83C0EFAC, directly before the caption slots.
struct AlbumDrawState {
  be<uint32_t> layer;         // +0: 5 or 3; items use its low byte
  be<float> indicator_level;  // +4: activity indicator, kept in [zero, unit]
};
static_assert(offsetof(AlbumDrawState, indicator_level) == 4);
static_assert(sizeof(AlbumDrawState) == 8);

constexpr uint32_t kAlbumDrawState = 0x83C0EFAC;
constexpr Global<AlbumDrawState> kDrawState{kAlbumDrawState};

// The album's state record (PictureAlbum) and the fields read here by address.
constexpr uint32_t kAlbumState = 0x82E2AEC0;
constexpr uint32_t kPictureAlpha = 0x82E2AED8;    // +24, float
constexpr uint32_t kDialogFade = 0x82E2AEDC;      // +28, float
constexpr uint32_t kLargeViewAlpha = 0x82E2AEE0;  // +32, float
constexpr uint32_t kPictureFlags = 0x82E2C7E4;    // +6436, one word per picture number

// Thumbnail textures: word n = texture of picture n, 0 = none.
constexpr uint32_t kThumbnailTextures = 0x82E95C68;
constexpr uint32_t kThumbnailCount = 512;

// Grid: twelve cells in two blocks of 2 x 3; the cursor runs row-major over
// the 4 x 3 screen grid and names cells through this order. Position 12 is the
// page selector of the title bar.
constexpr uint32_t kCells = 12;
constexpr int32_t kCursorOnTitle = 12;
constexpr int32_t kCursorCellOrder[kCells] = {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11};

struct CellOrigin {
  int32_t x;
  int32_t y;
};

// Top-left corner of cell i in the virtual screen of the layout.
constexpr CellOrigin cell_origin(uint32_t i, bool widescreen) {
  const int32_t block = static_cast<int32_t>(i / 6);
  const int32_t row = static_cast<int32_t>((i % 6) / 2);
  const int32_t column = static_cast<int32_t>(i % 2);
  const int32_t x =
      widescreen ? 145 + 569 * block + 264 * column : 100 + 430 * block + 176 * column;
  return {x, 116 + 165 * row};
}

// Display and layer globals the album drawing reads.
constexpr uint32_t kWidescreenWord = 0x834A3250;  // bit 0: widescreen display
constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;
constexpr uint32_t kAlbumLayerSelect = 0x833B8515;  // byte: 1 selects layer 5

inline bool widescreen(const uint8_t* base) {
  return (guest::load_u32(base, kWidescreenWord) & 1) != 0;
}

}  // namespace velra::game::album_draw
