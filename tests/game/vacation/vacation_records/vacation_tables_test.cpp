// The scheduled events, their follow-up values, the appointments, the places
// open in a time slot, the girls' flags and status byte, and the split of a
// count into 21s and 7s.
#include "records_fixture.h"

namespace velra::test {
namespace {

// Calls game functions on tables written straight into guest memory and compares what they return
// or store. SetUp fills the event and follow-up tables with entries no lookup asks for, so a test
// sees only the entries it plants. The done bytes run parallel to the event entries, while the
// current girl and time slot decide which appointment counts. The flag and status tests also plant
// bytes outside the valid range to show that they are not used.
constexpr uint32_t kEvents = 0x82AB070C, kFollowUps = 0x82AB0730;
constexpr uint32_t kDone = 0x83989EAE, kAppointments = 0x83989EEC;
constexpr uint32_t kPlaces = 0x83974F50, kFlags = 0x83989F05;

class VacEventsTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    for (uint32_t k = 0; k < 9; ++k) event(k, 99, 100, 100);  // matches nothing
    for (uint32_t k = 0; k < 6; ++k) follow_up(k, 1000 + k, 0);
    set_current(1);
  }
  void event(uint32_t k, uint8_t id, int8_t slot, int8_t screen) {
    put_bytes(kEvents + 4 * k, {id, static_cast<uint8_t>(slot), static_cast<uint8_t>(screen), 0});
  }
  void follow_up(uint32_t k, uint32_t key, uint32_t value) {
    put_u32(kFollowUps + 8 * k, key);
    put_u32(kFollowUps + 8 * k + 4, value);
  }
  // Only bytes 0, 1 and 5 of the six carry meaning here; the 0x77 filler makes a read from a wrong
  // offset show up as a wrong value.
  void appointment(uint32_t k, uint8_t done, int8_t slot, uint8_t value) {
    put_bytes(kAppointments + 6 * k, {done, static_cast<uint8_t>(slot), 0x77, 0x77, 0x77, value});
  }
  int32_t event_at(int32_t slot, int32_t screen) {
    return call(sub_826CC098, guest::sign_extend(slot), guest::sign_extend(screen));
  }
  // Place bytes hold 2 for open and 0 for closed; another value fails the test, so a place the
  // call left unwritten is noticed unless it already held one of the two.
  std::vector<uint32_t> open_places(int32_t slot) {
    call(sub_826CBA00, guest::sign_extend(slot));
    std::vector<uint32_t> open;
    for (uint32_t p = 0; p < 14; ++p) {
      if (u8(kPlaces + p) == 2)
        open.push_back(p);
      else
        EXPECT_EQ(u8(kPlaces + p), 0) << "place " << p;
    }
    return open;
  }
};

TEST_F(VacEventsTest, TheFirstOpenEntryOfTheSlotAndScreenGivesTheEvent) {
  event(2, 5, 9, 1);
  event(4, 7, 9, 1);
  event(5, 8, 9, 2);
  event(6, 3, -2, -3);
  EXPECT_EQ(event_at(9, 1), 5);
  // The done byte has the index of the event entry, so this closes entry 2 and the search goes on
  // to entry 4.
  put_u8(kDone + 2, 1);
  EXPECT_EQ(event_at(9, 1), 7) << "a done entry is skipped";
  EXPECT_EQ(event_at(9, 2), 8);
  EXPECT_EQ(event_at(-2, -3), 3);
  // Only the low bytes count: 0x1FE gives 0xFE, which is -2, and 0x2FD gives 0xFD, which is -3, so
  // entry 6 matches again.
  EXPECT_EQ(event_at(0x1FE, 0x2FD), 3) << "compared as signed bytes";
  put_u8(kDone + 4, 1);
  EXPECT_EQ(event_at(9, 1), -1);
}

TEST_F(VacEventsTest, FollowUpValues) {
  follow_up(3, 6, 42);
  follow_up(4, 0xFFFFFFFF, 55);
  follow_up(5, 6, 43);
  // Entries 3 and 5 share key 6, and the earlier one gives the value.
  EXPECT_EQ(call(sub_826CC110, 6, 7), 42);
  // Takes key -1 out of the table again, so that the cases below get their values from the slot
  // and the appointment instead of an entry.
  follow_up(4, 1004, 0);
  struct Case {
    int32_t key, slot;
    bool appointment;
    int32_t value;
  };
  const Case cases[] = {
      {-1, 7, false, 11}, {-1, 6, false, 0}, {-1, -1, false, 0},
      {-1, 7, true, 10},  {4, 6, false, 11}, {4, 6, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.slot << " " << c.appointment);
    set_slot(static_cast<int8_t>(c.slot));
    // The slot always matches the current one, so the value alone decides: 0 means no appointment
    // and 4 means one is due, which turns 11 into 10.
    appointment(0, 0, static_cast<int8_t>(c.slot), c.appointment ? 4 : 0);
    EXPECT_EQ(call(sub_826CC110, guest::sign_extend(c.key), guest::sign_extend(c.slot)), c.value);
  }
  // An appointment does not count while the current girl has a partner.
  set_slot(6);
  appointment(0, 0, 6, 4);
  girl(1).partner = 3;
  EXPECT_EQ(call(sub_826CC110, guest::sign_extend(-1), 6), 0);
}

