// Small helpers shared by the drawing of the online lobby's menu screen: the
// panel window, the option menus' rows, the caption box and the status panel.
// The records themselves (windows, option rows and menus, the panel window) and
// the text look-up come from the window manager's headers.
#pragma once

#include <cstdint>

#include "guest.h"
#include "ui/window_manager/option_menu.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"

namespace velra::game::window_manager::lobby {

using namespace velra::game::ui;
using namespace velra::game::ui_text;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

// Fixed records of the lobby menu screen.
constexpr uint32_t kCaptionBox = 0x833BB400;
constexpr uint32_t kStatusRecord = 0x82E238E4;

// Guest constants named by address.
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kBarColour = 0x82BF6D44;

inline float cf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
inline int8_t lds8(const uint8_t* base, uint32_t address) {
  return static_cast<int8_t>(guest::load_u8(base, address));
}
// Low byte of a truncated single-precision product (colour channels and
// products of several factors).
inline uint8_t byte_of(float value) { return static_cast<uint8_t>(guest::to_s64(value)); }
inline int16_t low16(int32_t value) { return static_cast<int16_t>(value); }
// A colour word: an alpha byte over three colour bytes.
inline uint32_t with_alpha(uint32_t alpha, uint32_t rgb) {
  return (alpha << 24) | (rgb & 0xFFFFFF);
}

inline UiPanelWindow& panel(uint8_t* base) { return guest::at<UiPanelWindow>(base, kPanelWindow); }
inline UiOptionItem& option_item(uint8_t* base, uint32_t item) {
  return guest::at<UiOptionItem>(base, item);
}

// Sets up a text element through the element initialiser (r5 = size nibble,
// r8 = style byte).
void init_text(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text, uint32_t nibble,
               int32_t x, int32_t y, uint8_t style);
// Draws a 2D display element through the 2D item draw with the given r4.
void draw_item(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t r4 = 0);

// Writes the 48-byte quad element of the 2D layer and submits it (r4 = 0).
struct Quad {
  float x, y, w, h;
  uint32_t colour_a, colour_b;
  uint8_t layer = 0;  // byte +0x1E
  uint8_t alpha = 0;  // byte +0x1F
};
void submit_quad(PPCContext& ctx, uint8_t* base, uint32_t element, const Quad& quad);

// Writes the 44-byte sprite item (type 40, flags 257) and submits it to the 2D
// list: as a display element (r4 = 0, r5 = 16, r6 = 0) or, transformed, as an
// item (r4 = 0).
struct Sprite {
  uint32_t image;
  float x, y;
  uint8_t layer, byte21;
  float scale;
  uint32_t colour;
};
void submit_sprite(PPCContext& ctx, uint8_t* base, uint32_t element, const Sprite& sprite,
                   bool transformed = false);

// Writes a text element (type 36, flags 265) directly, without the element
// initialiser, and draws it with the given r4.
struct TextElement {
  uint32_t text;
  float x, y;
  uint32_t colour;
  uint8_t layer, style, flags23;
  float width, scale;
  uint32_t r4;
};
void submit_text(PPCContext& ctx, uint8_t* base, uint32_t element, const TextElement& text);

// Writes the colour swatch element (type 28, flags 261) and draws it.
struct Swatch {
  float x, y, w, h;
  uint8_t layer;
  uint32_t colour;
};
void submit_swatch(PPCContext& ctx, uint8_t* base, uint32_t element, const Swatch& swatch);

// Sets the 2D layer's two scale floats to the full value.
inline void reset_2d_scale(uint8_t* base) {
  guest::store_f32(base, kScaleX, full_progress(base));
  guest::store_f32(base, kScaleY, full_progress(base));
}

}  // namespace velra::game::window_manager::lobby
