// Option callback that shows an option row's choices as a horizontal strip of
// sprites, one per choice, scrolled by a list widget of its own. Choices near
// the strip's centre draw larger and more opaque; when every choice fits, the
// cursor's choice is highlighted instead. Its strip record is the
// descriptor's user word.
#include "guest.h"
#include "ui/window_manager/option_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

// These are guest addresses, not values: each constant has to be loaded before use, and changing a
// number here points the code at other data.
constexpr uint32_t kCentre = 0x820BD90C;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kFalloffWidth = 0x821CE4A4;
constexpr uint32_t kColourScale = 0x82289470;
constexpr uint32_t kLowestFactor = 0x82E719A4;
constexpr uint32_t kHighestFactor = 0x82E719A8;
// The next three are read as 64-bit doubles, while the factors and scales above are 32-bit floats.
// Loading one with the wrong width gives a meaningless number.
constexpr uint32_t kFalloffFloor = 0x823EB800;
constexpr uint32_t kFalloffCeiling = 0x823EB870;
constexpr uint32_t kAlphaFloor = 0x823EBC10;
// One 4-byte image word per choice, indexed by choice number. The address is fixed, so all strips
// share the same table.
constexpr uint32_t kSpriteTable = 0x82200C38;
constexpr uint32_t kTextBuffer = 0x833DE328;
constexpr uint32_t kStripText = 0x822A761C;

// Strip record fields.
constexpr uint32_t kStripTextFlag = 0;
constexpr uint32_t kStripPictures = 4;
constexpr uint32_t kStripVisible = 28;
constexpr uint32_t kStripSize = 32;
constexpr uint32_t kStripSpacing = 36;
constexpr uint32_t kStripChoices = 56;
constexpr uint32_t kStripShownPictures = 60;
constexpr uint32_t kStripChoicesCopy = 64;
// The list widget is embedded in the strip record, so its field offsets count from here and it
// lives as long as the record.
constexpr uint32_t kStripWidget = 68;

// Sizes the strip's widget for its choices, the cursor at `position`.
void configure_strip(PPCContext& ctx, uint8_t* base, uint32_t strip, uint32_t position) {
  // Drawing tests this copy, not the source word, so a strip shows nothing until it has been
  // configured with a nonzero pictures word.
  guest::store_u32(base, strip + kStripShownPictures,
                   guest::load_u32(base, strip + kStripPictures));
  const int32_t choices = static_cast<int32_t>(guest::load_u32(base, strip + kStripChoices));
  guest::store_u32(base, strip + kStripChoicesCopy, static_cast<uint32_t>(choices));
  const int32_t visible = static_cast<int32_t>(guest::load_u32(base, strip + kStripVisible));
  // The smaller of the two counts: 10 choices with room for 7 show 7 and scroll, while 5 choices
  // show 5 and stay still.
  const int32_t shown = choices <= visible ? choices : visible;
  if (shown <= 0) return;
  const uint32_t widget = strip + kStripWidget;
  guest::store_u32(base, widget + kWidgetScrolls, choices > visible ? 1 : 0);
  guest::store_u8(base, widget + kWidgetVisible, static_cast<uint8_t>(shown));
  guest::store_u16(base, widget + kWidgetCount, static_cast<uint16_t>(choices));
  if (choices <= shown) {
    guest::store_u32(base, widget + kWidgetScrolls, 0);
    guest::store_u8(base, widget + kWidgetVisible, static_cast<uint8_t>(choices));
  }
  // The widget's scroll flag, visible count and choice count are filled in before this call, which
  // is given only the widget's address, the position and the spacing.
  ctx.r3 = widget;
  ctx.r4 = 1;
  ctx.r5 = position;
  ctx.r6 = 0;
  ctx.f1 = guest::load_f32(base, strip + kStripSpacing);
  sub_8259C100(ctx, base);
  guest::store_u32(base, widget + kWidgetWord50, 0);
}

