// The draw callback of the vacation inventory screen (window slot 22) and
// its item name plate: the list tab panel, the number panel, the page
// indicators, the plate with the selected item's name and preview, and the
// item grid, all faded with the window's open level. Main thread only.
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_records/element_submit.h"
#include "vacation/vacation_records/frame_panel.h"
#include "vacation/vacation_records/indicator_images.h"
#include "vacation/vacation_records/inventory_display.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using namespace velra::game::vacation;
using guest::r32;

constexpr uint32_t kListIndex = kInventoryScreen + offsetof(InventoryScreenRecord, list_index);
constexpr uint32_t kPresenting = 0x833BB6AE;  // flag of the 2D presentation state
constexpr uint32_t kWindowLevel = 16;         // UiWindow float: the open level

constexpr uint32_t kLevelToByte = 0x82289470, kByteToLevel = 0x82003290;
constexpr uint32_t kNameScale = 0x82194838, kOtherGirlScale = 0x82063DE0;
constexpr uint32_t kEmptyText = 0x822A761C, kOtherGirlText = 0x823E74B0;
constexpr uint32_t kSingleListPlateX = 0x8219484C, kSingleListPlateY = 0x82194850;
constexpr uint32_t kPlateFrameX = 0x821947EC, kPlateFrameY = 0x821947F0;
constexpr uint32_t kPreviewWidth = 0x821947F4, kPreviewHeight = 0x821947F8;
constexpr uint32_t kItemIds = 794;
constexpr uint32_t kNoItem = 0xFFFF;
constexpr uint8_t kPreviewLayer = 5;

constexpr uint32_t kPlateName = offsetof(ItemNamePlate, name);
constexpr uint32_t kPlateNameScaleX = kItemNamePlate + kPlateName + kTextScaleX;
constexpr uint32_t kPlateNameScaleY = kItemNamePlate + kPlateName + kTextScaleY;

// Every record that takes the screen's fade level each frame, beside the
// twelve cells.
constexpr uint32_t kFadeLevels[] = {
    kItemNamePlate + offsetof(ItemNamePlate, alpha),
    kListTabPanel + offsetof(FramePanel, alpha_level),
    kInventoryNumberPanel + offsetof(FramePanel, alpha_level),
    kPreviousPageImage + offsetof(IndicatorImage, alpha),
    kNextPageImage + offsetof(IndicatorImage, alpha),
};

// The single-list layout: (destination, image or layout float copied into it).
struct Placement {
  uint32_t to, from;
};
constexpr Placement kSingleListLayout[] = {
    {kItemNamePlate + offsetof(ItemNamePlate, base_x), kSingleListPlateX},
    {kItemNamePlate + offsetof(ItemNamePlate, base_y), kSingleListPlateY},
    {kPreviousPageImage + offsetof(IndicatorImage, offset_x), kSingleListPlateX},
    {kPreviousPageImage + offsetof(IndicatorImage, offset_y), kSingleListY},
    {kNextPageImage + offsetof(IndicatorImage, offset_x), kSingleListPlateX},
    {kNextPageImage + offsetof(IndicatorImage, offset_y), kSingleListY},
    {kListTabPanel + offsetof(FramePanel, offset_y), kSingleListY},
};

// The plate's two elements, each at the plate's base plus an image offset.
struct PlateElement {
  uint32_t x, y;    // element fields
  uint32_t dx, dy;  // image floats
};
constexpr PlateElement kPlateElements[] = {
    {0, 4, kPlateFrameX, kPlateFrameY},
    {kPlateName + kTextX, kPlateName + kTextY, 0x82E53FA4, 0x82E53FA8},
};
// First bytes of the plate's colour words: the frame's two and the name's.
constexpr uint32_t kPlateColours[] = {20, 16, kPlateName + kTextColour};

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
void copy_word(uint8_t* base, uint32_t to, uint32_t from) {
  guest::store_u32(base, to, guest::load_u32(base, from));
}

bool hides_name(uint32_t state) { return state >= 11 && state <= 16; }

// The name text of the selected item; another girl's item shows a fixed
// text at its own scale.
uint32_t plate_text(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t kind, uint32_t state) {
  if (id == kNoItem || hides_name(state)) return kEmptyText;
  sub_826CA8B0(ctx, base);
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  if (kind >= 10 && kind <= 19 && kind != girl + 10) {
    copy_word(base, kPlateNameScaleX, kOtherGirlScale);
    copy_word(base, kPlateNameScaleY, kOtherGirlScale);
    return kOtherGirlText;
  }
  if (id >= kItemIds) return kEmptyText;
  ctx.r3 = id;
  sub_825035F0(ctx, base);
  return r32(ctx.r3);
}

void draw_tab_panel(PPCContext& ctx, uint8_t* base, uint32_t variant, int32_t list) {
  ctx.r3 = kListTabPanel;
  ctx.r4 = variant;
  ctx.r5 = guest::sign_extend(list);
  sub_826C8348(ctx, base);
}

void draw_indicator(PPCContext& ctx, uint8_t* base, uint32_t image) {
  ctx.r3 = image;
  sub_826C8BE8(ctx, base);
}

}  // namespace

