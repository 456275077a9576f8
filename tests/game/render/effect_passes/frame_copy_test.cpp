// Frame copies by mode, the 320 x 180 effect surface behind the display's
// colour buffer in EDRAM, the pool-texture fill that leaves the clear record
// as it found it, and the element look-up of the screens' resource set.
#include "render/effect_passes/frame_copy_test.h"

namespace velra::test {
namespace {

namespace ep = game::effect_passes;

constexpr uint32_t kEffectTexture = 0x834319A8;
constexpr uint32_t kPoolTexture = 0x83E20200;

class FrameCopyTest : public FrameEffectTest {
 protected:
  void SetUp() override {
    FrameEffectTest::SetUp();
    // The effect shader set exists already: its set-up returns at once.
    put_u32(0x8398498C, 0x83E21000);
    put_u32(ep::kEffectShaderSet, kEffectTexture);
    put_u32(0x834319DC, kPoolTexture);
    // The depth-of-field resources and surfaces exist: the depth capture of
    // mode 3 only copies the depth buffer.
    put_u32(0x839849C8, 0x83E21100);
    put_u32(0x839849E0, 1);
  }
  void copy(uint32_t mode) {
    ctx.r3 = mode;
    sub_82532D30(ctx, base);
  }
  void make_surface(uint32_t width, uint32_t height) {
    put_u32(ep::kDisplayWidth, width);
    put_u32(ep::kDisplayHeight, height);
    sub_82532E50(ctx, base);
  }
};

TEST_F(FrameCopyTest, ModesChooseTheTextureTheFrameIsCopiedInto) {
  struct Case {
    uint32_t mode;
    uint32_t texture;  // 0: no colour copy
  } cases[] = {{0, kFrame1}, {2, kFrame1}, {1, kEffectTexture}, {3, 0}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::d3d::CallLog().clear();
    copy(c.mode);
    const auto resolves = calls("Resolve");
    if (c.texture == 0) {
      for (const auto& r : resolves) EXPECT_NE(r.args[1], 0u) << "no colour resolve";
      continue;
    }
    ASSERT_EQ(resolves.size(), 1u);
    EXPECT_EQ(resolve_of(resolves[0]), whole_target_resolve(c.texture));
    EXPECT_EQ(resolves[0].args[5], 0u) << "level 0";
    EXPECT_NE(resolves[0].args[7], 0u) << "the converted clear colour";
  }
  put_u32(kContext + 1276, 0);
  platform::d3d::CallLog().clear();
  copy(0);
  EXPECT_EQ(calls("Resolve").at(0).args[3], kFrame0) << "the current frame texture";
}

TEST_F(FrameCopyTest, EffectSurfaceSitsBehindTheDisplaysColourBuffer) {
  struct Case {
    uint32_t width, height, tiles;
  } cases[] = {{1280, 720, 720}, {1366, 768, 864}, {1280, 721, 736}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    put_u32(ep::kEffectSurface, 0);
    platform::d3d::CallLog().clear();
    make_surface(c.width, c.height);
    const auto made = calls("CreateRenderTarget");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].args[0], 320u);
    EXPECT_EQ(made[0].args[1], 180u);
    EXPECT_EQ(made[0].args[2], 0x18280186u);
    EXPECT_EQ(made[0].args[3], 0u) << "no multisampling";
    EXPECT_EQ(made[0].args[4], c.tiles);
    EXPECT_EQ(u32(ep::kEffectSurface), made[0].args[6]);
    EXPECT_EQ(u32(ep::kEffectSurfaceWidth), 320u);
    EXPECT_EQ(u32(ep::kEffectSurfaceHeight), 180u);
  }
  platform::d3d::CallLog().clear();
  const uint32_t surface = u32(ep::kEffectSurface);
  make_surface(640, 480);
  EXPECT_TRUE(calls("CreateRenderTarget").empty()) << "a second call creates nothing";
  EXPECT_EQ(u32(ep::kEffectSurface), surface);
}

TEST_F(FrameCopyTest, PoolFillClearsTheEffectRectangleAndLeavesTheClearRecordAsItWas) {
  make_surface(1280, 720);
  const uint32_t surface = u32(ep::kEffectSurface);
  // A depth whose bits only a word copy keeps (a signalling not-a-number).
  put_u32(kClearRecord + 16, 0x7F800001);
  auto expected = original_clear_record();
  expected[4] = 0x7F800001;
  platform::d3d::CallLog().clear();
  sub_82532F18(ctx, base);

  EXPECT_EQ(clear_record(), expected);
  const auto targets = calls("SetRenderTarget");
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets[0].args, (std::vector<uint64_t>{kDevice, 0, surface}));
  const auto clears = calls("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 15u);
  const uint32_t rectangle = static_cast<uint32_t>(clears[0].args[2]);
  EXPECT_EQ(bytes(rectangle, 16),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x40, 0, 0, 0, 0xB4}))
      << "{0, 0, 320, 180}";
  EXPECT_EQ(clears[0].args[5], kClearWords[5]);
  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[3], kPoolTexture);
  EXPECT_EQ(resolves[0].args[2], 0u) << "the whole target";
  EXPECT_GT(targets.size(), 1u) << "the context's target set is bound again";
}

TEST_F(FrameCopyTest, ResourceSetElementsAreFoundThroughTheDirectory) {
  constexpr uint32_t kHandle = 0x83E40000, kHolder = 0x83E40010, kSet = 0x83E41000;
  ctx.r3 = 2;
  sub_82532B90(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u) << "no set";
  put_u32(0x839850C4, kHandle);
  put_u32(kHandle, kHolder);
  put_u32(kHolder, kSet);
  put_u32(kSet + 20, 0x100);                 // directory at set + 0x100
  put_u32(kSet + 0x100 + 24, 4);             // first entry number
  put_u32(kSet + 16 * (4 + 2) + 20, 0x400);  // entry 2's data offset
  ctx.r3 = 2;
  sub_82532B90(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kSet + 0x400 + 12);
}

}  // namespace
}  // namespace velra::test
