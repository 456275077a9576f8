// A racer's effect record and body for the per-frame effect stages: image
// floats with simple values and a body matrix and velocity. The stages ask
// the water of surface 0 in buffer 1 - b, b the water's buffer index: tests
// place it with water_places.h.
#pragma once

#include "game_test.h"
#include "minigames/watercraft_events/effect_records.h"
#include "water_places.h"

namespace velra::test {

using namespace velra::game::watercraft;

class EffectStageFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);    // K1
    put_f32(0x823E9434, 0.0f);    // c0
    put_f32(0x823EB93C, 0.001f);  // epsilon
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CB16C, 2.0f);  // ticks per unit of frame step
    put_f32(kFrameStep.address, 1.0f);
  }

  // The racer index and the record's own vector addresses, as set-up leaves them.
  void prepare_record() {
    JetRacerEffects& r = record();
    r.racer = static_cast<int32_t>(kRacer);
    r.rotation_address = record_address() + 48;
    r.position_address = record_address() + 16;
    r.velocity_address = record_address() + 32;
  }
  uint32_t record_address() const { return racer_effects_address(kRacer); }
  JetRacerEffects& record() { return racer_effects(base, record_address()); }
  JetRig& body() { return rig(base, kRacer); }

  // The body's world matrix, rows 0..3.
  void place_body(const float rows[4][4]) {
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t j = 0; j < 4; ++j)
        put_f32(rig_address(kRacer) + 160 + 16 * i + 4 * j, rows[i][j]);
  }
  void put_vec(uint32_t address, float x, float y, float z, float w) {
    put_f32(address, x);
    put_f32(address + 4, y);
    put_f32(address + 8, z);
    put_f32(address + 12, w);
  }
  void expect_vec(uint32_t address, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(f32(address), x);
    EXPECT_FLOAT_EQ(f32(address + 4), y);
    EXPECT_FLOAT_EQ(f32(address + 8), z);
    EXPECT_FLOAT_EQ(f32(address + 12), w);
  }

  static constexpr uint32_t kRacer = 1;
};

}  // namespace velra::test
