// Records and globals shared by the front-end menu list files of the text
// layer: the row scratch record that the row layout fills for the row
// drawers, the fields of the list descriptors they read, the row fade tables
// and the image constants of the rows.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ui/window_manager/window_manager.h"

namespace velra::game::text_messages {

using guest::be;

// The row scratch record: one instance, filled for one row at a time and
// handed to the row drawer of the list's draw kind.
struct MenuRowItem {
  uint8_t layer;     // 2D layer of the row's elements: 2, 4 or 5
  uint8_t selected;  // 1 = the selected row
  be<int16_t> x;
  be<int16_t> y;
  be<int16_t> width;
  be<int16_t> height;
  uint8_t pad10[2];
  be<uint16_t> check;  // 256 = set, 0 = clear
  uint8_t pad14[2];
  be<float> fade;   // slide amount from the row fade table
  be<float> alpha;  // the row's alpha
  be<float> value;  // value of value rows
  be<uint32_t> variant;
};
static_assert(sizeof(MenuRowItem) == 32);
static_assert(offsetof(MenuRowItem, check) == 12 && offsetof(MenuRowItem, fade) == 16);
static_assert(offsetof(MenuRowItem, variant) == 28);

constexpr uint32_t kMenuRowItem = 0x833BB728;
constexpr uint32_t kMenuRowKindTable = 0x82C09ED8;  // 12-byte entries, drawer at +8

// Geometry and phase of one front-end menu list.
struct MenuListDescriptor {
  be<uint32_t> list_id;    // entry table the list routines use
  be<uint32_t> draw_kind;  // draw kind of the rows
  be<uint32_t> word8;
  be<int16_t> x;
  be<int16_t> y;  // y of the first row
  be<int16_t> width;
  be<int16_t> row_height;
  be<int16_t> row_spacing;
  be<uint16_t> pad22;
  be<uint32_t> phase;  // 0 to 3 while a page slides; free-running for menu list 0's intro
};
static_assert(sizeof(MenuListDescriptor) == 28);

// Its fields for the routines that read them by address.
constexpr uint32_t kListId = offsetof(MenuListDescriptor, list_id);
constexpr uint32_t kDrawKind = offsetof(MenuListDescriptor, draw_kind);
constexpr uint32_t kListX = offsetof(MenuListDescriptor, x);
constexpr uint32_t kListY = offsetof(MenuListDescriptor, y);
constexpr uint32_t kListWidth = offsetof(MenuListDescriptor, width);
constexpr uint32_t kRowHeight = offsetof(MenuListDescriptor, row_height);
constexpr uint32_t kRowSpacing = offsetof(MenuListDescriptor, row_spacing);
constexpr uint32_t kPhase = offsetof(MenuListDescriptor, phase);
constexpr uint32_t kDescriptorSize = sizeof(MenuListDescriptor);

constexpr uint32_t kList2Descriptor = 0x82C09E74;
constexpr uint32_t kList3Descriptor = 0x82C09E90;
constexpr uint32_t kList0Phase = 0x82C09EC4;
constexpr uint32_t kColumnCentres = 0x82C09EC8;  // s16 per row
constexpr uint32_t kValueWidths = 0x82C09ED0;    // s16 per row

// Front-end globals.
constexpr uint32_t kShownList = 0x83984F4C;     // u16 list group shown
constexpr uint32_t kFrontEndFade = 0x83984140;  // f32
constexpr uint32_t kSavedRows = 0x834A3930;     // s16 per list group
constexpr uint32_t kAppliedRows = 0x833BB6A0;   // s16 per list group
constexpr uint32_t kRowFades = 0x833BB6B8;      // ten f32 per UI layer
constexpr uint32_t kLayer1RowFades = kRowFades + 40;

// 2D layer state the row drawers use.
constexpr uint32_t kLayoutGroups = 0x82C08998;       // word per group: element array
constexpr uint32_t kGlyphSheets = 0x82C04090;        // word per sheet: 12-byte glyph records
constexpr uint32_t kVertexAdjust = 0x833BB6AF;       // u8: the next sprite is shortened
constexpr uint32_t kVertexAdjustments = 0x8340F274;  // four f32
constexpr uint32_t kLayoutFrameSize = 48;
constexpr uint32_t kVirtualWidth = 0x82BF6D68;  // requested virtual size
constexpr uint32_t kVirtualHeight = 0x82BF6D6C;
constexpr uint32_t kLayoutFrame = ui::kPresentation;

// Image constants.
using ui::kFullProgress;
using ui::kRestProgress;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kScreenScaleX = 0x823EBBCC;
constexpr uint32_t kEmptyText = 0x822A761C;

inline float f32at(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
inline int16_t s16at(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

inline uint32_t row_fade_address(uint32_t layer, uint32_t row) {
  return kRowFades + 40 * layer + 4 * row;
}

// Element k of layout group g.
inline uint32_t layout_element(const uint8_t* base, uint32_t group, uint32_t k) {
  return guest::load_u32(base, guest::load_u32(base, kLayoutGroups + 4 * group) + 4 * k);
}

// The alpha byte of a fade: the low byte of the 64-bit truncation of
// fade x the image's multiplier; NaN and values past the range give the
// largest value.
inline uint8_t alpha_byte(const uint8_t* base, float fade) {
  const float product = fade * guest::load_f32(base, kAlphaScale);
  if (std::isnan(product)) return 0xFF;
  return static_cast<uint8_t>(guest::to_s64(product));
}

}  // namespace velra::game::text_messages
