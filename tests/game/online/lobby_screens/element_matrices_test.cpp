// The online elements: the placed and the spinning element's world matrix,
// the element address walk of the segmented tables, and the render-state
// wrappers.
#include <array>
#include <bit>
#include <cmath>

#include "core/engine/render_context.h"
#include "online_screen_fixture.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

using Mat = std::array<float, 16>;

constexpr uint32_t kResult = 0x83E66000, kElement = 0x83E66100, kAnchor = 0x83E66200,
                   kAttach = 0x83E66300;

class ElementMatricesTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    put_f32(0x82063DE0, 1.0f);   // S's z and the unit scale
    put_f32(0x823EB9AC, 0.25f);  // radians per yaw step
    put_f32(0x820BD90C, 0.5f);   // radians per spin step
    // The rotation builders' sine: the reduced angle r and 1 - r^2 / 2.
    put_f32(0x823EB950, static_cast<float>(1 / (2 * 3.14159265358979)));
    put_f32(0x821E0854, static_cast<float>(2 * 3.14159265358979));
    put_f32(0x820502A0, 1.0f);
    put_f32(0x820502D0, 1.0f);
    put_f32(0x820502D4, -0.5f);
  }
  // The builders' own sine and cosine of an angle.
  std::pair<float, float> sine_cosine(float angle) {
    constexpr uint32_t kSine = 0x83E66800, kCosine = 0x83E66804;
    ctx.f1 = angle;
    ctx.r3 = kSine;
    ctx.r4 = kCosine;
    sub_82417BF8(ctx, base);
    return {f32(kSine), f32(kCosine)};
  }
  // M by value: slots 3 to 7 in r6..r10, 8 to 10 in the caller's frame.
  void pass_matrix(const Mat& m) {
    for (uint32_t n = 0; n < 8; ++n) {
      const uint64_t word =
          uint64_t{std::bit_cast<uint32_t>(m[2 * n])} << 32 | std::bit_cast<uint32_t>(m[2 * n + 1]);
      if (n < 5) {
        (&ctx.r6)[n] = word;
      } else {
        guest::set_stack_arg(base, guest::r32(ctx.r1), 3 + n, word);
      }
    }
  }
  Mat result() const {
    Mat m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(kResult + 4 * i);
    return m;
  }
  static Mat mul(const Mat& a, const Mat& b) {
    Mat out{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) out[4 * i + j] += a[4 * i + k] * b[4 * k + j];
    return out;
  }
  static Mat translate(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  }
  static void expect_near(const Mat& got, const Mat& want) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "entry " << i;
  }
};

TEST_F(ElementMatricesTest, PlacedElementTurnsItsAttachmentByTheAnchorsYaw) {
  // Yaw 4 steps = 1 radian about Y; attachment offset (2, 0, 1) turned,
  // plus the anchor's position; own offset + attachment offset in row 3 of S.
  put_u32(kElement + 32, kAnchor);
  put_u32(kElement + 36, kAttach);
  put_f32(kElement + 40, 3.0f);
  for (uint32_t k = 0; k < 3; ++k) {
    put_f32(kElement + 16 + 4 * k, 0.5f * (k + 1));
    put_f32(kAttach + 16 + 4 * k, 10.0f * (k + 1));
    put_f32(kAnchor + 24 + 4 * k, 100.0f * (k + 1));
  }
  put_u32(kAnchor + 16, 4);
  put_f32(kAttach + 0, 2.0f);
  put_f32(kAttach + 8, 1.0f);
  const Mat m = translate(7, 8, 9);
  pass_matrix(m);
  ctx.r3 = kResult;
  ctx.r4 = kElement;
  sub_82566948(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kResult);
  const auto [s, c] = sine_cosine(1.0f);
  ASSERT_GT(s, 0.5f);
  ASSERT_GT(c, 0.1f);
  // Row vector (2, 0, 1) x R_y: (2c + s, 0, -2s + c).
  const Mat t = translate(2 * c + s + 100, 200, -2 * s + c + 300);
  const Mat scale{3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 10.5f, 21, 31.5f, 1};
  expect_near(result(), mul(mul(scale, m), t));
}

