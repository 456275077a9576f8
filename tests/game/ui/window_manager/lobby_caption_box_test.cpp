// The caption box layout: fitted caption widths, column positions before and
// after centring, the box geometry and the rows' slide in and out.
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

// Checks two routines that fill the caption box at kBox: sub_824CDA98 lays out captions, box and
// rows, and sub_824CE1F0 turns the rows round for the way out. The fixture supplies the constants,
// the bar and the caption texts they read. The second routine works on the rows the first one
// left, so the slide test calls them in that order.
constexpr uint32_t kBox = 0x833BB400;

class LobbyCaptionBoxTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    const std::pair<uint32_t, float> consts[] = {
        {0x820BD90C, 0.5f},  {0x82063DE0, 1.0f}, {0x823E9434, 0.0f}, {0x821CD814, 1.0f},
        {0x82064468, 0.5f},  {0x821CE4A4, 1.0f}, {0x823EB9E0, 2.0f}, {0x823EBEC0, 0.25f},
        {0x822895F4, 4.0f},  {0x823EB9C8, 0.5f}, {0x82200B94, 1.0f}, {0x821CE558, 0.1f},
        {0x821E2D34, 12.0f}, {0x82064494, 0.2f},
    };
    for (auto [address, value] : consts) put_f32(address, value);
    const float bar[4] = {100, 300, 400, 40};
    for (int i = 0; i < 4; ++i) put_f32(0x833BB268 + 4 * i, bar[i]);
    put_u32(0x83DC8684, 720);
    // Id -1 stands for a column without a caption, which measures 0; it must skip the record
    // write, as it would index before the table.
    const int32_t ids[4] = {-1, 5, 6, 7};
    for (int i = 0; i < 4; ++i) {
      put_u32(0x82200E0C + 4 * i, static_cast<uint32_t>(ids[i]));
      if (ids[i] >= 0) put_u32(0x82E55B08 + 36 * ids[i], 0x83E05000 + 0x100 * ids[i]);
    }
    // Captions of fixed-advance characters (no glyph), 10 units each.
    put_f32(0x823BD028, 10.0f);
    put_f32(0x82BF6D90, 1.0f);
    const std::pair<uint32_t, uint32_t> captions[] = {
        {0x83E05500, 5}, {0x83E05600, 10}, {0x83E05700, 30}, {0x823BCE5C, 1}};
    for (auto [text, characters] : captions) {
      for (uint32_t i = 0; i < characters; ++i) put_u16(text + 2 * i, 0x4E00);
    }
  }
  float f(uint32_t offset) const { return guest::load_f32(base, kBox + offset); }
  int16_t h(uint32_t offset) const {
    return static_cast<int16_t>(guest::load_u16(base, kBox + offset));
  }
};

// Each pair gets half of the 400 bar less 10, the width of the one-character caption: 190. So 0 +
// 50 leaves 140 spare, and 100 + 300 is scaled by 190 / 400.
TEST_F(LobbyCaptionBoxTest, CaptionPairsGrowOrShrinkToFitTheBar) {
  sub_824CDA98(ctx, base);
  // Pair 0 (0 and 50) has 140 spare: each grows by 70. Pair 1 (100 and 300)
  // is 210 too wide: both shrink by 0.475, keeping their ratio.
  const float want_widths[4] = {70, 120, 47.5f, 142.5f};
  // Each position is the column's start plus half its width plus 5, for example 80 + 60 + 5 = 145.
  const float want_positions[4] = {40, 145, 228.75f, 333.75f};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(f(484 + 4 * i), want_widths[i]);
    EXPECT_FLOAT_EQ(f(468 + 4 * i), want_positions[i]);
  }
  // The starts add up the widths, with 10 inside each pair: 70 + 10 = 80, 80 + 120 = 200, 200 +
  // 47.5 + 10 = 257.5.
  EXPECT_EQ(f(500), 80.0f);  // columns 1 to 3 before centring
  EXPECT_EQ(f(504), 200.0f);
  EXPECT_FLOAT_EQ(f(508), 257.5f);
  EXPECT_EQ(f(512), 12.0f);
}

TEST_F(LobbyCaptionBoxTest, BoxGeometryAndRowsSlidingInThenOut) {
  sub_824CDA98(ctx, base);
  EXPECT_EQ(h(460), 400);
  EXPECT_EQ(h(458), 310);
  EXPECT_EQ(h(456), 301);
  EXPECT_EQ(h(462), 76);
  EXPECT_EQ(f(432), 76.0f);
  for (uint32_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // Eight row records of 44 bytes start at +80, so the last one is at 388.
    const uint32_t row = 80 + 44 * k;
    EXPECT_EQ(f(row + 0), 800.0f);
    EXPECT_EQ(f(row + 4), 300.0f + (static_cast<float>(k) + 1.5f) * 80.0f);
    EXPECT_EQ(f(row + 8), 800.0f);
    EXPECT_EQ(f(row + 12), 0.1f);
    EXPECT_EQ(h(row + 32), static_cast<int16_t>(3 * k));
    EXPECT_EQ(h(row + 24), 301);
    EXPECT_EQ(h(row + 30), 76);
  }

  put_f32(0x823EB99C, 3.0f);
  put_f32(0x823EBE28, 0.25f);
  // A value neither routine would produce, to show that the turn leaves the row where it is.
  put_f32(kBox + 80, 555.0f);
  sub_824CE1F0(ctx, base);
  // The stagger is reversed: rows 0, 1 and 7 had 0, 3 and 21 and now have 21, 18 and 0.
  EXPECT_EQ(guest::load_u16(base, 0x833BB470), 21u);
  EXPECT_EQ(guest::load_u16(base, 0x833BB49C), 18u);
  EXPECT_EQ(guest::load_u16(base, kBox + 420), 0u);
  // Row 0's two ends have changed places: +4 went from 420 to 800 and +8 from 800 to 420.
  EXPECT_EQ(f(80 + 4), 800.0f);
  EXPECT_EQ(f(80 + 8), 300.0f + 40.0f * 3.0f);
  EXPECT_EQ(f(388 + 8), 310.0f);
  EXPECT_EQ(f(80 + 12), 0.2f);
  EXPECT_EQ(f(80 + 0), 555.0f);  // the current y stays
}

}  // namespace
}  // namespace velra::test
