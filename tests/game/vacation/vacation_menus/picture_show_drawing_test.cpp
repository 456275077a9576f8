// The running picture show: the random corner points of the pictures'
// area, one picture's path point and fade, the frame strip's visible
// sprites, and the show's frame with its closing transition, end request,
// script stop and the index bytes of its pictures.
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "item_quad_probe.h"
#include "slideshow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTileTable = 0x82F00000, kDraw = 0x82500000, kReady = 0x82500004;
constexpr uint32_t kTileA = 0x83100000, kTileB = 0x83100020;
constexpr uint32_t kShow = 0x83100100, kShowTable = 0x82F00100;
constexpr uint32_t kNodes = 0x83DA32F8;  // the animator's two nodes, list at +136
constexpr uint32_t kScript = 0x83DA34DC;

struct Drawn {
  uint32_t tile, sprite, r5, index, anchor, colour;
  float x, y, w, h;
};

class PictureShowDrawingTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    put_u32(kTileTable + 12, kReady);
    put_u32(kTileTable + 36, kDraw);
    fake(kReady, [this](PPCContext& c, uint8_t*) {
      c.r3 = not_ready.count(guest::r32(c.r3)) != 0 ? 0 : 1;
    });
    fake(kDraw, [this](PPCContext& c, uint8_t* b) {
      drawn.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r8),
                       guest::r32(c.r9), guest::stack_arg<uint32_t>(c, b, 9),
                       static_cast<float>(c.f1), static_cast<float>(c.f2), static_cast<float>(c.f3),
                       static_cast<float>(c.f4)});
    });
    for (uint32_t o : {kTileA, kTileB, show::kFirstObject, show::kFrameObject})
      put_u32(o, kTileTable);
    put_u32(0x82E53ED8, 0x00370000);  // the frame sprite
    put_f32(0x82AB0B18, 320.0f);
    put_f32(0x82200E54, 180.0f);
    put_f32(0x82E71FE4, 0.02f);  // fade rate
    put_f32(0x83986CB8, 0.25f);  // base alpha
    put_f32(0x82194838, 1.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x82289470, 255.0f);
  }
  // A picture node: x = 100 + 40u + 8u^2 + 16u^3, y = 50 - 20u + 4u^2 + 8u^3.
  void node(uint32_t address, uint32_t tile, int32_t elapsed, int32_t duration) {
    put_u32(address, tile);
    const float xs[5] = {100, 0, 40, 8, 16}, ys[5] = {50, 0, -20, 4, 8};
    for (uint32_t k = 0; k < 5; ++k) {
      put_f32(address + 8 + 4 * k, xs[k]);
      put_f32(address + 28 + 4 * k, ys[k]);
    }
    put_u32(address + 48, static_cast<uint32_t>(duration));
    put_u32(address + 52, static_cast<uint32_t>(elapsed));
  }
  void draw(uint32_t address, uint8_t index) {
    ctx.r3 = address;
    ctx.r4 = index;
    sub_826C1A20(ctx, base);
  }
  std::set<uint32_t> not_ready;
  std::vector<Drawn> drawn;
};

TEST_F(PictureShowDrawingTest, CornerPointsLieInsideTheMarginsByTheDrawnLength) {
  put_f32(0x821E31A8, 1000.0f);  // narrow area width
  put_f32(0x823E7244, 1200.0f);  // wide
  put_f32(0x8228AD70, 600.0f);
  put_f32(0x82E53F40, 100.0f);  // left, right, top, bottom margins
  put_f32(0x82E53F44, 60.0f);
  put_f32(0x82E53F48, 40.0f);
  put_f32(0x82E53F4C, 20.0f);
  put_f32(0x821CE85C, 0.25f);  // a = inner width x 0.25
  put_f32(0x821CE4A4, 0.5f);   // b = a x 0.5
  put_f32(0x823EB99C, 0.5f);   // L = inner height x 0.5 + b
  put_f32(0x820BD90C, 2.0f);
  put_f64(0x823EB800, 8.0);  // the vertical length when r is below b
  put_f32(0x823E9434, 0.125f);
  for (uint32_t wide = 0; wide < 2; ++wide) {
    put_u32(0x834A3250, wide);
    const float width = wide ? 1200.0f : 1000.0f;
    const float iw = width - 100.0f - 60.0f, ih = 600.0f - 40.0f - 20.0f;
    const float a = iw * 0.25f, b = a * 0.5f, limit = ih * 0.5f + b;
    for (uint32_t corner = 0; corner < 5; ++corner) {
      for (uint32_t s = 1; s <= 6; ++s) {
        SCOPED_TRACE(wide * 100 + corner * 10 + s);
        seed(s);
        std::mt19937 mt(s);
        const float r = std::ldexp(1.0f, -32) * (static_cast<float>(mt()) * limit);
        const float dx = std::min(r * 2.0f, a) * 1.5f;
        const float dy = (r - b < 0.0f ? 8.0f : r - b) * 0.75f;
        const float xs[5] = {100 + dx, 100 + iw - dx, 100 + iw - dx, 100 + dx, 0.125f};
        const float ys[5] = {40 + dy, 40 + dy, 40 + ih - dy, 40 + ih - dy, 0.125f};
        ctx.r3 = corner == 4 ? 7 : corner;
        ctx.f1 = 0.75;  // vertical
        ctx.f2 = 1.5;   // horizontal
        sub_826C18A0(ctx, base);
        uint32_t hi = static_cast<uint32_t>(ctx.r3 >> 32), lo = guest::r32(ctx.r3);
        float x, y;
        std::memcpy(&x, &hi, 4);
        std::memcpy(&y, &lo, 4);
        EXPECT_EQ(x, xs[corner]);
        EXPECT_EQ(y, ys[corner]);
      }
    }
  }
}

