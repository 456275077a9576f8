// The item grid of the vacation inventory screen: the visible cells of the
// current page of one ring list, each with its frame, the item preview, a
// mark glyph and a count label, and the selection cursor on the selected
// cell. Everything is laid out again every frame from the screen record, so
// a change of page, list or selection shows on the next frame. Main thread
// only.
#include <algorithm>
#include <cmath>

#include "core/items/items.h"
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_records/element_submit.h"
#include "vacation/vacation_records/frame_panel.h"
#include "vacation/vacation_records/inventory_display.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using namespace velra::game::vacation;
using guest::r32;

// Grid layout element fields.
constexpr uint32_t kRowStep = 16, kColumns = 21, kCellsPerPage = 23;
// Element 39 of layout sheet 25 reads the running index through its word +8.
constexpr uint32_t kIndexElementWord = 156;
constexpr uint32_t kListIndex = kInventoryScreen + offsetof(InventoryScreenRecord, list_index);
constexpr uint32_t kTabPanelY = kListTabPanel + offsetof(FramePanel, offset_y);

constexpr uint32_t kColumnPitch = 0x82194820, kRowPitch = 0x82200DF8;
constexpr uint32_t kOffsetWeight = 0x82200B94;
constexpr uint32_t kDimFactor = 0x820BD90C;        // dimmed items; unselected cells' alpha
constexpr uint32_t kSelectedScale = 0x82063DE0;    // also the cursor's x offset
constexpr uint32_t kUnselectedScale = 0x82064468;  // also selected cells' alpha
constexpr uint32_t kByteToLevel = 0x82003290;
constexpr uint32_t kPreviewWidth = 0x82194828, kPreviewHeight = 0x8219482C;
constexpr uint32_t kEmptyText = 0x822A761C, kCountFormat = 0x822A362C;
constexpr uint32_t kCountBuffer = 0x83973CD8;
constexpr uint32_t kItemIds = 794;

constexpr uint8_t kSelectedLayer = 5, kCellLayer = 6;
constexpr uint8_t kPreviewAnchor = 80, kCountAnchor = 0x90, kCountFlags = 0x40;

// The cell's two glyph texts, placed from the cell's position and scale by
// offset factors: x = scale x * fx + x, y = (scale y * fy + extra y) + y.
struct CellGlyph {
  uint32_t x_factor, y_factor;  // image floats
};
constexpr CellGlyph kMarkGlyph{0x82E53FBC, 0x82E53FC0};
constexpr CellGlyph kCountGlyph{0x821CE2B0, 0x82194840};
constexpr uint32_t kMarkElement = offsetof(ItemCell, mark);

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// Places text element `e` of the cell in `layer` with its opacity from the
// cell's alpha and fade, and draws it.
void draw_cell_glyph(PPCContext& ctx, uint8_t* base, const ItemCell& cell, uint32_t e,
                     const CellGlyph& glyph, uint8_t layer) {
  guest::store_u8(base, e + kTextLayer, layer);
  guest::store_f32(base, e + kTextX,
                   std::fma(float{cell.scale_x}, f32(base, glyph.x_factor), float{cell.x}));
  guest::store_f32(base, e + kTextY,
                   std::fma(float{cell.scale_y}, f32(base, glyph.y_factor), float{cell.extra_y}) +
                       float{cell.y});
  guest::store_f32(base, e + kTextScaleY, cell.scale_y);
  guest::store_f32(base, e + kTextScaleX, cell.scale_x);
  store_opacity(base, e + kTextColour, float{cell.fade} * float{cell.alpha});
  submit_text_element(ctx, base, e);
}

