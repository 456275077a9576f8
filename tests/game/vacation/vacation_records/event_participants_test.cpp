// The participants of a vacation event: the line-up of each event, the
// girls at the event's place, the watercraft racers, the standings and the
// write-out into the CharacterState records and the participant codes.
#include <array>

#include "records_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kStates = 0x833B8520;          // CharacterState, 152 bytes each
constexpr uint32_t kCodes = 0x833B8DD0;           // {code, 0} every 4 bytes
constexpr uint32_t kStandings = 0x83947C70 + 47;  // every 80 bytes
constexpr uint32_t kRacerFlags = 0x834CD948;
constexpr uint32_t kRacers = 0x834CD960;  // 836 bytes each
constexpr uint32_t kEventByte = 0x833B851B;
constexpr uint32_t kEventPlace = 0x82E54009, kFixedPartner = 0x82E54050;
constexpr uint32_t kSceneVariant = 0x8397578C, kSceneGuest = 0x83975794;
constexpr uint32_t kScreen = 0x834BCFE0;
constexpr uint32_t kThresholds = 0x82AB0E50, kThirdRange = 0x82194ACC;
constexpr uint8_t kUntouched = 0x77;
constexpr uint8_t kEmpty = 254;

class VacEventParticipantsTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    seed(5489);
    for (uint32_t g = 0; g < 9; ++g) {
      girl(g).byte254 = static_cast<uint8_t>(40 + g);
      girl(g).byte274 = static_cast<uint8_t>(20 + g);
    }
    mark();
  }
  // Marks every field the write-out may set, in five records.
  void mark() {
    for (uint32_t k = 0; k < 5; ++k) {
      for (uint32_t f : {1u, 2u, 8u, 9u}) put_u8(kStates + 152 * k + f, kUntouched);
      put_u16(kCodes + 4 * k, kUntouched << 8 | kUntouched);
      put_u8(kStandings + 80 * k, kUntouched);
    }
  }
  // Nobody paired and nobody at a place.
  void scatter() {
    for (uint32_t g = 0; g < 9; ++g) girl(g).partner = kEmpty, girl(g).location = 14;
  }
  void run(int32_t event) {
    ctx.r3 = guest::sign_extend(event);
    sub_826CDEF0(ctx, base);
  }
  void pair(uint32_t a, uint32_t b) {
    girl(a).partner = static_cast<uint8_t>(b);
    girl(b).partner = static_cast<uint8_t>(a);
  }
  uint32_t state(uint32_t k, uint32_t field) const { return u8(kStates + 152 * k + field); }
  // The code written for each slot (CharacterState +1), kUntouched where the
  // slot stayed empty.
  std::array<uint32_t, 4> codes() const {
    return {state(0, 1), state(1, 1), state(2, 1), state(3, 1)};
  }
  static uint32_t code(uint32_t g) { return 10 + g; }  // the fixture's character codes
};

TEST_F(VacEventParticipantsTest, EventsWithoutALineUpOnlyClearTheProfileBytes) {
  set_current(3);
  put_u32(kSceneVariant, 7);  // event 16 beyond variant 4 fills no slot
  struct Case {
    int32_t r3;
    uint8_t event_byte;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {3, 0}, {24, 0}, {-1, 0}, {0x118, 0}, {16, 0}, {-2, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r3 << " " << int{c.event_byte});
    mark();
    put_u8(kEventByte, c.event_byte);
    run(c.r3);
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(state(k, 8), 0u) << k;
      EXPECT_EQ(state(k, 9), 0u) << k;
      EXPECT_EQ(state(k, 1), kUntouched) << k;
      EXPECT_EQ(state(k, 2), kUntouched) << k;
      EXPECT_EQ(u16(kCodes + 4 * k), kUntouched << 8 | kUntouched) << k;
    }
  }
}

TEST_F(VacEventParticipantsTest, SingleAndSceneLineUpsWriteCodesAndProfileBytes) {
  set_current(3);
  put_u8(kFixedPartner, 5);
  put_u8(kSceneGuest, 8);
  constexpr uint32_t E = kUntouched;
  struct Case {
    int32_t event;
    uint32_t variant;
    std::array<uint32_t, 4> codes;
  };
  const Case cases[] = {
      {2, 0, {code(5), E, E, E}},        {7, 0, {code(5), E, E, E}},
      {4, 0, {code(3), E, E, E}},        {0x104, 0, {code(3), E, E, E}},  // the low byte
      {16, 0, {code(3), E, code(8), E}}, {16, 1, {code(3), code(8), E, E}},
      {16, 3, {code(3), code(8), E, E}}, {16, 4, {code(3), E, E, E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.event << " variant " << c.variant);
    mark();
    put_u32(kSceneVariant, c.variant);
    run(c.event);
    EXPECT_EQ(codes(), c.codes);
    for (uint32_t k = 0; k < 4; ++k) {
      const bool filled = c.codes[k] != E;
      const uint32_t g = filled ? c.codes[k] - 10 : 0;
      EXPECT_EQ(state(k, 8), filled ? 40 + g : 0) << k;
      EXPECT_EQ(state(k, 9), filled ? 20 + g : 0) << k;
      EXPECT_EQ(state(k, 2), filled ? 0u : E) << k;
      EXPECT_EQ(u8(kCodes + 4 * k), c.codes[k]) << k;
      EXPECT_EQ(u8(kCodes + 4 * k + 1), filled ? 0u : E) << k;
    }
  }
}

TEST_F(VacEventParticipantsTest, Event5TakesTheStandByGirlOnlyWhenTheSlotsEventIs0) {
  set_slot(6);
  put_u8(kScreen, 3);
  struct Case {
    uint8_t scheduled;  // event of slot 6 on screen 3, 99: none
    uint32_t current;
    uint32_t slot0;
  };
  const Case cases[] = {{0, 6, 0}, {0, 2, 6}, {4, 6, 6}, {99, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.scheduled} << " " << c.current);
    set_events({{c.scheduled, 6, 3}});
    set_current(c.current);
    run(5);
    EXPECT_EQ(state(0, 1), code(c.slot0));
    EXPECT_EQ(state(0, 8), 40 + c.slot0);
  }
  // The same event on another screen is not the slot's event.
  set_events({{0, 6, 1}});
  set_current(6);
  run(5);
  EXPECT_EQ(state(0, 1), code(6));
}