// Draws the visible cells of the strip as sprites centred on the row.
void draw_strip(PPCContext& ctx, uint8_t* base, uint32_t item_address, uint32_t strip,
                const UiOptionMessage& message) {
  const auto& item = guest::at<UiOptionItem>(base, item_address);
  const uint32_t widget = strip + kStripWidget;
  const float k = guest::load_f32(base, kCentre);
  const float one = guest::load_f32(base, kOne);
  const float lowest = guest::load_f32(base, kLowestFactor);
  const float highest = guest::load_f32(base, kHighestFactor);
  const float colour_scale = guest::load_f32(base, kColourScale);
  const int32_t x = message.x;
  const int32_t w = item.width;
  const float pitch = guest::load_f32(base, widget + kWidgetOptionWidth);
  const int32_t shown = guest::load_u8(base, widget + kWidgetVisible);
  const int32_t cells = guest::load_u8(base, widget + kWidgetCells);
  const int32_t choices = static_cast<int16_t>(guest::load_u16(base, widget + kWidgetCount));
  const int32_t scroll = static_cast<int32_t>(guest::load_u32(base, widget + kWidgetScroll));
  const int32_t cursor = static_cast<int32_t>(guest::load_u32(base, widget + kWidgetCursor));
  const float anim = guest::load_f32(base, widget + kWidgetScrollAnim);
  const uint32_t phase = guest::load_u32(base, widget + kWidgetPhase);
  const float left = static_cast<float>(x - guest::divw(w, 2));
  const float span = static_cast<float>(shown - 1) * pitch;
  // Centres the cells in the row, whose middle is message.x. With x 640, width 300, 5 cells, pitch
  // 40 and k as 0.5, left is 490 and first_x is (300 - 160) * 0.5 + 490 = 560; the last cell lands
  // on 720, as far from 640 as the first.
  const float first_x =
      guest::fma(guest::fma(-static_cast<float>(shown - 1), pitch, static_cast<float>(w)), k, left);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t sprite = frame.local(0x50);
  for (int32_t c = 0; c < cells; ++c) {
    const int32_t n = c + scroll;
    // Wraps the cell round the end of the list: with 10 choices and a scroll of 8, cell 4 gives 12
    // - 10 = 2. The remainder keeps the sign of n, so the scroll must not be negative, and choices
    // must not be zero.
    const int32_t index = n - guest::divw(n, choices) * choices;
    const float offset = guest::fma(static_cast<float>(c), pitch, anim);
    float a;
    float f;
    if (choices > shown) {
      // Distance of the cell from the strip's middle, in units of pitch times the falloff width.
      // The scroll animation is part of offset, so size and opacity change smoothly while the
      // strip slides.
      double d =
          std::fabs(guest::fma(span, k, -offset)) / (pitch * guest::load_f32(base, kFalloffWidth));
      d = static_cast<float>(d);
      const double ceiling = guest::load_f64(base, kFalloffCeiling);
      if (d < 0) d = guest::load_f64(base, kFalloffFloor);
      if (d >= ceiling) d = ceiling;
      a = one - static_cast<float>(d);
      f = a < lowest ? lowest : (a > highest ? highest : a);
    } else {
      // The cursor is compared with the cell number, not the wrapped index; the two agree while
      // the scroll is 0.
      a = c == cursor ? guest::load_f32(base, widget + kWidgetHighlight)
                      : guest::load_f32(base, kRest);
      // Eases the size from lowest to highest by one minus the square of rest. With one as 1, a =
      // 0.5 gives 1 - 0.25 = 0.75 of the range, so growth is quick at first and levels off near
      // the full size.
      const float rest = one - a;
      f = guest::fma(highest - lowest, guest::fma(-rest, rest, one), lowest);
    }
    // Runs after f is settled, so these limits change only the opacity and not the size.
    if (a - k < 0) {
      a = static_cast<float>(guest::load_f64(base, kAlphaFloor));
    } else if (a >= one) {
      a = static_cast<float>(guest::load_f64(base, kFalloffCeiling));
    }
    float end = one;
    // In these phases the outermost cells get factors of their own. They darken the colour and
    // leave the alpha alone; a lone cell counts as the first.
    if (phase >= 1 && phase <= 3) {
      if (c == 0) {
        end = guest::load_f32(base, widget + kWidgetFirstFactor);
      } else if (c == cells - 1) {
        end = guest::load_f32(base, widget + kWidgetLastFactor);
      }
    }
    guest::fill_guest(base, sprite, 0, 44);
    guest::store_u16(base, sprite, 40);
    guest::store_u16(base, sprite + 2, 0x0101);
    guest::store_u32(base, sprite + 4, guest::load_u32(base, kSpriteTable + 4 * index));
    guest::store_f32(base, sprite + 12, first_x + offset);
    guest::store_f32(base, sprite + 16, static_cast<float>(message.y));
    guest::store_u8(base, sprite + 20, message.style);
    guest::store_u8(base, sprite + 21, 80);
    guest::store_u8(base, sprite + 22, 0);
    guest::store_u8(base, sprite + 23, 0x0C);
    guest::store_u32(base, sprite + 32, 0xFFFFFFFF);
    const float y_scale =
        message.scale * guest::load_f32(base, strip + kStripSize) * f * item.scale;
    guest::store_f32(base, sprite + 28, y_scale);
    guest::store_f32(base, sprite + 24, item.style_factor * y_scale);
    // Opacity comes from a, while the message's fade and the end factor go into the grey level, so
    // a fading strip darkens instead of turning transparent. Alpha 0x80 with grey 0x40 packs to
    // 0x80404040. The casts keep only the low 8 bits, so products above 255 would wrap.
    const uint32_t alpha = static_cast<uint8_t>(guest::to_s32(a * colour_scale));
    const uint32_t grey = static_cast<uint8_t>(guest::to_s32(message.fade * end * colour_scale));
    guest::store_u32(base, sprite + 36, alpha << 24 | grey << 16 | grey << 8 | grey);
    ctx.r3 = sprite;
    ctx.r4 = 0;
    ctx.r5 = 16;
    ctx.r6 = 0;
    sub_824DF090(ctx, base);
  }
}

}  // namespace

