// The packed-colour clear: the colour as four floats of channel / 255, and one
// float-colour clear per rectangle (one for the whole target without any).
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;
using platform::d3d::float_bits;

// Calls the packed-colour clear with different rectangle counts and addresses, then checks the two
// kinds of record it leaves: one for the packed call and one for each float-colour clear made from
// it. The float colour is logged as an address, so its four channels are read from guest memory
// after the call.
constexpr uint32_t kDevice = 0x83200000, kRects = 0x83210000;

class PackedClearTest : public GameTest {
 protected:
  std::vector<platform::d3d::CallRecord> clear(uint32_t count, uint32_t rects, uint32_t colour) {
    CallLog().clear();
    ctx.r3 = kDevice, ctx.r4 = count, ctx.r5 = rects, ctx.r6 = 0x31, ctx.r7 = colour;
    // The float argument uses up the place of r8, so the next integer goes in r9.
    ctx.f1 = 0.5, ctx.r9 = 3;
    sub_826F8610(ctx, base);
    return CallLog().records("Clear");
  }
};

TEST_F(PackedClearTest, ConvertsTheColourAndClearsEachRectangle) {
  struct Case {
    uint32_t count, rects;
    // A rectangle takes 16 bytes. A zero count or a zero address gives one clear with rectangle 0.
    std::vector<uint64_t> rectangles;
  } cases[] = {{0, 0, {0}}, {2, 0, {0}}, {0, kRects, {0}}, {2, kRects, {kRects, kRects + 16}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " at " << c.rects);
    const auto clears = clear(c.count, c.rects, 0x80FF4000);
    ASSERT_EQ(clears.size(), c.rectangles.size());
    const auto packed = CallLog().records("ClearPacked");
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(packed[0].args[4], 0x80FF4000u);
    for (size_t i = 0; i < clears.size(); ++i) {
      const auto& args = clears[i].args;
      EXPECT_EQ(args[0], kDevice);
      EXPECT_EQ(args[1], 0x31u);
      EXPECT_EQ(args[2], c.rectangles[i]);
      EXPECT_EQ(args[4], float_bits(0.5));
      EXPECT_EQ(args[5], 3u);
      // 0x80FF4000 holds alpha first, but the floats run red, green, blue, alpha: 0xFF gives 1,
      // 0x40 gives 64 / 255, 0x00 gives 0 and 0x80 gives 128 / 255.
      const uint32_t colour = static_cast<uint32_t>(args[3]);
      EXPECT_EQ(f32(colour), 1.0f);
      EXPECT_EQ(f32(colour + 4), 64.0f / 255.0f);
      EXPECT_EQ(f32(colour + 8), 0.0f);
      EXPECT_EQ(f32(colour + 12), 128.0f / 255.0f);
    }
  }
}

}  // namespace
}  // namespace velra::test
