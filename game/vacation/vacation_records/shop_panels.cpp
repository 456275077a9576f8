// The shop window's panels: the info panel beside the rows, the cursor bar
// behind the selected row and the special-list panel. The builders run when
// the window opens and address their records directly; the drawers run every
// frame. The bar's pieces are rows of constants (element, image, x step)
// walked by one loop for both building and drawing.
#include "vacation/vacation_records/shop_panels.h"

#include <span>

#include "ui/drawing_2d/display_elements.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/photo_mode/item_status_display.h"
#include "vacation/vacation_records/element_submit.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::vacation;
namespace d2 = velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kFrameWord = 0x834A3250;  // bit 0 clear: the seen marker stretches
constexpr uint32_t kBlinkFactor = 0x821CD814;

// Info panel.
constexpr uint32_t kPanelRect[4] = {0x821947EC, 0x821947F0, 0x821947F4, 0x821947F8};
constexpr uint32_t kPanelColour = 0xB4A0A0A0;
constexpr uint32_t kPanelSecondColour = 0x82E53FD4;  // data word
constexpr uint8_t kPanelStyle = 8;
constexpr uint32_t kNameX = 0x82E53FCC, kNameY = 0x82E53FD0;  // data floats
constexpr uint32_t kNameScale = 0x82194838, kNameWidth = 0x823EBD50;
constexpr uint32_t kSeenImage = 0x0017001F;
constexpr uint32_t kSeenY = 0x822006C8, kSeenScale = 0x82200B40;
constexpr uint32_t kPictureElement = 0x8341FA90;
constexpr uint32_t kPictureX = 0x823EC0E0, kPictureY = 0x821E2F5C;
constexpr uint32_t kItemDetails = 0x8397137D;  // byte: the item details are shown
constexpr uint32_t kPreviewDraw = 0x826B88E8;
constexpr uint8_t kPreviewLayer = 6;

// Cursor bar.
constexpr uint32_t kBarColumn = 0x83DA3B74;  // data float
constexpr uint32_t kBarColumnInset = 0x823EBD4C;
constexpr uint32_t kBarYOffset = 0x821CB16C;
constexpr uint32_t kBarXOffset = 0x823BD028;
constexpr uint32_t kMiddleWidth = 0x82AB09C8;  // data float: the middle piece's x scale
constexpr uint8_t kBarLayer = 4, kBarAnchor = 0x10;

struct BarPiece {
  uint32_t element;
  uint32_t image;
  uint32_t x_scale;  // 0 = the image's "one"
  uint32_t x_step;   // added to the previous piece's x (the first: taken from the bar's x)
};
constexpr BarPiece kSpecialBar[] = {{0, 0x00170022, 0, kBarXOffset}};
constexpr BarPiece kRegularBar[] = {{0, 0x0017001C, 0, kBarXOffset},
                                    {40, 0x0017001D, kMiddleWidth, 0x823EBE78},
                                    {80, 0x0017001E, 0, kMiddleWidth}};

std::span<const BarPiece> bar_pieces(bool special) {
  if (special) return kSpecialBar;
  return kRegularBar;
}

// Special panel.
constexpr uint32_t kDialogueState = 0x833BC450;  // the dialogue window's state word
constexpr uint32_t kDialogueOpening = 1, kDialogueClosing = 4;
constexpr uint32_t kAnimationFrames = 15;
constexpr uint32_t kSecondSpriteX = 0x822002B8;
constexpr uint32_t kAnimationScale = 0x821E31A4;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

}  // namespace

