// Screen transitions: the pick of the next effect, the per-frame step with
// its capture, countdown and renderer, and the renderers' geometry.
#include <random>
#include <set>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "sound/archive_movie_client/screen_transitions.h"

namespace velra::test {
namespace {

using namespace velra::game::screen_transitions;

constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kDevice = 0x83E00000;
constexpr uint32_t kCommands = 0x83E10000;
constexpr uint32_t kFakeRenderer = 0x82A79200;
constexpr uint32_t kCapture = 0x83E30000;

class TransitionStateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EC090, 1.0f / 4294967296.0f);  // raw word to the unit interval
    ctx.r3 = kEngineRandom;
    ctx.r4 = 5489;
    sub_824707C0(ctx, base);
    put_u32(0x83DC4EE8 + 72, kDevice);
    put_u32(0x83DC4F30, kDevice);
    put_u32(kCaptureTexture, kCapture);
    auto& device = guest::at<platform::d3d::GpuDevice>(base, kDevice);
    device.command_reset = kCommands;
    device.command_write = kCommands;
    device.command_limit = kCommands + 0x4000;
  }
  ScreenTransition& state() { return transition(base); }
};

TEST_F(TransitionStateTest, PickNeverRepeatsTheLastEffect) {
  for (const int32_t current : {4, 0, 6}) {
    SCOPED_TRACE(current);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
      state().current = current;
      sub_826B2978(ctx, base);
      seen.insert(state().next);
    }
    std::set<int32_t> others{0, 1, 4, 6};
    others.erase(current);
    EXPECT_EQ(seen, others);
  }
  std::set<int32_t> first;
  for (int i = 0; i < 200; ++i) {
    state().current = -1;
    sub_826B2978(ctx, base);
    first.insert(state().next);
  }
  EXPECT_EQ(first, (std::set<int32_t>{0, 1, 4, 6})) << "after start-up any pick stands";
}

// A generator that keeps giving the effect that ran last is followed for 64
// draws only; then the first list entry that differs is taken. With a scale
// of 0 every draw is index 0 (effect 0): the pick ends at effect 1, and the
// engine's generator stands at its 65th word.
TEST_F(TransitionStateTest, AStuckGeneratorEndsThePickAfterSixtyFourDraws) {
  put_f32(0x823EC090, 0.0f);
  state().current = 0;
  sub_826B2978(ctx, base);
  EXPECT_EQ(state().next, 1);
  sub_8273FA10(ctx, base);  // the next raw word
  std::mt19937 reference(5489);
  reference.discard(64);
  EXPECT_EQ(guest::r32(ctx.r3), reference());
}

TEST_F(TransitionStateTest, StepCapturesCountsDownAndRunsTheRenderer) {
  std::vector<int32_t> seen;  // countdowns the renderer saw
  fake(kFakeRenderer, [&](PPCContext&, uint8_t* b) { seen.push_back(transition(b).countdown); });
  struct Case {
    int32_t countdown, total;
    uint8_t paused;
    int32_t next;
    size_t captures;
    std::vector<int32_t> drawn;
    int32_t after, current;
  } cases[] = {
      {1, 1, 0, 6, 1, {0}, 0, 6},   // capture and the only frame in one step
      {5, 5, 0, 4, 1, {4}, 4, -1},  // first frame
      {3, 5, 1, 4, 0, {3}, 3, -1},  // paused: the same frame again, no capture
      {2, 5, 0, 1, 0, {1}, 1, -1}, {0, 5, 0, 1, 0, {}, 0, -1},  // idle
      {2, 5, 0, 9, 0, {}, 1, -1},                               // no such effect: nothing drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countdown);
    seen.clear();
    platform::d3d::CallLog().clear();
    state().countdown = c.countdown;
    state().total = c.total;
    state().current = -1;
    state().next = c.next;
    put_u8(kPauseByte, c.paused);
    if (c.next < 8) put_u32(kRendererTable + 4 * c.next, kFakeRenderer);
    sub_826B2890(ctx, base);
    const auto resolves = platform::d3d::CallLog().records("Resolve");
    EXPECT_EQ(resolves.size(), c.captures);
    if (!resolves.empty()) {
      EXPECT_EQ(resolves[0].args[3], kCapture);
    }
    EXPECT_EQ(seen, c.drawn);
    EXPECT_EQ(state().countdown, c.after);
    EXPECT_EQ(state().current, c.current);
  }
}

