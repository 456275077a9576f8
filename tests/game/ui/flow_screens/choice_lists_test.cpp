// Message-box choice lists: the choice counts and flagged choices of each
// list kind, the choice texts read through the kinds' text id tables, and the
// handler callbacks' answers.
#include "game_test.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

class MessageChoiceListsTest : public GameTest {
 protected:
  uint32_t call(PPCFunc* fn, uint64_t r3, uint64_t r4 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(MessageChoiceListsTest, CountsAndFlaggedChoicesPerKind) {
  struct Case {
    uint32_t kind, count, flagged;
  };
  const Case cases[] = {
      {0, 9, 0},   {1, 7, 0x1F}, {2, 5, 0x7},        {3, 5, 0x7}, {4, 0, 0},
      {7, 2, 0x3}, {16, 5, 0},   {27, 0, 0},         {33, 0, 0},  {5, 0, 0},
      {17, 0, 0},  {37, 0, 0},   {0xFFFFFFFF, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(sub_82591B68, c.kind), c.count) << c.kind;
    EXPECT_EQ(call(sub_82591C00, c.kind), c.flagged) << c.kind;
  }
}

TEST_F(MessageChoiceListsTest, TextsComeFromTheKindsTables) {
  // Text id 500 + i in every language column reads as 0x83E00000 + 4 i.
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t column = 0; column < 9; ++column)
      put_u32(0x82E55B08 + 4 * (9 * (500 + i) + column), 0x83E00000 + 4 * i);
  put_u32(0x82B84F94 + 8 * 2, 502);         // kind 1: 8-byte rows
  put_u32(0x821E26D0 + 4 * 1, 501);         // kinds 3 and 16 share their table
  put_u32(0x821E26E4 + 4 * 3, 503);         // kind 33 has texts but no choices
  put_u32(0x821E2528 + 4 * 2, 0x12345678);  // kind 4: the word itself
  struct Case {
    uint32_t index, kind, text;
  };
  const Case cases[] = {
      {2, 1, 0x83E00008}, {1, 3, 0x83E00004}, {1, 16, 0x83E00004}, {3, 33, 0x83E0000C},
      {2, 4, 0x12345678}, {0, 7, 0},          {0, 34, 0},          {0, 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(call(sub_825919B0, c.index, c.kind), c.text) << c.kind;
}

TEST_F(MessageChoiceListsTest, FlowResetHandlerClearsTheFlowWordsAndAnswersOne) {
  put_u32(0x83984F4C, 3);
  put_u32(0x83984F50, 17);
  EXPECT_EQ(call(sub_82591940, 0), 1u);
  EXPECT_EQ(u32(0x83984F4C), 0u);
  EXPECT_EQ(u32(0x83984F50), 0u);
  EXPECT_EQ(call(sub_825918B0, 0), 1u);
  EXPECT_EQ(u32(0x833BB6B0), 1u);
}

TEST_F(MessageChoiceListsTest, LeaveOrConfirmHandlerReturnsOneScreenBack) {
  namespace screens = game::screens;
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(0x83426238 + 4 * k, 1);  // active, cast record k
    put_u32(0x83426248 + 4 * k, k);
    put_u8(screens::menu_input_user(k), static_cast<uint8_t>(k));
  }
  auto& m = guest::at<screens::ScreenManager>(base, screens::kScreenManager);
  const struct {
    uint32_t down;  // buttons newly pressed on user 0's pad
    bool returns;
  } cases[] = {{0, false}, {0x0100, true}, {0x0020, true}};
  for (const auto& c : cases) {
    m.state = 0;
    m.return_steps = 0;
    put_u32(0x834A3508 + 8, c.down);
    EXPECT_EQ(call(sub_825918E8, 0), 1u);
    EXPECT_EQ(m.state.get() == screens::kStateReturning, c.returns) << c.down;
    EXPECT_EQ(m.return_steps.get(), c.returns ? 1 : 0) << c.down;
  }
}

}  // namespace
}  // namespace velra::test
