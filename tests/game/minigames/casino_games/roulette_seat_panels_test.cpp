// The roulette's seat panels: the set-up, the refresh after a seat change,
// and a panel's life over the frames (spring-in, the 26 springing frames
// after the girl has left, the nine-frame fade, hidden), the pause step, the
// draw enable, and the playing girl's portrait for a code past the nine.
#include <vector>

#include "core/items/items.h"
#include "drawn_2d_reader.h"
#include "game_test.h"
#include "minigames/casino_games/roulette_record.h"
#include "minigames/casino_games/roulette_seat_panels.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kBlock = cg::kSeatPanelBlock;
constexpr uint32_t kSprings = 0x83C0ED30;

class RouletteSeatPanelsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);  // c1 = 1, c0 = 0, half 0.5
    put_f32(0x82C0AB54, 0.5f);    // stiffness
    put_f32(0x82C0AB50, 0.25f);   // damping
    put_f32(0x82064494, 1.0f);    // time step
    put_f32(0x82064468, 2.0f);    // label scale
    put_f32(0x822A77C4, 8.0f);
    put_f32(0x82E71AB4, 0.75f);
    for (uint32_t g = 0; g < 9; ++g) put_u32(0x82BFC800 + 4 * g, 0x700 + g);
    for (uint32_t k = 0; k < 3; ++k) {
      put_u16(0x82E71950 + 4 * k, static_cast<uint16_t>(300 + 10 * k));
      put_u16(0x82E71950 + 4 * k + 2, static_cast<uint16_t>(-5 - static_cast<int>(k)));
    }
  }
  cg::SeatPanelBlock& block() { return guest::at<cg::SeatPanelBlock>(base, kBlock); }
  cg::SeatPanel& panel(uint32_t k) { return block().panels[k]; }
  void sit(uint32_t k, uint8_t girl) {
    guest::at<cg::RouletteRecord>(base, cg::kRouletteRecord).seats[k].girl_code = girl;
  }
  std::vector<float> spring(uint32_t k) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(f32(kSprings + 16 * k + 4 * i));
    return out;
  }
  void run(uint32_t routine) {
    ctx.r3 = kBlock;
    if (routine == 0) sub_8244EFE0(ctx, base);
    if (routine == 1) sub_8244F0F8(ctx, base);
    if (routine == 2) sub_8244F1B0(ctx, base);
  }
  void frame() { run(2); }
  // The player plays girl g: her character code 21 maps to g.
  void play_as(uint8_t g) {
    put_u8(game::items::kGirlCode.address, 21);
    put_u8(game::items::kGirlCodeMap + 21, g);
  }
};

TEST_F(RouletteSeatPanelsTest, SetUpShowsTheSeatedGirlsWithTheirSpringsReset) {
  sit(0, 3);
  sit(1, 9);
  sit(2, 254);
  for (uint32_t k = 0; k < 3; ++k) {
    put_bytes(kSprings + 16 * k, {0x3F, 0x80, 0, 0});  // a spring in motion
    put_u8(kBlock + 68 * k + 47, 0x21);
  }
  block().draw_enable = 1;
  block().mode[1] = 2;
  block().empty_frames[2] = 30;
  run(0);
  const uint8_t shown[3] = {3, 254, 254};
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(panel(k).shown_girl, shown[k]);
    EXPECT_EQ(spring(k), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(block().mode[k], 1u);
    EXPECT_EQ(block().empty_frames[k], 0u);
    EXPECT_EQ(panel(k).word16, -1);
    EXPECT_EQ(panel(k).portrait_image, 4u);
    EXPECT_EQ(panel(k).half24, 40u);
    EXPECT_EQ(panel(k).half26, 257u);
    EXPECT_EQ(panel(k).float48, 0.5f);
    EXPECT_EQ(panel(k).word60, -1);
    EXPECT_EQ(u8(kBlock + 68 * k + 47), 0x0Cu);  // the word +44 cleared, bits 2 and 3 set
  }
  EXPECT_EQ(block().draw_enable, 0u);
}

