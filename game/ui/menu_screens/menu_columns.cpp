// The four player columns of the preview panel: the player card (backdrop
// halves around a cross-fading portrait, caption sprite and marker icon) on
// both four-column screens, and on the item-choice screen the item column
// (backdrop, the item's cross-fading 3D picture, its name, blinking arrows,
// caption, lower rectangle and group badge).
#include "ui/menu_screens/menu_preview.h"
#include "velra_pch.h"

namespace velra::game::menu_screens {
namespace {

using guest::r32;

constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kStep = 0x82064494;
constexpr uint32_t kLowLevel = 0x823E9434;
constexpr uint32_t kHighLevel = 0x82063DE0;

// Column x positions: the card of the player-column screen, then the three
// layouts of the item-choice screen (2, 3, any other player count).
constexpr uint32_t kCardColumns = 0x82BF6BC0;
constexpr uint32_t kColumnsOfTwo = 0x82BF6BD0;
constexpr uint32_t kColumnsOfThree = 0x82BF6BE0;
constexpr uint32_t kColumnsOfFour = 0x82BF6BF0;
constexpr uint32_t kCardWidths = 0x82E71AB8;
constexpr uint32_t kItemWidths = 0x82E71B10;

constexpr uint32_t kPanelTop = 0x823EC038;
constexpr uint32_t kCardHeight = 0x823EC19C;
constexpr uint32_t kItemHeight = 0x821CE540;
constexpr uint32_t kLowerTop = 0x823EC194;
constexpr uint32_t kLowerHeight = 0x823EC954;
constexpr uint32_t kBackdropColour = 0x82BF6D28;
constexpr uint32_t kEdgeColour = 0x82BF6D44;
constexpr uint32_t kLowerColour = 0x80000000;

constexpr uint32_t kIconTop = 0x823EC198;
constexpr uint32_t kIconScale = 0x82194838;
constexpr uint32_t kCaptionTop = 0x82200DF8;
constexpr uint32_t kArrowTop = 0x823EC958;
constexpr uint32_t kArrowScale = 0x821CE85C;
constexpr uint32_t kBlinkScale = 0x82E72078;
constexpr uint32_t kNameTop = 0x823EC95C;
constexpr uint32_t kNameWidth = 0x82E71B24;
constexpr uint32_t kNameScale = 0x82E71B20;
constexpr uint32_t kEmptyText = 0x822A761C;
constexpr uint32_t kPictureX = 0x83DC8A14;
constexpr uint32_t kPictureY = 0x83DC8A18;
constexpr uint32_t kPictureSize = 0x82E71B28;
constexpr uint32_t kBadgeX = 0x83DC8A1C;
constexpr uint32_t kBadge = 0x8341FA90;  // display element record
constexpr uint32_t kBadgeOpacity = kBadge + 2124;
constexpr uint32_t kBadgeStyle = 2;
constexpr uint32_t kBadgeStyles = 0x82B5EDA0;  // nine 44-byte records
constexpr uint32_t kBadgeStyleCount = 9;

constexpr uint32_t kPortraitImages = 0x280000;
constexpr uint32_t kMarkerImages = 0xE0062;
constexpr uint32_t kLeftArrow = 333, kRightArrow = 334;
// Caption sprites 0..5 (the sheet's 0xE006F is not one of them).
constexpr uint32_t kCaptionImages[6] = {0xE006B, 0xE006C, 0xE006D, 0xE006E, 0xE0070, 0xE0071};
// Card captions by column: the item-choice screen (kind 2), the player-column
// screen (kind 3).
constexpr uint32_t kItemScreenCaptions[4] = {0, 1, 2, 3};
constexpr uint32_t kPlayerScreenCaptions[4] = {0, 1, 4, 5};

constexpr uint32_t kNoItem = 255;
constexpr uint32_t kBlinkFrames = 40;
constexpr uint32_t kUnreadArgument = 101;  // passed along, not read

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The scratch sprite item lies at the start of the record.
uint32_t item_address(uint32_t record) { return record; }

// An opaque-white colour word with alpha = level x the alpha scale, cut
// toward zero to its low 8 bits.
uint8_t alpha_byte(const uint8_t* base, float level) {
  return static_cast<uint8_t>(guest::to_s32(level * f32(base, kAlphaScale)));
}
uint32_t alpha_colour(const uint8_t* base, float level) {
  return (uint32_t{alpha_byte(base, level)} << 24) | 0xFFFFFF;
}

struct Backdrop {
  uint32_t y, height;
  uint32_t colour_a, colour_b;  // colour words as they are
  uint8_t layer;
};

// Fills the record's backdrop rectangle and draws it through the box drawer.
void draw_backdrop(PPCContext& ctx, uint8_t* base, uint32_t record, float x, float width,
                   const Backdrop& b, float alpha) {
  auto& d = preview_record(base, record).backdrop;
  d.x = x;
  d.y = f32(base, b.y);
  d.width = width;
  d.height = f32(base, b.height);
  d.colour_a = b.colour_a;
  d.colour_b = b.colour_b;
  d.style = 0;
  d.layer = b.layer;
  d.byte29 = 1;
  d.anchor = 0;
  d.alpha_a = alpha_byte(base, alpha);
  d.alpha_b = 0xFF;
  d.byte33 = 0;
  d.variant = 0;
  ctx.r3 = record + offsetof(MenuPreviewRecord, backdrop);
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
}

struct Sprite {
  uint32_t image;
  float x, y;
  uint8_t anchor;
  float scale;
  uint32_t colour;
};

// Fills the record's scratch sprite item (layer 2, drawn).
void fill_sprite(uint8_t* base, uint32_t record, const Sprite& s) {
  const uint32_t item = item_address(record);
  guest::store_u16(base, item, 40);
  guest::store_u16(base, item + 2, 257);
  guest::store_u32(base, item + 4, s.image);
  guest::store_f32(base, item + 12, s.x);
  guest::store_f32(base, item + 16, s.y);
  guest::store_u32(base, item + 20, 0);
  guest::store_u8(base, item + 20, 2);
  guest::store_u8(base, item + 21, s.anchor);
  guest::store_u8(base, item + 22, 0);
  guest::store_u8(base, item + 23, 0x0C);
  guest::store_f32(base, item + 24, s.scale);
  guest::store_f32(base, item + 28, s.scale);
  guest::store_u32(base, item + 32, 0xFFFFFFFF);
  guest::store_u32(base, item + 36, s.colour);
}

// Submits the sprite through the presentation block.
void present_sprite(PPCContext& ctx, uint8_t* base, uint32_t record, const Sprite& s) {
  fill_sprite(base, record, s);
  ctx.r3 = item_address(record);
  sub_824DF1C8(ctx, base);
}

void reset_presentation(PPCContext& ctx, uint8_t* base) { sub_82460E68(ctx, base); }

uint32_t item_columns(uint32_t layout) {
  if (layout == 2) return kColumnsOfTwo;
  if (layout == 3) return kColumnsOfThree;
  return kColumnsOfFour;
}

// The first ready preview slot that holds `id`, or -1.
int ready_slot(const MenuPreviewRecord& r, int32_t id) {
  for (int j = 0; j < kPreviewSlots; ++j) {
    if (r.slot_id[j] == id && r.slot_state[j] == kSlotReady) return j;
  }
  return -1;
}

// Queues slot j's preview texture as a textured quad at the column's picture
// place.
void submit_picture(PPCContext& ctx, uint8_t* base, uint32_t record, int j, float x, float alpha) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t quad = frame.local(0x50);
  const float size = f32(base, kPictureSize);
  guest::store_u32(base, quad, record + kTextureHeaderOffset + 52 * static_cast<uint32_t>(j));
  guest::store_f32(base, quad + 8, x + f32(base, kPictureX));
  guest::store_f32(base, quad + 12, f32(base, kPictureY) + f32(base, kPanelTop));
  guest::store_f32(base, quad + 16, size);
  guest::store_f32(base, quad + 20, size);
  guest::store_u32(base, quad + 24, alpha_colour(base, alpha));
  guest::store_u32(base, quad + 28, 0);
  guest::store_u16(base, quad + 32, 0);
  guest::store_u16(base, quad + 34, 0);
  guest::store_u16(base, quad + 36, 265);
  guest::store_u16(base, quad + 38, 265);
  guest::store_u8(base, quad + 40, 2);
  guest::store_u8(base, quad + 41, 0);
  guest::store_u8(base, quad + 42, 0);
  guest::store_u8(base, quad + 43, 0);
  guest::store_u16(base, quad + 44, 0);
  ctx.r3 = quad;
  ctx.r4 = 0;
  sub_824E0CC8(ctx, base);
}

// The item's localized name, the empty text for ids of 794 and above.
uint32_t item_name(PPCContext& ctx, uint8_t* base, uint32_t id) {
  if (id >= static_cast<uint32_t>(kNoItemAsset)) return kEmptyText;
  ctx.r3 = id;
  sub_825035F0(ctx, base);
  return r32(ctx.r3);
}

void draw_name(PPCContext& ctx, uint8_t* base, uint32_t text, float x, float alpha) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t item = frame.local(0x50);
  guest::store_u16(base, item, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, text);
  guest::store_f32(base, item + 8, x + 130.0f);
  guest::store_f32(base, item + 12, f32(base, kNameTop));
  guest::store_u32(base, item + 16, alpha_colour(base, alpha));
  guest::store_u32(base, item + 20, 0);
  guest::store_u8(base, item + 20, 0x50);
  guest::store_u8(base, item + 21, 2);
  guest::store_u8(base, item + 22, 0x41);
  guest::store_u8(base, item + 23, 0xB0);
  guest::store_f32(base, item + 24, f32(base, kNameWidth));
  guest::store_f32(base, item + 28, f32(base, kNameScale));
  guest::store_f32(base, item + 32, f32(base, kNameScale));
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

// The item group's badge: items come in three groups of 21, each of three
// runs of 7, one badge style per run. Item indices past the nine styles
// have no badge.
void draw_badge(PPCContext& ctx, uint8_t* base, uint32_t n, int32_t x, float opacity) {
  const uint32_t g = 3 * (n / 21) + (n % 21) / 7;
  if (g >= kBadgeStyleCount) return;
  ctx.r3 = kBadge;
  ctx.r4 = kBadgeStyle;
  ctx.f1 = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kBadgeX)) + x);
  ctx.f2 = f32(base, kLowerTop);
  sub_824F8F80(ctx, base);
  guest::store_f32(base, kBadgeOpacity, opacity);
  ctx.r3 = kBadge;
  ctx.r4 = kBadgeStyles + 44 * g;
  sub_824F9248(ctx, base);
}

