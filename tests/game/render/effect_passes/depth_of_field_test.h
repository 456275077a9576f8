// DepthOfFieldTest: a device with a command buffer, the render context, the
// display size, the image constants the depth-of-field passes read, and the
// blur passes they ran, read back from the Direct3D call log.
#pragma once

#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "core/engine/shader_state.h"
#include "render/effect_passes/depth_of_field.h"

namespace velra::test {

namespace ep = game::effect_passes;

// One separable blur pass as the log shows it: the texture it sampled, the
// texture it resolved into, the surface it drew into, the pixel shader bound
// for its draw and its tap count.
struct BlurCall {
  uint32_t source, destination, target, shader, taps;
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
  }
  // Empties the call log before a run; the pixel shader bound until then is
  // where the run's shader tracking starts.
  void clear_calls() {
    platform::d3d::CallLog().clear();
    shader_before =
        game::engine::shader_cache(base, game::engine::kShaderStateCache).bound_pixel_shader;
  }
  // The blur passes since clear_calls(): each reads the size of its source
  // (level 0), binds sampler 0 to it, draws into render target 0 and resolves
  // that surface into its destination.
  std::vector<BlurCall> blurs() const {
    std::vector<BlurCall> out;
    uint32_t pixel = shader_before, target = 0, taps = 0;
    bool open = false;
    BlurCall pass{};
    for (const auto& r : platform::d3d::CallLog().records()) {
      if (r.name == "SetPixelShader") pixel = static_cast<uint32_t>(r.args[1]);
      if (r.name == "SetRenderTarget" && r.args[1] == 0) target = static_cast<uint32_t>(r.args[2]);
      if (r.name == "SetVertexShaderConstantF" && r.args[1] == 200)
        taps = static_cast<uint32_t>(r.args[3]);
      if (r.name == "GetLevelDesc" && r.args[1] == 0 && !open) {
        open = true;
        taps = 0;
        pass = {static_cast<uint32_t>(r.args[0]), 0, target, 0, 0};
      }
      if (r.name == "Resolve" && open) {
        open = false;
        pass.destination = static_cast<uint32_t>(r.args[3]);
        pass.shader = pixel;
        pass.taps = taps;
        out.push_back(pass);
      }
    }
    return out;
  }

  ep::DepthOfFieldResources& resources() { return ep::dof_resources(base); }
  // The pixel-shader constant register as four floats.
  std::vector<float> pixel_constant(uint32_t index) {
    const uint32_t at = kDevice + 5888 + 16 * index;
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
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

  uint32_t shader_before = 0;
};

}  // namespace velra::test
