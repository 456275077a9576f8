// The scene catalogues: which rows each girl's catalogue lists and in what
// order, the entry fields built from a row, availability with and without
// save data, the refresh, and the 200-entry bound.
#include <vector>

#include "vacation/vacation_records/scene_tables_fixture.h"
#include "vacation/vacation_screens/scene_screen_block.h"

namespace velra::test {
namespace {

using game::vacation::SceneCatalogue;
using game::vacation::SceneEntry;

constexpr uint32_t kCatalogue = 0x83E40000;

// Gives four girls small scene tables and builds one girl's catalogue at a fixed guest address.
// The rows cover the plain, own and partnered kinds, plus scene 163, whose id depends on the girl.
class SceneCatalogueTest : public SceneTablesTest {
 protected:
  void SetUp() override {
    SceneTablesTest::SetUp();
    set_rows(3, {{40}, {41, true}, {42, false, true, 0x00070005}});
    set_rows(0, {{50}, {51, true, true, 0x00010002}});
    set_rows(8, {{163}});
    set_rows(5, {{65}});
  }
  // This is a reference into guest memory, not a copy, so entries bound from it change with the
  // next build or refresh.
  const SceneCatalogue& catalogue() { return guest::at<SceneCatalogue>(base, kCatalogue); }
  void build(uint32_t g) {
    // Filling the whole catalogue with 0xAB first means that a field expected to be 0 has to be
    // written by the build, and nothing can carry over from an earlier one.
    for (uint32_t i = 0; i < 8808; ++i) put_u8(kCatalogue + i, 0xAB);
    ctx.r3 = kCatalogue;
    ctx.r4 = g;
    sub_826EE2A8(ctx, base);
  }
  std::vector<uint32_t> ids() {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < catalogue().count; ++i) out.push_back(catalogue().entries[i].scene_id);
    return out;
  }
  std::vector<uint32_t> available() {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < catalogue().count; ++i) out.push_back(catalogue().entries[i].available);
    return out;
  }
};

TEST_F(SceneCatalogueTest, PositionLookupGivesTheRowWordAnd9PastTheTable) {
  // Position 9 is the first one past the table. 0xFFFFFFFF would be -1 as a signed number and must
  // also give 9 instead of reading before the table.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 3}, {3, 5}, {8, 4}, {9, 9}, {0xFFFFFFFF, 9}};
  for (const auto& [position, value] : cases) {
    ctx.r3 = position;
    sub_826EDED8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), value) << position;
  }
}

