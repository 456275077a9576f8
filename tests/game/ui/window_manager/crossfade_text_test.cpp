// The cross-fading text: two overlaid elements while the session is early,
// one element otherwise.
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTextA = 0x83E00100, kTextB = 0x83E00200;

class CrossfadeTextTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82289470, 255.0f);
    put_f32(0x821CE4BC, 0.05f);
    put_u32(0x82E27BD8, 0x83E01000);
  }
  void draw(uint32_t session_state, int16_t level, uint32_t text_a) {
    calls.clear();
    put_u32(0x83E01000 + 0x1BAC, session_state);
    put_u16(0x82C0A294, static_cast<uint16_t>(level));
    guest::Frame frame(ctx, base, 0x80);
    guest::set_stack_arg(base, frame.sp(), 8, uint64_t{16});
    guest::set_stack_arg(base, frame.sp(), 9, uint64_t{0xFFFF00C8});  // width 200
    ctx.r3 = text_a;
    ctx.r4 = kTextB;
    ctx.r5 = 40;
    ctx.r6 = 70;
    ctx.r7 = 2;
    ctx.r9 = 0x00ABCDEF;
    ctx.f1 = 1.0;
    ctx.f2 = 0.5;
    sub_824C9A90(ctx, base);
  }
};

TEST_F(CrossfadeTextTest, EarlySessionCrossFadesTheTwoTexts) {
  struct Case {
    int16_t level;
    uint32_t text_a, first_text;
    uint8_t first_alpha, second_alpha;
  } cases[] = {
      {0, kTextA, kTextA, 0, 255},
      {20, kTextA, kTextA, 255, 0},
      {10, 0, kTextB, 127, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    draw(3, c.level, c.text_a);
    const auto inits = calls_to(0x82432818);
    const auto texts = calls_to(0x824DF368);
    ASSERT_EQ(inits.size(), 2u);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(inits[0].regs.r4, c.first_text);
    EXPECT_EQ(inits[0].regs.r5, 1u);
    EXPECT_EQ(inits[0].regs.r7, 70u);
    EXPECT_EQ(inits[1].regs.r4, kTextB);
    EXPECT_EQ(inits[1].regs.r5, 0u);
    EXPECT_EQ(inits[1].regs.r7, 72u);
    EXPECT_EQ(texts[0].u32(0x10), uint32_t{c.first_alpha} << 24 | 0xABCDEF);
    EXPECT_EQ(texts[1].u32(0x10), uint32_t{c.second_alpha} << 24 | 0xABCDEF);
    EXPECT_EQ(texts[0].element[0x14], 16);
    EXPECT_EQ(texts[0].f32(0x18), 200.0f);
    EXPECT_EQ(texts[0].f32(0x1C), 0.5f);
    EXPECT_EQ(texts[0].regs.r4, 1u);
  }
}

TEST_F(CrossfadeTextTest, LaterSessionShowsTextAOnlyAndNothingWithoutIt) {
  draw(4, 10, kTextA);
  const auto texts = calls_to(0x824DF368);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(calls_to(0x82432818)[0].regs.r4, kTextA);
  EXPECT_EQ(texts[0].u32(0x10), 0xFFABCDEFu);
  draw(7, 10, 0);
  EXPECT_TRUE(calls_to(0x824DF368).empty());
}

}  // namespace
}  // namespace velra::test
