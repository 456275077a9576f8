// The layout builder's cut of every mode and the release pass of mode switches.
#include "core/main_loop/main_loop_test.h"
#include "core/asset_layout/asset_layout.h"

namespace velra::test {
namespace {

using namespace velra::game::layout;

constexpr uint32_t kScratch = 0x83500000;
constexpr uint32_t kCursor = 0x83500800;
constexpr uint32_t kPool = 0xA0000000;

class AssetLayoutTest : public MainLoopTest {
 protected:
  uint32_t build(uint32_t mode, uint32_t layout = kScratch, uint32_t start = 0) {
    put_u32(kCursor, start);
    ctx.r3 = layout;
    ctx.r4 = kCursor;
    ctx.r5 = mode;
    sub_82508050(ctx, base);
    return u32(kCursor);
  }
  int releases() {
    int n = 0;
    for (const auto& m : marks()) n += m.rfind("826", 0) == 0 || m == "82782550";
    return n;
  }
};

TEST_F(AssetLayoutTest, EveryModeCutsThePoolToItsTotal) {
  const uint32_t totals[20] = {0xC3AC000, 0xDC3C000, 0xC06C000, 0xC06C000, 0xC06C000, 0xC06C000,
                               0xC06C000, 0xCD30000, 0xDC20000, 0xD9B0000, 0x9120000, 0xD9B0000,
                               0xA18C000, 0xBA8C000, 0xD9B0000, 0xDB00000, 0x8220000, 0xDC00000,
                               0x9B0C000, 0};
  for (uint32_t mode = 0; mode < 20; ++mode) EXPECT_EQ(build(mode), totals[mode]) << mode;
  build(2, kScratch, kPool);
  EXPECT_EQ(u32(kScratch + kTwoSlot), kPool);
  EXPECT_EQ(u32(kScratch + kTwoSlot + 8), kPool + 0x400000);
  EXPECT_EQ(u32(kScratch + kTwoSlot + 4), kPool + 0x2A00000);
  EXPECT_EQ(u32(kScratch + region(10)), kPool + 0x2E00000);
  EXPECT_EQ(u32(kScratch + region(10) + 4), kPool + 0x2F80000);
}

TEST_F(AssetLayoutTest, ModeSwitchReleasesExactlyWhatMovesOrShrinks) {
  struct Case { uint32_t from, to; bool releases; };
  const Case cases[] = {{2, 3, false}, {9, 14, false}, {9, 9, false}, {9, 255, true},
                        {0, 2, true}, {255, 10, true}};  // newly placed slots differ from 0 too
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < kLayoutSize; i += 4) put_u32(kLayout + i, 0);
    put_u32(kLayout + kPoolBase, kPool);
    build(c.from, kLayout, kPool);
    trace.clear();
    ctx.r3 = c.to;
    sub_82507FC8(ctx, base);
    EXPECT_EQ(releases() > 0, c.releases) << c.from << " -> " << c.to;
    EXPECT_EQ(u32(kLayout + kMode), c.to);
  }
}

TEST_F(AssetLayoutTest, SwitchToNoneReleasesEveryPlacedSlotOnce) {
  put_u32(kLayout + kPoolBase, kPool);
  build(12, kLayout, kPool);  // two-slot 0-1, regions 1-9 and 10-11, sound channels
  trace.clear();
  ctx.r3 = kModeNone;
  sub_82507FC8(ctx, base);
  EXPECT_EQ(count("82671110"), 2);
  EXPECT_EQ(count("8266AEC8"), 17);
  EXPECT_EQ(count("8266B440"), 1);
  EXPECT_EQ(count("82670488"), 11);
  EXPECT_EQ(count("8266CA00"), 0) << "mode 12 places no further set records";
  EXPECT_EQ(count("8266E150"), 0) << "old +520 was 0";
}

}  // namespace
}  // namespace velra::test