TEST_F(VacEventParticipantsTest, Event11PairsTheGirlsAtThePlaceAndStoresStandings) {
  set_current(1);
  pair(1, 2);
  put_u8(kEventPlace, 5);
  girl(4).location = 5;
  girl(7).location = 5;
  girl(2).location = 5;  // the partner is not counted among the girls at the place
  girl(1).level = 12;    // a standing of 12 is stored as 9
  girl(4).level = 5;
  girl(7).level = 2;
  set_relation(1, 2, 70);  // the partner's standing: her relation in tens
  run(11);
  EXPECT_EQ(codes(), (std::array<uint32_t, 4>{code(1), code(4), code(2), code(7)}));
  const uint32_t standings[] = {9, 5, 7, 2};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u8(kStandings + 80 * k), standings[k]) << k;

  // One girl at the place: the fourth slot stays empty, whatever the list
  // held from before.
  girl(7).location = 14;
  put_u8(0x83DC9575, 7);
  mark();
  run(11);
  EXPECT_EQ(codes(), (std::array<uint32_t, 4>{code(1), code(4), code(2), kUntouched}));
  EXPECT_EQ(state(3, 8), 0u);
  EXPECT_EQ(u8(kStandings + 80 * 3), kUntouched);

  // Nobody at the place and no partner: only slot 0.
  girl(4).location = 14;
  girl(2).location = 14;
  girl(1).partner = kEmpty;
  girl(2).partner = kEmpty;
  mark();
  run(11);
  EXPECT_EQ(codes(), (std::array<uint32_t, 4>{code(1), kUntouched, kUntouched, kUntouched}));
}

TEST_F(VacEventParticipantsTest, RaceFillsAtMostFourRacers) {
  put_u8(kEventPlace, 9);
  put_u32(kThirdRange, 1);                 // the third choice is always 0
  put_u32(kRacers + 8, 1);                 // racer 0's second choice, which the others take
  put_u32(kThresholds + 12 * 2, 100);      // girl 2: first choice 0
  put_u32(kThresholds + 12 * 5 + 4, 100);  // girl 5: first choice 1
  struct Case {
    const char* what;
    uint32_t partner;  // 254: none
    std::vector<uint32_t> at_place;
    std::array<uint32_t, 4> slots;  // girls, 254 empty
  };
  const Case cases[] = {
      {"no partner, three at the place", kEmpty, {2, 5, 8}, {0, 2, 5, 8}},
      {"partner, nobody at the place", 6, {}, {0, 6, kEmpty, kEmpty}},
      {"partner and four at the place", 6, {2, 3, 5, 8}, {0, 6, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mark();
    scatter();
    set_current(0);
    if (c.partner != kEmpty) pair(0, c.partner);
    for (uint32_t g : c.at_place) girl(g).location = 9;
    for (uint32_t k = 0; k < 5; ++k) {
      put_u32(kRacerFlags + 4 * k, 7);
      put_u32(kRacers + 836 * k + 20, 0x77777777);
      put_u32(kRacers + 836 * k + 4, 0x77777777);
    }
    run(23);
    for (uint32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const uint32_t g = c.slots[k];
      const bool racing = g != kEmpty;
      EXPECT_EQ(state(k, 1), racing ? code(g) : kUntouched);
      EXPECT_EQ(u32(kRacerFlags + 4 * k), racing ? 1u : 0u);
      if (k == 0) {
        EXPECT_EQ(u32(kRacers + 20), 0x77777777u) << "racer 0 draws nothing";
        continue;
      }
      if (!racing) continue;
      const uint32_t first = g == 2 ? 0 : g == 5 ? 1 : 2;
      EXPECT_EQ(u32(kRacers + 836 * k + 4), first) << "her own first choice";
      EXPECT_EQ(u32(kRacers + 836 * k + 8), 1u);
      EXPECT_EQ(u32(kRacers + 836 * k + 20), 0u) << "third choice stored";
      EXPECT_LE(u8(kStandings + 80 * k), 9u);
    }
    // Nothing beyond the fourth racer: the word after the flags is racer 0's
    // record, the fifth CharacterState belongs to nobody here.
    EXPECT_EQ(u8(kStates + 152 * 4 + 1), kUntouched);
    EXPECT_EQ(u32(kRacers + 836 * 4 + 4), 0x77777777u);
  }
}

TEST_F(VacEventParticipantsTest, NoCurrentGirlIsWrittenAsCode255WithZeroProfileBytes) {
  set_current(255);
  // Where record 255's bytes +254 and +274 would lie.
  put_u8(0x83988058 + 312 * 255 + 254, 0x5A);
  put_u8(0x83988058 + 312 * 255 + 274, 0x5A);
  run(4);
  EXPECT_EQ(state(0, 1), 255u);
  EXPECT_EQ(state(0, 2), 0u);
  EXPECT_EQ(state(0, 8), 0u);
  EXPECT_EQ(state(0, 9), 0u);
  EXPECT_EQ(u8(kCodes), 255u);
  EXPECT_EQ(u8(kCodes + 1), 0u);
}

}  // namespace
}  // namespace velra::test
