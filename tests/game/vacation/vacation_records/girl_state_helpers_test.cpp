// The current girl's money word, the place code of the time slot, the event
// bit sets, the casino result bytes, the outfit collection check and the
// thinning of the carried-over item pool.
#include <random>

#include "records_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kLive = 0x83986D98;
constexpr uint32_t kCodeMap = 0x82BE4B58;
constexpr uint32_t kEventBits = 0x8398A06D;  // +13013, 28 bytes per girl
constexpr uint32_t kOwnership = kLive + 7608;
constexpr uint32_t kProfiles = 0x83988058;

class GirlStateHelpersTest : public VacRecordsTest {
 protected:
  void set_code(uint8_t code) { put_u8(kLive + 12561, code); }
};

TEST_F(GirlStateHelpersTest, MoneyWordOfTheCurrentGirl) {
  // A map that is not the identity, so a code read as itself shows.
  for (uint32_t c = 0; c < 25; ++c) put_u8(kCodeMap + c, static_cast<uint8_t>((c + 5) % 9));
  put_u8(kCodeMap + 24, 9);  // maps past the nine girls
  struct Case {
    uint8_t code;
    uint32_t word;
  };
  for (const Case& c : {Case{254, kMoney}, Case{255, kMoney}, Case{30, kMoney + 4 * 5},
                        Case{25, kMoney + 4 * 5}, Case{3, kMoney + 4 * 8}, Case{24, kMoney}}) {
    set_code(c.code);
    EXPECT_EQ(static_cast<uint32_t>(call(sub_826ED880)), c.word) << int{c.code};
  }
}

TEST_F(GirlStateHelpersTest, PlaceCodeBySelectorGirlAndSlot) {
  struct Case {
    int8_t time_slot;
    uint8_t selector;
    uint8_t girl;  // 255: none current
    uint8_t code;
  };
  const Case cases[] = {
      // A new game's -1: slot 255, day 0.
      {-1, 3, 0, 255}, {-1, 0, 0, 0}, {-1, 0, 1, 0},     {-1, 0, 2, 1},
      {-1, 0, 3, 0},   {-1, 0, 4, 1}, {-1, 0, 5, 0},     {-1, 0, 6, 1},
      {-1, 0, 7, 1},   {-1, 0, 8, 0}, {-1, 0, 255, 255}, {5, 3, 0, 4},  // day 1, slot 1
      {6, 3, 0, 255},                                                   // slot 2
      {1, 1, 0, 2},    {1, 2, 0, 3},  {1, 4, 0, 255},    {1, 0xFF, 0, 255},
      {2, 0, 0, 1},    {3, 0, 0, 0},  // girls 0, 1, 5, 8: the third slot only
      {4, 0, 2, 0},    {7, 0, 7, 1},  // girls 2, 7: any slot but the first
      {5, 0, 3, 1},    {1, 0, 3, 0},  // girl 3, slot 1: odd day yes, even day no
      {6, 0, 3, 1},    {2, 0, 3, 1},  // girl 3, slot 2: either day
      {5, 0, 4, 0},    {6, 0, 4, 1},  // girl 4: any slot but the second
      {8, 0, 6, 1},
  };
  for (const Case& c : cases) {
    put_u8(kLive + 12559, static_cast<uint8_t>(c.time_slot));
    set_current(c.girl);
    EXPECT_EQ(call(sub_826ED8E8, c.selector), c.code) << "slot " << int{c.time_slot} << " selector "
                                                      << int{c.selector} << " girl " << int{c.girl};
  }
}

TEST_F(GirlStateHelpersTest, EventBitOfAGirl) {
  struct Case {
    uint8_t girl;
    uint16_t id;
    uint32_t byte;
    uint8_t bit;
  };
  for (const Case& c : {Case{0, 34, kEventBits, 0x01}, Case{0, 41, kEventBits, 0x80},
                        Case{0, 42, kEventBits + 1, 0x01}, Case{1, 34, kEventBits + 28, 0x01},
                        Case{8, 257, kEventBits + 8 * 28 + 27, 0x80}}) {
    guest::fill_guest(base, kEventBits, 0, 252);
    EXPECT_EQ(call(sub_826EDAE8, c.girl, c.id), 0);
    call(sub_826EDA88, c.girl, c.id);
    EXPECT_EQ(u8(c.byte), c.bit) << int{c.girl} << " " << c.id;
    EXPECT_EQ(call(sub_826EDAE8, c.girl, c.id), 1);
    uint32_t set_bytes = 0;
    for (uint8_t b : bytes(kEventBits, 252)) set_bytes += b != 0;
    EXPECT_EQ(set_bytes, 1u);
  }
}

