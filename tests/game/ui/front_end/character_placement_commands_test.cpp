// Placing and setting up characters: presets with the ground height, the
// deformation resets, the entry start, the nibble commands and the volleyball
// formation.
#include "handler_fixture.h"

namespace velra::test {
namespace {

// Stands in for the ground object's method table: the word at 0x82E2DB50 points here, and the
// entry at +44 holds the address of the method the placement code calls.
constexpr uint32_t kGroundClass = 0x83E05000;
constexpr uint32_t kGroundMethod = 0x82500040;
constexpr uint32_t kBodyRecords = 0x83AB85A0;
constexpr uint32_t kAssetRecords = 0x83AEE720;
// Both tables use this stride and lie 4 x 55392 = 221568 = 0x36180 bytes apart, so an index of 4
// into the body records runs straight into the asset records.
constexpr uint32_t kRecordSize = 55392;

// Replaces the ground query with a fake that logs its arguments and answers a height computed from
// them, so a test can tell whether the ground was asked and whether its answer was used.
class CharacterPlacementTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    put_f32(0x82063DE0, 1.0f);
    // This value comes back as the level argument of the ground query.
    put_f32(0x82064494, 50.0f);
    put_u32(0x82E2DB50, kGroundClass);
    put_u32(kGroundClass + 44, kGroundMethod);
    fake(kGroundMethod, [this](PPCContext& c, uint8_t*) {
      ground.push_back({guest::r32(c.r3), c.f1, c.f2, c.f3, c.r6});
      c.f1 = c.f1 + c.f2;  // the height the test's ground answers
    });
  }
  struct GroundCall {
    uint32_t object;
    double x, z, level;
    uint64_t r6;
  };
  std::vector<GroundCall> ground;
};

TEST_F(CharacterPlacementTest, PresetPlacesAtTheGroundHeightAndRecordsTheHome) {
  // Actor 0 is character 1 under this map, so the state and home checks below read character 1;
  // taking the operand as the character number would fail them.
  set_order_map({1, 0, 3, 2});
  // The two slots differ so that a reset using the wrong slot byte for its table shows in the two
  // 0xFFFF checks.
  put_u8(character(1) + 3, 2);  // model slot
  put_u8(character(1) + 5, 3);  // asset slot
  // A preset takes 12 bytes, x, z and a third word, so number 5 starts at +60.
  put_f32(0x82219000 + 12 * 5, 3.0f);
  put_f32(0x82219000 + 12 * 5 + 4, -4.0f);
  put_u32(0x82219000 + 12 * 5 + 8, 0x4000);
  command(70, {0, 5});
  run(sub_824BA820);
  // Must be an ASSERT, since the lines below index ground[0].
  ASSERT_EQ(ground.size(), 1u);
  EXPECT_EQ(ground[0].object, 0x82E2DB50u);
  EXPECT_EQ(ground[0].x, 3.0);
  EXPECT_EQ(ground[0].z, -4.0);
  EXPECT_EQ(ground[0].level, 50.0);
  EXPECT_EQ(ground[0].r6, 0u);
  const uint32_t s = character(1);
  EXPECT_EQ(f32(s + 12), 3.0f);
  // The height is the fake's answer, 3 + (-4) = -1; the preset itself holds no such value.
  EXPECT_EQ(f32(s + 16), -1.0f);
  EXPECT_EQ(f32(s + 20), -4.0f);
  EXPECT_EQ(u32(s + 24), 0x4000u);
  EXPECT_EQ(u32(s + 28), 0x4000u);
  EXPECT_EQ(u8(s + 11), 1);
  // The home is kept in four separate word arrays indexed by character, hence +4 for character 1.
  EXPECT_EQ(f32(0x833B7440 + 4), 3.0f);
  EXPECT_EQ(f32(0x833B84B8 + 4), -1.0f);
  EXPECT_EQ(f32(0x833B7310 + 4), -4.0f);
  EXPECT_EQ(u32(0x833B8780 + 4), 0x4000u);
  EXPECT_EQ(u16(kBodyRecords + kRecordSize * 2), 0xFFFF);
  EXPECT_EQ(u16(kAssetRecords + kRecordSize * 3), 0xFFFF);
  // The count is one for the command plus one for each operand: 1 + 2 here.
  expect_completed(3);
}

