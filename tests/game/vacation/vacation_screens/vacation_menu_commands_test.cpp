// The vacation menu's command list: the evening commands of the last slot of
// a day by money, day, partner, item count and vacation counter, going out
// in the other slots, the fixed menu, and where the cursor goes; the draw
// step's fade of the partner's status.
#include "drawn_2d_reader.h"
#include "vacation_menu_entry_fixture.h"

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
    set_presents(c.items);
    set_partner_event(c.partner_event);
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
    record().commands[5] = c.selected;  // left from a longer list: not a line now
    build(c.first);
    EXPECT_EQ(record().command_index, c.index);
    EXPECT_EQ(record().selected_code.get(), c.selected_after);
  }
}

// The status alpha: a = the menu window's transition value scaled to a
// byte (truncated), then status scale x a x fade x byte scale, truncated
// and taken as its low byte: 0.01 x 127 x 0.8 x 255 = 259.08 gives 3 (a
// untruncated would give 260, i.e. 4; a clamp 255).
TEST_F(VacMenuCommandsTest, DrawStepFadesThePartnersStatusWithTheMenuWindow) {
  constexpr uint32_t kSheet = 0x83E34000, kFirstPlace = 0x83E35000, kSecondPlace = 0x83E35100;
  set_up_drawn_2d_world(base);
  put_u32(0x834A3250, 1);
  for (uint32_t i = 0; i < 18; ++i) put_u32(0x82BFC800 + 4 * i, 300 + i);
  put_u32(0x82C089FC, kSheet);
  put_u32(kSheet + 348, kSecondPlace);
  put_u32(kSheet + 352, kFirstPlace);
  put_f32(0x82289470, 255.0f);
  put_f32(0x82003290, 0.01f);
  put_f32(0x821CE820, 1.0f);
  put_f32(0x82064468, 1.0f);
  set_partner(kPartner);
  record().fade = 0.8f;
  record().name_cursor = 0xFF;  // the springs stand still
  record().state = 0x101;
  auto& t = layer(0).transition;
  t.progress = 0.5f;
  struct Case {
    int8_t slot;
    uint8_t partner;
    uint32_t transition;
    size_t drawn;
  };
  for (const Case c : {Case{0, kPartner, 2, 2}, Case{3, kPartner, 2, 0}, Case{1, 254, 2, 0},
                       Case{2, kPartner, 0, 0}}) {
    SCOPED_TRACE(int{c.slot});
    set_up_item_quad_probe_list(base);
    set_slot(c.slot);
    set_partner(c.partner);
    t.state = c.transition;
    EXPECT_EQ(call(sub_826DFEA0, game::screens::kScreenManager, kRecord, kInput), 1);
    const auto drawn = drawn_2d(base);
    ASSERT_EQ(drawn.size(), c.drawn);
    for (const Drawn2D& d : drawn) EXPECT_EQ(d.colour >> 24, 3u);
  }
}

}  // namespace
}  // namespace velra::test
