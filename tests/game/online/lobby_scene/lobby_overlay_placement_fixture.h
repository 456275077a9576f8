// Fixture of the overlay placement and selection cursor tests: a 1280 x 720
// screen, a camera slot whose matrix maps a room point (x, y, z) to
// (x, y + z, 1) with w = 1, so that a character's foot pixel is (640 x,
// -360 z) and its head pixel (640 x, -360 (z + 0.1)); a matrix stack with
// room; characters placed with their anchor on their position.
#pragma once

#include "lobby_pad_fixture.h"

namespace velra::test {

class LobbyOverlayPlacementFixture : public LobbyPadFixture {
 protected:
  static constexpr uint32_t kScene = 0x83C29A58;
  static constexpr uint32_t kActors = 0x834721F0;
  static constexpr uint32_t kStack = 0x83E30000;
  static constexpr float kHead = 0.1f;

  void SetUp() override {
    LobbyPadFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CE4A4, kHead);
    put_f32(0x8228A57C, 4.0f);   // start distance while walking
    put_f32(0x8228A5C0, 1.5f);   // speed while walking
    put_f32(0x821CD678, 2.0f);   // start distance otherwise
    put_f32(0x82064494, 0.5f);   // speed otherwise
    put_f32(0x821CE554, 0.25f);  // speed ease
    put_f32(0x820BD90C, 0.5f);   // weight of the head points in the vertical offsets
    put_u32(0x834A3244, 1280);
    put_u32(0x834A324C, 720);
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1};
    for (uint32_t i = 0; i < 16; ++i) put_f32(camera_slot(1) + 640 + 4 * i, m[i]);
    set_camera_slot(0x839BC4BC, 1);
    put_u32(0x83986368, kStack);
    put_u32(0x8398636C, 4);
    put_u32(0x83986370, 4);
  }
  static uint32_t actor(uint32_t k) { return kActors + 1696 * k; }
  // A shown, standing character whose anchor is on its position.
  void place(uint32_t k, float x, float z) {
    put_u8(actor(k), 1);
    put_u8(actor(k) + 482, 1);
    put_f32(actor(k) + 24, x);
    put_f32(actor(k) + 32, z);
    for (uint32_t f : {368u, 376u}) put_f32(actor(k) + f, x);
    for (uint32_t f : {372u, 380u}) put_f32(actor(k) + f, z);
    put_f32(actor(k) + 360, 2.0f);
    put_f32(actor(k) + 364, 0.5f);
  }
  void place_all(uint8_t menu = 0) {
    ctx.r3 = kScene;
    ctx.r4 = menu;
    sub_8257A438(ctx, base);
  }
};

}  // namespace velra::test
