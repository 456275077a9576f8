// The multi-mode scene's table-game draws: seat binding, the placed objects
// (delay, visibility, the record clamp) and the position marker.
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

// Exercises three draws of the table game: placed objects, seat binding and the position marker.
// The fixture supplies 243 elements with marker values, a participant table and fakes for the view
// test, the matrix setter and the draw. A matrix call fills pending and the following draw
// completes it and moves it to draws, so a result joins the placement and the draw value of one
// element.
constexpr uint32_t kMarkObject = 0x83E40000;
constexpr uint32_t kMarkElements = 0x83E41000;
constexpr uint32_t kMarkClass = 0x83E44000;
constexpr uint32_t kMarkSetMatrix = 0x82A78100;
constexpr uint32_t kPlaced = 0x83323BB8;

struct MarkDraw {
  uint32_t element;
  float x, y, z, m00, f1;
};

class MultiModeMarkersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kMarkObject + 4, kMarkElements);
    // The count reaches 243 because the marker draws element 242.
    for (uint32_t n = 0; n < 243; ++n) {
      put_u32(kMarkElements + 40 * n, kMarkClass);
      // The nines show afterwards which elements a draw has prepared, since it writes 2 at +8 and
      // 0 at +12.
      put_u16(kMarkElements + 40 * n + 8, 9);
      put_u32(kMarkElements + 40 * n + 12, 9);
    }
    put_u32(kMarkClass + 32, kMarkSetMatrix);
    // Participants 0 to 8 use elements 10 to 18.
    for (uint32_t p = 0; p < 9; ++p) put_u32(0x821DDE74 + 4 * p, 10 + p);
    put_f32(0x820BD90C, 2.0f);
    put_f32(0x82063DE0, 3.0f);
    put_f32(0x823EB8F8, 1.0f);
    put_f32(0x821CE8EC, 0.5f);
    put_u16(0x8335395A, 4);
    fake(0x82440050, [this](PPCContext& c, uint8_t* b) {  // identity rotation
      for (int i = 0; i < 16; ++i) guest::store_f32(b, uint32_t(c.r3) + 4 * i, i % 5 ? 0.f : 1.f);
    });
    fake(0x825B4E80, [this](PPCContext& c, uint8_t*) { c.r3 = 0x83E50000; });
    fake(0x82741A80, [this](PPCContext& c, uint8_t* b) {  // x = -1 is out of view
      // Reads the x translation from the matrix passed in r5, at byte 48, so a record is hidden by
      // placing it at x = -1.
      c.r3 = guest::load_f32(b, uint32_t(c.r5) + 48) == -1.0f ? 0 : 1;
    });
    fake(kMarkSetMatrix, [this](PPCContext& c, uint8_t* b) {
      const auto m = velra::game::engine::matrix_argument(c, b, 1);
      pending = {uint32_t(c.r3), m.m[3][0], m.m[3][1], m.m[3][2], m.m[0][0], 0};
    });
    fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
      // The draw must be for the element whose matrix was just set; otherwise pending would mix
      // two objects.
      EXPECT_EQ(uint32_t(c.r3), pending.element);
      EXPECT_EQ(uint32_t(c.r5), 0u);
      pending.f1 = static_cast<float>(c.f1);
      draws.push_back(pending);
    });
  }
  static uint32_t elem(uint32_t n) { return kMarkElements + 40 * n; }
  // Writes one 56-byte record: position at the start, participant byte at +52 and a signed delay
  // halfword at +54.
  void put_placed(uint32_t i, float x, int16_t delay, uint8_t participant) {
    const uint32_t r = kPlaced + 56 * i;
    put_f32(r, x);
    put_f32(r + 4, 1.0f);
    put_f32(r + 8, 2.0f);
    put_u16(r + 54, static_cast<uint16_t>(delay));
    put_u8(r + 52, participant);
  }
  void run_placed(uint16_t count) {
    put_u16(0x83353958, count);
    ctx.r3 = 1;
    ctx.r4 = kMarkObject;
    sub_825FCE28(ctx, base);
  }
  MarkDraw pending{};
  std::vector<MarkDraw> draws;
};

