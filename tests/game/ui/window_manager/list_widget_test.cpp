// Set-up and wrap-around position of the menu list widget.
#include "game_test.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

class ListWidgetTest : public GameTest {
 protected:
  static constexpr uint32_t kWidget = 0x83E00000;
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  int64_t wrap(int16_t count, int32_t offset, int32_t row) {
    put_u16(kWidget + 52, static_cast<uint16_t>(count));
    put_u32(kWidget + 48, static_cast<uint32_t>(offset));
    put_u32(kWidget + 40, static_cast<uint32_t>(row));
    ctx.r3 = kWidget;
    sub_824C7698(ctx, base);
    return static_cast<int64_t>(ctx.r3);
  }
};

TEST_F(ListWidgetTest, VisibleCountNeverExceedsTheOptionCount) {
  struct Case {
    int16_t count;
    uint8_t visible;
    uint32_t scrolls;
    uint8_t shown;
  };
  const Case cases[] = {{5, 3, 1, 3}, {2, 3, 0, 2}, {3, 3, 0, 3}};
  for (const Case& c : cases) {
    put_u32(kWidget + 80, 0xABCD);
    ctx.r3 = kWidget, ctx.r4 = 0x1FF, ctx.r5 = static_cast<uint16_t>(c.count);
    ctx.r6 = c.visible, ctx.r7 = 0x10030, ctx.r8 = 77;
    sub_824C76E0(ctx, base);
    EXPECT_EQ(u32(kWidget), c.scrolls) << c.count;
    EXPECT_EQ(u8(kWidget + 20), c.shown) << c.count;
    EXPECT_EQ(u16(kWidget + 52), static_cast<uint16_t>(c.count));
    EXPECT_EQ(u32(kWidget + 80), 0u);
    // The set-up saw the counts already stored: horizontal, the width as
    // pitch, and the position byte 0xFF as -1, the last option.
    EXPECT_EQ(u32(kWidget + 8), 1u);
    EXPECT_EQ(f32(kWidget + 28), 48.0f);
    EXPECT_EQ(u8(kWidget + 21), c.shown);
    ctx.r3 = kWidget;
    sub_824C7698(ctx, base);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), c.count - 1) << c.count;
  }
}

TEST_F(ListWidgetTest, PositionWrapsAtTheOptionCount) {
  EXPECT_EQ(wrap(5, 4, 2), 1);
  EXPECT_EQ(wrap(5, 1, 2), 3);
  EXPECT_EQ(wrap(0, 4, 2), 0);
  EXPECT_EQ(wrap(-3, 4, 2), 0);
  EXPECT_EQ(wrap(5, -9, 2), -2);  // the remainder keeps the sign of the sum
}

}  // namespace
}  // namespace velra::test
