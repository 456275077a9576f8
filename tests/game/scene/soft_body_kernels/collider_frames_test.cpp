// The collider frames: the dispatcher routes each kind with a solid to its
// kernel, which writes the frame block named by the kind's field; the
// previous pair, the motion matrix, the bone matrices and the kind shapes.
#include <cstring>
#include <vector>

#include "colliders_fixture.h"

namespace velra::test {
namespace {

struct KindCase {
  uint32_t kind;
  uint32_t frameField;  // 0: the kind has no solid
  Vec origin;           // row 3 of the local-to-world matrix under world = translation(10, 20, 30)
};

class ColliderFramesTest : public CollidersTest {
 protected:
  // A collider of `kind` whose frame block is kFrameAt; every kind's segment,
  // centre or point lies at (1, 2, 3) in bone space, on bone 0.
  void put_collider(uint32_t kind, int32_t bone = 0) {
    put_u32(kColliderAt, kind);
    put_u32(kColliderAt + 4, static_cast<uint32_t>(bone));
    switch (kind) {
      case 1:  // segment (1, 2, 3) + (0, 4, 0), radius 0.5, up x
        put_vec(kColliderAt + 48, {1, 2, 3, 0});
        put_vec(kColliderAt + 64, {0, 4, 0, 0.5f});
        put_vec(kColliderAt + 80, {1, 0, 0, 0});
        put_u32(kColliderAt + 96, kFrameAt);
        break;
      case 2:  // centre (1, 2, 3), radius 0.5
        put_vec(kColliderAt + 48, {1, 2, 3, 0.5f});
        put_u32(kColliderAt + 64, kFrameAt);
        break;
      case 3:  // point (1, 2, 3), normal along y
        put_vec(kColliderAt + 48, {1, 2, 3, 0});
        put_vec(kColliderAt + 64, {0, 3, 0, 0});
        put_u32(kColliderAt + 80, kFrameAt);
        break;
      case 4:  // centre (1, 2, 3), semi-axes 2, 3, 4
        put_vec(kColliderAt + 48, {1, 2, 3, 7});
        put_vec(kColliderAt + 64, {2, 3, 4, 0});
        put_u32(kColliderAt + 80, kFrameAt);
        break;
      case 8:  // centre (1, 2, 3), axis (0, 2, 0), up x, scales 0.5, 1, 0.25
        put_vec(kColliderAt + 48, {1, 2, 3, 0});
        put_vec(kColliderAt + 64, {0, 2, 0, 0});
        put_vec(kColliderAt + 80, {1, 0, 0, 0});
        put_f32(kColliderAt + 96, 0.5f);
        put_f32(kColliderAt + 100, 1.0f);
        put_f32(kColliderAt + 104, 0.25f);
        put_u32(kColliderAt + 112, kFrameAt);
        break;
      case 9:  // (1, 2, 3) on bone +4 to (1, 6, 3) on bone +96, up x, radius 0.5
        put_vec(kColliderAt + 48, {1, 2, 3, 0});
        put_vec(kColliderAt + 64, {1, 0, 0, 0});
        put_vec(kColliderAt + 80, {1, 6, 3, 0});
        put_u32(kColliderAt + 96, static_cast<uint32_t>(bone));
        put_f32(kColliderAt + 100, 0.5f);
        put_u32(kColliderAt + 112, kFrameAt);
        break;
      default:  // no solid: the frame block at every field a kind may name
        for (uint32_t field : {64u, 80u, 96u, 112u}) put_u32(kColliderAt + field, kFrameAt);
    }
  }

  void fill_frame(uint8_t byte) {
    for (uint32_t i = 0; i < game::soft_body::kAttachWorkBytes; ++i) put_u8(kFrameAt + i, byte);
  }

  void place(uint32_t palette, const Rows& world) {
    guest::Frame frame(ctx, base, 0x100);
    game::engine::pass_matrix(ctx, base, mat(world), 2);
    ctx.r3 = kColliderAt;
    ctx.r4 = palette;
    sub_824A15C8(ctx, base);
  }

