// The vacation's look-ups: the schedule entry by girl, place and time slot,
// the partner events, event classes and values, where an event is scheduled,
// the shop's names and prices, the variant of the inventory choice, the place
// test and the relation levels.
#include <utility>
#include <vector>

#include "vacation/vacation_records/records_fixture.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/item_screen_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSchedule = 0x82AAE218, kOverrides = 0x82AAE50C, kPartnerEvents = 0x82AAE530;
constexpr uint32_t kPlaceRows = 0x82AAE5E0, kEventValues = 0x82AAE5F0, kClosing = 0x82194554;
constexpr uint32_t kEventPlace = 0x82E54009, kFixedPartner = 0x82E54050;

uint32_t entry_at(uint32_t girl, uint32_t row, uint32_t slot) {
  return kSchedule + 4 * (3 * (7 * girl + row) + slot);
}
// The id the fixture gives girl g's entry (row, slot).
uint16_t id_of(uint32_t girl, uint32_t row, uint32_t slot) {
  return static_cast<uint16_t>(0x1000 + 0x100 * girl + 0x10 * row + slot);
}

class VacScheduleTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    for (uint32_t g = 0; g < 9; ++g)
      for (uint32_t row = 0; row < 7; ++row)
        for (uint32_t slot = 0; slot < 3; ++slot)
          put_u16(entry_at(g, row, slot), id_of(g, row, slot));
    // Rows by place 0-13: place 4's row differs from place 0's, place 10's
    // from place 11's.
    put_bytes(kPlaceRows, {3, 1, 6, 2, 5, 4, 1, 2, 3, 4, 0, 6, 1, 2});
    for (uint32_t i = 0; i < 9; ++i) put_u16(kClosing + 2 * i, 0x0F00 + i);
  }
  // Override record i: girl, place, slot of day, then the entry.
  void set_override(uint32_t i, uint8_t girl, uint8_t place, uint16_t slot, uint16_t id,
                    uint8_t minimum = 0, uint8_t flags = 0) {
    const uint32_t r = kOverrides + 8 * i;
    put_bytes(r, {girl, place});
    put_u16(r + 2, slot);
    put_u16(r + 4, id);
    put_bytes(r + 6, {minimum, flags});
  }
  void set_partner_event(uint32_t i, uint8_t fixed, uint8_t partner, uint8_t minimum, int8_t place,
                         uint16_t slot, uint16_t id) {
    const uint32_t r = kPartnerEvents + 8 * i;
    put_bytes(r, {fixed, partner, minimum, static_cast<uint8_t>(place)});
    put_u16(r + 4, slot);
    put_u16(r + 6, id);
  }
  uint16_t scheduled(uint32_t girl, int8_t place, int8_t counter) {
    const auto at = static_cast<uint32_t>(
        call(sub_826E41F0, girl, guest::sign_extend(place), guest::sign_extend(counter)));
    return u16(at);
  }
};

TEST_F(VacScheduleTest, TheEntryIsChosenByDaySlotAndPlaceRow) {
  set_override(0, 2, 6, 1, 0x0777);
  set_override(1, 2, 10, 1, 0x0778);
  struct Case {
    uint32_t girl;
    int8_t place, counter;
    uint16_t id;
  };
  const Case cases[] = {
      {2, 1, -1, id_of(2, 1, 0)},  // before the first slot: day 1, slot 0
      {2, 1, 3, id_of(2, 1, 2)},   // slot 3 reads the slot-2 column
      {2, 2, 7, id_of(2, 6, 2)},   // and so on day 2
      {2, 4, 1, id_of(2, 3, 1)},   // place 4 reads place 0's row
      {2, 0, 1, id_of(2, 3, 1)},  {2, 20, 1, id_of(2, 2, 1)},  // above 13: place 13
      {2, -5, 1, id_of(2, 3, 1)},                              // below 0: place 0
      {2, 6, 1, 0x0777},                                       // the override of an odd day
      {2, 6, 5, id_of(2, 1, 1)},                               // none on an even day
      {2, 6, 2, id_of(2, 1, 2)},                               // another slot
      {3, 6, 1, id_of(3, 1, 1)},                               // another girl
      {2, 10, 1, id_of(2, 0, 1)},                              // place 10 never reads the overrides
      {12, 5, 0, id_of(8, 4, 0)},                              // girls above 8 read girl 8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scheduled(c.girl, c.place, c.counter), c.id)
        << c.girl << " " << int{c.place} << " " << int{c.counter};
  }
}

