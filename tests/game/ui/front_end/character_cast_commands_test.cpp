// Casting character codes onto actors and keeping their slots: the override
// through the order map, the stream group, the variant rule, the slot waits
// and the release.
#include "handler_fixture.h"

namespace velra::test {
namespace {

// The asset choice of character slot n: its parameter entry's override.
constexpr uint32_t choice_of(uint32_t slot) { return 0x20 + slot; }

constexpr uint32_t kCharacterSlots = 0x839472E0;  // 48-byte records, held at +2
constexpr uint32_t kMotionSlots = 0x839473A0;     // 16-byte records, held at +2
constexpr uint8_t kIdle = 0xFF, kNone = 0xFF;

class CharacterCastTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    for (uint32_t c = 0; c < 4; ++c) {
      put_u8(kThread + 340 + 12 * c, 0xFF);
      put_u8(kThread + 341 + 12 * c, static_cast<uint8_t>(choice_of(c)));
    }
    idle_empty_slots();
    put_bytes(0x82B2151C + 3 * 3, {0, 4, 1});  // sound bank group 3: entry e is record e
    put_u32(0x833B87A8 + 0x5E8, 4);            // the plan's character slot count
  }
  // A character slot: its state, held flag, requested and current pairs.
  void put_model_slot(uint32_t k, uint8_t state, uint8_t held, uint8_t ra, uint8_t rv, uint8_t ca,
                      uint8_t cv) {
    put_bytes(kCharacterSlots + 48 * k, {state, 0, held, ra, rv, ca, cv});
  }
  void put_motion_slot(uint32_t k, uint8_t state, uint8_t held, uint8_t ra, uint8_t rv, uint8_t ca,
                       uint8_t cv) {
    put_bytes(kMotionSlots + 16 * k, {state, 0, held, ra, rv, 0xFF, ca, cv, 0xFF});
  }
  // Every slot of both tables idle, unheld and empty: a wait for it returns.
  void idle_empty_slots() {
    for (uint32_t k = 0; k < 4; ++k) {
      put_model_slot(k, kIdle, 0, kNone, kNone, kNone, kNone);
      put_motion_slot(k, kIdle, 0, kNone, kNone, kNone, kNone);
    }
  }
};

TEST_F(CharacterCastTest, PrepareUsesTheMappedCharactersOverrideAndItsStreamGroup) {
  struct Case {
    uint8_t override_code;
    uint8_t asset_mode, model_slot;
    uint16_t stream;
    uint32_t code;  // the code the requests name
    int32_t group;  // -1: no stream request
  } cases[] = {
      {5, 1, 3, 0xFFFE, 5, 1},     // ((2 XOR 2) + 1)
      {0xFF, 0, 2, 0xFFFE, 9, 2},  // ((0 XOR 2) + 0)
      {0xFF, 0, 3, 0x0001, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    calls.clear();
    idle_empty_slots();
    for (uint32_t g = 1; g <= 2; ++g) put_u16(0x8394745C + 24 * g + 6, 0x7777);
    set_order_map({1, 0, 3, 2});  // actor 0 is character 1
    put_u8(kThread + 340 + 12 * 1, c.override_code);
    put_u8(0x832D474B, c.asset_mode);
    put_u8(character(1) + 3, c.model_slot);
    command(60, {0x0100, 0x0109, 0x0203, 0x0106, c.stream});
    run(sub_824BA0E0);
    // No slot holds the pair: the first unheld one of each table is asked
    // for it (a load starts, held) and the others stay empty.
    EXPECT_EQ(bytes(kCharacterSlots, 5),
              (std::vector<uint8_t>{0, 0, 1, static_cast<uint8_t>(c.code),
                                    static_cast<uint8_t>(choice_of(1))}))
        << "the choice of actor 1's entry";
    EXPECT_EQ(bytes(kMotionSlots, 5),
              (std::vector<uint8_t>{0, 0, 1, static_cast<uint8_t>(c.code), 6}));
    for (uint32_t k = 1; k < 4; ++k) {
      EXPECT_EQ(u8(kCharacterSlots + 48 * k + 3), kNone) << "character slot " << k;
      EXPECT_EQ(u8(kMotionSlots + 16 * k + 3), kNone) << "motion slot " << k;
    }
    // The stream's bank request: the record of the entry names the code.
    for (uint32_t g = 1; g <= 2; ++g) {
      EXPECT_EQ(u16(0x8394745C + 24 * g + 6), static_cast<int32_t>(g) == c.group ? c.code : 0x7777u)
          << "group " << g;
    }
    expect_completed(6);
  }
}

TEST_F(CharacterCastTest, PrepareOfCodeFFRequestsOnlyTheStream) {
  command(60, {0, 0x00FF, 0, 0, 0xFFFE});
  put_u16(0x8394745C + 24 * 2 + 6, 0x7777);
  run(sub_824BA0E0);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(bytes(kCharacterSlots + 48 * k, 5), (std::vector<uint8_t>{kIdle, 0, 0, kNone, kNone}))
        << "character slot " << k;
    EXPECT_EQ(bytes(kMotionSlots + 16 * k, 5), (std::vector<uint8_t>{kIdle, 0, 0, kNone, kNone}))
        << "motion slot " << k;
  }
  EXPECT_EQ(u16(0x8394745C + 24 * 2 + 6), 0xFFu);  // group 2's stream record
  expect_completed(6);
}