// Info panel set-up (the record 0x83974E78; r3 is not read).
PPC_FUNC_IMPL(__imp__sub_826C9808) {
  auto& panel = guest::at<ShopInfoPanel>(base, kShopInfoPanel);
  panel.slide = f32(base, kZero);
  panel.word120 = f32(base, kZero);
  panel.word24 = 0;
  panel.word124 = f32(base, kOne);
  panel.frame_bytes[0] = 1;
  panel.x = f32(base, kPanelRect[0]);
  panel.y = f32(base, kPanelRect[1]);
  panel.width = f32(base, kPanelRect[2]);
  panel.height = f32(base, kPanelRect[3]);
  panel.frame_bytes[2] = 255;
  panel.frame_bytes[3] = 255;
  panel.frame_bytes[4] = 0;
  panel.frame_bytes[5] = 0;
  panel.frame_bytes[1] = 0;
  panel.style = kPanelStyle;
  panel.colour = kPanelColour;
  panel.second_colour = guest::load_u32(base, kPanelSecondColour);

  ctx.r3 = 0;
  sub_825035F0(ctx, base);
  const float name_scale = f32(base, kNameScale);
  d2::write_text_element(base, kShopInfoPanel + offsetof(ShopInfoPanel, name),
                         {.text = r32(ctx.r3),
                          .x = f32(base, kNameX),
                          .y = f32(base, kNameY),
                          .colour = 0xFFFFFFFF,
                          .anchor = 0x90,
                          .layer = 5,
                          .style = 1,
                          .flags = 0xB0,
                          .width = f32(base, kNameWidth),
                          .scale_x = name_scale,
                          .scale_y = name_scale,
                          .clear_word20 = true});

  const float seen_scale = f32(base, kSeenScale);
  d2::write_sprite_element(base, kShopInfoPanel + offsetof(ShopInfoPanel, seen_marker),
                           {.image = kSeenImage,
                            .x = f32(base, kPanelRect[0]),
                            .y = f32(base, kSeenY),
                            .layer = 5,
                            .anchor = 0,
                            .scale_x = seen_scale,
                            .scale_y = seen_scale,
                            .colour = 0xFFFFFFFF,
                            .clear_word20 = true});

  guest::at<ShopInfoPanel>(base, kShopInfoPanel).picture_element = kPictureElement;
  ctx.r3 = kPictureElement;
  ctx.r4 = 0;
  ctx.f1 = f32(base, kPictureX);
  ctx.f2 = f32(base, kPictureY);
  sub_824F8F80(ctx, base);
}

// Info panel draw: r3 = the panel, r4 = seen flag, r5 = picture record (0 =
// none), r6 = picture index b, r7 = picture index a. Draws the frame, queues
// the item preview into the frame's rectangle, the seen marker while the
// item details are shown, and the picture when there is one.
PPC_FUNC_IMPL(__imp__sub_826C99D0) {
  const uint32_t address = r32(ctx.r3);
  const bool seen = (ctx.r4 & 0xFF) != 0;
  const uint32_t picture = r32(ctx.r5);
  const uint32_t index_b = r32(ctx.r6), index_a = r32(ctx.r7);
  {
    auto& panel = guest::at<ShopInfoPanel>(base, address);
    const uint32_t name = address + offsetof(ShopInfoPanel, name);
    const uint32_t marker = address + offsetof(ShopInfoPanel, seen_marker);
    panel.colour = kPanelColour;
    guest::store_f32(base, name + kTextX, f32(base, kNameX));
    guest::store_f32(base, name + kTextY, f32(base, kNameY));
    panel.y = f32(base, kPanelRect[1]);
    panel.width = f32(base, kPanelRect[2]);
    panel.height = f32(base, kPanelRect[3]);
    panel.second_colour = guest::load_u32(base, kPanelSecondColour);
    panel.x = panel.slide + f32(base, kPanelRect[0]);
    guest::store_f32(base, name + kTextScaleX, f32(base, kNameScale));
    guest::store_f32(base, name + kTextScaleY, f32(base, kNameScale));
    guest::store_f32(base, marker + kSpriteX, f32(base, kPanelRect[0]));
    guest::store_f32(base, marker + kSpriteY, f32(base, kSeenY));
    guest::store_f32(base, marker + kSpriteScaleX, f32(base, kSeenScale));
    guest::store_f32(base, marker + kSpriteScaleY, f32(base, kSeenScale));
  }
  sub_82460E68(ctx, base);
  ctx.r3 = address;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);

  // The item preview goes into the frame's rectangle, without the slide.
  VacationVisitState& visit = visit_state(base);
  for (int i = 0; i < 4; ++i) visit.preview_rect[i] = f32(base, kPanelRect[i]);
  ctx.r3 = kPreviewDraw;
  ctx.r4 = 0;
  ctx.r5 = kPreviewLayer;
  sub_824DF150(ctx, base);

  if (seen && guest::load_u8(base, kItemDetails) != 0) {
    sub_82460E68(ctx, base);
    d2::UiPresentationBlock& block = d2::layout_frame(base);
    block.x = guest::at<ShopInfoPanel>(base, address).slide;
    block.y = f32(base, kZero);
    const uint32_t marker = address + offsetof(ShopInfoPanel, seen_marker);
    const float scale = f32(base, kSeenScale);
    guest::store_f32(base, marker + kSpriteScaleX, scale);
    guest::store_f32(base, marker + kSpriteScaleY, scale);
    if ((guest::load_u32(base, kFrameWord) & 1) == 0)
      guest::store_f32(base, marker + kSpriteScaleY, scale * f32(base, kBlinkFactor));
    submit_sprite_element(ctx, base, marker);
  }

  if (picture != 0) {
    guest::at<velra::game::photo_mode::ItemStatusDisplay>(base, kPictureElement).fade =
        f32(base, kOne);
    ctx.r3 = guest::at<ShopInfoPanel>(base, address).picture_element;
    ctx.r4 = picture;
    ctx.r5 = index_b;
    ctx.r6 = index_a;
    sub_824F9248(ctx, base);
  }
}

