// ParticlePassTest: a device with a command buffer for inline vertices, a seeded
// engine generator, the image constants the effects read set to plain values,
// and a record of the render states set through the device's setters.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game_test.h"
#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {

class ParticlePassTest : public GameTest {
 protected:
  static constexpr uint32_t kRenderContext = 0x83DC4EE8;
  // The surfaces of the render context's current render-target record.
  static constexpr uint32_t kMainColour = 0x40710000, kMainDepth = 0x40720000;
  static constexpr uint32_t kSetters = 0x82410400;  // render-state setters, 4 bytes apart
  static constexpr uint32_t kEngineRandom = 0x83DC6870, kEngineRandomLock = 0x83DC7238;

  void SetUp() override {
    GameTest::SetUp();
    // The device, its command buffer and the test's own records live in one
    // block of the guest heap, where nothing else the routines make can land.
    const uint32_t arena = velra::crt::heap_allocate(base, 0x140000);
    ASSERT_NE(arena, 0u);
    device = (arena + 0xFF) & ~0xFFu;
    target_record = device + 0x4000;
    scratch = device + 0x8000;
    commands = device + 0x30000;
    platform::d3d::CallLog().clear();
    put_u32(0x83DC4F30, device);
    put_u32(kRenderContext + 72, device);
    put_u32(device + 13184, commands);
    put_u32(device + 40, commands);
    put_u32(device + 48, commands + 0x100000);
    put_u32(kRenderContext + 1280, target_record);
    put_u32(target_record + 256, kMainColour);
    put_u32(target_record + 280, kMainDepth);
    ctx.r3 = kEngineRandomLock;
    RtlInitializeCriticalSection(ctx, base);
    seed(5489);
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x823E9434, 0.0f);  // K0
    put_f32(0x82063DE0, 1.0f);  // K1
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x8228B9B0, -1.0f);
    uint32_t setter = kSetters;
    for (uint32_t state : {40u, 48u, 56u, 60u, 72u, 76u, 80u, 96u, 108u}) {
      put_u32(device + 56 + state, setter);
      fake(setter, [this, state](PPCContext& c, uint8_t*) {
        states.push_back({state, static_cast<uint32_t>(c.r4)});
      });
      setter += 4;
    }
  }
  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  // The generator's position: the words it has left before it twists again.
  uint32_t random_words_left() const { return u32(kEngineRandom + 2500); }
  // The inline blocks reserved so far: {primitive, count, stride, address}.
  std::vector<std::vector<uint64_t>> inline_blocks() const {
    std::vector<std::vector<uint64_t>> out;
    for (const auto& r : platform::d3d::CallLog().records("BeginVertices"))
      out.push_back({r.args[1], r.args[2], r.args[3], r.args[4]});
    return out;
  }
  // The render targets and depth surfaces bound, in order.
  std::vector<uint64_t> targets_bound() const {
    std::vector<uint64_t> out;
    for (const auto& r : platform::d3d::CallLog().records("SetRenderTarget"))
      out.push_back(r.args[2]);
    return out;
  }
  std::vector<uint64_t> depths_bound() const {
    std::vector<uint64_t> out;
    for (const auto& r : platform::d3d::CallLog().records("SetDepthStencilSurface"))
      out.push_back(r.args[1]);
    return out;
  }
  // Leaves no room for any inline block.
  void starve_command_buffer() { put_u32(device + 48, commands + 8); }

  using States = std::vector<std::pair<uint32_t, uint32_t>>;

  uint32_t device = 0, commands = 0, target_record = 0;
  // 0x28000 bytes the tests may fill with records of their own.
  uint32_t scratch = 0;
  // The render states set, {state, value}, in order.
  States states;
};

}  // namespace velra::test
