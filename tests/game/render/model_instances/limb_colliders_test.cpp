// Limb collider posing: unbound vectors are copied, bound ones go through
// their bone's matrix (points with the translation, hints without and made
// unit length), and the middle point of a nearly straight limb is pushed
// along its hint, measured against the closest point of the segment A-C.
#include "render/model_instances/limb_colliders_test.h"

namespace velra::test {
namespace {

// Each test writes source vectors and bone indices into guest memory, calls a posing routine
// through the registers in ctx, and reads the posed vectors back. The single limb keeps three
// sources and their results inside its own node. The pair node holds four sources per limb, and
// its results land in the separate point array that the base fixture links to it. Sources and
// matrices must therefore be in place before the posing call.
class LimbPosingTest : public LimbColliderTest {
 protected:
  static constexpr uint32_t kSingle = 0x83E46000;

  void SetUp() override {
    LimbColliderTest::SetUp();
    put_f32(0x823EC1A4, 0.01f);  // straight limit (squared distance)
    put_f32(0x822414CC, 0.5f);   // push along the hint
  }
  // Vectors multiply from the left: a point becomes x * r0 + y * r1 + z * r2 + r3, so r3 carries
  // the translation.
  void bone(uint32_t b, V4 r0, V4 r1, V4 r2, V4 r3) {
    const V4 rows[4] = {r0, r1, r2, r3};
    for (uint32_t i = 0; i < 4; ++i) put_v4(kBones + 64 * b + 16 * i, rows[i]);
  }
  void identity_bones(uint32_t count) {
    for (uint32_t b = 0; b < count; ++b)
      bone(b, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
  }
  // Source vector k of limb i of the pair node, bound to `b`.
  void source(uint32_t i, uint32_t k, V4 v, int32_t b) {
    // A source slot takes 32 bytes, the vector first and its bone index 16 bytes in; an index of
    // -1 means unbound.
    put_v4(kNode + 48 + 128 * i + 32 * k, v);
    put_u32(kNode + 64 + 128 * i + 32 * k, static_cast<uint32_t>(b));
  }
  void pose_pair(uint32_t bones) {
    ctx.r3 = kNode;
    ctx.r4 = bones;
    sub_824AADB0(ctx, base);
  }
  V4 posed(uint32_t i, uint32_t k) const { return v4(kPoints + 64 * i + 16 * k); }
};

TEST_F(LimbPosingTest, SingleLimbCopiesUnboundAnchorsAndPosesBoundOnes) {
  const V4 src[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  // Bone 2 turns x onto y and moves by (10, 20, 30).
  bone(2, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1});
  // Either a negative index or a null matrix array is enough to get a plain copy, so each is tried
  // alone.
  const struct {
    uint32_t bones;
    int32_t bone;
    bool posed;
  } rows[] = {{kBones, -1, false}, {0, 2, false}, {kBones, 2, true}};
  for (const auto& row : rows) {
    for (uint32_t k = 0; k < 3; ++k) {
      put_v4(kSingle + 48 + 32 * k, src[k]);
      put_u32(kSingle + 64 + 32 * k, static_cast<uint32_t>(row.bone));
    }
    ctx.r3 = kSingle;
    ctx.r4 = row.bones;
    sub_824AABD0(ctx, base);
    for (uint32_t k = 0; k < 3; ++k) {
      const V4& s = src[k];
      // For k 0 the source {1, 2, 3, 4} becomes {8, 21, 33, 1}: its w of 4 neither scales the
      // translation nor survives, whereas a copy keeps it.
      const V4 want = row.posed ? V4{10 - s[1], 20 + s[0], 30 + s[2], 1} : s;
      EXPECT_EQ(v4(kSingle + 160 + 16 * k), want) << row.bones << " " << row.bone << " k " << k;
    }
  }
  // The single limb's pass routine leaves the node alone.
  put_u32(kSingle + 16, kBlock);
  // Taken after the owner word is written; 208 bytes reach from the node's start through the three
  // posed vectors at 160.
  const auto words = bytes(kSingle, 208);
  ctx.r3 = kSingle;
  sub_824AB4B8(ctx, base);
  EXPECT_EQ(bytes(kSingle, 208), words);
}

TEST_F(LimbPosingTest, StraightLimbGuardMeasuresAgainstTheSegmentAndPushesAlongTheHint) {
  // The limit is on the squared distance: 0.05 past an end gives 0.0025 and pushes, 0.2 gives 0.04
  // and does not, though B still lies on the infinite line.
  const struct {
    const char* what;
    V4 a, b, c, hint;
    bool pushed;
  } rows[] = {
      {"on the segment", {0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {0, 2, 0, 0}, true},
      {"just beyond C", {0, 0, 0, 1}, {2.05f, 0, 0, 1}, {2, 0, 0, 1}, {0, 2, 0, 0}, true},
      {"far beyond C, on the line",
       {0, 0, 0, 1},
       {2.2f, 0, 0, 1},
       {2, 0, 0, 1},
       {0, 2, 0, 0},
       false},
      {"just before A", {0, 0, 0, 1}, {-0.05f, 0, 0, 1}, {2, 0, 0, 1}, {0, 2, 0, 0}, true},
      {"far before A", {0, 0, 0, 1}, {-0.2f, 0, 0, 1}, {2, 0, 0, 1}, {0, 2, 0, 0}, false},
      {"A and C coincide, B near",
       {1, 1, 1, 1},
       {1.05f, 1, 1, 1},
       {1, 1, 1, 1},
       {0, 0, 3, 0},
       true},
      {"A and C coincide, B away",
       {1, 1, 1, 1},
       {1.2f, 1, 1, 1},
       {1, 1, 1, 1},
       {0, 0, 3, 0},
       false},
      {"bent", {0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {0, 2, 0, 0}, false},
      {"zero hint", {0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {0, 0, 0, 0}, true},
  };
  for (const auto& row : rows) {
    for (uint32_t i = 0; i < 2; ++i) {
      source(i, 0, row.a, -1);
      source(i, 1, row.b, -1);
      source(i, 2, row.c, -1);
      source(i, 3, row.hint, -1);
    }
    pose_pair(0);
    const float len = std::sqrt(row.hint[0] * row.hint[0] + row.hint[1] * row.hint[1] +
                                row.hint[2] * row.hint[2]);
    // A zero hint must stay zero rather than turn into NaN, so its push leaves B where it was.
    const V4 unit =
        len == 0 ? V4{0, 0, 0, 0} : V4{row.hint[0] / len, row.hint[1] / len, row.hint[2] / len, 0};
    V4 want = row.b;
    // A hint of {0, 2, 0, 0} moves B from (1, 0, 0) to (1, 0.5, 0); the unit hint's w is 0, so B's
    // w stays 1.
    if (row.pushed)
      for (int l = 0; l < 4; ++l) want[l] += 0.5f * unit[l];
    for (uint32_t i = 0; i < 2; ++i) {
      expect_near(posed(i, 3), unit, 1e-6f);
      expect_near(posed(i, 1), want, 1e-6f);
      EXPECT_EQ(posed(i, 0), row.a) << row.what;
      EXPECT_EQ(posed(i, 2), row.c) << row.what;
    }
  }
}

TEST_F(LimbPosingTest, IdentityBonesKeepPointsAndMakeHintsUnitLength) {
  identity_bones(4);
  for (uint32_t i = 0; i < 2; ++i) {
    source(i, 0, {1, 2, 3, 0}, 0);
    // B lies about 2.67 in squared distance from A-C, well over the limit, so no push hides the
    // transform's result.
    source(i, 1, {4, 7, 6, 0}, 1);
    source(i, 2, {7, 8, 9, 0}, 2);
    source(i, 3, {0, 0, 4, 9}, 3);
  }
  pose_pair(kBones);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(posed(i, 0), (V4{1, 2, 3, 1}));
    EXPECT_EQ(posed(i, 1), (V4{4, 7, 6, 1})) << "a bent limb keeps its middle";
    EXPECT_EQ(posed(i, 2), (V4{7, 8, 9, 1}));
    expect_near(posed(i, 3), {0, 0, 1, 0}, 1e-6f);
  }
}

}  // namespace
}  // namespace velra::test
