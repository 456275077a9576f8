// Screen rectangles resolved into the screen copy texture: the 32-pixel
// widening, the clipping to the back buffer and the rejections, checked
// through the resolve call in the Direct3D log.
#include <cmath>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using velra::platform::d3d::CallLog;

constexpr uint32_t kDevice = 0x40100000, kCopy = 0x40180000;

class ScreenResolveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
    put_u32(0x83DC4F30, kDevice);
    put_u32(0x8397D238, kCopy);
    put_f32(0x823E9434, 0.0f);
    size(1280, 720);
  }
  void size(uint32_t w, uint32_t h) { put_u32(0x83DC8680, w), put_u32(0x83DC8684, h); }
  // Resolves and returns {left, top, right, bottom, point x, point y}, or an
  // empty vector when nothing was resolved.
  std::vector<int32_t> resolve(float x, float y, float w, float h) {
    CallLog().clear();
    // Stale stack words where the routine builds its arguments.
    for (uint32_t a = static_cast<uint32_t>(ctx.r1) - 0x100; a < ctx.r1; a += 4)
      put_u32(a, 0xDDDDDDDD);
    ctx.f1 = x, ctx.f2 = y, ctx.f3 = w, ctx.f4 = h;
    sub_82747F18(ctx, base);
    const auto calls = CallLog().records("Resolve");
    if (calls.empty()) return {};
    EXPECT_EQ(calls.size(), 1u);
    const auto& a = calls[0].args;
    EXPECT_EQ(a[0], kDevice);
    EXPECT_EQ(a[1], 0u);
    EXPECT_EQ(a[3], kCopy);
    EXPECT_EQ(a[5], 0u);
    EXPECT_EQ(a[6], 0u);
    EXPECT_EQ(a[7], 0u);
    EXPECT_EQ(a[8], velra::platform::d3d::float_bits(0.0));
    EXPECT_EQ(a[9], 0u);
    EXPECT_EQ(a[10], 0u);
    const uint32_t rect = static_cast<uint32_t>(a[2]), point = static_cast<uint32_t>(a[4]);
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(static_cast<int32_t>(u32(rect + 4 * i)));
    out.push_back(static_cast<int32_t>(u32(point)));
    out.push_back(static_cast<int32_t>(u32(point + 4)));
    return out;
  }
};