TEST_F(ElementMatricesTest, PlacedElementWithIdentityAndNoTurnIsItsScaleAtTheAnchor) {
  put_u32(kElement + 32, kAnchor);
  put_u32(kElement + 36, kAttach);
  put_f32(kElement + 40, 2.0f);
  for (uint32_t k = 0; k < 3; ++k) put_f32(kAnchor + 24 + 4 * k, 5.0f + k);
  pass_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  ctx.r3 = kResult;
  ctx.r4 = kElement;
  sub_82566948(ctx, base);
  expect_near(result(), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
}

TEST_F(ElementMatricesTest, SpinningElementTurnsAndDriftsByItsStep) {
  put_f32(kElement + 48, 2.0f);
  for (uint32_t k = 0; k < 3; ++k) {
    put_f32(kElement + 16 + 4 * k, 1.0f + k);      // q
    put_f32(kElement + 32 + 4 * k, 10.0f * k);     // p0
    put_f32(0x821E3630 + 4 * k, 0.25f * (k + 1));  // drift per step
  }
  const Mat m = translate(3, 4, 5);
  for (int32_t n : {0, 2}) {
    SCOPED_TRACE(n);
    pass_matrix(m);
    ctx.r3 = kResult;
    ctx.r4 = kElement;
    ctx.r5 = guest::sign_extend(n);
    sub_82567330(ctx, base);
    const auto [s, c] = sine_cosine(0.5f * n);
    const Mat r{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Mat scale{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0.25f * n, 10 + 0.5f * n, 20 + 0.75f * n,
                    1};
    expect_near(result(), mul(mul(mul(r, scale), m), translate(1, 2, 3)));
  }
}

TEST_F(ElementMatricesTest, ElementAddressWalksSegmentsWhileTheIndexExceedsTheirSize) {
  constexpr uint32_t kHolder = 0x83E67000, kTableRecord = 0x83E67100, kSegments = 0x83E67200;
  put_u32(kHolder + 36, kTableRecord);
  put_u32(kTableRecord + 32, 0x40000000);
  put_u32(kTableRecord + 40, 9);  // elements
  put_u32(kTableRecord + 44, kSegments);
  const uint32_t segments[][2] = {{0x100, 3}, {0x200, 4}, {0x300, 2}};
  for (uint32_t k = 0; k < 3; ++k) {
    put_u32(kSegments + 8 * k, segments[k][0]);
    put_u32(kSegments + 8 * k + 4, segments[k][1]);
  }
  struct Case {
    int32_t index;
    uint32_t offset;
  };
  // 3 equals the first size: it stays there; 4 goes on (4 - 3 = 1);
  // 8 - 3 = 5 > 4: the third; past the count clamps to 8.
  const Case cases[] = {{0, 0x100}, {3, 0x100}, {4, 0x200}, {7, 0x200}, {8, 0x300}, {50, 0x300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(run(sub_82566DA0, kHolder, guest::sign_extend(c.index)), 0x40000000u + c.offset);
  }
  EXPECT_EQ(run(sub_82566938, kHolder), 9u);
  EXPECT_EQ(run(sub_82566EB8, kHolder), 0u) << "no table record at +32";
  // Empty segments cannot walk the index on for ever: the walk ends at the
  // ninth entry, the last that nine elements can need.
  for (uint32_t k = 0; k < 3; ++k) put_u32(kSegments + 8 * k + 4, 0);
  put_u32(kSegments + 8 * 8, 0x900);
  EXPECT_EQ(run(sub_82566DA0, kHolder, 5), 0x40000000u + 0x900);
}

TEST_F(ElementMatricesTest, WrappersSetTheirStatesInOrderAndForwardOrAnswer) {
  namespace eng = game::engine;
  auto& rc = guest::at<eng::RenderContext>(base, eng::kRenderContext);
  for (uint32_t i = 0; i < 3; ++i) put_u32(eng::kRenderStateTable + 12 * i + 8, 1);
  rc.tracking = 1;
  constexpr uint32_t kWrapper = 0x83E67400;
  EXPECT_EQ(run(sub_82567868, kWrapper), 1u) << "nothing wrapped";
  EXPECT_EQ(rc.state_change_count.get(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(eng::kRenderContext + 80 + 4 * i), i);

  // A wrapped object answers through its slot 4 or 5 with r4 unchanged.
  constexpr uint32_t kWrapped = 0x83E67500;
  make_object(kWrapped);
  put_u32(kWrapper + 4, kWrapped);
  slot_answers[{kWrapped, 5}] = 77;
  put_u32(kTable + 20, kSlotCode + 20);
  fake(kSlotCode + 20, [this](PPCContext& c, uint8_t*) {
    slot_calls.push_back({guest::r32(c.r3), 5, c.r4});
    c.r3 = 77;
  });
  EXPECT_EQ(run(sub_825677F8, kWrapper, 0x1234), 77u);
  ASSERT_EQ(calls_of(5).size(), 1u);
  EXPECT_EQ(calls_of(5)[0].object, kWrapped);
  EXPECT_EQ(calls_of(5)[0].r4, 0x1234u);
}

}  // namespace
}  // namespace velra::test
