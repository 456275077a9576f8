// The water's stencil tint pass: the stencil set-up and its clear to 128, the
// square around the scene camera, and the tint quad with its colour chosen
// by the view mode and built once.
#include "minigames/water_surface/water_render_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;
using States = std::vector<std::pair<uint32_t, uint32_t>>;

// Start of the camera slot array the tests build in guest memory. Slots are 4144 bytes apart; the
// tests write a position at +192 and an in-use word at +3620.
constexpr uint32_t kSlots = 0x83E06000;

// Adds the tint inputs to the water render fixture: the square's size and height, the pointer to
// the camera slots and the floats both tint colours are put together from. The helpers read
// results back from guest memory and the pixel constants after a pass has run.
class WaterStencilTintTest : public WaterRenderTest {
 protected:
  void SetUp() override {
    // Runs first so that the values below win. 0x820BD90C, for one, is a shared image constant
    // that the resources fixture sets to 8 as a cell width.
    WaterRenderTest::SetUp();
    put_f32(0x82289490, 4.0f);   // half side of the square
    put_f32(0x82200274, 0.75f);  // its height
    put_u32(0x839BC490, kSlots);
    // Tint colour floats.
    put_f32(0x8228BBA8, 0.1f);
    put_f32(0x821CE37C, 0.2f);
    // Used by both colours: the second component in view mode 2, the third in the other modes. The
    // six floats all differ, so a swapped component shows up.
    put_f32(0x820BD90C, 0.3f);
    put_f32(0x82194838, 0.4f);
    put_f32(0x821CE820, 0.5f);
    put_f32(0x8228A5C0, 0.6f);
  }
  // The four inline vertices of a 12-byte block begun with BeginVertices.
  std::vector<std::vector<float>> quad(const std::vector<uint64_t>& begin) const {
    // Skips the device in begin[0] and checks that the block has 4 vertices of 12 bytes. It has to
    // be an EXPECT, since a gtest ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(std::vector<uint64_t>(begin.begin() + 1, begin.begin() + 4),
              (std::vector<uint64_t>{13, 4, 12}));
    std::vector<std::vector<float>> out;
    const uint32_t at = static_cast<uint32_t>(begin[4]);
    for (uint32_t v = 0; v < 4; ++v) {
      out.push_back({f32(at + 12 * v), f32(at + 12 * v + 4), f32(at + 12 * v + 8)});
    }
    return out;
  }
  std::vector<float> c30() const {
    return {pixel(30, 0), pixel(30, 1), pixel(30, 2), pixel(30, 3)};
  }
};

TEST_F(WaterStencilTintTest, SetUpClearsTheStencilSurfaceTo128WithoutColourTarget) {
  sub_8265B830(ctx, base);
  EXPECT_EQ(args("SetVertexShader"), (Calls{{kDevice, kMaskVS}}));
  EXPECT_EQ(args("SetPixelShader"), Calls{}) << "no pixel shader: the cache holds 0 already";
  // Compared as a sequence of {state, value} pairs, so an extra, missing or reordered write fails.
  EXPECT_EQ(states, (States{{56, 0},
                            {96, 0},
                            {40, 0},
                            {48, 0},
                            {108, 1},
                            {112, 1},
                            {124, 6},
                            {120, 0},
                            {152, 7},
                            {148, 0},
                            {132, 1},
                            {140, 0xFFFFFFFFu},
                            {128, 7},
                            {60, 0},
                            {80, 0},
                            {72, 6},
                            {76, 0}}));
  EXPECT_EQ(u32(kDevice + 11536), kDeclaration);
  EXPECT_EQ(args("SetRenderTarget"), (Calls{{kDevice, 0, 0}}));
  EXPECT_EQ(args("SetDepthStencilSurface"), (Calls{{kDevice, kStencilSurface}}));
  const auto clears = args("Clear");
  // Stops here when the count is wrong, because the lines below index clears[0].
  ASSERT_EQ(clears.size(), 1u);
  const uint32_t rect = static_cast<uint32_t>(clears[0][2]);
  EXPECT_EQ(clears[0][1], 48u);
  EXPECT_EQ(clears[0][4], d3d::float_bits(kClearDepth));
  EXPECT_EQ(clears[0][5], 128u);
  EXPECT_EQ((std::vector<uint32_t>{u32(rect + 8), u32(rect + 12)}),
            (std::vector<uint32_t>{1280, 720}));
  // The context holds the parameters of the same clear: +1240 points to the very rectangle Clear
  // received, and +1256 is the stencil value 128.
  EXPECT_EQ((std::vector<uint32_t>{u32(kContext + 1236), u32(kContext + 1240), u32(kContext + 1244),
                                   u32(kContext + 1248), u32(kContext + 1256)}),
            (std::vector<uint32_t>{1, rect, 48, 0xFF102030, 128}));
}