// Cursor bar set-up: r4 = special-list flag (low byte); the record
// 0x83974DE8 is addressed directly. One sprite for the special list, left
// cap, stretched middle and right cap for the others.
PPC_FUNC_IMPL(__imp__sub_826CA230) {
  const auto special = static_cast<uint8_t>(ctx.r4);
  const float one = f32(base, kOne), zero = f32(base, kZero);
  for (const BarPiece& p : bar_pieces(special != 0)) {
    d2::write_sprite_element(base, kShopCursorBar + p.element,
                             {.image = p.image,
                              .x = zero,
                              .y = zero,
                              .layer = kBarLayer,
                              .anchor = kBarAnchor,
                              .scale_x = p.x_scale != 0 ? f32(base, p.x_scale) : one,
                              .scale_y = one,
                              .colour = 0xFFFFFFFF,
                              .clear_word20 = true});
  }
  auto& bar = guest::at<ShopCursorBar>(base, kShopCursorBar);
  bar.word136 = zero;
  bar.slide = zero;
  bar.special = special;
  bar.word140 = one;
  bar.x = f32(base, kBarColumn) - f32(base, kBarColumnInset);
  bar.y = zero;
}

// Cursor bar draw: r3 = the bar. Its pieces stand side by side from the
// bar's x (plus the slide) less the bar offset, the right cap after the
// stretched middle, all fully opaque.
PPC_FUNC_IMPL(__imp__sub_826CA400) {
  const uint32_t address = r32(ctx.r3);
  const auto& bar = guest::at<ShopCursorBar>(base, address);
  float x = bar.x + bar.slide;
  const float y = bar.y + f32(base, kBarYOffset);
  const auto rows = bar_pieces(bar.special != 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    const uint32_t e = address + rows[i].element;
    x = i == 0 ? x - f32(base, rows[i].x_step) : x + f32(base, rows[i].x_step);
    store_opacity(base, e + kSpriteColour, 255.0f);
    guest::store_f32(base, e + kSpriteY, y);
    guest::store_f32(base, e + kSpriteX, x);
  }
  sub_82460E68(ctx, base);
  for (const BarPiece& p : rows) submit_sprite_element(ctx, base, address + p.element);
}

// Special panel draw (the record 0x83974D10). The second sprite keeps to the
// first; the fourth is cut from the top and the bottom by the inset clip
// while the dialogue window opens (state 1) or closes (state 4), easing over
// fifteen frames.
PPC_FUNC_IMPL(__imp__sub_826CA6F0) {
  constexpr uint32_t kPanel = kShopSpecialPanel;
  auto sprite = [](uint32_t i) { return kPanel + 40 * i; };
  sub_82460E68(ctx, base);
  submit_sprite_element(ctx, base, sprite(0));
  guest::store_f32(base, sprite(1) + kSpriteX,
                   f32(base, sprite(0) + kSpriteX) + f32(base, kSecondSpriteX));
  guest::store_f32(base, sprite(1) + kSpriteY, f32(base, sprite(0) + kSpriteY));
  submit_sprite_element(ctx, base, sprite(1));
  submit_sprite_element(ctx, base, sprite(2));

  const float one = f32(base, kOne), zero = f32(base, kZero);
  auto& panel = guest::at<ShopSpecialPanel>(base, kPanel);
  const uint32_t state = guest::load_u32(base, kDialogueState);
  float value = one;
  if (state == kDialogueOpening || state == kDialogueClosing) {
    panel.counter = panel.counter + 1;
    ctx.r3 = panel.counter;
    ctx.r4 = kAnimationFrames;
    ctx.f1 = state == kDialogueOpening ? zero : one;
    ctx.f2 = state == kDialogueOpening ? one : zero;
    sub_826C8F40(ctx, base);
    value = static_cast<float>(ctx.f1);
  } else {
    panel.counter = 0;
  }
  const float cut = f32(base, kAnimationScale) * (one - value);
  guest::store_u8(base, d2::kClipCount, 1);
  guest::store_f32(base, d2::kInsetLeft, zero);
  guest::store_f32(base, d2::kInsetTop, cut);
  guest::store_f32(base, d2::kInsetRight, zero);
  guest::store_f32(base, d2::kInsetBottom, cut);
  submit_sprite_element(ctx, base, sprite(3));
  guest::store_u8(base, d2::kClipCount, 0);
}