// The renderers' vertices over a 750 x 600 display with c0 = 0, c1 = 1,
// ch = 0.5, cm = -1, bands of 50 (x), 40 (y) and 30 (diagonal), and sprite
// texels t0 = 0, t1 = 16, t2 = 64 with ct = 1/64.
class TransitionRendererTest : public TransitionStateTest {
 protected:
  struct V {
    float x, y;
    uint32_t colour;
    float u, v;
  };
  void SetUp() override {
    TransitionStateTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x823EC0C8, 1.0f / 64.0f);
    put_f32(0x823EC7A4, 50.0f);
    put_f32(0x823EB98C, 40.0f);
    put_f32(0x8228939C, 30.0f);
    put_u32(0x83DC8680, 750);
    put_u32(0x83DC8684, 600);
    for (uint32_t f = 0; f < kSpriteFrames; ++f) {
      put_u32(kSpriteTable + 16 * f + 4, 0);
      put_u32(kSpriteTable + 16 * f + 8, 16);
      put_u32(kSpriteTable + 16 * f + 12, 64);
    }
  }
  // Runs a renderer at countdown / total and reads back its draws.
  std::vector<std::vector<V>> run(void (*renderer)(PPCContext&, uint8_t*), int32_t countdown,
                                  int32_t total) {
    platform::d3d::CallLog().clear();
    state().countdown = countdown;
    state().total = total;
    renderer(ctx, base);
    std::vector<std::vector<V>> draws;
    for (const auto& call : platform::d3d::CallLog().records("BeginVertices")) {
      std::vector<V> vertices;
      const uint32_t at = static_cast<uint32_t>(call.args[4]);
      for (uint32_t i = 0; i < call.args[2]; ++i) {
        const uint32_t v = at + 24 * i;
        vertices.push_back({f32(v), f32(v + 4), u32(v + 12), f32(v + 16), f32(v + 20)});
      }
      draws.push_back(vertices);
    }
    return draws;
  }
};

TEST_F(TransitionRendererTest, BandsMoveTheirEdgeAcrossTheScreen) {
  // q = 1/4, p = 3/4. Left to right: P = 1000 x 0.75 = 750, P0 = 700.
  // Right to left: P = 1000 x 0.25 = 250, P0 = 200. Top to bottom: P = 820 x
  // 0.75 = 615, P0 = 575. Bottom to top: P = 205, P0 = 165.
  struct Case {
    void (*renderer)(PPCContext&, uint8_t*);
    bool vertical;
    float p0, p;
    uint32_t first_colour;  // draw 1 at P0
  } cases[] = {
      {sub_826B2B20, false, 700.0f, 750.0f, 0x00FFFFFF},
      {sub_826B3290, false, 200.0f, 250.0f, 0xFFFFFFFF},
      {sub_826B39F8, true, 575.0f, 615.0f, 0x00FFFFFF},
      {sub_826B4188, true, 165.0f, 205.0f, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const auto draws = run(c.renderer, 1, 4);
    ASSERT_EQ(draws.size(), 4u);
    const float half = c.vertical ? 300.0f : 375.0f;
    auto clip = [&](float s) {
      return c.vertical ? -((s - half) * (1.0f / half)) : (s - half) * (1.0f / half);
    };
    const V& a = draws[0][0];
    EXPECT_EQ(c.vertical ? a.y : a.x, clip(c.p0));
    EXPECT_EQ(a.colour, c.first_colour);
    EXPECT_EQ(c.vertical ? a.v : a.u, c.p0 * (1.0f / (2 * half)));
    EXPECT_EQ(c.vertical ? a.x : a.y, c.vertical ? -1.0f : 1.0f);
    for (const auto& d : draws) ASSERT_EQ(d.size(), 4u);
  }
}

TEST_F(TransitionRendererTest, LastFrameLeavesNothingOfTheCaptureOnScreen) {
  // Countdown 0: the band members' edge is past the far side, the diagonal
  // line through the far corner.
  for (auto* renderer : {sub_826B2B20, sub_826B39F8}) {
    const auto draws = run(renderer, 0, 4);
    ASSERT_EQ(draws.size(), 4u);
    for (const V& v : draws[1]) {
      EXPECT_TRUE(v.x >= 1.0f || v.y <= -1.0f) << "draw 2 lies beyond the far edge";
    }
  }
  // Into the bottom-right corner at p = 1: d = -(hw + hh), so the inner
  // points sit on the corner (1, -1).
  const auto draws = run(sub_826B4910, 0, 4);
  ASSERT_EQ(draws.size(), 4u);
  ASSERT_EQ(draws[0].size(), 3u);
  for (const V& v : draws[0]) {
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, -1.0f);
  }
}

