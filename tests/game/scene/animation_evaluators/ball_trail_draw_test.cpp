// The ball trail's draw: the trail images at T[1] .. T[v - 1] with their
// factors, the ball image in both passes, and what mode 0 hands the render
// pipeline with and without a trail.
#include "ball_trail_test.h"
#include "core/engine/shader_state.h"
#include "render/frame_services/scratch_allocator.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecentCount = 0x83431884;
constexpr uint32_t kRecentFirst = 0x83431890;
constexpr uint32_t kBallPartWord = 0x83431918;
constexpr uint32_t kBallPartExtra = 0x8343191C;
constexpr uint32_t kBallFlagWord = 0x83431814;
constexpr uint32_t kBallMatrix = 0x83C148A0;
constexpr uint32_t kModelObject = 0x83E45000, kModelData = 0x83E45100;
constexpr uint32_t kPartEntries = 0x83E45300, kPartRecord = 0x83E45400;
constexpr uint32_t kRotation = 0x83E46000;
constexpr uint32_t kDraw = 0x825B4B50, kModelDraw = 0x825B3F78;

class BallTrailDrawTest : public BallTrailTest {
 protected:
  void SetUp() override {
    BallTrailTest::SetUp();
    bound = true;
    auto& ring = game::kScratchRing(base);
    ring.begin = kScratch;
    ring.next = kScratch;
    ring.capacity = 256;
    put_u32(0x834204BC, 1);
    put_u8(0x83950563, 1);
    put_ball(1.0f, 2.0f, 3.0f);
    put_u32(trail::kBallAngles, 2);  // 1 radian about X
    // The model: its first directory holds two part draw records.
    put_u32(kModelWord, kModelObject);
    put_u32(kModelObject, kModelData);
    put_u32(kModelData + 36, 0x80);
    put_u32(kModelData + 0x80 + 32, 2);
    put_u32(kModelData + 0x80 + 44, kPartEntries);
    put_u32(kPartEntries + 4, kPartRecord);
    put_u32(kObject + 20, 1);
    // A trail of v = C = 9 transforms.
    auto& r = record();
    r.steps_per_interval = 3.0f;
    r.capacity = 9;
    r.sample_count = 4;
    r.filled = 3;
    r.started = 1;
    for (uint32_t i = 0; i < 9; ++i) r.factors[i] = 0.5f * (i + 1);
    // What the pipeline held before.
    put_u32(kRecentCount, 3);
    put_u32(kBallPartWord, 0xAA);
    put_u32(kBallPartExtra, 0xBB);
    put_u32(kBallFlagWord, 0xCC);
    put_u16(kObject + 8, 0x20);
    put_u32(kObject + 12, 7);
  }

  void draw(uint32_t mode) {
    entries.clear();
    ctx.r3 = kTrail;
    ctx.r4 = mode;
    ctx.r5 = 0;
    sub_825BA400(ctx, base);
  }

  // The ball's placement: Rx(1) with the ball position as row 3.
  game::engine::Mat4 ball_placement() {
    ctx.r3 = kRotation;
    ctx.f1 = 1.0;
    sub_82417988(ctx, base);
    auto m = game::engine::load_mat4(base, kRotation);
    m.m[3][0] = 1.0f, m.m[3][1] = 2.0f, m.m[3][2] = 3.0f;
    return m;
  }
  void expect_ball_matrix(const std::vector<float>& values) {
    const auto m = ball_placement();
    ASSERT_EQ(values.size(), 16u);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(values[i], m.m[i / 4][i % 4]) << i;
  }
  void expect_published_untouched() {
    EXPECT_EQ(u32(kBallPartWord), 0xAAu);
    EXPECT_EQ(u32(kBallPartExtra), 0xBBu);
    EXPECT_EQ(u32(kBallFlagWord), 0xCCu);
    EXPECT_EQ(u32(kBallMatrix + 48), 0u);
  }
};

TEST_F(BallTrailDrawTest, NineTransformsDrawT1ToT8ThenTheBall) {
  draw(0);
  ASSERT_EQ(entries.size(), 18u);
  for (uint32_t i = 1; i < 9; ++i) {
    SCOPED_TRACE(i);
    const EntryCall& queue = entries[2 * (i - 1)];
    const EntryCall& drawn = entries[2 * (i - 1) + 1];
    EXPECT_EQ(queue.address, kDraw);
    EXPECT_EQ(queue.object, kObject);
    EXPECT_EQ(queue.matrix, kTrail + trail::kTransforms + 64 * i);
    EXPECT_EQ(queue.first, 0u);  // each image its own chain
    EXPECT_EQ(queue.flags, 1u);
    EXPECT_EQ(queue.key, 0u);
    EXPECT_EQ(drawn.address, kModelDraw);
    EXPECT_EQ(drawn.chain, queue.chain);
    // The factor command closes the chain.
    const uint32_t factor = drawn.last;
    EXPECT_NE(factor, 0u);
    EXPECT_EQ(u32(factor), 0x823BFCCCu);
    EXPECT_EQ(u32(factor + 4), 0u);
    EXPECT_EQ(f32(factor + 8), 0.5f * (i + 1));
  }
  const EntryCall& ball = entries[16];
  EXPECT_EQ(ball.address, kDraw);
  EXPECT_EQ(ball.first, 0u);
  EXPECT_EQ(ball.flags, 1u);  // as the trail images left them
  expect_ball_matrix(ball.matrix_values);
  EXPECT_EQ(entries[17].address, kModelDraw);
  EXPECT_EQ(entries[17].first, 0u);
  // A trail shows: the position list is emptied, nothing else published.
  EXPECT_EQ(u32(kRecentCount), 0u);
  expect_published_untouched();
}

