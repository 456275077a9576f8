// Records and small helpers shared by the drawing of the online lobby's menu
// screen: the panel window, the option menus' rows, the caption box and the
// status panel. The option rows and menus are read through named offsets.
#pragma once

#include <cstdint>

#include "guest.h"
#include "ui/drawing_2d/draw_list.h"

namespace velra::game::window_manager::lobby {

using guest::r32;

// Fixed records of the lobby menu screen.
constexpr uint32_t kPanel = 0x833BB258;         // UiPanelWindow
constexpr uint32_t kSettingsMenu = 0x833BB368;  // settings option menu
constexpr uint32_t kBoundMenu = 0x833BB630;     // record-bound option menu
constexpr uint32_t kTwoRowMenu = 0x833BB2B8;    // packed-byte option menu
constexpr uint32_t kCaptionBox = 0x833BB400;
constexpr uint32_t kStatusRecord = 0x82E238E4;

// UiPanelWindow fields.
constexpr uint32_t kPanelBackdrop = 0x00;  // x, y, width, height
constexpr uint32_t kPanelBar = 0x10;       // bottom bar x, y, width, height
constexpr uint32_t kPanelPlate = 0x20;     // inner plate x, y, width, height
constexpr uint32_t kPanelRowX = 0x30;
constexpr uint32_t kPanelRowY = 0x34;
constexpr uint32_t kPanelRowWidth = 0x38;
constexpr uint32_t kPanelRowHeight = 0x3C;
constexpr uint32_t kPanelRowKind = 0x40;
constexpr uint32_t kPanelRowCount = 0x48;
constexpr uint32_t kPanelRowIds = 0x4C;

// UiOptionMenu fields.
constexpr uint32_t kMenuRowCount = 0x00;   // i16
constexpr uint32_t kMenuRowsBuilt = 0x02;  // i16
constexpr uint32_t kMenuFade = 0x0C;
constexpr uint32_t kMenuLeftX = 0x24;         // i16
constexpr uint32_t kMenuRowWidth = 0x26;      // i16
constexpr uint32_t kMenuPitch = 0x2C;         // i16
constexpr uint32_t kMenuChanged = 0x2E;       // u8
constexpr uint32_t kMenuFirstRow = 0x30;      // i16
constexpr uint32_t kMenuScrollRow = 0x32;     // i16
constexpr uint32_t kMenuScrollStep = 0x34;    // f32
constexpr uint32_t kMenuScrollNow = 0x38;     // i16
constexpr uint32_t kMenuScrollTarget = 0x3A;  // i16
constexpr uint32_t kMenuBandTop = 0x3C;       // i16
constexpr uint32_t kMenuBandBottom = 0x3E;    // i16
constexpr uint32_t kMenuStyle = 0x40;         // f32
constexpr uint32_t kMenuRows = 0x48;          // u32 row pointers
constexpr uint32_t kMenuNameEntry = 0x94;     // TextEntryState pointer

// UiOptionItem fields.
constexpr uint32_t kItemWidth = 0x04;       // i16
constexpr uint32_t kItemHeight = 0x06;      // i16
constexpr uint32_t kItemDrawnWidth = 0x0C;  // i16
constexpr uint32_t kItemWidget = 0x10;      // embedded MenuWidget
constexpr uint32_t kItemDesc = 0x64;
constexpr uint32_t kItemSelectorWidth = 0x68;  // u16
constexpr uint32_t kItemScale = 0x6C;
constexpr uint32_t kItemScaleTarget = 0x70;
constexpr uint32_t kItemScaleStep = 0x74;
constexpr uint32_t kItemScaleDelay = 0x78;  // i16
constexpr uint32_t kItemScaleStart = 0x7C;
constexpr uint32_t kItemScaleProgress = 0x80;
constexpr uint32_t kItemState = 0x8C;
constexpr uint32_t kItemField = 0x94;

// UiOptionDesc fields.
constexpr uint32_t kDescCallback = 0x00;
constexpr uint32_t kDescTextFlags = 0x0A;  // u16
constexpr uint32_t kDescColumns = 0x0C;    // u8
constexpr uint32_t kDescFirstPos = 0x0D;   // s8
constexpr uint32_t kDescValuePos = 0x0E;   // u8[40], position of each value
constexpr uint32_t kDescPosValue = 0x36;   // u8[40], value of each position
constexpr uint32_t kDescStyle = 0x60;
constexpr uint32_t kDescOptions = 0x64;
constexpr uint32_t kDescSecondOptions = 0x6C;

// Guest constants named by address.
constexpr uint32_t kFull = 0x82063DE0;
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kByteScale = 0x82289470;
constexpr uint32_t kEmptyText = 0x822A761C;
constexpr uint32_t kBarColour = 0x82BF6D44;
constexpr uint32_t kDisplayStyle = 0x834A3250;
constexpr uint32_t kPresentation = drawing_2d::kUiLayoutFrame;  // the UiLayoutFrame
constexpr uint32_t kScaleX2D = 0x82BF6D90;
constexpr uint32_t kScaleY2D = 0x82BF6D94;

inline float cf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
inline int16_t ld16(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}
inline int8_t lds8(const uint8_t* base, uint32_t address) {
  return static_cast<int8_t>(guest::load_u8(base, address));
}
// Low byte of a truncated single-precision product (alpha bytes of fades).
inline uint8_t byte_of(float value) { return static_cast<uint8_t>(guest::to_s64(value)); }
inline int16_t low16(int32_t value) { return static_cast<int16_t>(value); }

// The player's language: byte +4 of the save data, 0 without save data.
inline uint32_t player_language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, 0x82E95C64);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}
// The localized text of a message id in a language; id -1 is the empty text.
inline uint32_t localized_text(const uint8_t* base, int32_t id, uint32_t language) {
  if (id == -1) return kEmptyText;
  return guest::load_u32(base, 0x82E55B08 + 4 * (9 * static_cast<uint32_t>(id) + language));
}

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
  guest::store_f32(base, kScaleX2D, cf(base, kFull));
  guest::store_f32(base, kScaleY2D, cf(base, kFull));
}

}  // namespace velra::game::window_manager::lobby
