// The item status display: four rows of pips (a label, up to ten cells that
// fill up to the row's value, and for rows 0 to 2 a value sprite) on an
// optional translucent background, laid out once from one of three 228-byte
// templates and drawn every frame with a value record. One instance, used by
// the item panel (template 1), a vacation screen (template 0) and a menu
// column (template 2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ui/drawing_2d/draw_list.h"

namespace velra::game::photo_mode {

using guest::be;

// The 36-byte rectangle item of the 2D layer (its box drawer).
struct RectItem {
  be<float> x, y, width, height;
  be<uint32_t> colour;  // 0xAARRGGBB
  be<uint32_t> sprite;  // 0xFFFFFFFF: none
  be<uint32_t> word24;
  uint8_t bytes[7];  // +28; +31 is the alpha the users rewrite every frame
  uint8_t pad35;
};
static_assert(sizeof(RectItem) == 36);
constexpr uint32_t kRectAlpha = 31;

// The grey translucent background of the status display and the item panel.
constexpr uint32_t kPanelGrey = 0xB4505050;

constexpr int kStatusRows = 4;
constexpr int kStatusCells = 10;
constexpr int kStatusCellRoom = 11;

struct ItemStatusDisplay {
  be<int32_t> template_index;  // +0x000 0, 1 or 2
  be<uint32_t> template_address;
  RectItem background;  // +0x008
  uint8_t labels[kStatusRows][40];
  uint8_t cells[kStatusRows][kStatusCellRoom][40];  // +0x0CC; ten of each row's eleven used
  uint8_t values[kStatusRows][40];                  // +0x7AC; row 3's is never drawn
  be<float> fade;                                   // +0x84C written by the user before a draw
};
static_assert(offsetof(ItemStatusDisplay, labels) == 0x2C);
static_assert(offsetof(ItemStatusDisplay, cells) == 0xCC);
static_assert(offsetof(ItemStatusDisplay, values) == 0x7AC);
static_assert(offsetof(ItemStatusDisplay, fade) == 0x84C);
static_assert(sizeof(ItemStatusDisplay) == 2128);

struct StatusRowEntry {
  be<uint32_t> label_sprite;
  be<float> label_x, label_y, label_scale;
  be<int32_t> value_word;  // index of the row's value in the value record
};
struct StatusCellEntry {
  be<uint32_t> filled_sprites;  // guest address of ten sprite references
  be<float> first_x, y, scale, spacing;
  be<float> value_x, value_y, value_scale;
};
struct StatusTemplate {
  be<float> scale;
  be<float> x, y;  // where the last set-up placed the element
  be<float> width, height;
  StatusRowEntry rows[kStatusRows];
  StatusCellEntry cells[kStatusRows];
};
static_assert(sizeof(StatusRowEntry) == 20 && sizeof(StatusCellEntry) == 32);
static_assert(offsetof(StatusTemplate, rows) == 20 && offsetof(StatusTemplate, cells) == 100);
static_assert(sizeof(StatusTemplate) == 228);

constexpr uint32_t kItemStatusDisplay = 0x8341FA90;
constexpr uint32_t kStatusTemplates = 0x82E6E670;
constexpr int32_t kStatusTemplateNoBackground = 2;
// Word 6 of a value record: the number of cells row 3 draws.
constexpr uint32_t kRowThreeCellsWord = 6;

}  // namespace velra::game::photo_mode
