// The photo mode's heads-up display: the per-frame dispatcher that sizes the
// picture frame, darkens around it and calls the HUD drawers of the equipped
// camera kind, and the row engine those drawers share.
#include "ui/photo_mode/photo_hud.h"

#include "ui/photo_mode/overlay_sprite.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace velra::game::photo_mode::hud {

void Painter::draw(const Row& row) const {
  uint32_t sprite = row.sprite;
  if (row.kind != Sprite::kFixed) {
    const uint32_t d = digit(value, static_cast<int32_t>(row.sprite));
    if (row.kind == Sprite::kDigitUnlessZero && d == 0) return;
    sprite = kFirstDigit + d;
  }
  const float unit = guest::load_f32(base, kUnit);
  submit_overlay_sprite(ctx, base, item,
                        {sprite_id(kSheet, sprite), static_cast<float>(shift + row.x),
                         guest::load_f32(base, row.y), layer, guest::load_f32(base, row.scale_x),
                         unit, row.colour == Colour::kFaded ? faded : 0xFFFFFFFFu});
}

Painter painter(PPCContext& ctx, uint8_t* base, uint32_t item) {
  const uint32_t overlay = guest::r32(ctx.r3);
  return Painter{ctx, base, item, static_cast<int32_t>(guest::r32(ctx.r4)),
                 static_cast<uint8_t>(guest::load_u32(base, overlay + kLayerWord))};
}

uint32_t faded_colour(const uint8_t* base, float b) {
  return alpha_colour(ui_text::fade_alpha(base, b));
}

}  // namespace velra::game::photo_mode::hud

namespace {

using namespace velra::game::photo_mode;
using namespace velra::game::photo_mode::hud;

constexpr int32_t kHudWidth = 1280, kNarrowWidth = 960, kHudHeight = 720;
constexpr int32_t kNarrowShift = -160;
constexpr uint32_t kDialCallback = 0x824F7A70;
constexpr uint32_t kDialCallbackLayer = 1;
// The second form of the shutter button, where the first form stands.
constexpr Row kSecondShutterForm = fixed(4, 253, 0x823EC02C);

void set_virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

using Drawer = void (*)(PPCContext&, uint8_t*);

void run_drawer(PPCContext& ctx, uint8_t* base, Drawer drawer, uint32_t overlay, int32_t shift) {
  ctx.r3 = overlay;
  ctx.r4 = static_cast<uint32_t>(shift);
  drawer(ctx, base);
}

}  // namespace

// Photo HUD dispatcher: r3 = the photo overlay record. Runs only while the
// byte 0x833B851B is 7. Each frame it sizes the picture frame into +0/+4 and
// stores the layer word +8 (5 under the event pause menu, else 3); while the
// HUD is visible (photo view with the camera raised) it draws the fade
// overlay and the frame mask on the 1280 x 720 virtual screen, then the
// drawers of the equipped camera kind (the first kind wins when both are
// set) on the 1280- or, without the wide-screen bit, 960-wide one with every
// x shifted by -160. The button hint runs in the photo view whether or not
// the HUD shows; the virtual screen ends at the display size.
PPC_FUNC_IMPL(__imp__sub_824F51E8) {
  const uint32_t overlay = guest::r32(ctx.r3);
  if (guest::load_u8(base, kHudModeByte) != kHudMode) return;
  const PhotoModeController& photo = controller(base, kPhotoController);
  const bool view = in_photo_view(base);
  const bool visible = view && guest::load_u32(base, kCameraRaised) != 0;

  set_virtual_screen(ctx, base, kHudWidth, kHudHeight);
  ctx.r3 = overlay;
  ctx.r4 = overlay + kFrameWidth;
  ctx.r5 = overlay + kFrameHeight;
  sub_824F54C8(ctx, base);
  sub_82460E68(ctx, base);
  guest::store_u32(base, overlay + kLayerWord, guest::load_u8(base, kPauseByte) == 1 ? 5 : 3);

  if (visible) {
    if (guest::load_u32(base, kOverlaySuppressed) == 0) {
      ctx.r3 = overlay;
      sub_824F5590(ctx, base);
    }
    if (photo.camera_625 != 0 || photo.camera_627 != 0) {
      ctx.r3 = overlay;
      ctx.f1 = guest::load_f32(base, overlay + kFrameWidth);
      ctx.f2 = guest::load_f32(base, overlay + kFrameHeight);
      sub_824F5840(ctx, base);
    }
  }

  const bool wide = wide_screen(base);
  set_virtual_screen(ctx, base, wide ? kHudWidth : kNarrowWidth, kHudHeight);
  const int32_t shift = wide ? 0 : kNarrowShift;
  if (visible && photo.camera_625 != 0) {
    run_drawer(ctx, base, sub_824F5A40, overlay, shift);
    run_drawer(ctx, base, sub_824F5E18, overlay, shift);
    if (photo.state == kPhotoLiveView && photo.single_mark == 1) {
      guest::Frame frame(ctx, base, 160);
      ctx.r3 = overlay;
      ctx.r4 = static_cast<uint32_t>(shift);
      painter(ctx, base, frame.local(80)).draw(kSecondShutterForm);
    }
    for (Drawer drawer :
         {sub_824F5EE8, sub_824F6240, sub_824F6748, sub_824F6C10, sub_824F70A8, sub_824F7400})
      run_drawer(ctx, base, drawer, overlay, shift);
  } else if (visible && photo.camera_627 != 0) {
    for (Drawer drawer : {sub_824F5A40, sub_824F7638, sub_824F77F8, sub_824F7970})
      run_drawer(ctx, base, drawer, overlay, shift);
    ctx.r3 = kDialCallback;
    ctx.r4 = 0;
    ctx.r5 = kDialCallbackLayer;
    sub_824DF150(ctx, base);
  }

  if (view) {
    ctx.r3 = overlay;
    sub_824F8CB8(ctx, base);
  }
  set_virtual_screen(ctx, base, guest::load_u32(base, kDisplayWidth),
                     guest::load_u32(base, kDisplayHeight));
}
