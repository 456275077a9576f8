// The local racer's HUD values (gauge, timers, the portrait item and its
// anchor) and the course map window that follows a craft.
#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/watercraft_race/race_records.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
using engine::Vec4;
using namespace velra::game::watercraft;

constexpr uint32_t kLocal = 2;
constexpr uint32_t kHud = 0x834D8BE0;
constexpr uint32_t kItems = 0x833BC7AC;
constexpr uint32_t kPortrait = kItems + 56;
constexpr uint32_t kAnchor = 0x833BC790;
constexpr uint32_t kInitialisers = 0x82C09BA8;
constexpr uint32_t kProgress = 0x834D9D00 + 288 * kLocal;

class RaceHudTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kLocalRacer.address, kLocal);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f64(0x823EB800, 0.125);   // replaces a negative gauge
    put_f64(0x823EB870, 1.0);     // replaces a value of one or more
    put_f32(0x82064494, 0.01f);   // gauge per unit of delay
    put_f32(0x823EC138, 0.5f);    // timer A scale
    put_f32(0x821CE8EC, 0.005f);  // timer B scale
    put_f32(0x821CE318, 2.0f);    // anchor offset up
    put_f32(0x821CD7A4, 3.0f);    // and forward
    put_f32(0x821CE314, 0.75f);   // portrait template value
    put_u32(0x83CA4FE0, 4);       // racers counted by the status block
    // The craft turned a quarter turn about y, at (10, 20, 30): its own z axis
    // points along world x.
    const uint32_t m = rig_address(kLocal) + 160;
    engine::store_vec4(base, m, {0.0f, 0.0f, -1.0f, 0.0f});
    engine::store_vec4(base, m + 16, {0.0f, 1.0f, 0.0f, 0.0f});
    engine::store_vec4(base, m + 32, {1.0f, 0.0f, 0.0f, 0.0f});
    engine::store_vec4(base, m + 48, {10.0f, 20.0f, 30.0f, 1.0f});
    for (uint32_t i = 0; i < 4; ++i) put_u32(kItems + 28 * i + 4, 4);  // all idle
    put_u32(racer_address(kLocal) + 724, 100);                         // gauge full
  }
  void step() { sub_8263D340(ctx, base); }
  float gauge() const { return f32(kHud + 52); }
  int32_t timer_a() const { return static_cast<int32_t>(u32(kHud + 64)); }
  int32_t timer_b() const { return static_cast<int32_t>(u32(kHud + 72)); }
};

TEST_F(RaceHudTest, GaugeIsTheEffectDelayKeptWithinTheUnitRange) {
  struct Case {
    int32_t delay;
    float gauge;
  } cases[] = {{-5, 0.125f}, {0, 0.0f}, {50, 0.5f}, {99, 0.99f}, {100, 1.0f}, {150, 1.0f}};
  for (const Case& c : cases) {
    put_f32(kHud + 52, 0.375f);
    put_u32(racer_address(kLocal) + 724, static_cast<uint32_t>(c.delay));
    step();
    EXPECT_FLOAT_EQ(gauge(), c.gauge) << c.delay;
    EXPECT_EQ(f32(kHud + 56), 0.375f);
  }
}

TEST_F(RaceHudTest, TimerAHoldsWhileTheProgressFlagIsSetThenRunsDownToZero) {
  put_u32(kProgress + 276, 7);
  put_u32(0x833DE530, 9);
  step();
  EXPECT_EQ(timer_a(), 180);
  EXPECT_EQ(u32(kHud + 60), 7u);
  EXPECT_EQ(u32(0x833DE530), 0u);
  EXPECT_EQ(f32(kHud + 68), 90.0f);
  put_u32(kProgress + 276, 0);
  step();
  EXPECT_EQ(timer_a(), 177);
  EXPECT_EQ(f32(kHud + 68), 88.5f);
  put_u32(kHud + 64, 2);
  step();
  EXPECT_EQ(timer_a(), 0);  // not -1
}

