// The streak pass: nothing without items to draw, the clear of the streak
// surface with the clear words given back, two camera-facing quads for each
// marked item with the alpha fade FF, B2, 66, no more items than the counted
// N written into the block sized for them, and the early end without vertex
// space.
#include "offscreen_pass_test.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

constexpr uint32_t kTexture = 0x83240000, kSurface = 0x83241000;
constexpr uint32_t kCount = 0x83459B14, kItems = 0x83459B20;
constexpr uint32_t kClearWords = 0x83DC4EE8 + 1236;

class StreakPassTest : public OffscreenPassTest {
 protected:
  void SetUp() override {
    OffscreenPassTest::SetUp();
    put_u32(0x83459B04, 320);
    put_u32(0x83459B08, 180);
    put_u32(0x83459B0C, kTexture);
    put_u32(0x83459B10, kSurface);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82E71C90, 0.5f);  // strip width
    // Camera at (0, 0, -1) looking at the origin: D = (0, 0, 1).
    put_f32(0x839BC0F0 + 416 + 8, -1.0f);
    put_u32(0x8398498C, 0x83242000);  // shaders exist already
  }
  // Item i along x from x0: P0..P3 at x0, x0 + 1, x0 + 2, x0 + 3.
  void put_item(uint32_t i, float x0) {
    const uint32_t item = kItems + 96 * i;
    for (uint32_t k = 0; k < 4; ++k) put_f32(item + 16 * k, x0 + static_cast<float>(k));
    put_u32(item + 80, 1);
  }
  void run() { sub_82550628(ctx, base); }
  uint32_t block() const {
    return static_cast<uint32_t>(CallLog().records("BeginVertices").at(0).args[4]);
  }
};

TEST_F(StreakPassTest, NothingHappensWithoutItemsToDraw) {
  put_item(3, 0.0f);
  put_u32(kCount, 0);
  run();
  EXPECT_TRUE(CallLog().records().empty());
  EXPECT_TRUE(states.empty());
}

TEST_F(StreakPassTest, MarkedItemsBecomeFadedCameraFacingQuads) {
  const uint32_t clear_words[6] = {2, 0x83300000, 0x31, 0x80402010, 0x3F000000, 7};
  for (uint32_t i = 0; i < 6; ++i) put_u32(kClearWords + 4 * i, clear_words[i]);
  put_item(2, 0.0f);
  put_item(5, 10.0f);
  put_u32(kCount, 2);
  run();

  const auto clear = CallLog().records("Clear").at(0).args;
  EXPECT_EQ(clear[1], 15u);
  const uint32_t rect = static_cast<uint32_t>(clear[2]);
  EXPECT_EQ((std::vector<uint32_t>{u32(rect), u32(rect + 4), u32(rect + 8), u32(rect + 12)}),
            (std::vector<uint32_t>{0, 0, 320, 180}));
  EXPECT_EQ(CallLog().records("SetRenderTarget").at(0).args[2], kSurface);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kClearWords + 4 * i), clear_words[i]) << i;

  const auto begin = CallLog().records("BeginVertices").at(0).args;
  EXPECT_EQ(begin[1], 13u);
  EXPECT_EQ(begin[2], 16u);
  EXPECT_EQ(begin[3], 24u);
  // T = (1, 0, 0), T x D = (0, -1, 0): each side is (0, -w, 0).
  const struct {
    float x, y;
    uint32_t colour;
    float u, v;
  } expected[8] = {{0, -0.5f, 0xFFFFFFFF, 0, 0},    {0, 0.5f, 0xFFFFFFFF, 1, 0},
                   {1, 0.5f, 0xB2FFFFFF, 1, 0.5f},  {1, -0.5f, 0xB2FFFFFF, 0, 0.5f},
                   {2, -0.5f, 0xB2FFFFFF, 0, 0.5f}, {2, 0.5f, 0xB2FFFFFF, 1, 0.5f},
                   {3, 0.5f, 0x66FFFFFF, 1, 1},     {3, -0.5f, 0x66FFFFFF, 0, 1}};
  for (uint32_t item = 0; item < 2; ++item) {
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t v = block() + 192 * item + 24 * k;
      EXPECT_EQ(f32(v), expected[k].x + 10.0f * static_cast<float>(item)) << item << k;
      EXPECT_EQ(f32(v + 4), expected[k].y) << item << k;
      EXPECT_EQ(f32(v + 8), 0.0f);
      EXPECT_EQ(u32(v + 12), expected[k].colour) << k;
      EXPECT_EQ(f32(v + 16), expected[k].u) << k;
      EXPECT_EQ(f32(v + 20), expected[k].v) << k;
    }
  }
  EXPECT_EQ(states.front(), (std::pair<uint32_t, uint32_t>{96, 0}));
  EXPECT_EQ(states[7], (std::pair<uint32_t, uint32_t>{76, 1}));

  EXPECT_EQ(resolve(0)[3], kTexture);
  EXPECT_EQ(last_target(), kFrameColour);
  EXPECT_EQ(u32(0x82BDCC30), 2u);
}

TEST_F(StreakPassTest, NoMoreItemsThanCountedAreWritten) {
  put_item(0, 0.0f);
  put_item(1, 10.0f);
  put_item(2, 20.0f);
  put_u32(kCount, 1);
  run();
  EXPECT_EQ(CallLog().records("BeginVertices").at(0).args[2], 8u);
  EXPECT_EQ(f32(block()), 0.0f);
  // What follows the block is the later passes' commands, not item 1.
  EXPECT_NE(f32(block() + 192), 10.0f);
  EXPECT_NE(u32(block() + 192 + 12), 0xFFFFFFFFu);
}

TEST_F(StreakPassTest, WithoutVertexSpaceThePassEndsOnTheStreakSurface) {
  put_item(0, 0.0f);
  put_u32(kCount, 400);  // 3,200 vertices do not fit the 64 KiB buffer
  run();
  EXPECT_EQ(CallLog().records("BeginVertices").at(0).args[4], 0u);
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_EQ(last_target(), kSurface);
}

}  // namespace
}  // namespace velra::test
