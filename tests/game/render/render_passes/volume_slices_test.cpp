// The volume slice pass: set-up once, the fade and the drift vector, the
// slices drawn into the off-screen target, the filter stages and the
// composite, and the render context's clear record kept on every path.
#include "ppc/unbuilt_routine.h"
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
    previous_ =
        velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
          unbuilt.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
        });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer(previous_);
    RenderPassTest::TearDown();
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

  std::vector<std::array<uint32_t, 4>> unbuilt;

 private:
  velra::game::UnbuiltObserver previous_;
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
  run();
  // Set-up: four shaders, the texture object and the surface behind a
  // 1280 x 720 colour surface (16 x 720 x 320 / 5120 = 720 tiles).
  EXPECT_EQ(CallLog().records("CreateVertexShader").size(), 2u);
  EXPECT_EQ(CallLog().records("CreatePixelShader").size(), 2u);
  EXPECT_EQ(u32(kBlock), kTextureObject);
  const auto created = CallLog().records("CreateRenderTarget");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].args[0], 480u);
  EXPECT_EQ(created[0].args[1], 240u);
  EXPECT_EQ(created[0].args[4], 720u);
  const uint32_t surface = u32(kSurfaceWord);
  ASSERT_NE(surface, 0u);

  const auto targets = CallLog().records("SetRenderTarget");
  ASSERT_GE(targets.size(), 2u);
  EXPECT_EQ(targets[0].args[2], surface);
  EXPECT_EQ(last_target(), 0x83229000u) << "the frame's targets are bound again";
  const auto clears = CallLog().records("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 15u);
  const uint32_t rect = clears[0].args[2];
  EXPECT_EQ((std::vector<uint32_t>{u32(rect), u32(rect + 4), u32(rect + 8), u32(rect + 12)}),
            (std::vector<uint32_t>{0, 0, 480, 240}));

  // Samplers 2 and 3 without textures are bound as none; the slices are drawn.
  const auto textures = CallLog().records("SetTexture");
  ASSERT_GE(textures.size(), 5u);
  EXPECT_EQ(textures[2].args, (std::vector<uint64_t>{kDevice, 2, 0, uint64_t{1} << 41}));
  EXPECT_EQ(textures[3].args, (std::vector<uint64_t>{kDevice, 3, 0, uint64_t{1} << 40}));
  EXPECT_EQ(textures[4].args,
            (std::vector<uint64_t>{kDevice, 0, kTextureObject, uint64_t{1} << 43}));
  const std::vector<SamplerCall> through_context{{2, 1, 2}, {3, 1, 0}, {3, 2, 0}, {0, 5, 1},
                                                 {0, 1, 2}, {0, 2, 2}, {0, 5, 1}, {0, 6, 1}};
  EXPECT_EQ(context_samplers, through_context);
  EXPECT_EQ((u32(kDevice + 1024 + 24 * 3) >> 16) & 7, 0u) << "sampler 3 address W";
  EXPECT_EQ((u32(kDevice + 1024 + 12) >> 23) & 3, 1u) << "sampler 0 mip filter";

  const auto begins = CallLog().records("BeginVertices");
  ASSERT_EQ(begins.size(), 2u);
  EXPECT_EQ(begins[0].args[1], 13u);
  EXPECT_EQ(begins[0].args[2], 8u) << "two quads";
  EXPECT_EQ(begins[0].args[3], 12u);
  const uint32_t vertices = begins[0].args[4];
  for (uint32_t v = 0; v < 8; ++v) {
    EXPECT_EQ(bytes(vertices + 12 * v, 12), bytes(kQuads + 16 * v, 12)) << "vertex " << v;
  }
  EXPECT_EQ(begins[1].args[2], 4u);
  EXPECT_EQ(begins[1].args[3], 20u);
  const uint32_t quad = begins[1].args[4];
  EXPECT_EQ(f32(quad), -1.0f);
  EXPECT_EQ(f32(quad + 4), 1.0f);
  EXPECT_EQ(f32(quad + 40 + 12), 1.0f) << "bottom right u";
  EXPECT_EQ(f32(quad + 40 + 16), 1.0f) << "bottom right v";

  const auto resolves = CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[3], kTextureObject);
  ASSERT_EQ(unbuilt.size(), 2u);
  EXPECT_EQ(unbuilt[0],
            (std::array<uint32_t, 4>{0x8253EFE8, kTextureObject, kTextureObject, surface}));
  EXPECT_EQ(unbuilt[1][0], 0x8253F238u);
  EXPECT_EQ(u32(0x82BDCC30), 2u);
  EXPECT_EQ(states.back(), (std::pair<uint32_t, uint32_t>{76, 1}));
  expect_clear_record_kept();

  CallLog().clear();
  run();
  EXPECT_TRUE(CallLog().records("CreateRenderTarget").empty()) << "made once";
}

TEST_F(VolumeSlicesTest, NoRoomForTheSlicesEndsThePassWithTheClearRecordKept) {
  slices(200);  // 800 vertices of 12 bytes: more than the command buffer holds
  device_record(base, kDevice).command_limit = kCommands + 0x1000;
  run();
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_TRUE(unbuilt.empty()) << "no blur";
  EXPECT_EQ(CallLog().records("BeginVertices").size(), 1u) << "no composite";
  EXPECT_EQ(last_target(), 0x83229000u);
  expect_clear_record_kept();
}

}  // namespace
