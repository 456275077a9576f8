// The win marker: its set-up above the result spot's pile, the fall with
// the hit sound just above the pile, the landing that hands the winning
// spots to the sweep, and the hop with one rebound.
#include <vector>

#include "minigames/casino_games/bet_cursor.h"
#include "minigames/casino_games/roulette_settlement.h"
#include "minigames/casino_games/win_marker.h"
#include "roulette_betting_fixture.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kWinningSpots = 0x83A7645C;
constexpr uint32_t kWinningCount = 0x83A7646D;
constexpr uint32_t kResultSpot = 0x83A7646E;
constexpr uint32_t kSequenceState = 0x83A76474;
constexpr uint32_t kContinueFlag = 0x83A76477;
constexpr uint32_t kResultReady = 0x83A76478;
constexpr uint32_t kWinningSpotList = 0x832D480C;
constexpr uint32_t kListCount = 0x82E95C63;
constexpr uint8_t kSpot = 12;

class WinMarkerTest : public RouletteBettingFixture {
 protected:
  void SetUp() override {
    RouletteBettingFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82289970, 0.25f);   // chip thickness
    put_f32(0x821CB0B4, 0.5f);    // gravity, lift of the rest height, hop speed
    put_f32(0x823EBE40, -6.0f);   // the drop starts 6 above the rest height
    put_f32(0x82200B40, 1.5f);    // hit sound this far above the rest height
    put_f32(0x821CD7CC, 0.5f);    // hop vector growth
    put_f32(0x82B7CCB4, 0.25f);   // hop gravity
    put_f32(0x8228A57C, 0.125f);  // rebound lift
    put_f32(0x820B8E8C, -0.5f);   // rebound speed scale
    const uint32_t e = cg::kSpotPositionTable + 16 * kSpot;
    put_f32(e, 2.0f);
    put_f32(e + 4, 1.0f);
    put_f32(e + 8, -3.0f);
    put_u8(kResultSpot, kSpot);
  }
  cg::WinMarker& marker() { return guest::at<cg::WinMarker>(base, cg::kWinMarker); }
  void set_pile(uint16_t chips) {
    put_u16(cg::kBetChipPiles + cg::kBetChipPileSize * kSpot + 2004, chips);
  }
  // Spot s's chip pile: chip 0's x at +0 and z at +8, the count at +2004
  // and the settlement's swept byte at +2008.
  static uint32_t pile(uint32_t s) { return cg::kBetChipPiles + cg::kBetChipPileSize * s; }
  uint8_t swept(uint32_t s) const { return u8(pile(s) + 2008); }
  uint32_t drop() {
    sub_82452738(ctx, base);
    return guest::r32(ctx.r3);
  }
  void frame() { sub_824545A8(ctx, base); }
};

TEST_F(WinMarkerTest, DropWaitsForTheResultThenSetsUpAboveThePile) {
  set_pile(5);
  marker().height = 99.0f;
  EXPECT_EQ(drop(), 0u);
  EXPECT_EQ(u8(kSequenceState), 3);
  EXPECT_EQ(marker().height.get(), 99.0f);
  EXPECT_EQ(marker().drop_requested, 0);

  put_u8(kResultReady, 1);
  marker().hop[1] = 4.0f;
  marker().landed = 1;
  marker().hit_sound = 1;
  EXPECT_EQ(drop(), 1u);
  EXPECT_EQ(u8(kSequenceState), 3);
  EXPECT_EQ(marker().x.get(), 2.0f);
  EXPECT_EQ(marker().z.get(), -3.0f);
  EXPECT_EQ(marker().rest_height.get(), 2.75f);  // 5 chips of 0.25 on y 1, lifted 0.5
  EXPECT_EQ(marker().height.get(), 8.75f);
  EXPECT_EQ(marker().hop[1].get(), 0.0f);
  EXPECT_EQ(marker().drop_requested, 1);
  EXPECT_EQ(marker().landed, 0);
  EXPECT_EQ(marker().hit_sound, 0);

  set_pile(0);
  drop();
  EXPECT_EQ(marker().rest_height.get(), 1.5f);
}

TEST_F(WinMarkerTest, HoldStepWaitsForTheContinueFlag) {
  for (uint8_t flag : {0, 1}) {
    put_u8(kSequenceState, 0);
    put_u8(kContinueFlag, flag);
    sub_82452820(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), flag);
    EXPECT_EQ(u8(kSequenceState), 4);
  }
}

