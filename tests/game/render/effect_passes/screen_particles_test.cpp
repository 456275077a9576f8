// The screen-particle objects: made once, the half-size target in EDRAM behind
// two display-sized colour buffers, and the half sizes rounded down.
#include "render/effect_passes/particle_pass_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

class ScreenParticleObjectsTest : public ParticlePassTest {
 protected:
  // Stores the display size the pass reads and puts 0xFF at the head of four vertex declaration
  // lists. That is the stream number that ends a list in Direct3D, so the pass finds empty but
  // terminated lists. The log is cleared last, just before the call, so a test sees what this one
  // call created.
  void create(uint32_t width, uint32_t height) {
    put_u32(0x83DC8680, width);
    put_u32(0x83DC8684, height);
    for (uint32_t list : {0x821FD1B8u, 0x821EBE8Cu, 0x821FD1D0u, 0x821EC14Cu}) put_u16(list, 0xFF);
    CallLog().clear();
    sub_82539668(ctx, base);
  }
};

TEST_F(ScreenParticleObjectsTest, CreatesTheSetOnceWithTheTargetBehindTwoDisplayBuffers) {
  // The expected EDRAM base is the tile count of two display-sized buffers. A tile is 80 x 16
  // pixels of 4 bytes, 5120 bytes, so both sides round up to whole tiles first: 1920 x 1080
  // becomes 1920 x 1088, which is 1632 tiles, twice that 3264. For 1281 x 721 the padded size is
  // 1360 x 736, while the half size still rounds down to 640 x 360.
  const struct {
    uint32_t width, height, half_width, half_height, edram;
  } cases[] = {{1280, 720, 640, 360, 1440},
               {1920, 1080, 960, 540, 3264},
               {1281, 721, 640, 360, 2 * (1360 * 736 * 4 / 5120)}};
  for (const auto& c : cases) {
    put_u32(0x839849F0, 0);  // a fresh set
    create(c.width, c.height);
    EXPECT_EQ(CallLog().records("CreateVertexShader").size(), 4u);
    const auto pixel = CallLog().records("CreatePixelShader");
    ASSERT_EQ(pixel.size(), 5u);
    EXPECT_EQ(pixel[4].args[0], 0x821FD0A0u);
    EXPECT_EQ(u32(0x83984A0C), pixel[4].args[1]);
    const auto declarations = CallLog().records("CreateVertexDeclaration");
    ASSERT_EQ(declarations.size(), 4u);
    EXPECT_EQ(declarations[3].args[0], 0x821EC14Cu);
    EXPECT_EQ(u32(0x834419E0), declarations[3].args[2]);
    const auto targets = CallLog().records("CreateRenderTarget");
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].args[0], c.half_width) << c.width;
    EXPECT_EQ(targets[0].args[1], c.half_height);
    EXPECT_EQ(targets[0].args[2], 0x18280186u);
    EXPECT_EQ(targets[0].args[3], 0u);
    EXPECT_EQ(targets[0].args[4], c.edram) << c.width << " x " << c.height;
    EXPECT_EQ(u32(0x834419D0), targets[0].args[6]);
    const auto textures = CallLog().records("CreateTexture");
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].args[0], c.half_width);
    EXPECT_EQ(textures[0].args[1], c.half_height);
    EXPECT_EQ(textures[0].args[5], 0x18280186u);
    EXPECT_EQ(u32(0x834419A8), textures[0].args[8]);

    // The word at 0x839849F0 is not zeroed again here, so the pass must see its set as made and
    // leave the log empty.
    create(c.width, c.height);
    EXPECT_EQ(CallLog().size(), 0u) << "made once";
  }
}

}  // namespace
}  // namespace velra::test
