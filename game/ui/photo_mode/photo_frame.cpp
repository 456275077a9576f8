// The picture frame of the photo HUD in screen pixels: its size, the dark
// fade over the whole screen with the taken picture under it, and the four
// translucent margins around the frame. The screen size is read from the
// words 0x834A3244 / 0x834A324C every call, so a new size or wide-screen bit
// takes effect in the next frame.
#include "ui/photo_mode/photo_hud.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
using namespace velra::game::photo_mode::hud;
using guest::r32;
namespace ui_text = velra::game::ui_text;

// Frame size constants of the image.
constexpr uint32_t kHeightLimit = 0x823EB9CC;
constexpr uint32_t kWideWidthFactor = 0x82200B94, kNarrowWidthFactor = 0x821CE4A4;
constexpr uint32_t kWideHeightFactor = 0x823EB9C8, kNarrowHeightFactor = 0x820BD90C;

// Rectangle item (kind 0x105) and picture item of the 2D layer.
constexpr uint32_t kRectangleKind = 0x0105;
constexpr uint32_t kRectangleSize = 28;
constexpr uint8_t kRectangleVisible = 0x20;
constexpr uint32_t kPictureSize = 48;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

struct Screen {
  float width, height;
};
Screen screen(const uint8_t* base) {
  return {static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kScreenWidth))),
          static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kScreenHeight)))};
}

uint8_t layer_of(const uint8_t* base, uint32_t overlay) {
  return static_cast<uint8_t>(guest::load_u32(base, overlay + kLayerWord));
}

// A black rectangle with alpha `alpha`, built at `item` and drawn by its own
// fields.
void black_rectangle(PPCContext& ctx, uint8_t* base, uint32_t item, uint8_t layer, float x, float y,
                     float width, float height, uint32_t alpha) {
  guest::store_u16(base, item, kRectangleSize);
  guest::store_u16(base, item + 2, kRectangleKind);
  guest::store_f32(base, item + 4, x);
  guest::store_f32(base, item + 8, y);
  guest::store_f32(base, item + 12, width);
  guest::store_f32(base, item + 16, height);
  guest::store_u8(base, item + 20, layer);
  guest::store_u8(base, item + 21, 0);
  guest::store_u8(base, item + 22, kRectangleVisible);
  guest::store_u8(base, item + 23, 0);
  guest::store_u32(base, item + 24, alpha << 24);
  ctx.r3 = item;
  ctx.r4 = kRectangleKind;
  ctx.r5 = 0;
  sub_824E0908(ctx, base);
}

// The taken picture over the whole screen, opaque, one layer above the HUD.
// The item is cleared first: its texture companion and mode bits (+4, +44)
// have no value of their own.
void picture(PPCContext& ctx, uint8_t* base, uint32_t item, uint8_t layer, Screen s) {
  guest::fill_guest(base, item, 0, kPictureSize);
  const float zero = f32(base, kZero);
  guest::store_u32(base, item, controller(base, kPhotoController).capture_surface);
  guest::store_f32(base, item + 8, zero);
  guest::store_f32(base, item + 12, zero);
  guest::store_f32(base, item + 16, s.width);
  guest::store_f32(base, item + 20, s.height);
  guest::store_u32(base, item + 24, 0xFFFFFFFF);
  guest::store_u16(base, item + 36, static_cast<uint16_t>(guest::to_s32(s.width)));
  guest::store_u16(base, item + 38, static_cast<uint16_t>(guest::to_s32(s.height)));
  guest::store_u8(base, item + 40, static_cast<uint8_t>(layer + 1));
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824E0CC8(ctx, base);
}

}  // namespace

// Frame size: r4 = address of the frame width, r5 = of the frame height. The
// height is the image's limit or the screen height when that is less, the
// width the height times the width factor of the display kind; a frame wider
// than the screen is clamped to it and its height scaled by the height
// factor.
PPC_FUNC_IMPL(__imp__sub_824F54C8) {
  const uint32_t width_at = r32(ctx.r4), height_at = r32(ctx.r5);
  const Screen s = screen(base);
  const bool wide = wide_screen(base);
  float height = f32(base, kHeightLimit);
  if (s.height < height) height = s.height;
  float width = height * f32(base, wide ? kWideWidthFactor : kNarrowWidthFactor);
  if (width > s.width) {
    width = s.width;
    height = height * f32(base, wide ? kWideHeightFactor : kNarrowHeightFactor);
  }
  guest::store_f32(base, width_at, width);
  guest::store_f32(base, height_at, height);
}

// Fade and picture overlay: r3 = the overlay record. A full-screen dark
// rectangle whose alpha follows the fade level +12 in photo states 2, 5, 6
// and 7; the taken picture in state 3, and in state 4 the picture under the
// dark rectangle. Other states draw nothing.
PPC_FUNC_IMPL(__imp__sub_824F5590) {
  const uint32_t overlay = r32(ctx.r3);
  guest::Frame frame(ctx, base, 176);
  const uint32_t item = frame.local(80);
  const uint8_t layer = layer_of(base, overlay);
  const Screen s = screen(base);
  const uint32_t alpha = ui_text::fade_alpha(base, f32(base, overlay + kFadeLevel));
  auto dark = [&] {
    const float zero = f32(base, kZero);
    black_rectangle(ctx, base, item, layer, zero, zero, s.width, s.height, alpha);
  };
  switch (controller(base, kPhotoController).state) {
    case kPhotoShutter:
    case kPhotoShown:
    case kPhotoFadeOut:
    case kPhotoCapture: dark(); break;
    case kPhotoIdle: picture(ctx, base, item, layer, s); break;
    case kPhotoFadeIn:
      picture(ctx, base, item, layer, s);
      dark();
      break;
    default: break;
  }
}

// Frame mask: r3 = the overlay record, f1 / f2 = frame width and height. Four
// black rectangles (left, right, top, bottom) with the mask opacity +80 of
// the photo mode darken the screen outside the centred frame. With the
// second camera kind the right margin starts half a unit further left and
// the top and bottom margins end there; with the first kind, or with no
// camera flag, the margins meet at the frame edges.
PPC_FUNC_IMPL(__imp__sub_824F5840) {
  const uint32_t overlay = r32(ctx.r3);
  const auto fw = static_cast<float>(ctx.f1), fh = static_cast<float>(ctx.f2);
  guest::Frame frame(ctx, base, 160);
  const uint32_t item = frame.local(80);
  const uint8_t layer = layer_of(base, overlay);
  const PhotoModeController& photo = controller(base, kPhotoController);
  const Screen s = screen(base);
  const float zero = f32(base, kZero), k = f32(base, kHalf);
  const float e = photo.camera_625 == 0 && photo.camera_627 != 0 ? k : zero;
  const float side = s.width - fw, rest = s.height - fh;
  const float mx = side * k, my = rest * k;
  const uint32_t alpha = ui_text::fade_alpha(base, photo.release_level);
  black_rectangle(ctx, base, item, layer, zero, zero, mx, s.height, alpha);
  black_rectangle(ctx, base, item, layer, guest::fma(side, k, fw) - e, zero, guest::fma(side, k, e),
                  s.height, alpha);
  black_rectangle(ctx, base, item, layer, mx, zero, fw - e, my, alpha);
  black_rectangle(ctx, base, item, layer, mx, guest::fma(rest, k, fh), fw - e, my, alpha);
}
