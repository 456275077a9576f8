// The id classifiers (low 16 bits only), the player class test, the
// direction sectors, the direction action lookup and the random choices with
// their draws counted.
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "random_draws.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kWeights = 0x83E00000, kIds = 0x83E00100, kOut = 0x83E00200;

class VolleyballClassifiersTest : public GameTest {
 protected:
  // The next draws give `values` in order.
  void draws_give(const std::vector<uint32_t>& values) { set_draws(base, values); }
  uint32_t draws() const { return draws_made(base); }
  void weights(const std::vector<uint32_t>& w) {
    for (uint32_t i = 0; i < w.size(); ++i) put_u32(kWeights + 4 * i, w[i]);
  }
  uint32_t call(void (*fn)(PPCContext&, uint8_t*), uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(VolleyballClassifiersTest, IdClassesAndGroupPositionsUseTheLow16Bits) {
  struct Case {
    uint64_t id;
    uint32_t action_class, position, marked;
  };
  const Case cases[] = {
      {9, 0, 0, 0},
      {10, 1, 0, 0},
      {0x1000A, 1, 0, 0},
      {17, 1, 7, 0},
      {18, 2, 0, 0},
      {25, 2, 7, 0},
      {26, 3, 0, 0},
      {33, 3, 7, 0},
      {34, 3, 0, 0},
      {42, 3, 0, 0},
      {49, 3, 7, 0},
      {50, 3, 0, 0},
      {57, 3, 7, 0},
      {58, 0, 0, 0},
      {586, 0, 0, 0},
      {587, 4, 0, 0},
      {600, 4, 0, 0},
      {618, 4, 0, 0},
      {0x7FFF026A, 4, 0, 0},
      {619, 0, 0, 0},
      {537, 0, 0, 0},
      {538, 0, 0, 1},
      {539, 0, 0, 1},
      {540, 0, 0, 0},
      {541, 0, 0, 1},
      {542, 0, 0, 0},
      {563, 0, 0, 0},
      {564, 0, 0, 1},
      {0xFFFF0000 + 567, 0, 0, 1},
      {571, 0, 0, 1},
      {572, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(sub_8267C508, c.id), c.action_class) << c.id;
    EXPECT_EQ(call(sub_8267C570, c.id), c.position) << c.id;
    EXPECT_EQ(call(sub_8267C4A0, c.id), c.marked) << c.id;
  }
}

TEST_F(VolleyballClassifiersTest, PlayerClassFourFromTheFlagOrTheQueuedAction) {
  auto table_class = [&](uint32_t id, uint8_t cls) { put_u8(kActionTable + 32 * id + 1, cls); };
  table_class(40, 4);
  table_class(41, 3);
  table_class(978, 4);  // the word past the table holds a 4
  struct Case {
    uint8_t state;
    uint8_t flag;
    uint16_t queued;
    uint32_t expected;
  };
  const Case cases[] = {
      {4, 1, 41, 1},  // state 4: the flag decides, not the action
      {4, 0, 40, 0},  {0, 1, 40, 1}, {5, 1, 41, 0}, {0, 1, kNoAction, 0},  // no queued action
      {0, 1, 978, 0},  // an id past the table is no action
  };
  for (const Case& c : cases) {
    CharacterState& cs = character(base, 2);
    cs.action_state = c.state;
    cs.queued = c.queued;
    put_u8(kPlayerRecords + 92 * 2 + 8, c.flag);
    EXPECT_EQ(call(sub_8267C418, 0x302), c.expected) << int(c.state) << " " << c.queued;
  }
}

TEST_F(VolleyballClassifiersTest, DirectionSectors) {
  struct Case {
    uint32_t a, b, z, sector;
  };
  const Case cases[] = {
      {0, 0x1000, 0, 0},
      {0, 0x1001, 0, 7},
      {0, 0x3000, 0, 7},
      {0, 0x3001, 0, 6},
      {0, 0x8000, 0, 4},
      {0, 0xF001, 0, 0},
      {0, 0xF000, 0, 1},
      {0, 0xD001, 0, 1},
      {0, 0xD000, 0, 2},
      {0, 0x8001, 0, 4},
      {0, 0, 0, 0},
      // A dead zone of 0x500 on either side, and its upper bits ignored.
      {0, 0x0500, 0x10500, 0},
      {0, 0xFB00, 0x500, 0},
      {0, 0x1501, 0x500, 7},
      {0, 0xEAFF, 0x500, 1},
      {0, 0x0400, 0x500, 0},
      // Only the difference counts, modulo a full turn.
      {0x12345, 0x12345 + 0x3001, 0, 6},
      {0xF000, 0x10001, 0, 7},
      {0x1000, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(sub_8267C608, c.a, c.b, c.z), c.sector) << std::hex << c.a << " " << c.b;
  }
}

TEST_F(VolleyballClassifiersTest, DirectionActionAndItsTurnAngle) {
  struct Case {
    uint32_t index;
    uint16_t id;
    uint16_t angle;
  };
  const Case cases[] = {
      {3, 492, 0xC0B7}, {3, 500, 0xA000}, {3, 488, 0xA000}, {0, 495, 0x4000},
      {5, 489, 0x0000}, {1, 493, 0xA7D3}, {6, 494, 0x3F49}, {2, 496, 0x2000},
      {1, 497, 0xE000}, {5, 0, 0x6000},   {7, 490, 0xE000}, {4, 491, 0xC000},
  };
  for (const Case& c : cases) {
    put_u16(kIds + 2 * c.index, c.id);
    put_u16(kIds + 2 * c.index + 2, 491);  // the neighbour is never read
    put_u16(kOut + 2, 0x5555);
    EXPECT_EQ(call(sub_8267C670, c.index, kIds, kOut), c.id);
    EXPECT_EQ(u16(kOut), c.angle) << c.index << " " << c.id;
    EXPECT_EQ(u16(kOut + 2), 0x5555);
  }
}

TEST_F(VolleyballClassifiersTest, WeightedPicksNeverChooseAZeroWeight) {
  // Weights 0, 3, 0, 5: a draw r gives u = r mod 8 + 1.
  struct Case {
    uint32_t draw, index;
  };
  const Case cases[] = {{0, 1}, {2, 1}, {3, 3}, {7, 3}, {8 * 1000 + 2, 1}, {0x7FFFFFFF, 3}};
  for (const Case& c : cases) {
    weights({0, 3, 0, 5, 0xFFFFFFFF});
    draws_give({c.draw});
    EXPECT_EQ(call(sub_8267C748, kWeights), c.index) << c.draw;
    EXPECT_EQ(draws(), 1u);
    put_u32(kWeights + 16, 7);  // no terminator needed with a count
    draws_give({c.draw});
    EXPECT_EQ(call(sub_8267C818, kWeights, 4), c.index) << c.draw;
    EXPECT_EQ(draws(), 1u);
  }
}

TEST_F(VolleyballClassifiersTest, NothingToPickGivesZeroWithoutADraw) {
  struct Case {
    std::vector<uint32_t> list;
    int32_t n;  // for the counted pick
  };
  const Case cases[] = {
      {{0xFFFFFFFF, 5}, 0},     // empty list; n = 0
      {{0, 0, 0xFFFFFFFF}, 2},  // all zero
      {{0, 0, 0xFFFFFFFF}, -1},
      {{0x80000000, 0x80000000, 0xFFFFFFFF}, 2},  // the 32-bit sum wraps to 0
  };
  for (const Case& c : cases) {
    weights(c.list);
    draws_give({5});
    EXPECT_EQ(call(sub_8267C748, kWeights), 0u);
    EXPECT_EQ(call(sub_8267C818, kWeights, static_cast<uint32_t>(c.n)), 0u);
    EXPECT_EQ(draws(), 0u);
  }
  // The counted pick sums only its n words.
  weights({0, 0, 9});
  draws_give({5});
  EXPECT_EQ(call(sub_8267C818, kWeights, 2), 0u);
  EXPECT_EQ(draws(), 0u);
}

TEST_F(VolleyballClassifiersTest, PercentChanceDrawsOnce) {
  struct Case {
    int32_t pct;
    uint32_t draw, expected;
  };
  const Case cases[] = {
      {0, 0, 0},           {0, 99, 0},   {100, 99, 1},        {100, 0x7FFFFFFF, 1}, {-5, 0, 0},
      {30, 129, 1},        {30, 130, 0}, {30, 0x7FFFFFFF, 0},  // 2147483647 mod 100 = 47
      {48, 0x7FFFFFFF, 1},
  };
  for (const Case& c : cases) {
    draws_give({c.draw});
    EXPECT_EQ(call(sub_8267C8C8, static_cast<uint32_t>(c.pct)), c.expected)
        << c.pct << " " << c.draw;
    EXPECT_EQ(draws(), 1u);
  }
}

}  // namespace
}  // namespace velra::test
