// CameraTrackTest: a track slot in fixture memory with camera track 0, the
// image constants the tracks read (K0 = 0, K1 = 1, K2 = -1, R = 0.5, inner
// knots 1/3 and 2/3), a frame step of 1 and a duration scale of 1, and the
// four motion and wait commands in the camera-track handler table at opcodes
// 0 (skip), 1 (wait), 2 (four-point curve) and 3 (move).
#pragma once

#include <array>

#include "game_test.h"
#include "scene/scene_timeline/camera_track.h"

namespace velra::test {

class CameraTrackTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 0x83E00000;
  static constexpr uint32_t kTrack = kSlot + 832;
  static constexpr uint32_t kStream = 0x83E02000;
  static constexpr uint32_t kData = 0x83E03000;   // tables and keys
  static constexpr uint32_t kLive = 0x83E04000;   // the track's current point
  static constexpr uint32_t kFrame = 0x83E05000;  // a reference-frame matrix
  static constexpr uint32_t kPlayer = 0x839BC0F0;
  static constexpr uint32_t kNewest = 5;  // the player's history index

  using Point = std::array<float, 4>;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823EB984, 1.0f / 3);
    put_f32(0x823EB9C8, 2.0f / 3);
    put_f64(0x823EB870, 2.0);  // a sub-step is half a step of the sampler
    put_f32(0x833B84CC, 1.0f);
    put_f32(0x834262A0, 1.0f);
    const uint32_t handlers[4] = {0x82423AA0, 0x82423AC0, 0x824229A8, 0x82422CC8};
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x82D79F24 + 4 * i, handlers[i]);
    put_u32(0x82E203F0, kPlayer);
    put_u32(kPlayer + 185328, kNewest);
    put_f32(kTrack + 140, 1.0f);  // gateTimer
  }

  game::scene_timeline::CameraTrack& track() {
    return game::scene_timeline::camera_track(base, kTrack);
  }

  void put_point(uint32_t a, const Point& p) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, p[i]);
  }
  void put_xyz(uint32_t a, float x, float y, float z) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
  }
  Point point(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  Point value() const { return point(kTrack + 64); }

  // A command header: opcode and length in words (counting the header).
  void put_command(uint32_t a, uint16_t opcode, int16_t length) {
    put_u16(a, opcode);
    put_u16(a + 2, static_cast<uint16_t>(length));
  }

  // History sample (group, row, age) of the player.
  void put_history(uint32_t group, uint32_t row, uint32_t age, const Point& p) {
    const uint32_t j = (kNewest + 192 - age) % 192;
    put_point(kPlayer + 1008 + 16 * (j + 192 * (15 * group + row)), p);
  }

  // One camera track update; r3 of the result.
  uint32_t update() {
    ctx.r3 = kSlot;
    ctx.r4 = kTrack;
    sub_82421CF8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }

  // A handler of the camera track's command stream, called as the update does.
  void run_command(PPCFunc* handler) {
    ctx.r3 = kSlot;
    ctx.r4 = kTrack;
    handler(ctx, base);
  }
};

}  // namespace velra::test
