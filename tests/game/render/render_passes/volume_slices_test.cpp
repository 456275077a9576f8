// The volume slice pass: set-up once, the fade and the drift vector, the
// slices drawn into the off-screen target, the filter stages and the
// composite, and the render context's clear record kept on every path.
#include <array>
#include <string_view>
#include <vector>

#include "render_pass_test.h"

namespace {

using namespace velra::platform::d3d;

constexpr uint32_t kBlock = 0x834567D4;
constexpr uint32_t kFadeLength = kBlock + 4, kCountdown = kBlock + 8;
constexpr uint32_t kFadeStart = 0x834599E0, kDriftStep = 0x834599F0, kColour = 0x83459A00;
constexpr uint32_t kFadeEnd = 0x83459A30;
constexpr uint32_t kSurfaceWord = 0x83459A20;
constexpr uint32_t kTextureObject = 0x834567A0;
constexpr uint32_t kDrift = 0x83DC9D30;
constexpr uint32_t kPause = 0x833B74B1;
constexpr uint32_t kQuads = 0x834567E0;
constexpr uint32_t kClearRecord = 0x83DC4EE8 + 1236;
constexpr uint32_t kBlurSource = 0x83456398;
constexpr uint32_t kBlurMode = 0x82BDCC30, kBlurDeviation = 0x82BDCC34, kBlurSpread = 0x82BDCC38;
constexpr uint32_t kDeviationSource = 0x823BD028;
constexpr uint32_t kFrameColour = 0x83229000;

class VolumeSlicesTest : public velra::test::RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    for (uint32_t microcode : {0x821EBEB0u, 0x821EC098u, 0x821EC188u, 0x821EC4A8u}) {
      put_u32(microcode, 0x102A1100);
    }
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    for (uint32_t at : {0x82E27F20u, 0x82E27F60u, 0x839BC250u}) {
      for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    }
    slices(2);
    // The context's clear record, which the pass must give back unchanged.
    for (uint32_t i = 0; i < 6; ++i) put_u32(kClearRecord + 4 * i, 0xC1EA0000 + i);
  }
  void slices(uint32_t n) {
    put_u32(0x82B8CE50, n);
    put_u32(0x82B8CE54, n);
  }
  void put_vec(uint32_t at, std::array<float, 4> v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(at + 4 * i, v[i]);
  }
  std::array<float, 4> vec(uint32_t at) const {
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  }
  void run() { sub_82546F68(ctx, base); }
  void expect_clear_record_kept() const {
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(u32(kClearRecord + 4 * i), 0xC1EA0000 + i) << "clear record word " << i;
    }
  }
  // The render target bound last.
  uint32_t last_target() const { return CallLog().records("SetRenderTarget").back().args[2]; }
  // The position in the call log of the last call of a routine.
  static size_t last_position(std::string_view name) {
    const auto all = CallLog().records();
    size_t at = all.size();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].name == name) at = i;
    return at;
  }
  // The argument in one slot of every call of a routine.
  static std::vector<uint64_t> first_args(std::string_view name, size_t slot) {
    std::vector<uint64_t> args;
    for (const auto& r : CallLog().records(name)) args.push_back(r.args[slot]);
    return args;
  }
};

TEST_F(VolumeSlicesTest, FadeMovesFromColourAToColourBInUnpausedFrames) {
  struct Case {
    const char* name;
    uint32_t length, left;
    bool paused;
    uint32_t left_after;
    std::array<float, 4> colour;
  };
  const std::array<float, 4> a{1, 0, 0, 1}, b{0, 1, 0, 0.5f}, current{9, 9, 9, 9};
  const Case cases[] = {
      {"length 1 reaches B in one frame", 1, 1, false, 0, b},
      {"a quarter of the way", 4, 4, false, 3, {0.75f, 0.25f, 0, 0.875f}},
      {"paused: not advanced", 4, 4, true, 4, a},
      {"no fade: colour kept", 4, 0, false, 0, current},
  };
  for (const Case& c : cases) {
    put_vec(kFadeStart, a);
    put_vec(kFadeEnd, b);
    put_vec(kColour, current);
    put_u32(kFadeLength, c.length);
    put_u32(kCountdown, c.left);
    put_u8(kPause, c.paused ? 1 : 0);
    run();
    EXPECT_EQ(u32(kCountdown), c.left_after) << c.name;
    EXPECT_EQ(vec(kColour), c.colour) << c.name;
    EXPECT_EQ(vec(kDevice + 5888 + 16 * 30), c.colour) << c.name << ": pixel c30";
  }
}

