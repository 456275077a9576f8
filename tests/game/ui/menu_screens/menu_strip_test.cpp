// The selection strip: its set-up, the two drawing passes with their spring
// pops, the brightness fades and the players' markers.
#include "menu_panels_fixture.h"
#include "ui/menu_screens/menu_panel_records.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using game::menu_screens::MenuStripRecord;
constexpr uint32_t kStrip = 0x83E00000;
constexpr uint32_t kPictures = 0x83E00100, kAvailable = 0x83E00140, kCursors = 0x83E00160;
constexpr uint32_t kSprings = game::ui::kScreenSprings;

class MenuStripTest : public MenuPanelsFixture {
 protected:
  void SetUp() override {
    MenuPanelsFixture::SetUp();
    put_f32(0x823E9434, 0.0f);    // A
    put_f32(0x82063DE0, 1.0f);    // B
    put_f32(0x820BD90C, 0.5f);    // D
    put_f32(0x82064468, 0.25f);   // pop start
    put_f32(0x82064494, 0.5f);    // step
    put_f32(0x821CE4A4, 0.25f);   // damping after a reset
    put_f32(0x821CE4C8, 0.5f);    // stiffness after a reset
    put_f32(0x823EC04C, 100.0f);  // x spacing
    put_f32(0x823EC050, 50.75f);  // x origin: entry i at 100 i + 50
    put_f32(0x823EC054, 300.0f);  // entry y
    put_f32(0x823EC058, 2.0f);    // scale under no cursor
    put_f32(0x82200800, 3.0f);    // scale under a cursor
    put_f32(0x82289470, 200.0f);  // alpha scale
    put_f32(0x821CD814, 0.75f);   // narrow-screen vertical factor
    put_f32(0x823EC048, 40.0f);   // marker height
    put_u32(0x834A3250, 1);       // widescreen
    put_u32(0x83DC89EC, 7);       // marker x offset
    for (uint32_t j = 0; j < 4; ++j) put_u32(0x82200724 + 4 * j, 9);
    for (uint32_t i = 0; i < 9; ++i) put_u32(kPictures + 4 * i, 8 - i);
  }
  MenuStripRecord& strip() { return guest::at<MenuStripRecord>(base, kStrip); }
  void set_up(int32_t players, bool with_available = false) {
    ctx.r3 = kStrip;
    ctx.r4 = kPictures;
    ctx.r5 = with_available ? kAvailable : 0;
    ctx.r6 = guest::sign_extend(players);
    sub_824EA2E8(ctx, base);
  }
  void draw(std::vector<int32_t> cursors, bool with_available = false, bool markers = true) {
    for (size_t j = 0; j < cursors.size(); ++j)
      put_u32(kCursors + 4 * static_cast<uint32_t>(j), static_cast<uint32_t>(cursors[j]));
    ctx.r3 = kStrip;
    ctx.r4 = kCursors;
    ctx.r5 = with_available ? kAvailable : 0;
    ctx.r6 = markers ? 0x101 : 0x100;  // only the low byte counts
    sub_824EA410(ctx, base);
  }
  float spring_value(int i) { return f32(kSprings + 16 * i + 8); }
};

TEST_F(MenuStripTest, SetUpClampsThePlayersAndStartsLevelsAndCursors) {
  const struct { int32_t requested, count; } cases[] = {{0, 1}, {-5, 1}, {2, 2}, {4, 4}, {7, 4}};
  for (const auto& c : cases) {
    for (uint32_t j = 0; j < 4; ++j) put_u32(kStrip + 44 + 4 * j, 0x55);
    for (uint32_t j = 0; j < 4; ++j) put_u32(0x82200724 + 4 * j, 10 + j);
    set_up(c.requested);
    EXPECT_EQ(strip().player_count, c.count) << c.requested;
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(strip().last_cursor[j], j < c.count ? 10 + j : 0x55) << c.requested << " " << j;
  }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(strip().picture[i], 8 - i);
}

