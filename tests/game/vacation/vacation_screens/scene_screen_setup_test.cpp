// The scene screens' set-up, item tables, category step and commit: a new
// game's first entry, the default selections, loading and keeping the
// working copies, the panels, and each girl's current item.
#include <vector>

#include "vacation/vacation_records/scene_tables_fixture.h"
#include "vacation/vacation_screens/scene_screen_block.h"

namespace velra::test {
namespace {

using game::vacation::GirlPlaylist;
using game::vacation::PlaylistSaveBlock;
using game::vacation::SceneScreenBlock;

constexpr uint32_t kBlock = 0x83DA3D98;
constexpr uint32_t kSaved = 0x83977EA8;
constexpr uint32_t kZero = 0x823E9434;
constexpr float kZeroValue = 0.25f;  // the "zero" constant, told apart from 0
constexpr uint32_t kOrderList = 0x82AA7CF8;
constexpr uint32_t kOrderCount = 0x82E54AE4;

class SceneScreenSetupTest : public SceneTablesTest {
 protected:
  void SetUp() override {
    SceneTablesTest::SetUp();
    put_f32(kZero, kZeroValue);
    // Every girl's table: two rows for all catalogues, scenes 40 + 2t, 41 + 2t.
    for (uint32_t t = 0; t < 9; ++t) set_rows(t, {{40 + 2 * t}, {41 + 2 * t}});
    put_u32(kBlock, kSaved);
  }
  SceneScreenBlock& block() { return guest::at<SceneScreenBlock>(base, kBlock); }
  PlaylistSaveBlock& saved() { return guest::at<PlaylistSaveBlock>(base, kSaved); }
  static uint32_t catalogue(uint32_t g) { return kBlock + 4 + 8808 * g; }
  static uint32_t working(uint32_t g) { return kBlock + 79276 + 1096 * g; }
  // The start of the game: saved defaults and the nine catalogues.
  void start() {
    ctx.r3 = kSaved;
    sub_826EE4B0(ctx, base);
    for (uint32_t g = 0; g < 9; ++g) {
      ctx.r3 = catalogue(g);
      ctx.r4 = g;
      sub_826EE2A8(ctx, base);
    }
  }
  void enter(uint32_t load) {
    ctx.r3 = kBlock;
    ctx.r4 = load;
    sub_826EE568(ctx, base);
  }
  static int32_t position_of(uint32_t g) {
    for (int32_t p = 0; p < 9; ++p)
      if (kOrder[p] == g) return p;
    return -1;
  }
  // Catalogue index of row j of girl g's own table: two rows per position.
  static int32_t own_index(uint32_t g, int32_t j) { return 2 * position_of(g) + j; }
  uint32_t node_scene(uint32_t list, int32_t k) {
    ctx.r3 = list;
    ctx.r4 = guest::sign_extend(k);
    sub_826EE1D8(ctx, base);
    const uint32_t node = guest::r32(ctx.r3);
    return node == 0 ? 0 : u32(node + 8);
  }
  void insert(uint32_t list, uint32_t k, uint32_t entry) {
    ctx.r3 = list;
    ctx.r4 = k;
    ctx.r5 = entry;
    sub_826EE100(ctx, base);
  }
};

TEST_F(SceneScreenSetupTest, ANewGameGivesEveryGirlHerFirstOwnScene) {
  start();
  enter(1);
  for (uint32_t g = 0; g < 9; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(block().playlists[g].count, 1);
    EXPECT_EQ(node_scene(working(g), 0), 40 + 2 * g);
    EXPECT_EQ(block().catalogue_cursor[g], own_index(g, 0));
    EXPECT_EQ(block().share[g], 1.0f / 18.0f);
    EXPECT_EQ(block().strip.picture[g], static_cast<int32_t>(kOrder[g]));
  }
  EXPECT_EQ(block().girl, kOrder[0]);
  // The saved playlists stay as they were until the commit.
  EXPECT_EQ(saved().playlists[4].count, 0);
}

TEST_F(SceneScreenSetupTest, DefaultSelectionsPreferAnAvailableOwnEntry) {
  start();
  saved().selection[1] = 5;  // kept
  auto& six = block().catalogues[6];
  six.entries[own_index(6, 0)].available = 0;
  six.entries[own_index(6, 1)].available = 1;
  auto& seven = block().catalogues[7];
  for (auto& e : seven.entries) e.available = 0;
  enter(1);
  EXPECT_EQ(block().catalogue_cursor[1], 5);
  EXPECT_EQ(block().catalogue_cursor[6], own_index(6, 1));
  EXPECT_EQ(block().catalogue_cursor[7], own_index(7, 0)) << "none available: the first own";
  EXPECT_EQ(block().catalogue_cursor[8], own_index(8, 0));
  // The refresh then makes the own first rows available again.
  EXPECT_EQ(block().catalogues[6].entries[own_index(6, 0)].available, 1);
}

TEST_F(SceneScreenSetupTest, LoadTakesTheSavedStateAndReentryKeepsTheWorkingCopies) {
  start();
  const uint32_t saved_list = kSaved + 1096 * 2;
  insert(saved_list, 0, catalogue(2) + 44 * 5);
  insert(saved_list, 1, catalogue(2) + 44 * 9);
  saved().position = 4;
  saved().playlist_cursor[2] = 1;
  enter(1);
  EXPECT_EQ(block().playlists[2].count, 2) << "a saved playlist gets no first scene";
  EXPECT_EQ(node_scene(working(2), 1), block().catalogues[2].entries[9].scene_id);
  EXPECT_EQ(block().playlist_cursor[2], 1);
  EXPECT_EQ(block().choice_cursor, 4);
  EXPECT_EQ(block().girl, kOrder[4]);

  // The screens edit the working copies; re-entering from the editor keeps
  // them and restarts the states.
  insert(working(4), 1, catalogue(4) + 44 * 3);
  block().catalogue_cursor[4] = 7;
  block().item_key[4] = 77;
  block().playlist_cursor[4] = 1;
  block().choice_cursor = 5;
  block().choice_state = 3;
  block().fade = 9;
  block().playback = 1;
  block().share[4] = 9.0f;
  enter(0);
  EXPECT_EQ(block().playlists[4].count, 2);
  EXPECT_EQ(block().catalogue_cursor[4], 7);
  EXPECT_EQ(block().item_key[4], 77u);
  EXPECT_EQ(block().girl, kOrder[5]);
  EXPECT_EQ(block().choice_state, 0u);
  EXPECT_EQ(block().fade, 0);
  EXPECT_EQ(block().playback, 0);
  EXPECT_EQ(block().share[4], 1.0f / 18.0f);

  ctx.r3 = kBlock;
  sub_826EF538(ctx, base);
  EXPECT_EQ(saved().position, 5u);
  EXPECT_EQ(bytes(kSaved + 1096 * 4, 1096), bytes(working(4), 1096));
  EXPECT_EQ(saved().selection[4], 7);
  EXPECT_EQ(saved().item[4], 77u);
  EXPECT_EQ(saved().playlist_cursor[4], 1);
  EXPECT_EQ(saved().playlist_cursor[2], 1);
}

TEST_F(SceneScreenSetupTest, PanelsAndPositionFlagsAreLaidOut) {
  constexpr uint32_t kBuffer = 0x83F00000;
  put_u32(kSaveData, kBuffer);
  set_item(1, 0x200, 0x1FF, 0);             // an item no girl owns in the save
  put_u8(kBuffer + 31400 + 312 * 5, 0x10);  // but girl 5 completed her set
  put_f32(0x82063DE0, 1.0f);                // level of a position that can be chosen
  put_f32(0x820BD90C, 0.5f);                // and of one that cannot
  start();
  enter(1);
  for (uint32_t p = 0; p < 9; ++p) {
    EXPECT_EQ(block().position_flags[p], kOrder[p] == 5 ? 1 : 0) << p;
    EXPECT_EQ(block().strip.level[p], kOrder[p] == 5 ? 1.0f : 0.5f) << p;
  }
  const auto& panel = block().side_panel;
  EXPECT_EQ(panel.fade_in, kZeroValue);
  EXPECT_EQ(panel.fade_out, kZeroValue);
  EXPECT_EQ(panel.current, 9);
  EXPECT_EQ(panel.previous, 9);
  EXPECT_EQ(u32(kBlock + 89304 + 96), 9u);
  EXPECT_EQ(u32(kBlock + 89304 + 100), 0u);
  EXPECT_EQ(f32(kBlock + 89564), kZeroValue);
  EXPECT_EQ(f32(0x83420484), kZeroValue);
}

TEST_F(SceneScreenSetupTest, ItemTablesFollowTheMasksAndCategoriesThePositions) {
  set_item(2, 0, 0xFFFF, 0);
  set_item(4, 0, 1 << 1, 0);  // girl 1 only
  set_item(6, 0, 1 << 0, 0);  // girl 0 only
  set_item(311, 0, 0xFFFF, 0);
  set_item(312, 0, 0xFFFF, 0);  // past the ids the screens list
  const uint32_t list[][3] = {{6, 8, 1}, {311, 5, 0}, {4, 1, 2}, {2, 5, 3}, {312, 2, 4}};
  put_u32(kOrderCount, 5);
  for (uint32_t i = 0; i < 5; ++i)
    for (uint32_t w = 0; w < 3; ++w) put_u32(kOrderList + 16 * i + 4 * w, list[i][w]);
  ctx.r3 = kBlock;
  sub_826EEFB0(ctx, base);
  const auto keys = [&](uint32_t g) {
    std::vector<uint32_t> out;
    for (const auto& s : block().item_slots[g])
      if (s.item != 0) out.push_back(s.item);
    return out;
  };
  EXPECT_EQ(keys(0), (std::vector<uint32_t>{6, 311, 2}));
  EXPECT_EQ(keys(1), (std::vector<uint32_t>{311, 4, 2}));
  EXPECT_EQ(keys(8), (std::vector<uint32_t>{311, 2}));
  EXPECT_EQ(block().item_slots[1][1].category, 1u);
  EXPECT_EQ(block().item_slots[1][1].index, 2);

  const auto categories = [&](uint32_t g) {
    ctx.r3 = kBlock;
    ctx.r4 = g;
    sub_826EF3B0(ctx, base);
    return std::vector<uint32_t>(std::begin(block().categories[g]),
                                 std::end(block().categories[g]));
  };
  // Positions show 3, 8, 0, 5, 1, ...: category 8 stands before 5.
  EXPECT_EQ(categories(0), (std::vector<uint32_t>{8, 5, 9, 9, 9, 9, 9, 9, 9}));
  EXPECT_EQ(categories(1), (std::vector<uint32_t>{5, 1, 9, 9, 9, 9, 9, 9, 9}));
}

TEST_F(SceneScreenSetupTest, CurrentItemsKeepAListedItemElseFallBackInTurn) {
  // Slots of every girl: {7, none}, {5, her own category}, {her default, 1},
  // {312, 2}; each girl varies one thing.
  struct Case {
    uint32_t current;
    bool default_listed, own_category = true;
    uint32_t own_key = 5, want;
  };
  const Case cases[9] = {
      {7, true, true, 5, 7},         // listed: kept
      {0, true, true, 5, 101},       // 0 is no item: the default
      {312, true, true, 5, 102},     // above 311, though a slot holds it
      {20, true, true, 5, 103},      // absent: the default
      {20, false, true, 5, 5},       // no default: the first of her own category
      {20, false, false, 5, 7},      // nor her category: the first item
      {20, false, false, 0, 20},     // (slots emptied below) nothing: unchanged
      {311, false, true, 311, 311},  // 311 listed: kept
      {20, false, true, 0, 7},       // her category's first slot is empty
  };
  for (uint32_t g = 0; g < 9; ++g) {
    const Case& c = cases[g];
    auto* s = block().item_slots[g];
    s[0] = {7, 9, 0, 0};
    s[1] = {c.own_key, c.own_category ? g : 9, 1, 0};
    s[2] = {c.default_listed ? 100 + g : 50, 1, 2, 0};
    s[3] = {312, 2, 3, 0};
    block().item_key[g] = c.current;
  }
  for (auto& s : block().item_slots[6]) s.item = 0;
  ctx.r3 = kBlock;
  sub_826EF170(ctx, base);
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(block().item_key[g], cases[g].want) << g;
}

TEST_F(SceneScreenSetupTest, CategoryStepWrapsAndEndsAfterOneTurn) {
  const uint32_t table[9] = {8, 5, 2, 9, 9, 9, 9, 9, 9};
  for (uint32_t i = 0; i < 9; ++i) block().categories[3][i] = table[i];
  for (uint32_t i = 0; i < 9; ++i) block().categories[4][i] = 9;
  struct Case {
    uint32_t girl, category, direction, want;
  };
  const Case cases[] = {
      {3, 2, 1, 8},                              // from the last non-empty word to the first
      {3, 8, 0, 2},                              // back from the first to the last
      {3, 8, 1, 5}, {3, 5, 0, 8}, {3, 4, 1, 5},  // absent: counted from position 0
      {4, 5, 1, 9},                              // no category at all: one turn, no answer
  };
  for (const Case& c : cases) {
    ctx.r3 = kBlock;
    ctx.r4 = c.girl;
    ctx.r5 = c.category;
    ctx.r6 = c.direction;
    sub_826EF490(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.want) << c.girl << " " << c.category << " " << c.direction;
  }
}

}  // namespace
}  // namespace velra::test
