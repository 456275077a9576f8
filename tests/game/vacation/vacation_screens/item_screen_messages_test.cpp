// The item screen's confirmed commands (presents in mode 1, choices in
// modes 2 and 5, nothing for no code), the message line, the notice that an
// item is another girl's and the scene switch behind the screen.
#include "item_state_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlot = 3;
constexpr uint16_t kId = 40;
constexpr uint32_t kTarget = 4;

class ItemMessagesTest : public ItemScreenTest {
 protected:
  void SetUp() override {
    ItemScreenTest::SetUp();
    set_lists({{5, kSlot}});
    point_at(0, 1);
    screen().state = 18;
    put_name(kId, u"Hat");
    put_girl_name(kTarget, u"Mina");
    put_girl_name(kGirl, u"Own");
    put_girl_name(9, u"Nine");
    put_wide(0x823E7A28, u"%s for %s");
  }
  void confirm(uint16_t code, uint16_t id = kId) {
    screen().command_code = code;
    ctx.r3 = kRecord;
    ctx.r4 = id;
    sub_826E9890(ctx, base);
  }
};

// A present goes to the chosen girl only when she is another girl of the
// nine who has had none; it is kept when she holds no present and the id
// is an item. The item leaves the current girl's list and the handover
// message shows in every case.
TEST_F(ItemMessagesTest, PresentsAreRecordedOnlyForAGirlWithoutOne) {
  struct Case {
    uint32_t target;
    uint8_t flags;
    uint16_t id;
    uint16_t holds;  // +244 before
    uint16_t kept;   // +244 after
    bool marked;
  };
  const Case cases[] = {
      {kTarget, 0x01, kId, 0xFFFF, kId, true},    {kTarget, 0x01, kId, 794, kId, true},
      {kTarget, 0x01, kId, 793, 793, true},       {kTarget, 0x01, 794, 0xFFFF, 0xFFFF, true},
      {kTarget, 0x21, kId, 0xFFFF, 0xFFFF, true}, {kGirl, 0x01, kId, 0xFFFF, 0xFFFF, false},
      {9, 0x01, kId, 0xFFFF, 0xFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << " id " << c.id << " holds "
                                    << c.holds << " flags " << int{c.flags});
    screen().mode = 1;
    screen().girl_menu = static_cast<uint8_t>(c.target);
    give(kSlot, c.id, 0, 2);
    item(kSlot).use_value = 730;
    const uint32_t who = c.target < 9 ? c.target : kTarget;
    girl(who).word244 = c.holds;
    girl(who).word246 = 0;
    girl(who).flags = c.flags;
    put_wide(kBuffer, u"-");
    sounds();
    confirm(0x0800, c.id);
    EXPECT_EQ(girl(who).word244.get(), c.kept);
    EXPECT_EQ(girl(who).word246.get(), c.kept == c.id && c.kept != c.holds ? 730 : 0);
    EXPECT_EQ(girl(who).flags, c.marked ? 0x21 : c.flags);
    EXPECT_EQ(item(kSlot).id.get(), 0xFFFF);
    const std::u16string to = c.target == kTarget ? u"Mina" : c.target == kGirl ? u"Own" : u"Nine";
    EXPECT_EQ(wide(kBuffer), (c.id == kId ? u"Hat for " : u" for ") + to);
    EXPECT_EQ(screen().state.get(), 7u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{204});
  }
}

// Modes 2 and 5 return the item as the screen's choice and leave; the other
// modes go back to browsing without a choice.
TEST_F(ItemMessagesTest, ChoicesLeaveTheScreenWithTheItem) {
  struct Case {
    uint8_t mode;
    uint16_t code;
    uint32_t state;
    uint16_t chosen;
  };
  for (const Case c : {Case{2, 0x0800, 21, kId}, Case{5, 0x8000, 21, kId}, Case{0, 0x8000, 21, kId},
                       Case{0, 0x0800, 4, 0xFFFF}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " code " << c.code);
    screen().mode = c.mode;
    screen().chosen_id = 0xFFFF;
    screen().state = 18;
    give(kSlot, kId, 0, 2);
    confirm(c.code);
    EXPECT_EQ(screen().state.get(), c.state);
    EXPECT_EQ(screen().chosen_id.get(), c.chosen);
    EXPECT_EQ(item(kSlot).id.get(), kId);  // a choice stays in the list
  }
}

// Recording and discarding take the item out; recording sets the girl's
// state for it first.
TEST_F(ItemMessagesTest, RecordAndDiscardRemoveTheItem) {
  for (const uint16_t code : {uint16_t{0x0200}, uint16_t{0x0400}, uint16_t{0x0600}}) {
    SCOPED_TRACE(code);
    give(kSlot, kId, 0, 2);
    set_state(kId, kGirl, 0);
    screen().state = 18;
    sounds();
    confirm(code);
    EXPECT_EQ(item(kSlot).id.get(), 0xFFFF);
    EXPECT_EQ(screen().state.get(), 4u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{code == 0x0400 ? 272u : 264u});
    EXPECT_EQ(u32(0x83600000 + 4 * kId) >> (2 * kGirl) & 2, code == 0x0400 ? 0u : 2u);
  }
}

