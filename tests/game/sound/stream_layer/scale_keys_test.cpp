// The scale key: three passes over the key text through the image's table,
// each character's signed value choosing its factor, each remainder the next
// state, and the bounds of the null text and of a negative remainder.
#include <array>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kTable = 0x8204A5C8;
constexpr uint32_t kStarts = 0x82E7D82C;
constexpr uint32_t kText = 0x40100000;
constexpr uint32_t kOut = 0x40110000;
// The passes' starting states: 0x2A4D, 0x6C31, 0x1F97.

class ScaleKeysTest : public GameTest {
 protected:
  void entry(int32_t index, int16_t value) {
    put_u16(kTable + 2 * static_cast<uint32_t>(index), static_cast<uint16_t>(value));
  }
  void derive(uint32_t text, int32_t length) {
    for (uint32_t i = 0; i < 3; ++i) put_u16(kOut + 2 * i, 0xEEEE);
    ctx.r3 = text;
    ctx.r4 = guest::sign_extend(length);
    ctx.r5 = kOut, ctx.r6 = kOut + 2, ctx.r7 = kOut + 4;
    sub_829B8648(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  std::array<uint16_t, 3> key() const { return {u16(kOut), u16(kOut + 2), u16(kOut + 4)}; }
};

// Character 0xC1 is -63: its factor is entry 65 (not 321). With factor 3 the
// remainders are 3 x 0x2A4D mod 1024 = 743, 3 x 0x6C31 mod 1024 = 147 and
// 3 x 0x1F97 mod 1024 = 709; a second 0xC1 takes each pass on from the state
// the first one gave.
TEST_F(ScaleKeysTest, EachPassMapsTheTextThroughTheTable) {
  entry(65, 3);
  entry(321, 5);
  entry(743, 111), entry(147, 222), entry(709, 333);
  entry(333, 7), entry(666, 8), entry(999, 9);
  put_u8(kText, 0xC1);
  put_u8(kText + 1, 0xC1);
  derive(kText, 1);
  EXPECT_EQ(key(), (std::array<uint16_t, 3>{111, 222, 333}));
  derive(kText, 2);
  EXPECT_EQ(key(), (std::array<uint16_t, 3>{7, 8, 9}));
}

// A negative factor gives a negative remainder (-0x2A4D mod 1024 = -589); it
// is taken up by 1,024 to 435 (975, 105 for the other passes), never read
// before the table.
TEST_F(ScaleKeysTest, NegativeRemainderStaysInTheTable) {
  entry(0x42 + 128, -1);
  entry(435, 444), entry(975, 555), entry(105, 666);
  entry(-589, 0x777), entry(-49, 0x777), entry(-919, 0x777);
  put_u8(kText, 0x42);
  derive(kText, 1);
  EXPECT_EQ(key(), (std::array<uint16_t, 3>{444, 555, 666}));
}

// No text: three zeros (no masking), whatever the length; an empty text:
// each pass's starting state. The decoder module's start count becomes 1
// when it was 0 and is kept otherwise.
TEST_F(ScaleKeysTest, EmptyAndNullTexts) {
  struct Case {
    uint32_t text;
    int32_t length;
    std::array<uint16_t, 3> key;
  } cases[] = {
      {0, 0, {0, 0, 0}},
      {0, 8, {0, 0, 0}},
      {kText, 0, {0x2A4D, 0x6C31, 0x1F97}},
      {kText, -5, {0x2A4D, 0x6C31, 0x1F97}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    derive(c.text, c.length);
    EXPECT_EQ(key(), c.key);
  }
  EXPECT_EQ(u32(kStarts), 1u);
  put_u32(kStarts, 5);
  derive(0, 0);
  EXPECT_EQ(u32(kStarts), 5u);
}

}  // namespace
}  // namespace velra::test
