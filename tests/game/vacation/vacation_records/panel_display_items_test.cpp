// The starting values of the shop row block and the special list's panel:
// record headers, element ids and texts, layers, colours, the image floats
// copied bit for bit, and the bits of bytes +22 and +23 that an item keeps.
#include "game_test.h"

namespace velra::test {
namespace {

// The shop row block can be placed anywhere because its routine takes the address in r3, while the
// special panel's routine gets no argument and writes to this fixed address.
constexpr uint32_t kBlock = 0x83E00000;
constexpr uint32_t kSpecialPanel = 0x83974D10;
constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;
// Distinct bit patterns for every float constant the items copy.
constexpr uint32_t kZeroBits = 0x00000001, kOneBits = 0x3F800002;
constexpr uint32_t kTextXBits = 0x40000003, kTextYBits = 0x40000004;
// If these passed through a floating-point conversion, 0x7FA00005 would usually come out as
// 0x7FE00005, so they show whether the last sprite's position is copied as raw bits.
constexpr uint32_t kLastXBits = 0x7FA00005, kLastYBits = 0x7FA00006;  // signalling NaNs

// Holds only what differs between sprites; values common to all of them are written out in
// expect_sprite. The offset counts from the start of the block.
struct Sprite {
  uint32_t offset, id;
  uint8_t b20, b21;
  uint32_t colour, x, y;
};
struct Text {
  uint32_t offset, text;
  uint8_t b20;
};

class VacPanelItemsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kZero, kZeroBits);
    put_u32(kOne, kOneBits);
    put_u32(0x83DA3B74, kTextXBits);
    put_u32(0x83DA3B78, kTextYBits);
    // The x constant sits at the higher address and y just below it, the reverse of their order in
    // the item.
    put_u32(0x823EBD48, kLastXBits);
    put_u32(0x823EBD44, kLastYBits);
  }
  void fill(uint32_t at, uint32_t size, uint8_t v) {
    for (uint32_t i = 0; i < size; ++i) put_u8(at + i, v);
  }
  // A sprite item with the byte +23 it must end with.
  void expect_sprite(uint32_t block, const Sprite& s, uint8_t b23) {
    SCOPED_TRACE(testing::Message() << "sprite at +" << s.offset);
    const uint32_t i = block + s.offset;
    // 0x28 is 40, the distance between neighbouring sprites, and the colour at +36 is the last
    // word.
    EXPECT_EQ(u16(i), 0x28);
    EXPECT_EQ(u16(i + 2), 0x101);
    EXPECT_EQ(u32(i + 4), s.id);
    // This word must still hold the fill, so the block has to be filled with 0xAA before the
    // routine runs.
    EXPECT_EQ(u32(i + 8), 0xAAAAAAAAu) << "not written";
    EXPECT_EQ(u32(i + 12), s.x);
    EXPECT_EQ(u32(i + 16), s.y);
    EXPECT_EQ(u8(i + 20), s.b20);
    EXPECT_EQ(u8(i + 21), s.b21);
    EXPECT_EQ(u8(i + 22), 0);
    EXPECT_EQ(u8(i + 23), b23);
    EXPECT_EQ(u32(i + 24), kOneBits);
    EXPECT_EQ(u32(i + 28), kOneBits);
    EXPECT_EQ(u32(i + 32), 0xFFFFFFFFu);
    EXPECT_EQ(u32(i + 36), s.colour);
  }
  void expect_text(uint32_t block, const Text& t, uint8_t old22, uint8_t old23) {
    SCOPED_TRACE(testing::Message() << "text at +" << t.offset);
    const uint32_t i = block + t.offset;
    // 0x24 is 36, matching the text offsets 40, 76 and 112 and the sprite that follows at 148.
    EXPECT_EQ(u16(i), 0x24);
    EXPECT_EQ(u16(i + 2), 0x109);
    EXPECT_EQ(u32(i + 4), t.text);
    EXPECT_EQ(u32(i + 8), kTextXBits);
    EXPECT_EQ(u32(i + 12), kTextYBits);
    EXPECT_EQ(u32(i + 16), 0xFFFFFFFFu);
    EXPECT_EQ(u8(i + 20), t.b20);
    EXPECT_EQ(u8(i + 21), 0);
    // With an old value of 0xAA, 0xAA & 0x0E is 0x0A and setting bit 0 gives 0x0B. Byte +23 only
    // gains bits: 0xAA | 0xB0 is 0xBA.
    EXPECT_EQ(u8(i + 22), (old22 & 0x0E) | 1);
    EXPECT_EQ(u8(i + 23), old23 | 0xB0);
    EXPECT_EQ(u32(i + 24), kZeroBits);
    EXPECT_EQ(u32(i + 28), kOneBits);
    EXPECT_EQ(u32(i + 32), kOneBits);
  }
};

