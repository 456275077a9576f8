// The item carousel of the playlist editor: the step search over a girl's
// item slots, the five-key window, the carousel frame's category jump, step
// and confirm, and the texture build on opening.
#include "platform/d3d/d3d.h"
#include "scene_editor_fixture.h"

namespace velra::test {
namespace {

// Exercises the item carousel at three levels: the search for the next usable key, the filling and
// shifting of the five-key window, and whole editor frames driven by button bits. The window is
// built around the girl's item_key, which sits in the middle place, carousel[2]. Slots, item users
// and item_key therefore have to be set before fill(), and frame_with() returns the sounds its
// frame played.
constexpr uint32_t kSlideForward = 0x82AB0944, kSlideBack = 0x823EC8A0;
constexpr uint32_t kTextureMemory = 0x833B89A4;
// An item's users are a bit mask with bit g for girl g, so girl 2 is 4, and item 12 with mask 5
// belongs to girls 0 and 2.
constexpr uint16_t kGirl2 = 1 << 2;

class ItemCarouselTest : public SceneEditorTest {
 protected:
  void SetUp() override {
    SceneEditorTest::SetUp();
    // Usable by girl 2: 5, 9 (all girls) and 12; 7 is for girl 3 only.
    put_item(5, kGirl2);
    put_item(7, 1 << 3);
    put_item(9, 0xFFFF);
    put_item(12, kGirl2 | 1);
    // The slide distances are read from guest memory, so the test supplies them and later expects
    // the same 6.5 and -6.5.
    put_f32(kSlideForward, 6.5f);
    put_f32(kSlideBack, -6.5f);
  }
  uint32_t step(uint32_t key, uint32_t forward) {
    ctx.r3 = kBlock;
    ctx.r4 = key;
    ctx.r5 = forward;
    sub_826F00F8(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<int32_t> window() {
    std::vector<int32_t> out;
    for (auto& k : block().carousel) out.push_back(k);
    return out;
  }
  void fill() {
    ctx.r3 = kBlock;
    ctx.r4 = 1;
    ctx.r5 = 1;
    sub_826EFFC0(ctx, base);
  }
};

TEST_F(ItemCarouselTest, TheStepSearchSkipsEmptyAndForeignItemsAndWraps) {
  std::vector<std::pair<uint32_t, uint32_t>> slots{{5, 0}, {0, 9}, {7, 0}, {9, 1}};
  slots.resize(312, {0, 9});
  slots[311] = {12, 2};
  set_slots(slots);
  // Forward from slot 0 the search passes the empty slot 1 and item 7 of girl 3, and stops at 9 in
  // slot 3.
  EXPECT_EQ(step(5, 1), 9u);
  EXPECT_EQ(step(5, 0), 12u) << "back from slot 0 wraps to slot 311";
  EXPECT_EQ(step(12, 1), 5u);
  EXPECT_EQ(step(7, 1), 9u) << "a foreign item is a starting point";
  EXPECT_EQ(step(44, 1), 1u) << "in none of the slots";
}

TEST_F(ItemCarouselTest, ASingleUsableItemFillsEveryPlaceAndNoneEndsAfterOneTurn) {
  set_slots({{7, 0}, {9, 0}, {0, 9}});
  block().item_key[kGirl] = 9;
  fill();
  EXPECT_EQ(window(), (std::vector<int32_t>{9, 9, 9, 9, 9}));

  set_slots({{7, 0}, {0, 9}});
  // With nothing usable the search comes back to its starting key after one turn, so 7 fills the
  // window although girl 2 cannot use it.
  block().item_key[kGirl] = 7;
  fill();
  EXPECT_EQ(window(), (std::vector<int32_t>{7, 7, 7, 7, 7}));
}

TEST_F(ItemCarouselTest, ShiftingMovesTheWindowAndSearchesOnlyTheNewEnd) {
  set_slots({{5, 0}, {9, 0}, {12, 1}, {21, 1}, {22, 1}, {23, 2}});
  for (uint32_t k : {21u, 22u, 23u}) put_item(k, 0xFFFF);
  block().item_key[kGirl] = 12;
  fill();
  EXPECT_EQ(window(), (std::vector<int32_t>{5, 9, 12, 21, 22}));
  ctx.r3 = kBlock;
  ctx.r4 = 1;
  sub_826F0260(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  // Key 5 drops out in front and only the last place is searched, from 22 on to 23.
  EXPECT_EQ(window(), (std::vector<int32_t>{9, 12, 21, 22, 23}));
  ctx.r3 = kBlock;
  ctx.r4 = 0;
  sub_826F0260(ctx, base);
  ctx.r3 = kBlock;
  ctx.r4 = 0;
  sub_826F0260(ctx, base);
  // Two steps back: the first restores 5 in front, the second searches back from 5 and wraps to 23
  // in the last used slot.
  EXPECT_EQ(window(), (std::vector<int32_t>{23, 5, 9, 12, 21}));
  // A missing neighbour refuses the step.
  block().carousel[1] = -1;
  ctx.r3 = kBlock;
  ctx.r4 = 0;
  sub_826F0260(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(block().carousel[2], 9);
}

TEST_F(ItemCarouselTest, StepsAndCategoryJumpsChangeTheGirlsItemAtOnce) {
  set_slots({{5, 0}, {9, 0}, {12, 4}});
  // Category 9 belongs to the empty slots and pads the list, so the jumps go from 0 to 4 and then
  // to 6.
  for (uint32_t i = 0; i < 9; ++i) block().categories[kGirl][i] = 9;
  block().categories[kGirl][0] = 0;
  block().categories[kGirl][1] = 4;
  block().categories[kGirl][2] = 6;  // a category no slot has
  block().editor_state = 3;
  block().item_key[kGirl] = 5;
  fill();
  EXPECT_EQ(frame_with(8), std::vector<uint32_t>{sound(0x1C)});
  EXPECT_EQ(display().carousel_slide, 6.5f);
  EXPECT_EQ(block().item_key[kGirl], 9u) << "before any confirm";
  frame_with(4);
  EXPECT_EQ(display().carousel_slide, -6.5f);
  EXPECT_EQ(block().item_key[kGirl], 5u);

  EXPECT_EQ(frame_with(0x2000), std::vector<uint32_t>{sound(0x1C)});
  EXPECT_EQ(block().item_key[kGirl], 12u) << "first slot of category 4";
  EXPECT_EQ(block().carousel[2], 12);
  frame_with(0x2000);
  // The jump still happens and the key becomes 0; it does not stay at 12.
  EXPECT_EQ(block().item_key[kGirl], 0u) << "category 6 has no slot";
  EXPECT_EQ(block().editor_state, 3u);
}

TEST_F(ItemCarouselTest, ConfirmInsertsAfterThePlaylistCursorOrStaysOpen) {
  set_slots({{5, 0}, {9, 0}});
  set_catalogue({0, 0, 0});
  set_playlist({11, 12}, {0, 1});
  block().editor_state = 3;
  block().item_key[kGirl] = 9;
  block().catalogue_cursor[kGirl] = 1;
  // Insertion goes behind the cursor, so -1 puts the new scene at the front and moves the cursor
  // to 0.
  block().playlist_cursor[kGirl] = -1;
  fill();
  EXPECT_EQ(frame_with(0x10), std::vector<uint32_t>{sound(0x24)});
  EXPECT_EQ(playlist_scenes(), (std::vector<uint32_t>{101, 11, 12}));
  EXPECT_EQ(block().playlist_cursor[kGirl], 0);
  EXPECT_EQ(block().editor_state, 1u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(catalogue().entries[i].item_key, 9u);
  EXPECT_EQ(catalogue().entries[3].item_key, 0u) << "only the listed entries";

  // A position past the list: the insertion fails, the items stay written.
  block().editor_state = 3;
  block().playlist_cursor[kGirl] = 5;
  // item_key is left alone here, so the 5 found in the catalogue below comes from the window's
  // middle place.
  block().carousel[2] = 5;
  EXPECT_TRUE(frame_with(0x10).empty());
  EXPECT_EQ(block().editor_state, 3u);
  EXPECT_EQ(catalogue().entries[0].item_key, 5u);
  EXPECT_EQ(frame_with(0x20), std::vector<uint32_t>{sound(0x08)});
  EXPECT_EQ(block().editor_state, 1u);
}

TEST_F(ItemCarouselTest, OpeningBuildsTheTexturesOnlyWhenTheirMemoryMoved) {
  set_catalogue({0});
  set_slots({{5, 0}});
  block().editor_state = 1;
  block().catalogue_cursor[kGirl] = 0;
  put_u32(kTextureMemory, 0x40001800);
  // The count covers the whole test so far: 5 after the first opening, one per carousel place, and
  // still 5 if the second builds nothing.
  auto headers = [] { return platform::d3d::CallLog().records("SetTextureHeader").size(); };
  frame_with(0x10);
  EXPECT_EQ(block().editor_state, 3u);
  EXPECT_EQ(headers(), 5u);
  EXPECT_EQ(display().texture_memory, 0x40001800u);
  block().editor_state = 1;
  frame_with(0x10);
  EXPECT_EQ(headers(), 5u) << "same memory: no rebuild";
}

}  // namespace
}  // namespace velra::test
