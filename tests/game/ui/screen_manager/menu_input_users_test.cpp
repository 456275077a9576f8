// Menu input users: the held set and its frame count per update, resets on a
// status change, the status look-up through the slot inputs, and the
// horizontal selector's wrap-around.
#include "front_end_pads_fixture.h"

namespace velra::test {
namespace {

using namespace game::screens;

constexpr uint32_t kSlotInputs = 0x83426228;

class MenuInputUsersTest : public FrontEndPadsFixture {
 protected:
  void SetUp() override {
    FrontEndPadsFixture::SetUp();
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kSlotInputs + 4 * k, k);
      status(k, 1);
    }
  }
  void status(uint32_t input, uint8_t value) {
    put_u8(kInputRecords + kInputRecordSize * input + kInputStatus, value);
  }
  MenuInputUser& user(uint32_t k) { return guest::at<MenuInputUser>(base, menu_input_user(k)); }
  void update(uint32_t force = 0) {
    ctx.r3 = force;
    sub_825A1AA0(ctx, base);
  }
  int32_t select(int32_t index, int32_t count, uint32_t k) {
    ctx.r3 = guest::sign_extend(index);
    ctx.r4 = guest::sign_extend(count);
    ctx.r5 = menu_input_user(k);
    sub_825A1E48(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(MenuInputUsersTest, HeldSetCountsFramesAndRestartsWhenItChanges) {
  struct Step {
    uint32_t held;
    uint8_t set;
    uint32_t frames;
  };
  const Step steps[] = {
      {0x0001, 0x01, 0},     {0x0001, 0x01, 1}, {0x0001, 0x01, 2},
      {0x0009, 0x09, 0},     {0x0009, 0x09, 1}, {0, 0, 0},  // released: both cleared
      {0x000A0000, 0x0A, 0},                                // second layout: down and right
      {0x000A0002, 0x0A, 1},  // 0x0002 is not read in the second layout
  };
  int i = 0;
  for (const Step& s : steps) {
    pad(2, 0, s.held);
    update();
    EXPECT_EQ(user(2).held, s.set) << i;
    EXPECT_EQ(user(2).frames.get(), s.frames) << i;
    ++i;
  }
}

TEST_F(MenuInputUsersTest, StatusChangeResetsAndStatusZeroFreezesTheUser) {
  pad(1, 0, 0x0004);
  update();
  update();
  EXPECT_EQ(user(1).frames.get(), 1u);

  // The input goes away: the user is reset and then left alone.
  status(1, 0);
  update();
  EXPECT_EQ(user(1).status, 0);
  EXPECT_EQ(user(1).held, 0);
  EXPECT_EQ(user(1).initialised, 1);
  user(1).held = 0x04;
  user(1).frames = 7;
  update();
  EXPECT_EQ(user(1).held, 0x04);
  EXPECT_EQ(user(1).frames.get(), 7u);

  // Forced, every user counts as status 1 again: a reset, then counting.
  update(1);
  EXPECT_EQ(user(1).status, 1);
  EXPECT_EQ(user(1).held, 0x04);
  EXPECT_EQ(user(1).frames.get(), 0u);

  // No input (255) is status 0; input 5 reads the input named by the word.
  put_u32(kSlotInputs + 12, kNoInput);
  update();
  EXPECT_EQ(user(3).status, 0);
  put_u32(kSlotInputs + 12, 5);
  kIndirectInput(base) = 2;
  status(2, 6);
  update();
  EXPECT_EQ(user(3).status, 6);
}

TEST_F(MenuInputUsersTest, HorizontalSelectorWrapsBothWays) {
  pad(0, 0x0004, 0x0004);  // left went down
  EXPECT_EQ(select(0, 4, 0), 3);
  EXPECT_EQ(select(2, 4, 0), 1);
  pad(0, 0x0008, 0x0008);
  EXPECT_EQ(select(3, 4, 0), 0);
  pad(0, 0x000C, 0x000C);  // both: left then right
  EXPECT_EQ(select(0, 4, 0), 0);
  EXPECT_EQ(select(2, 4, 0), 2);
  pad(0, 0, 0);
  EXPECT_EQ(select(2, 4, 0), 2);
}

}  // namespace
}  // namespace velra::test