TEST_F(VolumeSlicesTest, DriftStartsAtZeroAndGrowsOnlyInUnpausedFrames) {
  put_vec(kDrift, {5, 5, 5, 5});  // not initialised yet: replaced by zero
  put_vec(kDriftStep, {1, 2, 3, 0.5f});
  run();
  EXPECT_EQ(vec(kDrift), (std::array<float, 4>{1, 2, 3, 0.5f}));
  put_u8(kPause, 1);
  run();
  EXPECT_EQ(vec(kDrift), (std::array<float, 4>{1, 2, 3, 0.5f}));
  put_u8(kPause, 0);
  run();
  EXPECT_EQ(vec(kDrift), (std::array<float, 4>{2, 4, 6, 1}));
  EXPECT_EQ(vec(kDevice + 1792 + 16 * 205), (std::array<float, 4>{2, 4, 6, 1}));
}

TEST_F(VolumeSlicesTest, SlicesAreDrawnResolvedBlurredAndAddedOverTheFrame) {
  put_f32(kDeviationSource, 3.0f);
  put_f32(kBlurSpread, 2.0f);
  run();
  // Set-up: four shaders (made before the blur's own set), the texture object
  // and the surface behind a 1280 x 720 colour surface (16 x 720 x 320 / 5120
  // = 720 tiles).
  const auto vertex_shaders = first_args("CreateVertexShader", 0);
  const auto pixel_shaders = first_args("CreatePixelShader", 0);
  ASSERT_GE(vertex_shaders.size(), 2u);
  ASSERT_GE(pixel_shaders.size(), 2u);
  EXPECT_EQ(std::vector<uint64_t>(vertex_shaders.begin(), vertex_shaders.begin() + 2),
            (std::vector<uint64_t>{0x821EBEB0, 0x821EC098}));
  EXPECT_EQ(std::vector<uint64_t>(pixel_shaders.begin(), pixel_shaders.begin() + 2),
            (std::vector<uint64_t>{0x821EC188, 0x821EC4A8}));
  EXPECT_EQ(u32(kBlock), kTextureObject);
  const auto created = CallLog().records("CreateRenderTarget");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].args[0], 480u);
  EXPECT_EQ(created[0].args[1], 240u);
  EXPECT_EQ(created[0].args[4], 720u);
  const uint32_t surface = u32(kSurfaceWord);
  ASSERT_NE(surface, 0u);

  // The slices, then each of the two blur stages, draw into the surface; the
  // frame's targets are bound again after each.
  EXPECT_EQ(
      first_args("SetRenderTarget", 2),
      (std::vector<uint64_t>{surface, kFrameColour, surface, kFrameColour, surface, kFrameColour}));
  const auto clears = CallLog().records("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 15u);
  const uint32_t rect = clears[0].args[2];
  EXPECT_EQ((std::vector<uint32_t>{u32(rect), u32(rect + 4), u32(rect + 8), u32(rect + 12)}),
            (std::vector<uint32_t>{0, 0, 480, 240}));

  // Samplers 2 and 3 without textures are bound as none; the slices are drawn.
  const auto textures = CallLog().records("SetTexture");
  ASSERT_EQ(textures.size(), 7u) << "four for the slices, one per blur stage, the composite's";
  EXPECT_EQ(textures[2].args, (std::vector<uint64_t>{kDevice, 2, 0, uint64_t{1} << 41}));
  EXPECT_EQ(textures[3].args, (std::vector<uint64_t>{kDevice, 3, 0, uint64_t{1} << 40}));
  for (size_t i = 4; i < 7; ++i) {
    EXPECT_EQ(textures[i].args,
              (std::vector<uint64_t>{kDevice, 0, kTextureObject, uint64_t{1} << 43}))
        << "the off-screen texture read by the blur and the composite, " << i;
  }
  const std::vector<SamplerCall> through_context{{2, 1, 2}, {3, 1, 0}, {3, 2, 0}, {0, 5, 1},
                                                 {0, 1, 2}, {0, 2, 2}, {0, 5, 1}, {0, 6, 1}};
  EXPECT_EQ(context_samplers, through_context);
  EXPECT_EQ((u32(kDevice + 1024 + 24 * 3) >> 16) & 7, 0u) << "sampler 3 address W";
  EXPECT_EQ((u32(kDevice + 1024 + 12) >> 23) & 3, 1u) << "sampler 0 mip filter";

  const auto begins = CallLog().records("BeginVertices");
  ASSERT_EQ(begins.size(), 4u) << "the slices, a quad per blur stage, the composite";
  EXPECT_EQ(begins[0].args[1], 13u);
  EXPECT_EQ(begins[0].args[2], 8u) << "two quads";
  EXPECT_EQ(begins[0].args[3], 12u);
  const uint32_t vertices = begins[0].args[4];
  for (uint32_t v = 0; v < 8; ++v) {
    EXPECT_EQ(bytes(vertices + 12 * v, 12), bytes(kQuads + 16 * v, 12)) << "vertex " << v;
  }

  // The slices are resolved into the texture, which both blur stages filter
  // in place (source and destination the texture, size from its level) in
  // mode 2 with the deviation copied; the vertical stage runs last, so c200
  // holds tap 0's offset along y over the texture's 240 rows.
  EXPECT_EQ(first_args("Resolve", 3),
            (std::vector<uint64_t>{kTextureObject, kTextureObject, kTextureObject}));
  EXPECT_EQ(first_args("GetLevelDesc", 0), (std::vector<uint64_t>{kTextureObject, kTextureObject}));
  EXPECT_EQ(u32(kBlurSource), kTextureObject);
  EXPECT_EQ(u32(kBlurMode), 2u);
  EXPECT_EQ(f32(kBlurDeviation), 3.0f);
  EXPECT_EQ(vec(kDevice + 1792 + 16 * 200), (std::array<float, 4>{0, -1.0f / 240 * 2, 0, 0}));

  // The composite, after the blur: one screen quad over the frame.
  EXPECT_GT(last_position("BeginVertices"), last_position("Resolve"));
  EXPECT_EQ(begins[3].args[2], 4u);
  EXPECT_EQ(begins[3].args[3], 20u);
  const uint32_t quad = begins[3].args[4];
  EXPECT_EQ(f32(quad), -1.0f);
  EXPECT_EQ(f32(quad + 4), 1.0f);
  EXPECT_EQ(f32(quad + 20), 1.0f) << "top right x";
  EXPECT_EQ(f32(quad + 20 + 16), 0.0f) << "top right v";
  EXPECT_EQ(f32(quad + 40 + 12), 1.0f) << "bottom right u";
  EXPECT_EQ(f32(quad + 40 + 16), 1.0f) << "bottom right v";
  EXPECT_EQ(states.back(), (std::pair<uint32_t, uint32_t>{76, 1}));
  expect_clear_record_kept();

  CallLog().clear();
  run();
  EXPECT_TRUE(CallLog().records("CreateRenderTarget").empty()) << "made once";
  EXPECT_TRUE(CallLog().records("CreateVertexShader").empty());
}

TEST_F(VolumeSlicesTest, NoRoomForTheSlicesEndsThePassWithTheClearRecordKept) {
  slices(200);  // 800 vertices of 12 bytes: more than the command buffer holds
  device_record(base, kDevice).command_limit = kCommands + 0x1000;
  run();
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_TRUE(CallLog().records("GetLevelDesc").empty()) << "no blur";
  EXPECT_EQ(u32(kBlurSource), 0u);
  EXPECT_EQ(CallLog().records("BeginVertices").size(), 1u) << "no composite";
  EXPECT_EQ(last_target(), kFrameColour);
  expect_clear_record_kept();
}

}  // namespace
