// Player slots: the record of a slot (bounded to slots 0 to 4), the combined
// record of the bound slots, and the input records exchanged online.
#include <cmath>
#include <limits>

#include "minigame_test.h"

namespace velra::test {
namespace {

using namespace game::minigame;

class PlayerSlotsTest : public MinigameTest {};

// Slot 2 has an index but no active word and gets the default; slot 4 gets the combined record,
// not a bound one, even though the word behind the active array is set.
TEST_F(PlayerSlotsTest, ASlotGivesItsBoundRecordOtherwiseTheDefault) {
  bind(1, 6);
  put_u32(kSlotInputIndex + 4 * 2, 3);  // index without an active word
  // Words that a slot outside 0-3 would read as its active and index words.
  put_u32(kSlotInputActive - 4, 1);
  put_u32(kSlotInputActive + 16, 1);
  struct Case {
    int32_t slot;
    uint32_t want;
  } cases[] = {
      {0, kDefaultInputRecord},  {1, record(6)},
      {2, kDefaultInputRecord},  {4, kCombinedInputRecord},
      {-1, kDefaultInputRecord}, {5, kDefaultInputRecord},
      {8, kDefaultInputRecord},  {std::numeric_limits<int32_t>::min(), kDefaultInputRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    ctx.r3 = guest::sign_extend(c.slot);
    sub_824FFF20(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.want);
  }
}

// Slots 0 and 3 are bound to records 2 and 0, so word w must become (0x10 | 0x1) << w, for example
// 0x40 | 0x4 = 0x44 for w = 2. Record 1 holds bit 31 in each button word, which would show if the
// unbound slot 1 were merged.
TEST_F(PlayerSlotsTest, TheCombinedRecordOrsTheButtonWordsOfBoundSlotsOnly) {
  bind(0, 2);
  bind(3, 0);
  put_u32(kSlotInputIndex + 4 * 1, 1);  // slot 1 is not bound: record 1 adds nothing
  for (uint32_t w = 0; w < 5; ++w) {
    put_u32(record(2) + 4 * w, 0x10u << w);
    put_u32(record(0) + 4 * w, 0x1u << w);
    put_u32(record(1) + 4 * w, 0x80000000u);
  }
  put_f32(record(2) + 20, 0.75f);
  // Nonzero filler, so the zeros expected in words 5 to 10 prove that the routine clears them and
  // does not carry over the 0.75 at word 5 of a bound record.
  for (uint32_t i = 0; i < 11; ++i) put_u32(kCombinedInputRecord + 4 * i, 0xCCCCCCCC);
  sub_824FFD60(ctx, base);
  for (uint32_t w = 0; w < 5; ++w) EXPECT_EQ(u32(kCombinedInputRecord + 4 * w), 0x11u << w) << w;
  for (uint32_t i = 5; i < 11; ++i) EXPECT_EQ(u32(kCombinedInputRecord + 4 * i), 0u) << i;
}

TEST_F(PlayerSlotsTest, ThePackedRecordCarriesTheSyncByteAndTheScaledStick) {
  constexpr uint32_t kQuery = 0x82A70000, kOut = 0x83E00000;
  // The query is called through a pointer in guest memory; its answer 2 makes record 2 the local
  // one.
  put_u32(kLocalRecordQuery, kQuery);
  fake(
      kQuery, +[](PPCContext& c, uint8_t*) { c.r3 = 2; });
  // Sync byte: 0x11 ^ 0x22 ^ 0x44 ^ 0x80 ^ 0x01 ^ 0x02 = 0xF4 (low bytes only).
  const uint32_t words[2][3] = {{0x1211, 0x22, 0x44}, {0x80, 0x301, 0x02}};
  for (uint32_t c = 0; c < 2; ++c)
    for (uint32_t k = 0; k < 3; ++k) put_u32(character_state(c) + 12 + 4 * k, words[c][k]);
  put_u32(record(2), 0x00000110);
  for (uint32_t i = 0; i < 6; ++i) put_f32(record(2) + 20 + 4 * i, 1.5f + static_cast<float>(i));
  struct Case {
    float stick, scale;
    uint32_t want;
  } cases[] = {
      {2.5f, -3.0f, static_cast<uint32_t>(-7)},  // -7.5 truncates toward zero
      {1e10f, 1.0f, 0x7FFFFFFFu},
      {std::nanf(""), 1.0f, 0x80000000u},
  };
  for (const Case& c : cases) {
    // The previous case left the sync byte in the record's top byte, so it is reset to make each
    // case prove the write again.
    put_u32(record(2), 0x00000110);
    put_f32(kStickVector + 4, c.stick);
    put_f32(kStickScale, c.scale);
    ctx.r3 = kOut;
    sub_824FFAE0(ctx, base);
    EXPECT_EQ(u32(kOut), 0xF4000110u);
    EXPECT_EQ(u32(record(2)), 0xF4000110u) << "written back into the local record";
    // Stick times scale as a signed integer: 1e10 saturates at the largest value and NaN gives the
    // smallest.
    EXPECT_EQ(u32(kOut + 4), c.want);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(f32(kOut + 8 + 4 * i), 1.5f + static_cast<float>(i));
  }
}

TEST_F(PlayerSlotsTest, AReceivedBlockFillsTheRemoteRecordAndItsExtraWord) {
  constexpr uint32_t kBlock = 0x83E00000, kAnalog = 0x83E00100;
  for (uint32_t w = 0; w < 5; ++w) put_u32(kBlock + 4 * w, 0xA0 + w);
  // The block's sixth word is a pointer to the six floats, not a float itself.
  put_u32(kBlock + 20, kAnalog);
  for (uint32_t i = 0; i < 6; ++i) put_f32(kAnalog + 4 * i, -1.0f - static_cast<float>(i));
  // Argument 1 selects record 6, and its extra index 3 selects the 16-byte entry that takes the
  // block's fifth word, 0xA4.
  put_u32(kRemoteExtraIndex + 4 * 1, 3);
  put_u32(record(6) + 16, 0x5555);
  ctx.r3 = 1;
  ctx.r4 = kBlock;
  sub_824FFA38(ctx, base);
  for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(u32(record(6) + 4 * w), 0xA0 + w);
  EXPECT_EQ(u32(record(6) + 16), 0x5555u) << "the fifth word is not copied";
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(f32(record(6) + 20 + 4 * i), -1.0f - i);
  EXPECT_EQ(u32(kRemoteExtraWords + 16 * 3), 0xA4u);
}

}  // namespace
}  // namespace velra::test
