// The choice of a resting hand's draw: the human's hand, its alternate hand
// at slot 2's points without the base roll, an opponent's hand, its
// alternate hand, or nothing, by the seat's words, the slot's tossed-hand
// done flag and the opponent hide bytes.
#include <cmath>
#include <cstring>

#include "minigames/minigame_presentation/hand_draw_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSeat = 0x83E00000;
constexpr uint32_t kPoints[2] = {0x83A96050, 0x83A961E0};
constexpr uint32_t kWobble = 0x83A938A8;
constexpr uint32_t kSlot = 1;

enum class Route { None, Human, HumanAlternate, Opponent, OpponentAlternate };

class RestingHandTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    // The alternate opponent hand draws this seat as the front hand, at the
    // first front place (31, 1): over the world x 30.
    put_f32(0x83A96190, 31.0f);
    put_f32(0x83A96190 + 4, 1.0f);
    put_f32(0x839BC290 + 8, 1.0f);  // the human hand's own camera frame
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    card(kSeat, 0, 1, 2, 0);
    put_u32(kSeat + 120, 1);
    put_u32(kSeat + 0xC4, 5);  // no cursor
    for (uint32_t set = 0; set < 2; ++set)
      for (uint32_t slot = 0; slot < 4; ++slot) {
        put_f32(kPoints[set] + 80 * slot, 100.0f * set + 10.0f * slot + 1);
        put_f32(kPoints[set] + 80 * slot + 4, 1.0f);
      }
  }
  Route draw(uint32_t slot = kSlot) {
    for (uint32_t i = 0; i < 5; ++i) put_f32(kWobble + 20 * i, 3.0f);
    put_u32(kItemCount, 0);
    put_u32(0x83358544, slot);  // the front seat
    ctx.r3 = kSeat;
    ctx.r4 = slot;
    sub_824629B0(ctx, base);
    const auto drawn = items();
    if (drawn.empty()) return Route::None;
    if (f32(kWobble) == 0.0f) return Route::Human;  // the human hand stops the wobbles
    // The slot-2 row: the alternate human hand; the seat's own row: an opponent.
    const float x = drawn[0].m[3][0];
    if (x == 30.0f) return Route::OpponentAlternate;
    if (x == 20.0f) return Route::HumanAlternate;
    if (x == 10.0f) return Route::Opponent;
    ADD_FAILURE() << "drawn at x " << x;
    return Route::None;
  }
};

TEST_F(RestingHandTest, SeatWordsDoneFlagAndHideBytesChooseTheDraw) {
  struct Case {
    const char* name;
    uint32_t human, dropped, alternate;
    uint32_t done_slot;    // tossed-hand done flag raised for this slot (4: none)
    uint32_t hidden_slot;  // opponent hide byte raised for this slot (4: none)
    Route route;
  };
  const Case cases[] = {
      {"human", 1, 0, 0, 4, 4, Route::Human},
      {"human dropped", 1, 1, 0, 4, 4, Route::None},
      {"human alternate dropped", 1, 1, 1, 4, 4, Route::None},
      {"human alternate", 1, 0, 1, 4, 4, Route::HumanAlternate},
      {"human alternate, own toss done", 1, 0, 1, kSlot, 4, Route::None},
      {"human alternate, slot 2's toss done", 1, 0, 1, 2, 4, Route::HumanAlternate},
      {"human ignores the hide byte", 1, 0, 0, 4, kSlot, Route::Human},
      {"opponent", 0, 0, 0, 4, 4, Route::Opponent},
      {"opponent alternate", 0, 0, 1, 4, 4, Route::OpponentAlternate},
      {"opponent dropped", 0, 1, 1, 4, 4, Route::None},
      {"opponent hidden", 0, 0, 1, 4, kSlot, Route::None},
      {"another slot hidden", 0, 0, 0, 4, 3, Route::Opponent},
      {"opponent ignores the toss", 0, 0, 0, kSlot, 4, Route::Opponent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kSeat + 0xA4, c.human);
    put_u32(kSeat + 0x90, c.dropped);
    put_u32(kSeat + 0xC0, c.alternate);
    for (uint32_t s = 0; s < 4; ++s) {
      put_u8(0x83A93224 + 416 * s, s == c.done_slot);
      put_u8(0x83358510 + s, s == c.hidden_slot);
    }
    EXPECT_EQ(draw(), c.route);
  }
}

TEST_F(RestingHandTest, SlotPastTheFourReadsNoSlotByte) {
  // The bytes just past the four: a done flag and a hide byte that would stop
  // the draw if they were read.
  put_u8(0x83A93224 + 416 * 4, 1);
  put_u8(0x83358510 + 4, 1);
  struct Case {
    uint32_t human, alternate;
    Route route;
  };
  for (const Case& c : {Case{1, 0, Route::Human}, Case{1, 1, Route::None}, Case{0, 0, Route::None},
                        Case{0, 1, Route::None}}) {
    SCOPED_TRACE(c.human * 2 + c.alternate);
    put_u32(kSeat + 0xA4, c.human);
    put_u32(kSeat + 0xC0, c.alternate);
    EXPECT_EQ(draw(4), c.route);
  }
}

TEST_F(RestingHandTest, AlternateHumanHandTakesTheLayoutsTablesWithoutTheBaseRoll) {
  const float q = static_cast<float>(kPi / 2);
  put_u32(kSeat + 0xA4, 1);
  put_u32(kSeat + 0xC0, 1);
  put_f32(0x82064320, q);  // a base roll that must stay out
  struct Case {
    uint32_t layout, rolls, scale;
    float x;
  };
  for (const Case& c :
       {Case{0, 0x82E5598C, 0x822894D0, 21}, Case{1, 0x82E55950, 0x822894C0, 121}}) {
    SCOPED_TRACE(c.layout);
    put_u32(0x834A3250, c.layout | 2);
    put_f32(c.rolls, q);
    put_f32(c.scale, 2.0f);
    put_f32(c.scale + 4, 3.0f);
    put_u32(kItemCount, 0);
    ctx.r3 = kSeat;
    ctx.r4 = kSlot;
    sub_824629B0(ctx, base);
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 1u);
    expect_row(drawn[0], 0, {0, 2, 0, 0});  // the card's own quarter roll only
    expect_row(drawn[0], 1, {-3, 0, 0, 0});
    expect_row(drawn[0], 3, {c.x - 1, 0, 0, 1});
  }
}

TEST_F(RestingHandTest, EmptyRoutineChangesNoRegister) {
  ctx.r3 = 0x1234;
  ctx.f1 = 2.5;
  PPCContext before;
  std::memcpy(&before, &ctx, sizeof ctx);
  sub_82462A9C(ctx, base);
  EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0);
}

}  // namespace
}  // namespace velra::test
