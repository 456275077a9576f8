// Fixture of the lobby's pad tests: the active-pad routine (an indirect call
// through the word at 0x821E32DC) answering the pad the test chooses, the pad
// kind record that sub_8258D618 reads, the CastRecord writers and the scene
// timeline's camera slots.
#pragma once

#include <cstdint>

#include "game_test.h"

namespace velra::test {

class LobbyPadFixture : public GameTest {
 protected:
  static constexpr uint32_t kActivePadCode = 0x82500100;
  static constexpr uint32_t kCameraSlots = 0x83E20000;  // eight slots of 4,144 bytes

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x821E32DC, kActivePadCode);
    fake(kActivePadCode, [this](PPCContext& c, uint8_t*) {
      ++pad_queries;
      c.r3 = pad;
    });
    put_u32(0x839BC490, kCameraSlots);
    put_u32(0x839BC4B8, 8);  // no current camera slot
    put_u32(0x839BC4BC, 8);
    set_pad_kind(1);
  }

  // Kind 1, 4 (kind code 3) or 0 (not connected) for the pad `pad`.
  void set_pad_kind(int kind) {
    const uint32_t record = 0x83DC78F8 + 600 * pad;
    put_u8(record + 88, kind == 0 ? 0 : 1);
    put_u8(record + 69, kind == 4 ? 3 : 1);
  }
  uint32_t cast() const { return 0x834A3508 + 44 * pad; }
  void set_held(uint32_t bits) { put_u32(cast(), bits); }
  void set_pressed(uint32_t bits) { put_u32(cast() + 8, bits); }
  void set_stick_a(float x, float y) {
    put_f32(cast() + 20, x);
    put_f32(cast() + 24, y);
  }
  void set_stick_b(float x, float y) {
    put_f32(cast() + 28, x);
    put_f32(cast() + 32, y);
  }
  uint32_t camera_slot(uint32_t index) const { return kCameraSlots + 4144 * index; }
  void set_camera_slot(uint32_t index_word, uint32_t index) {
    put_u32(index_word, index);
    if (index < 8) put_u32(camera_slot(index) + 3620, 1);
  }

  uint32_t pad = 2;
  int pad_queries = 0;
};

}  // namespace velra::test
