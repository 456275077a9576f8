// Bone-pinned attachment callbacks: on the placement event the items of the
// callback's bone (8 or 14) are placed through the frame with the bone's
// origin and the first matrix's orientation, carried by the instance matrix;
// points can be kept above the ground; nothing else is touched.
#include "render/model_instances/limb_colliders_test.h"

namespace velra::test {
namespace {

class AttachmentCallbackTest : public LimbColliderTest {
 protected:
  static constexpr uint32_t kInstance = 0x83E46000;
  static constexpr uint32_t kSettings = 0x83E46100;
  static constexpr uint32_t kAttachments = 0x83E46200;
  static constexpr uint32_t kItems = 0x83E46300;
  static constexpr uint32_t kGroundTable = 0x83E46800;
  static constexpr uint32_t kGroundMethod = kCodeBase + 0x80;
  static constexpr float kMargin = 0.25f;

  // B0 turns x onto y; bones 8 and 14 share its orientation at (1, 2, 3)
  // and (4, 5, 6); the instance stands at (10, 0, 0).
  void SetUp() override {
    LimbColliderTest::SetUp();
    put_v4(0x823E9600, {1, 1, 1, 1});  // the turn builder's bias and threshold
    put_f32(0x823EBBF0, 1e-5f);
    put_v4(0x823E9610, {0, 0, 0, 1});
    put_f32(0x8228B9B0, 1.0f);
    put_f32(0x8228A5F0, kMargin);
    turned_bone(0, {0, 0, 0, 1});
    turned_bone(8, {1, 2, 3, 1});
    turned_bone(14, {4, 5, 6, 1});
    const V4 world[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}};
    for (uint32_t i = 0; i < 4; ++i) put_v4(kInstance + 16 * i, world[i]);
    put_u32(kInstance + 76, kBones);
    put_u32(kBlock + 32, kSettings);
    put_u32(kBlock + 44, kAttachments);
    put_u32(kAttachments + 24, kItems);
    put_u32(0x82E2DB50, kGroundTable);
    put_u32(kGroundTable + 44, kGroundMethod);
    fake(kGroundMethod, [this](PPCContext& c, uint8_t*) {
      ++ground_calls;
      c.f1 = ground;
    });
  }
  void turned_bone(uint32_t b, V4 origin) {
    const V4 rows[4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, origin};
    for (uint32_t i = 0; i < 4; ++i) put_v4(kBones + 64 * b + 16 * i, rows[i]);
  }
  // Item i: local vector, bone, direction flag; its point's vectors are
  // those of ring entry i of the fixture.
  void item(uint32_t i, V4 local, int32_t bone, bool direction) {
    put_v4(kItems + 32 * i, local);
    put_u32(kItems + 32 * i + 16, static_cast<uint32_t>(bone));
    put_u32(kItems + 32 * i + 20, kSimPoints + 64 * i);
    put_u32(kItems + 32 * i + 24, direction ? 1 : 0);
    put_u32(kSimPoints + 64 * i + 44, position(i));
    put_u32(kAttachments + 28, i + 1);
  }
  void run(PPCFunc* callback, uint32_t event = 2) {
    ctx.r3 = event;
    ctx.r4 = kBlock;
    ctx.r5 = kInstance;
    callback(ctx, base);
  }
  V4 placed(uint32_t i) const { return v4(position(i)); }
  V4 placed_direction(uint32_t i) const { return v4(position(i) + 32); }

  float ground = -100.0f;
  int ground_calls = 0;
};

TEST_F(AttachmentCallbackTest, EachCallbackPlacesTheItemsOfItsBoneOnly) {
  // (1, 0, 0) turned onto (0, 1, 0), at the bone's origin, then the
  // instance's; the direction (0, 1, 0) turns onto (-1, 0, 0).
  const struct {
    PPCFunc* callback;
    int32_t bone;
    V4 origin;
  } rows[] = {{sub_824ADFA0, 8, {1, 2, 3, 0}}, {sub_824AE568, 14, {4, 5, 6, 0}}};
  for (const auto& row : rows) {
    const int32_t other = row.bone == 8 ? 14 : 8;
    item(0, {1, 0, 0, 0}, row.bone, false);
    item(1, {0, 1, 0, 0}, row.bone, true);
    item(2, {1, 0, 0, 0}, other, false);
    item(3, {1, 0, 0, 0}, 3, false);
    for (uint32_t i = 0; i < 4; ++i) {
      put_v4(position(i), {-7, -7, -7, -7});
      put_v4(position(i) + 32, {-7, -7, -7, -7});
    }
    for (const uint32_t event : {1u, 3u, 4u}) {
      run(row.callback, event);
      for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(placed(i), (V4{-7, -7, -7, -7})) << event;
    }
    run(row.callback);
    expect_near(placed(0), {10 + row.origin[0], 1 + row.origin[1], row.origin[2], 1});
    EXPECT_EQ(placed_direction(0), (V4{-7, -7, -7, -7}));
    expect_near(placed_direction(1), {-1, 0, 0, 0});
    EXPECT_EQ(placed(1), (V4{-7, -7, -7, -7}));
    for (uint32_t i = 2; i < 4; ++i) EXPECT_EQ(placed(i), (V4{-7, -7, -7, -7})) << row.bone;
  }
  EXPECT_EQ(ground_calls, 0);
}

TEST_F(AttachmentCallbackTest, KeepsPlacedPointsAboveTheGroundWhenAsked) {
  put_u32(kSettings + 60, 0x100);
  item(0, {1, 0, 0, 0}, 8, false);  // placed at (11, 3, 3)
  item(1, {0, 1, 0, 0}, 8, true);
  const struct { float ground, y; } rows[] = {{2.9f, 2.9f + kMargin}, {1.0f, 3.0f}};
  for (const auto& row : rows) {
    ground = row.ground;
    ground_calls = 0;
    run(sub_824ADFA0);
    expect_near(placed(0), {11, row.y, 3, 1});
    expect_near(placed_direction(1), {-1, 0, 0, 0});  // directions are never clamped
    EXPECT_EQ(ground_calls, 1);
  }
}

TEST_F(AttachmentCallbackTest, NoItemsOrNoBonesWriteNothing) {
  item(0, {1, 0, 0, 0}, 8, false);
  put_v4(position(0), {-7, -7, -7, -7});
  put_u32(kAttachments + 28, 0);
  run(sub_824ADFA0);
  EXPECT_EQ(placed(0), (V4{-7, -7, -7, -7}));
  put_u32(kAttachments + 28, 1);
  put_u32(kInstance + 76, 0);
  run(sub_824ADFA0);
  EXPECT_EQ(placed(0), (V4{-7, -7, -7, -7}));
}

}  // namespace
}  // namespace velra::test
