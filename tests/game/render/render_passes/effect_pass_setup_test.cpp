// Set-up of the volume slice pass and its parameter record: the shaders, the
// first texture of the rewound render-texture pool, the surface's EDRAM base
// behind a display-size colour surface, a second call that changes nothing,
// and the record copy that leaves its unused bytes alone.
#include <vector>

#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

constexpr uint32_t kPool = 0x834561F4, kPoolBlock = 0x833B89A0, kPoolBase = 0xA0000000;
constexpr uint32_t kTextureObject = 0x834567A0;
constexpr uint32_t kCamera = 0x82E27EA0;

class EffectPassSetupTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    for (uint32_t microcode : {0x821EBEB0u, 0x821EC098u, 0x821EC188u, 0x821EC4A8u})
      put_u32(microcode, 0x102A1100);
    put_u32(kPoolBlock, kPoolBase);
    // A pool that held other textures before.
    put_u32(kPool, 0x1000);
    put_u32(kPool + 4, kPoolBase + 0x1000);
    put_u32(kPool + 8, kPoolBase + 0x800);
    CallLog().clear();
  }
};

TEST_F(EffectPassSetupTest, MakesItsResourcesOnceBehindADisplaySizeSurface) {
  struct Case {
    uint32_t width, height, edram;
  } cases[] = {{1280, 720, 720}, {1281, 721, 17 * 736 * 320 / 5120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    put_u32(0x83984E38, 0);
    put_u32(0x83DC8680, c.width);
    put_u32(0x83DC8684, c.height);
    CallLog().clear();
    sub_82546E10(ctx, base);
    EXPECT_EQ(CallLog().records("CreateVertexShader").size(), 2u);
    EXPECT_EQ(CallLog().records("CreatePixelShader").size(), 2u);
    EXPECT_EQ(u32(0x834567D4), kTextureObject);
    EXPECT_EQ(u32(kPool + 8), kPoolBase) << "the texture is the pool's first";
    EXPECT_GT(u32(kPool), 0u);
    EXPECT_EQ(u32(kPool + 4), kPoolBase + u32(kPool));
    const auto created = CallLog().records("CreateRenderTarget");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(std::vector<uint64_t>(created[0].args.begin(), created[0].args.begin() + 3),
              (std::vector<uint64_t>{480, 240, 0x18280186}));
    EXPECT_EQ(created[0].args[4], c.edram);
  }

  // A second call after a successful first one changes nothing.
  const std::vector<uint32_t> pool{u32(kPool), u32(kPool + 4), u32(kPool + 8)};
  const uint32_t surface = u32(0x83459A20);
  CallLog().clear();
  sub_82546E10(ctx, base);
  EXPECT_TRUE(CallLog().records().empty());
  EXPECT_EQ((std::vector<uint32_t>{u32(kPool), u32(kPool + 4), u32(kPool + 8)}), pool);
  EXPECT_EQ(u32(0x83459A20), surface);
}

TEST_F(EffectPassSetupTest, TheRecordCopyLeavesTheUnusedBytesAlone) {
  const uint32_t source = 0x83238000;
  for (uint32_t i = 0; i < 272; i += 4) {
    put_u32(kCamera + i, 0xDEAD0000 + i);
    put_u32(source + i, 0x50000000 + i);
  }
  ctx.r3 = 0x1234;
  ctx.r4 = source;
  sub_82547FA8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kCamera);
  for (uint32_t i = 0; i < 272; i += 4) {
    const bool kept = i == 60 || i >= 260;
    EXPECT_EQ(u32(kCamera + i), kept ? 0xDEAD0000 + i : 0x50000000 + i) << i;
  }
}

}  // namespace
}  // namespace velra::test
