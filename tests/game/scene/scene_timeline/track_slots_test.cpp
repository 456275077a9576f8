// Slot initialisation, the player reset and mode requests.
#include "track_slot_test.h"

namespace velra::test {
namespace {

// Checks how a track slot gets its starting state, how the player reset empties all eight slots,
// and how a request is stored in a slot or refused. The three belong together: initialisation
// makes a slot active, only an active slot takes a request, and initialising or resetting it
// discards what was pending. Slots are prefilled with marker bytes, so the tests also pin down
// which words each routine leaves alone.
class TrackSlotRecordsTest : public TrackSlotTest {};

// A byte offset from the start of the slot and the raw 32 bits expected there, so integers and
// floats share one table and compare by pattern.
struct Word {
  uint32_t offset;
  uint32_t value;
};

TEST_F(TrackSlotRecordsTest, InitialisationWritesTheInitialState) {
  // K0 and K1 off their usual values, so that every constant shows where it went.
  place_constants(0.5f, 2.0f);
  const float z = 0.5f, one = 2.0f;
  // A word that still reads 0xCDCDCDCD afterwards was not written by the initialisation.
  guest::fill_guest(base, slot_at(2), 0xCD, st::kSlotSize);
  init_slot(2);

  // True 1.0 and 0.0 for the matrices, which do not follow the changed constants 2.0 and 0.5.
  const uint32_t f1 = bits(1.0f), f0 = bits(0.0f);
  std::vector<Word> expected = {{3556, 2},           {3620, 1},
                                {3668, 0xFFFFFFFF},  {3100, 1},
                                {3104, 0},           {3108, 0},
                                {3112, 0},           {3116, 0},
                                {3564, bits(kNear)}, {3560, bits(kDistance)},
                                {3568, bits(kFar)},  {720, bits(one)},
                                {724, bits(one)},    {728, bits(one)},
                                {732, bits(z)},      {736, bits(one)},
                                {740, bits(one)},    {744, bits(one)},
                                {748, bits(z)},      {3604, 0},
                                {3616, 0},           {2976, bits(one)},
                                {2980, bits(one)},   {2984, 0},
                                {2988, 0},           {3056, 0},
                                {3060, 0},           {4128, 0},
                                {4132, 0xFFFFFFFF},  {2932, 0},
                                {2928, 1},           {3536, 0},
                                {3548, 0},           {3552, 0},
                                {1020, 0},           {1212, 1},
                                {1352, 2},           {1492, 3},
                                {3700, 1},           {128 + 48, bits(kFieldOfView)},
                                {128 + 52, bits(z)}};
  for (uint32_t offset :
       {3572u, 3576u, 3580u, 3584u, 3588u, 3592u, 3600u, 3624u, 3632u, 3640u, 3664u, 3672u}) {
    expected.push_back({offset, 1});
  }
  // Source, goal and evaluated poses, and target as evaluated's copy.
  for (uint32_t pose : {0u, 64u, 192u, 2736u}) {
    // Fourteen words per pose; the last two are the field of view and a zero constant. The pose at
    // +128 is not in this loop: only its last two words are set, and they stand in the table
    // above.
    const float values[14] = {z, kHeight, kDistance, z, z,         kHeight,      z,
                              z, z,       z,         z, kDistance, kFieldOfView, z};
    for (uint32_t k = 0; k < 14; ++k) expected.push_back({pose + 4 * k, bits(values[k])});
  }
  // The seven identity matrices.
  for (uint32_t m : {448u, 512u, 576u, 640u, 1520u, 1584u, 1648u}) {
    // In a 4 x 4 matrix stored in sequence the diagonal is at 0, 5, 10 and 15, the multiples of 5.
    for (uint32_t k = 0; k < 16; ++k) expected.push_back({m + 4 * k, k % 5 == 0 ? f1 : f0});
  }
  // Zero vectors, the request block and the template block (but its word +4).
  for (uint32_t v : {2944u, 2960u, 3024u, 3040u}) {
    // Plain zero words here, not the zero constant, which is 0.5 in this test.
    for (uint32_t k = 0; k < 16; k += 4) expected.push_back({v + k, 0});
  }
  for (uint32_t k = 0; k < 48; k += 4) expected.push_back({2880 + k, 0});
  for (uint32_t k = 0; k < 48; k += 4) {
    // Word +4 of the template block is slot word 3700, expected to be 1 in the table.
    if (k != 4) expected.push_back({3696 + k, 0});
  }
  // Nine channels of 24 bytes. The words at +8 and +12 are not checked.
  for (uint32_t c = 0; c < 9; ++c) {
    const uint32_t channel = 3776 + 24 * c;
    expected.push_back({channel, bits(z)});
    expected.push_back({channel + 4, bits(z)});
    expected.push_back({channel + 16, 0});
    expected.push_back({channel + 20, 0});
  }
  for (const Word& w : expected) {
    EXPECT_EQ(u32(slot_at(2) + w.offset), w.value) << "slot +" << w.offset;
  }
  // What initialisation leaves to others: the clock, the mode argument, the
  // third pose's positions and the unused pose words.
  for (uint32_t offset : {3540u, 3544u, 3596u, 128u, 144u, 56u, 60u, 3660u, 704u}) {
    EXPECT_EQ(u32(slot_at(2) + offset), 0xCDCDCDCDu) << "slot +" << offset;
  }
}

TEST_F(TrackSlotRecordsTest, InitialisingARunningSlotDiscardsRequestListAndScript) {
  init_slot(1);
  // The slot must hold something in the request, event and script fields before it is initialised
  // again, or the checks would pass on fields that were never set.
  put_u32(kBlock + 8, 3);
  ASSERT_EQ(post(1, 3, kBlock), 1u);
  slot(1).next_event = kEvents;
  slot(1).event_list = 4;
  slot(1).events_consumed = 2;
  slot(1).script_number = 6;
  init_slot(1);
  EXPECT_EQ(slot(1).shotParamsSet, 0);
  // Not every field returns to zero: the kind goes back to 1 and the script number to -1.
  EXPECT_EQ(slot(1).shotKind, 1);
  EXPECT_EQ(slot(1).shotParams.flags, 0u);
  EXPECT_EQ(slot(1).next_event, 0u);
  EXPECT_EQ(slot(1).event_list, 0);
  EXPECT_EQ(slot(1).events_consumed, 0);
  EXPECT_EQ(slot(1).script_number, -1);
}

// The fill of 0xAB makes every slot look active beforehand. Afterwards active is 0 and the index
// -1, while mode is 1 and the constraint mode -1, so a reset slot is not simply zeroed memory.
TEST_F(TrackSlotRecordsTest, ResetLeavesEverySlotInactiveAndClearsTheFirstHoldCounters) {
  guest::fill_guest(base, kSlots, 0xAB, st::kSlotSize * 8);
  guest::fill_guest(base, kChannels, 0xAB, 60 * 4);
  player().currentSlot = 3;
  player().holdThisUpdate = 1;
  put_u32(st::kTimelinePlayer + 988, 0x12345678);
  ctx.r3 = st::kTimelinePlayer;
  sub_82418AA8(ctx, base);

  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(slot(i).slotIndex, -1);
    EXPECT_EQ(slot(i).active, 0);
    EXPECT_EQ(slot(i).mode_argument, 0);
    EXPECT_EQ(slot(i).current_slot, 0);
    EXPECT_EQ(slot(i).mode, 1);
    EXPECT_EQ(slot(i).shotParamsSet, 0);
    EXPECT_EQ(slot(i).next_event, 0u);
    EXPECT_EQ(slot(i).constraintMode, -1);
  }
  // Only the first of the four 60-byte counter records is cleared; the other 180 bytes keep their
  // marker.
  for (uint32_t w = 0; w < 60; w += 4) EXPECT_EQ(u32(kChannels + w), 0u) << w;
  for (uint32_t w = 60; w < 240; w += 4) EXPECT_EQ(u32(kChannels + w), 0xABABABABu) << w;
  EXPECT_EQ(u32(st::kTimelinePlayer + 988), 0x12345678u) << "the venue words are left";
  EXPECT_EQ(player().currentSlot, 3) << "the current slot is left";
  EXPECT_EQ(player().holdThisUpdate, 1) << "the pause word is left";
  EXPECT_EQ(post(0, 4, 0), 0u) << "a reset slot takes no request";
}

TEST_F(TrackSlotRecordsTest, RequestCopiesExactlyTheBlockOrClearsIt) {
  init_slot(4);
  guest::fill_guest(base, slot_at(4) + 2880, 0xEE, 48);
  // Bytes 1 to 48 all differ, so a shifted or swapped byte in the copy shows up.
  for (uint32_t k = 0; k < 48; ++k) put_u8(kBlock + k, static_cast<uint8_t>(k + 1));
  put_u32(kBlock + 48, 0x55555555);
  ASSERT_EQ(post(4, 9, kBlock), 1u);
  EXPECT_EQ(bytes(slot_at(4) + 2880, 48), bytes(kBlock, 48));
  EXPECT_EQ(slot(4).shotKind, 9);
  EXPECT_EQ(slot(4).shotParamsSet, 1);

  // A second request before the update replaces the first.
  ASSERT_EQ(post(4, 12, 0), 1u);
  // A block address of 0 clears all 48 bytes; nothing of the first request may remain under the
  // new kind.
  EXPECT_EQ(bytes(slot_at(4) + 2880, 48), std::vector<uint8_t>(48, 0));
  EXPECT_EQ(slot(4).shotKind, 12);
  EXPECT_EQ(slot(4).shotParamsSet, 1);
}

TEST_F(TrackSlotRecordsTest, RequestRefusedAboveIndexSevenOrForAnInactiveSlot) {
  for (int i = 0; i < 8; ++i) init_slot(i);
  slot(6).active = 0;
  // Takes in a ninth slot's worth of memory, where a request for index 8 would land.
  const auto before = bytes(kSlots, st::kSlotSize * 9);
  // The index is compared unsigned, so values that look negative are refused as too large.
  // 0x80000000 matters most: times an even slot size it wraps to 0 in 32 bits, and without the
  // range check the request would reach active slot 0.
  for (uint32_t index : {8u, 9u, 0xFFFFFFFFu, 0x80000000u, 6u}) {
    EXPECT_EQ(post(index, 5, kBlock), 0u) << index;
  }
  EXPECT_EQ(bytes(kSlots, st::kSlotSize * 9), before) << "a refused request writes nothing";
  // Index 7 is still accepted, which fixes the limit and shows that the refusals were not general.
  EXPECT_EQ(post(7, 5, kBlock), 1u);
}

}  // namespace
}  // namespace velra::test
