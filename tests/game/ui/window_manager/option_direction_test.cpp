// Direction of an option value change, the two-option menu's change step and
// the controller search of a menu's input step.
#include <vector>

#include "option_test_support.h"
#include "ui/window_manager/ui_menu.h"

namespace velra::test {
namespace {

using namespace game::ui;

constexpr uint32_t kItem = 0x83E00000, kOption = 0x83E01000, kSettingsByte = 0x83E02000;

class OptionDirectionTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_u32(kItem + 0x64, kOption);
    // Value v sits at display position 4 - v: values 4 .. 0 at positions 0 .. 4.
    for (uint8_t v = 0; v < 5; ++v) put_u8(kOption + 14 + v, static_cast<uint8_t>(4 - v));
  }
  int64_t direction(int new_position, int old_position) {
    ctx.r3 = kItem;
    ctx.r4 = static_cast<uint64_t>(4 - new_position);
    ctx.r5 = static_cast<uint64_t>(4 - old_position);
    sub_824CB260(ctx, base);
    return static_cast<int64_t>(ctx.r3);
  }
};

TEST_F(OptionDirectionTest, DirectionFollowsTheDisplayPositionsWithWrap) {
  const struct {
    int new_position, old_position;
    int64_t want;
  } cases[] = {{3, 2, 1},  {2, 3, -1}, {0, 4, 1}, {4, 0, -1}, {1, 0, 1},
               {0, 1, -1}, {2, 2, -1}, {0, 0, 1}, {4, 4, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.new_position << " <- " << c.old_position);
    EXPECT_EQ(direction(c.new_position, c.old_position), c.want);
  }
}

TEST_F(OptionDirectionTest, ChangeStepReadsThePackedFieldAndRaisesTheFlag) {
  put_u32(kPackedMenu + 0x48 + 4, kItem);  // item 1
  put_u32(kPackedMenu + 0x50, kSettingsByte);
  put_u8(kSettingsByte, 0b101'011'00);  // item 0: 5, item 1: 3
  // Value 3 sits at position 1; the row's list moves to position 3, which
  // holds value 1: a forward change. The change step asks controller 0.
  controllers_take_part();
  controller_presses(0);
  list_moves_to(kItem + 0x10, 3);
  put_u8(kOption + 54 + 3, 1);  // position 3 holds value 1
  put_u8(kPackedMenu + 46, 0);
  ctx.r4 = 1;
  sub_824CF948(ctx, base);
  EXPECT_EQ(static_cast<int64_t>(ctx.r3), 1);
  EXPECT_EQ(u8(kPackedMenu + 46), 1);
  EXPECT_EQ(u8(kSettingsByte), 0b101'011'00);  // the byte itself is not written

  // No move: 0, and the flag is raised all the same, also without a
  // settings byte.
  controller_presses(9);
  put_u32(kPackedMenu + 0x50, 0);
  put_u8(kPackedMenu + 46, 0);
  ctx.r4 = 1;
  sub_824CF948(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u8(kPackedMenu + 46), 1);
}

TEST_F(OptionDirectionTest, ControllerSearchAsksTheCachedOneOrTheFirstThatActs) {
  // The acting controller's list input step moves the menu to position 6,
  // which the step writes to the position word; the result is the move event.
  constexpr uint32_t kWidget = 0x83E03000, kPosition = 0x83E03100;
  controllers_take_part();
  const auto search = [&](uint32_t cache, uint32_t acting) {
    list_moves_to(kWidget, 6);
    controller_presses(acting);
    put_u32(kPosition, 0);
    ctx.r3 = kWidget;
    ctx.r5 = cache;
    ctx.r6 = kPosition;
    sub_824D0E98(ctx, base);
    return guest::r32(ctx.r3);
  };
  const uint32_t cache = 0x83E03200;
  // No controller known: 2 acts and is kept.
  put_u32(cache, 0xFFFFFFFF);
  EXPECT_EQ(search(cache, 2), 1u);
  EXPECT_EQ(u32(cache), 2u);
  EXPECT_EQ(u32(kPosition), 6u);
  // Cached controller 2 is the only one asked, even when another acts.
  EXPECT_EQ(search(cache, 1), 0u);
  EXPECT_EQ(u32(kPosition), 0u);
  EXPECT_EQ(u32(kWidget + 44), 0u);  // the list did not move
  // Nobody acts: the cache unchanged; without a cache word any controller.
  put_u32(cache, 0xFFFFFFFF);
  EXPECT_EQ(search(cache, 9), 0u);
  EXPECT_EQ(u32(cache), 0xFFFFFFFFu);
  EXPECT_EQ(search(0, 3), 1u);
  EXPECT_EQ(u32(kPosition), 6u);
}

}  // namespace
}  // namespace velra::test
