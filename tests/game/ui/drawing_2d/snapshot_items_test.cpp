// Screen snapshot display items: the shown item and its alpha, deferred
// drawing and its five entries, the streamed-group wait, the refresh and the
// Direct3D work of the previous-frame copy.
#include "core/engine/render_context.h"
#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;
using velra::game::engine::kRenderContext;
using velra::game::engine::render_context;
using velra::platform::d3d::CallLog;

constexpr uint32_t kSet = 0x83E00000, kShown = 0x83E00200;
constexpr uint32_t kTexture = 0x83E01000;
constexpr uint32_t kItem = 0x83DCA270;
constexpr uint32_t kDevice = 0x83E60000, kTarget = 0x83E70000;
// The word the 2D pass refresh marks when it re-enters the 2D render state.
constexpr uint32_t kPassMarker = 0x82E23B60;
constexpr uint32_t kPassMarked = 0x72727272;

class SnapshotItemTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    put_u32(kPassMarker, 0);
    put_f32(0x82289470, 255.0f);
    put_u8(kSet + 16, 0x02);  // shown
    put_u32(kSet + 76, kTexture);
    auto& rc = render_context(base, kRenderContext);
    rc.device = kDevice;
    rc.current_target = kTarget;
    put_u32(kTarget + 256, 0x83E71000);
    rc.front_buffers[0] = 0x83E72000;
    rc.front_buffers[1] = 0x83E73000;
  }
  // The textures bound to sampler 0 by the draws since the log was last
  // cleared: one per quad drawn at once.
  std::vector<uint32_t> bound_textures() const {
    std::vector<uint32_t> textures;
    for (const auto& r : CallLog().records("SetTexture"))
      if (r.args[1] == 0 && r.args[2] != 0) textures.push_back(static_cast<uint32_t>(r.args[2]));
    return textures;
  }
  void show(float progress, uint8_t at_once, uint8_t layer = 2) {
    put_u8(kShown + 24, layer);
    put_u8(kShown + 27, at_once);
    ctx.r3 = kSet;
    ctx.r4 = kShown;
    ctx.f1 = progress;
    sub_824DB330(ctx, base);
  }
};

TEST_F(SnapshotItemTest, TheItemCoversTheDisplayWithAFallingAlpha) {
  struct Case {
    float progress;
    uint32_t alpha;
  } cases[] = {{0.0f, 0xFF}, {1.0f, 0x00}, {0.5f, 0x7F}};
  for (const Case& k : cases) {
    CallLog().clear();
    show(k.progress, 1, 7);
    ASSERT_EQ(bound_textures(), (std::vector<uint32_t>{kTexture})) << k.progress;
    EXPECT_EQ(u32(kItem + 24), (k.alpha << 24) | 0x00FFFFFF);
  }
  EXPECT_EQ(u32(kItem), kTexture);
  EXPECT_EQ(f32(kItem + 16), 1280.0f);
  EXPECT_EQ(f32(kItem + 20), 720.0f);
  EXPECT_EQ(u32(kItem + 28), 5u);
  EXPECT_EQ(u16(kItem + 36), 1280u);
  EXPECT_EQ(u16(kItem + 38), 720u);
  EXPECT_EQ(u8(kItem + 40), 7);
  // Not shown, or no texture: nothing.
  CallLog().clear();
  put_u8(kSet + 16, 0);
  show(0.0f, 1);
  put_u8(kSet + 16, 2);
  put_u32(kSet + 76, 0);
  show(0.0f, 1);
  EXPECT_TRUE(bound_textures().empty());
}

TEST_F(SnapshotItemTest, DeferredDrawsTakeFiveEntriesAFrame) {
  for (int i = 0; i < 6; ++i) show(0.0f, 0, static_cast<uint8_t>(0xF0 + i));
  EXPECT_TRUE(bound_textures().empty());
  for (int i = 0; i < kDeferredCallCount; ++i) {
    EXPECT_EQ(u32(kDeferredCalls + 12 * i), 0x824DB320u);
    EXPECT_EQ(u32(kDeferredCalls + 12 * i + 4), kItem);
    EXPECT_EQ(static_cast<int32_t>(u32(kDeferredCalls + 12 * i + 8)), -16 + i);  // sign-extended
  }
  sub_824DED90(ctx, base);
  show(0.0f, 0, 3);
  EXPECT_EQ(u32(kDeferredCalls), 0x824DB320u);
  EXPECT_EQ(u32(kDeferredCalls + 8), 3u);
  // The entry's call draws the item at once.
  ctx.r3 = kItem;
  sub_824DB320(ctx, base);
  EXPECT_EQ(bound_textures(), (std::vector<uint32_t>{kTexture}));
}

