// Part entry set-up: the trail's ring from the data cursor, the cleared block
// of kind 12, the aim part's descriptor, and the kinds that keep only their
// kind byte.
#include "game_test.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kEntry = 0x83E10000, kDesc = 0x83E10100, kCursor = 0x83E10200;
constexpr uint32_t kArea = 0x83E11000, kZero = 0x823E9434;

// Two different patterns fill the entry and the data area before each test, so a word that the
// routine leaves alone can be told from one that it clears or sets.
class PartEntrySetUpTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Not zero here, so a field loaded from this constant cannot pass for a cleared word.
    put_f32(kZero, 0.25f);
    put_u32(kCursor, kArea);
    // The pattern covers 2048 bytes, twice the trail's ring, so a write just past the ring shows.
    for (uint32_t i = 0; i < 0x800; i += 4) put_u32(kArea + i, 0xA5A5A5A5);
    for (uint32_t i = 4; i < 72; i += 4) put_u32(kEntry + i, 0x5A5A5A5A);
  }
  void set_up(uint32_t kind) {
    ctx.r3 = 0xEE;
    ctx.r4 = kEntry;
    ctx.r5 = kind;
    ctx.r6 = kDesc;
    ctx.r7 = kCursor;
    sub_82481698(ctx, base);
  }
};

TEST_F(PartEntrySetUpTest, ATrailTakesAClearedRingWithItsFadeAndSizeAtTheZeroConstant) {
  // The entry takes the low halves, 3 at + 8 and 7 at + 10; the high halves differ so that reading
  // the wrong one fails.
  put_u32(kDesc, 0x00120003);
  put_u32(kDesc + 4, 0xFFFF0007);
  put_u16(kEntry + 6, 9);  // the start-up counter is left as it is
  set_up(9);
  EXPECT_EQ(u8(kEntry), 9);
  EXPECT_EQ(u8(kEntry + 4), 0);
  EXPECT_EQ(u8(kEntry + 5), 0);
  EXPECT_EQ(u16(kEntry + 6), 9);
  EXPECT_EQ(u16(kEntry + 8), 3);
  EXPECT_EQ(u16(kEntry + 10), 7);
  EXPECT_EQ(u16(kEntry + 12), 0);
  EXPECT_EQ(f32(kEntry + 16), 0.25f);
  EXPECT_EQ(f32(kEntry + 20), 0.25f);
  EXPECT_EQ(u32(kEntry + 24), kArea);
  // 32 records of 32 bytes make the 1024.
  EXPECT_EQ(u32(kCursor), kArea + 1024);
  for (uint32_t i = 0; i < 32; ++i) {
    const uint32_t p = kArea + 32 * i;
    for (uint32_t w : {0u, 4u, 8u, 12u, 24u, 28u}) EXPECT_EQ(u32(p + w), 0u) << i << " " << w;
    EXPECT_EQ(f32(p + 16), 0.25f);
    EXPECT_EQ(f32(p + 20), 0.25f);
  }
  EXPECT_EQ(u32(kArea + 1024), 0xA5A5A5A5u);  // nothing past the ring
}

TEST_F(PartEntrySetUpTest, OnlyKindTwelveMovesTheCursorAndOnlyKindFourteenKeepsItsDescriptor) {
  struct Case {
    uint32_t kind;
    uint32_t cursor_moves;
  };
  // 0x105 is wider than the kind byte, which keeps 5.
  for (const Case& c : {Case{6, 0}, Case{7, 0}, Case{8, 0}, Case{10, 0}, Case{11, 0}, Case{12, 768},
                        Case{13, 0}, Case{14, 0}, Case{17, 0}, Case{200, 0}, Case{0x105, 0}}) {
    SCOPED_TRACE(c.kind);
    // Kind 12 moves the cursor and clears the area, so both are restored before each case.
    put_u32(kCursor, kArea);
    put_u32(kArea, 0xA5A5A5A5);
    put_u32(kArea + 764, 0xA5A5A5A5);
    put_u32(kEntry + 4, 0x5A5A5A5A);
    set_up(c.kind);
    EXPECT_EQ(u8(kEntry), c.kind & 0xFF);
    EXPECT_EQ(u32(kCursor), kArea + c.cursor_moves);
    EXPECT_EQ(u32(kEntry + 4), c.kind == 14 ? kDesc : 0x5A5A5A5Au);
    // This word is filled in SetUp and not again between cases, so a write by one kind also fails
    // the later ones.
    EXPECT_EQ(u32(kEntry + 8), 0x5A5A5A5Au);
    const uint32_t area = c.cursor_moves ? 0u : 0xA5A5A5A5u;
    EXPECT_EQ(u32(kArea), area);
    // 764 is the last word of the 768-byte block.
    EXPECT_EQ(u32(kArea + 764), area);
  }
}

}  // namespace
