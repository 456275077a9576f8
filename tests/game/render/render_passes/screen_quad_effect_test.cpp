// The screen-quad effect: shaders made once, the shader pair of each mode,
// and the screen textures and c200 of modes 1 and 2.
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace {

using namespace velra::platform::d3d;

// Runs the screen-quad effect for a given mode and checks which shaders, textures and constants it
// binds, using the Direct3D call log and device memory. SetUp gives the effect its shader code,
// textures and parameters; run() passes the mode in r3. The single test runs mode 2 and then mode
// 3 on the same memory, so the second run also shows that the shaders are reused.
constexpr uint32_t kDevice = 0x83200000;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kBlockTexture = 0x83210000, kCapture0 = 0x83211000, kCapture1 = 0x83212000;

class ScreenQuadEffectTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
    // Six shaders in all; the first run is expected to create four vertex and two pixel shaders
    // from them.
    for (uint32_t microcode :
         {0x821E3DB0u, 0x821E3EF0u, 0x821E3FC8u, 0x821E4278u, 0x821E4508u, 0x821E45F8u}) {
      put_u32(microcode, 0x102A1100);
    }
    put_u32(kRenderContext + 72, kDevice);
    put_u32(kRenderContext + 1268, kCapture0);
    put_u32(kRenderContext + 1272, kCapture1);
    // Goes with the two capture textures above: with 1 here the test expects kCapture1 on sampler
    // 2. The captures differ so that a wrong choice shows.
    put_u32(kRenderContext + 1276, 1);
    put_u32(0x839849A4, kBlockTexture);
    put_f32(0x83984F20, 3.0f);
    put_f32(0x823E9434, 0.0f);
  }
  void run(uint32_t mode) {
    ctx.r3 = mode;
    sub_82554C58(ctx, base);
  }
};

TEST_F(ScreenQuadEffectTest, ModeTwoBindsItsPairTheScreenTexturesAndC200) {
  run(2);
  ASSERT_EQ(CallLog().records("CreateVertexShader").size(), 4u);
  ASSERT_EQ(CallLog().records("CreatePixelShader").size(), 2u);
  // The handles lie in consecutive words, so the address tells the index: vertex shader 1 is at
  // 0x83984F08 and 3 is at 0x83984F10.
  EXPECT_EQ(CallLog().records("SetVertexShader").back().args[1], u32(0x83984F10))
      << "vertex shader 3";
  EXPECT_EQ(CallLog().records("SetPixelShader").back().args[1], u32(0x83984F18))
      << "pixel shader 1";
  const auto textures = CallLog().records("SetTexture");
  ASSERT_EQ(textures.size(), 2u);
  // The last argument is a mask with one bit per sampler, bit 43 minus the sampler number: 42 for
  // sampler 1 and 41 for sampler 2.
  EXPECT_EQ(textures[0].args,
            (std::vector<uint64_t>{kDevice, 1, kBlockTexture, uint64_t{1} << 42}));
  EXPECT_EQ(textures[1].args, (std::vector<uint64_t>{kDevice, 2, kCapture1, uint64_t{1} << 41}));
  EXPECT_EQ(CallLog().records("SetMagFilter").size(), 2u);
  EXPECT_EQ(CallLog().records("SetMinFilter")[1].args, (std::vector<uint64_t>{kDevice, 2, 1}));
  const uint32_t sampler1 = u32(kDevice + 1024 + 24);
  EXPECT_EQ((sampler1 >> 10) & 7, 2u);
  EXPECT_EQ((sampler1 >> 13) & 7, 2u);
  EXPECT_EQ(guest::load_f32(base, kDevice + 1792 + 16 * 200), 3.0f);
  // Constants are marked dirty in groups of four from bit 63 down: c200 is in group 50, so bit 13.
  EXPECT_EQ(u64(kDevice) & (uint64_t{1} << 13), uint64_t{1} << 13);

  // Only the log is emptied; the handles stay in memory, so mode 3 has to find them there.
  CallLog().clear();
  run(3);
  EXPECT_TRUE(CallLog().records("CreateVertexShader").empty()) << "made once";
  EXPECT_EQ(CallLog().records("SetVertexShader").back().args[1], u32(0x83984F08))
      << "vertex shader 1";
  EXPECT_EQ(CallLog().records("SetPixelShader").back().args[1], u32(0x83984F14))
      << "pixel shader 0";
  EXPECT_TRUE(CallLog().records("SetTexture").empty());
}

}  // namespace
