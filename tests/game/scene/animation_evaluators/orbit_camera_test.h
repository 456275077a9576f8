// OrbitCameraFixture: the guest state the orbit selectors read, as a test
// chooses it: the image floats, four characters (taking part or not, their
// framed and measured points), the event words, the cue switch and id, and
// the camera position.
#pragma once

#include <array>
#include <cstdint>

#include "game_test.h"

namespace velra::test {

using OrbitVec = std::array<float, 4>;

class OrbitCameraFixture : public GameTest {
 protected:
  static constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0, kKh = 0x820BD90C;
  static constexpr uint32_t kLp = 0x821CE610, kLq = 0x821CB16C;
  static constexpr uint32_t kCueSwitch = 0x833B4C68, kCueId = 0x833B4C6E;
  static constexpr uint32_t kEventActive = 0x834204BC, kCurrentEvent = 0x833B7454;
  static constexpr uint32_t kCameraPosition = 0x839BC290;
  static constexpr uint32_t kDefaultTable = 0x82B83168, kEvent0Table = 0x82B83488;
  static constexpr uint32_t kEvent6Table = 0x82B834B8, kEvent2Presets = 0x82E6F560;
  static constexpr uint32_t kPairPresets = 0x82E70400, kCues = 0x82E6F710;
  // Fixture-only: the outputs and the presets the tables point at.
  static constexpr uint32_t kSlot = 0x83E00000, kTarget = 0x83E00010;
  static constexpr uint32_t kPresets = 0x83E01000;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    put_f32(kKh, 0.5f);
    put_f32(kLp, 2.0f);
    put_f32(kLq, 3.0f);
  }
  void put_vec(uint32_t a, const OrbitVec& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  OrbitVec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void set_character(uint32_t k, bool takes_part, const OrbitVec& framed,
                     const OrbitVec& measured = {}) {
    put_u8(0x833B852A + 152 * k, takes_part ? 1 : 0);
    put_vec(0x833B53C0 + 2048 * k, framed);
    put_vec(0x833B5700 + 2048 * k, measured);
  }
  void set_event(uint32_t id, bool active = true) {
    put_u32(kEventActive, active ? 1 : 0);
    put_u32(kCurrentEvent, id);
  }
  // A distinct preset address for entry i of a preset word table.
  static uint32_t preset(uint32_t i) { return kPresets + 48 * i; }
  void fill_table(uint32_t table, uint32_t words, uint32_t first) {
    for (uint32_t i = 0; i < words; ++i) put_u32(table + 4 * i, preset(first + i));
  }
  // The outputs hold a marker before a selector runs.
  void mark_outputs() {
    put_u32(kSlot, 0xDEADBEEF);
    put_vec(kTarget, {-7, -7, -7, -7});
  }
};

}  // namespace velra::test
