// The jointed-rig and line-object scenes' fading props and the jointed-rig
// scene's fixed props: the fade command with the record's value and its
// envelope, the lookup routine of each class, the exhausted scratch ring,
// and the marks of the fixed props around their draw; and the envelope's
// rounding.
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kFadeScene = 0x83ED9000;
constexpr uint32_t kFadeProps = 0x83EDA000;
constexpr uint32_t kFadeFakes = 0x82500800;

// The open and draw steps are replaced by recorders. The draw recorder captures the prop's fields
// and its command chain at the moment of the call, because the fixed props' fields are changed
// around the draw and can't be read back afterwards.
class RigFadeTest : public DrawObjectFixture {
 protected:
  std::vector<std::string> calls;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    put_u32(kFadeScene + 4, kFadeProps);
    fake(0x825B49E8, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("open {:X}", guest::r32(c.r3)));
    });
    fake(0x825B3F78, [this](PPCContext& c, uint8_t* b) {
      const uint32_t prop = guest::r32(c.r3);
      std::string s = fmt::format("draw {:X} v{} w{} f{}", prop, guest::load_u16(b, prop + 8),
                                  guest::load_u32(b, prop + 12), guest::load_u32(b, prop + 28));
      // r4 points to the head of a linked list. Each node has its class word at offset 0, the next
      // node at 4 and two arguments at 8 and 12; a zero link ends the list.
      for (uint32_t n = guest::load_u32(b, guest::r32(c.r4)); n != 0; n = guest::load_u32(b, n + 4))
        s += fmt::format(" [{:X} {:X} {:X}]", guest::load_u32(b, n), guest::load_u32(b, n + 8),
                         guest::load_u32(b, n + 12));
      calls.push_back(s);
    });
  }
};