// Draw callback: r3 = the window record, r4 = the screen record; r3 = 1.
// States 19 and 29 draw nothing.
PPC_FUNC_IMPL(__imp__sub_826C7300) {
  const uint32_t w = r32(ctx.r3);
  const uint32_t s = r32(ctx.r4);
  auto& screen = guest::at<InventoryScreenRecord>(base, s);
  sub_82460E68(ctx, base);
  guest::store_u8(base, kPresenting, 1);
  const uint32_t state = screen.state;
  if (state == 19 || state == 29) {
    ctx.r3 = 1;
    return;
  }

  const int32_t g = static_cast<int8_t>(guest::load_u8(base, kListIndex));
  const uint32_t e = screen.selected;
  const uint32_t id = ring_entry_id(ctx, base, g, e);
  const uint32_t kind = ring_entry_kind(ctx, base, g, e);
  copy_word(base, kPlateNameScaleX, kNameScale);
  copy_word(base, kPlateNameScaleY, kNameScale);
  const uint32_t text = plate_text(ctx, base, id, kind, state);
  const uint32_t name = kItemNamePlate + kPlateName;
  guest::store_u32(base, name + kTextPointer, text);
  guest::store_u8(base, name + kTextFlags, guest::load_u8(base, name + kTextFlags) & 0x0F);
  guest::store_u8(base, name + 23, guest::load_u8(base, name + 23) | 0x10);

  const uint8_t level_byte = opacity_byte(f32(base, kLevelToByte) * f32(base, w + kWindowLevel));
  const float fade = static_cast<float>(level_byte) * f32(base, kByteToLevel);
  for (uint32_t i = 0; i < kItemCellCount; ++i)
    guest::at<ItemCell>(base, item_cell_address(i)).fade = fade;
  for (uint32_t a : kFadeLevels) guest::store_f32(base, a, fade);
  guest::store_u8(base, kGridCursor + kSpriteColour, opacity_byte(fade * f32(base, kLevelToByte)));

  const bool single_list = screen.mode == 1;
  if (single_list) {
    for (uint32_t i = 0; i < kItemCellCount; ++i)
      copy_word(base, item_cell_address(i) + offsetof(ItemCell, extra_y), kSingleListY);
    for (const Placement& p : kSingleListLayout) copy_word(base, p.to, p.from);
    draw_tab_panel(ctx, base, 5, g);
  } else {
    screen.indicator_y = 0;
    draw_tab_panel(ctx, base, 4, g);
    ctx.r3 = kInventoryNumberPanel;
    sub_826C81C8(ctx, base);
  }

  auto& block = drawing_2d::layout_frame(base);
  const auto shift = static_cast<float>(int32_t{screen.indicator_y});
  block.y = float{block.y} + shift;
  block.alpha_factor =
      static_cast<float>(opacity_byte(static_cast<float>(screen.indicator_alpha) * fade)) *
      f32(base, kByteToLevel);
  const int32_t page = screen.page;
  if (page > 0) draw_indicator(ctx, base, kPreviousPageImage);
  if (int32_t{screen.pages} - 1 > page) draw_indicator(ctx, base, kNextPageImage);
  block.alpha_factor = fade;
  block.y = float{block.y} + -shift;

  if (single_list) {
    ctx.r3 = 0;
    sub_8259F5A0(ctx, base);
  }
  ctx.r3 = kItemNamePlate;
  ctx.r4 = s;
  sub_826C7FA8(ctx, base);
  ctx.r3 = w;
  ctx.r4 = s;
  sub_826C76A8(ctx, base);
  guest::store_u8(base, kPresenting, 0);
  ctx.r3 = 1;
}

// Name plate: r3 = ItemNamePlate, r4 = non-zero to queue the item preview.
// Places the frame and the name at the plate's base, fades both, draws them
// and sets the rectangle in which the preview draws.
PPC_FUNC_IMPL(__imp__sub_826C7FA8) {
  const uint32_t t = r32(ctx.r3);
  const bool preview = r32(ctx.r4) != 0;
  const auto& plate = guest::at<ItemNamePlate>(base, t);
  const uint8_t alpha = opacity_byte(f32(base, kLevelToByte) * float{plate.alpha});
  for (const PlateElement& p : kPlateElements) {
    guest::store_f32(base, t + p.x, f32(base, p.dx) + float{plate.base_x});
    guest::store_f32(base, t + p.y, f32(base, p.dy) + float{plate.base_y});
  }
  for (uint32_t c : kPlateColours) guest::store_u8(base, t + c, alpha);
  sub_82460E68(ctx, base);
  ctx.r3 = t;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
  submit_text_element(ctx, base, t + kPlateName);

  auto& rect = visit_state(base).preview_rect;
  rect[0] = f32(base, kPlateFrameX);
  rect[2] = f32(base, kPreviewWidth);
  rect[3] = f32(base, kPreviewHeight);
  rect[1] = static_cast<float>(guest::to_s32(f32(base, kPlateFrameY) + float{plate.base_y}));
  if (preview) {
    ctx.r3 = 0x826B88E8;
    ctx.r4 = 0;
    ctx.r5 = kPreviewLayer;
    sub_824DF150(ctx, base);
  }
}