// Triangle 0, 2, .., 38, 40, 38, .., 2 over the 40 frames of the counter.
uint32_t blink_phase(uint32_t c) { return c <= 19 ? 2 * c : 80 - 2 * c; }

void draw_caption(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t k, int32_t x,
                  uint32_t caption) {
  ctx.r3 = record;
  ctx.r4 = k;
  ctx.r5 = guest::sign_extend(x);
  ctx.r6 = kUnreadArgument;
  ctx.r7 = caption;
  sub_824ECBF0(ctx, base);
}

}  // namespace
}  // namespace velra::game::menu_screens

using namespace velra::game::menu_screens;

// Item column: r3 = the MenuPreviewRecord, r4 = column k, r5 = item index
// (0..62, 255 = no item), r6 = the screen's layout value (2, 3 or four
// columns). Draws the backdrop, the item's 3D picture, its name, the two
// arrows blinking over the 40-frame counter at +1556 + 4k (restarted while
// the column's item opacity is not above the low level), the caption, the
// lower rectangle and, for an item, its group badge; an item leaves the
// virtual screen at 1280 x 720.
PPC_FUNC_IMPL(__imp__sub_824EC2A0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const uint32_t n = r32(ctx.r5);
  const uint32_t table = item_columns(r32(ctx.r6));
  const int32_t x_column = static_cast<int32_t>(guest::load_u32(base, table + 4 * k));
  const float x = static_cast<float>(x_column);
  const float width =
      static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kItemWidths + 4 * k)));
  const float low = f32(base, kLowLevel);
  const auto& r = preview_record(base, record);
  const float o = r.opacity;
  const float a = r.item_opacity[k];

  draw_backdrop(ctx, base, record, x, width,
                {kPanelTop, kItemHeight, guest::load_u32(base, kBackdropColour),
                 guest::load_u32(base, kEdgeColour), 2},
                o * a);

  ctx.r3 = record;
  ctx.r4 = k;
  ctx.r5 = n == kNoItem ? static_cast<uint32_t>(kNoItemAsset) : kFirstItemAsset + n;
  ctx.r6 = guest::sign_extend(x_column);
  ctx.r7 = kUnreadArgument;
  sub_824EC8E0(ctx, base);

  if (n != kNoItem) draw_name(ctx, base, item_name(ctx, base, kFirstItemAsset + n), x, o * a);

  auto& blink = preview_record(base, record).blink[k];
  if (!(a > low)) blink = 0;
  const uint32_t c = static_cast<uint32_t>(blink.get());
  const float b = f32(base, kBlinkScale) * static_cast<float>(blink_phase(c));
  reset_presentation(ctx, base);
  const float arrow_alpha = a * b * o;
  const float arrow_y = f32(base, kArrowTop), arrow_scale = f32(base, kArrowScale);
  const uint32_t arrow_colour = alpha_colour(base, arrow_alpha);
  present_sprite(ctx, base, record,
                 {kLeftArrow, x + 20.0f, arrow_y, 0x60, arrow_scale, arrow_colour});
  present_sprite(ctx, base, record,
                 {kRightArrow, x + 245.0f, arrow_y, 0x60, arrow_scale, arrow_colour});
  preview_record(base, record).blink[k] = static_cast<int32_t>((c + 1) % kBlinkFrames);

  draw_caption(ctx, base, record, k, x_column, k);

  draw_backdrop(ctx, base, record, x, width,
                {kLowerTop, kLowerHeight, kLowerColour, guest::load_u32(base, kEdgeColour), 4},
                o * a);

  if (n == kNoItem) return;
  draw_badge(ctx, base, n, x_column, o * a);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  reset_presentation(ctx, base);
}

