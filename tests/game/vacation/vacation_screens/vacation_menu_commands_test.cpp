// The vacation menu's command list: the evening commands of the last slot of
// a day by money, day, partner, item count and vacation counter, going out
// in the other slots, the fixed menu, and where the cursor goes.
#include "vacation_menu_fixture.h"

namespace velra::test {
namespace {

class VacMenuCommandsTest : public VacMenuTest {
 protected:
  void build(uint32_t first = 0) { call(sub_826DFA58, kRecord, first); }
};

TEST_F(VacMenuCommandsTest, CommandsBySlotDayMoneyPartnerAndCounter) {
  struct Case {
    int8_t slot;  // time-slot counter
    uint32_t money;
    uint8_t partner;
    uint16_t counter;
    uint32_t items;
    bool partner_event;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      // Day 14, last slot: no 1 (day 13 at most), no 13 on day 14, no 9 (days 2-13).
      {55, 150, kPartner, 0, 3, false, {6, 15, 4, 8, 7}},
      {55, 99, kPartner, 4, 0, false, {15, 4, 8, 7}},
      // Day 13, last slot: everything the evening offers.
      {51, 100, kPartner, 1, 3, false, {6, 1, 15, 4, 8, 13, 9, 7}},
      // Day 1, last slot: no 9 on day 1, no 13 without a partner.
      {3, 99, 254, 5, 2, false, {1, 15, 4, 8, 7}},
      // Slots 0 to 2 and the counter before the first slot.
      {0, 150, kPartner, 5, 3, false, {0, 2, 7}},
      {6, 150, kPartner, 5, 3, true, {0, 2, 16, 7}},
      {-1, 150, kPartner, 5, 3, false, {0, 2, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.slot});
    set_slot(c.slot);
    put_u32(kMoney + 4 * kGirl, c.money);
    set_partner(c.partner);
    game::records::game_state(base).repeat_count = c.counter;
    usable_items = c.items;
    partner_event = c.partner_event;
    build();
    EXPECT_EQ(commands(), c.expected);
  }
  record().fixed_menu = 1;
  set_slot(55);
  build();
  EXPECT_EQ(commands(), (std::vector<uint32_t>{0, 2, 5, 12, 11})) << "fixed menu, no 7";
}

TEST_F(VacMenuCommandsTest, CursorFollowsTheSelectedCodeOrGoesToTheFirstLine) {
  set_slot(55);
  set_partner(kPartner);
  put_u32(kMoney + 4 * kGirl, 150);  // 6, 15, 4, 8, 7
  struct Case {
    uint32_t first, selected;
    uint8_t index;
    uint32_t selected_after;
  };
  for (const Case c : {Case{0, 8, 3, 8}, Case{0, 13, 0, 13}, Case{1, 8, 0, 6}}) {
    SCOPED_TRACE(c.selected);
    record().command_index = 4;
    record().selected_code = c.selected;
    build(c.first);
    EXPECT_EQ(record().command_index, c.index);
    EXPECT_EQ(record().selected_code.get(), c.selected_after);
  }
}

}  // namespace
}  // namespace velra::test
