// OffscreenPassTest: the render-pass device and context with an off-screen
// target object in guest memory, the frame's viewport, and a record of the
// unbuilt routines the stages reach (camera slot evaluation and the view
// builders of the scene timeline player).
#pragma once

#include <vector>

#include "ppc/unbuilt_routine.h"
#include "render_pass_test.h"

namespace velra::test {

class OffscreenPassTest : public RenderPassTest {
 protected:
  static constexpr uint32_t kFrameColour = 0x83229000;
  static constexpr uint32_t kCurrentSlot = 0x839BC4B8;
  static constexpr uint32_t kEvaluateSlot = 0x824187E0;
  const std::vector<uint32_t> before_{10, 20, 640, 360, 0x3E800000, 0x3F400000};

  struct Reached {
    uint32_t address;
    PPCContext ctx;
  };

  void SetUp() override {
    RenderPassTest::SetUp();
    put_viewport(10, 20, 640, 360, 0.25f, 0.75f);
    put_u32(kCurrentSlot, 3);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      reached.push_back({address, c});
    });
    platform::d3d::CallLog().clear();
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    RenderPassTest::TearDown();
  }
  // The slots the stages evaluated, in order.
  std::vector<uint32_t> evaluated() const {
    std::vector<uint32_t> slots;
    for (const auto& r : reached)
      if (r.address == kEvaluateSlot) slots.push_back(guest::r32(r.ctx.r4));
    return slots;
  }
  uint32_t last_target() const {
    return static_cast<uint32_t>(
        platform::d3d::CallLog().records("SetRenderTarget").back().args[2]);
  }
  std::vector<uint64_t> last_viewport_set() const {
    const auto args = platform::d3d::CallLog().records("SetViewport").back().args;
    return {args.begin() + 2, args.end()};
  }
  // Vertex boolean 65 values set, in order.
  std::vector<uint64_t> boolean65() const {
    std::vector<uint64_t> values;
    for (const auto& r : platform::d3d::CallLog().records("SetVertexShaderConstantB"))
      if (r.args[1] == 65) values.push_back(r.args[3]);
    return values;
  }
  std::vector<uint64_t> resolve(size_t i) const {
    return platform::d3d::CallLog().records("Resolve").at(i).args;
  }
  void put_matrix(uint32_t at, const float (&m)[16]) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, m[i]);
  }
  std::vector<float> matrix(uint32_t at) const {
    std::vector<float> m;
    for (uint32_t i = 0; i < 16; ++i) m.push_back(f32(at + 4 * i));
    return m;
  }

  std::vector<Reached> reached;
};

}  // namespace velra::test