TEST_F(SceneCatalogueTest, RowsFollowThePositionsAndOwnRowsStayWithTheirGirl) {
  build(3);
  // Positions show girls 3, 8, 0, 5, ...; girl 0's row 51 is hers only, and
  // scene 163 is girl 3's variant 173.
  EXPECT_EQ(ids(), (std::vector<uint32_t>{40, 41, 42, 173, 50, 65}));
  const SceneEntry& partnered = catalogue().entries[2];
  EXPECT_EQ(partnered.row, 2u);
  EXPECT_EQ(partnered.group, 3u);
  EXPECT_EQ(partnered.cast_girl, 3u);
  EXPECT_EQ(partnered.item_key, 103u) << "her default item";
  EXPECT_EQ(partnered.picture, picture(3, 2));
  EXPECT_EQ(partnered.second_picture, picture(3, 2) + 1);
  EXPECT_EQ(partnered.second_girl, 5) << "low half of the partner word";
  EXPECT_EQ(partnered.cast_order, 0) << "flag B alone";
  EXPECT_EQ(partnered.word40, 0u);
  EXPECT_EQ(catalogue().entries[1].second_girl, 9) << "flag A alone names no partner";
  EXPECT_EQ(catalogue().entries[3].group, 8u);
  EXPECT_EQ(catalogue().entries[3].row, 0u);
  // The expected length comes from the length routine itself, asked for 173. This ties the entry
  // to the variant's id and not to the row's 163.
  ctx.r3 = 173;
  sub_824BEE88(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(catalogue().entries[3].length), guest::r32(ctx.r3));
  // Without save data only the first row of her own table is available.
  EXPECT_EQ(available(), (std::vector<uint32_t>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(catalogue().available, 1);

  build(0);
  // For girl 0 scene 163 keeps its own id, and her row 51 now appears. Rows 41 and 42 are gone: 42
  // has only flag B, so a partnered row stays with its girl as well.
  EXPECT_EQ(ids(), (std::vector<uint32_t>{40, 163, 50, 51, 65}));
  EXPECT_EQ(catalogue().entries[3].second_girl, 2);
  EXPECT_EQ(catalogue().entries[3].cast_order, 1) << "flags A and B";
  EXPECT_EQ(available(), (std::vector<uint32_t>{0, 0, 1, 0, 0}));
}

TEST_F(SceneCatalogueTest, SaveDataBitsOfTheRowsSceneIdMakeEntriesAvailable) {
  put_u32(kSaveData, 0x83F00000);
  set_scene_bit(3, 41);
  set_scene_bit(3, 163);  // the row's id, not the variant 173
  set_scene_bit(3, 65);
  // Entry 2 is scene 42, and it must stay unavailable because this bit belongs to girl 4.
  set_scene_bit(4, 42);  // another girl's bit
  build(3);
  EXPECT_EQ(available(), (std::vector<uint32_t>{1, 1, 0, 1, 0, 1}));
  EXPECT_EQ(catalogue().available, 4);

  // The refresh rewrites the available bytes and the counts only.
  put_u8(bit_byte(3, 41), 0);
  // Scene 50 is bit 0 of byte 2, (50 - 34) / 8, so clearing the byte of scene 41 above does not
  // touch it. One entry is lost and one gained, which keeps the available count at 4.
  set_scene_bit(3, 50);
  guest::at<SceneCatalogue>(base, kCatalogue).entries[1].item_key = 0x1234;
  // Zeroing the count shows that the refresh works it out again and does not rely on the stored
  // value to find the entries.
  guest::at<SceneCatalogue>(base, kCatalogue).count = 0;
  ctx.r3 = kCatalogue;
  ctx.r4 = 3;
  sub_826EE3B0(ctx, base);
  EXPECT_EQ(catalogue().count, 6);
  EXPECT_EQ(available(), (std::vector<uint32_t>{1, 0, 0, 1, 1, 1}));
  EXPECT_EQ(catalogue().available, 4);
  EXPECT_EQ(catalogue().entries[1].item_key, 0x1234u);
}

TEST_F(SceneCatalogueTest, ACatalogueStopsAt200Entries) {
  constexpr uint32_t kRows = 230;
  put_u32(kRowCounts, kRows);
  // 230 rows of 20 bytes take 4600 bytes, which fits in the 0x2000 kept for each girl. The ids run
  // upwards from 34, so entry 199 must be scene 233.
  for (uint32_t j = 0; j < kRows; ++j) put_u32(kRowsBase + 20 * j, 34 + j);
  // With the other tables empty, all 200 entries come from girl 0's rows and the limit is reached
  // inside a single table.
  for (uint32_t t = 1; t < 9; ++t) put_u32(kRowCounts + 4 * t, 0);
  // The guard bytes differ from the 0xAB that build() writes, and they start right where its fill
  // ends, so a 201st entry would overwrite them.
  for (uint32_t i = 0; i < 44; ++i) put_u8(kCatalogue + 8808 + i, 0x5A);
  build(0);
  EXPECT_EQ(catalogue().count, 200);
  EXPECT_EQ(catalogue().entries[199].scene_id, 34u + 199);
  EXPECT_EQ(catalogue().available, 1);
  EXPECT_EQ(bytes(kCatalogue + 8808, 44), std::vector<uint8_t>(44, 0x5A))
      << "nothing past the catalogue";
}

}  // namespace
}  // namespace velra::test
