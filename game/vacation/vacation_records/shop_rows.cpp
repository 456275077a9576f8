// Drawing of one visible row of the shop window. The row's pieces are rows
// of constants (element, kind, layer drop, the unselected and selected
// layout constants) walked in draw order by one loop: plate, name, the
// special-list sprite or the label, the price, the item's icon and the sold
// mark. The selected row takes its own constants, layer 4 instead of 6, and
// a text size that eases in over the four frames after the cursor moved.
#include "vacation/vacation_records/shop_rows.h"

#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_records/element_submit.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::vacation;
namespace d2 = velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kFrameWord = 0x834A3250;   // bit 0 clear: the blinking pieces stretch
constexpr uint32_t kCursorRest = 0x83972BEC;  // frames since the cursor moved
constexpr uint32_t kBlinkFactor = 0x821CD814;
constexpr uint32_t kUnselectedSize = 0x821CD4D0, kSelectedSize = 0x82063DE0;
constexpr uint32_t kSizeEaseFrames = 4;
constexpr uint32_t kListColumn = 0x821947E4;     // + kColumnData = the name column's edge
constexpr uint32_t kColumnData = 0x82E53FC4;     // data float, also the sold mark's column
constexpr uint32_t kSoldColumn = 0x82E71F4C;     // data float
constexpr uint32_t kSpecialPriceX = 0x821E30F4;  // price x of the special list
constexpr uint32_t kIconWidth = 0x821947AC, kIconHeight = 0x821947B0;
constexpr uint32_t kIconAlphaFactor = 0x82003290;
constexpr uint8_t kIconAnchor = 80;
constexpr uint8_t kTextLimitBit = 0x02;
constexpr uint8_t kLayers[2] = {6, 4};

// The constants of a row state (unselected, selected) that are not a
// piece's own.
struct RowConstants {
  uint32_t price_x;  // D
  uint32_t edge;     // the name's right edge: X0 - this / X0 + this
  float edge_sign;
};
constexpr RowConstants kSets[2] = {{0x82194784, 0x821CE354, -1.0f}, {0x8219478C, 0x8228BD50, 1.0f}};

// Where a sprite and a text element keep the fields the pieces set.
struct ElementFields {
  uint32_t x, y, layer, scale_x, scale_y, colour;
};
constexpr ElementFields kSpriteFields{kSpriteX,      kSpriteY,      kSpriteLayer,
                                      kSpriteScaleX, kSpriteScaleY, kSpriteColour};
constexpr ElementFields kTextFields{kTextX,      kTextY,      kTextLayer,
                                    kTextScaleX, kTextScaleY, kTextColour};

enum class Kind : uint8_t { Sprite, Text, Icon };
enum class When : uint8_t { Always, PriceSpecial, PriceRegular, Price, Sold };
enum class Origin : uint8_t { Row, SoldColumn };  // where the piece's x starts
enum class Size : uint8_t { Row, Text };          // the row's scales or the text size T

struct Piece {
  uint32_t element;  // offset in the row record
  Kind kind;
  When when;
  bool reset;          // reset the presentation block first
  uint8_t layer_drop;  // layer = L - this
  Origin origin;
  uint32_t x_offset[2];  // constant added to x, 0 = none
  bool price_x;          // add D
  uint32_t y_offset[2];  // constant added to y, 0 = none
  Size size;
  bool blink;                  // y scale x the blink factor on even frames
  uint32_t opacity_factor[2];  // 0 = the plain opacity
};

// clang-format off
constexpr Piece kPieces[] = {
    // element, kind, drawn when, reset, layer drop, x from, x offset, + D, y offset, size,
    // blink, opacity factor
    {0,   Kind::Sprite, When::Always,       true,  0, Origin::Row, {0, 0}, false,
     {0, 0}, Size::Row, false, {0x820BD90C, 0x82064468}},                            // plate
    {40,  Kind::Text,   When::Always,       false, 0, Origin::Row, {0x82194774, 0x8219477C}, false,
     {0x82194778, 0x82194780}, Size::Text, false, {0, 0}},                           // item name
    {148, Kind::Sprite, When::PriceSpecial, true,  1, Origin::Row, {0x823BD028, 0x821947A4}, true,
     {0x821CE4C8, 0x821CE4CC}, Size::Text, true,  {0, 0}},                           // special sprite
    {112, Kind::Text,   When::PriceRegular, false, 0, Origin::Row, {0x82194798, 0x8219479C}, true,
     {0x821CE4C8, 0x821CE4CC}, Size::Text, false, {0, 0}},                           // label
    {76,  Kind::Text,   When::Price,        false, 0, Origin::Row, {0, 0}, true,
     {0x821CE4C8, 0x821CE4CC}, Size::Text, false, {0, 0}},                           // price
    {0,   Kind::Icon,   When::Always,       true,  0, Origin::Row, {0, 0}, false,
     {0, 0}, Size::Text, false, {0, 0}},                                             // icon
    {188, Kind::Sprite, When::Sold,         true,  1, Origin::SoldColumn, {0, 0}, false,
     {0, 0}, Size::Row, true,  {0, 0}},                                              // sold mark
};
// clang-format on

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

