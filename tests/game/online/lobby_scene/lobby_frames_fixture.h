// Fixture of the lobby frame tests: the image constants of the frames with
// values that tell the rules apart (a zero Z would hide every x - Z), sprite
// sheet 0x16 with cells of 1 x 1 (a quad's size is its piece's scale), and
// a UI draw list whose item quads are read back in submission order.
#pragma once

#include <cstdint>
#include <vector>

#include "game_test.h"
#include "item_quad_probe.h"
#include "online/lobby_scene/lobby_frames.h"

namespace velra::test {

struct FramePiece {
  uint32_t sprite;
  float x, y, scale_x, scale_y;
  uint32_t colour, layer;
};

class LobbyFramesTest : public GameTest {
 protected:
  static constexpr float kZ = 0.25f, kK = 0.5f, kU = 1.0f, kS = 2.0f;
  static constexpr double kD0 = 0.125, kD1 = 0.75;
  static constexpr uint32_t kBank = 0x83E80000;
  static constexpr float kFixedCentreX = 640, kFixedCentreY = 360;

  void SetUp() override {
    GameTest::SetUp();
    set_up_item_quad_probe_list(base);
    put_f32(game::online::kFrameZero, kZ);
    put_f32(game::online::kFrameHalf, kK);
    put_f32(game::online::kFrameUnit, kU);
    put_f64(game::online::kFrameLow, kD0);
    put_f64(game::online::kFrameHigh, kD1);
    put_f32(game::online::kFramePieceScale, kS);
    put_f32(0x8219441C, kFixedCentreX);  // the 2D layer's fixed centre
    put_f32(0x821E30F4, kFixedCentreY);
    put_u32(0x82C04090 + 4 * 0x16, kBank);
    for (uint32_t c = 0; c < 0x140; ++c) {
      put_u16(kBank + 12 * c + 4, 1);
      put_u16(kBank + 12 * c + 6, 1);
    }
  }
  // The pieces linked since the last call, in submission order.
  std::vector<FramePiece> pieces() {
    std::vector<FramePiece> out;
    probe.drain(base, [&](uint32_t, const PPCContext& view) {
      const uint32_t item = guest::r32(view.r3);
      if (u8(item + 20) == 0xFF) return;  // not linked: nothing visible
      out.push_back({u32(item + 4), f32(item + 12), f32(item + 16), f32(item + 24), f32(item + 28),
                     u32(item + 36), u8(item + 20)});
    });
    return out;
  }
  // Lets only `items` more pieces into the draw list.
  void limit_list(uint32_t items) {
    constexpr uint32_t kList = 0x82BFC858;
    put_u32(kList + 24, u32(kList + 32) - u32(kList + 12) + 44 * items);
  }

  ItemSubmitProbe probe;
};

}  // namespace velra::test
