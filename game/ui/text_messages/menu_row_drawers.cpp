// Row drawers of the front-end menu lists, reached through the row kind
// table: the selection bar, the value bar with its number and the value
// marker. Each takes r3 = the row scratch record and returns r3 = 1. The
// two value drawers place elements of layout group 20 in a layout frame
// built from the row, in a 1280 x 720 virtual screen, and leave the frame
// and the virtual screen size as they found them.
#include "ui/drawing_2d/display_elements.h"
#include "ui/text_messages/text_messages.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::text_messages;

namespace {

constexpr uint32_t kBarImagesSelected = 0x82BF6D2C;  // and 0x82BF6D48
constexpr uint32_t kBarImagesOther = 0x82BF6D30;     // and 0x82BF6D4C
constexpr uint32_t kBarImageStride = 0x1C;
constexpr uint32_t kRowScaleY = 0x823EBA70;
constexpr uint32_t kMarkerOffset = 0x821CE840;
constexpr uint32_t kBarOffset = 0x822A77C4;
constexpr uint32_t kMarkerBase = 0x821CB16C;
constexpr uint32_t kValueRange = 0x821CB0B8;
constexpr uint32_t kMarkerRange = 0x823EC088;
constexpr uint32_t kCapLeft = 0x82B497B8;
constexpr uint32_t kCapRight = 0x823EC084;
constexpr uint32_t kFullValue = 0x823E9438;
constexpr uint32_t kBarScale = 0x821CE7D4;
constexpr uint32_t kNumberBias = 0x821CE610;
constexpr uint32_t kNumberScale = 0x82064494;
constexpr uint32_t kNumberOffset = 0x821CE688;
constexpr uint32_t kNumberFormat = 0x822A362C;
constexpr uint32_t kValueGroup = 20;

void set_virtual_size(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

void submit(PPCContext& ctx, uint8_t* base, uint32_t element) {
  ctx.r3 = element;
  sub_824DF1C8(ctx, base);
}

void submit_scaled(PPCContext& ctx, uint8_t* base, uint32_t element, float width) {
  guest::store_f32(base, element + 12, width);
  submit(ctx, base, element);
}

void copy_frame(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t src) {
  ctx.r3 = dest;
  ctx.r4 = src;
  ctx.r5 = kLayoutFrameSize;
  sub_829EFE60(ctx, base);
}

// The layout frame of a value drawer: saves the requested virtual size and
// the layout frame, selects 1280 x 720 and sets the frame from the row.
class ValueFrame {
 public:
  ValueFrame(PPCContext& ctx, uint8_t* base, const MenuRowItem& row, uint32_t saved,
             uint32_t offset_constant)
      : ctx_(ctx), base_(base), saved_(saved) {
    width_ = guest::load_u32(base, kVirtualWidth);
    height_ = guest::load_u32(base, kVirtualHeight);
    set_virtual_size(ctx, base, 1280, 720);
    const int32_t x = guest::to_s32(static_cast<float>(row.x.get()) * f32at(base, kScreenScaleX));
    const int32_t y = guest::to_s32(static_cast<float>(row.y.get()) * f32at(base, kRowScaleY));
    const float fade = row.fade;
    const float origin_x = static_cast<float>(x) + fade * f32at(base, offset_constant);
    const float origin_y = static_cast<float>(-11 - y);
    copy_frame(ctx, base, saved, kLayoutFrame);
    sub_82460E68(ctx, base);
    guest::store_f32(base, kLayoutFrame + 0, origin_x);
    guest::store_f32(base, kLayoutFrame + 4, origin_y);
    guest::store_f32(base, kLayoutFrame + 20, row.alpha);
    guest::store_u8(base, kLayoutFrame + 33, row.layer);
    guest::store_f32(base, kLayoutFrame + 24, fade);
    guest::store_f32(base, kLayoutFrame + 28, fade);
  }
  ~ValueFrame() { restore(); }
  void restore() {
    if (restored_) return;
    restored_ = true;
    copy_frame(ctx_, base_, kLayoutFrame, saved_);
    set_virtual_size(ctx_, base_, width_, height_);
  }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t saved_;
  uint32_t width_ = 0, height_ = 0;
  bool restored_ = false;
};

}  // namespace

// Selection bar: one textured quad the size of the row, scaled by the row's
// fade; the selected row takes its own image words.
PPC_FUNC_IMPL(__imp__sub_824D1638) {
  const auto& row = guest::at<MenuRowItem>(base, r32(ctx.r3));
  const bool selected = row.selected != 0;
  const uint32_t images = selected ? kBarImagesSelected : kBarImagesOther;
  const float fade = row.fade;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t quad = frame.local(0x50);
  guest::store_f32(base, quad + 0, static_cast<float>(row.x.get()));
  guest::store_f32(base, quad + 4, static_cast<float>(row.y.get()));
  guest::store_f32(base, quad + 8, static_cast<float>(row.width.get()) * fade);
  guest::store_f32(base, quad + 12, static_cast<float>(row.height.get()) * fade);
  guest::store_u32(base, quad + 16, guest::load_u32(base, images));
  guest::store_u32(base, quad + 20, guest::load_u32(base, images + kBarImageStride));
  guest::store_u32(base, quad + 24, selected ? 1 : 2);
  guest::store_u8(base, quad + 28, 3);
  guest::store_u8(base, quad + 29, 1);
  guest::store_u8(base, quad + 30, 80);
  guest::store_u8(base, quad + 31, alpha_byte(base, row.alpha));
  guest::store_u8(base, quad + 32, 255);
  guest::store_u8(base, quad + 33, 0);
  guest::store_u8(base, quad + 34, 0);
  ctx.r3 = quad;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
  ctx.r3 = 1;
}

// Value marker: the marker of the row's value on its scale (elements 6 to 9
// of group 20). A row with a non-zero variant word draws nothing.
PPC_FUNC_IMPL(__imp__sub_824D1B80) {
  const auto& row = guest::at<MenuRowItem>(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, 0x90);
  {
    ValueFrame value_frame(ctx, base, row, frame.local(0x50), kMarkerOffset);
    const float fade = row.fade;
    const float position = float{row.value} * f32at(base, kValueRange) * f32at(base, kMarkerRange) +
                           f32at(base, kMarkerBase);
    if (row.variant == 0) {
      submit(ctx, base, layout_element(base, kValueGroup, 6));
      submit_scaled(ctx, base, layout_element(base, kValueGroup, 7), f32at(base, kCapLeft) * fade);
      submit_scaled(ctx, base, layout_element(base, kValueGroup, 8), f32at(base, kCapRight) * fade);
      submit_scaled(ctx, base, layout_element(base, kValueGroup, 9), fade * position);
    }
  }
  ctx.r3 = 1;
}

// Value bar with its number: the bar of group 20 filled to the row's value
// (the unfilled part cut off through the vertex adjustment), then the value
// as a number beside it.
PPC_FUNC_IMPL(__imp__sub_824D17B0) {
  const uint32_t row_address = r32(ctx.r3);
  const auto& row = guest::at<MenuRowItem>(base, row_address);
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t saved = frame.local(0x50);
  const uint32_t element = frame.local(0x80);
  const uint32_t buffer = frame.local(0xB0);
  const float fade = row.fade;
  const float value = row.value;
  {
    ValueFrame value_frame(ctx, base, row, saved, kBarOffset);
    const uint32_t handle = guest::load_u32(base, layout_element(base, kValueGroup, 3) + 4);
    const uint32_t glyph =
        guest::load_u32(base, kGlyphSheets + 4 * (handle >> 16)) + 12 * (handle & 0xFFFF);
    const int32_t glyph_width = int32_t{static_cast<int16_t>(guest::load_u16(base, glyph + 4))} -
                                static_cast<int16_t>(guest::load_u16(base, glyph + 0));
    const float unfilled = static_cast<float>(glyph_width) * (f32at(base, kFullValue) - value) *
                           f32at(base, kValueRange);

    submit(ctx, base, layout_element(base, kValueGroup, 0));
    submit_scaled(ctx, base, layout_element(base, kValueGroup, 1), f32at(base, kCapLeft) * fade);
    submit_scaled(ctx, base, layout_element(base, kValueGroup, 2), f32at(base, kCapRight) * fade);

    const float zero = f32at(base, kRestProgress);
    guest::store_u8(base, kVertexAdjust, 1);
    guest::store_f32(base, kVertexAdjustments + 0, zero);
    guest::store_f32(base, kVertexAdjustments + 4, zero);
    guest::store_f32(base, kVertexAdjustments + 8, unfilled);
    guest::store_f32(base, kVertexAdjustments + 12, zero);
    submit_scaled(ctx, base, layout_element(base, kValueGroup, 3), fade * f32at(base, kBarScale));
    guest::store_u8(base, kVertexAdjust, 0);
    submit_scaled(ctx, base, layout_element(base, kValueGroup, 4),
                  (f32at(base, kMarkerBase) + (static_cast<float>(glyph_width) - unfilled)) * fade);
  }

  const float scaled = value * f32at(base, kBarScale) + f32at(base, kNumberBias);
  const int32_t number = guest::to_s32(f32at(base, kNumberScale) * scaled);
  ctx.r3 = buffer;
  ctx.r4 = kNumberFormat;
  ctx.r5 = guest::sign_extend(number);
  sub_82781950(ctx, base);

  ctx.r3 = 0xFFFFFFFF;
  ctx.f1 = f32at(base, kFullProgress);
  ctx.f2 = float{row.alpha};
  sub_824C48C8(ctx, base);
  const uint32_t colour = r32(ctx.r3);
  velra::game::drawing_2d::draw_text_element(
      ctx, base, element,
      {.text = buffer,
       .x = static_cast<float>(row.x.get()) + fade * f32at(base, kNumberOffset),
       .y = static_cast<float>(row.y.get()),
       .colour = colour,
       .anchor = 144,
       .layer = row.layer,
       .style = 1,
       .flags = 0xF0,
       .width = f32at(base, kRestProgress),
       .scale_x = fade,
       .scale_y = fade,
       .clear_word20 = true});
  ctx.r3 = 1;
}
