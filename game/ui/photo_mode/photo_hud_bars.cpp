// Drawers of the photo HUD for both camera kinds: the two bars across the
// screen with the guide text, the shutter button, and the three-digit number
// of the first camera's first setting with a separator before its last cell.
#include <array>

#include "ui/photo_mode/photo_hud.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
using namespace velra::game::photo_mode::hud;
namespace ui_text = velra::game::ui_text;

constexpr uint32_t kTopBarY = 0x823EC944, kBottomBarY = 0x823EC93C;
constexpr uint32_t kStretch = 0x823EC940;  // x scale of a bar's middle piece
constexpr uint32_t kShutterY = 0x823EC02C;
constexpr uint32_t kDigitY = 0x823EC024;
constexpr uint32_t kIconY = 0x82E71AA8;  // a variable of the image's data

// Each bar: left cap, stretched middle piece, right cap.
constexpr std::array<Row, 6> kBars{{
    fixed(0, 224, kTopBarY),
    {Sprite::kFixed, 1, 232, kTopBarY, Colour::kWhite, kStretch},
    fixed(2, 1048, kTopBarY),
    fixed(0, 224, kBottomBarY),
    {Sprite::kFixed, 1, 232, kBottomBarY, Colour::kWhite, kStretch},
    fixed(2, 1048, kBottomBarY),
}};

// The guide text item (kind 0x109) under the bars.
constexpr uint32_t kTextSize = 36, kTextKind = 0x0109;
constexpr int32_t kTextX = 640;
constexpr uint32_t kTextY = 0x823EB9E4;
constexpr uint32_t kTextSpacing = 0x823EC7BC, kTextScale = 0x82194838;
constexpr int32_t kFirstGuide = 887, kSecondGuide = 888;
constexpr uint32_t kFirstCameraColour = 0xB215C59A, kSecondCameraColour = 0xBFFFFFFF;

constexpr Row kShutterButton = fixed(3, 253, kShutterY);

// The number display: cells, the separator cell and the icon, then the
// digits; with a hundreds digit the last cell shows 0 rather than the ones.
constexpr std::array<Row, 5> kNumberCells{{
    cell(383, kDigitY),
    cell(400, kDigitY),
    cell(423, kDigitY),
    fixed(36, 416, kDigitY),
    fixed(38, 365, kIconY),
}};
constexpr uint32_t kSeparator = 16;
constexpr std::array<Row, 4> kWithHundreds{{
    digit_row(100, 383, kDigitY),
    digit_row(10, 400, kDigitY),
    fixed(kSeparator, 416, kDigitY),
    fixed(kFirstDigit, 423, kDigitY),
}};
constexpr std::array<Row, 3> kWithoutHundreds{{
    digit_row(10, 400, kDigitY),
    fixed(kSeparator, 416, kDigitY),
    digit_row(1, 423, kDigitY),
}};
constexpr Row kBlinkingIcon = fixed(18, 365, kIconY, Colour::kFaded);

}  // namespace

// Bars and guide text: r3 = overlay record, r4 = shift. Six sprites, then
// message 887 while the first message timer runs, else 888 while the second
// runs, else no text; the text takes the first camera's colour while that
// kind is equipped.
PPC_FUNC_IMPL(__imp__sub_824F5A40) {
  guest::Frame frame(ctx, base, 176);
  const Painter p = painter(ctx, base, frame.local(80));
  p.draw(kBars);
  const PhotoModeController& photo = controller(base, kPhotoController);
  int32_t message;
  if (photo.refusal_timer[0] != 0) {
    message = kFirstGuide;
  } else if (photo.refusal_timer[1] != 0) {
    message = kSecondGuide;
  } else {
    return;
  }
  const uint32_t column = ui_text::language_column(base, ui_text::kCurrentLanguage);
  const uint32_t item = frame.local(80);
  guest::store_u16(base, item, kTextSize);
  guest::store_u16(base, item + 2, kTextKind);
  guest::store_u32(base, item + 4, ui_text::localized_text(base, message, column));
  guest::store_f32(base, item + 8, static_cast<float>(p.shift + kTextX));
  guest::store_f32(base, item + 12, guest::load_f32(base, kTextY));
  guest::store_u32(base, item + 16,
                   photo.camera_625 != 0 ? kFirstCameraColour : kSecondCameraColour);
  guest::store_u8(base, item + 20, 0x60);
  guest::store_u8(base, item + 21, p.layer);
  guest::store_u8(base, item + 22, 0x01);
  guest::store_u8(base, item + 23, 0xD0);
  guest::store_u32(base, item + 24, guest::load_u32(base, kTextSpacing));
  guest::store_u32(base, item + 28, guest::load_u32(base, kTextScale));
  guest::store_u32(base, item + 32, guest::load_u32(base, kTextScale));
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

// Shutter button: r3 = overlay record, r4 = shift. Hidden in photo states 3
// to 6 (the picture is being shown).
PPC_FUNC_IMPL(__imp__sub_824F5E18) {
  const uint32_t state = controller(base, kPhotoController).state;
  if (state >= kPhotoIdle && state <= kPhotoFadeOut) return;
  guest::Frame frame(ctx, base, 160);
  painter(ctx, base, frame.local(80)).draw(kShutterButton);
}

// Number display of the first setting: r3 = overlay record, r4 = shift. The
// value +28 in three cells with a separator before the last: without a
// hundreds digit it shows tens (also 0), separator, ones; with one it shows
// hundreds, tens, separator and 0. Then the icon blinks with the first slide
// element while the settings are held.
PPC_FUNC_IMPL(__imp__sub_824F6240) {
  guest::Frame frame(ctx, base, 160);
  Painter p = painter(ctx, base, frame.local(80));
  const PhotoModeController& photo = controller(base, kPhotoController);
  p.value = static_cast<int32_t>(photo.first_value[0].get());
  p.draw(kNumberCells);
  if (digit(p.value, 100) != 0) {
    p.draw(kWithHundreds);
  } else {
    p.draw(kWithoutHundreds);
  }
  p.faded = faded_colour(
      base, photo.settings_held == 1 ? photo.settings_anim.get() : guest::load_f32(base, kUnit));
  p.draw(kBlinkingIcon);
}
