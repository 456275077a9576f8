// Bone meshes: the set-up's flags, the draw kinds, and the order in which the
// offset and the three angles place a mesh on its bone.
#include "render/models/part_draws_test.h"

namespace {

using velra::test::PartDrawsTest;

constexpr uint32_t kRecord = 0x83E03000, kDesc = 0x83E03100, kBones = 0x83E04000;

class BoneMeshTest : public PartDrawsTest {
 protected:
  uint32_t slot = 0;
  void SetUp() override {
    PartDrawsTest::SetUp();
    slot = slot_address(3);
    put_u32(slot + 55280, kBones);
    put_u32(slot + 55288 + 4, kModel);  // model index 1
    put_matrix(kBones + 64 * 2, translation(10, 0, 0));
    put_u32(kRecord + 8, slot);
    put_u32(kRecord + 12, 1);
    put_u16(kDesc, 1);  // mesh 1
    put_u8(kDesc + 3, 2);
  }
  void set_up(uint8_t kind, std::vector<float> offset, std::vector<uint16_t> angles) {
    put_u8(kDesc + 2, kind);
    for (uint32_t i = 0; i < 3; ++i) put_f32(kDesc + 4 + 4 * i, offset[i]);
    for (uint32_t i = 0; i < 3; ++i) put_u16(kDesc + 20 + 2 * i, angles[i]);
    ctx.r3 = kRecord;
    ctx.r4 = kDesc;
    sub_82482750(ctx, base);
  }
  void draw() {
    ctx.r3 = kRecord;
    sub_824827D0(ctx, base);
  }
};

TEST_F(BoneMeshTest, SetUpFlagsTheOffsetAndTheAnglesThatAreNotZero) {
  struct Case {
    const char* name;
    std::vector<float> offset;
    std::vector<uint16_t> angles;
    uint8_t flags;
  };
  const float nan = std::nanf("");
  for (const Case& c :
       {Case{"all zero", {0, 0, 0}, {0, 0, 0}, 0}, Case{"angle C only", {0, 0, 0}, {0, 0, 1}, 0x02},
        Case{"offset z only", {0, 0, 0.5f}, {0, 0, 0}, 0x01},
        Case{"a NaN differs", {nan, 0, 0}, {0, 0, 0}, 0x01},
        Case{"both", {1, 0, 0}, {0, 0x8000, 0}, 0x03}}) {
    SCOPED_TRACE(c.name);
    put_u8(kRecord + 1, 0xFC);  // other bits of an earlier set-up are cleared
    set_up(5, c.offset, c.angles);
    EXPECT_EQ(u8(kRecord), 5);
    EXPECT_EQ(u8(kRecord + 1), c.flags);
    EXPECT_EQ(u32(kRecord + 4), kDesc);
    EXPECT_EQ(u32(kRecord + 8), slot);  // the builder's owner words stay
  }
  // The offset is compared with the image's zero constant.
  put_f32(kZero, 0.5f);
  set_up(1, {0.5f, 0.5f, 0.5f}, {0, 0, 0});
  EXPECT_EQ(u8(kRecord + 1), 0);
}

TEST_F(BoneMeshTest, KindsOneToThreeDrawKindFourOnlyBuildsKindZeroDoesNothing) {
  for (uint8_t kind : {0, 1, 2, 3, 4, 200}) {
    SCOPED_TRACE(int{kind});
    queued.clear();
    put_matrix(kCurrent, translation(-1, -1, -1));
    set_up(kind, {0, 0, 0}, {0, 0, 0});
    put_u32(slot + 0xD824, 0);
    draw();
    const bool built = kind != 0, drawn = kind >= 1 && kind <= 3;
    EXPECT_EQ(matrix(kCurrent), built ? translation(10, 0, 0) : translation(-1, -1, -1));
    ASSERT_EQ(queued.size(), drawn ? 1u : 0u);
    if (drawn) {
      const auto d = drawn_list();
      EXPECT_EQ(d[0].mesh, 1u);
      EXPECT_EQ(d[0].matrix, translation(10, 0, 0));  // flags 0: exactly the bone
    }
  }
}

TEST_F(BoneMeshTest, AnglesTurnTheMeshFirstThenTheOffsetMovesItThenTheBonePlacesIt) {
  set_up(1, {1, 2, 3}, {0x4000, 0x2000, 0x1000});
  draw();
  const auto expected = product(product(product(rotation(0, 0x4000), rotation(1, 0x2000)),
                                        product(rotation(2, 0x1000), translation(1, 2, 3))),
                                translation(10, 0, 0));
  ASSERT_EQ(queued.size(), 1u);
  expect_matrix_near(drawn_list()[0].matrix, expected);
  expect_matrix_near(matrix(kCurrent), expected);
  // Only the offset flag: the angles are not applied.
  queued.clear();
  set_up(2, {1, 2, 3}, {0, 0, 0});
  put_u16(kDesc + 20, 0x4000);  // set after the set-up: its flag stays clear
  draw();
  EXPECT_EQ(drawn_list()[0].matrix, translation(11, 2, 3));
}

TEST_F(BoneMeshTest, TheDrawTakesTheOwnersPassWordAndADerivedBone) {
  put_matrix(slot + 53392 + 64, translation(0, 5, 0));  // bone 129
  put_u8(kDesc + 3, 129);
  set_up(3, {0, 0, 0}, {0, 0, 0});
  put_u32(slot + 0xD824, 4);  // bit 2 alone: the part draw draws nothing
  draw();
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(matrix(kCurrent), translation(0, 5, 0));
  put_u32(slot + 0xD824, 0);
  draw();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(drawn_list()[0].matrix, translation(0, 5, 0));
}

}  // namespace
