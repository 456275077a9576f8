// The six-pair shader selection callback: the pair of each index, the mode
// value in c200 (the image's zero past mode 2 and in the lanes left open),
// c20 of the pairs past 1, and the shared vector in vertex c16 and pixel c11.
#include <vector>

#include "core/engine/shader_state.h"
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

constexpr uint32_t kSet = 0x83230000;
constexpr uint32_t kSharedVector = 0x83DC6430;
constexpr uint32_t kFlagValue = 0x821CE5A0;
constexpr uint32_t kBoundVertexShader = game::engine::kShaderStateCache + 2540;
constexpr uint32_t kBoundPixelShader = game::engine::kShaderStateCache + 2544;
constexpr float kZero = 0.125f;  // the image's zero, distinct from 0 here

class ShaderPairSelectionTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    for (uint32_t i = 0; i < 6; ++i) {
      put_u32(kSet + 128 + 4 * i, vertex_shader(i));
      put_u32(kSet + 152 + 4 * i, pixel_shader(i));
    }
    put_f32(0x823E9434, kZero);
    put_f32(kFlagValue, 0.75f);
    for (uint32_t lane = 0; lane < 4; ++lane) put_f32(kSharedVector + 4 * lane, 5.0f + lane);
  }
  static uint32_t vertex_shader(uint32_t i) { return 0x83240000 + 0x100 * i; }
  static uint32_t pixel_shader(uint32_t i) { return 0x83250000 + 0x100 * i; }
  void select(uint32_t pair, uint32_t mode, uint32_t flag = 0, int32_t n = 0) {
    ctx.r3 = kSet;
    ctx.r4 = pair;
    ctx.r5 = mode;
    ctx.r6 = flag;
    ctx.r7 = static_cast<uint32_t>(n);
    sub_8254A420(ctx, base);
  }
  std::vector<float> constant(uint32_t offset, uint32_t reg) const {
    std::vector<float> lanes;
    for (uint32_t lane = 0; lane < 4; ++lane)
      lanes.push_back(f32(kDevice + offset + 16 * reg + 4 * lane));
    return lanes;
  }
  std::vector<float> pixel(uint32_t reg) const { return constant(5888, reg); }
  std::vector<float> vertex(uint32_t reg) const { return constant(1792, reg); }
  void mark_c20() {
    for (uint32_t lane = 0; lane < 4; ++lane) put_f32(kDevice + 5888 + 16 * 20 + 4 * lane, 99.0f);
  }
};

TEST_F(ShaderPairSelectionTest, ThePairIndexChoosesTheShadersAndWhetherC20IsWritten) {
  for (uint32_t pair = 0; pair < 6; ++pair) {
    SCOPED_TRACE(pair);
    mark_c20();
    select(pair, 0, 1, -3);
    EXPECT_EQ(u32(kBoundVertexShader), vertex_shader(pair));
    EXPECT_EQ(u32(kBoundPixelShader), pixel_shader(pair));
    if (pair < 2) {
      EXPECT_EQ(pixel(20), (std::vector<float>{99, 99, 99, 99})) << "left as it was";
    } else {
      EXPECT_EQ(pixel(20), (std::vector<float>{0.75f, -3.0f, kZero, kZero}));
    }
  }
  // Past the six pairs: pixel shader 0, the vertex shader stays, c20 written
  // with the image's zero for a clear flag.
  d3d::CallLog().clear();
  select(6, 0, 0, 12);
  EXPECT_EQ(u32(kBoundVertexShader), vertex_shader(5));
  EXPECT_TRUE(d3d::CallLog().records("SetVertexShader").empty());
  ASSERT_EQ(d3d::CallLog().records("SetPixelShader").size(), 1u);
  EXPECT_EQ(d3d::CallLog().records("SetPixelShader")[0].args[1], 0u);
  EXPECT_EQ(pixel(20), (std::vector<float>{kZero, 12.0f, kZero, kZero}));
}

TEST_F(ShaderPairSelectionTest, TheModeGoesToC200WithTheImagesZeroInTheOpenLanes) {
  struct Case {
    uint32_t mode;
    float m;
  } cases[] = {{0, kZero}, {1, 1.0f}, {2, 1.0f}, {3, kZero}, {0xFFFFFFFF, kZero}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    for (uint32_t lane = 0; lane < 4; ++lane) put_f32(kDevice + 1792 + 16 * 200 + 4 * lane, 99.0f);
    d3d::device_record(base, kDevice).dirty_a = 0;
    d3d::device_record(base, kDevice).constant_dirty = 0;
    select(0, c.mode);
    EXPECT_EQ(vertex(200), (std::vector<float>{c.m, kZero, kZero, kZero}));
    // c200 in bit 13, c16 in bit 59; pixel c11 in bit 61.
    EXPECT_EQ(u64(kDevice), (uint64_t{1} << 13) | (uint64_t{1} << 59));
    EXPECT_EQ(u64(kDevice + 8), uint64_t{1} << 61);
    EXPECT_EQ(vertex(16), (std::vector<float>{5, 6, 7, 8}));
    EXPECT_EQ(pixel(11), (std::vector<float>{5, 6, 7, 8}));
  }
}

}  // namespace
}  // namespace velra::test
