// The screen texture blend pass: resources made on the first run only, the
// frame's capture into the pass's texture, the two textures and their
// samplers, the strength in c30 and the blended quad.
#include <vector>

#include "core/engine/shader_state.h"
#include "render/render_passes/screen_pass_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

constexpr uint32_t kSecondTexture = 0x8346AE78, kStrength = 0x8346AE80;
// The texture header and the word that points to it after a run lie 52 bytes apart.
constexpr uint32_t kScreenTexture = 0x8346AE40, kScreenTextureWord = 0x8346AE74;
constexpr uint32_t kDeclaration = 0x8346AE7C;
// These two words follow the seven strip shader slots at 0x83984EE0: 7 * 4 = 0x1C.
constexpr uint32_t kVertexShader = 0x83984EFC, kPixelShader = 0x83984F00;
constexpr uint32_t kBooleanWord = game::engine::kShaderStateCache + 2528;
constexpr uint32_t kSecond = 0x83E00000;
constexpr float kZero = 0.125f;  // the image's zero, distinct from 0 here

class TextureBlendPassTest : public ScreenPassTest {
 protected:
  void SetUp() override {
    ScreenPassTest::SetUp();
    put_u16(0x821E3D8C, 0xFF);  // the declaration's element list: the end marker
    put_f32(0x823E9434, kZero);
    put_u32(kSecondTexture, kSecond);
    put_f32(kStrength, 0.6f);
  }
  // Empties the state list but not the call log, so a test that runs the pass twice clears the log
  // in between.
  void run() {
    states.clear();
    sub_82554500(ctx, base);
  }
};

TEST_F(TextureBlendPassTest, TheFirstRunMakesTheResourcesAndALaterRunNone) {
  run();
  const auto vertex = d3d::CallLog().records("CreateVertexShader");
  const auto pixels = d3d::CallLog().records("CreatePixelShader");
  ASSERT_EQ(vertex.size(), 1u);
  ASSERT_EQ(pixels.size(), 1u);
  EXPECT_EQ(vertex[0].args[0], 0x821E4838u);
  EXPECT_EQ(pixels[0].args[0], 0x821E4928u);
  EXPECT_EQ(count("CreateVertexDeclaration"), 1u);
  EXPECT_EQ(u32(kVertexShader), vertex[0].args[1]);
  EXPECT_EQ(u32(kPixelShader), pixels[0].args[1]);
  EXPECT_NE(u32(kDeclaration), 0u);
  EXPECT_EQ(u32(kScreenTextureWord), kScreenTexture);
  const uint32_t size = u32(kScreenTexture + 36);  // fetch word 2: width - 1, height - 1
  // Two 13-bit fields, the width in the low one: 1279 stands for 1280 and 719 for 720.
  EXPECT_EQ(size & 0x1FFF, 1279u);
  EXPECT_EQ((size >> 13) & 0x1FFF, 719u);

  const uint32_t pool_next = u32(0x834561F8);
  d3d::CallLog().clear();
  run();
  EXPECT_EQ(
      count("CreateVertexShader") + count("CreatePixelShader") + count("CreateVertexDeclaration"),
      0u);
  EXPECT_EQ(u32(0x834561F8), pool_next) << "the pool is neither rewound nor used again";
  // The capture and the draw are repeated on a later run, unlike the creation.
  EXPECT_EQ(count("Resolve"), 1u);
  EXPECT_EQ(count("BeginVertices"), 1u);
}

