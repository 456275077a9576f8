// SlotCameraTest: a timeline player at its fixed address whose eight track
// slots lie in the fixture's data range, and the game-image constants the
// slot camera code reads (K0 = 0, K1 = 1, K2 = -1, a full turn of 2 pi).
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>

#include "game_test.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {

namespace timeline = velra::game::scene_timeline;

class SlotCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kPlayer = timeline::kTimelinePlayer;
  static constexpr uint32_t kSlots = 0x83E00000;
  static constexpr float kPi = std::numbers::pi_v<float>;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x82050334, 2.0f * kPi);
    put_f32(0x8205033C, 1.0f / (2.0f * kPi));
    put_f32(0x820BD90C, 0.5f);  // half the field of view
    put_u32(0x82E203F0, kPlayer);
    put_u32(kPlayer + 928, kSlots);
  }

  uint32_t slot(uint32_t i) const { return kSlots + timeline::kSlotSize * i; }
  timeline::SceneTrackSlot& record(uint32_t i) {
    return guest::at<timeline::SceneTrackSlot>(base, slot(i));
  }
  void put_vec(uint32_t a, float x, float y, float z, float w = 0.0f) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
  void set_v(int n, float x, float y, float z, float w = 0.0f) {
    guest::v128_set_element(ctx.v[n], 0, x);
    guest::v128_set_element(ctx.v[n], 1, y);
    guest::v128_set_element(ctx.v[n], 2, z);
    guest::v128_set_element(ctx.v[n], 3, w);
  }
};

}  // namespace velra::test
