// RenderPassTest: a device with a command buffer, the render context on it,
// the image constants the passes read, and test setters for render states
// (recorded as {state, value}) and for the sampler states the render
// context's sampler routine applies (recorded as {sampler, type, value}).
#pragma once

#include <utility>
#include <vector>

#include "core/engine/render_context.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {

class RenderPassTest : public GameTest {
 protected:
  static constexpr uint32_t kDevice = 0x83200000;
  static constexpr uint32_t kCommands = 0x83210000;
  static constexpr uint32_t kCommandBytes = 0x10000;
  static constexpr uint32_t kTarget = 0x83228000;  // the context's current target record
  static constexpr uint32_t kContext = game::engine::kRenderContext;
  static constexpr uint32_t kSetters = 0x82410400;  // test setters, 4 bytes apart

  struct SamplerCall {
    uint32_t sampler, type, value;
    bool operator==(const SamplerCall&) const = default;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kContext + 72, kDevice);
    put_u32(kContext + 1280, kTarget);
    put_u32(kTarget + 256, 0x83229000);  // colour surface of the frame
    put_u32(kTarget + 280, 0x8322A000);  // depth surface of the frame
    auto& device = platform::d3d::device_record(base, kDevice);
    device.command_reset = kCommands;
    device.command_write = kCommands;
    device.command_limit = kCommands + kCommandBytes;
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x8228B9B0, -1.0f);
    uint32_t setter = kSetters;
    for (uint32_t state : {40u, 48u, 56u, 60u, 72u, 76u, 80u, 96u, 108u}) {
      put_u32(kDevice + 56 + state, setter);
      fake(setter, [this, state](PPCContext& c, uint8_t*) {
        states.emplace_back(state, guest::r32(c.r4));
      });
      setter += 4;
    }
    for (uint32_t type = 1; type <= 12; ++type) {
      put_u32(kDevice + 440 + 4 * type, setter);
      fake(setter, [this, type](PPCContext& c, uint8_t*) {
        context_samplers.push_back({guest::r32(c.r4), type, guest::r32(c.r5)});
      });
      setter += 4;
    }
  }

  // The viewport record of the render context (+16).
  void put_viewport(uint32_t x, uint32_t y, uint32_t w, uint32_t h, float min_z, float max_z) {
    put_u32(kContext + 16, x);
    put_u32(kContext + 20, y);
    put_u32(kContext + 24, w);
    put_u32(kContext + 28, h);
    put_f32(kContext + 32, min_z);
    put_f32(kContext + 36, max_z);
  }
  std::vector<uint32_t> viewport() const {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 6; ++i) words.push_back(u32(kContext + 16 + 4 * i));
    return words;
  }

  std::vector<std::pair<uint32_t, uint32_t>> states;
  std::vector<SamplerCall> context_samplers;
};

}  // namespace velra::test
