// EffectPassTest: a device with a command buffer behind the render context, a
// display size, the image's zero and one constants, and helpers to read back
// the clear record and the Direct3D call log.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/effect_passes.h"

namespace velra::test {

class EffectPassTest : public GameTest {
 protected:
  static constexpr uint32_t kRenderContext = 0x83DC4EE8;
  static constexpr uint32_t kDevice = 0x83200000;
  static constexpr uint32_t kCommands = 0x83300000;
  static constexpr uint32_t kClearRecord = kRenderContext + 1236;
  static constexpr uint32_t kWidth = 1280, kHeight = 720;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kRenderContext + 72, kDevice);
    put_u32(0x83DC4F30, kDevice);
    give_vertex_space(true);
    give_scratch();
    put_u32(game::effect_passes::kDisplayWidth, kWidth);
    put_u32(game::effect_passes::kDisplayHeight, kHeight);
    put_f32(game::effect_passes::kK0, 0.0f);
    put_f32(game::effect_passes::kK1, 1.0f);
    put_f32(game::effect_passes::kKA, -1.0f);
    // A clear record with a value in every word.
    const std::array<uint32_t, 6> record = {3, 0x83400000, 7, 0x80402010, 0x3F000000, 0x55};
    for (uint32_t i = 0; i < 6; ++i) put_u32(kClearRecord + 4 * i, record[i]);
  }
  // The per-frame scratch ring over 64 KiB, as graphics initialisation leaves it.
  void give_scratch() {
    constexpr uint32_t kRing = 0x83DC880C, kStorage = 0x83600000;
    put_u32(kRing + 0, kStorage);
    put_u32(kRing + 4, 0x1000);
    put_u32(kRing + 8, kStorage);
    put_u32(kRing + 16, 0);
    put_u32(kRing + 20, kStorage);
  }
  // A command buffer for inline vertices, or none (reservations fail).
  void give_vertex_space(bool give) {
    put_u32(kDevice + 13184, give ? kCommands : 0);
    put_u32(kDevice + 48, give ? kCommands + 0x10000 : 0);
    put_u32(kDevice + 40, kCommands);
  }
  std::array<uint32_t, 6> clear_record() const {
    std::array<uint32_t, 6> words{};
    for (uint32_t i = 0; i < 6; ++i) words[i] = u32(kClearRecord + 4 * i);
    return words;
  }
  std::vector<platform::d3d::CallRecord> calls(std::string_view name) const {
    return platform::d3d::CallLog().records(name);
  }
  // Render states set through the context's setter, in order: recorded by
  // tracking every state (status 1 in the state table).
  void track_render_states() {
    put_u8(kRenderContext + 76, 1);
    for (uint32_t i = 0; i < 87; ++i) put_u32(0x82E54B28 + 12 * i + 8, 1);
  }
  std::vector<uint32_t> recorded_states() const {
    std::vector<uint32_t> states;
    for (uint32_t i = 0; i < u32(kRenderContext + 428); ++i)
      states.push_back(40 + 4 * u32(kRenderContext + 80 + 4 * i));
    return states;
  }
  uint32_t fetch_word(uint32_t sampler, uint32_t word) const {
    return u32(kDevice + 1024 + 24 * sampler + 4 * word);
  }
};

}  // namespace velra::test