TEST_F(RouletteSeatPanelsTest, APanelSpringsInSpringsOnceMoreWhenTheGirlLeavesThenFades) {
  sit(0, 254);
  sit(1, 254);
  sit(2, 254);
  run(0);
  block().draw_enable = 1;
  frame();  // nobody anywhere: nothing shown, full alpha, nothing drawn
  EXPECT_EQ(block().mode[1], 0u);
  EXPECT_EQ(panel(1).alpha, 1.0f);
  EXPECT_TRUE(drawn_2d(base).empty());

  sit(1, 5);
  run(1);
  frame();
  EXPECT_EQ(panel(1).shown_girl, 5u);
  EXPECT_EQ(block().mode[1], 1u);
  // acceleration (1 - 0) x 0.5 - 0 x 0.25, velocity 0.5, value 0.5.
  EXPECT_EQ(spring(1), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(panel(1).alpha, 0.5f);
  EXPECT_EQ(panel(1).portrait_image, 0x705u);
  EXPECT_EQ(panel(1).x, 400);
  EXPECT_EQ(panel(1).y, 320);
  EXPECT_EQ(panel(1).width, 100);
  EXPECT_EQ(panel(1).height, 70);
  EXPECT_EQ(panel(1).label_x, 310);
  EXPECT_EQ(panel(1).label_y, -6);
  EXPECT_EQ(drawn_2d(base).size(), 2u);  // the portrait and the label
  frame();
  EXPECT_EQ(panel(1).alpha, 1.125f);  // 0.5 + 0.5 + (0.5 x 0.5 - 0.5 x 0.25)

  sit(1, 254);  // she leaves
  std::vector<uint32_t> modes;
  std::vector<float> alphas;
  for (int f = 1; f <= 36; ++f) {
    frame();
    modes.push_back(block().mode[1]);
    alphas.push_back(panel(1).alpha);
    if (f == 1) {
      EXPECT_EQ(panel(1).alpha, 0.5f);  // the spring was reset
    }
    if (f <= 34) {
      EXPECT_EQ(panel(1).shown_girl, 5u) << f;
    }
  }
  for (int f = 1; f <= 26; ++f) EXPECT_EQ(modes[f - 1], 1u) << f;
  for (int f = 27; f <= 35; ++f) {
    EXPECT_EQ(modes[f - 1], 2u) << f;
    EXPECT_FLOAT_EQ(alphas[f - 1], 1.0f - static_cast<float>(f - 25) / 10.0f) << f;
  }
  EXPECT_EQ(modes[35], 0u);  // hidden: nobody shown
  EXPECT_EQ(panel(1).shown_girl, 254u);
  EXPECT_EQ(block().empty_frames[1], 35u);
  EXPECT_EQ(alphas[35], 1.0f);

  // The next arrival's refresh clears the counter.
  sit(1, 2);
  run(1);
  EXPECT_EQ(block().empty_frames[1], 0u);
}

TEST_F(RouletteSeatPanelsTest, PausedTheSpringStepsWithAZeroStep) {
  sit(0, 1);
  run(0);
  block().draw_enable = 1;
  put_f32(kSprings + 4, 0.5f);
  put_f32(kSprings + 8, 0.25f);
  put_u8(0x833B74B1, 1);
  frame();
  // acceleration (1 - 0.25) x 0.5 - 0.5 x 0.25 = 0.25; velocity and value stay.
  EXPECT_EQ(spring(0), (std::vector<float>{0.25f, 0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(panel(0).alpha, 0.25f);
}

TEST_F(RouletteSeatPanelsTest, WithoutTheDrawEnableNothingAdvances) {
  sit(0, 254);
  sit(1, 4);
  run(0);
  sit(1, 254);
  block().empty_frames[0] = 7;
  put_f32(kSprings + 20, 0.5f);
  const auto panels = bytes(kBlock, sizeof(cg::SeatPanelBlock));
  const auto springs = bytes(kSprings, 48);
  frame();
  EXPECT_EQ(bytes(kBlock, sizeof(cg::SeatPanelBlock)), panels);
  EXPECT_EQ(bytes(kSprings, 48), springs);
  EXPECT_TRUE(drawn_2d(base).empty());
}

TEST_F(RouletteSeatPanelsTest, ACodePastTheNineShowsThePlayingGirlsPortraitOnly) {
  sit(0, 254);
  sit(1, 254);
  sit(2, 12);
  run(0);
  block().draw_enable = 1;
  play_as(6);
  frame();
  EXPECT_EQ(panel(2).shown_girl, 254u);
  EXPECT_EQ(block().mode[2], 1u);
  EXPECT_EQ(panel(2).portrait_image, 0x706u);
  EXPECT_TRUE(drawn_2d(base).empty());  // neither portrait item nor label
}

}  // namespace
}  // namespace velra::test