// Ids outside 34 to 257 and girls above 8 would reach the next girl's set,
// the history behind the last set and further: nothing is written, the test
// answers 0.
TEST_F(GirlStateHelpersTest, EventBitOutsideTheSetsWritesNothing) {
  guest::fill_guest(base, kEventBits - 16, 0, 252 + 1024);
  struct Case {
    uint32_t girl;
    uint16_t id;
  };
  for (const Case& c :
       {Case{0, 0xFFFF}, Case{0, 33}, Case{0, 258}, Case{1, 0x8000}, Case{9, 34}, Case{200, 100}}) {
    call(sub_826EDA88, c.girl, c.id);
    EXPECT_EQ(bytes(kEventBits - 16, 252 + 1024), std::vector<uint8_t>(252 + 1024, 0))
        << c.girl << " " << c.id;
    guest::fill_guest(base, kEventBits - 16, 0xFF, 252 + 1024);
    EXPECT_EQ(call(sub_826EDAE8, c.girl, c.id), 0) << c.girl << " " << c.id;
    guest::fill_guest(base, kEventBits - 16, 0, 252 + 1024);
  }
}

TEST_F(GirlStateHelpersTest, CasinoResultKeepsTheLowBytes) {
  constexpr uint32_t a = 0x83200000, b = 0x83200040;
  guest::fill_guest(base, kLive + 12599, 0xAA, 20);
  for (uint32_t n = 0; n < 9; ++n) {
    put_u32(a + 4 * n, 0x12345600 + n);
    put_u32(b + 4 * n, 0xABCDEF80 + n);
  }
  call(sub_826EDB58, a, b);
  for (uint32_t n = 0; n < 9; ++n) {
    EXPECT_EQ(u8(kLive + 12600 + n), n);
    EXPECT_EQ(u8(kLive + 12609 + n), 0x80 + n);
  }
  EXPECT_EQ(u8(kLive + 12599), 0xAA);
  EXPECT_EQ(u8(kLive + 12618), 0xAA);
}

class CollectionTest : public GirlStateHelpersTest {
 protected:
  static constexpr uint32_t kGirl = 2;
  void SetUp() override {
    GirlStateHelpersTest::SetUp();
    set_item(100, 2, 1u << kGirl, 0);  // hers
    set_item(704, 2, 0xFFFF, 0);       // every girl's, the last id looked at
    set_item(59, 2, 0xFFFF, 0);        // 58 to 60 do not count
    set_item(705, 2, 0xFFFF, 0);       // past the ids looked at
    set_item(200, 2, 1u << 3, 0);      // another girl's
    set_item(300, 3, 0xFFFF, 0);       // not an outfit
    own(100);
    own(704);
  }
  void own(uint32_t id) { put_u32(kOwnership + 4 * id, 2u << (2 * kGirl)); }
  uint8_t flag() const { return u8(kProfiles + 312 * kGirl + 288); }
};

TEST_F(CollectionTest, EveryOutfitOfHersOwnedSetsTheFlag) {
  EXPECT_EQ(call(sub_826EDBF8, kGirl), 1);
  EXPECT_EQ(flag(), 0x10);
}

TEST_F(CollectionTest, OneMissingOrOnlySeenAnswersZero) {
  for (uint32_t id : {100u, 704u}) {
    put_u32(kOwnership + 4 * id, 1u << (2 * kGirl));  // seen, not owned
    EXPECT_EQ(call(sub_826EDBF8, kGirl), 0) << id;
    EXPECT_EQ(flag(), 0) << id;
    own(id);
  }
  put_u32(kOwnership + 4 * 100, 2u << (2 * (kGirl + 1)));  // the next girl's bit
  EXPECT_EQ(call(sub_826EDBF8, kGirl), 0);
}