TEST_F(CharacterPlacementTest, PresetMinusOneKeepsThePositionAndStillResetsDeformation) {
  put_u8(character(0) + 3, 1);
  put_f32(character(0) + 12, 9.0f);
  // 0xFFFF is -1 as a signed halfword. The ground is not asked, and both the position and the home
  // keep what they held.
  command(70, {0, 0xFFFF});
  run(sub_824BA820);
  EXPECT_TRUE(ground.empty());
  EXPECT_EQ(f32(character(0) + 12), 9.0f);
  EXPECT_EQ(u32(0x833B7440), 0u);
  EXPECT_EQ(u8(character(0) + 11), 1);
  EXPECT_EQ(u16(kBodyRecords + kRecordSize), 0xFFFF);
  expect_completed(3);
}

TEST_F(CharacterPlacementTest, DeformationResetOnlyForTheFourModelSlots) {
  // 3 is the last accepted model slot and 4 the first refused one. With 4 the asset record stays
  // as well, although asset slot 0 is valid: command 71 hangs both resets on the model slot,
  // whereas command 70 in the next test judges the two slots separately.
  for (auto [slot, resets] : {std::pair{3, true}, std::pair{4, false}}) {
    SCOPED_TRACE(slot);
    put_u8(character(2) + 3, static_cast<uint8_t>(slot));
    put_u8(character(2) + 5, 0);
    put_u16(kBodyRecords + kRecordSize * slot, 0x0001);
    put_u16(kAssetRecords, 0x0001);
    command(71, {2});
    run(sub_824BB028);
    EXPECT_EQ(u16(kBodyRecords + kRecordSize * slot), resets ? 0xFFFF : 0x0001);
    EXPECT_EQ(u16(kAssetRecords), resets ? 0xFFFF : 0x0001);
    expect_completed(2);
  }
}

TEST_F(CharacterPlacementTest, DeformationResetLeavesTheRecordsOfASlotByteOutsideTheFour) {
  constexpr uint32_t kMotionResets = 0x833A10D0 + 344;  // the reset word, 384 bytes per slot
  // Body records 0 to 3, asset records 0 to 3 and the motion slots' reset
  // words, each with what slot 255 would hit; body record 4 is asset record 0.
  std::vector<uint32_t> watched;
  for (uint32_t slot : {0u, 1u, 2u, 3u, 255u}) {
    watched.push_back(kBodyRecords + kRecordSize * slot);
    watched.push_back(kAssetRecords + kRecordSize * slot);
    watched.push_back(kMotionResets + 384 * slot);
  }
  // {255, 1} and {2, 255} pair a refused slot with an accepted one, to show that one refusal does
  // not suppress the other reset. In {4, 255} a body reset let through would land on asset record
  // 0 and fail that record's check.
  struct Case {
    uint8_t model_slot, asset_slot;
  } cases[] = {{2, 1}, {255, 1}, {2, 255}, {4, 255}, {255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.model_slot} << "/" << int{c.asset_slot});
    // Refilled for each case, since the resets of the case before would otherwise still stand.
    for (uint32_t a : watched) put_u32(a, 0x00010000);  // first u16 0x0001
    put_u8(character(1) + 3, c.model_slot);
    put_u8(character(1) + 5, c.asset_slot);
    put_u8(character(1) + 11, 0);
    command(70, {1, 0xFFFF});
    run(sub_824BA820);
    const bool model = c.model_slot < 4, asset = c.asset_slot < 4;
    for (uint32_t slot = 0; slot < 4; ++slot) {
      // The motion reset word follows the model slot too: it becomes 2 exactly where the body
      // record is reset.
      const bool body_reset = model && slot == c.model_slot;
      EXPECT_EQ(u16(kBodyRecords + kRecordSize * slot), body_reset ? 0xFFFF : 0x0001) << slot;
      EXPECT_EQ(u16(kAssetRecords + kRecordSize * slot),
                asset && slot == c.asset_slot ? 0xFFFF : 0x0001)
          << slot;
      EXPECT_EQ(u32(kMotionResets + 384 * slot), body_reset ? 2u : 0x00010000u) << slot;
    }
    EXPECT_EQ(u16(kBodyRecords + kRecordSize * 255), 0x0001);
    EXPECT_EQ(u16(kAssetRecords + kRecordSize * 255), 0x0001);
    EXPECT_EQ(u32(kMotionResets + 384 * 255), 0x00010000u);
    EXPECT_EQ(u8(character(1) + 11), 1) << "placed in every case";
    expect_completed(3);
  }
}