TEST_F(RigFadeTest, EachFadeRecordsPropIsDrawnWithItsValueAndEnvelope) {
  // Both scenes use the same record layout, 48 bytes with the value at offset 12 and the prop
  // index at 40, so one body covers both and only the walk, table and lookup routine differ.
  struct Case {
    PPCFunc* walk;
    uint32_t records, lookup;
  } cases[] = {{sub_82615088, 0x82B78D40, 0x82613628}, {sub_82622330, 0x82B779F0, 0x826206B0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{:X}", c.records));
    calls.clear();
    for (uint32_t k = 0; k < 6; ++k) {
      put_u32(c.records + 48 * k + 40, 10 + k);
      put_u32(c.records + 48 * k + 12, 0x100 + k);
    }
    fake(0x82614FC0, [this](PPCContext& ctx2, uint8_t*) {
      calls.push_back(fmt::format("envelope {:X}", guest::r32(ctx2.r3)));
      ctx2.f1 = 0.5;
    });
    // The variant 4 written here reappears as v4 in the draw entry, which proves that the lookup
    // ran before the draw.
    fake(c.lookup, [this](PPCContext& ctx2, uint8_t* b) {
      EXPECT_EQ(guest::r32(ctx2.r4), 1u);
      guest::store_u16(b, guest::r32(ctx2.r3) + 8, 4);
    });
    ctx.r3 = kFadeScene;
    c.walk(ctx, base);
    // Six records with three entries each: open, envelope, draw.
    ASSERT_EQ(calls.size(), 18u);
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t prop = kFadeProps + 40 * (10 + k);
      EXPECT_EQ(calls[3 * k], fmt::format("open {:X}", prop));
      EXPECT_EQ(calls[3 * k + 1], fmt::format("envelope {:X}", c.records + 48 * k));
      EXPECT_EQ(calls[3 * k + 2].substr(0, calls[3 * k + 2].find(" [")),
                fmt::format("draw {:X} v4 w0 f0", prop));
      // The last argument is the envelope's result as raw bits: 3F000000 is 0.5 in single
      // precision. The search accepts the command anywhere in the chain.
      EXPECT_NE(calls[3 * k + 2].find(fmt::format("[823C1458 {:X} 3F000000]", 0x100 + k)),
                std::string::npos)
          << calls[3 * k + 2];
    }
  }
  // An exhausted ring: no envelope and no fade command, the prop drawn all the same.
  calls.clear();
  // A null result stands for the exhausted ring. Each record then gives only open and draw, so 6 x
  // 2 = 12 entries.
  fake(
      0x8275A6E0, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  ctx.r3 = kFadeScene;
  sub_82615088(ctx, base);
  ASSERT_EQ(calls.size(), 12u);
  EXPECT_EQ(calls[1], fmt::format("draw {:X} v4 w0 f0", kFadeProps + 400));
}

TEST_F(RigFadeTest, FixedPropsAreDrawnMarkedWithTheSceneCommandAndLeftUnmarked) {
  std::vector<std::string> marks;
  fake(0x825B4D90, [&](PPCContext& c, uint8_t*) {
    marks.push_back(fmt::format("{:X} {} {}", guest::r32(c.r3), guest::r32(c.r4),
                                static_cast<int32_t>(guest::r32(c.r5))));
  });
  // Nonzero starting values make each change visible. The draw must see variant 2, word 0 and
  // flags 17, which is 0x10 with the lowest bit added; afterwards variant and word are 0 and the
  // flags are back to 0x10.
  for (const uint32_t prop : {0x82E4C7E8u, 0x82E4C810u}) {
    put_u16(prop + 8, 7);
    put_u32(prop + 12, 7);
    put_u32(prop + 28, 0x10);
  }
  ctx.r3 = kFadeScene;
  sub_82613E88(ctx, base);
  EXPECT_EQ(
      calls,
      (std::vector<std::string>{
          "open 82E4C7E8", fmt::format("draw 82E4C7E8 v2 w0 f17 [823C1434 {:X} 0]", kFadeScene),
          "open 82E4C810", fmt::format("draw 82E4C810 v2 w0 f17 [823C1434 {:X} 0]", kFadeScene)}));
  // Each prop is marked with 1 and then unmarked with 0 before the next prop begins.
  EXPECT_EQ(marks, (std::vector<std::string>{"82E4C7E8 1 -1", "82E4C7E8 0 -1", "82E4C810 1 -1",
                                             "82E4C810 0 -1"}));
  for (const uint32_t prop : {0x82E4C7E8u, 0x82E4C810u}) {
    EXPECT_EQ(u16(prop + 8), 0u);
    EXPECT_EQ(u32(prop + 12), 0u);
    EXPECT_EQ(u32(prop + 28), 0x10u);
  }
  // Without scratch memory the props are still drawn marked, camera command alone.
  calls.clear();
  fake(
      0x8275A6E0, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  ctx.r3 = kFadeScene;
  sub_82613E88(ctx, base);
  EXPECT_EQ(calls[1], "draw 82E4C7E8 v2 w0 f17");
}

TEST_F(RigFadeTest, TheEnvelopeRoundsEachStepToSinglePrecision) {
  constexpr uint32_t kRecord = 0x83EDB000;
  // w is pi rounded to single precision, so the angles run from -pi through 0 to pi.
  const float w = 3.14159274f, half = 0.5f, one = 1.0f;
  put_f32(0x821CE398, half);
  put_f32(0x82064320, w);
  put_f32(0x82063DE0, one);
  put_f32(0x823E9434, 0.0f);
  // The record holds the peak 0.7 at offset 0, the end of the rise at 24, the start of the fall at
  // 28 and its end at 32; the current position is at 44.
  put_f32(kRecord, 0.7f);
  put_f32(kRecord + 24, 3.0f);
  put_f32(kRecord + 28, 5.0f);
  put_f32(kRecord + 32, 12.0f);
  // A raised cosine: angle 0 gives the full 0.7, and -pi or pi gives 0. The cosine is taken in
  // double precision and rounded to float before the sum.
  auto expected = [&](float a) {
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    return half * (0.7f * (c + one));
  };
  struct Case {
    // The position 1 is a third of the rise, so the angle is -2 pi / 3 and the value 0.5 x 0.7 x
    // 0.5 = 0.175. Position 7 is 2 of 7 into the fall, about 0.568. The fractions multiply by a
    // rounded reciprocal, and the rise uses a fused multiply-add with a single rounding.
    float p, a;
  } cases[] = {
      {1.0f, guest::fma(w, 1.0f * (1.0f / 3.0f), -w)},
      {3.0f, 0.0f},  // the end of the rise holds
      {7.0f, w * (2.0f * (1.0f / 7.0f))},
      {12.0f, w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    put_f32(kRecord + 44, c.p);
    ctx.r3 = kRecord;
    sub_82614FC0(ctx, base);
    EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), expected(c.a));
  }
}

}  // namespace
}  // namespace velra::test
