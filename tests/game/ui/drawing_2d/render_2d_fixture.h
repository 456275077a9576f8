// Render2DTest: GameTest with a GPU device behind the render context, helpers
// for texture headers of a given size and for the Direct3D call log, and a
// record of the calls of routines not translated yet.
#pragma once

#include <string>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/text_layout.h"

namespace velra::test {

class Render2DTest : public GameTest {
 protected:
  static constexpr uint32_t kDevice = 0x83E30000;
  static constexpr uint32_t kVertices = 0x83E40000;
  static constexpr uint32_t kCommand = 0x83E41000;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(game::drawing_2d::kRenderContext + 72, kDevice);
    put_f32(game::drawing_2d::kUnitValue, 1.0f);
    put_f32(game::drawing_2d::kZeroValue, 0.0f);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      unbuilt.push_back({address, c});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // A one-level texture header of width x height at `at`.
  void put_texture(uint32_t at, uint32_t width, uint32_t height) {
    put_u32(at + 32, 6);
    put_u32(at + 36, (width - 1) | (height - 1) << 13);
  }
  std::vector<platform::d3d::CallRecord> log(std::string_view name) const {
    std::vector<platform::d3d::CallRecord> out;
    for (const auto& r : platform::d3d::CallLog().records())
      if (r.name == name) out.push_back(r);
    return out;
  }
  // Register and value of every pixel boolean set, in order.
  std::vector<std::pair<uint64_t, uint64_t>> pixel_booleans() const {
    std::vector<std::pair<uint64_t, uint64_t>> out;
    for (const auto& r : log("SetPixelShaderConstantB")) out.push_back({r.args[1], r.args.back()});
    return out;
  }
  float vf(uint32_t vertex, uint32_t offset, uint32_t stride = 32) const {
    return f32(kVertices + stride * vertex + offset);
  }

  struct Call {
    uint32_t address;
    PPCContext regs;
  };
  std::vector<Call> unbuilt;
};

}  // namespace velra::test
