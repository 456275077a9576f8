// The frame's shared targets made at start-up and the half-resolution target
// of the filter and blend pass: sizes, formats and EDRAM placement of what
// is created, and where each object is kept.
#include <vector>

#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

// Runs two creation routines against a recorded device and checks the size, format and memory
// placement of each surface they ask for. Bases are counted in tiles of 80 x 16 pixels with
// partial tiles rounded up, so a surface placed behind another starts at that one's tile count.
// The start-up test also follows the surfaces and textures into the guest fields that keep them.
// Both tests depend on the display size in guest memory.
constexpr uint32_t kColour = 0x18280186, kDepth = 0x2D200196;

struct Surface {
  // The values follow the logged argument order with argument 3 left out, so edram and hiz come
  // from arguments 4 and 5.
  uint64_t width, height, format, edram, hiz;
  bool operator==(const Surface&) const = default;
};

class FrameTargetsTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    CallLog().clear();
  }
  static std::vector<Surface> surfaces() {
    std::vector<Surface> out;
    for (const auto& r : CallLog().records("CreateRenderTarget")) {
      out.push_back({r.args[0], r.args[1], r.args[2], r.args[4], r.args[5]});
    }
    return out;
  }
};

TEST_F(FrameTargetsTest, StartUpPlacesTheSharedTargets) {
  put_u32(kContext + 44, 100);  // EDRAM base of the 256 x 256 target
  put_u32(kContext + 48, 7);
  put_u32(0x8343191C, 1);
  // Set to ones so that the zero checked at the end must come from the routine.
  put_u32(0x83C206F0 + 5116, 0xFFFFFFFF);
  sub_8254B110(ctx, base);
  const std::vector<Surface> expected = {
      {1024, 1024, kColour, 0, 0}, {512, 1024, kColour, 0, 0},
      {512, 512, kColour, 0, 0},   {1024, 1024, kDepth, 832, 832},  // behind the 1024 x 1024
      {256, 256, kColour, 100, 0}, {256, 256, kDepth, 164, 7},      // 64 tiles behind the base
      {800, 464, kColour, 0, 0},   {800, 464, kDepth, 290, 290},    // 10 x 29 tiles
  };
  const std::vector<Surface> made = surfaces();
  // Further surfaces may follow the eight listed. This has to stop the test when there are fewer,
  // or the range copied below would run past the end.
  ASSERT_GE(made.size(), expected.size());
  // The first depth base is 1024 / 80 = 12.8, so 13 tiles across, times 1024 / 16 = 64 down: 832.
  EXPECT_EQ(std::vector<Surface>(made.begin(), made.begin() + expected.size()), expected);

  const auto created = CallLog().records("CreateRenderTarget");
  // Argument 6 holds the surface that was handed back, so the index ties a guest field to the
  // creation that filled it, in call order.
  auto surface = [&](size_t i) { return created[i].args[6]; };
  EXPECT_EQ(u32(0x82E28200 + 20), surface(0));
  EXPECT_EQ(u32(0x82E28200 + 24), surface(1));
  EXPECT_EQ(u32(0x82E28200 + 28), surface(2));
  EXPECT_EQ(u32(0x82E28200 + 16), surface(3));
  EXPECT_EQ(u32(0x82E27FB0 + 28), surface(4));
  EXPECT_EQ(u32(0x82E27FB0 + 24), surface(5));
  EXPECT_EQ(u32(0x82E28180 + 16), 800u);
  EXPECT_EQ(u32(0x82E28180 + 20), 464u);
  EXPECT_EQ(u32(0x82E28180 + 28), surface(6));
  EXPECT_EQ(u32(0x82E28180 + 24), surface(7));
  for (uint32_t field : {192u, 196u, 200u, 208u, 212u, 120u}) {
    EXPECT_NE(u32(0x82E28200 + field), 0u) << "shadow-map field +" << field;
  }
  EXPECT_NE(u32(0x82E27FB0 + 224), 0u) << "declaration of the 256 x 256 target";
  for (uint32_t word = 0x83459AF4; word <= 0x83459B00; word += 4) EXPECT_NE(u32(word), 0u);
  for (uint32_t word = 0x8398494C; word <= 0x8398495C; word += 4) EXPECT_NE(u32(word), 0u);

  // The quarter-resolution texture of a 1280 x 720 display.
  bool quarter = false;
  // Searches the whole log because start-up makes other textures too and the position of this one
  // is not fixed here.
  for (const auto& r : CallLog().records("CreateTexture")) {
    if (r.args[0] == 320 && r.args[1] == 180 && r.args[5] == kColour) quarter = true;
  }
  EXPECT_TRUE(quarter);
  EXPECT_NE(u32(0x834319DC), 0u);
  EXPECT_EQ(u32(0x8343191C), 0u);
  EXPECT_EQ(u32(0x834567D8), 1u);
  EXPECT_EQ(u32(0x83C206F0 + 5116), 0u);
  EXPECT_EQ(u32(kContext + 484), 0x82B8CD00u);
  EXPECT_EQ(u32(kContext + 492), 0x82B8CD58u);
}

// Both displays give the same 640 x 360 surface, so the base alone shows that it moves with the
// display: 16 x 45 = 720 tiles against 17 x 46 = 782.
TEST_F(FrameTargetsTest, HalfResolutionTargetLiesBehindADisplaySizedOne) {
  struct Case {
    uint32_t width, height;
    Surface surface;
  } cases[] = {
      {1280, 720, {640, 360, kColour, 720, 0}},  // 16 x 45 tiles
      {1281, 721, {640, 360, kColour, 782, 0}},  // halves round down, tiles up: 17 x 46
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Cleared in each round so that both cases start from the same state.
    put_u32(0x83984EB4, 0);
    put_u32(0x83DC8680, c.width);
    put_u32(0x83DC8684, c.height);
    CallLog().clear();
    sub_8254B7C0(ctx, base);
    EXPECT_EQ(surfaces(), std::vector<Surface>{c.surface});
    const auto textures = CallLog().records("CreateTexture");
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].args[0], 640u);
    EXPECT_EQ(textures[0].args[1], 360u);
    EXPECT_NE(u32(0x83984EB8), 0u);
  }
}

}  // namespace
}  // namespace velra::test
