// Element drawing routines of the menu layers: an icon, a sprite and a text
// label drawn from explicit coordinates, and the routines that draw them (or a
// filled rectangle, or a cross-fading text) from a layout element record.
// Each builds its 2D item on its own stack and hands it to the 2D layer in the
// same call. Coordinates are integers converted to floats; every float
// product and sum is rounded to single and truncated toward zero, and values
// marked 16-bit keep the low half of the truncated value.
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::ui_text;
using guest::r32;

namespace {

constexpr uint32_t kIconFactor = 0x82200B94;  // float: fade and brightness of icons
constexpr uint32_t kPresentationFade = kPresentationBlock + 24;
constexpr uint32_t kPresentationBrightness = kPresentationBlock + 28;
constexpr uint8_t kIconLayer = 80;
constexpr uint8_t kLabelLayer = 80;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kLabelScale = 0x82064468;         // float
constexpr uint32_t kCentredLabelScale = 0x821CD814;  // float
constexpr uint32_t kHalf = 0x820BD90C;               // float
constexpr uint32_t kSpriteOffset = 0x82AC0210;       // float
constexpr uint32_t kIndexTexts[3] = {0x823BCD18, 0x823BCD20, 0x823BCD28};
constexpr uint8_t kElementLayer = 16;

// Cross-fade arrangements: x offset and width limit factors of the scale.
constexpr uint32_t kWideX = 0x82194800, kWideWidth = 0x823EC810;
constexpr uint32_t kNarrowX = 0x823EC8AC, kNarrowWidth = 0x823EC8A8;

constexpr uint32_t kFrameSize = 0xB0;
constexpr uint32_t kItem = 0x70;  // 48 bytes of a 2D item or 16 of a rectangle

int16_t low_half(int32_t value) { return static_cast<int16_t>(value); }
int16_t trunc16(float value) { return low_half(guest::to_s32(value)); }
int16_t s16_at(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

// A text label through the label drawer: the stack arguments take the width
// limit and the size nibble.
struct Label {
  uint32_t text;
  int32_t x, y;
  uint8_t style;
  uint32_t colour;
  uint8_t layer;
  double fade, scale_x, scale_y;
  int16_t width_limit;
  uint32_t size;
};
void draw_label(PPCContext& ctx, uint8_t* base, const Label& l) {
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.r3 = l.text;
  ctx.r4 = guest::sign_extend(l.x);
  ctx.r5 = guest::sign_extend(l.y);
  ctx.r6 = l.style;
  ctx.r8 = l.colour;
  ctx.r9 = l.layer;
  ctx.f1 = l.fade;
  ctx.f2 = l.scale_x;
  ctx.f3 = l.scale_y;
  guest::set_stack_arg(base, frame.sp(), 9, static_cast<int64_t>(l.width_limit));
  guest::set_stack_arg(base, frame.sp(), 10, l.size);
  sub_824C8FC8(ctx, base);
}

// A rectangle {x, y, w, h} through the filled-rectangle draw.
void draw_rectangle(PPCContext& ctx, uint8_t* base, const float (&rect)[4], uint64_t style,
                    uint64_t colour, double fade_a, double fade_b) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t r = frame.local(kItem);
  for (uint32_t k = 0; k < 4; ++k) guest::store_f32(base, r + 4 * k, rect[k]);
  ctx.r3 = 0;
  ctx.r4 = r;
  ctx.r5 = style;
  ctx.r6 = colour;
  ctx.r10 = 0;
  ctx.f1 = fade_a;
  ctx.f2 = fade_b;
  ctx.f3 = guest::load_f32(base, kFullProgress);
  sub_824D0C58(ctx, base);
}

}  // namespace