TEST_F(WaterStencilTintTest, SquareFollowsAUsableCameraSlotElseTheOrigin) {
  struct Case {
    const char* name;
    uint32_t slot, in_use;
    float cx, cz;
  } cases[] = {{"slot 3 in use", 3, 1, 10.0f, -20.0f},
               {"slot 3 not in use", 3, 0, 0.0f, 0.0f},
               {"slot index 8", 8, 1, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d3d::CallLog().clear();
    // All nine slots get the same contents, so slot 8 exists and looks usable. Only its index can
    // send the square to the origin.
    for (uint32_t s = 0; s < 9; ++s) {
      const uint32_t slot = kSlots + 4144 * s;
      put_u32(slot + 3620, c.in_use);
      put_f32(slot + 192, 10.0f);
      // The camera's height differs from the square's 0.75, so a square that followed it would
      // fail.
      put_f32(slot + 196, 99.0f);
      put_f32(slot + 200, -20.0f);
    }
    put_u32(0x839BC4B8, c.slot);
    ctx.r3 = kMesh;
    sub_8265BB00(ctx, base);
    EXPECT_EQ(draws(), (Calls{grid_draw()}));
    EXPECT_EQ(world_row3(), (std::vector<float>{0, 0, 0, 1})) << "identity after the grid";
    const auto begins = args("BeginVertices");
    ASSERT_EQ(begins.size(), 1u);
    const float k = 4.0f, y = 0.75f;
    // With the camera at (10, -20) and a half side of 4, x runs from 6 to 14 and z from -24 to
    // -16. At the origin both run from -4 to 4.
    EXPECT_EQ(quad(begins[0]), (std::vector<std::vector<float>>{{c.cx - k, y, c.cz - k},
                                                                {c.cx - k, y, c.cz + k},
                                                                {c.cx + k, y, c.cz + k},
                                                                {c.cx + k, y, c.cz - k}}));
    EXPECT_EQ(u32(kDevice + 40), u32(kDevice + 13076)) << "the block is ended";
  }
}

TEST_F(WaterStencilTintTest, TintQuadColourByViewModeBuiltOnce) {
  struct Case {
    uint32_t view_mode;
    std::vector<float> colour;
  } cases[] = {
      {2, {0.5f, 0.3f, 0.6f, 0.4f}}, {1, {0.1f, 0.2f, 0.3f, 0.4f}}, {0, {0.1f, 0.2f, 0.3f, 0.4f}}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view_mode);
    d3d::CallLog().clear();
    states.clear();
    put_u32(0x82E2DDD8, c.view_mode);
    sub_8265BCD0(ctx, base);
    // Mode 2 runs first, yet mode 1 must still show 0.1 and not 7 afterwards, so the first call
    // has to build both colours, not just the chosen one.
    if (first) {
      // The image's floats change after the first call: the kept colours stay.
      put_f32(0x821CE820, 7.0f);
      put_f32(0x8228BBA8, 7.0f);
      first = false;
    }
    EXPECT_EQ(c30(), c.colour);
    // Already 3 after the first call, and unchanged by the later ones.
    EXPECT_EQ(u32(0x83DC99C0), 3u);
  }
  EXPECT_NE(u64(kDevice + 8) & (uint64_t{1} << 56), 0u);
}

TEST_F(WaterStencilTintTest, TintQuadDrawsOverTheScreenAndLeavesTheStateForLaterPasses) {
  put_u32(kContext + 1240, 0x70000000);  // a clear rectangle left by the passes before
  sub_8265BCD0(ctx, base);
  // The six words include +1240, so the stale rectangle must be replaced by the table's word.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kContext + 1236 + 4 * i), u32(0x82E53958 + 4 * i));
  EXPECT_EQ(args("SetRenderTarget"), (Calls{{kDevice, 0, 0x83229000}}));
  // The null surface comes last, so the pass ends with no depth-stencil surface bound.
  EXPECT_EQ(args("SetDepthStencilSurface"),
            (Calls{{kDevice, 0x8322A000}, {kDevice, kStencilSurface}, {kDevice, 0}}));
  EXPECT_EQ(args("SetVertexShader"), (Calls{{kDevice, kTintVS}}));
  EXPECT_EQ(args("SetPixelShader"), (Calls{{kDevice, kTintPS}}));
  // States 56 and 108 are written twice; their last values, 6 and 0, are what later passes find.
  // State 132 takes 128, the value the stencil is cleared to.
  EXPECT_EQ(states, (States{{56, 0},
                            {96, 0},
                            {40, 0},
                            {48, 0},
                            {108, 1},
                            {124, 0},
                            {128, 1},
                            {132, 128},
                            {60, 1},
                            {80, 0},
                            {72, 6},
                            {76, 7},
                            {56, 6},
                            {108, 0}}));
  const auto begins = args("BeginVertices");
  ASSERT_EQ(begins.size(), 1u);
  // Corners at -1 and 1 in x and y span the whole screen in clip space, starting at the top left
  // and going down first.
  EXPECT_EQ(quad(begins[0]),
            (std::vector<std::vector<float>>{{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}));
}

}  // namespace
}  // namespace velra::test
