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
  // The input step moves the value to 1 (position 3 from 1: forward).
  bool moves = true;
  std::vector<uint32_t> seen;
  // The position word is the value-change step's frame word at +0x54.
  controllers_take_part();
  answers[0x8259C438] = [&](PPCContext& c, uint8_t* b) {
    seen.push_back(guest::load_u32(b, guest::r32(c.r1) + 0x54));
    if (!moves) {
      c.r3 = 0;
      return;
    }
    list_moved_to(c, b, 3);
  };
  put_u8(kOption + 54 + 3, 1);  // position 3 holds value 1
  put_u8(kPackedMenu + 46, 0);
  ctx.r4 = 1;
  sub_824CF948(ctx, base);
  EXPECT_EQ(static_cast<int64_t>(ctx.r3), 1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], 1u);  // value 3 at position 1
  EXPECT_EQ(u8(kPackedMenu + 46), 1);
  EXPECT_EQ(u8(kSettingsByte), 0b101'011'00);  // the byte itself is not written

  // No move: 0, and the flag is raised all the same; without a settings
  // byte the value is 0 (position 4).
  moves = false;
  seen.clear();
  put_u32(kPackedMenu + 0x50, 0);
  put_u8(kPackedMenu + 46, 0);
  ctx.r4 = 1;
  sub_824CF948(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], 4u);
  EXPECT_EQ(u8(kPackedMenu + 46), 1);
}

TEST_F(OptionDirectionTest, ControllerSearchAsksTheCachedOneOrTheFirstThatActs) {
  std::vector<uint32_t> asked;
  uint32_t acting = 2;
  // The acting controller's list input step moves the menu to position 6,
  // which the step writes to the position word; the result is the move event.
  controllers_take_part();
  answers[0x8259C438] = [&](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(c.r3, 0x83E03000u);
    asked.push_back(asked_controller(c));
    if (asked.back() == acting) {
      list_moved_to(c, b, 6);
    } else {
      c.r3 = 0;
    }
  };
  const auto search = [&](uint32_t cache) {
    asked.clear();
    ctx.r3 = 0x83E03000;
    ctx.r5 = cache;
    ctx.r6 = 0x83E03100;
    sub_824D0E98(ctx, base);
    return guest::r32(ctx.r3);
  };
  const uint32_t cache = 0x83E03200;
  // No controller known: 0, 1, 2 are asked; 2 acts and is kept.
  put_u32(cache, 0xFFFFFFFF);
  EXPECT_EQ(search(cache), 1u);
  EXPECT_EQ(asked, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(u32(cache), 2u);
  EXPECT_EQ(u32(0x83E03100), 6u);
  // Cached controller 2 is the only one asked, even when another acts.
  acting = 1;
  EXPECT_EQ(search(cache), 0u);
  EXPECT_EQ(asked, (std::vector<uint32_t>{2}));
  // Nobody acts: all four asked, the cache unchanged; without a cache word too.
  acting = 9;
  put_u32(cache, 0xFFFFFFFF);
  EXPECT_EQ(search(cache), 0u);
  EXPECT_EQ(asked, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(u32(cache), 0xFFFFFFFFu);
  acting = 3;
  EXPECT_EQ(search(0), 1u);
  EXPECT_EQ(asked, (std::vector<uint32_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace velra::test