  Rows product(const Rows& a, const Rows& b) const {
    Rows r{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
  }
};

TEST_F(ColliderFramesTest, EachKindWritesTheFrameOfItsFieldAndNoOtherKindWrites) {
  const KindCase cases[] = {
      {1, 96, {11, 24, 33, 1}},
      {2, 64, {11, 22, 33, 1}},
      {3, 80, {11, 22, 33, 1}},
      {4, 80, {11, 22, 33, 1}},
      {8, 112, {11, 22, 33, 1}},
      {9, 112, {11, 24, 33, 1}},
      {0, 0, {}},
      {5, 0, {}},
      {6, 0, {}},
      {7, 0, {}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    put_collider(c.kind);
    fill_frame(0x3C);  // 0.0115 in every float
    const std::vector<uint8_t> before = bytes(kFrameAt, game::soft_body::kAttachWorkBytes);
    place(0, translation(10, 20, 30));
    if (c.frameField == 0) {
      EXPECT_EQ(bytes(kFrameAt, game::soft_body::kAttachWorkBytes), before);
      continue;
    }
    EXPECT_EQ(u32(kColliderAt + c.frameField), kFrameAt);
    // The old current pair is now the previous pair.
    EXPECT_EQ(bytes(kFrameAt + 128, 128),
              std::vector<uint8_t>(before.begin(), before.begin() + 128));
    const Rows placed = rows(kFrameAt);
    for (int l = 0; l < 4; ++l) EXPECT_FLOAT_EQ(placed[3][l], c.origin[l]);
    expect_near(product(rows(kFrameAt + 64), placed), identity());
    expect_near(rows(kFrameAt + 256), product(rows(kFrameAt + 192), placed), 1e-4f);
  }
}

TEST_F(ColliderFramesTest, AColliderWithoutAFrameBlockWritesNothingAtAddressZero) {
  const std::pair<uint32_t, uint32_t> kinds[] = {{1, 96}, {2, 64},  {3, 80},
                                                 {4, 80}, {8, 112}, {9, 112}};
  for (uint32_t a = 0; a < 0x200; a += 4) put_u32(a, 0x3C000000u + a);
  const std::vector<uint8_t> low = bytes(0, 0x200);
  for (const auto& [kind, field] : kinds) {
    SCOPED_TRACE(kind);
    put_collider(kind);
    put_u32(kColliderAt + field, 0);
    const std::vector<uint8_t> collider = bytes(kColliderAt, 128);
    place(0, translation(10, 20, 30));
    EXPECT_EQ(bytes(0, 0x200), low);
    EXPECT_EQ(bytes(kColliderAt, 128), collider);
  }
}

TEST_F(ColliderFramesTest, TwoPlacementsInARowLeaveTheMotionTheIdentity) {
  put_rows(kPaletteAt, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}});
  Rows world{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 20, 30, 1}}};
  for (uint32_t kind : {1u, 2u, 3u, 4u, 8u, 9u}) {
    SCOPED_TRACE(kind);
    put_collider(kind);
    fill_frame(0x3C);
    place(kPaletteAt, world);
    place(kPaletteAt, world);
    EXPECT_EQ(bytes(kFrameAt + 128, 128), bytes(kFrameAt, 128));
    expect_near(rows(kFrameAt + 256), identity(), 1e-4f);
  }
}

TEST_F(ColliderFramesTest, NoPaletteOrANegativeBoneStandsForTheIdentity) {
  put_rows(kPaletteAt, translation(100, 0, 0));
  put_rows(kPaletteAt + 64, translation(0, 0, 100));
  struct BoneCase {
    uint32_t kind;
    uint32_t palette;
    int32_t bone, bone2;
    Vec origin;
  };
  const BoneCase cases[] = {
      {2, 0, 1, 0, {1, 2, 3, 1}},
      {2, kPaletteAt, -1, 0, {1, 2, 3, 1}},
      {2, kPaletteAt, 0, 0, {101, 2, 3, 1}},
      {4, 0, 0, 0, {1, 2, 3, 1}},
      {4, kPaletteAt, 1, 0, {1, 2, 103, 1}},
      {9, 0, 0, 1, {1, 4, 3, 1}},
      {9, kPaletteAt, -1, -1, {1, 4, 3, 1}},
      // Each end on its own bone: (1, 2, 3) stays, (1, 6, 3) moves to (1, 6, 103).
      {9, kPaletteAt, -1, 1, {1, 4, 53, 1}},
  };
  for (const BoneCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.palette << " " << c.bone);
    put_collider(c.kind, c.bone);
    if (c.kind == 9) put_u32(kColliderAt + 96, static_cast<uint32_t>(c.bone2));
    place(c.palette, identity());
    for (int l = 0; l < 4; ++l) EXPECT_FLOAT_EQ(f32(kFrameAt + 48 + 4 * l), c.origin[l]);
  }
}

TEST_F(ColliderFramesTest, KindShapes) {
  // Sphere: the radius on the diagonal, c0 and c1 in the w column.
  put_collider(2);
  place(0, identity());
  expect_near(rows(kFrameAt), {{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {1, 2, 3, 1}}},
              0);
  // Ellipsoid: the semi-axes on the diagonal, the centre with w = c1.
  put_collider(4);
  place(0, identity());
  expect_near(rows(kFrameAt), {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}}, 0);
  // Kind 8 keeps the length of its axis: y has length 2, x and z the scales.
  put_collider(8);
  place(0, identity());
  expect_near(rows(kFrameAt), {{{0, 0, -0.5f, 0}, {0, 2, 0, 0}, {0.25f, 0, 0, 0}, {1, 2, 3, 1}}});
  // Kind 1: y is K times the segment, x and z carry the radius.
  put_collider(1);
  place(0, identity());
  expect_near(rows(kFrameAt), {{{0, 0, -0.5f, 0}, {0, 2, 0, 0}, {0.5f, 0, 0, 0}, {1, 4, 3, 1}}});
  // Kind 1 with the up vector along the segment: x and z are zero rows.
  put_vec(kColliderAt + 80, {0, 1, 0, 0});
  place(0, identity());
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(f32(kFrameAt + 4 * l), 0.0f);
    EXPECT_EQ(f32(kFrameAt + 32 + 4 * l), 0.0f);
  }
}

TEST_F(ColliderFramesTest, PlaneTakesTheZReferenceAxisForANormalNearX) {
  put_collider(3);
  place(0, identity());
  expect_near(rows(kFrameAt), {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}});
  // A normal near x: q is above h and z is built from the axis (0, 0, 1).
  put_vec(kColliderAt + 64, {3, 0, 0, 0});
  place(0, identity());
  expect_near(rows(kFrameAt), {{{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 2, 3, 1}}});
  // A normal between: q = 0.707 is not above h, the x axis stays.
  put_vec(kColliderAt + 64, {1, 1, 0, 0});
  place(0, identity());
  const float s = std::sqrt(0.5f);
  expect_near(rows(kFrameAt), {{{s, -s, 0, 0}, {s, s, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}});
}

}  // namespace
}  // namespace velra::test