// Without a pending code nothing happens but the picture of the shown item
// coming back.
TEST_F(ItemMessagesTest, NoCodeOnlyShowsTheItemAgain) {
  give(kSlot, kId, 0, 2);
  put_u16(0x8397137A, 712);
  put_u16(0x839715EC, 0xFFFF);
  put_u32(0x83971630, 1);
  sounds();
  confirm(0);
  EXPECT_EQ(screen().state.get(), 18u);
  EXPECT_EQ(item(kSlot).id.get(), kId);
  EXPECT_EQ(u16(0x839715EC), 712);
  EXPECT_EQ(u32(0x83971630), 30u);
  EXPECT_TRUE(sounds().empty());
}

// The message line remembers where it leads; only the states that wait for
// an answer (18, 20) turn the time-out off.
TEST_F(ItemMessagesTest, MessageLineLeadsToItsState) {
  const uint32_t text = put_text(u"Hello");
  for (const uint32_t next : {18u, 20u, 4u, 21u}) {
    SCOPED_TRACE(next);
    ctx.r3 = kRecord;
    ctx.r4 = next;
    ctx.r5 = text;
    sub_826E8510(ctx, base);
    EXPECT_EQ(screen().next_state.get(), next);
    EXPECT_EQ(u8(0x834BC957), 1);
    EXPECT_EQ(u8(0x834BC956), next == 18 || next == 20 ? 0 : 1);
    EXPECT_EQ(game::screens::screen_state_entry(base, 1).state.get(), 1);
  }
}

// The owner notice names the girl an item is reserved for; it is silent for
// the current girl's own items and when no girl is current.
TEST_F(ItemMessagesTest, OwnerNoticeNamesAnotherGirl) {
  put_row(0x82E5E6D0, u"This is %s's");
  put_girl_name(3, u"Ayla");
  put_girl_name(0, u"Zoe");
  struct Case {
    uint8_t code;
    uint8_t kind;
    const char16_t* text;
  };
  for (const Case c : {Case{kGirl, 13, u"This is Ayla's"}, Case{kGirl, 10, u"This is Zoe's"},
                       Case{kGirl, 12, u"-"}, Case{kGirl, 9, u"-"}, Case{kGirl, 20, u"-"},
                       Case{255, 13, u"-"}, Case{254, 13, u"-"}}) {
    SCOPED_TRACE(testing::Message() << "code " << int{c.code} << " kind " << int{c.kind});
    give(kSlot, kId, c.kind, 2);
    set_current(c.code);
    put_wide(kBuffer, u"-");
    ctx.r3 = kRecord;
    sub_826E9DE0(ctx, base);
    EXPECT_EQ(wide(kBuffer), c.text);
  }
}

// Going back to the scene over the storage screen makes the saved camera
// slot current only when it is one of the eight and in use; the way in
// saves the current slot.
TEST_F(ItemMessagesTest, SceneSwitchOverTheStorageScreen) {
  constexpr uint32_t kSlots = 0x50700000;
  put_u32(0x839BC490, kSlots);
  put_u32(kSlots + 4144 * 3 + 3620, 1);
  put_u32(kSlots + 4144 * 8 + 3620, 1);  // the word a ninth slot would have
  put_u8(0x834BCFE0, 4);                 // the screen below counts while the current is 4
  put_u8(0x834BCFE1, 5);
  struct Case {
    uint32_t saved;
    uint32_t current;
  };
  for (const Case c : {Case{3, 3}, Case{2, 6}, Case{8, 6}, Case{0xFFFFFFFF, 6}}) {
    SCOPED_TRACE(c.saved);
    put_u32(0x839BC4B8, 6);
    screen().camera_slot = c.saved;
    ctx.r3 = kRecord;
    ctx.r4 = 1;
    sub_826E9F30(ctx, base);
    EXPECT_EQ(u32(0x839BC4B8), c.current);
  }
  put_u32(0x839BC4B8, 5);
  ctx.r3 = kRecord;
  ctx.r4 = 0;
  sub_826E9F30(ctx, base);
  EXPECT_EQ(screen().camera_slot.get(), 5u);
}

// Back to the location screen's own scene: scene mode 1, slot 0 when it is
// in use, and the asset group of the scene unless the reservation fails.
TEST_F(ItemMessagesTest, SceneSwitchBackToTheLocation) {
  constexpr uint32_t kSlots = 0x50700000;
  put_u32(0x839BC490, kSlots);
  put_u32(kSlots + 3620, 1);
  put_u8(0x834BCFE0, 1);
  put_u32(0x839BC4B8, 6);
  put_u8(0x8397579D, 0xAB);
  ctx.r3 = kRecord;
  ctx.r4 = 1;
  sub_826E9F30(ctx, base);
  EXPECT_EQ(u32(0x83975798), 1u);
  EXPECT_EQ(u32(0x82E2DD24), 1u);
  EXPECT_EQ(u32(0x839BC4B8), 0u);
  // No asset group for the scene in the fixture: the reservation answers
  // -1 and the group byte stays.
  EXPECT_EQ(u8(0x8397579D), 0xAB);
}

}  // namespace
}  // namespace velra::test
