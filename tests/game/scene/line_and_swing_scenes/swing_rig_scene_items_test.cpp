// The swing-rig scene's draw: which of the 131 elements the loop draws, the
// highlight of element 89 for its draw alone, the order of the steps around
// the loop and their arguments, and the water surface's model draw with its
// ripple hook (or none when the scratch ring cannot give it).
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using guest::r32;

// Checks which elements the scene's loop hands to the element draw and in what state, and how the
// water surface is drawn. Both fixtures copy the halfword at +8, the flag at +28 and the marks
// while a draw is under way, because the highlight is taken off again before the routine returns.
// The first fixture fakes the water routine together with the other steps around the loop; the
// second runs that routine itself down to the model draw and looks at the command list that
// arrives there.
constexpr uint32_t kItemScene = 0x83E20000;
constexpr uint32_t kItemProps = 0x83E30000;
constexpr uint32_t kItemSkipTable = 0x82B78050;

class SwingRigItemDrawTest : public DrawObjectFixture {
 protected:
  struct Draw {
    uint32_t index;
    uint16_t variant;
    uint32_t flag;
    uint32_t marks;  // +56 of the model's first element record
    uint32_t r5;
    double f1;
  };
  std::vector<Draw> draws;
  std::vector<std::string> steps;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    put_u32(kItemScene + 4, kItemProps);
    for (uint32_t i = 0; i < 131; ++i) make_object(kItemProps + 40 * i);
    // Listed: 44, 108 (otherwise drawn), 130 and a duplicate 0; the rest 0.
    const uint32_t listed[] = {44, 108, 130, 0};
    // The table has 22 places and the unused ones hold 0, which is also an element number; element
    // 0 is not among the expected draws in any case.
    for (uint32_t k = 0; k < 22; ++k) put_u32(kItemSkipTable + 4 * k, k < 4 ? listed[k] : 0);
    put_f32(0x82063DE0, 1.5f);
    fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
      const uint32_t prop = r32(c.r3);
      draws.push_back({(prop - kItemProps) / 40, u16(prop + 8), u32(prop + 28) & 1,
                       u32(kElements + 56), r32(c.r5), c.f1});
    });
    const auto step = [this](const char* name) {
      return [this, name](PPCContext& c, uint8_t*) {
        steps.push_back(std::string(name) + " " + std::to_string(r32(c.r3)));
      };
    };
    fake(0x8261E8D8, step("rig"));
    fake(0x825A4798, step("animation"));
    fake(0x8261DE70, step("water"));
    fake(0x8261D950, step("queue"));
    fake(0x82543020, [this](PPCContext& c, uint8_t*) {
      const engine::Vec4 v = engine::vreg(c, 1);
      steps.push_back("flare " + std::to_string(v[0]) + " " + std::to_string(v[3]));
    });
    fake(0x82543C10, [this](PPCContext& c, uint8_t*) {
      steps.push_back("slots " + std::to_string(r32(c.r3)) + " " + std::to_string(r32(c.r4)) + " " +
                      std::to_string(r32(c.r5)) + " " + std::to_string(r32(c.r6)));
    });
    fake(0x825456D8, [this](PPCContext& c, uint8_t*) {
      steps.push_back("pass " + std::to_string(r32(c.r3)) + " " + std::to_string(r32(c.r5)) + " " +
                      std::to_string(r32(c.r6)) + " " + std::to_string(c.f1));
    });
  }
};