TEST_F(CharacterCastTest, CastBindsBothTablesAndRecordsTheCode) {
  // Loaded (idle) slots: character slot 0 holds code 12 with another choice,
  // slot 1 with character 2's choice. Motion slot 1 holds {12, decoy}, slot 3
  // {12, target}: the passed variant picks slot 3; 0xFF takes any variant.
  struct Case {
    uint16_t variant;
    uint8_t decoy, target;
    uint8_t motion_slot;
  } cases[] = {{0x00FE, 0xFE, 0, 3}, {0x00FF, 5, 0, 1}, {0x0103, 1, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    idle_empty_slots();
    put_model_slot(0, kIdle, 0, kNone, kNone, 12, static_cast<uint8_t>(choice_of(3)));
    put_model_slot(1, kIdle, 0, kNone, kNone, 12, static_cast<uint8_t>(choice_of(2)));
    put_motion_slot(1, kIdle, 0, kNone, kNone, 12, c.decoy);
    put_motion_slot(3, kIdle, 0, kNone, kNone, 12, c.target);
    command(61, {0x0002, 0x000C, 0x0004, c.variant});
    run(sub_824BA360);
    // Both assignments: the character slot holding {12, choice} and the
    // motion slot holding {12, passed}, bound to character 2 and held.
    EXPECT_EQ(u8(character(2) + 3), 1);
    EXPECT_EQ(u8(kCharacterSlots + 48 * 1 + 2), 1);
    EXPECT_EQ(u8(kCharacterSlots + 48 * 0 + 2), 0);
    EXPECT_EQ(u8(character(2) + 4), c.motion_slot);
    EXPECT_EQ(u8(kMotionSlots + 16 * c.motion_slot + 2), 1);
    EXPECT_EQ(u8(kMotionSlots + 16 * (4 - c.motion_slot) + 2), 0);  // the other candidate
    EXPECT_EQ(u8(character(2) + 1), 12);
    EXPECT_EQ(u8(character(2) + 2), choice_of(2));
    EXPECT_EQ(u8(0x833B8DD0 + 8), 12);
    EXPECT_EQ(u8(0x833B8DD0 + 9), choice_of(2));
    expect_completed(5);
  }
}

TEST_F(CharacterCastTest, WaitTakesTheFourSlotsInOrder) {
  // Every slot of both tables has its load completed (idle, the requested
  // pair current), so each wait returns at once and the command completes.
  for (uint32_t k = 0; k < 4; ++k) {
    const auto v = static_cast<uint8_t>(k + 1);
    put_model_slot(k, kIdle, 1, 12, v, 12, v);
    put_motion_slot(k, kIdle, 1, 12, v, 12, v);
  }
  command(62, {});
  run(sub_824BA210);
  expect_completed(1);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u8(kCharacterSlots + 48 * k), kIdle);
    EXPECT_EQ(u8(kMotionSlots + 16 * k), kIdle);
  }
}

TEST_F(CharacterCastTest, ReleaseClearsOnlyTheInUseBytes) {
  put_u8(character(3) + 3, 2);
  put_u8(character(3) + 4, 1);
  put_bytes(0x839472D8 + 96 + 8, {7, 7, 1, 7});
  put_bytes(0x839473A0 + 16 + 1, {7, 1, 7});
  command(63, {3});
  run(sub_824BA480);
  EXPECT_EQ(bytes(0x839472D8 + 96 + 8, 4), (std::vector<uint8_t>{7, 7, 0, 7}));
  EXPECT_EQ(bytes(0x839473A0 + 16 + 1, 3), (std::vector<uint8_t>{7, 0, 7}));
  expect_completed(2);
}

