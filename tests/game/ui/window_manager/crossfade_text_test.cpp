// The cross-fading text: two overlaid elements while the session is early,
// one element otherwise.
#include "drawn_2d_reader.h"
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
    set_up_drawn_2d_world(base);
    put_u8(0x8340F320 + 33, 3);  // the presentation block: unit factors, layer offset 3
    for (uint32_t w : {16u, 20u, 24u, 28u}) put_f32(0x8340F320 + w, 1.0f);
    put_text(kTextA, std::u16string(60, u'a'));  // 240 wide at scale 0.5: fitted into 200
    put_text(kTextB, u"bb");
    // Stands in for the text element set-up: text, position, shown.
    answers[0x82432818] = [](PPCContext& c, uint8_t* b) {
      const uint32_t e = guest::r32(c.r3);
      guest::store_u32(b, e + 4, guest::r32(c.r4));
      guest::store_f32(b, e + 8, static_cast<float>(static_cast<int64_t>(c.r6)));
      guest::store_f32(b, e + 12, static_cast<float>(static_cast<int64_t>(c.r7)));
      guest::store_u8(b, e + 21, 0);
      guest::store_u8(b, e + 22, 0);
      guest::store_u8(b, e + 23, 0x10);
    };
  }
  void put_text(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // The texts drawn, with their alpha.
  std::vector<DrawnText> texts() { return drawn_texts(base); }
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
    set_up_item_quad_probe_list(base);
    draw(3, c.level, c.text_a);
    const auto inits = calls_to(0x82432818);
    const auto drawn = texts();
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[0].regs.r4, c.first_text);
    EXPECT_EQ(inits[0].regs.r5, 1u);
    EXPECT_EQ(inits[0].regs.r7, 70u);
    EXPECT_EQ(inits[1].regs.r4, kTextB);
    EXPECT_EQ(inits[1].regs.r5, 0u);
    EXPECT_EQ(inits[1].regs.r7, 72u);
    // A text of alpha 0 draws nothing; the others in their colours,
    // centred vertically on their lines (alignment 16: half of the line
    // height 8 at scale 0.5 above y), at scale 0.5 (text A fitted into the
    // width 200).
    std::vector<std::pair<uint32_t, float>> got, expected;
    for (const auto& t : drawn) {
      got.push_back({t.colour, t.y});
      EXPECT_EQ(t.scale, t.text[0] == u'a' ? 200.0f / 480.0f : 0.5f);
      EXPECT_EQ(t.layer, 3u);  // drawn through the presentation block
    }
    if (c.first_alpha != 0) expected.push_back({uint32_t{c.first_alpha} << 24 | 0xABCDEF, 66.0f});
    if (c.second_alpha != 0) expected.push_back({uint32_t{c.second_alpha} << 24 | 0xABCDEF, 68.0f});
    EXPECT_EQ(got, expected);
  }
}

TEST_F(CrossfadeTextTest, LaterSessionShowsTextAOnlyAndNothingWithoutIt) {
  draw(4, 10, kTextA);
  const auto drawn = texts();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(calls_to(0x82432818)[0].regs.r4, kTextA);
  EXPECT_EQ(drawn[0].text, std::u16string(60, u'a'));
  EXPECT_EQ(drawn[0].colour, 0xFFABCDEFu);
  set_up_item_quad_probe_list(base);
  draw(7, 10, 0);
  EXPECT_TRUE(texts().empty());
}

}  // namespace
}  // namespace velra::test
