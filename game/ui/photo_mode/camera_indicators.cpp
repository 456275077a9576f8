// The camera indicators of the photo HUD: for the first camera kind the
// second setting's four-digit number, the projection scale's three digits,
// the five picture-frame labels and the shots left; for the second kind its
// fading dial sprites and the marker of its first setting on a nine-step
// scale. Each is a fixed list of sprite rows run by the HUD's row engine.
#include <array>

#include "ui/photo_mode/photo_hud.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
using namespace velra::game::photo_mode::hud;

constexpr uint32_t kDigitY = 0x823EC024;
constexpr uint32_t kIconY = 0x82E71AA8;  // a variable of the image's data
constexpr uint32_t kLabelY = 0x823EC028;

constexpr std::array<Row, 10> kSecondSetting{{
    cell(494, kDigitY),
    cell(511, kDigitY),
    cell(528, kDigitY),
    cell(545, kDigitY),
    fixed(39, 465, kIconY),
    digit_row(1000, 494, kDigitY),
    digit_row(100, 511, kDigitY),
    digit_row(10, 528, kDigitY),
    digit_row(1, 545, kDigitY),
    fixed(19, 465, kIconY, Colour::kFaded),
}};

constexpr std::array<Row, 10> kProjectionRows{{
    cell(258, kDigitY),
    cell(275, kDigitY),
    cell(292, kDigitY),
    fixed(37, 243, kIconY),
    fixed(40, 310, kIconY),
    {Sprite::kDigitUnlessZero, 100, 258, kDigitY},
    digit_row(10, 275, kDigitY),
    digit_row(1, 292, kDigitY),
    fixed(17, 243, kIconY, Colour::kFaded),
    fixed(20, 310, kIconY),
}};

// Labels 41 to 45 of the five picture frames; the highlight of frame s is
// sprite 21 + s at the place of its label.
constexpr uint32_t kFirstLabel = 41, kFirstHighlight = 21;
constexpr std::array<int32_t, 5> kLabelX{661, 728, 796, 864, 932};

constexpr std::array<Row, 4> kShotRows{{
    cell(1010, kDigitY),
    cell(1027, kDigitY),
    digit_row(10, 1010, kDigitY),
    digit_row(1, 1027, kDigitY),
}};

constexpr std::array<Row, 3> kDialSprites{{
    fixed(46, 901, 0x823EBC70, Colour::kFaded),
    fixed(47, 919, 0x823EC020),
    fixed(56, 490, 0x823EC01C),
}};

// The marker of setting index i stands at 459 - offset[i]: right to left as
// the index grows, index 4 in the middle of the scale.
constexpr std::array<int32_t, 9> kMarkerOffsets{-151, -110, -72, -35, 0, 34, 69, 101, 137};
constexpr uint32_t kMarker = 55;
constexpr int32_t kMarkerCentre = 459;
constexpr uint32_t kMarkerY = 0x823EC018;
constexpr Row kScale = fixed(54, 637, 0x823EC014);

float held_fade(const uint8_t* base, bool held, float value) {
  return held ? value : guest::load_f32(base, kUnit);
}

}  // namespace

// Second setting of the first camera: r3 = overlay record, r4 = shift. The
// value +12 mod 10000 in four cells with leading zeros, and its icon whose
// highlight follows the second slide element while the settings are held.
PPC_FUNC_IMPL(__imp__sub_824F6748) {
  guest::Frame frame(ctx, base, 160);
  Painter p = painter(ctx, base, frame.local(80));
  const PhotoModeController& photo = controller(base, kPhotoController);
  p.value = static_cast<int32_t>(photo.shutter_value[0].get());
  p.faded = faded_colour(base, held_fade(base, photo.settings_held == 1, photo.second_anim));
  p.draw(kSecondSetting);
}

// Projection scale of the first camera: r3 = overlay record, r4 = shift. The
// value +120 in three cells (no hundreds digit when it is 0, the tens digit
// always), its two icons and their overlays, the first fading with the third
// slide element.
PPC_FUNC_IMPL(__imp__sub_824F6C10) {
  guest::Frame frame(ctx, base, 160);
  Painter p = painter(ctx, base, frame.local(80));
  const PhotoModeController& photo = controller(base, kPhotoController);
  p.value = photo.projection_scale;
  p.faded = faded_colour(base, photo.selector_anim);
  p.draw(kProjectionRows);
}

// Picture frames of the first camera: r3 = overlay record, r4 = shift. The
// five labels, then the highlight of the selected frame +136, fading with
// the fourth slide element while the frame selection is held. A frame index
// outside 0 to 4 has no label to highlight and draws no highlight.
PPC_FUNC_IMPL(__imp__sub_824F70A8) {
  guest::Frame frame(ctx, base, 160);
  Painter p = painter(ctx, base, frame.local(80));
  const PhotoModeController& photo = controller(base, kPhotoController);
  for (uint32_t s = 0; s < kLabelX.size(); ++s) p.draw(fixed(kFirstLabel + s, kLabelX[s], kLabelY));
  const auto selected = static_cast<uint32_t>(photo.selector.get());
  if (selected >= kLabelX.size()) return;
  p.faded = faded_colour(base, held_fade(base, photo.selector_held != 0, photo.selection_anim));
  p.draw(fixed(kFirstHighlight + selected, kLabelX[selected], kLabelY, Colour::kFaded));
}

// Shots left of the first camera: r3 = overlay record, r4 = shift. The value
// +152 mod 100 in two cells with a leading zero.
PPC_FUNC_IMPL(__imp__sub_824F7400) {
  guest::Frame frame(ctx, base, 160);
  Painter p = painter(ctx, base, frame.local(80));
  p.value = controller(base, kPhotoController).shots;
  p.draw(kShotRows);
}

// Dial sprites of the second camera: r3 = overlay record, r4 = shift. Three
// fixed sprites, the first fading with the mask opacity +80.
PPC_FUNC_IMPL(__imp__sub_824F7638) {
  guest::Frame frame(ctx, base, 160);
  Painter p = painter(ctx, base, frame.local(80));
  p.faded = faded_colour(base, controller(base, kPhotoController).release_level);
  p.draw(kDialSprites);
}

// Setting scale of the second camera: r3 = overlay record, r4 = shift. The
// marker of the first setting's index +40 on the nine-step scale, then the
// scale sprite. An index outside 0 to 8 has no step and draws no marker.
PPC_FUNC_IMPL(__imp__sub_824F77F8) {
  guest::Frame frame(ctx, base, 192);
  const Painter p = painter(ctx, base, frame.local(80));
  const auto index = static_cast<uint32_t>(controller(base, kPhotoController).first_index[1].get());
  if (index < kMarkerOffsets.size())
    p.draw(fixed(kMarker, kMarkerCentre - kMarkerOffsets[index], kMarkerY));
  p.draw(kScale);
}