TEST_F(VacEventsTest, TheLastDueAppointmentWins) {
  set_slot(9);
  struct Case {
    uint8_t done0, value0;
    int8_t slot0;
    uint8_t done1, value1;
    int8_t slot1;
    int32_t value;
  };
  // An appointment is due when its done byte is 0, its slot is the current 9 and its value is not
  // 0. If both are due, the second gives 5; if only the first is, the result is 3; if neither is,
  // 0.
  const Case cases[] = {
      {0, 3, 9, 0, 5, 9, 5}, {0, 3, 9, 1, 5, 9, 3}, {0, 3, 9, 0, 5, 8, 3},
      {0, 3, 9, 0, 0, 9, 3}, {1, 3, 9, 0, 0, 9, 0}, {0, 3, 10, 0, 5, 10, 0},
  };
  for (const Case& c : cases) {
    appointment(0, c.done0, c.slot0, c.value0);
    appointment(1, c.done1, c.slot1, c.value1);
    EXPECT_EQ(call(sub_826CC6A8), c.value);
  }
  girl(1).partner = 0;
  // The last case left both appointments in slot 10. Moving this one back to slot 9 makes it due,
  // so the 0 can only come from the partner, and partner number 0 counts as one.
  appointment(1, 0, 9, 5);
  EXPECT_EQ(call(sub_826CC6A8), 0) << "with a partner";
}

TEST_F(VacEventsTest, PlacesOpenByEventAndTimeOfDay) {
  using V = std::vector<uint32_t>;
  const V day{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 13};
  set_slot(5);
  EXPECT_EQ(open_places(5), day);
  appointment(0, 0, 5, 2);
  EXPECT_EQ(open_places(5), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13}));
  // The appointment of slot 5 is still stored but opens nothing in slot 7, where no event is
  // planted either.
  EXPECT_EQ(open_places(7), V{11});
  const std::pair<uint8_t, V> events[] = {
      {0, V{11}}, {13, V{11}}, {10, V{6, 11}}, {12, V{0, 6, 11}}, {4, day}};
  // Value 0 withdraws the appointment, so the lists below depend on the event alone.
  appointment(0, 0, 5, 0);
  for (const auto& [id, open] : events) {
    SCOPED_TRACE(int{id});
    event(3, id, 4, 1);
    EXPECT_EQ(open_places(4), open);
  }
  // Event 12 would also open places 0 and 6 if its screen were 1, as it did in slot 4.
  event(3, 12, 7, 2);  // another screen: not the menu's
  EXPECT_EQ(open_places(7), V{11});
  // A negative slot only closes place 12.
  for (uint32_t p = 0; p < 14; ++p) put_u8(kPlaces + p, 0xAA);
  call(sub_826CBA00, guest::sign_extend(-1));
  for (uint32_t p = 0; p < 14; ++p) EXPECT_EQ(u8(kPlaces + p), p == 12 ? 0 : 0xAA) << p;
}

TEST_F(VacEventsTest, FlagsTestAndSetWithinTheirGirlAndRange) {
  call(sub_826CC838, 13, 2);
  // A girl's set takes 40 bytes, with flag n in byte n / 8 at bit n % 8: flag 13 is byte 1, bit 5,
  // which is 0x20. The test call returns that masked bit, not 1.
  EXPECT_EQ(u8(kFlags + 40 * 2 + 1), 0x20);
  EXPECT_EQ(call(sub_826CC7D8, 13, 2), 0x20);
  EXPECT_EQ(call(sub_826CC7D8, 13, 1), 0);
  EXPECT_EQ(call(sub_826CC7D8, 12, 2), 0);
  call(sub_826CC838, 311, 8);
  EXPECT_EQ(u8(kFlags + 40 * 8 + 38), 0x80);
  EXPECT_EQ(call(sub_826CC7D8, 0x10000 + 311, 8), 0x80) << "the flag's low 16 bits";
  // Flag 312 of girl 0 would be byte 39 of her set, girl 9 the bytes past the nine.
  put_u8(kFlags + 39, 0xFF);
  // The byte behind flag 312 is all ones, so a 0 proves that the range is checked before memory is
  // read.
  EXPECT_EQ(call(sub_826CC7D8, 312, 0), 0);
  call(sub_826CC838, 312, 8);
  call(sub_826CC838, 0, 9);
  EXPECT_EQ(u8(kFlags + 40 * 8 + 39), 0);
  EXPECT_EQ(u8(kFlags + 360), 0);
}

TEST_F(VacEventsTest, StatusByteOfTheCurrentGirl) {
  girl(3).collection = 0x15;
  set_current(3);
  EXPECT_EQ(call(sub_826CC758), 0x15);
  // Girl 254's record would lie far past the nine records.
  put_u8(0x83988178 + 312 * 254, 0x66);
  set_current(254);
  // The planted 0x66 would come back if the girl's number were used as an index unchecked.
  EXPECT_EQ(call(sub_826CC758), 0);
  set_current(255);
  EXPECT_EQ(call(sub_826CC758), 0);
}

TEST_F(VacEventsTest, ACountSplitsInto21sAnd7s) {
  constexpr uint32_t kOut = 0x83700000;
  struct Case {
    int32_t n, a, b, c;
  };
  // Both divisions round toward zero and the remainder keeps the sign: -30 is -1 x 21, leaving -9,
  // which is -1 x 7 and -2.
  const Case cases[] = {{45, 2, 0, 3}, {-1, 0, 0, -1}, {20, 0, 2, 6}, {-30, -1, -1, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    call(sub_826CC898, guest::sign_extend(c.n), kOut, kOut + 4, kOut + 8);
    EXPECT_EQ(static_cast<int32_t>(u32(kOut)), c.a);
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 4)), c.b);
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 8)), c.c);
  }
  put_u32(kOut, 0xAAAA);
  // Address 0 means that part is not wanted. The 7s of 45 are 0, so the 0xAAAA stored before shows
  // that the word was really written.
  call(sub_826CC898, 45, 0, kOut, 0);
  EXPECT_EQ(u32(kOut), 0u) << "only the wanted part";
}

}  // namespace
}  // namespace velra::test
