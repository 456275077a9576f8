// For the tests of the vacation menu screen: its record in guest memory, the
// current girl with her money, the idle text channels, an idle screen
// manager whose screens have no routines, the controlling player's pad
// record, the current girl's presents and the partner's event in every
// schedule entry of hers, its flag clear.
#pragma once

#include <vector>

#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/records_fixture.h"
#include "vacation/vacation_screens/event_tables.h"
#include "vacation/vacation_screens/vacation_screen_record.h"

namespace velra::test {

class VacMenuTest : public VacRecordsTest {
 protected:
  static constexpr uint32_t kRecord = 0x83E50000;
  static constexpr uint32_t kInput = 0x82E2D948;
  static constexpr uint32_t kScreenTable = 0x83E40000;  // empty entries: no routines
  static constexpr uint32_t kGirl = 3, kPartner = 5;
  static constexpr uint16_t kPartnerEventId = 150;

  void SetUp() override {
    VacRecordsTest::SetUp();
    for (uint32_t row = 0; row < game::vacation::kScheduleRows; ++row)
      for (uint32_t slot = 0; slot < game::vacation::kScheduleSlots; ++slot)
        put_u16(game::vacation::schedule_entry(kPartner, row, slot), kPartnerEventId);
    for (uint32_t k = 0; k < 4; ++k) put_u32(0x833BC7B0 + 28 * k, 4);
    auto& m = game::screens::manager(base);
    m.table = kScreenTable;
    m.state = game::screens::kStateIdle;
    set_current(kGirl);
    put_u32(kMoney + 4 * kGirl, 500);
    set_slot(0);
  }

  game::vacation::VacationScreenRecord& record() {
    return guest::at<game::vacation::VacationScreenRecord>(base, kRecord);
  }
  std::vector<uint32_t> commands() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < record().command_count; ++i) out.push_back(record().commands[i]);
    return out;
  }
  // The controlling player's pad record.
  uint32_t pad() {
    ctx.r3 = u8(kInput);
    sub_824FFF20(ctx, base);
    return guest::r32(ctx.r3);
  }
  void press(uint32_t buttons) { put_u32(pad() + 8, buttons); }
  // One frame of the menu handler.
  void frame() { ASSERT_EQ(call(sub_826DD590, kRecord, kInput), 1); }
  void enter(uint32_t state, uint32_t after_message = 0) {
    ASSERT_EQ(call(sub_826DC568, kRecord, state, after_message), 1);
  }
  game::screens::ScreenManager& manager() { return game::screens::manager(base); }
  game::ui::UiLayer& layer(uint32_t k) { return game::ui::layer(base, k); }

  // Sets or clears the partner's flag of her event.
  void set_partner_event(bool on) {
    const uint32_t k = kPartnerEventId - 34;
    uint8_t& bits = game::records::game_state(base).event_bits[kPartner][k / 8];
    bits = static_cast<uint8_t>(on ? bits | 1u << (k % 8) : bits & ~(1u << (k % 8)));
  }

  // The current girl holds n presents: unopened items (kind 7) of her row.
  void set_presents(uint32_t n) {
    for (uint32_t k = 0; k < 48; ++k)
      set_entry(kGirl, k, k < n ? static_cast<uint16_t>(400 + k) : 0xFFFF, k < n ? 7 : 0);
  }
};

}  // namespace velra::test
