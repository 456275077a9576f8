// The album screen's drawing: the small draw record its callers hand to the
// picture routine (the 2D layer the screen draws into and the level of its
// activity indicator), the grid geometry of the twelve thumbnail cells and
// the addresses the album draw routines read. The album's state itself is the
// PictureAlbum record of the flow screens; the draw routines only read it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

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

// Image constants of the album drawing.
constexpr uint32_t kFullAlpha = 0x82289470;  // a level times this is an alpha byte
constexpr uint32_t kUnit = 0x82063DE0;       // unit scale, upper fade bound
constexpr uint32_t kZero = 0x823E9434;       // lower fade bound
constexpr uint32_t kFadeStepFloat = 0x82064494;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kTextAlphaScale = 0x823EC96C;  // picture alpha times this: text alpha

inline float cf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The 2D layer the album's items go to: the low byte of the draw record's word.
inline uint8_t album_layer(const uint8_t* base, uint32_t state) {
  return static_cast<uint8_t>(guest::load_u32(base, state + offsetof(AlbumDrawState, layer)));
}

// White with the alpha byte of a level already scaled to 0..255 (truncated
// toward zero; only its low 8 bits count).
inline uint32_t white_with_alpha(float alpha) {
  return (static_cast<uint32_t>(guest::to_s32(alpha)) << 24) | 0xFFFFFF;
}

// Alphas the routines share: the picture alpha times the full alpha, and the
// text alpha (the picture alpha times its own scale).
inline float picture_alpha(const uint8_t* base) { return cf(base, kPictureAlpha); }
inline float grid_alpha(const uint8_t* base) { return cf(base, kFullAlpha) * picture_alpha(base); }
inline float text_alpha(const uint8_t* base) {
  return picture_alpha(base) * cf(base, kTextAlphaScale);
}

// True when picture n carries a mark. Only the album's 512 flag words exist;
// any other number counts as unmarked.
inline bool picture_marked(const uint8_t* base, int32_t n) {
  return n >= 0 && static_cast<uint32_t>(n) < kThumbnailCount &&
         guest::load_u32(base, kPictureFlags + 4 * static_cast<uint32_t>(n)) != 0;
}

// A sprite item of the album (sprite form, flag byte 0x0C), built cleared in
// the record at `item` and submitted through the presentation block.
struct AlbumSprite {
  uint32_t sprite;
  float x, y;
  float scale_x, scale_y;
  float alpha;  // 0..255
  uint8_t layer;
  uint8_t anchor = 0;
};
void submit_album_sprite(PPCContext& ctx, uint8_t* base, uint32_t item, const AlbumSprite& s);

// A textured quad of the album, built cleared at `item` and queued.
struct AlbumQuad {
  uint32_t texture;
  float x, y, width, height;
  float alpha;        // 0..255
  uint16_t texel[4];  // left, top, right, bottom
  uint8_t layer;
  uint8_t mode;
};
void submit_album_quad(PPCContext& ctx, uint8_t* base, uint32_t item, const AlbumQuad& q);

// A white text item of the album (font 0), built cleared at `item` and drawn.
struct AlbumText {
  uint32_t text;
  float x, y;
  float alpha;  // 0..255
  uint8_t placement;
  uint8_t layer;
  uint8_t flags;  // 0xD0, the page indicator 0x90
  float max_width;
  float scale_x, scale_y;
};
void draw_album_text(PPCContext& ctx, uint8_t* base, uint32_t item, const AlbumText& t);

}  // namespace velra::game::album_draw