// The third slot of an even day at place 11 reads place 10's row for a girl
// of group 2 while the current girl has no partner.
TEST_F(VacScheduleTest, PlaceElevenOfAnEvenNightReadsPlaceTensRowForGroupTwo) {
  set_current(1);
  girl(2).status = 2;
  EXPECT_EQ(scheduled(2, 11, 6), id_of(2, 0, 2));
  EXPECT_EQ(scheduled(2, 11, 10), id_of(2, 6, 2)) << "odd day";
  EXPECT_EQ(scheduled(2, 11, 5), id_of(2, 6, 1)) << "second slot";
  set_partner(5);
  EXPECT_EQ(scheduled(2, 11, 6), id_of(2, 6, 2)) << "with a partner";
  set_partner(254);
  girl(2).status = 1;
  EXPECT_EQ(scheduled(2, 11, 6), id_of(2, 6, 2)) << "another group";
}

TEST_F(VacScheduleTest, APartnerEventIsDueWithItsRelationAndFlag) {
  set_current(1);
  set_partner(5);
  put_u8(kEventPlace, 2);  // row 6
  set_slot(4);             // day 2, slot 0
  const uint32_t entry = entry_at(5, 6, 0);
  constexpr uint16_t id = 165;  // an event of the partner's bit set: byte 16, bit 3
  put_u16(entry, id);
  uint8_t& flag_byte = game::records::game_state(base).event_bits[5][(id - 34) / 8];
  struct Case {
    uint8_t minimum, relation;
    bool flag, due;
  };
  const Case cases[] = {
      {50, 50, true, true},                             // the relation reaches the minimum
      {50, 49, true, false},   {50, 90, false, false},  // the event's flag is clear
      {255, 100, true, false},                          // 255: no event here whatever the relation
      {0, 0, true, true},
  };
  for (const Case& c : cases) {
    put_u8(entry + 2, c.minimum);
    set_relation(1, 5, c.relation);
    flag_byte = c.flag ? 1u << ((id - 34) % 8) : 0;
    EXPECT_EQ(call(sub_826E40D0), c.due ? 1 : 0) << int{c.minimum} << " " << int{c.relation};
  }
  set_partner(254);
  EXPECT_EQ(call(sub_826E40D0), 0) << "no partner";
}

TEST_F(VacScheduleTest, APartnerEventIsPickedFromTheMainRecordsThenTheFallbacks) {
  set_current(1);
  set_partner(5);
  set_relation(1, 5, 60);
  put_u8(kEventPlace, 2);
  put_u8(kFixedPartner, 3);
  set_slot(6);  // slot 2 of day 2
  for (uint32_t i = 0; i < 22; ++i) set_partner_event(i, 9, 9, 0, 13, 3, 0x0EEE);
  set_partner_event(0, 3, 5, 61, 2, 2, 0x0201);  // relation too low
  set_partner_event(1, 4, 5, 10, 2, 2, 0x0202);  // another fixed partner
  set_partner_event(2, 3, 6, 10, 2, 2, 0x0203);  // another partner
  set_partner_event(3, 3, 5, 10, 1, 2, 0x0204);  // another place
  set_partner_event(4, 3, 5, 10, 2, 1, 0x0205);  // another slot
  set_partner_event(5, 3, 5, 60, 2, 2, 0x0206);
  set_partner_event(6, 3, 5, 0, 2, 2, 0x0207);
  set_partner_event(21, 9, 9, 0, 2, 2, 0x0300);  // a fallback for anybody
  EXPECT_EQ(call(sub_826E3F88), 0x0206);
  set_partner_event(5, 3, 5, 60, 2, 3, 0x0206);
  set_partner_event(6, 3, 5, 0, 2, 3, 0x0207);
  EXPECT_EQ(call(sub_826E3F88), 0x0300);
  set_partner_event(21, 9, 9, 61, 2, 2, 0x0300);
  EXPECT_EQ(call(sub_826E3F88), 0xFFFF);
  set_partner(254);
  set_partner_event(6, 3, 5, 0, 2, 2, 0x0207);
  EXPECT_EQ(call(sub_826E3F88), 0xFFFF) << "no partner";
}

