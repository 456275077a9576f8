// ScreenPassTest: the render-pass device and context for the full-screen
// passes that capture the frame: a render-texture pool, the display size,
// distinct clear values in the context's clear block, and short readers of
// the Direct3D call log and the pixel constants.
#pragma once

#include <string_view>
#include <vector>

#include "render_pass_test.h"

namespace velra::test {

class ScreenPassTest : public RenderPassTest {
 protected:
  using Calls = std::vector<std::vector<uint64_t>>;
  static constexpr float kClearDepth = 0.5f;
  static constexpr uint32_t kClearStencil = 7;

  void SetUp() override {
    RenderPassTest::SetUp();
    put_u32(0x833B89A0, 0xA0000000);  // the render-texture pool's block
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u32(kContext + 1248, 0xFF102030);
    put_f32(kContext + 1252, kClearDepth);
    put_u32(kContext + 1256, kClearStencil);
  }

  size_t count(std::string_view name) const {
    return platform::d3d::CallLog().records(name).size();
  }
  Calls args(std::string_view name) const {
    Calls out;
    for (const auto& r : platform::d3d::CallLog().records(name)) out.push_back(r.args);
    return out;
  }
  float pixel(uint32_t reg, uint32_t lane) const {
    return f32(kDevice + 5888 + 16 * reg + 4 * lane);
  }
  // A resolve of render target 0 into `texture` with the context's clear
  // values (its float4 colour on the stack).
  void expect_capture(const std::vector<uint64_t>& r, uint32_t texture) const {
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(std::vector<uint64_t>(r.begin(), r.begin() + 7),
              (std::vector<uint64_t>{kDevice, 0, 0, texture, 0, 0, 0}));
    EXPECT_NE(r[7], 0u) << "the clear colour as a float4";
    EXPECT_EQ(r[8], platform::d3d::float_bits(kClearDepth));
    EXPECT_EQ(r[9], kClearStencil);
    EXPECT_EQ(r[10], 0u);
  }
};

}  // namespace velra::test
