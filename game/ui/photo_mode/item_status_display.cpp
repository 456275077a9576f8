// The item status display of the vacation item screens (ItemStatusDisplay at
// 0x8341FA90): set-up places every item once from a 228-byte template, and
// drawing only chooses the cells' sprites, sets the opacity and submits.
#include <algorithm>

#include "ui/photo_mode/item_status_display.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
namespace d2 = velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kValueSprite = 0x00000161;
constexpr uint32_t kEmptyCellSprite = 0x00000156;
constexpr uint8_t kStatusLayer = 4;
// The presentation block's two scale words, set for the value items and cells.
constexpr uint32_t kPresentationScaleX = 0x8340F338;
constexpr uint32_t kPresentationScaleY = 0x8340F33C;

uint32_t label_item(uint32_t element, int row) {
  return element + offsetof(ItemStatusDisplay, labels) + 40 * row;
}
uint32_t cell_item(uint32_t element, int row, int cell) {
  return element + offsetof(ItemStatusDisplay, cells) + 440 * row + 40 * cell;
}
uint32_t value_item(uint32_t element, int row) {
  return element + offsetof(ItemStatusDisplay, values) + 40 * row;
}

// A sprite item of the display, white and shown on layer 4.
void place_item(uint8_t* base, uint32_t item, uint32_t sprite, float x, float y, float scale) {
  auto& d = guest::at<d2::DisplayItem2D>(base, item);
  d.size = 40;
  d.header = 0x101;
  d.frame = sprite;
  d.x = x;
  d.y = y;
  d.layer = kStatusLayer;
  d.anchor = 0;
  d.flags = d.flags | 0x0C;
  d.scale_x = scale;
  d.scale_y = scale;
  d.second_texture = 0xFFFFFFFF;
  d.colour[0] = 0xFFFFFFFF;
}

void reset_presentation(PPCContext& ctx, uint8_t* base) { sub_82460E68(ctx, base); }

void set_presentation_scale(uint8_t* base, float scale) {
  guest::store_f32(base, kPresentationScaleX, scale);
  guest::store_f32(base, kPresentationScaleY, scale);
}

// Sets the item's alpha and submits it unless it is hidden (flag 0x10).
void submit(PPCContext& ctx, uint8_t* base, uint32_t item, uint8_t alpha) {
  guest::store_u8(base, item + 36, alpha);
  if (guest::load_u8(base, item + 23) & d2::kItemHidden) return;
  ctx.r3 = item;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

}  // namespace

// Status display set-up: r3 = element, r4 = template index, f1 = x, f2 = y.
// The template keeps the position of its last set-up. Every place is the
// template's offset times its scale s added to the position (single
// precision, fused multiply-adds); the fade level starts at zero.
PPC_FUNC_IMPL(__imp__sub_824F8F80) {
  const uint32_t element = r32(ctx.r3);
  const auto index = static_cast<int32_t>(r32(ctx.r4));
  const auto x = static_cast<float>(ctx.f1), y = static_cast<float>(ctx.f2);
  const uint32_t address = kStatusTemplates + 228 * static_cast<uint32_t>(index);
  auto& display = guest::at<ItemStatusDisplay>(base, element);
  auto& t = guest::at<StatusTemplate>(base, address);
  display.template_index = index;
  display.template_address = address;
  const float s = t.scale;
  t.x = x;
  t.y = y;

  RectItem& back = display.background;
  back.x = x;
  back.y = y;
  back.width = t.width * s;
  back.height = t.height * s;
  back.colour = kPanelGrey;
  back.sprite = 0xFFFFFFFF;
  back.word24 = 0;
  const uint8_t bytes[7] = {6, 1, 0, 255, 255, 0, 0};
  std::copy(std::begin(bytes), std::end(bytes), back.bytes);

  for (int r = 0; r < kStatusRows; ++r) {
    const StatusRowEntry& e = t.rows[r];
    const StatusCellEntry& c = t.cells[r];
    place_item(base, label_item(element, r), e.label_sprite, guest::fma(s, e.label_x, x),
               guest::fma(s, e.label_y, y), e.label_scale * s);
    const float cell_y = guest::fma(s, c.y, y);
    for (int k = 0; k < kStatusCells; ++k) {
      const float step = static_cast<float>(k) * c.spacing;
      const float offset = guest::fma(c.scale.get(), step, c.first_x.get());
      place_item(base, cell_item(element, r, k), guest::load_u32(base, c.filled_sprites + 4 * k),
                 guest::fma(s, offset, x), cell_y, c.scale * s);
    }
    const auto& first = guest::at<d2::DisplayItem2D>(base, cell_item(element, r, 0));
    place_item(base, value_item(element, r), kValueSprite,
               guest::fma(s, c.value_x * c.scale, first.x.get()),
               guest::fma(s, c.scale * c.value_y, first.y.get()), c.value_scale * s);
  }
  display.fade = guest::load_f32(base, kZero);
}

// Status display drawing: r3 = element, r4 = value record (word k is the
// value of the rows whose index field is k; word 6 the cells of row 3).
// Row r fills as many cells as its value (row 0 two more) and shows the
// empty sprite in the rest. Every item takes the alpha of the fade level;
// hidden items are updated but not submitted; template 2 has no background.
// Row 3 has room for eleven cells, so a cell count above ten is drawn as ten.
PPC_FUNC_IMPL(__imp__sub_824F9248) {
  const uint32_t element = r32(ctx.r3);
  const uint32_t values = r32(ctx.r4);
  auto& display = guest::at<ItemStatusDisplay>(base, element);
  const uint32_t address = display.template_address;
  const float level = display.fade * guest::load_f32(base, kAlphaScale);
  const auto alpha = static_cast<uint8_t>(guest::to_s64(level));
  if (display.template_index != kStatusTemplateNoBackground) {
    display.background.bytes[kRectAlpha - 28] = alpha;
    ctx.r3 = element + offsetof(ItemStatusDisplay, background);
    ctx.r4 = 0;
    sub_824E48C0(ctx, base);
  }
  for (int r = 0; r < kStatusRows; ++r) {
    const auto& t = guest::at<StatusTemplate>(base, address);
    const float s = t.scale;
    const StatusRowEntry& e = t.rows[r];
    const StatusCellEntry& c = t.cells[r];
    const float scale = c.scale * s;
    const uint32_t filled = c.filled_sprites;
    reset_presentation(ctx, base);
    submit(ctx, base, label_item(element, r), alpha);
    int32_t count = static_cast<int32_t>(
        guest::load_u32(base, values + 4 * static_cast<uint32_t>(e.value_word.get())));
    int32_t cells = kStatusCells;
    if (r == kStatusRows - 1) {
      cells = std::min<int32_t>(
          static_cast<int32_t>(guest::load_u32(base, values + 4 * kRowThreeCellsWord)),
          kStatusCells);
    } else {
      reset_presentation(ctx, base);
      set_presentation_scale(base, scale);
      submit(ctx, base, value_item(element, r), alpha);
      if (r == 0) count = static_cast<int32_t>(static_cast<uint32_t>(count) + 2);
    }
    reset_presentation(ctx, base);
    set_presentation_scale(base, scale);
    for (int k = 0; k < cells; ++k) {
      const uint32_t item = cell_item(element, r, k);
      const uint32_t sprite =
          k + 1 <= count ? guest::load_u32(base, filled + 4 * k) : kEmptyCellSprite;
      guest::store_u32(base, item + 4, sprite);
      submit(ctx, base, item, alpha);
    }
  }
}