TEST_F(VacScheduleTest, ClassesAndValuesOfEvents) {
  put_u16(0x82194530 + 2 * 6, 0x0111);  // the last of class 1
  put_u16(0x82194540 + 2 * 9, 0x0222);  // the last of class 2
  put_u16(0x82194540, 0x0111);          // in both: class 1
  for (const auto& [id, kind] : {std::pair{0x0111, 1}, {0x0222, 2}, {0x0333, 0}}) {
    EXPECT_EQ(call(sub_826E4180, id), kind) << id;
  }
  // Records 100, then 292 (with values), then 200 after the end.
  for (uint32_t r = 0; r < 3; ++r) {
    put_u16(kEventValues + 40 * r, r == 0 ? 100 : r == 1 ? 292 : 200);
    for (uint32_t g = 0; g < 9; ++g)
      put_u32(kEventValues + 40 * r + 4 + 4 * g, 1000 * r + 10 * g + 7);
  }
  EXPECT_EQ(call(sub_826E43E8, 100, 3), 37);
  EXPECT_EQ(call(sub_826E43E8, 100, 8), 87);
  EXPECT_EQ(call(sub_826E43E8, 292, 3), -1) << "the end comes before the id";
  EXPECT_EQ(call(sub_826E43E8, 200, 3), -1) << "past the end";
  EXPECT_EQ(call(sub_826E43E8, 100, 9), -1) << "no such girl";
  // A table without the end mark: its 293 records are searched, no further.
  for (uint32_t r = 0; r < 294; ++r)
    put_u16(kEventValues + 40 * r, r == 292 ? 150 : r == 293 ? 160 : 5);
  put_u32(kEventValues + 40 * 292 + 4 + 4 * 2, 77);
  put_u32(kEventValues + 40 * 293 + 4 + 4 * 2, 78);
  EXPECT_EQ(call(sub_826E43E8, 150, 2), 77) << "the last record searched";
  EXPECT_EQ(call(sub_826E43E8, 160, 2), -1) << "past the last record searched";
}

TEST_F(VacScheduleTest, AnEventIsFoundInTheClosingListOverridesOrSchedule) {
  constexpr uint32_t kOut = 0x83E40000;
  set_override(1, 4, 9, 2, 0x0600, 30, 1);
  // The same id at girl 3 (row 4, slot 1) and girl 5 (row 0, slot 0): girls
  // are scanned first.
  put_u16(entry_at(3, 4, 1), 0x0700);
  put_bytes(entry_at(3, 4, 1) + 2, {40, 2});
  put_u16(entry_at(5, 0, 0), 0x0700);
  struct Case {
    uint16_t id;
    std::vector<uint8_t> record;
  };
  const Case cases[] = {
      {0x0F08, {7, 12, 0, 3, 0x0F, 0x08, 255, 1}},
      {0x0600, {4, 9, 0, 2, 0x06, 0x00, 30, 1}},
      {0x0700, {3, 4, 0, 1, 0x07, 0x00, 40, 2}},
  };
  for (const Case& c : cases) {
    put_bytes(kOut, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
    EXPECT_EQ(call(sub_826E2670, c.id, kOut), 1) << c.id;
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(u8(kOut + k), c.record[k]) << c.id << " " << k;
    EXPECT_EQ(call(sub_826E2670, c.id, 0), 1) << "a test only";
  }
  put_bytes(kOut, {0xAA});
  EXPECT_EQ(call(sub_826E2670, 0x0555, kOut), 0);
  EXPECT_EQ(u8(kOut), 0xAA) << "nothing written";
}

TEST_F(VacScheduleTest, MarkedEventsByTheirFlagsOrThePartnerEvents) {
  put_u16(entry_at(3, 4, 1), 0x0700);
  put_bytes(entry_at(3, 4, 1) + 2, {40, 1});
  put_u16(entry_at(3, 4, 2), 0x0701);
  put_bytes(entry_at(3, 4, 2) + 2, {40, 2});
  set_partner_event(21, 0, 0, 0, 0, 0, 0x0702);  // the last fallback
  for (const auto& [id, marked] :
       {std::pair{0x0700, 1}, {0x0701, 0}, {0x0702, 1}, {0x0703, 0}, {0x0F00, 1}}) {
    EXPECT_EQ(call(sub_826E28E0, id), marked) << id;
  }
}

class VacShopLookupTest : public VacRecordsTest {
 protected:
  static constexpr uint32_t kShopTable = 0x83420F18, kPagedTable = 0x83420D38;
  void SetUp() override {
    VacRecordsTest::SetUp();
    put_u8(0x82E5404D, 3);  // three pages
    // Every entry holds its own item id with its own price and name.
    for (uint32_t k = 0; k < 180; ++k) put_u16(kShopTable + 16 * k, static_cast<uint16_t>(100 + k));
    for (uint32_t k = 0; k < 45; ++k) put_u16(kPagedTable + 16 * k, static_cast<uint16_t>(400 + k));
    for (uint32_t id = 100; id < 445; ++id) {
      put_u32(kItemRecords + 32 * id + 8, 5 * id);
      put_u32(kItemRecords + 32 * id + 28, id);  // text row = id
      put_u32(0x82E55B08 + 4 * 9 * id, 0x84000000 + id);
    }
  }
  void show(int8_t kind, uint8_t page) {
    game::vacation::visit_state(base).shop_list = kind;
    game::vacation::visit_state(base).shop_page = page;
  }
};

TEST_F(VacShopLookupTest, PriceAndNameOfAPositionOnThePage) {
  struct Case {
    int8_t kind;
    uint8_t page;
    int32_t position;
    uint32_t id;
  };
  const Case cases[] = {
      {1, 2, 4, 100 + 15 * (4 + 2) + 4},
      {1, 2, 15, 100 + 15 * (4 + 2)},  // position 15 reads position 0
      {1, 2, -1, 100 + 15 * (4 + 2)},
      {1, 3, 4, 100 + 15 * 4 + 4},  // a page past the shop's three reads page 0
      {0, 1, 14, 100 + 15 + 14},
      {3, 1, 2, 400 + 15 + 2},  // the paged table
      {3, 7, 2, 400 + 2},
  };
  for (const Case& c : cases) {
    show(c.kind, c.page);
    EXPECT_EQ(static_cast<uint32_t>(call(sub_826E3CE8, guest::sign_extend(c.position))), 5 * c.id)
        << int{c.kind} << " " << int{c.page} << " " << c.position;
    EXPECT_EQ(static_cast<uint32_t>(call(sub_826E3C58, guest::sign_extend(c.position))),
              0x84000000 + c.id);
  }
  // An empty entry has no price and the empty name.
  show(0, 0);
  put_u16(kShopTable, 0xFFFF);
  EXPECT_EQ(call(sub_826E3CE8, 0), 0);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_826E3C58, 0)), 0x822A761Cu);
}