// The count label: a text element of its own on the stack around the
// formatted count.
void draw_count(PPCContext& ctx, uint8_t* base, const ItemCell& cell, uint32_t count,
                uint8_t layer) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t e = frame.local(0x50);
  ctx.r3 = e;
  ctx.r4 = kEmptyText;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r10 = 0;
  sub_82432818(ctx, base);
  ctx.r3 = kCountBuffer;
  ctx.r4 = kCountFormat;
  ctx.r5 = guest::sign_extend(static_cast<int32_t>(count));
  sub_82781950(ctx, base);
  guest::store_u32(base, e + kTextPointer, kCountBuffer);
  guest::store_u32(base, e + kTextColour, 0xFFFFFFFF);
  guest::store_u8(base, e + 20, kCountAnchor);
  guest::store_u8(base, e + 23, guest::load_u8(base, e + 23) | kCountFlags);
  draw_cell_glyph(ctx, base, cell, e, kCountGlyph, layer);
}

// The item record's type of an item id, or -1 for an id without a record.
int32_t item_type(uint8_t* base, uint32_t id) {
  return id < kItemIds ? items::definition(base, id).type.get() : -1;
}

bool marked(uint32_t id, uint32_t kind, int32_t type) {
  if (id == items::kEmptyId) return false;
  return kind == 2 || kind == 3 || (kind == 1 && (type == 9 || type == 10)) ||
         (type == 16 && kind != 0);
}

}  // namespace

// Grid: r3 = window (not read), r4 = the screen record. Draws the cells of
// the current page and answers 1. The page never shows more than the twelve
// cell records hold, and a layout without columns or a list index outside
// the record's count bytes shows no cell.
PPC_FUNC_IMPL(__imp__sub_826C76A8) {
  const uint32_t s = r32(ctx.r4);
  const auto& screen = guest::at<InventoryScreenRecord>(base, s);
  const int32_t first = 12 * int32_t{screen.page};
  guest::store_u32(base, kRunningEntryIndex, static_cast<uint32_t>(first));
  if (const uint32_t element = vacation_sheet_element(base, kIndexElementWord))
    guest::store_u32(base, element + 8, kRunningEntryIndex);

  const uint32_t state = screen.state;
  const bool cursor = !(state == 14 || state == 15 || state == 5 || state == 6 || state == 7);
  const int32_t g = static_cast<int8_t>(guest::load_u8(base, kListIndex));
  const uint8_t mode = screen.mode;
  const bool all_kinds = mode == 1 || mode == 2 || mode == 4 || mode == 5;
  int32_t n = 0;
  if (g >= 0 && g < static_cast<int32_t>(sizeof screen.counts)) {
    n = screen.counts[g];
    if (!all_kinds) n = n - screen.byte156 + 48;
  }
  const uint32_t layout = screen.grid_element;
  const uint32_t columns = guest::load_u8(base, layout + kColumns);
  int32_t visible = std::max(n - first, 0);
  visible = std::min<int32_t>(visible, guest::load_u8(base, layout + kCellsPerPage));
  visible = std::min<int32_t>(visible, kItemCellCount);
  if (columns == 0) visible = 0;

  const bool dims = mode == 1 || mode == 2;
  for (int32_t i = 0; i < visible; ++i) {
    const uint32_t idx = guest::load_u32(base, kRunningEntryIndex);
    const uint32_t at = item_cell_address(static_cast<uint32_t>(i));
    auto& cell = guest::at<ItemCell>(base, at);
    const auto col = static_cast<float>(i % static_cast<int32_t>(columns));
    const auto row = static_cast<float>(i / static_cast<int32_t>(columns));

    const uint32_t kind = ring_entry_kind(ctx, base, g, idx);
    const uint32_t id = ring_entry_id(ctx, base, g, idx);
    const int32_t type = id == items::kEmptyId ? -1 : item_type(base, id);
    const bool mark = marked(id, kind, type);
    uint32_t count = 0;
    if (id != items::kEmptyId && type == 11) {
      ctx.r3 = id;
      sub_82504EA8(ctx, base);
      count = r32(ctx.r3);
    }

    const auto h = static_cast<float>(int32_t{screen.cell_offsets[i]});
    cell.x = std::fma(col, f32(base, kColumnPitch), f32(base, kGridX));
    cell.y = f32(base, kGridY) + std::fma(h, f32(base, kOffsetWeight), row * f32(base, kRowPitch));

    const auto v =
        static_cast<int16_t>(guest::to_s32(std::fma(f32(base, layout + kRowStep), row, h)));
    ctx.r3 = s + offsetof(InventoryScreenRecord, scroll);
    ctx.r4 = layout;
    ctx.r5 = guest::sign_extend(int32_t{v});
    sub_826C5920(ctx, base);
    float a = static_cast<float>(screen.cell_alpha) * static_cast<float>(ctx.f1);
    if (dims && (kind < 7 || kind > 19)) a = a * f32(base, kDimFactor);
    cell.alpha = a;

    uint32_t selected = 0;
    if (cursor && idx == screen.selected) {
      cell.scale_x = f32(base, kSelectedScale);
      cell.scale_y = f32(base, kSelectedScale);
      guest::store_f32(base, kGridCursor + kSpriteX, float{cell.x} + f32(base, kSelectedScale));
      guest::store_f32(base, kGridCursor + kSpriteY, float{cell.y} + f32(base, kTabPanelY));
      sub_82460E68(ctx, base);
      submit_sprite_element(ctx, base, kGridCursor);
      selected = 1;
    } else {
      cell.scale_x = f32(base, kUnselectedScale);
      cell.scale_y = f32(base, kUnselectedScale);
    }
    ctx.r3 = at;
    ctx.r4 = kRunningEntryIndex;
    ctx.r5 = selected;
    ctx.r6 = mark ? 1 : 0;
    ctx.r7 = count;
    sub_826C7BE8(ctx, base);
    guest::store_u32(base, kRunningEntryIndex, guest::load_u32(base, kRunningEntryIndex) + 1);
  }
  drawing_2d::layout_frame(base).own_layers = 0;
  ctx.r3 = 1;
}