TEST_F(MenuStripTest, SetUpLevelsAreOneWithoutAvailabilityAndResetEverySpring) {
  put_f32(0x82063DE0, 0.75f);  // B differs from the literal 1.0
  for (uint32_t a = kSprings; a < kSprings + 18 * 16; a += 4) put_f32(a, 9.0f);
  put_f32(kStrip + 40, 0.5f);  // opacity: the set-up leaves it
  put_u32(kStrip + 0, 0x12345678);
  set_up(1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(u32(kStrip + 100 + 4 * i), 0x3F800000u) << i;
  for (int s = 0; s < 18; ++s) {
    EXPECT_EQ(f32(kSprings + 16 * s), 0.0f) << s;
    EXPECT_EQ(f32(kSprings + 16 * s + 8), 0.75f) << s;
    EXPECT_EQ(f32(kSprings + 16 * s + 12), 0.75f) << s;
  }
  EXPECT_EQ(f32(0x82C0AB50), 0.25f);
  EXPECT_EQ(f32(0x82C0AB54), 0.5f);
  EXPECT_EQ(f32(kStrip + 40), 0.5f);
  EXPECT_EQ(u32(kStrip + 0), 0x12345678u);

  for (uint32_t i = 0; i < 9; ++i) put_u8(kAvailable + i, i == 4 ? 0 : 2);
  set_up(1, true);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(strip().level[i], i == 4 ? 0.5f : 0.75f) << i;
}

TEST_F(MenuStripTest, EntriesUnderACursorAreDrawnLastAndLarger) {
  set_up(2);
  strip().opacity = 1.0f;
  for (int i = 0; i < 9; ++i) strip().level[i] = 1.0f;
  strip().last_cursor[0] = 6;
  strip().last_cursor[1] = 6;
  game::drawing_2d::layout_frame(base).layer = 3;  // the presented items move up 3 layers
  draw({6, 6}, false, false);
  const auto quads = take_quads();
  ASSERT_EQ(quads.size(), 18u);
  // Pass 1: entries 0-5, 7, 8, each frame (unpresented) then picture.
  const int order[9] = {0, 1, 2, 3, 4, 5, 7, 8, 6};
  for (int n = 0; n < 9; ++n) {
    const int i = order[n];
    const Quad& frame = quads[2 * n];
    const Quad& picture = quads[2 * n + 1];
    const bool raised = i == 6;
    EXPECT_EQ(frame.frame, 341u) << i;
    EXPECT_EQ(picture.frame, static_cast<uint32_t>(8 - i + 2) << 16) << i;
    EXPECT_EQ(frame.layer, raised ? 5 : 2) << i;
    EXPECT_EQ(picture.layer, 5) << i;
    const float scale = raised ? 3.0f : 2.0f;
    for (const Quad* q : {&frame, &picture}) {
      EXPECT_EQ(q->centre_x(), 100.0f * i + 50) << i;
      EXPECT_EQ(q->centre_y(), 300.0f) << i;
      EXPECT_EQ(q->width, kFrameSize * scale) << i;
      EXPECT_EQ(q->height, kFrameSize * scale) << i;  // widescreen: no vertical factor
    }
    EXPECT_EQ(frame.colour, 0x64FFFFFFu) << i;    // 1 x 1 x D x 200 = 100
    EXPECT_EQ(picture.colour, 0xC8FFFFFFu) << i;  // 200
  }
}

TEST_F(MenuStripTest, ACursorArrivingPopsItsEntryOnce) {
  set_up(2);
  strip().opacity = 1.0f;
  strip().last_cursor[0] = 9;
  strip().last_cursor[1] = 3;
  // Player 0 arrives on 3 where player 1 already is; player 1 moves to 9.
  draw({3, 9}, false, false);
  EXPECT_EQ(strip().last_cursor[0], 3);
  EXPECT_EQ(strip().last_cursor[1], 3);  // a cursor of 9 is no entry: nothing is noted
  // Popped from 0.25 towards 1: acceleration 0.375, velocity 0.1875.
  EXPECT_EQ(f32(kSprings + 16 * 3), 0.375f);
  EXPECT_EQ(f32(kSprings + 16 * 3 + 4), 0.1875f);
  EXPECT_EQ(spring_value(3), 0.34375f);
  EXPECT_EQ(f32(kSprings + 16 * 3 + 12), 1.0f);
  for (int i : {0, 2, 4, 8}) EXPECT_EQ(spring_value(i), 1.0f) << i;
  take_quads();

  // Staying on the entry steps the same spring on, with no new pop.
  draw({3, 9}, false, false);
  const float a = 0.5f * (1.0f - 0.34375f) - 0.25f * 0.1875f;
  const float v = guest::fma(a, 0.5f, 0.1875f);
  EXPECT_EQ(spring_value(3), guest::fma(v, 0.5f, 0.34375f));
  const auto quads = take_quads();
  ASSERT_EQ(quads.size(), 18u);
  EXPECT_EQ(quads[16].width, kFrameSize * 3.0f * spring_value(3));

  // Away and back: a new pop.
  draw({4, 9}, false, false);
  draw({3, 9}, false, false);
  EXPECT_EQ(spring_value(3), 0.34375f);
}

TEST_F(MenuStripTest, LevelsFadeByAvailabilityOnlyWhenGiven) {
  set_up(1);
  for (uint32_t i = 0; i < 9; ++i) put_u8(kAvailable + i, i < 3 ? 1 : 0);
  for (int i = 0; i < 9; ++i) strip().level[i] = 0.75f;
  draw({9}, false, false);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(strip().level[i], 0.75f) << i;
  draw({9}, true, false);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(strip().level[i], i < 3 ? 1.0f : 0.5f) << i;
  draw({9}, true, false);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(strip().level[i], i < 3 ? 1.0f : 0.5f) << i;

  // The frames carry level x D, the pictures the level.
  strip().opacity = 0.5f;
  take_quads();
  draw({9}, true, false);
  const auto quads = take_quads();
  ASSERT_EQ(quads.size(), 18u);
  EXPECT_EQ(quads[0].colour, 0x32FFFFFFu);   // 0.5 x 1 x 0.5 x 200
  EXPECT_EQ(quads[1].colour, 0x64FFFFFFu);   // 0.5 x 1 x 200
  EXPECT_EQ(quads[16].colour, 0x19FFFFFFu);  // 0.5 x 0.5 x 0.5 x 200
  EXPECT_EQ(quads[17].colour, 0x32FFFFFFu);
}

TEST_F(MenuStripTest, MarkersSpreadOnASharedEntry) {
  set_up(4);
  strip().opacity = 1.0f;
  for (int j = 0; j < 4; ++j) strip().last_cursor[j] = int32_t{-1};
  draw({5, 1, 5, 9});
  auto quads = take_quads();
  // Entries 1 and 5 in pass 2, then the markers: entry 1 player 1, entry 5
  // players 0 and 2.
  ASSERT_EQ(quads.size(), 18u + 3u);
  const Quad* m = &quads[18];
  EXPECT_EQ(m[0].frame, 0xE0073u);
  EXPECT_EQ(m[1].frame, 0xE0072u);
  EXPECT_EQ(m[2].frame, 0xE0074u);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(m[n].width, kFrameSize) << n;
    EXPECT_EQ(m[n].colour, 0xC8FFFFFFu) << n;
  }
  // A lone marker is centred on (X + 7, 533 - 40); shared ones take the
  // players' anchors: 0xA0 (right, bottom) and 0x80 (right, top).
  EXPECT_EQ(m[0].centre_x(), 157.0f);
  EXPECT_EQ(m[0].centre_y(), 493.0f);
  EXPECT_EQ(m[1].x + m[1].width, 557.0f);
  EXPECT_EQ(m[1].y + m[1].height, 493.0f);
  EXPECT_EQ(m[2].x + m[2].width, 557.0f);
  EXPECT_EQ(m[2].y, 493.0f);

  // Two players on one entry: players 0 and 1 take 0xA0 and 0x20 (left, bottom).
  set_up(2);
  draw({2, 2});
  quads = take_quads();
  ASSERT_EQ(quads.size(), 20u);
  EXPECT_EQ(quads[18].x + quads[18].width, 257.0f);
  EXPECT_EQ(quads[19].x, 257.0f);
  EXPECT_EQ(quads[19].y + quads[19].height, 493.0f);

  // Markers off: the cursors still lift their entries.
  draw({2, 2}, false, false);
  quads = take_quads();
  ASSERT_EQ(quads.size(), 18u);
  EXPECT_EQ(quads[16].width, kFrameSize * 3.0f * spring_value(2));
}

TEST_F(MenuStripTest, ANarrowScreenScalesHeightsAndTheMarkerLift) {
  put_u32(0x834A3250, 0);
  set_up(1);
  strip().opacity = 1.0f;
  strip().last_cursor[0] = 0;
  draw({0});
  const auto quads = take_quads();
  ASSERT_EQ(quads.size(), 19u);
  EXPECT_EQ(quads[0].width, kFrameSize * 2.0f);
  EXPECT_EQ(quads[0].height, kFrameSize * 2.0f * 0.75f);
  EXPECT_EQ(quads[16].height, kFrameSize * 3.0f * 0.75f);
  EXPECT_EQ(quads[18].centre_y(), 503.0f);  // 533 - trunc(0.75 x 40)
  EXPECT_EQ(quads[18].height, kFrameSize);  // markers keep the unit scale
}

}  // namespace
}  // namespace velra::test
