// The ball trail's draw: the trail images at T[1] .. T[v - 1] with their
// factors, the ball image in both passes, and what mode 0 hands the render
// pipeline with and without a trail. The draw entries run for real: an image
// drawn in the normal pass is a render-queue entry (list 4, the opacity of
// its matrix command below the opaque one) whose chain holds the trail's
// commands; the second pass runs its chain at once.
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
constexpr uint32_t kBallShapeDirectory = 0x100, kBallShapeEntries = 0x83E45500;
constexpr uint32_t kBallShapeRecord = 0x83E45600;
constexpr uint32_t kOpacityMethod = title::kCodeBase + 0x7200;
constexpr uint32_t kTranslucentList = 4;
constexpr uint32_t kKeyedList = 5;  // where the object's own flags 0x20 queue it

class BallTrailDrawTest : public BallTrailTest {
 protected:
  void SetUp() override {
    BallTrailTest::SetUp();
    bound = true;
    lay_out(0x1000, 16);  // room for nine images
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
    put_u32(kModelData + 52, kBallShapeDirectory);
    put_u32(kModelData + kBallShapeDirectory + 32, 2);
    put_u32(kModelData + kBallShapeDirectory + 44, kBallShapeEntries);
    put_u32(kBallShapeEntries + 4, kBallShapeRecord);
    put_u32(kObject + 20, 1);
    put_u32(kObject + 16, kCamera);
    put_u32(kObject + 28, trail::kOptionNoViewTest);
    // Matrix commands are translucent for the part submission; the plain
    // command's class answers ready.
    put_u32(trail::kMatrixDrawMethods + 4, kOpacityMethod);
    fake(
        kOpacityMethod, +[](PPCContext& c, uint8_t*) { c.f1 = 0.5; });
    command_methods(trail::kPlainMethods);
    // A trail of v = C = 9 transforms.
    auto& r = record();
    r.steps_per_interval = 3.0f;
    r.capacity = 9;
    r.sample_count = 4;
    r.filled = 3;
    r.started = 1;
    for (uint32_t i = 0; i < 9; ++i) r.factors[i] = 0.5f * (i + 1);
    for (uint32_t i = 0; i < 9 * 16; ++i) put_f32(kTrail + trail::kTransforms + 4 * i, 0.25f * i);
    // What the pipeline held before.
    put_u32(kRecentCount, 3);
    put_u32(kBallPartWord, 0xAA);
    put_u32(kBallPartExtra, 0xBB);
    put_u32(kBallFlagWord, 0xCC);
    put_u16(kObject + 8, 0x20);
    put_u32(kObject + 12, 7);
  }

