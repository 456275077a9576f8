// UI value routines: the ease-out of a 16-bit pair, the triangle wave, the
// circular list item and the cast record's button test.
#include "game_test.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

constexpr uint32_t kPair = 0x83E24000;

class UiValueRoutinesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kRestProgress, 0.0f);
    put_f32(kFullProgress, 1.0f);
    put_f32(0x820BD90C, 0.5f);
  }
  uint32_t ease(int32_t frame, int32_t total, int16_t start, int16_t end) {
    put_u16(kPair, static_cast<uint16_t>(start));
    put_u16(kPair + 2, static_cast<uint16_t>(end));
    ctx.r3 = guest::sign_extend(frame);
    ctx.r4 = guest::sign_extend(total);
    ctx.r5 = kPair;
    sub_824C4738(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(UiValueRoutinesTest, EaseOutCubicOfAPair) {
  struct Case {
    int32_t frame, total;
    int16_t start, end;
    uint32_t want;
  } cases[] = {
      {0, 8, 10, 250, 10},       {8, 8, 10, 250, 250}, {12, 8, 10, 250, 250},  // clamped
      {5, 0, 10, 250, 250},       // infinite t clamps to the end
      {0, 0, 10, 250, 0},         // NaN: 0x80000000, low half 0
      {4, 8, 0, 80, 70},          // 1 - 0.5^3 = 0.875 -> 70
      {8, 8, 100, -100, 0xFF9C},  // -100 in the low half
      {4, 8, 0, -80, 0xFFBA},     // -70
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(ease(c.frame, c.total, c.start, c.end), c.want);
  }
}

TEST_F(UiValueRoutinesTest, TriangleWave) {
  put_f32(0x821CE7D4, 1.0f);
  put_f32(0x821CE610, 0.0f);
  put_f32(0x82064494, 1.0f);
  struct Case {
    int32_t a, b, t, n, want;
  } cases[] = {
      {10, 20, 0, 10, 10},  {10, 20, 10, 10, 20}, {10, 20, 20, 10, 10},
      {10, 20, 5, 10, 15},  {10, 20, -5, 10, 5},  // |-5 - 10| = 15 -> beyond a
      {10, 20, 25, 10, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ctx.r3 = guest::sign_extend(c.a);
    ctx.r4 = guest::sign_extend(c.b);
    ctx.r5 = guest::sign_extend(c.t);
    ctx.r6 = guest::sign_extend(c.n);
    sub_824C7508(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.want);
  }
  // The constants shape the result: 2 x (3 x v + 1).
  put_f32(0x821CE7D4, 3.0f);
  put_f32(0x821CE610, 1.0f);
  put_f32(0x82064494, 2.0f);
  ctx.r3 = 10;
  ctx.r4 = 20;
  ctx.r5 = 5;
  ctx.r6 = 10;
  sub_824C7508(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), 92);
  // A zero half period reports the divide trap and saturates.
  ctx.r3 = 10;
  ctx.r4 = 20;
  ctx.r5 = 5;
  ctx.r6 = 0;
  sub_824C7508(ctx, base);
  EXPECT_TRUE(logged("cpu", "trap"));
}

TEST_F(UiValueRoutinesTest, CircularItemAndButtonTest) {
  constexpr uint32_t kList = 0x83E24100;
  struct Case {
    int16_t first, cursor, count;
    uint32_t want;
  } cases[] = {{3, 4, 5, 2}, {3, 4, 0, 0}, {3, 4, -2, 0}, {0, 1, 3, 1}};
  for (const Case& c : cases) {
    put_u16(kList + 42, static_cast<uint16_t>(c.first));
    put_u16(kList + 44, static_cast<uint16_t>(c.cursor));
    put_u16(kList + 46, static_cast<uint16_t>(c.count));
    ctx.r3 = kList;
    sub_824C4B80(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.want) << c.count;
  }

  // Slot 4's cast record is the fixed record at 0x8342050C.
  constexpr uint32_t kSlotByte = 0x83E24200;
  put_u8(kSlotByte, 4);
  for (auto [buttons, want] : {std::pair{0x00000200u, 1u}, std::pair{0x00010010u, 0u},
                               std::pair{0x00020000u, 1u}, std::pair{0x00000020u, 1u}}) {
    put_u32(0x8342050C + 8, buttons);
    ctx.r3 = kSlotByte;
    sub_824C7648(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), want) << std::hex << buttons;
  }
}

}  // namespace
}  // namespace velra::test