// Cell: r3 = ItemCell, r5 = selected, r6 = marked, r7 = count (r4 is not
// read). Submits the frame, hands the cell's rectangle, layer and alpha to
// the item preview of the running entry index, then the mark and the count.
PPC_FUNC_IMPL(__imp__sub_826C7BE8) {
  const uint32_t r = r32(ctx.r3);
  const bool selected = r32(ctx.r5) != 0;
  const bool mark = r32(ctx.r6) != 0;
  const uint32_t count = r32(ctx.r7);
  auto& cell = guest::at<ItemCell>(base, r);
  const uint8_t layer = selected ? kSelectedLayer : kCellLayer;
  const float factor = f32(base, selected ? kUnselectedScale : kDimFactor);

  const float x = cell.x;
  const float y = float{cell.extra_y} + float{cell.y};
  guest::store_u8(base, r + kSpriteLayer, layer);
  guest::store_f32(base, r + kSpriteX, x);
  guest::store_f32(base, r + kSpriteY, y);
  guest::store_f32(base, r + kSpriteScaleX, cell.scale_x);
  guest::store_f32(base, r + kSpriteScaleY, cell.scale_y);
  store_opacity(base, r + kSpriteColour, factor * float{cell.alpha} * float{cell.fade});
  sub_82460E68(ctx, base);
  submit_sprite_element(ctx, base, r);

  auto& block = drawing_2d::layout_frame(base);
  const float w = f32(base, kPreviewWidth), hgt = f32(base, kPreviewHeight);
  block.x = x;
  block.y = y;
  block.width = w;
  block.height = hgt;
  block.right = x + w;
  block.bottom = y + hgt;
  block.scale_x = cell.scale_x;
  block.scale_y = cell.scale_y;
  block.anchor = kPreviewAnchor;
  block.layer = layer;
  block.alpha_factor = float{cell.fade} * (f32(base, kByteToLevel) * float{cell.alpha});
  ctx.r3 = kRunningEntryIndex;
  sub_826B7420(ctx, base);

  if (mark) draw_cell_glyph(ctx, base, cell, r + kMarkElement, kMarkGlyph, layer);
  if (count != 0) draw_count(ctx, base, cell, count, layer);
}