  void draw(uint32_t mode) {
    lay_out(0x1000, 16);
    command_calls.clear();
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
  std::vector<float> matrix_values(uint32_t matrix) {
    std::vector<float> out;
    for (uint32_t i = 0; i < 16; ++i) out.push_back(f32(matrix + 4 * i));
    return out;
  }
  // The matrix a matrix draw command carries.
  std::vector<float> command_matrix_values(uint32_t command) { return matrix_values(command + 32); }
  // A matrix draw command of the trail's object (its part's draw record).
  void expect_matrix_command(uint32_t command) {
    EXPECT_EQ(u32(command), trail::kMatrixDrawMethods);
    EXPECT_EQ(u32(command + 8), kPartRecord);
    EXPECT_EQ(u32(command + 12), 0u);
  }
  // Entries of every render-queue list but `except`.
  size_t queued_elsewhere(int except) {
    size_t n = 0;
    for (int k = 1; k <= 6; ++k)
      if (k != except) n += entries(k).size();
    return n;
  }
  // The one command of the only entry queued, in the list of the object's
  // own flags 0x20 with its key 7, as no trail image set them; 0 when the
  // queue holds anything else.
  uint32_t queued_by_own_flags() {
    const auto queued = entries(kKeyedList);
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued_elsewhere(kKeyedList), 0u);
    if (queued.size() != 1) return 0;
    EXPECT_EQ(u16(queued[0] + 12), 0x21u);
    EXPECT_EQ(u32(queued[0]), 7u);
    const auto chain = commands(u32(queued[0] + 8));
    EXPECT_EQ(chain.size(), 1u);
    return chain.size() == 1 ? chain[0] : 0;
  }
  // The chain the second pass ran at once: ready, then run, of its first
  // command.
  uint32_t ran_at_once() {
    EXPECT_EQ(command_calls.size(), 2u);
    if (command_calls.size() != 2) return 0;
    EXPECT_EQ(command_calls[0].slot, 2u);
    EXPECT_EQ(command_calls[1].slot, 8u);
    EXPECT_EQ(command_calls[1].r3, command_calls[0].r3);
    return command_calls[0].r3;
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
  EXPECT_EQ(u32(kActiveCamera), kCamera);
  const auto queued = entries(kTranslucentList);
  ASSERT_EQ(queued.size(), 9u);
  EXPECT_EQ(queued_elsewhere(kTranslucentList), 0u);
  std::vector<uint32_t> seen;
  for (uint32_t i = 1; i < 9; ++i) {
    SCOPED_TRACE(i);
    const uint32_t entry = queued[i - 1];
    EXPECT_EQ(u16(entry + 12), 1u);  // the image's draw flags
    // Each image its own chain: its matrix command, then the factor command
    // that closes it.
    const auto chain = commands(u32(entry + 8));
    ASSERT_EQ(chain.size(), 2u);
    expect_matrix_command(chain[0]);
    EXPECT_EQ(command_matrix_values(chain[0]), matrix_values(kTrail + trail::kTransforms + 64 * i));
    const uint32_t factor = chain[1];
    EXPECT_EQ(u32(factor), 0x823BFCCCu);
    EXPECT_EQ(f32(factor + 8), 0.5f * (i + 1));
    for (uint32_t c : chain) seen.push_back(c);
  }
  // The ball: a chain of its matrix command alone, drawn last with the flags
  // the trail images left.
  const uint32_t ball = queued[8];
  EXPECT_EQ(u16(ball + 12), 1u);
  const auto chain = commands(u32(ball + 8));
  ASSERT_EQ(chain.size(), 1u);
  expect_matrix_command(chain[0]);
  expect_ball_matrix(command_matrix_values(chain[0]));
  for (uint32_t c : seen) EXPECT_NE(c, chain[0]);
  EXPECT_EQ(u32(kObject + 12), 0u);
  // A trail shows: the position list is emptied, nothing else published.
  EXPECT_EQ(u32(kRecentCount), 0u);
  expect_published_untouched();
}

TEST_F(BallTrailDrawTest, ModeThreeDrawsOnlyTheBallBehindAPlainCommand) {
  draw(3);
  // Flags 2: the chain ran at once, nothing went to the render queue.
  EXPECT_EQ(queued_elsewhere(0), 0u);
  const uint32_t plain = ran_at_once();
  ASSERT_NE(plain, 0u);
  EXPECT_EQ(u32(plain), 0x823BECC8u);
  // The ball's matrix command went in after the plain command.
  const auto chain = commands(plain);
  ASSERT_EQ(chain.size(), 2u);
  expect_matrix_command(chain[1]);
  expect_ball_matrix(command_matrix_values(chain[1]));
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
    put_u16(kObject + 8, 0x20);
    draw(c.mode);
    // The ball image only.
    uint32_t ball = 0;
    if (c.mode == 0) {
      ball = queued_by_own_flags();
      ASSERT_NE(ball, 0u);
    } else {
      EXPECT_EQ(queued_elsewhere(0), 0u);
      const auto chain = commands(ran_at_once());
      ASSERT_EQ(chain.size(), 2u);
      ball = chain[1];
    }
    EXPECT_EQ(u32(ball), trail::kMatrixDrawMethods);
    EXPECT_EQ(u32(ball + 8), c.part == 2 ? 0u : kPartRecord);
    expect_ball_matrix(command_matrix_values(ball));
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
    expect_ball_matrix(matrix_values(kBallMatrix));
  }
}

TEST_F(BallTrailDrawTest, OneVisibleTransformShowsATrailWithoutImages) {
  record().steps_per_interval = 1.5f;
  record().filled = 1;
  draw(0);
  const uint32_t ball = queued_by_own_flags();
  ASSERT_NE(ball, 0u);
  expect_matrix_command(ball);
  expect_ball_matrix(command_matrix_values(ball));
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
    const uint32_t ring_next = game::kScratchRing(base).next;
    draw(0);
    EXPECT_EQ(queued_elsewhere(0), 0u);
    EXPECT_TRUE(command_calls.empty());
    EXPECT_EQ(game::kScratchRing(base).next, ring_next);  // no command was built
    EXPECT_GE(model_calls, 1);                            // the preparation always runs first
    EXPECT_EQ(u32(kRecentCount), 3u);
    expect_published_untouched();
  }
}

}  // namespace
}  // namespace velra::test
