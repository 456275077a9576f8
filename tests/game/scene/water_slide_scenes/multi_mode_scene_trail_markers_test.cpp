// The multi-mode scene's trail markers: which trails are drawn, the element
// words, the node list of each draw and a refused scratch block.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks which of 160 trails get a marker and what each draw is given. The fixture clears the
// trail table, gives each trail its own anchor and replaces the state, scratch, matrix and draw
// routines with fakes. The matrix fake notes the position and starts a node list; the draw fake
// then walks that list and stores one record. Tests fill in a few trails with put_trail() before
// run() and compare the records.
constexpr uint32_t kTmObject = 0x83E70000;
constexpr uint32_t kTmElements = 0x83E71000;
constexpr uint32_t kTmScratch = 0x83E80000;
constexpr uint32_t kTmMatrixNode = 0x83E7F000;
constexpr uint32_t kTmTrails = 0x832D4820;

struct TmDraw {
  std::vector<uint32_t> types;
  float parameter = -1;
  float x = 0, y = 0;
};

class MultiModeTrailMarkersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Zeroed trails have no points, so a trail that a test does not fill in produces no draw.
    put_bytes(kTmTrails, std::vector<uint8_t>(160 * 2028).data(), 160 * 2028);
    put_u32(kTmObject + 4, kTmElements);
    // 9 is a marker: the words become 2 and 0 once a live trail is met, and stay 9 otherwise.
    put_u16(element() + 8, 9);
    put_u32(element() + 12, 9);
    put_f32(0x82200B94, 2.0f);
    put_f32(0x82063DE0, 3.0f);
    put_f32(0x821CB0B4, 0.5f);
    put_f32(0x823EC788, 0.25f);
    for (int k = 0; k < 160; ++k) {
      // The anchor's x equals the trail's index, so the x of a draw tells which trail it belongs
      // to.
      put_f32(0x82B7B4A8 + 16 * k, static_cast<float>(k));
      put_f32(0x82B7B4A8 + 16 * k + 4, 1.0f);
    }
    fake(0x8273C920, [this](PPCContext& c, uint8_t*) {
      states.push_back({uint32_t(c.r4), uint32_t(c.r5)});
    });
    fake(0x8275A6E0, [this](PPCContext& c, uint8_t*) {
      const uint32_t size = uint32_t(c.r3);
      c.r3 = size == refused ? 0 : kTmScratch + 16 * next++;
    });
    // Writes its node as both head and tail of the list, so nodes linked afterwards follow it. The
    // position is kept in the fixture because the draw fake reads only the list.
    fake(0x825B4B50, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(uint32_t(c.r3), element());
      last_x = guest::load_f32(b, uint32_t(c.r5) + 48);
      last_y = guest::load_f32(b, uint32_t(c.r5) + 52);
      put_u32(kTmMatrixNode, 0x822A7930);
      put_u32(kTmMatrixNode + 4, 0);
      put_u32(uint32_t(c.r4), kTmMatrixNode);
      put_u32(uint32_t(c.r4) + 4, kTmMatrixNode);
    });
    fake(0x825B3F78, [this](PPCContext& c, uint8_t*) {
      TmDraw d;
      for (uint32_t n = u32(uint32_t(c.r4)); n != 0; n = u32(n + 4)) {
        d.types.push_back(u32(n));
        if (u32(n) == 0x822A78E8) d.parameter = f32(n + 8);
      }
      d.x = last_x;
      d.y = last_y;
      draws.push_back(d);
    });
  }
  static uint32_t element() { return kTmElements + 40 * 238; }
  static uint32_t trail(int k) { return kTmTrails + 2028u * k; }
  void put_trail(int k, uint16_t n, uint8_t state, int16_t timer) {
    put_u16(trail(k) + 2004, n);
    put_u8(trail(k) + 2008, state);
    put_u16(trail(k) + 2024, static_cast<uint16_t>(timer));
  }
  void run() {
    ctx.r3 = 1;
    ctx.r4 = kTmObject;
    sub_825FBF90(ctx, base);
  }
  std::vector<std::pair<uint32_t, uint32_t>> states;
  std::vector<TmDraw> draws;
  uint32_t refused = 0, next = 0;
  float last_x = 0, last_y = 0;
};

// In state 2 a timer of -1 still draws and -2 does not. The parameter is the point count times
// 0.25, so 4 points give 1.0 and 6 give 1.5; y is the anchor's 1 plus 0.5.
TEST_F(MultiModeTrailMarkersTest, LiveTrailsWithPointsAreDrawnWithTheirNodes) {
  put_trail(3, 4, 2, -1);  // expiring but still live
  put_trail(5, 4, 2, -2);  // expired
  put_trail(7, 6, 1, -9);  // other states ignore the timer
  run();
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{{40, 1}, {48, 0}}));
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].types, (std::vector<uint32_t>{0x822A7930, 0x83DC0C88, 0x822A78E8}));
  EXPECT_EQ(draws[0].parameter, 1.0f);
  EXPECT_EQ(draws[0].x, 3.0f);  // the anchor is not scaled
  EXPECT_EQ(draws[0].y, 1.5f);
  EXPECT_EQ(draws[1].parameter, 1.5f);
  EXPECT_EQ(u16(element() + 8), 2);
  EXPECT_EQ(u32(element() + 12), 0u);
}

TEST_F(MultiModeTrailMarkersTest, ExpiredTrailLeavesTheElementAndAnEmptyOneOnlyMarksIt) {
  for (int k = 0; k < 160; ++k) put_trail(k, 4, 2, -2);
  run();
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(u16(element() + 8), 9);
  EXPECT_EQ(u32(element() + 12), 9u);
  put_trail(6, 0, 2, 0);  // live, no points: the words but no draw
  run();
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(u16(element() + 8), 2);
  EXPECT_EQ(u32(element() + 12), 0u);
}

TEST_F(MultiModeTrailMarkersTest, RefusedScratchBlockLeavesItsNodeOut) {
  put_trail(0, 2, 0, 0);
  // Requests of 8 bytes get a null block. The middle node disappears, but the nodes around it stay
  // linked and the draw still happens, with 2 x 0.25 = 0.5.
  refused = 8;
  run();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].types, (std::vector<uint32_t>{0x822A7930, 0x822A78E8}));
  EXPECT_EQ(draws[0].parameter, 0.5f);
}

}  // namespace
}  // namespace velra::test