TEST_F(CollectionTest, FlagAlreadySetAnswersOneWithoutAScan) {
  put_u32(kOwnership + 4 * 100, 0);
  put_u8(kProfiles + 312 * kGirl + 288, 0x10);
  EXPECT_EQ(call(sub_826EDBF8, kGirl), 1);
}

// Girl 9's flag byte would lie in the ownership words behind the profiles.
TEST_F(CollectionTest, GirlAboveEightAnswersZeroAndWritesNothing) {
  set_item(100, 2, 0xFFFF, 0);
  const std::vector<uint8_t> before = bytes(kLive, 13816);
  EXPECT_EQ(call(sub_826EDBF8, 9), 0);
  EXPECT_EQ(bytes(kLive, 13816), before);
}

class ThinningTest : public GirlStateHelpersTest {
 protected:
  static constexpr uint32_t kList = kProfiles + 22;
  static constexpr uint32_t kSeed = 4242;
  void SetUp() override {
    GirlStateHelpersTest::SetUp();
    seed(kSeed);
  }
  void set_list(std::initializer_list<int8_t> chances) {
    uint32_t i = 0;
    for (int8_t c : chances) {
      put_u16(kList + 4 * i, static_cast<uint16_t>(500 + i));
      put_u8(kList + 4 * i + 2, static_cast<uint8_t>(c));
      put_u8(kList + 4 * i + 3, static_cast<uint8_t>(0x40 + i));
      ++i;
    }
    put_u8(kList + 220, static_cast<uint8_t>(chances.size()));
  }
  uint32_t count() const { return u8(kList + 220); }
  uint16_t value(uint32_t i) const { return u16(kList + 4 * i); }
  // The number of generator words the call took: the next word's place in
  // the sequence of std::mt19937 from the same seed.
  uint32_t draws_taken() {
    sub_8273FA10(ctx, base);
    const uint32_t next = guest::r32(ctx.r3);
    std::mt19937 reference(kSeed);
    for (uint32_t n = 0; n < 64; ++n)
      if (reference() == next) return n;
    return 999;
  }
};

// From the end: -128 and -3 go without a draw, 0 takes a draw and always goes,
// 4 and 7 stay without one. A removed entry takes the last one's place.
TEST_F(ThinningTest, SureChancesNeedNoDraw) {
  set_list({4, -3, 0, 7, -128});
  call(sub_826EDCD0, kList);
  ASSERT_EQ(count(), 2u);
  EXPECT_EQ(value(0), 500);
  EXPECT_EQ(value(1), 503);
  EXPECT_EQ(u8(kList + 4 + 2), 7);
  EXPECT_EQ(u8(kList + 4 + 3), 0x43) << "the moved entry moves whole";
  EXPECT_EQ(draws_taken(), 1u);
}

// The seed's first word has the low bits 2: chance 3 keeps the entry, 2 (the
// boundary) and 1 remove it.
TEST_F(ThinningTest, ChanceComparesWithTheLowTwoBitsOfADraw) {
  std::mt19937 reference(kSeed);
  ASSERT_EQ(reference() & 3, 2u);
  for (int8_t chance : {1, 2, 3}) {
    seed(kSeed);
    set_list({chance});
    call(sub_826EDCD0, kList);
    EXPECT_EQ(count(), chance == 3 ? 1u : 0u) << int{chance};
  }
}

TEST_F(ThinningTest, EmptyListIsLeftAlone) {
  set_list({});
  put_u16(kList, 0x1234);
  call(sub_826EDCD0, kList);
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(value(0), 0x1234);
  EXPECT_EQ(draws_taken(), 0u);
}

// A count past the pool's 55 entries (a damaged save) is taken as 55: nothing
// past the pool is read or moved.
TEST_F(ThinningTest, CountPastThePoolIsBounded) {
  for (uint32_t i = 0; i < 55; ++i) put_u8(kList + 4 * i + 2, 9);
  put_u8(kList + 220, 200);
  put_u32(kList + 224, 0x77FF7777);  // a "chance" of -1 behind the count
  call(sub_826EDCD0, kList);
  EXPECT_EQ(count(), 55u);
  EXPECT_EQ(u32(kList + 224), 0x77FF7777u);
  EXPECT_EQ(draws_taken(), 0u);
}

}  // namespace
}  // namespace velra::test
