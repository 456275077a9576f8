// DepthOfFieldTest: a device with a command buffer, the render context, the
// display size, the image constants the depth-of-field passes read, and a
// record of the blur passes they run (built elsewhere; seen through the
// unbuilt-routine observer).
#pragma once

#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "ppc/unbuilt_routine.h"
#include "render/effect_passes/depth_of_field.h"

namespace velra::test {

namespace ep = game::effect_passes;

struct BlurCall {
  bool horizontal;
  uint32_t source, destination, target, shader;
  uint32_t mode, deviation, spread;  // BlurFilterSettings at the call
};

inline void ignore_setter(PPCContext&, uint8_t*) {}

class DepthOfFieldTest : public GameTest {
 protected:
  static constexpr uint32_t kDevice = 0x83200000;
  static constexpr uint32_t kCommands = 0x40200000;
  static constexpr uint32_t kFrame0 = 0x83210000, kFrame1 = 0x83211000;
  static constexpr uint32_t kSetter = 0x82500000;
  static constexpr uint32_t kRc = game::engine::kRenderContext;

  void SetUp() override {
    GameTest::SetUp();
    auto& device = platform::d3d::device_record(base, kDevice);
    device.command_reset = kCommands;
    device.command_write = kCommands;
    device.command_limit = kCommands + 0x100000;
    for (uint32_t i = 0; i < 242; ++i) device.state_setters[i] = kSetter;
    fake(kSetter, &ignore_setter);
    put_u32(kRc + 72, kDevice);
    put_u32(0x83DC4F30, kDevice);
    put_u32(kRc + 1268, kFrame0);
    put_u32(kRc + 1272, kFrame1);
    put_u32(kRc + 1276, 1);
    put_u32(ep::kDisplayWidth, 1280);
    put_u32(ep::kDisplayHeight, 720);
    put_f32(ep::kK0, 0.0f);
    put_f32(ep::kK1, 1.0f);
    put_f32(ep::kKA, -1.0f);
    put_u32(0x833B89A0, 0xA0000000);  // render-texture pool
    for (uint32_t microcode :
         {0x821FD200u, 0x821FD2F0u, 0x821FD630u, 0x821FDA70u, 0x821FDB60u, 0x821FDD80u})
      put_u32(microcode, 0x102A1100);
    // One float3 position element, then the end marker.
    put_bytes(0x821ED3DC, {0, 0, 0, 0, 0x00, 0x2A, 0x23, 0xB9, 0, 0, 0, 0});
    put_bytes(0x821ED3DC + 12, {0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address != 0x8253EFE8 && address != 0x8253F238) {
        unbuilt.push_back(address);
        return;
      }
      blurs.push_back({address == 0x8253EFE8, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                       guest::r32(c.r7), guest::load_u32(b, ep::kBlurMode),
                       guest::load_u32(b, ep::kBlurDeviation),
                       guest::load_u32(b, ep::kBlurSpread)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  ep::DepthOfFieldResources& resources() { return ep::dof_resources(base); }
  // The pixel-shader constant register as four floats.
  std::vector<float> pixel_constant(uint32_t index) {
    const uint32_t at = kDevice + 5888 + 16 * index;
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  }
  uint32_t horizontal_blurs() const {
    uint32_t n = 0;
    for (const BlurCall& call : blurs) n += call.horizontal;
    return n;
  }
  // The clear record and viewport words a pass must give back unchanged.
  void mark_clear_record_and_viewport() {
    for (uint32_t i = 0; i < 6; ++i) put_u32(kRc + 1236 + 4 * i, 0x5A5A0000 + i);
    for (uint32_t i = 0; i < 6; ++i) put_u32(kRc + 16 + 4 * i, 0x100 + i);
  }
  void expect_clear_record_and_viewport() {
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kRc + 1236 + 4 * i), 0x5A5A0000 + i) << i;
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kRc + 16 + 4 * i), 0x100 + i) << i;
  }
  std::vector<platform::d3d::CallRecord> calls(std::string_view name) {
    return platform::d3d::CallLog().records(name);
  }

  std::vector<BlurCall> blurs;
  std::vector<uint32_t> unbuilt;
};

}  // namespace velra::test