TEST_F(TextureBlendPassTest, TheFrameCopyAndTheSecondTextureAreBlendedOverTheFrame) {
  // Runs ahead with its calls dropped from the log, so the exact lists below hold those of run()
  // alone.
  sub_82554428(ctx, base);
  d3d::CallLog().clear();
  // Starts at 1 so that the change to 0, and the one call that goes with it, can be seen.
  put_u32(kBooleanWord, 1);
  run();
  EXPECT_EQ(u32(kBooleanWord), 0u);
  EXPECT_EQ(count("SetVertexShaderConstantB"), 1u);
  const auto resolves = args("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  expect_capture(resolves[0], kScreenTexture);

  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {56, 0}, {96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}}));
  // The last argument is a single bit, one place lower for the next sampler: 43 for sampler 0, 42
  // for sampler 1.
  EXPECT_EQ(args("SetTexture"), (Calls{{kDevice, 0, kScreenTexture, uint64_t{1} << 43},
                                       {kDevice, 1, kSecond, uint64_t{1} << 42}}));
  // Both samplers clamped with mip filter 1; point filters for the draw,
  // linear after it.
  for (uint32_t sampler = 0; sampler < 2; ++sampler) {
    SCOPED_TRACE(sampler);
    // Sampler words are 24 bytes apart. Two 3-bit address modes start at bit 10, both 2, which
    // makes 2 + 16 = 18.
    EXPECT_EQ((u32(kDevice + 1024 + 24 * sampler) >> 10) & 0x3F, 2u | (2u << 3));
    EXPECT_EQ((u32(kDevice + 1024 + 24 * sampler + 12) >> 23) & 3, 1u);
  }
  EXPECT_EQ(args("SetMagFilter"),
            (Calls{{kDevice, 0, 0}, {kDevice, 1, 0}, {kDevice, 0, 1}, {kDevice, 1, 1}}));
  EXPECT_EQ(args("SetMinFilter"),
            (Calls{{kDevice, 0, 0}, {kDevice, 1, 0}, {kDevice, 0, 1}, {kDevice, 1, 1}}));
  EXPECT_EQ(u32(kDevice + 11536), u32(kDeclaration));

  EXPECT_EQ(pixel(30, 0), 0.6f);
  for (uint32_t lane = 1; lane < 4; ++lane) EXPECT_EQ(pixel(30, lane), kZero) << lane;
  // c30 lies in group 30 / 4 = 7, hence bit 63 - 7 = 56.
  EXPECT_NE(u64(kDevice + 8) & (uint64_t{1} << 56), 0u);

  const auto begins = args("BeginVertices");
  ASSERT_EQ(begins.size(), 1u);
  // Leaves out the device in front and the block's address behind; what remains includes 4
  // vertices of 20 bytes, five floats each.
  EXPECT_EQ(std::vector<uint64_t>(begins[0].begin() + 1, begins[0].begin() + 4),
            (std::vector<uint64_t>{13, 4, 20}));
  const uint32_t v = static_cast<uint32_t>(begins[0][4]);
  // The fields are x, y, z, u, v, and the corners span the whole of clip space. The pass loads its
  // zero from the image, so z and the low u and v come out as 0.125 here.
  const float quad[4][5] = {{-1, 1, kZero, kZero, kZero},
                            {-1, -1, kZero, kZero, 1},
                            {1, -1, kZero, 1, 1},
                            {1, 1, kZero, 1, kZero}};
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(f32(v + 4 * i), quad[i / 5][i % 5]) << i;
}

TEST_F(TextureBlendPassTest, NoSecondTextureAndAnyStrengthStillDraw) {
  put_u32(kSecondTexture, 0);
  // The strength reaches c30.x unclamped and a null texture is still bound: neither value switches
  // the pass off.
  put_f32(kStrength, -2.0f);
  run();
  EXPECT_EQ(args("SetTexture").at(1), (std::vector<uint64_t>{kDevice, 1, 0, uint64_t{1} << 42}));
  EXPECT_EQ(pixel(30, 0), -2.0f);
  EXPECT_EQ(count("BeginVertices"), 1u);
}

TEST_F(TextureBlendPassTest, WithoutVertexRoomTheFiltersAreNotGivenBack) {
  // Leaves the vertex request without room. The capture comes earlier and still happens, the
  // opening filter calls are not followed by the closing ones, and the write pointer stays at
  // kCommands.
  d3d::device_record(base, kDevice).command_reset = 0;
  run();
  EXPECT_EQ(count("Resolve"), 1u);
  EXPECT_EQ(args("SetMagFilter"), (Calls{{kDevice, 0, 0}, {kDevice, 1, 0}}));
  EXPECT_EQ(uint32_t{d3d::device_record(base, kDevice).command_write}, kCommands);
}

}  // namespace
}  // namespace velra::test
