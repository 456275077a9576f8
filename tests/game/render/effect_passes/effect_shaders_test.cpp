// The render-effect shader set: made once, its texture of the display size
// at the start of the rewound render-texture pool.
#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/texture_pool.h"

namespace velra::test {
namespace {

namespace ep = game::effect_passes;
namespace fp = game::filter_passes;
using platform::d3d::CallLog;

// Calls sub_82532BD8 and checks what it leaves in the call log, the shader set's words and the
// render-texture pool. The fixture gives the pool a block and the display a size, both of which
// must be in place before the first call. That call rewinds the pool and takes the texture from
// its start; later calls must leave the pool alone, since a second rewind would hand out memory
// the texture already occupies.
constexpr uint32_t kBlock = 0xA0000000;
constexpr uint32_t kTexture = 0x834319A8;
constexpr uint32_t kDesc = 0x83100000;

class EffectShadersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(fp::kTexturePoolBlock, kBlock);
    put_u32(ep::kDisplayWidth, 1280);
    put_u32(ep::kDisplayHeight, 720);
  }
  fp::RenderTexturePool& pool() { return guest::at<fp::RenderTexturePool>(base, fp::kTexturePool); }
  // Width and height of the effect texture's level 0.
  std::pair<uint32_t, uint32_t> texture_size() {
    // The size comes from the guest's own level query, which writes a description at kDesc; r3 to
    // r5 are overwritten on the way.
    ctx.r3 = kTexture, ctx.r4 = 0, ctx.r5 = kDesc;
    sub_826F5BD0(ctx, base);
    return {u32(kDesc + 24), u32(kDesc + 28)};
  }
  static std::vector<uint64_t> microcode(const char* name) {
    std::vector<uint64_t> out;
    // Argument 0 is the microcode address and records keep call order, so comparing the list
    // checks count, order and source together.
    for (const auto& call : CallLog().records(name)) out.push_back(call.args[0]);
    return out;
  }
};

TEST_F(EffectShadersTest, FirstCallMakesTheShadersAndPlacesTheTexture) {
  // A stale fill level makes the rewind visible: without it the texture would start beyond kBlock.
  pool().used = 0x1000;
  sub_82532BD8(ctx, base);
  EXPECT_EQ(microcode("CreateVertexShader"), (std::vector<uint64_t>{0x821FE068, 0x821FE1D8}));
  EXPECT_EQ(microcode("CreatePixelShader"), (std::vector<uint64_t>{0x821FE290, 0x821FE470}));
  const auto vertex = CallLog().records("CreateVertexShader");
  const auto pixel = CallLog().records("CreatePixelShader");
  EXPECT_EQ(u32(ep::kEffectShaderSet + 4), vertex[0].args[1]);
  EXPECT_EQ(u32(ep::kEffectShaderSet + 8), vertex[1].args[1]);
  EXPECT_EQ(u32(ep::kEffectShaderSet + 12), pixel[0].args[1]);
  EXPECT_EQ(u32(ep::kEffectShaderSet + 16), pixel[1].args[1]);
  EXPECT_EQ(u32(ep::kEffectShaderSet), kTexture);

  const uint32_t size = pool().used;
  // 1280 x 720 x 4 is 3,686,400 bytes; the check is a lower bound, which leaves room for alignment
  // padding.
  EXPECT_GE(size, 1280u * 720 * 4) << "the pool was rewound, then advanced by the texture";
  EXPECT_EQ(uint32_t{pool().next}, kBlock + size);
  EXPECT_EQ(uint32_t{pool().last}, kBlock);
  EXPECT_EQ(u32(kTexture + 32) & ~0xFFFu, kBlock);
  EXPECT_EQ(texture_size(), (std::pair<uint32_t, uint32_t>{1280, 720}));
}

TEST_F(EffectShadersTest, LaterCallsChangeNothingWhateverTheDisplaySize) {
  sub_82532BD8(ctx, base);
  const size_t calls = CallLog().size();
  put_u32(ep::kDisplayWidth, 640);
  put_u32(ep::kDisplayHeight, 480);
  // None of these values is what a fresh set-up would leave, so a repeated rewind or allocation
  // would show in the checks below.
  pool().used = 0x100;
  pool().next = kBlock + 0x100;
  pool().last = kBlock + 0x80;
  sub_82532BD8(ctx, base);
  EXPECT_EQ(CallLog().size(), calls);
  EXPECT_EQ(uint32_t{pool().used}, 0x100u);
  EXPECT_EQ(uint32_t{pool().next}, kBlock + 0x100);
  EXPECT_EQ(uint32_t{pool().last}, kBlock + 0x80);
  EXPECT_EQ(texture_size(), (std::pair<uint32_t, uint32_t>{1280, 720}));
}

}  // namespace
}  // namespace velra::test
