// The number panel of the inventory and shop windows: what the opener
// places and fills, and the frame and number group the drawer draws on the
// 720 x 480 virtual screen with the panel's alpha.
#include "drawn_2d_reader.h"
#include "records_fixture.h"
#include "ui/drawing_2d/layout_walk_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kPanel = 0x83E30000;
constexpr uint32_t kNumber = 0x83E35000;
constexpr uint32_t kCounter = 0x83975640;

struct WalkSeen {
  int32_t width, height;
  float x, y, alpha;
  uint8_t layer;
  std::u16string text;
};

class VacNumberPanelTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f32(0x821CE4A4, 1.0f);
    set_up_drawn_box_styles(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    watch_layout(base, 0x00190043, 0);
    put_u32(u32(0x82C089FC) + 172, kNumber);
    put_wide(0x82399420, u"%d");
    put_f32(0x82E53FB0, 40.5f);
    put_f32(0x821947FC, 12.25f);
    put_f32(0x82E53FB4, 300.0f);
    put_f32(0x82194800, 64.0f);
    put_u32(0x82E53FB8, 0x7FA01234);  // copied as bits, a signalling pattern
    put_f32(0x823EBD54, 610.0f);
    put_f32(0x821CB630, 33.0f);
    put_f32(0x82289470, 255.0f);
    put_f32(0x823EBE58, 2.0f);
    more = [this](uint32_t address, PPCContext&, uint8_t* b) {
      if (address != kLayoutWalk) return;
      seen.push_back({static_cast<int32_t>(u32(0x82BF6D68)), static_cast<int32_t>(u32(0x82BF6D6C)),
                      f32(0x8340F320), f32(0x8340F324), f32(0x8340F334), u8(0x8340F341),
                      guest::read_wstring(b, 0x83DC902C)});
    };
  }
  void open() {
    guest::fill_guest(base, kPanel, 0xAA, 48);
    ctx.r3 = kPanel;
    ctx.r4 = kCounter;
    sub_826C80D0(ctx, base);
  }
  std::vector<WalkSeen> seen;
};

TEST_F(VacNumberPanelTest, OpenPlacesTheNumberAndFillsThePanel) {
  put_u32(kCounter, 123456789);
  put_u8(kNumber + 20, 7);
  open();
  EXPECT_EQ(f32(kNumber + 8), 610.0f);
  EXPECT_EQ(f32(kNumber + 12), 33.0f);
  EXPECT_EQ(u8(kNumber + 20), 144);
  EXPECT_EQ(wide(0x83DC902C), u"99999999");
  EXPECT_EQ(f32(kPanel + 0), 40.5f);
  EXPECT_EQ(f32(kPanel + 4), 12.25f);
  EXPECT_EQ(f32(kPanel + 8), 300.0f);
  EXPECT_EQ(f32(kPanel + 12), 64.0f);
  EXPECT_EQ(u32(kPanel + 16), 0xB4505050u);
  EXPECT_EQ(u32(kPanel + 20), 0x7FA01234u);
  EXPECT_EQ(u32(kPanel + 24), 0u);
  const uint8_t bytes[7] = {6, 1, 0, 255, 255, 0, 0};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(u8(kPanel + 28 + i), bytes[i]) << i;
  EXPECT_EQ(f32(kPanel + 36), 0.0f);
  EXPECT_EQ(f32(kPanel + 40), 0.0f);
  EXPECT_EQ(f32(kPanel + 44), 1.0f);
  EXPECT_TRUE(seen.empty());
}

// The frame takes the panel's x offset and both alpha bytes from its level
// (the low byte of the truncated product, not a clamp); the group is drawn
// on 720 x 480 with the level and layer 6 and the counter's current value,
// and the display size is back afterwards.
TEST_F(VacNumberPanelTest, DrawShowsTheFrameAndTheGroupWithThePanelsAlpha) {
  struct Case {
    float level;
    uint8_t alpha;
  } cases[] = {{0.5f, 127}, {0.0f, 0}, {1.25f, 62}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    put_u32(kCounter, 5);
    open();
    put_u32(kCounter, static_cast<uint32_t>(-4321));
    put_f32(kPanel + 36, 10.0f);
    put_f32(kPanel + 44, c.level);
    seen.clear();
    arm_box_template(base);
    ctx.r3 = kPanel;
    sub_826C81C8(ctx, base);
    EXPECT_EQ(f32(kPanel + 0), 50.5f);
    EXPECT_EQ(u32(kPanel + 16), uint32_t{c.alpha} << 24 | 0x505050u);
    EXPECT_EQ(u32(kPanel + 20), uint32_t{c.alpha} << 24 | 0xA01234u);
    EXPECT_TRUE(box_template_written(base));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].width, 720);
    EXPECT_EQ(seen[0].height, 480);
    EXPECT_EQ(seen[0].x, 20.0f);
    EXPECT_EQ(seen[0].y, 0.0f);
    EXPECT_EQ(seen[0].alpha, c.level);
    EXPECT_EQ(seen[0].layer, 6);
    EXPECT_EQ(seen[0].text, u"-4321");
    EXPECT_EQ(static_cast<int32_t>(u32(0x82BF6D68)), 1280);
    EXPECT_EQ(static_cast<int32_t>(u32(0x82BF6D6C)), 720);
  }
}

}  // namespace
}  // namespace velra::test