TEST_F(PictureShowDrawingTest, PictureDrawsAtItsPathPointWithItsFade) {
  struct Case {
    int32_t elapsed, duration;
    float rate;
    uint32_t opacity;
  };
  // Base alpha 0.25; the fade's top (the double at 0x823EB870) is 0.5.
  put_f64(0x823EB870, 0.5);
  const Case cases[] = {
      {16, 64, 0.03125f, 159},  // w 0.5: 0.25 + 0.75 x 0.5 = 0.625, x 255 truncated
      {8, 64, 0.03125f, 111},   // w the smaller of 0.25 and 1.75: 0.4375
      {56, 64, 0.03125f, 111},  // and of 1.75 and 0.25
      {0, 64, 0.03125f, 63},    // at either end the base alpha
      {64, 64, 0.03125f, 63},  {70, 64, 0.03125f, 63},  // past the end: w below 0 reads 0
      {48, 64, 0.0625f, 159},                           // w 1 reaches the top: 0.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed * 100 + c.opacity);
    drawn.clear();
    put_f32(0x82E71FE4, c.rate);
    node(kNodes, kTileA, c.elapsed, c.duration);
    draw(kNodes, 0xFE);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].colour, c.opacity << 24 | 0xFFFFFFu);
    EXPECT_EQ(drawn[0].tile, kTileA);
    EXPECT_EQ(drawn[0].sprite, 0x00370000u);
    EXPECT_EQ(drawn[0].r5, 0u);
    EXPECT_EQ(drawn[0].index & 0xFF, 0xFEu);
    EXPECT_EQ(drawn[0].anchor, 80u);
    EXPECT_EQ(drawn[0].w, 320.0f);
    EXPECT_EQ(drawn[0].h, 180.0f);
  }
  drawn.clear();
  node(kNodes, kTileA, 30, 60);  // u = 0.5
  draw(kNodes, 0);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].x, 124.0f);
  EXPECT_EQ(drawn[0].y, 42.0f);
  // No tile, a tile not ready or the frame sprite's object not ready: nothing.
  drawn.clear();
  node(kNodes, 0, 30, 60);
  draw(kNodes, 0);
  node(kNodes, kTileA, 30, 60);
  not_ready = {kTileA};
  draw(kNodes, 0);
  not_ready = {show::kFirstObject};
  draw(kNodes, 0);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(PictureShowDrawingTest, StripDrawsTheSpritesThatOverlapTheScreen) {
  set_up_item_quad_probe_list(base);
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  put_u32(0x82C04090 + 4 * 0x53, 0x82F10000);
  for (uint32_t k = 0; k < 19; ++k) {
    put_u16(0x82F10000 + 12 * k + 2, 0);
    put_u16(0x82F10000 + 12 * k + 6, 100);  // each sprite 100 wide
    put_f32(0x83973BF0 + 4 * k, -250.0f + 100.0f * static_cast<float>(k));
  }
  put_u32(0x83973BF0 + 76, 20);  // clock 20
  put_f32(0x82200274, 2.5f);     // scrolled by 50: sprite k at -200 + 100k
  put_f32(0x821CE034, 0.0f);     // the left edge
  ctx.r3 = 0x83973BF0;
  sub_826C2CB8(ctx, base);
  std::vector<uint32_t> ids;
  ItemSubmitProbe probe;
  probe.drain(base, [&](uint32_t, PPCContext& v) { ids.push_back(u32(guest::r32(v.r3) + 4)); });
  // Sprite 1 ends at 0 (not beyond the edge); sprites 2 to 14 start below 1280.
  std::vector<uint32_t> expected;
  for (uint32_t k = 2; k <= 14; ++k) expected.push_back(0x530000 + k);
  EXPECT_EQ(ids, expected);
  // Nothing while the frame object is not ready.
  not_ready = {show::kFrameObject};
  ctx.r3 = 0x83973BF0;
  sub_826C2CB8(ctx, base);
  ids.clear();
  probe.drain(base, [&](uint32_t, PPCContext& v) { ids.push_back(u32(guest::r32(v.r3) + 4)); });
  EXPECT_TRUE(ids.empty());
}