TEST_F(SnapshotItemTest, ModeFourWaitsForTheStreamedGroupAndKeepsTheRequest) {
  put_u8(kSet + 17, 4);
  put_u8(kSet + 84, 1);
  put_u8(0x833B745F, 2);
  put_u8(0x833B851C + 2, 9);
  show(0.0f, 1);
  EXPECT_TRUE(bound_textures().empty());
  EXPECT_EQ(u8(kSet + 84), 1);
  put_u8(0x839472D8 + 359 + 32, 9);  // the group is ready
  show(0.0f, 1);
  EXPECT_EQ(bound_textures().size(), 1u);
  EXPECT_EQ(u8(kSet + 84), 1);  // mode 4 does not refresh
}

TEST_F(SnapshotItemTest, ClearingRefreshResolvesIntoTheTextureOnce) {
  put_u8(kSet + 17, 2);
  put_u8(kSet + 84, 1);
  show(0.0f, 1);
  const auto resolves = CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[0], kDevice);
  EXPECT_EQ(resolves[0].args[3], kTexture);
  EXPECT_EQ(u8(kSet + 84), 0);
  EXPECT_EQ(u32(kPassMarker), 0u);  // no 2D pass refresh
  show(0.0f, 1);
  EXPECT_EQ(CallLog().records("Resolve").size(), 1u);
}

TEST_F(SnapshotItemTest, PreviousFrameCopyRestoresTargetsAndTrackedStates) {
  for (uint32_t i = 0; i < 4; ++i) {
    put_f32(0x823E7CE0 + 4 * i, 0.5f);
    put_f32(0x823E7CD0 + 4 * i, 0.25f);
  }
  put_u8(kSet + 84, 1);  // mode 0: copy the previous frame
  show(0.0f, 1);
  // The frame that is not the current one (index 0) is drawn, then the item.
  EXPECT_EQ(bound_textures(), (std::vector<uint32_t>{0x83E73000, kTexture}));
  EXPECT_EQ(u32(kPassMarker), kPassMarked);  // the 2D pass state is entered again
  std::vector<std::string> names;
  for (const auto& r : CallLog().records())
    if (r.name == "SetRenderTarget" || r.name == "Clear" || r.name == "Resolve")
      names.push_back(r.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"SetRenderTarget", "Clear", "Resolve", "SetRenderTarget"}));
  const auto clears = CallLog().records("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 0xFu);
  // The colour vector lives in the caller's frame, which the quads drawn
  // after the clear reuse: only its presence can be checked afterwards.
  EXPECT_NE(clears[0].args[3], 0u);
  // The current render-target set is bound again and tracking has ended.
  const auto targets = CallLog().records("SetRenderTarget");
  EXPECT_EQ(targets.back().args[2], 0x83E71000u);
  const auto& device = guest::at<velra::platform::d3d::GpuDevice>(base, kDevice);
  EXPECT_EQ(device.render_targets[0].get(), 0x83E71000u);
  EXPECT_EQ(render_context(base, kRenderContext).tracking, 0);
  EXPECT_EQ(u8(kSet + 84), 0);
}

TEST_F(SnapshotItemTest, InitialisersCopyTheTemplateWords) {
  constexpr uint32_t kTemplate = 0x83E00400;
  put_u32(kTemplate + 16, 0x02040000);
  put_u32(kTemplate + 20, 0x11223344);
  ctx.r3 = kSet;
  ctx.r5 = kTemplate;
  sub_824DB058(ctx, base);
  EXPECT_EQ(u8(kSet + 16), 2);
  EXPECT_EQ(u8(kSet + 17), 4);
  EXPECT_EQ(u32(kSet + 20), 0x11223344u);
  sub_824DB718(ctx, base);
  EXPECT_EQ(u32(0x82BDCC40), 1u);
  EXPECT_EQ(u32(kSet + 132), 0x02040000u);
  EXPECT_EQ(u32(kSet + 136), 0x11223344u);
}

}  // namespace
}  // namespace velra::test
