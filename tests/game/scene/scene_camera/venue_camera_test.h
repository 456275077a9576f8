// VenueCameraTest: a slot in the fixture's data range run by the venue camera
// (slot mode 15), the venue records it reads, the orbit presets it loads and
// the image constants of its camera code.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/scene_timeline/timeline_records.h"
#include "trig_constants.h"

namespace velra::test {

namespace timeline = velra::game::scene_timeline;

// Base of the venue camera tests. SetUp fills guest memory with the constants and presets the
// camera code reads; a test then changes single words, calls update for one frame of a given mode
// and reads the slot back.
class VenueCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 0x83E10000;
  static constexpr uint32_t kMode = 0x82E22544;
  static constexpr uint32_t kIdle = 0x833B4C68;
  static constexpr uint32_t kSubState = 0x83A763C4;
  static constexpr uint32_t kStep = 0x83A763CC;
  static constexpr uint32_t kShotReset = 0x83A763D4;
  static constexpr uint32_t kPanOffset = 0x832BD5E0, kPanAux = 0x832BD5F0;
  static constexpr uint32_t kRenderA = 0x83DC5398, kRenderB = 0x83DC539C;
  static constexpr uint32_t kNearPreset = 0x82E55810, kWidePreset = 0x82E55690;
  static constexpr uint32_t kOverview = 0x82E55870, kOverviewOwn = 0x82E552A0;
  static constexpr uint32_t kRailPreset = 0x82E55750, kFreeViewPreset = 0x82E557B0;
  static constexpr uint32_t kPresetTable = 0x82E55330;
  // Two copies per view: [0] and [1] receive the near view's inverse, [2] and [3] the wide view's.
  static constexpr uint32_t kInverses[4] = {0x839F1980, 0x839F1FB0, 0x839F1930, 0x83A920F0};

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);  // kRest
    put_f32(0x82063DE0, 1.0f);  // kUnit
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x820BD90C, 0.5f);
    // The two aspect ratios differ so that a matrix built with the wrong one is detectable.
    put_f32(0x82E71AB4, 1.75f);  // the game's aspect ratio
    put_f32(0x823EBBCC, 1.25f);  // the fixed one
    record().blend_a = 1.0f;
    record().blend_b = 100.0f;
    put_vec(kSlot + 704, 0.0f, 0.0f, 0.0f, 0.0f);
    put_vec(kSlot + 720, 1.0f, 1.0f, 1.0f, 0.0f);
    // Each preset has its own target and field of view, so either value is enough to tell which
    // one was loaded.
    put_preset(kNearPreset, {1, 2, 3, 0}, {0.3f, 0.5f, 0, 10}, 0.8f);
    put_preset(kWidePreset, {-4, 1, 6, 0}, {0.2f, -1.0f, 0, 20}, 1.1f);
    put_preset(kOverview, {7, 0.5f, -2, 0}, {0.4f, 2.0f, 0, 15}, 0.9f);
    put_preset(kOverviewOwn, {-7, 1.5f, 2, 0}, {0.1f, 1.0f, 0, 12}, 0.7f);
    put_preset(kRailPreset, {0.5f, 0.25f, 8, 0}, {0.25f, 0.75f, 0, 9}, 0.6f);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext&, uint8_t*) { unbuilt.push_back(address); });
  }
  void TearDown() override {
    // The observer captures this fixture, so it must be removed before the fixture is destroyed.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // A typed view of the same guest bytes that the kSlot + offset accesses use; a write through one
  // is seen by the other.
  timeline::SceneTrackSlot& record() { return guest::at<timeline::SceneTrackSlot>(base, kSlot); }
  void put_vec(uint32_t a, float x, float y, float z, float w) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
  std::array<float, 4> vec(uint32_t a) const {
    return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)};
  }
  // Preset layout: target at +0, angles at +16 with the distance as fourth value, field of view at
  // +32, decay at +80 and speed at +84. The last write ends at +88, inside the 96-byte spacing of
  // neighbouring presets.
  void put_preset(uint32_t p, std::array<float, 4> target, std::array<float, 4> angles, float fov,
                  float decay = 0.5f, float speed = 1.0f) {
    put_vec(p, target[0], target[1], target[2], target[3]);
    put_vec(p + 16, angles[0], angles[1], angles[2], angles[3]);
    put_f32(p + 32, fov);
    put_f32(p + 80, decay);
    put_f32(p + 84, speed);
  }
  // Runs the camera once. The mode goes through guest memory and r3 carries the slot, set anew on
  // each call because tests and other guest calls reuse the register; a mode of -1 is stored as
  // 0xFFFFFFFF.
  void update(int32_t mode) {
    put_u32(kMode, static_cast<uint32_t>(mode));
    ctx.r3 = kSlot;
    sub_82427E28(ctx, base);
  }
  // Every shot request word of the slot, from +2880.
  std::vector<uint32_t> request_words() const {
    std::vector<uint32_t> w;
    for (uint32_t i = 0; i < 12; ++i) w.push_back(u32(kSlot + 2880 + 4 * i));
    return w;
  }

  std::vector<uint32_t> unbuilt;
};

}  // namespace velra::test
