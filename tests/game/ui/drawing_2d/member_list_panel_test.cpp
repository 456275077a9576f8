// Member list panel: column fitting from the header texts, row places, the
// restart of the rows and the writing of names.
#include "draw_list_fixture.h"
#include "ui/drawing_2d/text_layout.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kMemberPanel = 0x8341F4F8;
constexpr uint32_t kMemberTextA = 0x83E00000;
constexpr uint32_t kMemberTextB = 0x83E00100;

class MemberListPanelTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    const float rect[4] = {100, 50, 910, 400};  // x, y, width, height
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x833BB268 + 4 * i, rect[i]);
    put_f32(0x822895F4, 10.0f);  // MX
    put_f32(0x82063E7C, 0.0f);   // MY
    put_f32(0x821E2CE4, 5.0f);   // space between the header texts
    put_f32(0x82064494, 0.125f);
    put_u32(0x82E61268, kMemberTextA);
    put_u32(0x82E612D4, kMemberTextB);
    put_u16(kMemberPanel + 528, 4);
  }
  int16_t s16(uint32_t offset) const { return static_cast<int16_t>(u16(kMemberPanel + offset)); }
  void lay_out() {
    ctx.r3 = 0;
    sub_824E6710(ctx, base);
  }
};

TEST_F(MemberListPanelTest, ColumnsWidenForALongFirstHeaderWithinFourQuarters) {
  // iw = 900, q = 100. The measuring of the two texts is the built line
  // measure: spaces of font 0 at the measuring scale.
  put_f32(0x82064468, 1.0f);
  put_u16(kFontMetricsTable + 6, 10);  // a space of the digit set is 10 units
  put_f32(0x82BF6D90, 1.0f);
  auto text = [&](uint32_t at, int spaces) {
    for (int i = 0; i < spaces; ++i) put_u16(at + 2 * i, ' ');
    put_u16(at + 2 * spaces, 0);
  };
  struct Case {
    int a, b;
    int16_t c0, c1;
  } cases[] = {
      {19, 1, 200, 200},   // 190 + 10 <= 200: the defaults
      {25, 5, 260, 140},   // 250 + 50 + 5 <= 400: column 0 = 250 + 10
      {30, 20, 200, 200},  // 300 + 200 + 5 > 400: the defaults
  };
  for (const Case& k : cases) {
    text(kMemberTextA, k.a);
    text(kMemberTextB, k.b);
    lay_out();
    EXPECT_EQ(s16(986), 900);
    EXPECT_EQ(s16(984), 100);
    EXPECT_EQ(s16(988), k.c0) << k.a;
    EXPECT_EQ(s16(990), k.c1) << k.a;
    EXPECT_EQ(s16(992), 300);
    EXPECT_EQ(s16(994), 200);
  }
  // Rows start at the panel bottom and move to their places.
  const uint32_t row2 = kMemberPanel + 576 + 88;
  EXPECT_EQ(f32(row2), 450.0f);
  EXPECT_EQ(f32(row2 + 4), 300.0f);  // 100 x 2 + 50 + 50
  EXPECT_EQ(static_cast<int16_t>(u16(row2 + 24)), 555);
  EXPECT_EQ(static_cast<int16_t>(u16(row2 + 28)), 893);
  EXPECT_EQ(u8(kMemberPanel + 960), 0xFFu);
  EXPECT_EQ(u32(kMemberPanel + 928 + 28), 0x02020202u);

  // The restart: row order reversed, rows further down first.
  ctx.r3 = kMemberPanel;
  sub_824E66D8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(static_cast<int16_t>(u16(row2 + 32)), 2);  // 4 - 2
  EXPECT_EQ(f32(row2 + 4), 450.0f);
  EXPECT_EQ(f32(row2 + 8), 300.0f);
}

TEST_F(MemberListPanelTest, NamesAreWrittenOnlyWhileOpenAndEntryZeroClearsTheSelection) {
  put_string(0x83E00200, "Ann");
  auto name = [&](uint32_t index, uint32_t select) {
    ctx.r3 = 0x83E00200;
    ctx.r4 = index;
    ctx.r5 = select;
    sub_824E64A8(ctx, base);
  };
  put_u8(kMemberPanel + 960, 5);
  name(2, 1);  // closed: ignored
  EXPECT_EQ(u32(kMemberPanel + 928 + 8), 0u);
  put_u8(kMemberPanel + 961, 1);
  name(2, 1);
  EXPECT_EQ(u8(kMemberPanel + 960), 2u);
  EXPECT_EQ(u32(kMemberPanel + 928 + 8), 3u);
  EXPECT_EQ(u16(kMemberPanel + 264 + 64), 'A');
  EXPECT_EQ(u16(kMemberPanel + 264 + 64 + 6), 0u);
  name(0, 0);
  EXPECT_EQ(u8(kMemberPanel + 960), 0xFFu);
  name(0, 1);
  EXPECT_EQ(u8(kMemberPanel + 960), 0u);
  // An index past the eight entries writes nothing.
  const uint32_t state_after = u32(kMemberPanel + 960);
  name(8, 1);
  EXPECT_EQ(u32(kMemberPanel + 960), state_after);
}

}  // namespace
}  // namespace velra::test