TEST_F(RaceHudTest, TimerBHoldsWhileTheGateIsBetweenOneAndTheCountLessOne) {
  // n = 4: m of 1 to 3 holds the timer at 267, 0 and 4 let it run down.
  struct Case {
    int32_t m;
    int32_t timer;
  } cases[] = {{0, 97}, {1, 267}, {3, 267}, {4, 97}, {-1, 97}};
  for (const Case& c : cases) {
    put_u32(kHud + 72, 100);
    put_u32(kProgress + 72, static_cast<uint32_t>(c.m));
    step();
    EXPECT_EQ(timer_b(), c.timer) << c.m;
  }
  // Scaled: 97 * 0.005; 267 * 0.005 is over one and takes the image's
  // replacement (0.875 here).
  put_u32(kProgress + 72, 0);
  put_u32(kHud + 72, 100);
  step();
  EXPECT_FLOAT_EQ(f32(kHud + 76), 97 * 0.005f);
  put_u32(kProgress + 72, 1);
  put_f64(0x823EB870, 0.875);
  step();
  EXPECT_EQ(f32(kHud + 76), 0.875f);
  // The racer's slot flag shows nothing.
  put_u32(kRaceSlots + 44 * kLocal + 8, 1);
  step();
  EXPECT_EQ(f32(kHud + 76), 0.0f);
}

TEST_F(RaceHudTest, PausedTheValuesHoldButTheAnchorFollowsTheCraft) {
  put_u8(kPauseByte.address, 1);
  put_f32(kHud + 52, 0.25f);
  put_u32(kHud + 64, 50);
  put_u32(kHud + 72, 50);
  put_u32(kItems + 28 * 3 + 4, 2);  // the last item shows
  step();
  EXPECT_EQ(gauge(), 0.25f);
  EXPECT_EQ(timer_a(), 50);
  EXPECT_EQ(timer_b(), 50);
  // (0, 2, 3) in the craft's frame: 2 up and 3 along world x.
  EXPECT_EQ(engine::load_vec4(base, kAnchor), (Vec4{13.0f, 22.0f, 30.0f, 1.0f}));
}

TEST_F(RaceHudTest, TheAnchorIsKeptWhenEveryItemIsIdle) {
  engine::store_vec4(base, kAnchor, {5.0f, 6.0f, 7.0f, 8.0f});
  step();
  EXPECT_EQ(engine::load_vec4(base, kAnchor), (Vec4{5.0f, 6.0f, 7.0f, 8.0f}));
}