TEST_F(VacPanelItemsTest, ShopRowBlockKeepsTheOldBitsAndIsTheSameTheSecondTime) {
  const Sprite sprites[] = {
      {0, 0x0019007D, 0, 0x50, 0xFFFFFFFF, kZeroBits, kZeroBits},
      {148, 0x00170021, 0, 0x50, 0xFFFFFFFF, kZeroBits, kZeroBits},
      {188, 0x00170002, 0, 0x50, 0xFFFFFFFF, kZeroBits, kZeroBits},
  };
  const Text texts[] = {{40, 0x822A761C, 0}, {76, 0x822A761C, 0x90}, {112, 0x822A776C, 0x10}};
  fill(kBlock, 264, 0xAA);
  ctx.r3 = kBlock;
  sub_826C9BA0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kBlock);
  // Each pass checks the result of the call before it, and the routine runs again at the end. The
  // same expectations hold twice because masking 0x0B or 0xBA again changes nothing.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    for (const Sprite& s : sprites) expect_sprite(kBlock, s, 0xAA | 0x0C);
    for (const Text& t : texts) expect_text(kBlock, t, 0xAA, 0xAA);
    // Seven floats fill 228 to 255 after the last sprite, which ends at 188 + 40 = 228.
    for (uint32_t f = 228; f <= 252; f += 4) EXPECT_EQ(u32(kBlock + f), kZeroBits) << f;
    EXPECT_EQ(u32(kBlock + 256), kOneBits);
    EXPECT_EQ(u32(kBlock + 260), 0xAAAAAAAAu) << "past the block";
    ctx.r3 = kBlock;
    sub_826C9BA0(ctx, base);
  }

  // Bits 1-3 of +22 and everything of +23 stay; bit 0 and bits 4-7 of +22 do not.
  fill(kBlock, 264, 0);
  // The old values mix kept and dropped bits: 0xF4 keeps only 0x04 and becomes 0x05, 0x41 gains
  // 0xB0 to give 0xF1, and the sprite's 0x81 gains 0x0C to give 0x8D.
  put_u8(kBlock + 40 + 22, 0xF4);
  put_u8(kBlock + 40 + 23, 0x41);
  put_u8(kBlock + 0 + 23, 0x81);
  // r3 is not set again here; the call relies on the routine handing back the block address, as
  // checked after the first call.
  sub_826C9BA0(ctx, base);
  EXPECT_EQ(u8(kBlock + 40 + 22), 0x05);
  EXPECT_EQ(u8(kBlock + 40 + 23), 0xF1);
  EXPECT_EQ(u8(kBlock + 0 + 23), 0x8D);
}

TEST_F(VacPanelItemsTest, SpecialPanelStoresItsFlagsAndClearsTheCounter) {
  fill(kSpecialPanel, 168, 0xAA);
  sub_826CA558(ctx, base);
  const Sprite sprites[] = {
      {0, 0x00170024, 7, 0, 0x80FFFFFF, kZeroBits, kZeroBits},
      {40, 0x00170025, 7, 0, 0x80FFFFFF, kZeroBits, kZeroBits},
      {80, 0x00170026, 7, 0, 0x80FFFFFF, kZeroBits, kZeroBits},
      {120, 0x00170027, 7, 0x50, 0xFFFFFFFF, kLastXBits, kLastYBits},
  };
  // The fill was 0xAA, so expecting exactly 0x0C means this routine stores byte +23 whole, where
  // the shop row block would leave 0xAE.
  for (const Sprite& s : sprites) expect_sprite(kSpecialPanel, s, 0x0C);
  // Four sprites of 40 bytes end at 160, where the counter word sits.
  EXPECT_EQ(u32(kSpecialPanel + 160), 0u);
  EXPECT_EQ(u32(kSpecialPanel + 164), 0xAAAAAAAAu) << "the next record";
}

}  // namespace
}  // namespace velra::test
