// Resets of the poker table's player records.
#include "poker_table_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEntryScale = 0x823E9434;

class PokerResetsTest : public PokerTableTest {
 protected:
  void SetUp() override {
    PokerTableTest::SetUp();
    put_f32(kEntryScale, 0.625f);
    // Every word of the four player records and the table header non-zero.
    for (uint32_t a = kTable; a < kTable + 16040; a += 4) put_u32(a, 0x5A5A5A5A);
    table().player_count = 3;
  }
  game::casino_games::PokerTable& table() {
    return guest::at<game::casino_games::PokerTable>(base, kTable);
  }
  // Player record field at its +N offset (the first 32 bytes shared with the
  // table header).
  uint32_t field(uint32_t player, uint32_t offset) { return u32(kTable + 3992 * player + offset); }
};

TEST_F(PokerResetsTest, EmptyingClearsSeatingButKeepsTheEntries) {
  ctx.r3 = kTable;
  sub_82441040(ctx, base);
  EXPECT_EQ(table().player_count.get(), 0u);
  for (uint32_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(field(p, 200), 9u);
    EXPECT_EQ(field(p, 196), 0u);
    for (uint32_t off : {232u, 236u, 240u, 244u, 248u, 176u, 180u, 184u, 188u, 192u, 212u,
                         216u, 220u, 224u, 252u, 256u, 260u, 264u, 268u, 272u, 276u})
      EXPECT_EQ(field(p, off), 0u) << off;
    EXPECT_EQ(field(p, 204), 0xFFFFFFFFu);
    EXPECT_EQ(field(p, 228), 5u);
    // Not among the reset fields.
    EXPECT_EQ(field(p, 208), 0x5A5A5A5Au);
    EXPECT_EQ(field(p, 280), 0x5A5A5A5Au);
    EXPECT_EQ(field(p, 280 + 416 * 8 + 412), 0x5A5A5A5Au);
  }
  EXPECT_EQ(u32(kTable + 16032), 0x5A5A5A5Au);
}

TEST_F(PokerResetsTest, WholeTableResetAlsoRestoresEveryEntryAndKeepsTheCount) {
  ctx.r3 = kTable;
  sub_82440FC0(ctx, base);
  EXPECT_EQ(table().player_count.get(), 3u);
  EXPECT_EQ(u32(kTable + 16032), 0u);
  for (uint32_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(field(p, 200), 9u);
    EXPECT_EQ(field(p, 204), 0xFFFFFFFFu);
    for (uint32_t j = 0; j < 9; ++j) {
      const uint32_t entry = kTable + 3992 * p + 280 + 416 * j;
      EXPECT_EQ(u32(entry), 0u);
      EXPECT_EQ(u32(entry + 404), 0u);
      EXPECT_EQ(f32(entry + 408), 0.625f);
      EXPECT_EQ(f32(entry + 412), 0.625f);
    }
  }
  // The word after the fourth player's last entry is the table's count.
  EXPECT_EQ(u32(kTable + 16004), 0x5A5A5A5Au);
}

TEST_F(PokerResetsTest, HandClearingStopsAfterThirtySixWords) {
  const uint32_t hand = kTable + 3992 + 32;
  ctx.r3 = hand;
  sub_82440CA8(ctx, base);
  EXPECT_EQ(u32(hand), 0u);
  EXPECT_EQ(u32(hand + 140), 0u);
  EXPECT_EQ(u32(hand + 144), 0x5A5A5A5Au);
  EXPECT_EQ(u32(hand - 4), 0x5A5A5A5Au);
}

}  // namespace
}  // namespace velra::test