TEST_F(TransitionRendererTest, DiagonalsCrossTheirTwoEdges) {
  // p = 3/4, q = 1/4 over 750 x 600: hw = 375, hh = 300.
  // sub_826B4910 (p): d = (300 - 450) - (562.5 - 375) = -337.5.
  //   bottom edge xi = (-300 + 337.5) / 375 = 0.1, right edge yi = 37.5 / 300 = 0.125.
  // sub_826B5058 (q): d = (300 - 150) - (187.5 - 375) = 337.5.
  //   left edge yi = (337.5 - 375) / 300 = -0.125, top edge xi = -37.5 / 375 = -0.1.
  // sub_826B57A0 (p): d = (300 - 450) + (375 - 562.5) = -337.5.
  //   bottom edge xi = (-337.5 + 300) / 375 = -0.1, left edge yi = 37.5 / 300 = 0.125.
  struct Case {
    void (*renderer)(PPCContext&, uint8_t*);
    V first, second, corner;
  } cases[] = {
      {sub_826B4910, {0.1f, -1.0f}, {1.0f, 0.125f}, {1.0f, -1.0f, 0, 1.0f, 1.0f}},
      {sub_826B5058, {-1.0f, -0.125f}, {-0.1f, 1.0f}, {-1.0f, 1.0f, 0, 0.0f, 0.0f}},
      {sub_826B57A0, {-0.1f, -1.0f}, {-1.0f, 0.125f}, {-1.0f, -1.0f, 0, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    const auto draws = run(c.renderer, 1, 4);
    ASSERT_EQ(draws.size(), 4u);
    ASSERT_EQ(draws[0].size(), 3u);
    EXPECT_FLOAT_EQ(draws[0][0].x, c.first.x);
    EXPECT_FLOAT_EQ(draws[0][0].y, c.first.y);
    EXPECT_FLOAT_EQ(draws[0][1].x, c.second.x);
    EXPECT_FLOAT_EQ(draws[0][1].y, c.second.y);
    EXPECT_EQ(draws[0][2].x, c.corner.x);
    EXPECT_EQ(draws[0][2].y, c.corner.y);
    EXPECT_EQ(draws[0][2].u, c.corner.u);
    EXPECT_EQ(draws[0][2].v, c.corner.v);
    EXPECT_FLOAT_EQ(draws[0][0].u, c.first.x * 0.5f + 0.5f);
    EXPECT_EQ(draws[1][0].colour, 0x00FFFFFFu) << "outer line transparent";
    EXPECT_EQ(draws[1][2].colour, 0xFFFFFFFFu);
    EXPECT_EQ(draws[3][2].v, 1.0f) << "t2 x ct at the inner line";
  }
}

TEST_F(TransitionRendererTest, SpriteFrameAdvancesUnlessPausedAndNoSpaceEndsTheFrame) {
  put_u32(kSpriteFrame, 14);
  run(sub_826B2B20, 2, 4);
  EXPECT_EQ(u32(kSpriteFrame), 0u);
  put_u8(kPauseByte, 1);
  run(sub_826B2B20, 2, 4);
  EXPECT_EQ(u32(kSpriteFrame), 0u);
  auto& device = guest::at<platform::d3d::GpuDevice>(base, kDevice);
  device.command_reset = 0;  // no command buffer: begin answers 0
  const auto draws = run(sub_826B2B20, 2, 4);
  EXPECT_EQ(platform::d3d::CallLog().records("BeginVertices").size(), 1u)
      << "the first refused draw ends the frame";
}

}  // namespace
}  // namespace velra::test