TEST_F(RaceHudTest, AStartedEffectRestartsThePortraitItemFromItsTemplate) {
  std::vector<uint8_t> seen;
  fake(0x82500000, [&](PPCContext& c, uint8_t*) { seen = bytes(guest::r32(c.r5), 48); });
  put_u32(kInitialisers + 8, 0x82500000);  // kind 2's initialiser
  put_u32(racer_address(kLocal) + 716, 1);
  step();
  const auto& item = guest::at<velra::game::ui_text::DisplayItem>(base, kPortrait);
  EXPECT_EQ(item.kind, 2);
  EXPECT_EQ(item.stay, 1);
  EXPECT_EQ(int32_t{item.phase}, 1);  // no delay: fading in, over 2 updates
  EXPECT_EQ(int16_t{item.length}, 2);
  ASSERT_EQ(seen.size(), 48u);
  EXPECT_EQ(seen[16], 102);
  EXPECT_EQ(seen[17], 255);
  EXPECT_EQ(seen[19], 255);
  EXPECT_EQ(seen[20], 1);
  EXPECT_EQ(seen[21], 2);
  // +24 = 0.75, +32 = the anchor (13, 22, 30, 1), big-endian.
  EXPECT_EQ(std::vector<uint8_t>(seen.begin() + 24, seen.begin() + 28),
            (std::vector<uint8_t>{0x3F, 0x40, 0x00, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(seen.begin() + 32, seen.begin() + 36),
            (std::vector<uint8_t>{0x41, 0x50, 0x00, 0x00}));
  // The portrait now shows: its anchor is the craft's point.
  EXPECT_EQ(engine::load_vec4(base, kAnchor), (Vec4{13.0f, 22.0f, 30.0f, 1.0f}));
}

TEST_F(RaceHudTest, AGaugeBelowOneFadesOutAShowingPortrait) {
  struct Case {
    int32_t delay;
    int32_t state;
    int32_t after;
  } cases[] = {{99, 2, 3}, {99, 1, 3}, {99, 4, 4}, {100, 2, 2}};
  for (const Case& c : cases) {
    put_u32(racer_address(kLocal) + 724, static_cast<uint32_t>(c.delay));
    put_u32(kPortrait + 4, static_cast<uint32_t>(c.state));
    put_u32(kPortrait + 8, 0);
    put_u32(kPortrait + 12, 5);
    put_u16(kPortrait + 16, 7);
    put_u16(kPortrait + 18, 8);
    step();
    EXPECT_EQ(static_cast<int32_t>(u32(kPortrait + 4)), c.after) << c.delay << " " << c.state;
    if (c.after == 3 && c.state != 3) {
      EXPECT_EQ(u32(kPortrait + 8), 1u);
      EXPECT_EQ(u32(kPortrait + 12), 0u);
      EXPECT_EQ(u16(kPortrait + 16), 10u);
      EXPECT_EQ(u16(kPortrait + 18), 0u);
    } else {
      EXPECT_EQ(u32(kPortrait + 12), 5u);
    }
  }
}

TEST_F(RaceHudTest, ALocalRacerOutsideTheFourChangesNothing) {
  put_u32(kLocalRacer.address, 4);
  put_f32(kHud + 52, 0.25f);
  put_u32(kHud + 64, 50);
  step();
  EXPECT_EQ(gauge(), 0.25f);
  EXPECT_EQ(timer_a(), 50);
}

class CourseMapWindowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82B49800, -128.0f);      // map origin x
    put_f32(0x82B49804, 50.0f);        // and z
    put_f32(0x823EBAE8, 0.00390625f);  // world to map: 256 world units per map
    put_f32(0x820BD90C, 0.5f);         // centring
    // Layout 1: 400 x 200 pixels, zoom 4 and 2: a 100 x 100 window.
    put_u32(0x82B49814 + 4, 400);
    put_u32(0x82B49820 + 4, 200);
    put_f32(0x82B4982C + 4, 4.0f);
    put_f32(0x82B49838 + 4, 2.0f);
    put_f32(0x82E71368 + 8, 80.0f);   // panel width
    put_f32(0x82E71368 + 12, 60.0f);  // panel height
    put_f32(0x834D8C44, 1.5f);
  }
  // Window origin and panel place of world (x, z) in layout k.
  std::tuple<int32_t, int32_t, float, float> window(float x, float z, uint32_t k = 1) {
    put_f32(0x100, -1.0f);
    put_f32(0x104, -1.0f);
    ctx.r3 = 0x100;
    ctx.r4 = 0x104;
    ctx.r5 = k;
    engine::set_vreg(ctx, 1, {x, 123.0f, z, 1.0f});
    sub_8263D6D8(ctx, base);
    const uint32_t r = guest::r32(ctx.r3);
    return {static_cast<int16_t>(r >> 16), static_cast<int16_t>(r & 0xFFFF), f32(0x100),
            f32(0x104)};
  }
};

TEST_F(CourseMapWindowTest, TheWindowFollowsThePositionWithinTheMap) {
  // Map origin: both origins clamp to 0, the panel place is 0.
  EXPECT_EQ(window(-128.0f, 50.0f), std::make_tuple(0, 0, 0.0f, 0.0f));
  // Pixel (200, 100): origin (150, 50) centred, within 0..300 and 0..100.
  // Panel x = (200 - 150) * (80 / 400) * 4 = 40, y = 50 * (1.5 * 60 / 200) * 2 = 45.
  auto [ox, oy, px, py] = window(0.0f, 178.0f);
  EXPECT_EQ(ox, 150);
  EXPECT_EQ(oy, 50);
  EXPECT_FLOAT_EQ(px, 40.0f);
  EXPECT_FLOAT_EQ(py, 45.0f);
  // Past the far edge: pixel (500, 250), origins W - iw = 300 and H - ih = 100,
  // the panel x beyond the panel's width.
  std::tie(ox, oy, px, py) = window(192.0f, 370.0f);
  EXPECT_EQ(ox, 300);
  EXPECT_EQ(oy, 100);
  EXPECT_FLOAT_EQ(px, 160.0f);
  EXPECT_GT(px, 80.0f);
  EXPECT_FLOAT_EQ(py, 135.0f);
}

TEST_F(CourseMapWindowTest, AWindowAsLargeAsTheMapNeverMoves) {
  put_f32(0x82B4982C + 4, 1.0f);
  for (const float x : {-128.0f, 0.0f, 192.0f}) EXPECT_EQ(std::get<0>(window(x, 50.0f)), 0) << x;
}