TEST_F(WinMarkerTest, FallHitsThenLandsAndStartsTheSweep) {
  set_pile(5);
  put_u8(kResultReady, 1);
  put_bytes(kWinningSpots, {4, 12, 30});
  put_u8(kWinningCount, 3);
  // Losing spot 5 holds a chip 4 away in z from the result spot (its launch
  // delay d x 0.5 x 4 = 8); winning spot 30 holds one too.
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x821E2840, 4.0f);
  for (uint32_t s : {5u, 30u}) {
    put_u16(pile(s) + 2004, 1);
    put_f32(pile(s), 2.0f);
    put_f32(pile(s) + 8, 1.0f);
  }
  // The settlement camera goes to the live track slot 0.
  constexpr uint32_t kTrackSlotArray = 0x50000000;
  put_u32(0x839BC490, kTrackSlotArray);
  put_u32(kTrackSlotArray + 3620, 1);
  put_u32(0x82289DA0 + 16, 0x12345678);  // S[4] leads the camera block
  drop();
  frame();  // not active yet: nothing moves
  EXPECT_EQ(marker().height.get(), 8.75f);
  marker().active = 1;
  // Heights 8.75, 8.25, 7.25, 5.75, 3.75 (within 1.5 of the rest: hit), landing.
  const float heights[] = {8.75f, 8.25f, 7.25f, 5.75f, 3.75f};
  for (float h : heights) {
    frame();
    EXPECT_EQ(marker().height.get(), h);
    EXPECT_EQ(marker().landed, 0);
  }
  EXPECT_EQ(marker().hit_sound, 1);
  EXPECT_EQ(u8(cg::kPileState), 0) << "no sweep yet";
  frame();
  EXPECT_EQ(marker().landed, 1);
  EXPECT_EQ(marker().hopping, 1);
  // The hop runs in the landing frame: rest + 0.5, speed 0.5 - 0.25.
  EXPECT_EQ(marker().height.get(), 3.25f);
  EXPECT_EQ(marker().speed.get(), 0.25f);
  EXPECT_EQ(bytes(kWinningSpotList, 4), (std::vector<uint8_t>{4, 12, 30, 0}));
  EXPECT_EQ(u8(kListCount), 3);
  // The sweep started with the copied list and the result spot: only the
  // losing spot's chip flies, pulled towards spot 12.
  EXPECT_EQ(u8(cg::kPileState), 1);
  EXPECT_EQ(u16(cg::kSweepCounter), 1u);
  EXPECT_EQ(swept(5), 2);
  EXPECT_EQ(swept(30), 0);
  EXPECT_EQ(cg::flying_chip(base, 0).delay.get(), 8);
  EXPECT_EQ(u32(kTrackSlotArray + 2944), 0x12345678u) << "the settlement camera";
  put_u8(cg::kPileState, 0);
  frame();
  EXPECT_EQ(u8(cg::kPileState), 0) << "landed once";
}

TEST_F(WinMarkerTest, WinningSpotCopyIsBoundedByTheResultRecord) {
  for (uint8_t count : {0, 40}) {
    SCOPED_TRACE(int{count});
    calls.clear();
    std::vector<uint8_t> spots(20);
    for (uint8_t i = 0; i < 20; ++i) spots[i] = static_cast<uint8_t>(100 + i);
    put_bytes(kWinningSpots, spots.data(), 17);
    put_bytes(kWinningSpotList, std::vector<uint8_t>(20, 0xEE).data(), 20);
    put_u8(kWinningCount, count);
    put_u8(kResultReady, 1);
    // Spot 100 is listed when the copy is made, spot 117 never.
    put_u8(cg::kPileState, 0);
    for (uint32_t s : {100u, 117u}) {
      put_u16(pile(s) + 2004, 1);
      put_u8(pile(s) + 2008, 0);
    }
    drop();
    marker().active = 1;
    marker().height = 0.0f;  // lands in the next frame
    frame();
    const uint8_t copied = count == 0 ? 0 : 17;
    EXPECT_EQ(u8(kListCount), copied);
    EXPECT_EQ(swept(100), copied == 0 ? 2 : 0);
    EXPECT_EQ(swept(117), 2);
    const auto list = bytes(kWinningSpotList, 20);
    for (uint8_t i = 0; i < 20; ++i) EXPECT_EQ(list[i], i < copied ? 100 + i : 0xEE) << int{i};
  }
}

TEST_F(WinMarkerTest, HopRisesReboundsOnceAndSettles) {
  set_pile(5);
  put_u8(kResultReady, 1);
  drop();
  marker().active = 1;
  marker().landed = 1;
  marker().height = 2.75f;
  // A payout impact: a new hop.
  marker().hopping = 1;
  marker().bounces = 0;
  marker().speed = 0.5f;
  marker().hop[0] = 1.0f;
  marker().hop[1] = 2.0f;
  marker().hop[2] = -2.0f;
  marker().hop[3] = 4.0f;
  frame();
  EXPECT_EQ(marker().height.get(), 3.25f);
  EXPECT_EQ(marker().hop[0].get(), 1.5f);
  EXPECT_EQ(marker().hop[2].get(), -3.0f);
  EXPECT_EQ(marker().hop[3].get(), 6.0f);
  int frames = 1;
  bool rebounded = false;
  while (marker().hopping != 0 && frames < 40) {
    frame();
    ++frames;
    if (marker().bounces == 1 && !rebounded) {
      rebounded = true;
      EXPECT_EQ(marker().height.get(), 2.875f);  // rest + the lift
      EXPECT_EQ(marker().speed.get(), 0.5f);     // -1 scaled by -0.5
    }
  }
  EXPECT_TRUE(rebounded);
  EXPECT_EQ(frames, 12);  // the rebound in frame 6, the rest in frame 12
  EXPECT_EQ(marker().height.get(), 2.75f);
  EXPECT_EQ(marker().speed.get(), 0.0f);
  EXPECT_EQ(marker().hop[0].get(), 0.0f);
  EXPECT_EQ(marker().hop[2].get(), 0.0f);
  EXPECT_NE(marker().hop[1].get(), 0.0f);  // y and w are left grown
  EXPECT_NE(marker().hop[3].get(), 0.0f);
}

}  // namespace
}  // namespace velra::test
