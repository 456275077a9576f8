// The frame-end screen filter: which request bits run the filter and the
// closing scene-texture resolve, the matrix constants of the filter modes,
// the capture into the filter's pool texture and its blended quad, and the
// one-time creation (whose frame draws with the plain shader).
#include <vector>

#include "core/engine/shader_state.h"
#include "render/render_passes/screen_pass_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

constexpr uint32_t kFlags = 0x83984EA8;
constexpr uint32_t kMode = 0x83459AC4;
constexpr uint32_t kVertexShader = 0x83984E94;
constexpr uint32_t kPlainShader = 0x83984E98, kMatrixShader = 0x83984E9C;
constexpr uint32_t kDeclaration = 0x83459AC0;
constexpr uint32_t kFilterTexture = 0x83459A48;
constexpr uint32_t kTextureWord = 0x83459A7C;
constexpr uint32_t kMatrix = 0x82E28120, kInverse = 0x83C225A0;
constexpr uint32_t kBoundPixelShader = game::engine::kShaderStateCache + 2544;
constexpr uint32_t kBooleanWord = game::engine::kShaderStateCache + 2528;
constexpr uint32_t kScene0 = 0x83E00000, kScene1 = 0x83E00100;
constexpr uint64_t kC24ToC27 = uint64_t{1} << 57, kC28ToC31 = uint64_t{1} << 56;

class FrameEndFilterTest : public ScreenPassTest {
 protected:
  void SetUp() override {
    ScreenPassTest::SetUp();
    put_u16(0x821E910C, 0xFF);  // the declaration's element list: the end marker
    put_u32(kContext + 1268, kScene0);
    put_u32(kContext + 1272, kScene1);
    put_u32(kContext + 1276, 1);
    // Mode M: first row (2^(M-1), M, 0, 0), c30 floats 10 + M and 20 + M; the
    // other rows of the filter matrix are the identity's.
    for (uint32_t m = 0; m < 6; ++m) {
      put_f32(0x82B8CDC0 + 16 * m, a(m));
      put_f32(0x82B8CDC0 + 16 * m + 4, static_cast<float>(m));
      put_f32(0x82B8CE20 + 4 * m, 10.0f + m);
      put_f32(0x82B8CE38 + 4 * m, 20.0f + m);
    }
    for (uint32_t row = 1; row < 4; ++row) put_f32(kMatrix + 16 * row + 4 * row, 1.0f);
  }
  static float a(uint32_t m) { return static_cast<float>(1u << m) / 2.0f; }

  // The filter's resources made already, as after its first frame.
  void create() {
    sub_8254A6B0(ctx, base);
    d3d::CallLog().clear();
  }
  void run(uint32_t flags, uint32_t mode) {
    put_u32(kFlags, flags);
    put_u32(kMode, mode);
    states.clear();
    sub_8254B718(ctx, base);
  }
  std::vector<uint64_t> resolved() const {
    std::vector<uint64_t> out;
    for (const auto& r : d3d::CallLog().records("Resolve")) out.push_back(r.args[3]);
    return out;
  }
};

TEST_F(FrameEndFilterTest, RequestBitsGateTheFilterAndTheClosingResolve) {
  struct Case {
    const char* name;
    uint32_t flags, mode;
    std::vector<uint64_t> resolves;
    bool draws;
  } cases[] = {
      {"no request", 0, 2, {}, false},
      {"bit 0x8000 alone", 0x8000, 2, {}, false},
      {"filter off", 0x4000, 0, {kScene1}, false},
      {"filter", 0x4000, 2, {kFilterTexture, kScene1}, true},
      {"filter without the closing resolve", 0xC000, 2, {kFilterTexture}, true},
      {"mode past the tables", 0x4000, 6, {kScene1}, false},
      {"mode past the tables, no closing resolve", 0xC000, 6, {}, false},
  };
  create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d3d::CallLog().clear();
    run(c.flags, c.mode);
    EXPECT_EQ(resolved(), c.resolves);
    EXPECT_EQ(count("BeginVertices"), c.draws ? 1u : 0u);
    EXPECT_EQ(states.empty(), !c.draws);
  }
}