class PictureShowFrameTest : public PictureShowDrawingTest {
 protected:
  void SetUp() override {
    PictureShowDrawingTest::SetUp();
    put_u32(kShow, kShowTable);
    put_u32(kShowTable + 4, 0x82500010);
    fake(0x82500010, [this](PPCContext& c, uint8_t*) { states.push_back(guest::r32(c.r4)); });
    put_u32(kNodes + 284, 35);         // no spawn times left
    put_u32(0x82E53F30, 100);          // the show's duration
    put_u32(0x833BC7B0, 1);            // the transition item fading
    put_u8(0x833BC72C, 0x1);           // and its owner active
    not_ready = {show::kFrameObject};  // no strip
  }
  uint32_t frame(int32_t clock, uint32_t status) {
    put_u32(kShow + 16, static_cast<uint32_t>(clock));
    put_u32(kNodes + 480, static_cast<uint32_t>(clock));  // the animator's clock: no ageing
    put_u32(kShow + 12, status);
    ctx.r3 = kShow;
    sub_826C3EF0(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<uint32_t> states;
};

TEST_F(PictureShowFrameTest, ClosingStartsOnTheFrameThatReachesTheDurationOrOnAnEndRequest) {
  struct Case {
    int32_t clock;
    uint32_t status, after;
  };
  const Case cases[] = {
      {99, 0x4, 0x4},
      {100, 0x4, 0x4 | 0x800 | 0x20},
      {5, 0x4 | 0x2000, 0x4 | 0x2000 | 0x800 | 0x20},
      {5, 0x4 | 0x800 | 0x20, 0x4 | 0x800 | 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock * 0x10000 + c.status);
    EXPECT_EQ(frame(c.clock, c.status), 0u);
    EXPECT_EQ(u32(kShow + 12), c.after);
    EXPECT_EQ(u32(kShow + 16), static_cast<uint32_t>(c.clock + 1));
    EXPECT_EQ(u32(0x83973BF0 + 76), static_cast<uint32_t>(c.clock));
    EXPECT_TRUE(states.empty());
  }
  // The closing transition is display item 0 in style 18; it is over once
  // the item holds or has ended.
  put_u32(0x833BC7B0, 4);
  frame(120, 0x4 | 0x800 | 0x20);
  EXPECT_EQ(u32(kShow + 12), 0x4u | 0x800 | 0x20 | 0x9000);
}

TEST_F(PictureShowFrameTest, FinishedClosingStopsTheScriptAndAsksForTheUnload) {
  for (uint32_t script : {5u, 4u}) {
    SCOPED_TRACE(script);
    states.clear();
    put_u32(kScript, script);
    put_u32(0x834A3258 + 28 * 3, 0x3);  // the script task, in use and suspended
    put_u8(0x833B74B1, 1);
    frame(150, 0x4 | 0x800 | 0x20 | 0x9000);
    EXPECT_EQ(u32(kScript), 6u);
    EXPECT_EQ(states, std::vector<uint32_t>{5});
    // (The interpreter's stop then lets the script task go.)
    EXPECT_EQ(u8(0x833B74B1), script == 5 ? 0u : 1u);
  }
}

TEST_F(PictureShowFrameTest, FirstFrameStartsTheScriptAndLoadingEndsWithTheSequence) {
  put_u32(kScript, 3);
  put_u32(kScript + 4, 1);
  put_u32(kScript + 8, 1);
  put_u32(0x83DA34F8, 1);  // the load sequence, done
  put_u32(0x83DA34F8 + 4, 3);
  put_u8(kShow + 4, 1);
  frame(0, 0);
  EXPECT_EQ(u8(kShow + 4), 0u);
  EXPECT_EQ(u32(kShow + 12), 0x200u | 0x4u);
  EXPECT_EQ(u32(kScript), 4u);
  EXPECT_EQ(u8(0x833BC7AC + 24), 1u);  // the transition item's variant
}

TEST_F(PictureShowFrameTest, APictureNotReadyStillTakesItsIndex) {
  node(kNodes, kTileA, 10, 60);
  node(kNodes + 64, kTileB, 10, 60);
  put_u32(kNodes + 60, kNodes + 64);
  put_u32(kNodes + 64 + 56, kNodes);
  put_u32(kNodes + 136, kNodes);
  put_u32(kNodes + 140, kNodes + 64);
  put_u8(0x82E53F50, 0x7F);
  not_ready.insert(kTileA);
  frame(0, 0x4);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].tile, kTileB);
  EXPECT_EQ(drawn[0].index & 0xFF, 0x80u);  // 127 + 1 as a signed byte
}

}  // namespace
}  // namespace velra::test
