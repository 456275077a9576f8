// Pocket coverage of the roulette layout: the lists of spots each pocket pays
// and the multiplier of every bet kind.
#include <algorithm>
#include <set>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/roulette_record.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

// Three bytes per spot: first, kind and variant, as describe() writes them.
constexpr uint32_t kDescriptors = 0x8228A188;
// One 4-byte handler address per kind; the kind byte of a descriptor is the index.
constexpr uint32_t kHandlerTable = 0x8228A480;
constexpr uint32_t kRecord = kRouletteRecord;

// Kinds in the order this fixture places the handlers in the table.
enum Kind : uint8_t {
  // The values are indexes into kHandlers, so a kind added or moved here needs the same change
  // there.
  kStraight,
  kSplit,
  kStreet,
  kTrio,
  kCorner,
  kFive,
  kLine,
  kDozen,
  kColumn,
  kLow,
  kHigh,
  kEven,
  kOdd,
  kRed,
  kBlack,
};
constexpr uint32_t kHandlers[] = {0x8244C050, 0x8244C080, 0x8244C1A0, 0x8244C210, 0x8244C330,
                                  0x8244C3B8, 0x8244C440, 0x8244C520, 0x8244C570, 0x8244C5C0,
                                  0x8244C600, 0x8244C640, 0x8244C688, 0x8244C6D0, 0x8244C878};

// How first is read depends on the kind: the pocket itself for a straight-up, the lowest pocket
// for a corner (8 gives 8, 9, 11, 12), a special code for bets touching 0 or 37, and nothing for
// the even-money kinds. The multiplier is 36 divided by the number of pockets covered, so a corner
// pays 36 / 4 = 9; the five-pocket bet truncates 7.2 to 7. Rows with no pockets still carry the
// multiplier of their kind.
struct Bet {
  uint8_t first, kind, variant;
  std::set<uint32_t> pockets;
  uint8_t multiplier;
};

// A row's index is also the spot that the first test describes with it, so the table must not grow
// past the number of spots.
const std::vector<Bet>& bets() {
  static const std::vector<Bet> table = {
      {17, kStraight, 0, {17}, 36},
      {4, kSplit, 0, {4, 5}, 18},
      {0, kSplit, 0, {0, 37}, 18},
      {156, kSplit, 0, {0, 1}, 18},
      {159, kSplit, 0, {3, 37}, 18},
      {33, kSplit, 1, {33, 36}, 18},
      {0, kSplit, 1, {0, 3}, 18},  // the zero codes are split codes of variant 0 only
      {5, kSplit, 2, {}, 18},
      {13, kStreet, 0, {13, 14, 15}, 12},
      {0, kTrio, 0, {0, 2, 37}, 12},
      {157, kTrio, 0, {0, 1, 2}, 12},
      {158, kTrio, 3, {2, 3, 37}, 12},  // a trio ignores the variant
      {1, kTrio, 0, {}, 12},
      {8, kCorner, 0, {8, 9, 11, 12}, 9},
      {20, kFive, 0, {0, 1, 2, 3, 37}, 7},
      {25, kLine, 0, {25, 26, 27, 28, 29, 30}, 6},
      {13, kDozen, 0, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, 3},
      {2, kColumn, 0, {2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35}, 3},
      {30, kLow, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 2},
      {1, kHigh, 0, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}, 2},
      {0, kEven, 0, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36}, 2},
      {0, kOdd, 0, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35}, 2},
      {0, kRed, 0, {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}, 2},
      {0, kBlack, 0, {2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35}, 2},
  };
  return table;
}

class RoulettePocketsTest : public GameTest {
 protected:
  // The descriptors and the handler table are read from guest memory, so both have to be in place
  // before build(). Kind 200 lies far past the 15 handlers, which leaves undescribed spots without
  // pockets or multiplier.
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t k = 0; k < std::size(kHandlers); ++k)
      put_u32(kHandlerTable + 4 * k, kHandlers[k]);
    // Every spot starts with a kind that has no handler.
    for (uint32_t s = 0; s < kRouletteSpotCount; ++s) put_bytes(kDescriptors + 3 * s, {9, 200, 0});
  }
  void describe(uint32_t spot, uint8_t first, uint8_t kind, uint8_t variant) {
    put_bytes(kDescriptors + 3 * spot, {first, kind, variant});
  }
  void build() {
    ctx.r3 = kRecord;
    sub_8244BF60(ctx, base);
  }
  RouletteRecord& record() { return roulette_at(base, kRecord); }
  // Turns the lists around: the record stores the spots for each pocket, while the tests ask which
  // pockets a spot covers.
  std::set<uint32_t> pockets_of(uint32_t spot) {
    std::set<uint32_t> out;
    for (uint32_t n = 0; n < kRoulettePocketCount; ++n) {
      const PocketList& list = record().pockets[n];
      for (uint32_t k = 0; k < list.count; ++k)
        if (list.spots[k] == spot) out.insert(n);
    }
    return out;
  }
};