TEST_F(BallTrailDrawTest, ModeThreeDrawsOnlyTheBallBehindAPlainCommand) {
  draw(3);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].address, kDraw);
  EXPECT_EQ(entries[0].flags, 2u);
  EXPECT_EQ(entries[0].key, 0u);
  expect_ball_matrix(entries[0].matrix_values);
  const uint32_t plain = entries[0].first;
  EXPECT_NE(plain, 0u);
  EXPECT_EQ(entries[0].last, plain);
  EXPECT_EQ(u32(plain), 0x823BECC8u);
  EXPECT_EQ(u32(plain + 4), 0u);
  EXPECT_EQ(entries[1].address, kModelDraw);
  EXPECT_EQ(entries[1].first, plain);
  EXPECT_EQ(u16(kObject + 8), 0u);
  EXPECT_EQ(u32(kObject + 12), 0u);
  EXPECT_EQ(u32(kRecentCount), 3u);
  expect_published_untouched();
}

TEST_F(BallTrailDrawTest, WithoutATrailTheNormalPassPublishesTheBall) {
  struct Case {
    const char* name;
    uint32_t started, filled, part, mode;
    bool published;
    uint32_t part_word;
  };
  const Case cases[] = {
      {"just cleared", 0, 3, 1, 0, true, kPartRecord},
      {"no interval filled", 1, 0, 1, 0, true, kPartRecord},
      {"part beyond the directory", 0, 3, 2, 0, true, 0},
      {"second pass", 0, 3, 1, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record().started = c.started;
    record().filled = c.filled;
    put_u32(kObject + 20, c.part);
    put_u32(kRecentCount, 0);
    put_u32(kBallMatrix + 48, 0);
    put_u32(kBallPartWord, 0xAA);
    draw(c.mode);
    ASSERT_EQ(entries.size(), 2u);  // the ball image only
    expect_ball_matrix(entries[0].matrix_values);
    if (!c.published) {
      EXPECT_EQ(u32(kRecentCount), 0u);
      EXPECT_EQ(u32(kBallPartWord), 0xAAu);
      continue;
    }
    EXPECT_EQ(u32(kRecentCount), 1u);
    EXPECT_EQ(f32(kRecentFirst), 1.0f);
    EXPECT_EQ(f32(kRecentFirst + 8), 3.0f);
    EXPECT_EQ(f32(kRecentFirst + 12), 0.0f);
    EXPECT_EQ(u32(kBallPartWord), c.part_word);
    EXPECT_EQ(u32(kBallPartExtra), 0u);
    EXPECT_EQ(u32(kBallFlagWord), 0u);
    std::vector<float> published;
    for (uint32_t i = 0; i < 16; ++i) published.push_back(f32(kBallMatrix + 4 * i));
    expect_ball_matrix(published);
  }
}

TEST_F(BallTrailDrawTest, OneVisibleTransformShowsATrailWithoutImages) {
  record().steps_per_interval = 1.5f;
  record().filled = 1;
  draw(0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].address, kDraw);
  EXPECT_EQ(u32(kRecentCount), 0u);
  expect_published_untouched();
}

TEST_F(BallTrailDrawTest, NothingIsDrawnOutsideAnActiveEventZeroOrWithoutAModel) {
  struct Case {
    const char* name;
    uint32_t active, event;
    uint8_t ball;
    bool model;
  };
  const Case cases[] = {{"no event", 0, 0, 1, true},
                        {"another event", 1, 2, 1, true},
                        {"ball not in play", 1, 0, 0, true},
                        {"no model", 1, 0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.event);
    put_u8(0x83950563, c.ball);
    bound = c.model;
    model_calls = 0;
    draw(0);
    EXPECT_TRUE(entries.empty());
    EXPECT_GE(model_calls, 1);  // the preparation always runs first
    EXPECT_EQ(u32(kRecentCount), 3u);
    expect_published_untouched();
  }
}

}  // namespace
}  // namespace velra::test
