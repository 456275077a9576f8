// The impact wobble deformer: its event-0 gate, the displacement and its x
// limit, the update's clamps, pause and stop limit, and the set-up's reset.
#include <bit>
#include <cmath>
#include <numbers>

#include "core/engine/shader_state.h"
#include "mesh_streams_test.h"

namespace velra::test {
namespace {

class ImpactWobbleTest : public MeshStreamsFixture {
 protected:
  static constexpr uint32_t kWobble = 0x83E60000, kParams = 0x83E60100;
  static constexpr uint32_t kClass = 0x823BFAD8;

  void SetUp() override {
    MeshStreamsFixture::SetUp();
    put_f32(0x82063DE0, 1.0f);   // K1
    put_f32(0x82064320, 0.5f);   // K2
    put_f32(0x820BD90C, 0.5f);   // K3
    put_f32(0x823EBE08, 1.0f);   // K4
    put_f32(0x821CE8EC, 1.0f);   // K5
    put_f32(0x8228B9A4, 1.0f);   // K6
    put_f32(0x82200B94, 10.0f);  // stop limit
    put_f32(0x823E9434, 0.0f);   // start time and w of the positions
    put_f64(0x823EB800, 0.25);   // low clamp
    put_f64(0x823EB870, 2.0);    // high clamp
    for (uint32_t l = 0; l < 4; ++l) put_f32(0x83C45030 + 4 * l, 4.0f);  // V
    put_f32(0x82050330 + 4, 2 * std::numbers::pi_v<float>);
    put_f32(0x82050330 + 12, 1 / (2 * std::numbers::pi_v<float>));
    double term = 1;
    for (int n = 1; n <= 11; ++n) {
      term = -term / ((2 * n - 1) * (2 * n));
      put_f32(0x820502D0 + 4 * n, static_cast<float>(term));
    }
    put_u32(kClass + 16, 0x825AA668);
    put_u32(kClass + 20, 0x825AADF0);
    put_u32(kClass + 24, 0x825AAEB0);
    put_u32(kWobble, kClass);
    put_f32(kParams, 0.0f);  // F: the cosine of the time stays 1
    put_f32(kParams + 4, 1.0f);
    add_mesh({2});
  }
  void set_vector(uint32_t at, std::array<float, 4> v) {
    for (int k = 0; k < 4; ++k) put_f32(at + 4 * k, v[k]);
  }
  std::array<float, 4> vector(uint32_t at) const {
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  }
  void set_up(uint32_t mesh_a, uint32_t mesh_b) {
    ctx.r3 = kWobble, ctx.r4 = mesh_a, ctx.r5 = mesh_b, ctx.r6 = 0x77, ctx.r7 = kParams;
    ctx.r8 = kSlot;
    sub_825AA1B0(ctx, base);
  }
  void update() {
    ctx.r3 = kWobble;
    sub_825AA208(ctx, base);
  }
  std::array<float, 4> displaced(std::array<float, 4> p) {
    game::engine::set_vreg(ctx, 1, {p[0], p[1], p[2], p[3]});
    ctx.r3 = 0x83E60200, ctx.r4 = kWobble;
    sub_825AA378(ctx, base);
    return vector(0x83E60200);
  }
};

TEST_F(ImpactWobbleTest, UpdateResetAndSwapWaitForEventZero) {
  struct Case {
    uint32_t active, event;
    bool runs;
  } cases[] = {{0, 0, false}, {1, 2, false}, {1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "active " << c.active << " event " << c.event);
    set_event(c.active, c.event);
    put_f32(kWobble + 40, 5.0f);
    set_vector(kWobble + 64, {1, 1, 1, 1});
    put_u32(kWobble + 36, 0), put_u32(stream(0) + 8, 0);
    set_up(0, 0xFFFFFFFFu);
    // The set-up stores its fields either way.
    EXPECT_EQ(u32(kWobble + 20), 0u);
    EXPECT_EQ(u32(kWobble + 24), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kWobble + 16), 0x77u);
    EXPECT_EQ(u32(kWobble + 28), kSlot);
    EXPECT_EQ(u32(kWobble + 96), kParams);
    // Its reset: time back to the start, both copies at rest, toggle kept.
    EXPECT_EQ(f32(kWobble + 40), c.runs ? 0.0f : 5.0f);
    const float amplitude = c.runs ? 0.0f : 1.0f;
    EXPECT_EQ(vector(kWobble + 64),
              (std::array<float, 4>{amplitude, amplitude, amplitude, amplitude}));
    EXPECT_EQ(u32(stream(0) + 8), c.runs ? header(0, 0) : 0u);
    EXPECT_EQ(u32(kWobble + 36), 0u);
    if (c.runs) {
      for (const int copy : {0, 1}) {
        EXPECT_EQ(position(data(0, copy) + 16), position(data(0, -1) + 16)) << copy;
      }
    }
    put_f32(kWobble + 40, 1.5f);
    update();
    EXPECT_EQ(f32(kWobble + 40), c.runs ? 2.5f : 1.5f);
  }
}

TEST_F(ImpactWobbleTest, PositionsAtTheXLimitAreLeftAndOnesInsideAreDisplaced) {
  set_vector(kWobble + 80, {1, 1, 0, 0});  // impact point H
  set_vector(kWobble + 48, {1, 2, 3, 0});  // offset A
  // W = (1 - cos(0.5 cos(X))) x 0.5 with X = H x 0.5 x 0.5 / 4.
  const double w = (1 - std::cos(0.5 * std::cos(0.0625))) * 0.5;
  struct Case {
    float x;
    bool moves;
  } cases[] = {{4.0f, false}, {-4.0f, false}, {3.99f, true}, {1.0f, true}};
  for (const Case& c : cases) {
    const std::array<float, 4> p{c.x, 1, 0, 0};
    const auto out = displaced(p);
    if (!c.moves) {
      EXPECT_EQ(out, p) << c.x;
      continue;
    }
    const double d = c.x - 1.0, factor = 1 / (d * d + 1) * w * w;
    for (int l = 0; l < 3; ++l) {
      EXPECT_NEAR(out[l], p[l] + (l + 1) * factor, 1e-6) << c.x << " lane " << l;
    }
    EXPECT_NE(out, p);
  }
}

// Every lane of the result is one fused step of its own offset and position
// lanes, flush(fma(A, factor, p)), with the factor that an offset of 1 over a
// position of 0 shows in lane 0; a denormal offset counts as a zero of its
// sign, and the w lane is formed like the others.
TEST_F(ImpactWobbleTest, EveryLaneIsOneFusedStepOfItsOwnOffsetAndPosition) {
  set_vector(kWobble + 80, {0.5f, -0.25f, 0, 0});
  set_vector(kWobble + 48, {1, 0x1p-130f, -3.5f, 0.1f});
  const std::array<float, 4> p{0, 1.25f, 2.0f, 0x1.8p-3f};
  const auto out = displaced(p);
  const float factor = out[0];
  ASSERT_GT(factor, 0.0f);
  const float offset[4] = {1, 0.0f, -3.5f, 0.1f};
  for (int l = 1; l < 4; ++l) {
    EXPECT_EQ(std::bit_cast<uint32_t>(out[l]),
              std::bit_cast<uint32_t>(guest::fma(offset[l], factor, p[l])))
        << "lane " << l;
  }
}

// The weight of the displacement depends only on the impact point, the
// centre, the limits and the image's constants: a displacement after any of
// them changes follows the new value, and one after it is put back gives the
// first result again, bit for bit.
TEST_F(ImpactWobbleTest, TheDisplacementFollowsEveryInputOfItsWeight) {
  set_vector(kWobble + 80, {1, 1, 0, 0});
  set_vector(kWobble + 48, {1, 2, 3, 0});
  const std::array<float, 4> p{2.0f, 1, 0, 0};
  const auto first = displaced(p);
  struct Case {
    const char* name;
    uint32_t address;
    float value;
  } cases[] = {
      {"impact y", kWobble + 84, 1.5f},
      {"centre x", 0x83C45040, 0.5f},
      {"centre y", 0x83C45044, 0.5f},
      {"limit y", 0x83C45034, 3.0f},
      {"K2", 0x82064320, 0.25f},
      {"K3", 0x820BD90C, 0.75f},
      {"cosine term 1", 0x820502D4, -0.4f},
      {"turns per period", 0x8205033C, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t saved = u32(c.address);
    put_f32(c.address, c.value);
    EXPECT_NE(displaced(p), first);
    put_u32(c.address, saved);
    EXPECT_EQ(displaced(p), first);
  }
  // A new impact point gives the weight of that point.
  set_vector(kWobble + 80, {2, 1, 0, 0});
  const double w_x = (1 - std::cos(0.5 * std::cos(0.125))) * 0.5;
  const double w_y = (1 - std::cos(0.5 * std::cos(0.0625))) * 0.5;
  const auto out = displaced(p);
  for (int l = 0; l < 3; ++l) EXPECT_NEAR(out[l], p[l] + (l + 1) * w_x * w_y, 1e-6) << l;
}

TEST_F(ImpactWobbleTest, TheUpdateClampsTheWindowStopsWhilePausedAndFillsUntilTheLimit) {
  set_event(1, 0);
  set_up(0, 0xFFFFFFFFu);
  put_u32(kWobble + 96, kParams);
  struct Case {
    float t, stop;
    bool paused;
    float window_u;  // u after the clamps; 0: the offset is not rewritten
    bool fills;
  } cases[] = {
      {-0.5f, 10, false, 0.25f, true},  // below 0: the low clamp
      {0.5f, 10, false, 0.5f, true},
      {1.0f, 10, false, 2.0f, true},      // u - K1 = 0: the high clamp
      {0.5f, 1.25f, false, 0.5f, false},  // 1.5 after the step passes the limit
      {0.5f, 1.25f, true, 0, true},       // paused: time and offset stay, still filled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << " stop " << c.stop << " paused " << c.paused);
    put_f32(kWobble + 40, c.t);
    put_f32(0x82200B94, c.stop);
    put_u32(game::animation_sampling::kFramePaused, c.paused ? 1 : 0);
    set_vector(kWobble + 64, {2, 2, 2, 2});
    set_vector(kWobble + 48, {9, 9, 9, 9});
    put_u32(stream(0) + 8, 0);
    update();
    EXPECT_EQ(f32(kWobble + 40), c.paused ? c.t : c.t + 1);
    const float a =
        c.window_u == 0
            ? 9.0f
            : 2.0f * static_cast<float>(1.0f - static_cast<float>(std::sin(c.window_u)));
    EXPECT_EQ(vector(kWobble + 48), (std::array<float, 4>{a, a, a, a}));
    EXPECT_EQ(u32(stream(0) + 8), c.fills ? header(0, 0) : 0u);
  }
}

}  // namespace
}  // namespace velra::test