TEST_F(CharacterCastTest, ReleaseOfASlotByteOutsideTheFourLeavesItsTable) {
  constexpr uint32_t kModel = 0x839472D8, kOwn = 0x839473A0;
  // Each table's four in-use bytes, then what slot 255 would hit in each; a
  // model slot of 4 would land on own slot 0's in-use byte.
  std::vector<uint32_t> watched;
  for (uint32_t slot = 0; slot < 4; ++slot) watched.push_back(kModel + 48 * slot + 10);
  for (uint32_t slot = 0; slot < 4; ++slot) watched.push_back(kOwn + 16 * slot + 2);
  watched.push_back(kModel + 48 * 255 + 10);
  watched.push_back(kOwn + 16 * 255 + 2);
  struct Case {
    uint8_t model_slot, own_slot;
    int cleared_model, cleared_own;  // -1: none
  } cases[] = {{255, 1, -1, 1}, {2, 255, 2, -1}, {4, 4, -1, -1}, {255, 255, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.model_slot} << "/" << int{c.own_slot});
    for (uint32_t a : watched) put_u8(a, 1);
    put_u8(character(3) + 3, c.model_slot);
    put_u8(character(3) + 4, c.own_slot);
    command(63, {3});
    run(sub_824BA480);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(u8(watched[i]), static_cast<int>(i) == c.cleared_model ? 0 : 1) << "model " << i;
      EXPECT_EQ(u8(watched[4 + i]), static_cast<int>(i) == c.cleared_own ? 0 : 1) << "own " << i;
    }
    EXPECT_EQ(u8(watched[8]), 1);
    EXPECT_EQ(u8(watched[9]), 1);
    expect_completed(2);
  }
}

TEST_F(CharacterCastTest, ActorsMapThroughTheBytesAfterTheOrderMapCharactersPastFourAreRefused) {
  // Actors are bytes: actor a reads the live thread's byte +138 + a, so
  // actors 4 and up read its own fields after the map. Only a mapped
  // character above 3 is refused.
  constexpr uint32_t kCastMemo = 0x833B8DD0;
  struct Case {
    uint16_t actor;
    uint8_t mapped;  // the byte at the order map + actor
    int character;   // -1: refused
  } cases[] = {{4, 2, 2}, {0xFF, 1, 1}, {5, 4, -1}, {2, 7, -1}, {4, 0xFF, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.actor << " -> " << int{c.mapped});
    set_order_map({0, 1, 2, 3});
    put_u8(fe::kLiveOrderMap + c.actor, c.mapped);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u8(character(k) + 3, static_cast<uint8_t>(k));      // model slot k
      put_u8(character(k) + 4, static_cast<uint8_t>(3 - k));  // own slot 3 - k
      put_u8(0x839472D8 + 48 * k + 10, 1);
      put_u8(0x839473A0 + 16 * k + 2, 1);
    }
    // Each slot idle with another pair loaded, slot k (motion slot k) already
    // asked for {12, choice of k} ({12, 0}): taking it starts no new load.
    for (uint32_t k = 0; k < 4; ++k) {
      put_model_slot(k, kIdle, 1, 12, static_cast<uint8_t>(choice_of(k)), 3, 3);
      put_motion_slot(k, kIdle, 1, 12, 0, 3, 3);
    }
    // Guard words just past the four records and the four memo entries.
    put_u32(character(4), 0x5A5A5A5A);
    put_u32(kCastMemo + 16, 0x5A5A5A5A);
    calls.clear();
    command(63, {c.actor});
    run(sub_824BA480);
    expect_completed(2);
    for (uint32_t k = 0; k < 4; ++k) {
      const int in_use = static_cast<int>(k) == c.character ? 0 : 1;
      EXPECT_EQ(u8(0x839472D8 + 48 * k + 10), in_use) << "model slot " << k;
      EXPECT_EQ(u8(0x839473A0 + 16 * (3 - k) + 2), in_use) << "own slot " << 3 - k;
    }
    command(61, {c.actor, 0x000C, 0, 0});
    run(sub_824BA360);
    expect_completed(5);
    EXPECT_EQ(u32(character(4)), 0x5A5A5A5Au);
    EXPECT_EQ(u32(kCastMemo + 16), 0x5A5A5A5Au);
    if (c.character < 0) {
      // Refused: no slot is taken or asked for anything else.
      for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(u8(0x839472D8 + 48 * k + 10), 1) << "model slot " << k;
        EXPECT_EQ(u8(0x839472D8 + 48 * k + 11), 12) << "model slot " << k;
      }
    } else {
      // The released slot is the one unheld slot: it is taken for the pair.
      const auto ch = static_cast<uint32_t>(c.character);
      EXPECT_EQ(u8(character(ch) + 3), ch);
      EXPECT_EQ(u8(0x839472D8 + 48 * ch + 10), 1);
      EXPECT_EQ(u8(character(ch) + 4), 3 - ch);
      EXPECT_EQ(u8(0x839473A0 + 16 * (3 - ch) + 2), 1);
      EXPECT_EQ(u8(character(c.character) + 1), 12);
      EXPECT_EQ(u8(kCastMemo + 4 * c.character), 12);
    }
  }
}

}  // namespace
}  // namespace velra::test