TEST_F(ScreenResolveTest, WidensToWholeSteps) {
  const struct {
    float x, y, w, h;
    std::vector<int32_t> expected;
  } cases[] = {
      {10, 10, 20, 20, {0, 0, 32, 32, 0, 0}},
      {10, 10, 22, 22, {0, 0, 32, 32, 0, 0}},
      {10, 10, 23, 23, {0, 0, 64, 64, 0, 0}},
      {40.9f, 70.5f, 0.5f, 1, {32, 64, 64, 96, 32, 64}},
      // A corner left of / above the screen is raised to 0 and the far corner
      // is taken from 0 + w, not from the given x + w.
      {-5, -20, 35, 40, {0, 0, 64, 64, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve(c.x, c.y, c.w, c.h), c.expected)
        << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST_F(ScreenResolveTest, ClipsToTheScreen) {
  size(100, 90);
  // The far edge never passes the screen; an oversized width is first limited
  // to the screen width, so the far corner of a clipped rectangle is 0 + W.
  EXPECT_EQ(resolve(90, 80, 50, 50), (std::vector<int32_t>{64, 64, 100, 90, 64, 64}));
  EXPECT_EQ(resolve(-30, -30, 500, 500), (std::vector<int32_t>{0, 0, 100, 90, 0, 0}));
}

TEST_F(ScreenResolveTest, RejectsRectanglesOffTheScreen) {
  const float nan = std::nanf("");
  const struct {
    float x, y, w, h;
  } cases[] = {
      {1280, 0, 10, 10}, {0, 720, 10, 10}, {-10, 0, 10, 10}, {0, -10, 10, 10},
      {-20, 0, 5, 10},   {nan, 0, 10, 10}, {0, 0, nan, 10},  {0, 0, 10, nan},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(resolve(c.x, c.y, c.w, c.h).empty())
        << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

class ScreenQuadTest : public GameTest {
 protected:
  static constexpr uint32_t kState = 0x83DC7748, kCommands = 0x40400000;
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
    put_u32(0x83DC4F30, kDevice);
    put_u32(0x83DC4EE8 + 72, kDevice);
    put_u32(kDevice + 13184, kCommands), put_u32(kDevice + 40, kCommands);
    put_u32(kDevice + 48, kCommands + 0x10000);
    put_f32(0x82063DE0, 1.0f), put_f32(0x823E9434, 0.125f);
    put_f32(kState + 0, 640.0f), put_f32(kState + 4, 360.0f);
    put_u32(0x8397D22C, 0x5300000B);  // declaration B
    put_u32(0x8397D1E8, 0x5300000C);  // DrawModeTable row 2 declaration
  }
  // The one inline block reserved, with its arguments checked.
  uint32_t block(uint32_t size) {
    const auto calls = CallLog().records("BeginVertices");
    EXPECT_EQ(calls.size(), 1u);
    if (calls.size() != 1) return 0;
    EXPECT_EQ(calls[0].args[0], kDevice);
    EXPECT_EQ(calls[0].args[1], 13u);
    EXPECT_EQ(calls[0].args[2], 4u);
    EXPECT_EQ(calls[0].args[3], size);
    return static_cast<uint32_t>(calls[0].args[4]);
  }
};

TEST_F(ScreenQuadTest, QuadVerticesInClipSpace) {
  constexpr uint32_t kRect = 0x40200000;
  const float rect[8] = {0, 180, 1280, 720, 0.25f, 0.5f, 0.75f, 1.0f};
  for (uint32_t i = 0; i < 8; ++i) put_f32(kRect + 4 * i, rect[i]);
  put_u32(kRect + 32, 0x80FF00FF);
  ctx.r3 = kState, ctx.r4 = kRect;
  sub_82746CC0(ctx, base);
  EXPECT_EQ(u32(kDevice + 11536), 0x5300000Bu);
  EXPECT_EQ(u64(kDevice + 16), 1ull << 51);
  const uint32_t v = block(24);
  ASSERT_NE(v, 0u);
  // Top-left, bottom-left, bottom-right, top-right: {x, y, u, v}.
  const float expected[4][4] = {
      {-1, 0.5f, 0.25f, 0.5f}, {-1, -1, 0.25f, 1}, {1, -1, 0.75f, 1}, {1, 0.5f, 0.75f, 0.5f}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t at = v + 24 * i;
    EXPECT_FLOAT_EQ(f32(at), expected[i][0]) << i;
    EXPECT_FLOAT_EQ(f32(at + 4), expected[i][1]) << i;
    EXPECT_FLOAT_EQ(f32(at + 8), 0.125f) << i;
    EXPECT_EQ(u32(at + 12), 0x80FF00FFu) << i;
    EXPECT_FLOAT_EQ(f32(at + 16), expected[i][2]) << i;
    EXPECT_FLOAT_EQ(f32(at + 20), expected[i][3]) << i;
  }
  EXPECT_EQ(u32(kDevice + 40), v + 96);
}

TEST_F(ScreenQuadTest, PreparedQuadCopiedWithConstant200) {
  constexpr uint32_t kVertices = 0x40200000;
  std::vector<uint8_t> pattern(128);
  for (uint32_t i = 0; i < 128; ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 3);
  put_bytes(kVertices, pattern.data(), pattern.size());
  ctx.r3 = kVertices;
  sub_82747590(ctx, base);
  const uint32_t c200 = kDevice + 1792 + 16 * 200;
  EXPECT_FLOAT_EQ(f32(c200), 1.0f);
  EXPECT_FLOAT_EQ(f32(c200 + 4), 1.0f);
  EXPECT_FLOAT_EQ(f32(c200 + 8), 0.125f);
  EXPECT_FLOAT_EQ(f32(c200 + 12), 0.125f);
  EXPECT_EQ(u64(kDevice), 1ull << 13);
  EXPECT_EQ(u32(kDevice + 11536), 0x5300000Cu);
  const uint32_t v = block(32);
  ASSERT_NE(v, 0u);
  EXPECT_EQ(bytes(v, 128), pattern);
  EXPECT_EQ(u32(kDevice + 40), v + 128);
}

TEST_F(ScreenQuadTest, UntexturedQuadCopiedInModeZeroLayout) {
  constexpr uint32_t kVertices = 0x40200000;
  put_u32(0x8397D1D8, 0x5300000A);  // DrawModeTable row 0 declaration
  std::vector<uint8_t> pattern(80);
  for (uint32_t i = 0; i < 80; ++i) pattern[i] = static_cast<uint8_t>(i * 5 + 1);
  put_bytes(kVertices, pattern.data(), pattern.size());
  const uint32_t c200 = kDevice + 1792 + 16 * 200;
  put_f32(c200, 9.0f);
  ctx.r3 = kVertices;
  sub_827473A0(ctx, base);
  EXPECT_EQ(u32(kDevice + 11536), 0x5300000Au);
  EXPECT_EQ(u64(kDevice + 16), 1ull << 51);
  // Constant 200 and the constant-dirty word are not the untextured quad's.
  EXPECT_EQ(f32(c200), 9.0f);
  EXPECT_EQ(u64(kDevice), 0u);
  const uint32_t v = block(16);
  ASSERT_NE(v, 0u);
  EXPECT_EQ(bytes(v, 64), std::vector<uint8_t>(pattern.begin(), pattern.begin() + 64));
  EXPECT_NE(bytes(v + 64, 16), std::vector<uint8_t>(pattern.begin() + 64, pattern.end()));
  EXPECT_EQ(u32(kDevice + 40), v + 64);
}

TEST_F(ScreenQuadTest, NoVertexBlockDrawsNothing) {
  put_u32(kDevice + 13184, 0);  // no command buffer: the begin call gives 0
  put_u32(kDevice + 40, 0x12345678);
  put_u32(kDevice + 13076, 0x40500000);
  constexpr uint32_t kRect = 0x40200000;
  ctx.r3 = kState, ctx.r4 = kRect;
  sub_82746CC0(ctx, base);
  EXPECT_EQ(block(24), 0u);
  ctx.r3 = kRect;
  sub_82747590(ctx, base);
  EXPECT_EQ(u32(kDevice + 40), 0x12345678u);
  // The untextured quad: its declaration stays set, nothing is copied or ended.
  CallLog().clear();
  put_u32(0x8397D1D8, 0x5300000A), put_u32(kDevice + 11536, 0);
  ctx.r3 = kRect;
  sub_827473A0(ctx, base);
  EXPECT_EQ(block(16), 0u);
  EXPECT_EQ(u32(kDevice + 11536), 0x5300000Au);
  EXPECT_EQ(u32(kDevice + 40), 0x12345678u);
}

}  // namespace
}  // namespace velra::test