// 3D picture of an item column: r3 = the MenuPreviewRecord, r4 = column k,
// r5 = the item asset id shown (794 = none), r6 = the column's x. A new id
// starts a cross-fade: the old picture fades out from the high level, the
// new one fades in from the low level once a ready preview slot holds it.
// Each picture is the first ready slot's texture holding its id.
PPC_FUNC_IMPL(__imp__sub_824EC8E0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const auto id = static_cast<int32_t>(r32(ctx.r5));
  const float x = static_cast<float>(static_cast<int32_t>(r32(ctx.r6)));
  const float low = f32(base, kLowLevel), high = f32(base, kHighLevel);
  const float step = f32(base, kStep);
  auto& r = preview_record(base, record);
  if (r.model[k] != id) {
    r.previous_model[k] = r.model[k].get();
    r.model[k] = id;
    r.model_fade_in[k] = low;
    r.model_fade_out[k] = high;
  }
  float out = r.model_fade_out[k] - step;
  if (out < low) out = low;
  r.model_fade_out[k] = out;
  const float o = r.opacity;
  const float a = r.item_opacity[k];

  const int32_t previous = r.previous_model[k];
  if (previous != kNoItemAsset) {
    const int j = ready_slot(r, previous);
    if (j >= 0) submit_picture(ctx, base, record, j, x, a * o * out);
  }
  auto& now = preview_record(base, record);
  const int32_t current = now.model[k];
  if (current != kNoItemAsset) {
    const int j = ready_slot(now, current);
    if (j >= 0) {
      float in = now.model_fade_in[k] + step;
      if (in > high) in = high;
      now.model_fade_in[k] = in;
      submit_picture(ctx, base, record, j, x, a * o * in);
    }
  }
}

