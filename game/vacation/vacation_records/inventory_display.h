// The display records of the vacation inventory screen (window slot 22):
// the twelve item cells of a page, the selection cursor, the name plate of
// the selected item, the panels and the page indicators, all static records
// that the screen's open callback builds and its draw callback rewrites every
// frame. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

PPC_EXTERN_FUNC(sub_826E5B48);
PPC_EXTERN_FUNC(sub_826E5C00);

namespace velra::game::vacation {

// One cell of the item grid: the frame sprite, the mark glyph and the
// cell's own placement, rewritten every frame.
struct ItemCell {
  uint8_t frame[40];         // +0 sprite element of the cell frame
  uint8_t mark[36];          // +40 text element of the mark glyph
  guest::be<float> x, y;     // +76
  guest::be<float> scale_x;  // +84
  guest::be<float> scale_y;  // +88
  guest::be<float> alpha;    // +92 0 to 255
  uint8_t pad96[4];          // +96
  guest::be<float> extra_y;  // +100 added to y (the single-list layout)
  guest::be<float> fade;     // +104 the screen's fade level
};
static_assert(sizeof(ItemCell) == 108);
static_assert(offsetof(ItemCell, mark) == 40 && offsetof(ItemCell, x) == 76);
static_assert(offsetof(ItemCell, alpha) == 92 && offsetof(ItemCell, extra_y) == 100);
static_assert(offsetof(ItemCell, fade) == 104);

// The plate with the selected item's name: a box frame item, the name text
// and the plate's base position and fade.
struct ItemNamePlate {
  uint8_t frame[36];        // +0 frame item: +0/+4 position, +16/+20 colours
  uint8_t name[36];         // +36 text element of the name
  guest::be<float> base_x;  // +72
  guest::be<float> base_y;  // +76
  guest::be<float> alpha;   // +80 the screen's fade level
};
static_assert(sizeof(ItemNamePlate) == 84);
static_assert(offsetof(ItemNamePlate, name) == 36 && offsetof(ItemNamePlate, base_x) == 72);

constexpr uint32_t kItemNamePlate = 0x83973FE8;
constexpr uint32_t kListTabPanel = 0x8397403C;          // FramePanel
constexpr uint32_t kPreviousPageImage = 0x83974070;     // IndicatorImage
constexpr uint32_t kInventoryNumberPanel = 0x839740C0;  // FramePanel
constexpr uint32_t kNextPageImage = 0x839740F0;         // IndicatorImage
constexpr uint32_t kItemCells = 0x83974140;
constexpr uint32_t kItemCellCount = 12;
constexpr uint32_t kGridCursor = 0x83974650;  // sprite element
// The absolute entry index of the cell being drawn, read by the previews.
constexpr uint32_t kRunningEntryIndex = 0x83DCBC98;
// Layout floats computed at start-up: grid x, the single-list y, grid y.
constexpr uint32_t kGridX = 0x83DA3B60, kSingleListY = 0x83DA3B64, kGridY = 0x83DA3B68;

constexpr uint32_t item_cell_address(uint32_t i) { return kItemCells + sizeof(ItemCell) * i; }

// The kind byte and the item id of the item-list entry that entry `index` of
// ring list `list` refers to (id 0xFFFF: none).
inline uint32_t ring_entry_kind(PPCContext& ctx, uint8_t* base, int32_t list, uint32_t index) {
  ctx.r3 = guest::sign_extend(list);
  ctx.r4 = index;
  sub_826E5B48(ctx, base);
  return guest::r32(ctx.r3) & 0xFF;
}
inline uint32_t ring_entry_id(PPCContext& ctx, uint8_t* base, int32_t list, uint32_t index) {
  ctx.r3 = guest::sign_extend(list);
  ctx.r4 = index;
  sub_826E5C00(ctx, base);
  return guest::r32(ctx.r3) & 0xFFFF;
}

}  // namespace velra::game::vacation