TEST_F(VacShopLookupTest, TheInventoryChoiceGivesItsVariantAsset) {
  set_current(4);
  finish_item_screen(base, 0xFFFF, 5);  // the item screen's chosen entry
  struct Case {
    uint32_t code;
    uint16_t value;
    int32_t result;
  };
  const Case cases[] = {
      {7, 706, 706},     {19, 755, 755},    {0x10B, 720, 720},  // low byte 11
      {11, 705, 0xFFFF}, {11, 756, 0xFFFF}, {6, 720, -1},      {20, 720, -1},
  };
  for (const Case& c : cases) {
    put_u16(game::items::entry_address(4, 5) + 6, c.value);
    EXPECT_EQ(call(sub_826E3D88, c.code), c.result) << c.code << " " << c.value;
  }
  finish_item_screen(base, 0xFFFF, 5);
  game::vacation::inventory_screen(base).counts[0] = 0;  // no valid entry: 48
  EXPECT_EQ(call(sub_826E3D88, 11), 0xFFFF);
}

class VacLookupTest : public VacRecordsTest {};

TEST_F(VacLookupTest, ThePlaceTestAnswersForItsFiveCodes) {
  for (int8_t place : {int8_t{11}, int8_t{4}}) {
    put_u8(0x82E54009, static_cast<uint8_t>(place));
    for (int32_t code : {2, 3, 5, 9, 23, 0, 4, 22, -1}) {
      const bool yes =
          code == 2 || code == 5 || code == 9 || code == 23 || (code == 3 && place != 11);
      EXPECT_EQ(call(sub_826E3E18, guest::sign_extend(code)), yes ? 1 : 0)
          << code << " at " << int{place};
    }
  }
}

TEST_F(VacLookupTest, RelationLevelsGiveTheCurrentGirlOne) {
  constexpr uint32_t kOut = 0x83E40000;
  set_current(4);
  const uint8_t levels[9] = {7, 6, 3, 2, 0, 9, 0, 1, 8};
  const uint32_t expected[9] = {2, 1, 1, 0, 1, 2, 0, 0, 2};
  for (uint32_t g = 0; g < 9; ++g) girl(g).level = levels[g];
  call(sub_826E47E0, kOut);
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(u32(kOut + 4 * g), expected[g]) << g;
  girl(4).level = 9;
  call(sub_826E47E0, kOut);
  EXPECT_EQ(u32(kOut + 16), 1u) << "whatever her own value";
}

}  // namespace
}  // namespace velra::test
