// The panel window draw: the order of its elements, its row boxes and row
// texts, and the rows that show no text.
#include <algorithm>

#include "lobby_menu_fixture.h"
#include "ui/drawing_2d/layout_walk_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kPanel = 0x83E00000;
constexpr uint32_t kQuad = 0x824E48C0, kSprite = 0x824DF090, kText = 0x824DF368,
                   kLayout = 0x824E40C0;

class PanelWindowDrawTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82289470, 255.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE354, 4.0f);   // row gap
    put_f32(0x823EC98C, 30.0f);  // title mark inset
    put_f32(0x822895F4, 6.0f);
    put_f32(0x821E277C, 10.0f);
    put_f32(0x823EBD9C, 20.0f);
    put_f32(0x82064468, 0.75f);
    put_u32(0x82BF6D44, 0x11223344);
    const float rects[12] = {0, 0, 640, 480, 600, 400, 300, 40, 100, 50, 400, 300};
    for (int i = 0; i < 12; ++i) put_f32(kPanel + 4 * i, rects[i]);
    put_f32(kPanel + 0x30, 120.0f);
    put_f32(kPanel + 0x34, 80.0f);
    put_f32(kPanel + 0x38, 200.0f);
    put_f32(kPanel + 0x3C, 30.0f);
    watch_layout(base, 10, 0);
  }
  void draw(float fade) {
    ctx.r3 = kPanel;
    ctx.f1 = fade;
    sub_824CB4C0(ctx, base);
    drain_items();
  }
  std::vector<uint32_t> drawn() {
    std::vector<uint32_t> out;
    for (uint32_t a : addresses())
      if (a == kQuad || a == kSprite || a == kText || a == kLayout) out.push_back(a);
    return out;
  }
};

TEST_F(PanelWindowDrawTest, WithoutRowsDrawsBackdropPlateMarkBarAndLayoutElement) {
  put_u32(kPanel + 0x48, static_cast<uint32_t>(-2));
  draw(0.5f);
  ASSERT_EQ(drawn(), (std::vector<uint32_t>{kQuad, kQuad, kSprite, kQuad, kLayout}));
  const auto quads = calls_to(kQuad);
  EXPECT_EQ(quads[0].u32(0x10), 0xB4505050u);
  EXPECT_EQ(quads[0].u32(0x14), 0x11223344u);
  EXPECT_EQ(quads[0].f32(0x08), 640.0f);
  EXPECT_EQ(quads[1].u32(0x10), 0xFFFFFFFFu);
  EXPECT_EQ(quads[1].f32(0x00), 100.0f);
  EXPECT_EQ(quads[2].u32(0x10), 0u);
  EXPECT_EQ(quads[2].f32(0x04), 400.0f);
  for (const auto& q : quads) {
    EXPECT_EQ(q.element[0x1C], 3);
    EXPECT_EQ(q.element[0x1D], 1);
    EXPECT_EQ(q.element[0x1F], 127);  // 0.5 x 255 truncated
    EXPECT_EQ(q.element[0x20], 0xFF);
    EXPECT_EQ(q.regs.r4, 0u);
  }
  const auto mark = calls_to(kSprite)[0];
  EXPECT_EQ(mark.u32(4), 0x001200EBu);
  EXPECT_EQ(mark.f32(12), 100.0f + 400.0f - 30.0f);
  EXPECT_EQ(mark.f32(16), 56.0f);
  EXPECT_EQ(mark.u32(36), 0x7FFFFFFFu);
  EXPECT_EQ(mark.regs.r5, 16u);
  EXPECT_EQ(calls_to(kLayout)[0].regs.r3, 10u);
}

TEST_F(PanelWindowDrawTest, RowsGetBoxesAndTextsUnlessTheirKindHasNone) {
  put_u32(kPanel + 0x48, 2);
  put_u32(kPanel + 0x4C, static_cast<uint32_t>(-1));
  put_u32(kPanel + 0x50, 3);
  put_u32(0x82E55B08 + 4 * (9 * 3 + 2), 0x83E01000);  // id 3, language 2
  put_u32(0x82E95C64, 0x83E02000);
  put_u8(0x83E02000 + 4, 2);
  for (uint32_t kind : {0u, 7u, 8u}) {
    SCOPED_TRACE(kind);
    calls.clear();
    put_u32(kPanel + 0x40, kind);
    draw(1.0f);
    const auto quads = calls_to(kQuad);
    ASSERT_EQ(quads.size(), 5u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(quads[2 + i].f32(0x00), 120.0f);
      EXPECT_EQ(quads[2 + i].f32(0x04), 80.0f + 34.0f * i);
      EXPECT_EQ(quads[2 + i].u32(0x14), 0xFFFFFFFFu);
    }
    const auto texts = calls_to(kText);
    if (kind != 0) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].u32(4), 0x822A761Cu);  // id -1: the empty text
    EXPECT_EQ(texts[1].u32(4), 0x83E01000u);
    EXPECT_EQ(texts[1].f32(0x08), 120.0f + 200.0f - 10.0f);
    EXPECT_EQ(texts[1].f32(0x0C), 80.0f + 34.0f + 15.0f);
    EXPECT_EQ(texts[1].f32(0x18), 180.0f);
    EXPECT_EQ(texts[1].element[0x14], 144);
  }
}

}  // namespace
}  // namespace velra::test