TEST_F(MultiModeMarkersTest, PlacedObjectsSkipDelayedAndUnseenRecords) {
  put_placed(0, 5.0f, 1, 0);   // delayed
  put_placed(1, -1.0f, 0, 1);  // out of view
  // Read as unsigned, -3 would be 65533 and the record would count as delayed.
  put_placed(2, 6.0f, -3, 1);  // a negative delay is drawn
  put_placed(3, 7.0f, 0, 1);   // the same participant again
  put_placed(4, 8.0f, 0, 12);  // no such participant
  run_placed(5);
  // Of five records, 0 is delayed, 1 is out of view and 4 names no participant, which leaves 2 and
  // 3. They share element 11, which is drawn twice.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].element, elem(11));
  EXPECT_EQ(draws[0].x, 6.0f);
  EXPECT_EQ(draws[0].y, 1.0f);
  EXPECT_EQ(draws[0].z, 2.0f);
  EXPECT_EQ(draws[0].m00, 2.0f);
  EXPECT_EQ(draws[0].f1, 2.0f);  // 4 x 0.5
  EXPECT_EQ(draws[1].x, 7.0f);
  EXPECT_EQ(u16(elem(11) + 8), 2);
  EXPECT_EQ(u32(elem(11) + 12), 0u);
  EXPECT_EQ(u16(elem(10) + 8), 9);  // only delayed or unseen: untouched

  draws.clear();
  run_placed(0);
  EXPECT_TRUE(draws.empty());
}

TEST_F(MultiModeMarkersTest, PlacedCountIsHeldToTheRecordArea) {
  // Fills 3500 records that can all be drawn, so the number of draws is the clamp itself and not
  // the result of skipped records.
  for (uint32_t i = 0; i < 3500; ++i) put_placed(i, 1.0f, 0, 0);
  run_placed(5000);
  EXPECT_EQ(draws.size(), 3500u);
}

TEST_F(MultiModeMarkersTest, SeatsBindTheirParticipantsModels) {
  // Seat 3 holds 9, one past the last participant, and binds nothing. The others bind in seat
  // order, with targets 24 bytes apart.
  const uint32_t seats[] = {8, 0, 3, 9};
  for (uint32_t s = 0; s < 4; ++s) put_u32(0x834BE2C0 + 4 * s, seats[s]);
  std::vector<std::pair<uint32_t, uint32_t>> bound;
  fake(0x825ACEE0, [&](PPCContext& c, uint8_t*) {
    bound.push_back({uint32_t(c.r3), uint32_t(c.r4)});
  });
  ctx.r3 = kMarkObject;
  sub_825FD430(ctx, base);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0x82E40878, elem(18)}, {0x82E40878 + 24, elem(10)}, {0x82E40878 + 48, elem(13)}};
  EXPECT_EQ(bound, expected);
}

TEST_F(MultiModeMarkersTest, MarkerDrawsElement242AtTheMarkerWhileFlagged) {
  put_f32(0x83353970, 4.0f);
  put_f32(0x83353974, 99.0f);  // ignored: the height has its own word
  put_f32(0x83353978, 6.0f);
  put_f32(0x83353960, 5.0f);
  // Starts with the flag at 0 to show that a filled position alone draws nothing.
  put_u8(0x83353991, 0);
  ctx.r3 = kMarkObject;
  sub_825FD560(ctx, base);
  EXPECT_TRUE(draws.empty());
  put_u8(0x83353991, 1);
  ctx.r3 = kMarkObject;
  sub_825FD560(ctx, base);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].element, elem(242));
  // The height comes from the separate word, 5, and not from the 99 stored between x and z.
  EXPECT_EQ(draws[0].x, 4.0f);
  EXPECT_EQ(draws[0].y, 5.0f);
  EXPECT_EQ(draws[0].z, 6.0f);
  EXPECT_EQ(draws[0].m00, 1.0f);
  // 3.0 is the value this fixture stores in the unit word, so the draw value is shown to come from
  // there and not from a fixed 1.
  EXPECT_EQ(draws[0].f1, 3.0f);
}

}  // namespace
}  // namespace velra::test
