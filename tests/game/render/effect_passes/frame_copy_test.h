// FrameEffectTest: a device with a command buffer, the render context's clear
// record and frame textures, render-state setters that note what they set,
// and the image constants the screen passes read.
#pragma once

#include <bit>
#include <utility>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/effect_passes.h"

namespace velra::test {

class FrameEffectTest : public GameTest {
 protected:
  static constexpr uint32_t kDevice = 0x83E00000;
  static constexpr uint32_t kCommands = 0x83E10000;
  static constexpr uint32_t kContext = 0x83DC4EE8;
  static constexpr uint32_t kClearRecord = kContext + 1236;
  static constexpr uint32_t kFrame0 = 0x83E20000, kFrame1 = 0x83E20100;
  static constexpr uint32_t kSetterBase = 0x82A79100;  // code addresses of the state setters
  // The clear record: rectangles somewhere, flags, colour, depth 0.75 and a
  // stencil.
  static constexpr uint32_t kClearWords[6] = {3, 0x83E30000, 0x2F, 0x80FF4020, 0x3F400000, 7};

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kContext + 72, kDevice);
    put_u32(0x83DC4F30, kDevice);
    for (uint32_t i = 0; i < 6; ++i) put_u32(kClearRecord + 4 * i, kClearWords[i]);
    put_u32(kContext + 1268, kFrame0);
    put_u32(kContext + 1272, kFrame1);
    put_u32(kContext + 1276, 1);
    put_f32(game::effect_passes::kK0, 0.0f);
    put_f32(game::effect_passes::kK1, 1.0f);
    put_f32(game::effect_passes::kKA, -1.0f);
    give_command_buffer(0x1000);
  }
  platform::d3d::GpuDevice& device() { return guest::at<platform::d3d::GpuDevice>(base, kDevice); }
  void give_command_buffer(uint32_t size) {
    device().command_reset = kCommands;
    device().command_write = kCommands;
    device().command_limit = kCommands + size;
  }
  // Render-state setters for the given states that note {state, value}.
  void note_render_states(std::initializer_list<uint32_t> states) {
    uint32_t n = 0;
    for (uint32_t state : states) {
      const uint32_t setter = kSetterBase + 16 * n++;
      put_u32(kDevice + 56 + state, setter);
      fake(setter, [this, state](PPCContext& c, uint8_t*) {
        render_states.emplace_back(state, guest::r32(c.r4));
      });
    }
  }
  std::vector<uint32_t> clear_record() const {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 6; ++i) words.push_back(u32(kClearRecord + 4 * i));
    return words;
  }
  static std::vector<uint32_t> original_clear_record() {
    return {std::begin(kClearWords), std::end(kClearWords)};
  }
  std::vector<platform::d3d::CallRecord> calls(std::string_view name) const {
    return platform::d3d::CallLog().records(name);
  }
  // {flags, rectangle, texture, depth bits, stencil} of a resolve record.
  static std::vector<uint64_t> resolve_of(const platform::d3d::CallRecord& r) {
    return {r.args[1], r.args[2], r.args[3], r.args[8], r.args[9]};
  }
  static std::vector<uint64_t> whole_target_resolve(uint32_t texture) {
    return {0, 0, texture, platform::d3d::float_bits(std::bit_cast<float>(kClearWords[4])),
            kClearWords[5]};
  }

  std::vector<std::pair<uint32_t, uint32_t>> render_states;
};

}  // namespace velra::test
