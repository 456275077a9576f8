// Motion tables: relocation after loading and the lookup of a chunk kind in a
// motion of either bank.
#include "game_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

class MotionTableTest : public GameTest {
 protected:
  static constexpr uint32_t kTable = 0x83E00000;
  static constexpr uint32_t kSecondTable = 0x83E08000;

  // Motion m's chain: chunk headers with their kinds; each chunk has two
  // payload words.
  static uint32_t header(uint32_t kind, bool follows) {
    return (follows ? cm::kChunkFollows : 0) | kind << 24 | 2u << 16 | 0x1234;
  }
  // Makes asset slot `asset` ready with table `table` and gives it to slot 1.
  void ready_first_bank(uint32_t asset, uint32_t table) {
    put_u8(cm::character_state(1) + cm::kAssetSlot, static_cast<uint8_t>(asset));
    put_u8(cm::asset_slot_record(asset), 0xFF);
    put_u8(cm::asset_slot_record(asset) + 6, 0);
    put_u8(cm::asset_slot_record(asset) + 7, 0);
    put_u32(cm::first_bank_table_word(asset), table);
  }
  uint32_t look_up(uint32_t slot, int32_t motion, uint32_t kind) {
    ctx.r3 = slot;
    ctx.r4 = static_cast<uint32_t>(motion);
    ctx.r5 = kind;
    sub_82511AB8(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(MotionTableTest, RelocationTurnsEntriesAndRelativePayloadWordsIntoAddresses) {
  // Motion 0 at +0x20: two chunks; motion 1 at +0x40: one chunk.
  put_u32(kTable, 0x20);
  put_u32(kTable + 4, 0x40);
  put_u32(kTable + 8, 0);
  const uint32_t m0 = kTable + 0x20, m1 = kTable + 0x40;
  put_u32(m0, header(0, true));
  put_u32(m0 + 4, 0x30);  // relative: becomes m0 + 0x30
  put_u32(m0 + 8, 0);     // zero stays
  put_u32(m0 + 12, header(2, false));
  put_u32(m0 + 16, 0x83F00000);  // already an address (not below the chunk)
  put_u32(m0 + 20, 8);           // relative to the second chunk
  put_u32(m1, header(5, false));
  put_u32(m1 + 4, m1);  // equal to the chunk address: left alone
  put_u32(m1 + 8, m1 - 1);
  ctx.r3 = kTable;
  sub_82511A28(ctx, base);
  EXPECT_EQ(u32(kTable), m0);
  EXPECT_EQ(u32(kTable + 4), m1);
  EXPECT_EQ(u32(kTable + 8), 0u);
  EXPECT_EQ(u32(m0 + 4), m0 + 0x30);
  EXPECT_EQ(u32(m0 + 8), 0u);
  EXPECT_EQ(u32(m0 + 16), 0x83F00000u);
  EXPECT_EQ(u32(m0 + 20), m0 + 12 + 8);
  EXPECT_EQ(u32(m1 + 4), m1);
  EXPECT_EQ(u32(m1 + 8), m1 + m1 - 1);
}

TEST_F(MotionTableTest, LookupFindsTheFirstChunkOfTheKindInEitherBank) {
  const uint32_t m0 = kTable + 0x100, m7 = kTable + 0x200, s0 = kSecondTable + 0x100;
  put_u32(kTable, m0);
  put_u32(kTable + 4 * 7, m7);
  put_u32(m0, header(3, true));
  put_u32(m0 + 12, header(2, true));
  put_u32(m0 + 24, header(2, false));
  put_u32(m7, header(1, false));
  put_u32(kSecondTable, s0);
  put_u32(s0, header(0, true));
  put_u32(s0 + 12, header(0x7F, false));
  ready_first_bank(2, kTable);
  put_u8(cm::kSecondBankState.address, 0xFF);
  put_u32(cm::kSecondBankTable.address, kSecondTable);

  struct Case {
    int32_t motion;
    uint32_t kind;
    uint32_t expected;
  } cases[] = {
      {0, 3, m0},
      {0, 2, m0 + 12},  // the first of two kind-2 chunks
      {0, 1, 0},
      {7, 1, m7},
      {7, 2, 0},    // last chunk not of the kind
      {3, 1, 0},    // no such motion
      {-5, 3, m0},  // a negative number reads motion 0
      {0x2000, 0x7F, s0 + 12},
      {0x2000 + 10000, 0, s0},
      {0x2000 + 1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(look_up(1, c.motion, c.kind), c.expected) << c.motion;

  // Banks that are not ready answer 0.
  put_u8(cm::kSecondBankState.address, 0);
  EXPECT_EQ(look_up(1, 0x2000, 0), 0u);
  for (uint32_t byte : {0u, 6u, 7u}) {
    ready_first_bank(2, kTable);
    put_u8(cm::asset_slot_record(2) + byte, byte == 0 ? 0 : 0xFF);
    EXPECT_EQ(look_up(1, 0, 3), 0u) << byte;
  }
  ready_first_bank(2, 0);
  EXPECT_EQ(look_up(1, 0, 3), 0u);
}

}  // namespace
}  // namespace velra::test
