// Drawing of the side selection screen's closing menu: the visible rows of
// its list as 2D display items faded with the screen's closing motion, the
// highlighted row emphasised, a pulsing highlight and the menu's caption.
#include "ui/drawing_2d/draw_list.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/screen_manager/side_select_fields.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using drawing_2d::DisplayItem2D;
using drawing_2d::kSpriteBanks;
using drawing_2d::SpriteFrame2D;

constexpr uint32_t kTemplate = 0x83DCB19C;  // 40-byte display item
constexpr Global<be<uint32_t>> kTemplateBuilt{0x83DC8A84};
constexpr Global<be<int32_t>> kTemplateX{0x83DC8A88};
constexpr uint32_t kTemplateY = 0x823EC18C;
constexpr Global<be<uint32_t>> kPulseCounter{0x83DC8A8C};
constexpr Global<be<uint32_t>> kCaptionText{0x83DC8A90};
constexpr uint32_t kRowPitch = 0x82194E74;
constexpr uint32_t kPulseFactor = 0x82E72078;
constexpr uint32_t kPresentationFade = 0x8340F334;
constexpr uint32_t kItemSize = 40;
constexpr uint32_t kRowFrame = 0x0011000A;  // bank 17, frame 10
constexpr uint32_t kPulseFrame = 334;
constexpr uint32_t kPulsePeriod = 40;
constexpr uint32_t kClosingEntrySize = 24;
constexpr uint32_t kClosingEntryEnabled = 20;

struct ClosingMenu {
  uint32_t first, highlight_row;
  int32_t count;
  uint8_t rows;
  float pitch, highlight;
};

ClosingMenu read_menu(const uint8_t* base) {
  const uint32_t l = kClosingMenuList;
  return {guest::load_u32(base, l + kMenuListFirst),
          guest::load_u32(base, l + kMenuListHighlightRow),
          static_cast<int16_t>(guest::load_u16(base, l + kMenuListCount)),
          guest::load_u8(base, l + kMenuListDrawRows),
          guest::load_f32(base, l + kMenuListPitch),
          guest::load_f32(base, l + kMenuListHighlight)};
}

void build_template(uint8_t* base) {
  auto& t = guest::at<DisplayItem2D>(base, kTemplate);
  guest::store_u32(base, kTemplate + 20, 0);
  t.x = static_cast<float>(kTemplateX(base).get());
  t.y = guest::load_f32(base, kTemplateY);
  t.scale_x = fade_high(base);
  t.size = kItemSize;
  t.scale_y = fade_high(base);
  t.header = 257;
  t.frame = kRowFrame;
  t.layer = 2;
  t.flags = static_cast<uint8_t>(t.flags | 0x0C);
  t.second_texture = 0xFFFFFFFF;
  t.colour[0] = 0xFFFFFFFF;
  t.anchor = 80;
  kTemplateBuilt(base) = 1;
}

// Number of enabled entries of the closing menu's descriptor.
int32_t enabled_entries(const uint8_t* base) {
  const uint32_t entries = guest::load_u32(base, kClosingMenuEntries);
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kClosingMenuEntries + 4));
  int32_t enabled = 0;
  for (int32_t i = 0; i < count; ++i) {
    enabled += guest::load_u32(base, entries + kClosingEntrySize * i + kClosingEntryEnabled) != 0;
  }
  return enabled;
}

void reset_presentation(PPCContext& ctx, uint8_t* base) { sub_82460E68(ctx, base); }

void submit(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
}

