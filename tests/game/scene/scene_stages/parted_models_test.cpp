// Parted model posing: the transform blend, the root pose with its scale,
// placement and clip transition, and the part recursion through the header's
// child lists and through the part table with its result slot.
#include <array>
#include <cmath>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/scene_stages/row_matrices.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::engine::Mat4;
using namespace row_matrices;

constexpr uint32_t kModel = 0x83E00000, kHeader = 0x83E00100, kMotion = 0x83E00200;
constexpr uint32_t kPose = 0x83E00400, kClip = 0x83E00600, kCounts = 0x83E00800;
constexpr uint32_t kLists = 0x83E00840, kChildList = 0x83E00880, kLocals = 0x83E01000;
constexpr uint32_t kParts = 0x83E01400, kPartObjects = 0x83E01500, kTable = 0x83E01800;
constexpr uint32_t kEntryPointers = 0x83E01900, kEntries = 0x83E02000;
constexpr uint32_t kBuffer = 0x83E04040, kResult = 0x83E05000;
constexpr uint32_t kCallback = 0x82A79480;
constexpr float kQuarter = static_cast<float>(kPi / 2);
constexpr float kSentinel = -77.0f;

class PartedModelsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, 0.5f);
  }
  void put_matrix(uint32_t a, const Mat4& m) { game::engine::store_mat4(base, a, m); }
  Mat4 matrix(uint32_t a) const { return game::engine::load_mat4(base, a); }
  void expect_near(const Mat4& got, const Mat4& want, const char* what) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(got.m[i][j], want.m[i][j], 2e-5f) << what << " [" << i << "][" << j << "]";
  }
  Mat4 blend(const Mat4& a, const Mat4& b, float w) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    ctx.r3 = kResult;
    game::engine::pass_matrix(ctx, base, a, 1);
    put_matrix(sp + 0x60, b);
    ctx.f1 = w;
    sub_825C74F0(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kResult);
    return matrix(kResult);
  }
  // A model of `parts` parts (pose layout of `parts` angle triples), placed
  // by `placement` and scaled by `scale`, with the current pose at kPose.
  void make_model(int32_t parts, float scale, const Mat4& placement) {
    put_u32(kModel + 0, kHeader);
    put_u32(kModel + 4, kParts);
    put_u32(kModel + 12, kMotion);
    for (int l = 0; l < 3; ++l) put_f32(kModel + 48 + 4 * l, scale);
    put_u32(kHeader + 16, static_cast<uint32_t>(parts));
    put_u32(kMotion + 0, kClip);
    put_u32(kMotion + 4, kPose);
    put_u32(kMotion + 8, static_cast<uint32_t>(parts));
    put_matrix(kMotion + 32, placement);
    for (uint32_t k = 0; k < 8; ++k) put_matrix(kBuffer - 64 + 64 * k, Mat4{{{kSentinel}}});
  }
  void pose_angles(uint32_t pose, int part, float x, float y, float z) {
    put_f32(pose + 12 + 12 * part, x);
    put_f32(pose + 16 + 12 * part, y);
    put_f32(pose + 20 + 12 * part, z);
  }
  void pose_root(uint32_t base_id) {
    ctx.r3 = kModel;
    ctx.r4 = base_id;
    ctx.r5 = kTable;
    ctx.r6 = kBuffer;
    sub_825C4108(ctx, base);
  }
  bool untouched(int part) const { return f32(kBuffer + 64 * part) == kSentinel; }
};

TEST_F(PartedModelsTest, TheBlendTurnsAboutTheOneAxisAndMovesTheTranslationLinearly) {
  const Mat4 a = translated(1, 2, 3);
  const Mat4 b = with_row3(rotation(2, kQuarter), 5, 6, 7);
  const struct {
    float w, angle;
  } rows[] = {{0.0f, 0.0f}, {0.5f, kQuarter / 2}, {1.0f, kQuarter}, {2.0f, 2 * kQuarter}};
  for (const auto& row : rows) {
    const Mat4 want =
        with_row3(rotation(2, row.angle), 1 + 4 * row.w, 2 + 4 * row.w, 3 + 4 * row.w);
    expect_near(blend(a, b, row.w), want, "A toward B");
  }
  // w = 0 keeps A's translation exactly; equal orientations keep A for any w.
  EXPECT_EQ(blend(a, b, 0.0f).m[3][1], 2.0f);
  const Mat4 tilted = with_row3(times(rotation(0, 0.3f), rotation(1, 1.1f)), 4, 5, 6);
  expect_near(blend(tilted, with_row3(tilted, 8, 5, 6), 0.7f), with_row3(tilted, 6.8f, 5, 6),
              "same orientation");
}