TEST_F(FrameEndFilterTest, MatrixModesHandTheInverseOfTheirMatrixToThePixelShader) {
  create();
  for (uint32_t m = 2; m < 6; ++m) {
    SCOPED_TRACE(m);
    d3d::device_record(base, kDevice).constant_dirty = 0;
    run(0xC000, m);
    // The mode's row replaces the first row; the inverse of
    // [[a, m, 0, 0], I...] has the first row (1/a, -m/a, 0, 0).
    EXPECT_EQ(f32(kMatrix), a(m));
    EXPECT_EQ(f32(kMatrix + 4), static_cast<float>(m));
    const float first[4] = {1.0f / a(m), -static_cast<float>(m) / a(m), 0.0f, 0.0f};
    for (uint32_t row = 0; row < 4; ++row) {
      for (uint32_t lane = 0; lane < 4; ++lane) {
        const float expected = row == 0 ? first[lane] : (row == lane ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(f32(kInverse + 16 * row + 4 * lane), expected) << row << "," << lane;
        EXPECT_FLOAT_EQ(pixel(25 + row, lane), expected) << "c" << 25 + row << "." << lane;
      }
    }
    EXPECT_EQ(pixel(29, 0), a(m));
    EXPECT_EQ(pixel(29, 1), static_cast<float>(m));
    EXPECT_EQ(pixel(30, 0), 1.0f);
    EXPECT_EQ(pixel(30, 1), 10.0f + m);
    EXPECT_EQ(pixel(30, 2), 20.0f + m);
    EXPECT_EQ(pixel(30, 3), 0.0f);
    EXPECT_EQ(u64(kDevice + 8) & (kC24ToC27 | kC28ToC31), kC24ToC27 | kC28ToC31);
    EXPECT_EQ(u32(kBoundPixelShader), u32(kMatrixShader));
  }

  // Mode 1: the plain shader, no matrix, c30 of mode 1.
  put_f32(kDevice + 5888 + 16 * 29, 99.0f);
  run(0xC000, 1);
  EXPECT_EQ(u32(kBoundPixelShader), u32(kPlainShader));
  EXPECT_EQ(pixel(29, 0), 99.0f);
  EXPECT_EQ(pixel(30, 1), 11.0f);
  EXPECT_EQ(pixel(30, 2), 21.0f);
}

TEST_F(FrameEndFilterTest, TheCaptureUsesTheClearValuesAndTheQuadIsBlendedOverTheFrame) {
  create();
  put_u32(kBooleanWord, 1);
  run(0xC000, 2);
  const auto resolves = args("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  expect_capture(resolves[0], kFilterTexture);
  EXPECT_EQ(u32(kBooleanWord), 0u);
  EXPECT_EQ(count("SetVertexShaderConstantB"), 1u);

  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {56, 0}, {96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}}));
  const auto textures = d3d::CallLog().records("SetTexture");
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0].args,
            (std::vector<uint64_t>{kDevice, 0, kFilterTexture, uint64_t{1} << 43}));
  EXPECT_EQ(u32(kDevice + 11536), u32(kDeclaration));
  EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << 51), 0u);

  const auto begins = d3d::CallLog().records("BeginVertices");
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(std::vector<uint64_t>(begins[0].args.begin() + 1, begins[0].args.begin() + 4),
            (std::vector<uint64_t>{13, 4, 20}));
  const uint32_t v = static_cast<uint32_t>(begins[0].args[4]);
  const float first[5] = {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(f32(v + 4 * i), first[i]) << i;
  // Sampler 0 is given back as wrap addressing, linear filters, mip filter 0.
  EXPECT_EQ((u32(kDevice + 1024) >> 10) & 0x3F, 0u);
  EXPECT_EQ((u32(kDevice + 1024 + 12) >> 23) & 3, 0u);
  EXPECT_EQ(d3d::CallLog().records("SetMagFilter").back().args[2], 1u);

  // Without vertex room the sampler keeps the draw's clamp and mip filter 2.
  d3d::device_record(base, kDevice).command_reset = 0;
  run(0xC000, 2);
  EXPECT_EQ((u32(kDevice + 1024) >> 10) & 0x3F, 2u | (2u << 3));
  EXPECT_EQ((u32(kDevice + 1024 + 12) >> 23) & 3, 2u);
}

TEST_F(FrameEndFilterTest, TheFirstFrameCreatesTheResourcesAndDrawsWithThePlainShader) {
  run(0xC000, 3);
  const auto vertex = d3d::CallLog().records("CreateVertexShader");
  const auto pixels = d3d::CallLog().records("CreatePixelShader");
  ASSERT_EQ(vertex.size(), 1u);
  ASSERT_EQ(pixels.size(), 2u);
  EXPECT_EQ(vertex[0].args[0], 0x821EB758u);
  EXPECT_EQ(pixels[0].args[0], 0x821EB848u);
  EXPECT_EQ(pixels[1].args[0], 0x821EBA00u);
  EXPECT_EQ(count("CreateVertexDeclaration"), 1u);
  EXPECT_NE(u32(kVertexShader), 0u);
  EXPECT_NE(u32(kDeclaration), 0u);
  EXPECT_EQ(u32(kTextureWord), kFilterTexture);
  const uint32_t size = u32(kFilterTexture + 36);  // fetch word 2: width - 1, height - 1
  EXPECT_EQ(size & 0x1FFF, 1279u);
  EXPECT_EQ((size >> 13) & 0x1FFF, 719u);
  // Creation turned the mode off before it was read again: mode 0's draw.
  EXPECT_EQ(u32(kMode), 0u);
  EXPECT_EQ(u32(kBoundPixelShader), u32(kPlainShader));
  EXPECT_EQ(pixel(30, 1), 10.0f);
  EXPECT_EQ(resolved(), (std::vector<uint64_t>{kFilterTexture}));

  d3d::CallLog().clear();
  run(0xC000, 3);
  EXPECT_EQ(
      count("CreateVertexShader") + count("CreatePixelShader") + count("CreateVertexDeclaration"),
      0u);
  EXPECT_EQ(u32(kBoundPixelShader), u32(kMatrixShader));
  EXPECT_EQ(pixel(30, 1), 13.0f);
}

}  // namespace
}  // namespace velra::test
