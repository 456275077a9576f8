// The line-object scene's effect cues: effect 85 from point A along A - B at
// truncated cut frames 437 and 449, from point C along C - D at 479 and 490,
// once per call, with no memory of earlier calls.
#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

class LineObjectCueTest : public LineObjectCallsFixture {};

TEST_F(LineObjectCueTest, FramesSpawnTheirPairOnEveryCall) {
  constexpr uint32_t kPoints = 0x833B74B8;
  const float a[3] = {1, 2, 3}, b[3] = {0.5f, 2, 1}, c[3] = {7, 8, 9}, d[3] = {7, 6, 9};
  for (int i = 0; i < 3; ++i) {
    put_f32(kPoints + 160 + 4 * i, a[i]);
    put_f32(kPoints + 176 + 4 * i, b[i]);
    put_f32(kPoints + 352 + 4 * i, c[i]);
    put_f32(kPoints + 368 + 4 * i, d[i]);
  }
  std::vector<std::string> spawns;
  fake(0x82672E40, [&](PPCContext& ctx_, uint8_t*) {
    spawns.push_back(
        fmt::format("{} {} ({} {} {} {}) ({} {} {} {})", guest::r32(ctx_.r3), ctx_.f1,
                    guest::v128_element(ctx_.v[1], 0), guest::v128_element(ctx_.v[1], 1),
                    guest::v128_element(ctx_.v[1], 2), guest::v128_element(ctx_.v[1], 3),
                    guest::v128_element(ctx_.v[2], 0), guest::v128_element(ctx_.v[2], 1),
                    guest::v128_element(ctx_.v[2], 2), guest::v128_element(ctx_.v[2], 3)));
  });
  const std::string from_a = "85 1 (1 2 3 0) (0.5 0 2 0)", from_c = "85 1 (7 8 9 0) (0 2 0 0)";
  struct Case {
    float frame;
    std::vector<std::string> expected;
  };
  const Case cases[] = {{437.9f, {from_a}}, {438.0f, {}},       {449.0f, {from_a}},
                        {479.5f, {from_c}}, {490.0f, {from_c}}, {-437.0f, {}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.frame);
    put_f32(0x833B4C84, k.frame);
    spawns.clear();
    sub_82623218(ctx, base);
    EXPECT_EQ(spawns, k.expected);
  }
  spawns.clear();
  put_f32(0x833B4C84, 437.0f);
  sub_82623218(ctx, base);
  sub_82623218(ctx, base);
  EXPECT_EQ(spawns.size(), 2u);
}

}  // namespace
}  // namespace velra::test