TEST_F(PartedModelsTest, TheRootIsTurnedMovedScaledPlacedAndBlendedDuringATransition) {
  make_model(1, 2.0f, translated(10, 0, 0));
  put_u32(kHeader + 56, kCounts);  // header lists: no children of the root
  put_f32(kPose + 0, 1), put_f32(kPose + 4, 2), put_f32(kPose + 8, 3);
  pose_angles(kPose, 0, 0, kQuarter, 0);
  // The scale applies to the pose position too: row 3 = 2 (1, 2, 3) + (10, 0, 0).
  const Mat4 scaled_turn =
      times(rotation(1, kQuarter), Mat4{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}});
  pose_root(0);
  expect_near(matrix(kBuffer), with_row3(scaled_turn, 12, 4, 6), "no transition");
  EXPECT_TRUE(untouched(1));

  // A transition half way (2 of 4 frames left) toward frame 4 - 2 + 1 = 3 of
  // the clip, whose root is unturned at (3, 2, 3): 45 degrees, midway (the
  // blend wants orthonormal rotations, so unscaled here).
  for (int l = 0; l < 3; ++l) put_f32(kModel + 48 + 4 * l, 1.0f);
  put_u32(kMotion + 136, 4), put_u32(kMotion + 140, 2), put_u32(kMotion + 144, 1);
  const uint32_t target = kClip + 8 + 24 * 3;
  put_f32(target + 0, 3), put_f32(target + 4, 2), put_f32(target + 8, 3);
  pose_root(0);
  expect_near(matrix(kBuffer), with_row3(rotation(1, kQuarter / 2), 12, 2, 3), "half way");
}

TEST_F(PartedModelsTest, HeaderListsPoseEachChildFromItsLocalMatrixWithTheExtraYaw) {
  make_model(4, 1.0f, translated(0, 0, 5));
  put_u32(kHeader + 56, kCounts);
  put_u32(kHeader + 60, kLists);
  put_u32(kHeader + 64, kLocals);
  // Root children 1 and 2; part 1 has child 3; parts 2 and 3 none (0 and -1).
  const int32_t counts[] = {2, 1, 0, -1};
  for (uint32_t k = 0; k < 4; ++k) put_u32(kCounts + 4 * k, static_cast<uint32_t>(counts[k]));
  put_u32(kLists + 0, kChildList), put_u32(kChildList + 0, 1), put_u32(kChildList + 4, 2);
  put_u32(kLists + 4, kChildList + 16), put_u32(kChildList + 16, 3);
  for (uint32_t k = 1; k < 4; ++k) put_matrix(kLocals + 64 * k, translated(k, 0, 0));
  pose_angles(kPose, 1, 0, 0, kQuarter);
  // Extra yaw on part 2, on top of its own Y angle.
  pose_angles(kPose, 2, 0, 0.25f, 0);
  put_f32(kMotion + 96, kQuarter - 0.25f);
  put_u32(kMotion + 100, 2);
  pose_root(0);

  const Mat4 root = translated(0, 0, 5);
  expect_near(matrix(kBuffer), root, "root");
  const Mat4 part1 = times(rotation(2, kQuarter), times(translated(1, 0, 0), root));
  expect_near(matrix(kBuffer + 64), part1, "part 1");
  expect_near(matrix(kBuffer + 128), times(rotation(1, kQuarter), times(translated(2, 0, 0), root)),
              "part 2");
  expect_near(matrix(kBuffer + 192), times(translated(3, 0, 0), part1), "part 3 below part 1");
  EXPECT_TRUE(untouched(-1));
  EXPECT_TRUE(untouched(4));
}