// Icon: r3 = x, r4 = y (s16), r5 and r7 passed on, r9 = icon number, f1 =
// fade, f2 = brightness, f3 = scale. Draws through a freshly reset
// presentation block and puts the caller's block back afterwards.
PPC_FUNC_IMPL(__imp__sub_824C7858) {
  const auto x = static_cast<int16_t>(ctx.r3), y = static_cast<int16_t>(ctx.r4);
  const uint64_t pass_a = ctx.r5, pass_b = ctx.r7, icon = ctx.r9;
  const auto fade = static_cast<float>(ctx.f1), brightness = static_cast<float>(ctx.f2);
  const double scale = ctx.f3;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t saved = frame.local(kItem);
  guest::copy_guest(base, saved, kPresentationBlock, kPresentationSize);
  sub_82460E68(ctx, base);
  const float k = guest::load_f32(base, kIconFactor);
  guest::store_f32(base, kPresentationFade, fade * k);
  guest::store_f32(base, kPresentationBrightness, brightness * k);
  ctx.r3 = icon;
  ctx.r4 = guest::sign_extend(x);
  ctx.r5 = guest::sign_extend(y);
  ctx.r6 = pass_a;
  ctx.r7 = pass_b;
  ctx.r8 = kIconLayer;
  ctx.f1 = scale;
  sub_824E5840(ctx, base);
  guest::copy_guest(base, kPresentationBlock, saved, kPresentationSize);
}

// Sprite: r3 = image reference, r4 = x, r5 = y, r6 = layer byte, the ninth
// argument a byte of the item, f1 = fade, f2 = brightness, f3/f4 = x/y scale.
// Submits a type-40 sprite item with the fade in its alpha and the
// brightness in its colour bytes.
PPC_FUNC_IMPL(__imp__sub_824C8ED8) {
  const uint32_t image = r32(ctx.r3);
  const auto x = static_cast<int32_t>(r32(ctx.r4)), y = static_cast<int32_t>(r32(ctx.r5));
  const auto layer = static_cast<uint8_t>(ctx.r6);
  const auto extra = static_cast<uint8_t>(guest::stack_arg(ctx, base, 8));
  const auto fade = static_cast<float>(ctx.f1), brightness = static_cast<float>(ctx.f2);
  const auto scale_x = static_cast<float>(ctx.f3), scale_y = static_cast<float>(ctx.f4);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t s = frame.local(kItem);
  guest::store_u16(base, s + 0, 40);
  guest::store_u16(base, s + 2, 0x0101);
  guest::store_u32(base, s + 4, image);
  guest::store_f32(base, s + 12, static_cast<float>(x));
  guest::store_f32(base, s + 16, static_cast<float>(y));
  guest::store_u8(base, s + 20, layer);
  guest::store_u8(base, s + 21, extra);
  guest::store_u8(base, s + 22, 0);
  guest::store_u8(base, s + 23, 0x0C);
  guest::store_f32(base, s + 24, scale_x);
  guest::store_f32(base, s + 28, scale_y);
  guest::store_u32(base, s + 32, kWhite);
  const uint32_t shade = fade_alpha(base, brightness);
  guest::store_u32(base, s + 36,
                   (fade_alpha(base, fade) << 24) | (shade << 16) | (shade << 8) | shade);
  ctx.r3 = s;
  sub_824DF1C8(ctx, base);
}