// Sprite-strip option callback: r3 = message, r4 = the option row, r5 = the
// message block. Answers the option messages; returns 0 in r3, the choice
// count for message 6.
PPC_FUNC_IMPL(__imp__sub_824C89A8) {
  const uint32_t code = guest::r32(ctx.r3);
  const uint32_t item = guest::r32(ctx.r4);
  const uint32_t block = guest::r32(ctx.r5);
  auto& message = guest::at<UiOptionMessage>(base, block);
  const uint32_t strip = message.user;
  const uint32_t widget = strip + kStripWidget;
  const bool has_choices = static_cast<int32_t>(guest::load_u32(base, strip + kStripChoices)) > 0;
  uint64_t result = 0;
  switch (code) {
    // Setting a value rebuilds the whole widget, so a changed choice count is picked up here too.
    case kOptionCreate:
    case kOptionSetValue: configure_strip(ctx, base, strip, message.input); break;
    case kOptionUpdate:
      ctx.r3 = widget;
      sub_8259C220(ctx, base);
      break;
    case kOptionValueChange: {
      if (!has_choices) break;
      guest::Frame frame(ctx, base, 0x70);
      const uint32_t result_word = frame.local(0x50);
      guest::store_u32(base, result_word, 0);
      ctx.r3 = widget;
      ctx.r4 = 0;
      ctx.r5 = result_word;
      ctx.r6 = 0;
      sub_824D0E98(ctx, base);
      // An answer of 1 means a step was made, and the direction byte gives its sign: 1 becomes +1,
      // anything else -1 as 0xFFFFFFFF. Other answers report 0.
      if (guest::r32(ctx.r3) == 1) {
        message.result = guest::load_u8(base, widget + kWidgetDirection) == 1 ? 1 : 0xFFFFFFFF;
      } else {
        message.result = 0;
      }
      break;
    }
    case kOptionDraw:
      if (has_choices && guest::load_u32(base, strip + kStripShownPictures) != 0) {
        draw_strip(ctx, base, item, strip, message);
      }
      break;
    case kOptionText:
      if (!has_choices) break;
      // A nonzero flag leaves the buffer's present contents alone; the message points to that
      // shared buffer either way.
      if (guest::load_u32(base, strip + kStripTextFlag) == 0) {
        ctx.r3 = kTextBuffer;
        ctx.r4 = kStripText;
        sub_82781950(ctx, base);
      }
      message.text = kTextBuffer;
      break;
    case kOptionCount:
      result =
          guest::sign_extend(static_cast<int16_t>(guest::load_u16(base, widget + kWidgetCount)));
      break;
    default: break;
  }
  // Written last because the calls made in the cases above use r3 for their own arguments and
  // answers.
  ctx.r3 = result;
}