TEST_F(PartedModelsTest, APartBlendsTowardTheTargetPoseDuringATransition) {
  make_model(2, 1.0f, identity());
  put_u32(kHeader + 56, kCounts);
  put_u32(kHeader + 60, kLists);
  put_u32(kHeader + 64, kLocals);
  put_u32(kCounts, 1), put_u32(kLists, kChildList), put_u32(kChildList, 1);
  put_matrix(kLocals + 64, translated(0, 1, 0));
  put_u32(kMotion + 136, 4), put_u32(kMotion + 140, 2), put_u32(kMotion + 144, 0);
  // Target frame 0 - 2 + 4 = 2, 36 bytes per pose: part 1 turned 90 degrees about X.
  pose_angles(kClip + 8 + 36 * 2, 1, kQuarter, 0, 0);
  pose_root(0);
  expect_near(matrix(kBuffer + 64), times(rotation(0, kQuarter / 2), translated(0, 1, 0)),
              "part 1 half way");
}

class PartedModelTableTest : public PartedModelsTest {
 protected:
  static constexpr uint32_t kSlot = 3, kBase = 40;
  void SetUp() override {
    PartedModelsTest::SetUp();
    fake(
        kCallback, +[](PPCContext& c, uint8_t* b) {
          guest::store_u32(b, guest::load_u32(b, 0x834BD620 + 4 * kSlot),
                           static_cast<uint32_t>(c.r3));
        });
    put_u32(0x82B82B78 + 4 * kSlot, kCallback);
    for (uint32_t s = 0; s < 5; ++s) put_u32(0x834BD620 + 4 * s, 0x1000 + s);
  }
  void entry(uint32_t j, uint32_t id, std::initializer_list<int16_t> children, float x) {
    const uint32_t e = kEntries + 0x100 * j;
    put_u32(kEntryPointers + 4 * j, e);
    put_matrix(e, translated(x, 0, 0));
    put_u16(e + 64, static_cast<uint16_t>(id));
    put_u16(e + 68, static_cast<uint16_t>(children.size()));
    uint32_t i = 0;
    for (int16_t c : children) put_u16(e + 70 + 2 * i++, static_cast<uint16_t>(c));
  }
};

TEST_F(PartedModelTableTest, TheLastRootEntryNamesTheChildrenAndBadChildrenAreSkipped) {
  make_model(3, 1.0f, identity());
  put_u32(kModel + 40, kSlot);
  for (uint32_t k = 0; k < 3; ++k) {
    put_u32(kParts + 4 * k, kPartObjects + 0x20 * k);
    put_u32(kPartObjects + 0x20 * k + 20, kBase + k);
  }
  put_u32(kTable + 20, 7);
  put_u32(kTable + 32, kEntryPointers);
  entry(0, kBase, {4}, 50);  // an earlier root entry: its child is never walked
  entry(1, kBase + 1, {2}, 1);
  entry(2, kBase + 2, {}, 2);
  // The last root entry: none, beyond the table, part -1, part 3 (= count), then part 1.
  entry(3, kBase, {-1, 7, 5, 6, 1}, 60);
  entry(4, kBase + 2, {}, 99);
  entry(5, kBase - 1, {}, 3);
  entry(6, kBase + 3, {}, 4);
  pose_root(kBase);

  expect_near(matrix(kBuffer), identity(), "root");
  expect_near(matrix(kBuffer + 64), translated(1, 0, 0), "part 1");
  expect_near(matrix(kBuffer + 128), translated(3, 0, 0), "part 2 below part 1, not entry 4");
  EXPECT_TRUE(untouched(-1));
  EXPECT_TRUE(untouched(3));
  // Only the model's slot was registered.
  for (uint32_t s = 0; s < 5; ++s) {
    if (s != kSlot) {
      EXPECT_EQ(u32(0x834BD620 + 4 * s), 0x1000 + s);
    }
  }
  EXPECT_NE(u32(0x834BD620 + 4 * kSlot), 0x1000 + kSlot);

  // No entry carries the root's id: the root alone is posed.
  put_u32(kPartObjects + 20, 1234);
  for (uint32_t k = 0; k < 4; ++k) put_matrix(kBuffer + 64 * k, Mat4{{{kSentinel}}});
  pose_root(kBase);
  expect_near(matrix(kBuffer), identity(), "root alone");
  EXPECT_TRUE(untouched(1));
}

}  // namespace
}  // namespace velra::test