// Caption sprite of a column: r3 = the MenuPreviewRecord, r4 = column k,
// r5 = the column's x, r7 = caption 0..5. Its alpha follows the panel
// opacity times the column's card and item opacities together (kept within
// the low and high levels); drawn without the presentation block.
PPC_FUNC_IMPL(__imp__sub_824ECBF0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const float x = static_cast<float>(static_cast<int32_t>(r32(ctx.r5)));
  const uint32_t caption = r32(ctx.r7);
  const float low = f32(base, kLowLevel), high = f32(base, kHighLevel);
  const auto& r = preview_record(base, record);
  float sum = r.card_opacity[k] + r.item_opacity[k];
  if (sum < low) sum = low;
  if (sum > high) sum = high;
  const uint32_t image = caption < 6 ? kCaptionImages[caption] : kCaptionImages[0];
  fill_sprite(
      base, record,
      {image, x + 5.0f, f32(base, kCaptionTop), 0, high, alpha_colour(base, r.opacity * sum)});
  ctx.r3 = item_address(record);
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

// Player card: r3 = the MenuPreviewRecord, r4 = column k, r5 = portrait v
// (0..8; other values show no new portrait and no marker), r6 = the screen
// kind (2 item-choice, 3 player-column; others draw no caption), r7 = the
// screen's layout value. Draws the backdrop's first half, the cross-fading
// current and previous portraits (a new v restarts the fade from the low and
// high levels), the second half, the caption and the marker icon of v.
PPC_FUNC_IMPL(__imp__sub_824EB378) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const auto v = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t kind = r32(ctx.r6);
  const uint32_t layout = r32(ctx.r7);
  reset_presentation(ctx, base);
  const uint32_t table = kind == 2 ? item_columns(layout) : kCardColumns;
  const int32_t x_column = static_cast<int32_t>(guest::load_u32(base, table + 4 * k));
  const float x = static_cast<float>(x_column);
  const float width =
      static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kCardWidths + 4 * k)));
  const float low = f32(base, kLowLevel), high = f32(base, kHighLevel);
  const float step = f32(base, kStep);
  const float o = preview_record(base, record).opacity;
  const float card = preview_record(base, record).card_opacity[k];

  draw_backdrop(ctx, base, record, x, width,
                {kPanelTop, kCardHeight, guest::load_u32(base, kBackdropColour), 0, 2}, o * card);

  auto& r = preview_record(base, record);
  if (r.portrait[k] != v) {
    r.previous_portrait[k] = r.portrait[k].get();
    r.portrait[k] = v;
    r.portrait_fade_in[k] = low;
    r.portrait_fade_out[k] = high;
  }
  float in = r.portrait_fade_in[k] + step;
  if (in > high) in = high;
  r.portrait_fade_in[k] = in;
  float out = r.portrait_fade_out[k] - step;
  if (out < low) out = low;
  r.portrait_fade_out[k] = out;
  const auto current = static_cast<uint32_t>(r.portrait[k].get());
  const auto previous = static_cast<uint32_t>(r.previous_portrait[k].get());
  const float top = f32(base, kPanelTop);
  if (current <= 8) {
    present_sprite(ctx, base, record,
                   {kPortraitImages + current, x, top, 0, high, alpha_colour(base, in * o * card)});
  }
  if (previous <= 8) {
    present_sprite(
        ctx, base, record,
        {kPortraitImages + previous, x, top, 0, high, alpha_colour(base, out * o * card)});
  }

  draw_backdrop(ctx, base, record, x, width,
                {kPanelTop, kCardHeight, 0, guest::load_u32(base, kEdgeColour), 2}, o * card);

  if (kind == 2 || kind == 3) {
    const uint32_t* captions = kind == 2 ? kItemScreenCaptions : kPlayerScreenCaptions;
    draw_caption(ctx, base, record, k, x_column, captions[k & 3]);
  }

  if (static_cast<uint32_t>(v) <= 8) {
    present_sprite(ctx, base, record,
                   {kMarkerImages + static_cast<uint32_t>(v), x + 265.0f, f32(base, kIconTop), 0xA0,
                    f32(base, kIconScale), alpha_colour(base, card * o)});
  }
}