struct RowFlags {
  bool selected, sold, price, special;
};

bool wanted(When when, const RowFlags& flags) {
  switch (when) {
    case When::Always: return true;
    case When::PriceSpecial: return flags.price && flags.special;
    case When::PriceRegular: return flags.price && !flags.special;
    case When::Price: return flags.price;
    case When::Sold: return flags.sold;
  }
  return false;
}

// The icon's box in the presentation block, then the icon command of the
// item at the row's position (the word 0x83DCBC00).
void queue_icon(PPCContext& ctx, uint8_t* base, float x, float y, float size, float opacity,
                uint8_t layer) {
  d2::UiPresentationBlock& block = d2::layout_frame(base);
  const float w = f32(base, kIconWidth), h = f32(base, kIconHeight);
  block.x = x;
  block.y = y;
  block.width = w;
  block.height = h;
  block.right = x + w;
  block.bottom = y + h;
  block.scale_x = size;
  block.scale_y = size;
  block.alpha_factor = opacity * f32(base, kIconAlphaFactor);
  block.anchor = kIconAnchor;
  block.layer = layer;
  sub_826B7348(ctx, base);
}

}  // namespace

// Row draw: r3 = ShopRowRecord, r5 = selected, r6 = sold, r7 = price shown,
// r8 = special list (low bytes); r4 is not read. The caller has placed the
// row and set its texts, the colours of the name and the price and the row's
// position word.
PPC_FUNC_IMPL(__imp__sub_826C9DD8) {
  const uint32_t row = r32(ctx.r3);
  const RowFlags flags{(ctx.r5 & 0xFF) != 0, (ctx.r6 & 0xFF) != 0, (ctx.r7 & 0xFF) != 0,
                       (ctx.r8 & 0xFF) != 0};
  const int set_index = flags.selected ? 1 : 0;
  const RowConstants& set = kSets[set_index];
  const auto& record = guest::at<ShopRowRecord>(base, row);
  const float slide = record.slide;
  const float x = slide + record.x;
  const float y = record.y;
  const float scale_x = record.scale_x, scale_y = record.scale_y;
  const float opacity = record.opacity;
  const uint8_t layer = kLayers[set_index];

  float text_size = scale_x;
  if (flags.selected) {
    ctx.r3 = guest::load_u32(base, kCursorRest);
    ctx.r4 = kSizeEaseFrames;
    ctx.f1 = f32(base, kUnselectedSize);
    ctx.f2 = f32(base, kSelectedSize);
    sub_826C8F40(ctx, base);
    text_size = static_cast<float>(ctx.f1);
  }
  const float price_x = f32(base, flags.special ? kSpecialPriceX : set.price_x);
  const bool stretch = (guest::load_u32(base, kFrameWord) & 1) == 0;
  const float column = f32(base, kListColumn) + f32(base, kColumnData);
  const float edge = column + set.edge_sign * f32(base, set.edge);

  for (const Piece& p : kPieces) {
    if (!wanted(p.when, flags)) continue;
    if (p.reset) sub_82460E68(ctx, base);
    const auto piece_layer = static_cast<uint8_t>(layer - p.layer_drop);
    if (p.kind == Kind::Icon) {
      queue_icon(ctx, base, x, y, text_size, opacity, piece_layer);
      continue;
    }
    float px =
        p.origin == Origin::Row ? x : slide + f32(base, kColumnData) + f32(base, kSoldColumn);
    if (p.x_offset[set_index] != 0) px = px + f32(base, p.x_offset[set_index]);
    if (p.price_x) px = px + price_x;
    const float py = p.y_offset[set_index] != 0 ? y + f32(base, p.y_offset[set_index]) : y;
    const float sx = p.size == Size::Row ? scale_x : text_size;
    float sy = p.size == Size::Row ? scale_y : text_size;
    if (p.blink && stretch) sy = sy * f32(base, kBlinkFactor);
    const float alpha = p.opacity_factor[set_index] != 0
                            ? opacity * f32(base, p.opacity_factor[set_index])
                            : opacity;
    const uint32_t e = row + p.element;
    const ElementFields& f = p.kind == Kind::Sprite ? kSpriteFields : kTextFields;
    guest::store_u8(base, e + f.layer, piece_layer);
    guest::store_f32(base, e + f.x, px);
    guest::store_f32(base, e + f.y, py);
    guest::store_f32(base, e + f.scale_x, sx);
    guest::store_f32(base, e + f.scale_y, sy);
    store_opacity(base, e + f.colour, alpha);
    if (p.kind == Kind::Sprite) {
      submit_sprite_element(ctx, base, e);
      continue;
    }
    if (p.element == offsetof(ShopRowRecord, name)) {
      // The name is cut at the column's edge, not at a character count.
      guest::store_f32(base, e + kTextWidth, (slide + edge) - px);
      guest::store_u8(base, e + kTextFlags, guest::load_u8(base, e + kTextFlags) & ~kTextLimitBit);
    }
    submit_text_element(ctx, base, e);
  }
}
