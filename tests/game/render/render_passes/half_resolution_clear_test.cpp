// The clear that opens the half-resolution scene pass: the half-size
// rectangle of the display, white of alpha 0 with the context's depth and
// stencil, a clear record that stays valid after the pass returns, and the
// context's clear words given back by the filter and blend pass.
#include <bit>
#include <vector>

#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

constexpr uint32_t kClearWords = 0x83DC4EE8 + 1236;
constexpr uint32_t kSaved = 0x82E28168;

class HalfResolutionClearTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    // Colour unpacking as c x 1 - 1: a channel byte b becomes b x 2^-23.
    for (uint32_t lane = 0; lane < 4; ++lane) {
      put_f32(0x823E7CE0 + 4 * lane, 1.0f);
      put_f32(0x823E7CD0 + 4 * lane, -1.0f);
    }
    for (uint32_t i = 0; i < 6; ++i) put_u32(kClearWords + 4 * i, before_[i]);
    CallLog().clear();
  }
  std::vector<uint32_t> words(uint32_t at, uint32_t n) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(u32(at + 4 * i));
    return out;
  }
  // Rectangle count 3 at 0x83300000, flags 0x30, colour, depth 0.5, stencil 9.
  const std::vector<uint32_t> before_{3, 0x83300000, 0x30, 0xFF102030, 0x3F000000, 9};
};

TEST_F(HalfResolutionClearTest, ClearsTheHalfSizeRectangleWhiteWithTheContextsDepthAndStencil) {
  struct Case {
    uint32_t width, height, right, bottom;
  } cases[] = {{1280, 720, 640, 360}, {1281, 721, 640, 360}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    put_u32(0x83DC8680, c.width);
    put_u32(0x83DC8684, c.height);
    for (uint32_t i = 0; i < 6; ++i) put_u32(kClearWords + 4 * i, before_[i]);
    CallLog().clear();
    sub_8254B8D8(ctx, base);

    const uint32_t half = u32(0x83984EB4);
    ASSERT_NE(half, 0u);
    EXPECT_EQ(CallLog().records("SetRenderTarget").at(0).args[2], half);
    EXPECT_EQ(CallLog().records("SetDepthStencilSurface").at(0).args[1], 0u);
    EXPECT_EQ(words(kSaved, 6), before_) << "the context's clear words are kept";

    const auto clears = CallLog().records("Clear");
    ASSERT_EQ(clears.size(), 1u);
    const auto& clear = clears[0].args;
    EXPECT_EQ(clear[1], 15u);
    const uint32_t rect = static_cast<uint32_t>(clear[2]);
    EXPECT_EQ(words(rect, 4), (std::vector<uint32_t>{0, 0, c.right, c.bottom}));
    const float channel = std::bit_cast<float>(0x3F8000FFu) - 1.0f;
    const uint32_t colour = static_cast<uint32_t>(clear[3]);
    EXPECT_EQ(f32(colour), channel);
    EXPECT_EQ(f32(colour + 4), channel);
    EXPECT_EQ(f32(colour + 8), channel);
    EXPECT_EQ(f32(colour + 12), 0.0f) << "alpha 0";
    EXPECT_EQ(std::bit_cast<double>(clear[4]), 0.5);
    EXPECT_EQ(clear[5], 9u);

    // The record now describes this clear and points at the rectangle,
    // which still holds it after the pass has returned and its frame is gone.
    EXPECT_EQ(words(kClearWords, 6),
              (std::vector<uint32_t>{1, rect, 15, 0x00FFFFFF, 0x3F000000, 9}));
    EXPECT_FALSE(rect >= guest::r32(ctx.r1) - 0x1000 && rect < guest::r32(ctx.r1))
        << "not in the pass's stack frame";
  }
}

TEST_F(HalfResolutionClearTest, TheRectangleIsKeptAcrossPassesAndTheFilterPassGivesTheWordsBack) {
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  sub_8254B8D8(ctx, base);
  const uint32_t rect = u32(kClearWords + 4);
  sub_8254B8D8(ctx, base);
  EXPECT_EQ(u32(kClearWords + 4), rect) << "one rectangle, taken once";
  EXPECT_EQ(words(kSaved, 6), (std::vector<uint32_t>{1, rect, 15, 0x00FFFFFF, 0x3F000000, 9}))
      << "a second open keeps what the first one set";

  for (uint32_t i = 0; i < 6; ++i) put_u32(kClearWords + 4 * i, before_[i]);
  sub_8254B8D8(ctx, base);
  sub_8254B9F8(ctx, base);
  EXPECT_EQ(words(kClearWords, 6), before_);
}

}  // namespace
}  // namespace velra::test