// Alpha of a colour word from a level between 0 and 1.
uint32_t with_alpha(float level) {
  const uint32_t alpha = level <= 0.0f ? 0 : level >= 1.0f ? 255 : guest::to_u32(level * 255.0f);
  return (alpha << 24) | 0x00FFFFFF;
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Closing menu draw of the side selection screen: r3 = the calling record
// (fade +16), r4 = `SideSelectState` (closing motion value +1032). The rows
// from the list's first entry wrap over the enabled entries; the highlighted
// row's level follows the list's highlight level and eases its emphasis in
// as 1 - (1 - level)^2. The template item is built on the first frame; the
// highlight pulse is a triangle of 40 frames peaking at 20.
PPC_FUNC_IMPL(__imp__sub_82597EB0) {
  const uint32_t caller = guest::r32(ctx.r3);
  const uint32_t state = guest::r32(ctx.r4);
  reset_presentation(ctx, base);
  guest::store_f32(base, kPresentationFade,
                   guest::load_f32(base, state + kSideSelectClosingMotionValue) *
                       guest::load_f32(base, caller + 16));
  if (kTemplateBuilt(base) == 0) build_template(base);
  const auto& tpl = guest::at<DisplayItem2D>(base, kTemplate);
  const float x = tpl.x, y = tpl.y, sx = tpl.scale_x, sy = tpl.scale_y;

  guest::store_f32(base, kClosingMenuList + kMenuListPitch, guest::load_f32(base, kRowPitch));
  float width = 0.0f, height = 0.0f;
  if (const uint32_t bank = guest::load_u32(base, kSpriteBanks + 4 * (kRowFrame >> 16))) {
    const auto& frame = guest::at<SpriteFrame2D>(base, bank + 12 * (kRowFrame & 0xFFFF));
    width = static_cast<float>(frame.right.get() - frame.left.get()) * sx;
    height = static_cast<float>(frame.bottom.get() - frame.top.get()) * sy;
  }
  const ClosingMenu menu = read_menu(base);
  const int32_t enabled = enabled_entries(base);
  sub_825A0860(ctx, base);
  const bool mode_two = static_cast<int32_t>(guest::r32(ctx.r3)) == 2;
  const float low = fade_low(base), high = fade_high(base);

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t row_item = frame.local(0x50);
  const uint32_t geometry_item = frame.local(0x78);
  for (uint32_t r = 0; r < menu.rows && enabled > 0; ++r) {
    guest::copy_guest(base, row_item, kTemplate, kItemSize);
    auto& item = guest::at<DisplayItem2D>(base, row_item);
    const float level = menu.highlight_row == r ? menu.highlight : low;
    const float rest = high - level;
    const float emphasis = high - rest * rest;
    const float shade = high * 0.5f;
    item.colour[0] = with_alpha((shade + (high - shade) * emphasis) / high);
    item.x = x + (mode_two ? menu.pitch : 0.0f);
    item.y = y + static_cast<float>(r) * menu.pitch;
    // The row shows the label frame of its entry, counted among the enabled ones.
    item.frame = kRowFrame + static_cast<uint32_t>(static_cast<int32_t>(menu.first + r) % enabled);
    submit(ctx, base, row_item);
    guest::copy_guest(base, geometry_item, row_item, kItemSize);
    ctx.r3 = geometry_item;
    sub_824E48C0(ctx, base);
  }

  reset_presentation(ctx, base);
  const uint32_t h = kPulseCounter(base);
  const int32_t v = h < kPulsePeriod / 2
                        ? static_cast<int32_t>(2 * h)
                        : static_cast<int32_t>(2 * kPulsePeriod) - static_cast<int32_t>(2 * h);
  const float intensity = static_cast<float>(v) * guest::load_f32(base, kPulseFactor);
  guest::copy_guest(base, row_item, kTemplate, kItemSize);
  auto& pulse = guest::at<DisplayItem2D>(base, row_item);
  pulse.frame = kPulseFrame;
  pulse.y = y + static_cast<float>(menu.highlight_row) * menu.pitch;
  pulse.colour[0] = with_alpha(intensity);
  submit(ctx, base, row_item);
  kPulseCounter(base) = (h + 1) % kPulsePeriod;

  // The caption under the rows; in mode 2 it stands beside the selected row.
  uint32_t caption_row = menu.rows;
  if (mode_two && menu.count > 0) {
    caption_row =
        static_cast<uint32_t>(static_cast<int32_t>(menu.first + menu.highlight_row) % menu.count);
  }
  const uint32_t caption = frame.local(0x50);
  guest::fill_guest(base, caption, 0, 36);
  guest::store_u16(base, caption, 36);
  guest::store_u16(base, caption + 2, 265);
  guest::store_u32(base, caption + 4, kCaptionText(base));
  guest::store_f32(base, caption + 8, x + width);
  guest::store_f32(base, caption + 12, y + static_cast<float>(caption_row) * menu.pitch + height);
  guest::store_u32(base, caption + 16, 0xFFFFFFFF);
  guest::store_u8(base, caption + 20, 80);
  guest::store_u8(base, caption + 21, 2);
  guest::store_u8(base, caption + 22, 33);
  guest::store_u8(base, caption + 23, 0xB0);
  guest::store_f32(base, caption + 24, high);
  guest::store_f32(base, caption + 28, high);
  guest::store_f32(base, caption + 32, high);
  ctx.r3 = caption;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

// Closing menu draw callback: draws with the same r3 and r4. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82597E88) {
  sub_82597EB0(ctx, base);
  ctx.r3 = 1;
}