TEST_F(SwingRigItemDrawTest, LoopDrawsOnlyTheElementsTheSkipRulesLetThrough) {
  engine::store_vec4(base, 0x83C8C090, {2, 0, 0, 7});
  put_u32(0x83456708, 33);
  put_f32(0x82B9752C, 2.5f);
  ctx.r3 = kItemScene;
  // The 9 passed in here must not travel on: each draw is expected to get 0 in r5.
  ctx.r5 = 9;
  sub_8261C540(ctx, base);

  std::vector<uint32_t> want;
  // 43 to 103 without the listed 44 makes 60 draws, and 109 and 129 bring it to 62. The table
  // keeps out 108 and 130; the other gaps, such as 104 to 107, come from the loop's own rules.
  for (uint32_t i = 43; i <= 103; ++i)
    if (i != 44) want.push_back(i);
  want.insert(want.end(), {109, 129});
  std::vector<uint32_t> got;
  for (const Draw& d : draws) got.push_back(d.index);
  EXPECT_EQ(got, want);
  for (const Draw& d : draws) {
    EXPECT_EQ(d.r5, 0u);
    EXPECT_EQ(d.f1, 1.5);
    const bool highlighted = d.index == 89;
    EXPECT_EQ(d.variant, highlighted ? 2 : 1) << d.index;
    EXPECT_EQ(d.flag, highlighted ? 1u : 0u) << d.index;
    // Each draw reads the same marks word, so the 0 expected from element 90 on also shows that it
    // was cleared before the loop moved past 89.
    EXPECT_EQ(d.marks, highlighted ? 1u : 0u) << d.index;
  }
  // Element 89 ends idle with its marks cleared; the others keep variant 1.
  EXPECT_EQ(u16(kItemProps + 40 * 89 + 8), 0u);
  EXPECT_EQ(u32(kItemProps + 40 * 89 + 28), 0u);
  EXPECT_EQ(u32(kElements + 56), 0u);
  EXPECT_EQ(u16(kItemProps + 40 * 90 + 8), 1u);
  EXPECT_EQ(u16(kItemProps + 40 * 108 + 8), 0x20u);  // listed: untouched

  const std::string scene = std::to_string(kItemScene);
  // The 33 and 2.500000 are the words stored at the start of the test, and std::to_string prints
  // six decimals. Element draws go to a separate vector, so this list orders the steps among
  // themselves.
  EXPECT_EQ(steps,
            (std::vector<std::string>{
                "rig " + scene,
                "animation " + std::to_string(0x82E50F80),
                "water " + scene,
                "flare 2.000000 7.000000",
                "slots " + std::to_string(0x825A71B0) + " " + std::to_string(0x82B78188) + " 17 0",
                "pass " + std::to_string(0x82B78174) + " 33 0 2.500000",
                "queue " + scene,
            }));
}

class SwingRigWaterDrawTest : public DrawObjectFixture {
 protected:
  static constexpr uint32_t kSurface = 0x82E50350;
  struct Seen {
    uint32_t first, last;
    uint16_t variant;
    uint32_t flag, marks;
  };
  std::vector<Seen> seen;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    game::kScratchRing(base).capacity = 0x4000;
    make_object(kSurface);
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      const uint32_t list = r32(c.r4), prop = r32(c.r3);
      // Keeps both ends of the command list, which lets a test tell a single node from a longer
      // list.
      seen.push_back(
          {u32(list), u32(list + 4), u16(prop + 8), u32(prop + 28) & 1, u32(kElements + 56)});
      put_u32(prop + 36, 0);
    });
  }
};

TEST_F(SwingRigWaterDrawTest, SurfaceCarriesTheRippleHookAndIsHighlightedForItsModelDraw) {
  ctx.r3 = kItemScene;
  sub_8261DE70(ctx, base);
  // Calling back() on an empty vector is undefined, so a missing model draw has to end the test
  // here.
  ASSERT_FALSE(seen.empty());
  const Seen& s = seen.back();
  // The hook is appended behind the base command and is therefore found through the list's last
  // node.
  EXPECT_EQ(u32(s.last), 0x823C1540u);
  EXPECT_EQ(u32(s.last + 4), 0u);
  EXPECT_EQ(u32(s.last + 8), kItemScene);
  EXPECT_EQ(s.variant, 2u);
  EXPECT_EQ(s.flag, 1u);
  EXPECT_EQ(s.marks, 1u);
  // Read after the return: the surface is back to 0 here, while the values in s date from the
  // draw.
  EXPECT_EQ(u16(kSurface + 8), 0u);
  EXPECT_EQ(u32(kSurface + 12), 0u);
  EXPECT_EQ(u32(kSurface + 28), 0u);
  EXPECT_EQ(u32(kElements + 56), 0u);
}

TEST_F(SwingRigWaterDrawTest, NoHookIsAppendedWhenTheScratchRingGivesNone) {
  std::vector<uint32_t> takes;
  fake(0x8275A6E0, [&](PPCContext& c, uint8_t*) {
    takes.push_back(r32(c.r3));
    c.r3 = 0;
  });
  ctx.r3 = kItemScene;
  sub_8261DE70(ctx, base);
  // 12 bytes is one node of three words: class, next and scene. The single entry also shows that
  // the ring is not asked again after it gives 0.
  EXPECT_EQ(takes, std::vector<uint32_t>{12});
  ASSERT_FALSE(seen.empty());
  // The list holds the base command alone: no 0 node behind it.
  const Seen& s = seen.back();
  EXPECT_NE(s.first, 0u);
  EXPECT_EQ(s.first, s.last);
  EXPECT_NE(u32(s.last), 0x823C1540u);
  EXPECT_EQ(s.variant, 2u);
}

}  // namespace
}  // namespace velra::test
