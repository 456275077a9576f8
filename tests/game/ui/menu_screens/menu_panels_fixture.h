// Fixture of the selection-screen panel tests: the 2D draw list of the 2D
// layer tests, every sprite sheet pointing at one bank of 4 x 4 frames, and
// the item quads written by the panels read back as the items submitted.
#pragma once

#include <vector>

#include "ui/drawing_2d/draw_list_fixture.h"
#include "drawn_2d_reader.h"
#include "item_quad_probe.h"

namespace velra::test {

// The font world of drawn_2d_reader.h with the virtual and display sizes of
// a 1280 x 720 screen, for panels that draw texts.
inline void set_up_menu_text_world(uint8_t* base) {
  set_up_drawn_2d_world(base);
  guest::store_u32(base, 0x82BF6D78, 1280);
  guest::store_u32(base, 0x82BF6D7C, 720);
  guest::store_u32(base, 0x83DC8680, 1280);
  guest::store_u32(base, 0x83DC8684, 720);
}

class MenuPanelsFixture : public Draw2DListFixture {
 protected:
  static constexpr uint32_t kPanelFrames = 0x83E30000;  // 1024 frames of 12 bytes
  static constexpr float kFrameSize = 4.0f;

  // An item quad as submitted: its frame, corner, size, layer and colour.
  struct Quad {
    uint32_t frame;
    float x, y, width, height;
    uint8_t layer;
    uint32_t colour;
    float centre_x() const { return x + width / 2; }
    float centre_y() const { return y + height / 2; }
  };

  void SetUp() override {
    Draw2DListFixture::SetUp();
    set_up_list(16, 256, 0x8000);
    for (uint32_t i = 0; i < 4; ++i) put_f32(game::drawing_2d::kVirtualFactorX + 4 * i, 1.0f);
    for (uint32_t sheet = 0; sheet < 64; ++sheet)
      put_u32(game::drawing_2d::kSpriteBanks + 4 * sheet, kPanelFrames);
    for (uint32_t f = 0; f < 1024; ++f) {
      put_u16(kPanelFrames + 12 * f + 4, 4);
      put_u16(kPanelFrames + 12 * f + 6, 4);
    }
  }

  // The quads written since the last call.
  std::vector<Quad> take_quads() {
    std::vector<Quad> out;
    probe_.drain(base, [&](uint32_t, PPCContext& c) {
      const uint32_t i = guest::r32(c.r3);
      out.push_back({u32(i + 4), f32(i + 12), f32(i + 16), f32(i + 24) * kFrameSize,
                     f32(i + 28) * kFrameSize, u8(i + 20), u32(i + 36)});
    });
    return out;
  }

 private:
  ItemSubmitProbe probe_;
};

}  // namespace velra::test