TEST_F(RoulettePocketsTest, EachBetCoversItsPocketsAndPaysItsMultiplier) {
  const auto& table = bets();
  for (uint32_t s = 0; s < table.size(); ++s)
    describe(s, table[s].first, table[s].kind, table[s].variant);
  build();
  for (uint32_t s = 0; s < table.size(); ++s) {
    const Bet& b = table[s];
    EXPECT_EQ(pockets_of(s), b.pockets)
        << "kind " << int(b.kind) << " b0 " << int(b.first) << " b2 " << int(b.variant);
    EXPECT_EQ(record().spots[s].multiplier, b.multiplier) << "kind " << int(b.kind);
  }
  // The spots of unknown kind cover nothing and get no multiplier.
  for (uint32_t s = static_cast<uint32_t>(table.size()); s < kRouletteSpotCount; ++s) {
    EXPECT_TRUE(pockets_of(s).empty()) << s;
    EXPECT_EQ(record().spots[s].multiplier, 0) << s;
  }
}

// Pocket 14 is the one checked in detail: the straight-up on spot 20, the column 2, 5, 8, 11, 14,
// the dozen 13 to 24 and red all cover it, giving spots 20, 77, 143 and 153.
TEST_F(RoulettePocketsTest, ListsAscendAndARebuildGivesTheSameLists) {
  // Straight-ups on 20..31, and the column, dozen and red bets over them and 14.
  for (uint32_t s = 0; s < 12; ++s) describe(s * 12, static_cast<uint8_t>(20 + s), kStraight, 0);
  describe(20, 14, kStraight, 0);
  describe(77, 2, kColumn, 0);
  describe(143, 13, kDozen, 0);
  describe(153, 0, kRed, 0);
  // Leftovers of an earlier table in the lists.
  for (uint32_t n = 0; n < kRoulettePocketCount; ++n) {
    // A stale count of 40 with entries of 7 would show up below if the build appended to the old
    // lists instead of clearing them first.
    record().pockets[n].count = 40;
    std::fill(std::begin(record().pockets[n].spots), std::end(record().pockets[n].spots), 7);
  }
  build();
  // Each list takes 79 bytes: 78 places for spots, then the count.
  const std::vector<uint8_t> first = bytes(kRecord + 15368, 79 * kRoulettePocketCount);
  const PocketList& fourteen = record().pockets[14];
  ASSERT_EQ(fourteen.count, 4);
  EXPECT_EQ(bytes(kRecord + 15368 + 79 * 14, 6),
            (std::vector<uint8_t>{20, 77, 143, 153, 255, 255}));
  for (uint32_t n = 0; n < kRoulettePocketCount; ++n) {
    const PocketList& list = record().pockets[n];
    EXPECT_TRUE(std::is_sorted(list.spots, list.spots + list.count)) << n;
    // Unused places hold 255, which can't be mistaken for a spot since those end at 159.
    for (uint32_t k = list.count; k < 78; ++k) EXPECT_EQ(list.spots[k], 255) << n << " " << k;
  }
  // The second build starts from full lists; without a reset every spot would be listed twice.
  build();
  EXPECT_EQ(bytes(kRecord + 15368, 79 * kRoulettePocketCount), first);
}

TEST_F(RoulettePocketsTest, AFullListAndAPocketPastTheWheelAreSkipped) {
  // 80 straight-ups on pocket 5: the list takes 78 and pocket 6 stays empty.
  for (uint32_t s = 0; s < 80; ++s) describe(s, 5, kStraight, 0);
  // A line from pocket 35 reaches 35..40: only 35..37 exist.
  describe(100, 35, kLine, 0);
  // A dozen from 250 runs to 261. In eight bits 256 to 261 would become pockets 0 to 5, so the
  // empty result also rules out a wrapped pocket number. The multiplier is still set, as it
  // depends on the kind alone.
  describe(101, 250, kDozen, 0);
  // 38 lists of 79 bytes from 15368 end at 18370, so these two bytes catch a write past pocket 37.
  put_bytes(kRecord + 18370, {0xAB, 0xCD});  // the bytes after the last list
  build();
  // Spots 78 and 79 find the list full and are dropped; the count stays at 78 and nothing spills
  // into the list of pocket 6.
  EXPECT_EQ(record().pockets[5].count, 78);
  EXPECT_EQ(record().pockets[5].spots[77], 77);
  EXPECT_EQ(record().pockets[6].count, 0);
  EXPECT_EQ(pockets_of(100), (std::set<uint32_t>{35, 36, 37}));
  EXPECT_TRUE(pockets_of(101).empty());
  EXPECT_EQ(record().spots[101].multiplier, 3);
  EXPECT_EQ(bytes(kRecord + 18370, 2), (std::vector<uint8_t>{0xAB, 0xCD}));
}

}  // namespace
}  // namespace velra::test