TEST_F(CharacterPlacementTest, ResetsAndEntryStartWriteTheirFields) {
  const uint32_t s = character(3);
  // Fills +44 to +103, so a field the command misses still shows 0xAA, and so does one it has to
  // leave alone.
  put_bytes(s + 44, std::vector<uint8_t>(60, 0xAA).data(), 60);
  put_bytes(s + 92, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
  command(72, {3, 0x0077, 0x0109});
  run(sub_824BA758);
  EXPECT_EQ(f32(s + 48), 1.0f);
  EXPECT_EQ(u16(s + 52), 0x0077);
  EXPECT_EQ(u8(s + 56), 1);
  // The field is a byte, so the operand 0x0109 arrives as 9.
  EXPECT_EQ(u8(s + 58), 9);
  EXPECT_EQ(u8(s + 62), 7);
  EXPECT_EQ(u16(s + 64), 0);
  EXPECT_EQ(u16(s + 66), 0);
  EXPECT_EQ(f32(s + 44), 1.0f);
  EXPECT_EQ(u8(s + 60), 0);
  EXPECT_EQ(u8(s + 68), 1);
  EXPECT_EQ(u8(s + 69), 0);
  EXPECT_EQ(u8(s + 70), 0xAA) << "+70 belongs to others";
  EXPECT_EQ(u8(s + 71), 0);
  EXPECT_EQ(u8(s + 92), 0);
  EXPECT_EQ(f32(s + 96), 0.0f);
  expect_completed(4);

  // Runs on what command 72 left behind: +52 has to go from 0x0077 to 0 and +62 from 7 to 0, while
  // the operand now lands at +66.
  command(73, {3, 0x0321});
  run(sub_824BA6C8);
  EXPECT_EQ(u16(s + 52), 0);
  EXPECT_EQ(u8(s + 62), 0);
  EXPECT_EQ(u16(s + 66), 0x0321);
  expect_completed(3);

  command(74, {1});
  // Anything but -1 will do here, so that the 0xFFFFFFFF below proves a write.
  put_u32(character(1) + 148, 0x0321);
  put_u8(character(1) + 11, 0);
  run(sub_824BA2C0);
  EXPECT_EQ(u32(character(1) + 148), 0xFFFFFFFFu) << "character 1's round fields are reset";
  EXPECT_EQ(u8(character(1) + 11), 1);
  EXPECT_EQ(u8(character(1) + 56), 1);
  expect_completed(2);
}

TEST_F(CharacterPlacementTest, NibbleCommands) {
  // By actor: 0xF2F1 gives actor 0 the value 1 and actor 2 the value 2.
  for (uint32_t c = 0; c < 4; ++c) put_u8(character(c) + 10, 0xEE);
  // Nibbles count from the low end: 1, F, 2, F. An F leaves its character alone, which the 0xEE
  // filler makes visible.
  command(75, {0xF2F1});
  run(sub_824BA508);
  EXPECT_EQ(u8(character(0) + 10), 1);
  EXPECT_EQ(u8(character(1) + 10), 0xEE);
  EXPECT_EQ(u8(character(2) + 10), 2);
  EXPECT_EQ(u8(character(3) + 10), 0xEE);
  expect_completed(2);

  // By character: nibble c of the operand, for the character c of each actor.
  set_order_map({1, 0, 3, 2});
  // Slots run opposite to the character numbers, so a table written by character instead of by
  // slot would come out reversed.
  for (uint32_t c = 0; c < 4; ++c) put_u8(character(c) + 3, static_cast<uint8_t>(3 - c));
  put_u32(0x833B4C64, 0xEEEEEEEE);
  command(76, {0xF5A0});
  run(sub_824BA998);
  // character 0 (slot 3) 0x0, character 1 (slot 2) 0xA, character 2 (slot 1)
  // 0x5, character 3 (slot 0) left.
  EXPECT_EQ(bytes(0x833B4C64, 4), (std::vector<uint8_t>{0xEE, 0x05, 0x0A, 0x00}));

  for (uint32_t c = 0; c < 4; ++c) put_u8(character(c) + 75, 0xEE);
  // From the low end the nibbles are 0, 0, 3, F: a 0 stores 1, the 3 stores 0 and F leaves the
  // byte. The swapped order map still stands, so reading them by actor would change character 3
  // and leave character 2.
  command(77, {0xF300});
  run(sub_824BAA98);
  EXPECT_EQ(u8(character(0) + 75), 1);
  EXPECT_EQ(u8(character(1) + 75), 1);
  EXPECT_EQ(u8(character(2) + 75), 0);
  EXPECT_EQ(u8(character(3) + 75), 0xEE);
}

TEST_F(CharacterPlacementTest, SlotTablesIgnoreAModelSlotPastTheFour) {
  put_u8(character(0) + 3, 4);
  // A write for slot 4 would put the nibble 0 over this 1.
  put_u8(kThread, 1);
  command(76, {0x0000});
  run(sub_824BA998);
  EXPECT_EQ(u8(kThread), 1) << "the thread's active byte after the four slot bytes";
  // The slot words start at 0x833B74A0, so slot 4 would be the word at 0x833B74B0. Its second byte
  // is set here, which reads back as 0x00010000.
  put_u8(0x833B74B1, 1);
  command(78, {0, 0x0155});
  run(sub_824BB200);
  EXPECT_EQ(u32(0x833B74B0), 0x00010000u) << "the pause byte after the four slot words";

  put_u8(character(0) + 3, 2);
  command(78, {0, 0x0155});
  run(sub_824BB200);
  // Slot 2 lies at 0x833B74A0 + 4 x 2, and only the low byte of 0x0155 is stored.
  EXPECT_EQ(u32(0x833B74A8), 0x55u);
}

TEST_F(CharacterPlacementTest, FormationPlacesThePlayersOfTheNamedActors) {
  constexpr uint32_t kPlayers = 0x83948830;
  // Row 2 of a table with 16 bytes a row, one word per position; 100 + i tells which position a
  // player was given.
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x82B1C518 + 16 * 2 + 4 * i, 100 + i);
  set_order_map({1, 0, 3, 2});
  command(79, {2, 0x0013});  // positions 0..3: actors 3, 1, 0, 0
  run(sub_824BA5C0);
  // The player reset's action starts mark each player's action live (+56).
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(u8(0x833B8520 + 152 * p + 56), 1) << p;
  EXPECT_EQ(u32(kPlayers + 24 * 2), 100u);  // actor 3 is character 2
  EXPECT_EQ(u32(kPlayers + 24 * 0), 101u);  // actor 1 is character 0
  // Actor 0 is character 1 and stands at positions 2 and 3, so 102 has to give way to 103.
  EXPECT_EQ(u32(kPlayers + 24 * 1), 103u) << "the later position wins";
  EXPECT_EQ(u32(kPlayers + 24 * 3), 0u);
  for (uint32_t c : {0u, 1u, 2u}) EXPECT_EQ(u32(kPlayers + 24 * c + 8), 2u);
  expect_completed(3);

  // A nibble above 3 reads the thread's byte after the map (+142); only a
  // character past the four there is refused.
  for (auto [mapped, placed] : {std::pair{3, true}, std::pair{4, false}}) {
    SCOPED_TRACE(mapped);
    calls.clear();
    put_u32(kPlayers + 24 * 3, 0);
    put_u32(kPlayers + 24 * 4, 0x5A5A5A5A);  // a guard past the four players
    put_u8(kThread + 142, static_cast<uint8_t>(mapped));
    // Cleared so that the flag checked below shows whether this run reached the player reset.
    for (uint32_t p = 0; p < 4; ++p) put_u8(0x833B8520 + 152 * p + 56, 0);
    // Positions 0 to 3 name actors 0, 1, 2 and 4, and index 4 reads the byte set above. Mapped to
    // 3, character 3 ends with 103, over the 102 it gets through actor 2. Mapped to 4, the whole
    // command is dropped, reset included: character 3 keeps 0 even though actor 2 names it.
    command(79, {2, 0x4210});
    run(sub_824BA5C0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(u8(0x833B8520 + 152 * 3 + 56), placed ? 1 : 0);
    EXPECT_EQ(u32(kPlayers + 24 * 3), placed ? 103u : 0u);
    EXPECT_EQ(u32(kPlayers + 24 * 4), 0x5A5A5A5Au);
    expect_completed(3);
  }
}

}  // namespace
}  // namespace velra::test
