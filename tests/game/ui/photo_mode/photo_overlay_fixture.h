// Shared fixture of the photo overlay drawer tests: the 2D world of the
// drawn-command reader, sprite sheets 24 and 28 with sized frames, and the
// photo mode object's fields the drawers read.
#pragma once

#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/photo_mode/photo_controller.h"

namespace velra::test {

class PhotoOverlayFixture : public GameTest {
 protected:
  static constexpr uint32_t kSheet24 = 0x83E20000;  // 64 frames of 12 bytes
  static constexpr uint32_t kSheet28 = 0x83E20400;
  static constexpr uint32_t kOverlay = game::photo_mode::kPhotoOverlay;

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u32(0x82BF6D78, 1280);
    put_u32(0x82BF6D7C, 720);
    put_f32(0x82289470, 255.0f);
    put_u32(0x82C04090 + 4 * 24, kSheet24);
    put_u32(0x82C04090 + 4 * 28, kSheet28);
    for (uint32_t f = 0; f < 64; ++f) {
      sized_frame(kSheet24, f, 16, 16);
      sized_frame(kSheet28, f, 16, 16);
    }
    put_u32(kOverlay + 8, 5);
  }
  void sized_frame(uint32_t sheet, uint32_t frame, int16_t width, int16_t height) {
    const uint32_t at = sheet + 12 * frame;
    put_u16(at, 0);
    put_u16(at + 2, 0);
    put_u16(at + 4, static_cast<uint16_t>(width));
    put_u16(at + 6, static_cast<uint16_t>(height));
    put_u32(at + 8, 0x00010000 | frame);
  }
  game::photo_mode::PhotoModeController& photo() {
    return game::photo_mode::controller(base, game::photo_mode::kPhotoController);
  }
  // The sprite commands drawn, in submission order.
  std::vector<Drawn2D> sprites() {
    std::vector<Drawn2D> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 16 || d.kind == 17) out.push_back(d);
    return out;
  }
};

}  // namespace velra::test