// Text label: r3 = text, r4 = x, r5 = y, r6 = style byte, r8 = colour, r9 =
// layer byte, f1 = fade (the alpha of the colour), f2/f3 = x/y scale; the
// tenth argument is the width limit (s16), the eleventh the size nibble.
PPC_FUNC_IMPL(__imp__sub_824C8FC8) {
  const uint32_t text = r32(ctx.r3);
  const uint64_t x = ctx.r4, y = ctx.r5, style = ctx.r6;
  const uint32_t colour = r32(ctx.r8);
  const auto layer = static_cast<uint8_t>(ctx.r9);
  const auto fade = static_cast<float>(ctx.f1);
  const auto scale_x = static_cast<float>(ctx.f2), scale_y = static_cast<float>(ctx.f3);
  const auto width_limit = static_cast<int16_t>(guest::stack_arg(ctx, base, 9));
  const auto size = static_cast<uint32_t>(guest::stack_arg(ctx, base, 10));
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t e = frame.local(kItem);
  ctx.r3 = e;
  ctx.r4 = text;
  ctx.r5 = size;
  ctx.r6 = x;
  ctx.r7 = y;
  ctx.r8 = style;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::store_u8(base, e + 20, layer);
  guest::store_u8(base, e + 22, guest::load_u8(base, e + 22) | 1);
  guest::store_u8(base, e + 23, (guest::load_u8(base, e + 23) & ~0x20) | 0x08);
  guest::store_f32(base, e + 24, static_cast<float>(width_limit));
  guest::store_f32(base, e + 28, scale_x);
  guest::store_f32(base, e + 32, scale_y);
  guest::store_u32(base, e + 16, (colour & 0x00FFFFFF) | (fade_alpha(base, fade) << 24));
  ctx.r3 = e;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

// Rectangle of a scaled element: r3 = element (x f32 +4, scale f32 +24, y
// s16 +30, unscaled width and height s16 +32/+34), r4 = style byte, r7 =
// colour, f1/f2 = fades.
PPC_FUNC_IMPL(__imp__sub_824C91F8) {
  const uint32_t el = r32(ctx.r3);
  const float scale = guest::load_f32(base, el + 24);
  const float rect[4] = {
      static_cast<float>(trunc16(guest::load_f32(base, el + 4))),
      static_cast<float>(s16_at(base, el + 30)),
      static_cast<float>(trunc16(static_cast<float>(s16_at(base, el + 32)) * scale)),
      static_cast<float>(trunc16(static_cast<float>(s16_at(base, el + 34)) * scale))};
  draw_rectangle(ctx, base, rect, ctx.r4, ctx.r7, ctx.f1, ctx.f2);
}

// Rectangle of a boxed element: r3 = element (y f32 +0, x, width, height s16
// +24/+28/+30), r4 = style byte, r9 = colour, f1 = fade.
PPC_FUNC_IMPL(__imp__sub_824C9580) {
  const uint32_t el = r32(ctx.r3);
  const float rect[4] = {static_cast<float>(s16_at(base, el + 24)),
                         static_cast<float>(trunc16(guest::load_f32(base, el + 0))),
                         static_cast<float>(s16_at(base, el + 28)),
                         static_cast<float>(s16_at(base, el + 30))};
  draw_rectangle(ctx, base, rect, ctx.r4, ctx.r9, ctx.f1, guest::load_f32(base, kFullProgress));
}

// Sprite of a scaled element: r3 = element (scale f32 +24, y s16 +30, x s16
// +40), r4 = layer byte, r6 = image reference (-1 = none), f1 = fade.
PPC_FUNC_IMPL(__imp__sub_824C9418) {
  const uint32_t el = r32(ctx.r3);
  const uint32_t image = r32(ctx.r6);
  if (image == 0xFFFFFFFFu) return;
  const uint64_t layer = ctx.r4;
  const double fade = ctx.f1;
  const float scale = guest::load_f32(base, el + 24);
  const float x = guest::fma(scale, guest::load_f32(base, kSpriteOffset),
                             static_cast<float>(s16_at(base, el + 40)));
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.r3 = image;
  ctx.r4 = guest::sign_extend(trunc16(x));
  ctx.r5 = guest::sign_extend(s16_at(base, el + 30));
  ctx.r6 = layer;
  ctx.f1 = fade;
  ctx.f2 = fade;
  ctx.f3 = scale;
  ctx.f4 = scale;
  guest::set_stack_arg(base, frame.sp(), 8, kElementLayer);
  sub_824C8ED8(ctx, base);
}

// Cross-fading text of a scaled element: r3 = element (scale f32 +24, y s16
// +30, x s16 +40), r4 = style byte, r6 = colour, r7/r8 = texts A and B, r9 =
// arrangement (wide when not 0), f1 = fade.
PPC_FUNC_IMPL(__imp__sub_824C9300) {
  const uint32_t el = r32(ctx.r3);
  const uint64_t style = ctx.r4, colour = ctx.r6, text_a = ctx.r7, text_b = ctx.r8;
  const bool wide = r32(ctx.r9) != 0;
  const double fade = ctx.f1;
  const float scale = guest::load_f32(base, el + 24);
  const float x0 = static_cast<float>(s16_at(base, el + 40));
  const float x = guest::fma(scale, guest::load_f32(base, wide ? kWideX : kNarrowX), x0);
  const float width = scale * guest::load_f32(base, wide ? kWideWidth : kNarrowWidth);
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.r3 = text_a;
  ctx.r4 = text_b;
  ctx.r5 = guest::sign_extend(trunc16(x));
  ctx.r6 = guest::sign_extend(s16_at(base, el + 30));
  ctx.r7 = style;
  ctx.r9 = colour;
  ctx.f1 = fade;
  ctx.f2 = scale;
  guest::set_stack_arg(base, frame.sp(), 8, kElementLayer);
  guest::set_stack_arg(base, frame.sp(), 9, static_cast<int64_t>(trunc16(width)));
  sub_824C9A90(ctx, base);
}

// Fixed label of an element: r3 = element (y s16 +26, x s16 +36), r4 = style
// byte, r7 = text index 1 to 3 (others draw nothing), r8 = colour, f1 =
// fade, f3 = width limit, f4 = x offset.
PPC_FUNC_IMPL(__imp__sub_824C94A0) {
  const uint32_t el = r32(ctx.r3);
  const uint32_t index = r32(ctx.r7);
  if (index < 1 || index > 3) return;
  const float x = static_cast<float>(s16_at(base, el + 36)) + static_cast<float>(ctx.f4) +
                  guest::load_f32(base, kHalf);
  const double scale = guest::load_f32(base, kLabelScale);
  draw_label(ctx, base,
             {kIndexTexts[index - 1], guest::to_s32(x), s16_at(base, el + 26) + 1,
              static_cast<uint8_t>(ctx.r4), r32(ctx.r8), kLabelLayer, ctx.f1, scale, scale,
              low_half(guest::to_s32(static_cast<float>(ctx.f3))), 0});
}

// Label at a given x: r3 = element (y s16 +26), r4 = x (s16), r9 = text (0 =
// none), f1 = fade.
PPC_FUNC_IMPL(__imp__sub_824C99A0) {
  const uint32_t el = r32(ctx.r3), text = r32(ctx.r9);
  if (text == 0) return;
  const double scale = guest::load_f32(base, kLabelScale);
  draw_label(ctx, base,
             {text, static_cast<int16_t>(ctx.r4), s16_at(base, el + 26) + 1, 2, kWhite, kLabelLayer,
              ctx.f1, scale, scale, 0, 0});
}

// Label centred on an element: r3 = element (x, y, width s16 +24/+26/+28), r4
// = x offset (s16), r9 = text (0 = none), r10 = width limit (s16), f1 = fade.
PPC_FUNC_IMPL(__imp__sub_824C9A08) {
  const uint32_t el = r32(ctx.r3), text = r32(ctx.r9);
  if (text == 0) return;
  const int32_t x =
      s16_at(base, el + 24) - guest::divw(s16_at(base, el + 28), 2) + static_cast<int16_t>(ctx.r4);
  const double scale = guest::load_f32(base, kCentredLabelScale);
  draw_label(ctx, base,
             {text, x, s16_at(base, el + 26) + 1, 1, kWhite, kLabelLayer, ctx.f1, scale, scale,
              static_cast<int16_t>(ctx.r10), 0});
}
