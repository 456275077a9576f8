// The girls' playlists: insertion by position, the node at a position, the
// bounds that keep damaged saved links and counts inside the playlist, the
// saved playlists' defaults and the removal countdown.
#include <string>
#include <vector>

#include "vacation/vacation_menus/vacation_fixture.h"
#include "vacation/vacation_records/playlist_save_block.h"

namespace velra::test {
namespace {

using game::vacation::GirlPlaylist;
using game::vacation::PlaylistSaveBlock;

constexpr uint32_t kList = 0x83E40000;
constexpr uint32_t kEntries = 0x83E41000;  // entry i: scene id 500 + i
// A node takes 52 bytes, with in_use at +4 and the copied 44-byte entry from +8, so node 2 starts
// at kNodes + 104.
constexpr uint32_t kNodes = kList + 52;

class GirlPlaylistTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    for (uint32_t i = 0; i < 32; ++i) {
      // Filling with i + b exposes a copy from the wrong entry or one that stops short. The id is
      // written afterwards because it replaces the first four bytes.
      for (uint32_t b = 0; b < 44; ++b) put_u8(entry(i) + b, static_cast<uint8_t>(i + b));
      put_u32(entry(i), 500 + i);
    }
  }
  static uint32_t entry(uint32_t i) { return kEntries + 44 * i; }
  GirlPlaylist& list() { return guest::at<GirlPlaylist>(base, kList); }
  int32_t insert(uint32_t position, uint32_t address) {
    ctx.r3 = kList;
    ctx.r4 = position;
    ctx.r5 = address;
    sub_826EE100(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint32_t node_at(int32_t position) {
    ctx.r3 = kList;
    ctx.r4 = guest::sign_extend(position);
    sub_826EE1D8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // An empty list, then entries 0 .. n-1 appended.
  void make(uint32_t n) {
    list().head = -1;
    for (auto& node : list().nodes) node.next = -1, node.in_use = 0;
    list().count = 0;
    // Appending to an empty list fills the nodes in order, so position k sits in node k and node n
    // is the next free one. The node indexes in the tests rely on this.
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(insert(i, entry(i)), 1);
  }
  std::vector<uint32_t> order() {
    std::vector<uint32_t> ids;
    for (int32_t k = 0; k < list().count; ++k) {
      const uint32_t node = node_at(k);
      if (node == 0) break;
      ids.push_back(u32(node + 8));
    }
    return ids;
  }
};

TEST_F(GirlPlaylistTest, InsertTakesItsPlaceByPositionOrRefuses) {
  struct Case {
    const char* what;
    uint32_t before, position, entry;
    int32_t result;
    std::vector<uint32_t> order;
  };
  std::vector<uint32_t> full;
  for (uint32_t i = 0; i < 20; ++i) full.push_back(500 + i);
  const Case cases[] = {
      {"the head of an empty list", 0, 0, entry(25), 1, {525}},
      {"at 0 the new head", 2, 0, entry(25), 1, {525, 500, 501}},
      {"between two", 2, 1, entry(25), 1, {500, 525, 501}},
      {"at the count appended", 2, 2, entry(25), 1, {500, 501, 525}},
      {"past the end", 2, 3, entry(25), 0, {500, 501}},
      {"without an entry", 2, 0, 0, 0, {500, 501}},
      {"into a full list", 20, 5, entry(25), 0, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(c.before);
    // These 1096 bytes reach past the twentieth node, which ends at 52 + 20 x 52 = 1092, so a
    // refused insert may not touch a free node either.
    const std::vector<uint8_t> was = bytes(kList, 1096);
    EXPECT_EQ(insert(c.position, c.entry), c.result);
    EXPECT_EQ(order(), c.order);
    if (c.result == 0) {
      EXPECT_EQ(bytes(kList, 1096), was) << "nothing changes";
      continue;
    }
    EXPECT_EQ(list().count, static_cast<int32_t>(c.before + 1));
    // Node order and list order differ: inserting at 1 into two entries fills node 2 and links 0
    // -> 2 -> 1. At position 0 the head becomes that same node index.
    const uint32_t node = kNodes + 52 * c.before;  // the first free node
    EXPECT_EQ(u8(node + 4), 1);
    EXPECT_EQ(bytes(node + 8, 44), bytes(entry(25), 44)) << "the whole entry";
    if (c.position == 0) {
      EXPECT_EQ(list().head, static_cast<int32_t>(c.before));
    }
  }
}

TEST_F(GirlPlaylistTest, InsertFillsTheFirstFreeNodeNotTheOneAtTheCount) {
  make(3);
  // Node 1 was taken out: 500 -> 502.
  list().nodes[0].next = 2;
  // Node 1 keeps its old link to 2, so the -1 expected at the end has to come from the insert. The
  // count is 2 while node 2 is still in use: taking the node at the count would overwrite 502.
  list().nodes[1].in_use = 0;
  list().count = 2;
  ASSERT_EQ(insert(2, entry(25)), 1);
  EXPECT_EQ(order(), (std::vector<uint32_t>{500, 502, 525}));
  EXPECT_EQ(list().nodes[2].next, 1);
  EXPECT_EQ(list().nodes[1].next, -1);
}

TEST_F(GirlPlaylistTest, LookupEndsAtTheCountOrAnEmptyHead) {
  make(3);
  EXPECT_EQ(node_at(2), kNodes + 52 * 2);
  EXPECT_EQ(node_at(3), 0u);
  list().head = -1;
  EXPECT_EQ(node_at(0), 0u);
}

TEST_F(GirlPlaylistTest, DamagedSavedLinksAndCountsStayInsideThePlaylist) {
  // Two nodes linked into a loop under a huge count.
  make(2);
  list().nodes[1].next = 0;
  list().count = 0x7FFFFFFF;
  // Even positions fall on node 0 and odd ones on node 1. Without a limit on the count, position
  // 100000 would find a node too.
  EXPECT_EQ(node_at(19), kNodes + 52) << "19 steps round the loop";
  EXPECT_EQ(node_at(20), 0u) << "the count reads as 20";
  EXPECT_EQ(node_at(100000), 0u);

  // Links past the 20 nodes, either way, end the list.
  for (const int32_t bad : {20, 37, -7}) {
    SCOPED_TRACE(bad);
    make(3);
    list().nodes[0].next = bad;
    EXPECT_EQ(node_at(1), 0u);
    EXPECT_EQ(insert(2, entry(25)), 0);
    list().head = bad;
    EXPECT_EQ(node_at(0), 0u);
    EXPECT_EQ(insert(1, entry(25)), 0);
    // Position 0 needs no node before it, so it works even with a bad head. Nodes 0 to 2 are
    // taken, which makes 3 the new head.
    ASSERT_EQ(insert(0, entry(25)), 1);
    EXPECT_EQ(list().head, 3);
    EXPECT_EQ(list().nodes[3].next, -1) << "the bad link is not carried on";
  }

  make(4);
  list().count = 0x7FFFFFFF;
  // Free nodes decide whether there is room, not the count: 4 to 19 are free, so this succeeds
  // although the count reads as 20. Adding 1 to the stored count would overflow; 20 is written
  // instead.
  ASSERT_EQ(insert(4, entry(25)), 1);
  EXPECT_EQ(list().count, 20);
}

TEST_F(GirlPlaylistTest, SavedDefaultsEmptyEveryPlaylistAndTakeTheDefaultItems) {
  constexpr uint32_t kSaved = 0x83E50000;
  constexpr uint32_t kOverride = 0x833B7458;
  for (uint32_t g = 0; g < 9; ++g) put_u32(0x823BD13C + 4 * g, 100 + g);
  set_item(30, 2, 0xFFFF, 0);
  set_entry(2, 7, 30, 2);  // girl 2 wears item 30
  // With the word at 0 a worn item wins over the table, so girl 2 gets 30; with 1 she gets the
  // table's 102. The other girls take 100 + g both times.
  for (const uint32_t override_word : {0u, 1u}) {
    SCOPED_TRACE(override_word);
    put_u32(kOverride, override_word);
    // A fill that matches no default exposes a field left unwritten, and the four extra bytes
    // catch a write beyond 9976.
    for (uint32_t i = 0; i < 9976 + 4; ++i) put_u8(kSaved + i, 0xCD);
    ctx.r3 = kSaved;
    sub_826EE4B0(ctx, base);
    const auto& s = guest::at<PlaylistSaveBlock>(base, kSaved);
    for (uint32_t g = 0; g < 9; ++g) {
      const GirlPlaylist& p = s.playlists[g];
      EXPECT_EQ(p.head, -1);
      EXPECT_EQ(p.byte4, 0);
      EXPECT_EQ(p.count, 0);
      for (const auto& node : p.nodes) {
        EXPECT_EQ(node.next, -1);
        EXPECT_EQ(node.in_use, 0);
      }
      EXPECT_EQ(s.playlist_cursor[g], 0);
      EXPECT_EQ(s.selection[g], -1);
      const uint32_t item = g == 2 && override_word == 0 ? 30 : 100 + g;
      EXPECT_EQ(s.item[g], item) << g;
    }
    EXPECT_EQ(s.position, 0u);
    EXPECT_EQ(u32(kSaved + 9976), 0xCDCDCDCDu) << "nothing past the block";
  }
}

TEST_F(GirlPlaylistTest, CountdownStepsDownTheTableThenEnds) {
  constexpr uint32_t kRecord = 0x83E42000;
  const float table[] = {0.5f, 1.5f, 2.5f, 3.5f};
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x82194424 + 4 * i, table[i]);
  put_f32(0x823E9434, -4.0f);
  // Three steps are left at +0, an index is at +4 and the value lands at +8. The steps give
  // table[2], table[1] and table[0]; 3.5 is not reached.
  put_u32(kRecord, 3);
  put_u32(kRecord + 4, 7);
  const auto step = [&] {
    ctx.r3 = kRecord;
    sub_826EE240(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), f32(kRecord + 8));
    ctx.r3 = kRecord;
    sub_826EE290(ctx, base);
    return std::pair{f32(kRecord + 8), guest::r32(ctx.r3)};
  };
  EXPECT_EQ(step(), (std::pair{2.5f, 1u}));
  EXPECT_EQ(step(), (std::pair{1.5f, 1u}));
  EXPECT_EQ(step(), (std::pair{0.5f, 1u}));
  EXPECT_EQ(u32(kRecord), 0u);
  // With no steps left the value is the separate end word, the index becomes -1 and the step count
  // stays at 0 instead of going negative.
  EXPECT_EQ(step(), (std::pair{-4.0f, 0u}));
  EXPECT_EQ(static_cast<int32_t>(u32(kRecord + 4)), -1);
  EXPECT_EQ(u32(kRecord), 0u);

  // A negative count ends the countdown as 0 does, instead of indexing before the table, and is
  // set back to 0.
  put_u32(kRecord, 0xFFFFFFFE);  // -2 steps
  put_u32(kRecord + 4, 0);
  put_f32(kRecord + 8, 9.0f);
  ctx.r3 = kRecord;
  sub_826EE290(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u) << "index 0 is not in force";
  EXPECT_EQ(step(), (std::pair{-4.0f, 0u}));
  EXPECT_EQ(u32(kRecord), 0u);
}

}  // namespace
}  // namespace velra::test
