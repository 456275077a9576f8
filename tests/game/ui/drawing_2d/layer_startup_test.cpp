// The 2D layer start-up: once only, guard words, the 2D area's sub-areas,
// the resident slots, the glyph cell table and the slot variant chooser.
#include "draw_list_fixture.h"
#include "ui/drawing_2d/resource_slots.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

constexpr uint32_t kRefs = 0x83E20000, kSave = 0x83E21000;

class LayerStartupTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    for (uint32_t s = 0; s < 84; ++s) put_u32(d2::kResource2DRefTables + 4 * s, kRefs + 0x40 * s);
  }
  void choose(uint8_t save_byte, uint32_t scale_bit, uint16_t variants25, uint16_t variants23) {
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, save_byte);
    put_u32(0x834A3250, scale_bit);
    d2::slot_info(base, 25).variant_count = variants25;
    d2::slot_info(base, 23).variant_count = variants23;
    sub_824DE6F8(ctx, base);
  }
  uint16_t variant(uint32_t slot) { return d2::slot_info(base, slot).variant; }
};

TEST_F(LayerStartupTest, RunsOnceMarksTheAreasAndSplitsTheTwoDArea) {
  ui_list().area_capacity = 0x100;
  auto& deferred = d2::draw_list(base, d2::kSecondDrawList);
  deferred.area = 0x83E30000;
  deferred.area_capacity = 0;  // not positive: no guard
  auto& area = guest::at<d2::Resource2DArea>(base, d2::kResource2DArea);
  const uint32_t sizes[8] = {0x4000, 0, 0x2000, 0, 0, 0x1000, 0, 0};
  for (int k = 0; k < 8; ++k) area.pairs[k].size = sizes[k];
  d2::slot_record(base, 40).content = 0x83E70000;  // emptied
  d2::slot_record(base, 40).expected_count = 1;
  put_u32(kRefs + 0x40 * 40, 0x1234);
  put_u32(0x82E71A00, 1);
  sub_824DE7D0(ctx, base);

  EXPECT_EQ(u32(0x82E71A00), 0u);
  EXPECT_EQ(u32(kArea + 0x100), 0x12345678u);
  EXPECT_EQ(u32(0x83E30000), 0u);
  EXPECT_EQ(area.total.get(), 0x7000u);
  const uint32_t start = area.pairs[0].start;
  ASSERT_NE(start, 0u);
  EXPECT_EQ(start % 4096, 0u);
  EXPECT_EQ(area.pairs[1].start.get(), 0u);  // an empty sub-area has no start
  EXPECT_EQ(area.pairs[2].start.get(), start + 0x4000);
  EXPECT_EQ(area.pairs[5].start.get(), start + 0x6000);
  // The resident slots sit in the first two sub-areas; the others are empty.
  EXPECT_EQ(d2::slot_record(base, 0).content.get(), start);
  EXPECT_EQ(d2::slot_record(base, 1).content.get(), 0u);
  EXPECT_EQ(d2::slot_record(base, 40).content.get(), 0u);
  EXPECT_EQ(u32(kRefs + 0x40 * 40), 0u);
  EXPECT_EQ(variant(0), 0xFFFF);  // slot 0 has no variants

  // A second start-up changes nothing.
  put_u32(kArea + 0x100, 0);
  area.total = 1;
  sub_824DE7D0(ctx, base);
  EXPECT_EQ(u32(kArea + 0x100), 0u);
  EXPECT_EQ(area.total.get(), 1u);
}

TEST_F(LayerStartupTest, VariantsFromTheSaveDataClampedToTheLists) {
  struct Case {
    uint8_t save;
    uint32_t bit;
    uint16_t count25, count23, want25, want23;
  } cases[] = {
      {8, 0, 12, 6, 10, 5}, {8, 1, 12, 6, 11, 5}, {8, 1, 4, 2, 3, 1}, {2, 0, 12, 6, 2, 1},
      {6, 1, 12, 6, 1, 0},  {9, 1, 12, 6, 1, 0},  // past the table: counted as 0
  };
  for (const auto& c : cases) {
    choose(c.save, c.bit, c.count25, c.count23);
    EXPECT_EQ(variant(25), c.want25) << int(c.save);
    EXPECT_EQ(variant(23), c.want23) << int(c.save);
  }
  put_u32(0x82E95C64, 0);  // no save data reads as byte 0
  put_u32(0x834A3250, 1);
  sub_824DE6F8(ctx, base);
  EXPECT_EQ(variant(25), 1);
  EXPECT_EQ(variant(23), 0);
}

}  // namespace
}  // namespace velra::test
