// Small front-end services: the screen draw step, the online-action test,
// the wide lower-case mapping and the cubic blend.
#include "front_end_pads_fixture.h"
#include "platform/misc/console.h"

namespace velra::test {
namespace {

using namespace game::screens;

// Calls each service with its arguments in guest registers or memory and reads the answer from r3.
// For the draw step the fixture puts a recorder in place of each draw routine, and `drawn` keeps
// the order of the calls with the argument each one received. The other tests are tables of cases
// picked around the points where an answer changes.
constexpr uint32_t kOverlay = 0x83E24000;
constexpr uint32_t kDrawCode = 0x82520000;

class FrontEndServicesTest : public FrontEndPadsFixture {
 protected:
  void SetUp() override {
    FrontEndPadsFixture::SetUp();
    for (uint32_t s = 0; s < 3; ++s) {
      put_u32(kTable + 36 * s + 8, kDrawCode + 4 * s);
      // A different argument per record shows that the routine and its argument came from the same
      // entry.
      put_u32(kTable + 36 * s + 32, 0x100 + s);
      fake(kDrawCode + 4 * s, [this, s](PPCContext& c, uint8_t*) {
        drawn.push_back({s, guest::r32(c.r4)});
      });
    }
    put_u32(kOverlay + 8, kDrawCode + 12);
    put_u32(kOverlay + 32, 0x200);
    fake(kDrawCode + 12, [this](PPCContext& c, uint8_t*) {
      drawn.push_back({9, guest::r32(c.r4)});
    });
  }
  void TearDown() override {
    // The region is set in the console layer, not in guest memory, so it could otherwise carry
    // over into the next test.
    platform::console::ResetGameRegion();
    FrontEndPadsFixture::TearDown();
  }
  void draw() {
    drawn.clear();
    sub_825A2DB8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  std::vector<std::pair<uint32_t, uint32_t>> drawn;  // screen (9 = overlay), argument
};

TEST_F(FrontEndServicesTest, DrawStepDrawsTheOverlayAlwaysAndTheScreenWhenSettled) {
  using Drawn = std::vector<std::pair<uint32_t, uint32_t>>;
  m().overlay = kOverlay;
  m().current = 2;
  draw();
  EXPECT_EQ(drawn, (Drawn{{9, 0x200}, {2, 0x102}}));

  m().routines_running = 1;
  draw();
  EXPECT_EQ(drawn, (Drawn{{9, 0x200}}));

  m().routines_running = 0;
  m().overlay = 0;  // no overlay
  // 3 equals the screen count, one past the last entry, and -1 lies below the first, so both ends
  // of the range are covered.
  for (int8_t parked : {int8_t{3}, int8_t{-1}}) {
    m().current = parked;
    draw();
    EXPECT_TRUE(drawn.empty()) << int{parked};
  }
  put_u32(kTable + 8, 0);  // a screen without a draw routine
  m().current = 0;
  draw();
  EXPECT_TRUE(drawn.empty());
}

TEST_F(FrontEndServicesTest, OnlineActionsWaitWhileTheSessionIsInterrupted) {
  struct Case {
    uint32_t online, session, allowed;
  };
  // Offline, the session word does not matter. Online, bit 0 or bit 31 alone blocks the action,
  // while bit 1 does not.
  const Case cases[] = {
      {0, 0x80000001, 1}, {1, 0, 1}, {1, 0x00000001, 0}, {1, 0x80000000, 0}, {1, 0x00000002, 1},
  };
  for (const Case& c : cases) {
    kOnlineFlag(base) = c.online;
    kSessionFlags(base) = c.session;
    sub_825A2510(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.allowed) << c.online << " " << c.session;
  }
}

TEST_F(FrontEndServicesTest, RegionClassIsOneForTheFourAsianRegions) {
  // 0x01FE lies between two matching regions, so the match is not a range; 0x00FF and 0x0201 share
  // only their low byte with a match, so the high byte counts too.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x0101, 1}, {0x0102, 1}, {0x01FC, 1}, {0x01FF, 1}, {0x01FE, 0}, {0x00FF, 0}, {0x0201, 0},
  };
  for (const auto& [region, asian] : cases) {
    platform::console::SetGameRegion(region);
    sub_825A25E8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), asian) << std::hex << region;
  }
}

TEST_F(FrontEndServicesTest, LowerCaseUsesTheRuntimeBelow128AndTheTableAbove) {
  // 117 sorted pairs: character 0x100 + 2i has the lower case 0x101 + 2i.
  for (uint32_t i = 0; i < 117; ++i) {
    put_u16(0x82E6F388 + 4 * i, static_cast<uint16_t>(0x100 + 2 * i));
    put_u16(0x82E6F388 + 4 * i + 2, static_cast<uint16_t>(0x101 + 2 * i));
  }
  // 0x01E8 is the last pair (0x100 + 2 * 116); 0x0101 appears only as a lower case and comes back
  // unchanged.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x0041, 0x0061}, {0x005A, 0x007A}, {0x0061, 0x0061}, {0x0040, 0x0040},
      {0x0100, 0x0101}, {0x01E8, 0x01E9}, {0x0101, 0x0101}, {0xFFFF, 0xFFFF},
  };
  for (const auto& [character, lower] : cases) {
    ctx.r3 = character;
    sub_8259FEF0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), lower) << std::hex << character;
    EXPECT_EQ(u16(0x83DC8FF0), character);
  }
}

TEST_F(FrontEndServicesTest, CubicBlendRunsFromAToBAndRoundsAwayFromZero) {
  put_f32(kFadeLow, 0.0f);
  put_f32(0x82064494, 0.01f);  // 100 time units to the end
  put_f32(0x820BD90C, 0.5f);
  constexpr uint32_t kPair = 0x83E24100;
  struct Case {
    int32_t t;
    int16_t a, b;
    int16_t expected;
  };
  // The expected value is a + (b - a) * (t * 0.01)^3 with the factor held between 0 and 1. In the
  // last row the difference 60000 becomes -5536 in signed 16 bits, yet -30000 - 5536 wraps back to
  // 30000.
  const Case cases[] = {
      {0, 100, 300, 100},          {50, 100, 300, 125},   // 100 + 200 / 8
      {1000, 100, 300, 300},       {-20, 100, 300, 100},  // clamped
      {50, -100, -300, -125},                             // below zero: rounded down
      {100, -30000, 30000, 30000},                        // a 16-bit difference
  };
  for (const Case& c : cases) {
    put_u16(kPair, static_cast<uint16_t>(c.a));
    put_u16(kPair + 2, static_cast<uint16_t>(c.b));
    ctx.r3 = guest::sign_extend(c.t);
    ctx.r5 = kPair;
    sub_8259FF90(ctx, base);
    EXPECT_EQ(static_cast<int16_t>(guest::r32(ctx.r3)), c.expected) << c.t << " " << c.a;
    // The upper half stays clear even below zero: -125 comes back as 0x0000FF83.
    EXPECT_EQ(guest::r32(ctx.r3) >> 16, 0u);
  }
}

}  // namespace
}  // namespace velra::test
