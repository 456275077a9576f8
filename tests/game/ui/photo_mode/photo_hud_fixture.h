// Shared fixture of the photo HUD tests: the photo overlay world with the
// HUD's image floats at distinct values, and a reader of the sprites drawn as
// {sprite of sheet 24, x, y, colour}.
#pragma once

#include <vector>

#include "photo_overlay_fixture.h"
#include "ui/photo_mode/photo_hud.h"

namespace velra::test {

struct HudSprite {
  uint32_t sprite;
  float x, y;
  uint32_t colour;
  bool operator==(const HudSprite&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const HudSprite& s) {
  return os << "{sprite " << s.sprite << " at " << s.x << ", " << s.y << " colour " << std::hex
            << s.colour << std::dec << "}";
}

class PhotoHudFixture : public PhotoOverlayFixture {
 protected:
  static constexpr float kBarTop = 12, kBarBottom = 690, kStretch = 50;
  static constexpr float kDigitY = 30, kIconY = 40, kLabelY = 50, kShutterY = 60;
  static constexpr float kMarkerY = 70, kScaleY = 71, kDialY1 = 72, kDialY2 = 73, kDialY3 = 74;

  void SetUp() override {
    PhotoOverlayFixture::SetUp();
    const std::pair<uint32_t, float> floats[] = {
        {0x823EC944, kBarTop},   {0x823EC93C, kBarBottom}, {0x823EC940, kStretch},
        {0x823EC024, kDigitY},   {0x82E71AA8, kIconY},     {0x823EC028, kLabelY},
        {0x823EC02C, kShutterY}, {0x823EC018, kMarkerY},   {0x823EC014, kScaleY},
        {0x823EBC70, kDialY1},   {0x823EC020, kDialY2},    {0x823EC01C, kDialY3},
    };
    for (auto [address, value] : floats) put_f32(address, value);
  }
  // The sprites of sheet 24 drawn since the list was last set up.
  std::vector<HudSprite> hud() {
    std::vector<HudSprite> out;
    for (const Drawn2D& d : sprites()) out.push_back({d.frame & 0xFFFF, d.x, d.y, d.colour});
    return out;
  }
  // Runs a HUD drawer with the given shift on a fresh list.
  std::vector<HudSprite> draw(void (*drawer)(PPCContext&, uint8_t*), int32_t shift = 0) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kOverlay;
    ctx.r4 = static_cast<uint32_t>(shift);
    drawer(ctx, base);
    return hud();
  }
};

}  // namespace velra::test