TEST_F(CourseMapWindowTest, ALayoutPastTheTablesAnswersZeroAndWritesNothing) {
  EXPECT_EQ(window(0.0f, 178.0f, 3), std::make_tuple(0, 0, -1.0f, -1.0f));
}

TEST_F(CourseMapWindowTest, MarkersArePlacedInThePanelOfTheWindow) {
  // The window at (150, 50) around pixel (200, 100): the panel place is the
  // one the window routine gives; at the map origin with the window at (0, 0)
  // it is (0, 0).
  const auto place = [&](uint32_t origin, float x, float z, uint32_t k = 1) {
    put_f32(0x200, -1.0f);
    put_f32(0x204, -1.0f);
    ctx.r3 = origin;
    ctx.r4 = 0x200;
    ctx.r5 = 0x204;
    ctx.r6 = k;
    engine::set_vreg(ctx, 1, {x, 9.0f, z, 1.0f});
    sub_8263D8F0(ctx, base);
    return std::make_pair(f32(0x200), f32(0x204));
  };
  const auto [wx, wy, px, py] = window(0.0f, 178.0f);
  const auto [mx, my] = place((150u << 16) | 50u, 0.0f, 178.0f);
  EXPECT_FLOAT_EQ(mx, px);
  EXPECT_FLOAT_EQ(my, py);
  EXPECT_EQ(place(0, -128.0f, 50.0f), std::make_pair(0.0f, 0.0f));
  // A negative origin halfword is signed: origin (-10, -20) moves the marker
  // by 10 and 20 pixels: x by 10 * 0.2 * 4, y by 20 * 0.45 * 2.
  const auto [nx, ny] = place((0xFFF6u << 16) | 0xFFECu, -128.0f, 50.0f);
  EXPECT_FLOAT_EQ(nx, 8.0f);
  EXPECT_FLOAT_EQ(ny, 18.0f);
  EXPECT_EQ(place(0, 0.0f, 178.0f, 3), std::make_pair(-1.0f, -1.0f));
}

class MapMarkerTest : public GameTest {
 protected:
  static constexpr uint32_t kItem = 0x300;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82E71368 + 8, 80.0f);   // panel width
    put_f32(0x82E71368 + 12, 40.0f);  // panel height, times 1.5
    put_f32(0x834D8C44, 1.5f);
    put_f32(0x821CE7D4, 10.0f);   // fade margin
    put_f32(0x82064494, 0.05f);   // fade slope
    put_f64(0x823EB800, 2.0);     // D0: a clamped low side
    put_f64(0x823EB870, 0.75);    // D1: full inside the margins
    put_u8(0x82E714BC, 200);      // base opacity
    put_f32(0x839865BC, 100.0f);  // screen offset
    put_f32(0x839865C0, 50.0f);
  }
  // The marker's opacity byte after finishing it at panel (x, y).
  uint32_t finish(float x, float y) {
    put_f32(kItem + 12, x);
    put_f32(kItem + 16, y);
    put_u32(kItem + 36, 0x12345678);
    ctx.r3 = kItem;
    ctx.r4 = 0x107;
    sub_8263DA20(ctx, base);
    EXPECT_EQ(u8(kItem + 20), 7u);
    EXPECT_EQ(u32(kItem + 36) & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(f32(kItem + 12), x + 100.0f);
    EXPECT_FLOAT_EQ(f32(kItem + 16), y + 50.0f);
    return u32(kItem + 36) >> 24;
  }
};

TEST_F(MapMarkerTest, OpacityFadesWithTheDistanceToTheNearerEdge) {
  struct Case {
    float x, y;
    uint32_t opacity;
  } cases[] = {
      {40.0f, 30.0f, 112},  // inside: 200 * 0.75 * 0.75 = 112.5
      {4.0f, 30.0f, 30},    // 4 from the left edge: 0.2 * 0.75 * 200
      {-5.0f, 30.0f, 15},   // left of the panel: clamped to D0 = 2, 0.1 * 0.75 * 200
      {76.0f, 30.0f, 30},   // 4 from the right edge
      {90.0f, 30.0f, 0},    // right of the panel: clamped to 80, no distance left
      {40.0f, 56.0f, 30},   // 4 from the bottom of the 60-high panel
      {40.0f, -1.0f, 15},   // above it: D0 again
  };
  for (const Case& c : cases) EXPECT_EQ(finish(c.x, c.y), c.opacity) << c.x << " " << c.y;
}

}  // namespace
}  // namespace velra::test
