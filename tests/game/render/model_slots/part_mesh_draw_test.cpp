// Part mesh draw: the part's bone frame (a bone of the table or a derived
// matrix), moved by the part's offset in the bone's space, drawn as the mesh
// its descriptor selects with the owner's draw word.
#include "model_part_draw_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPart = 0x40500000;
constexpr uint32_t kDescriptor = 0x40500400;
constexpr uint32_t kBoneTable = 0x40510000;
constexpr uint32_t kTranslationW = 0x820021E4;

class PartMeshDrawTest : public ModelPartDrawTest {
 protected:
  void SetUp() override {
    ModelPartDrawTest::SetUp();
    put_f32(kTranslationW, 1.0f);
    auto& s = slot(3);
    s.bone_matrices = kBoneTable;
    s.model_data[1] = kModel;
    auto& p = part();
    p.owner = slot_address(3);
    p.model_index = 1;
    p.draw_set[0] = kDescriptor;
    p.anchor[0] = 1.0f;
    p.anchor[1] = 2.0f;
    p.anchor[2] = 3.0f;
    put_u16(kDescriptor + 2, 0xE002);  // mesh 2; bits 13-15 are not part of the selector
  }
  slots::ModelPart& part() { return guest::at<slots::ModelPart>(base, kPart); }
  void put_matrix(uint32_t a, const std::vector<float>& m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(a + 4 * i, m[i]);
  }
  void run() {
    ctx.r3 = kPart;
    sub_8247BC88(ctx, base);
  }
};

TEST_F(PartMeshDrawTest, DerivedBoneFrameMovedByTheOffsetInTheBonesSpace) {
  part().bone = 130;  // the third derived matrix
  put_matrix(slot_address(3) + 53392 + 128, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
  run();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(u32(queued[0] + 8), kMesh + 0x200);
  EXPECT_EQ(matrix(u32(queued[0] + 12)),
            (std::vector<float>{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12, 22, 33, 1}));
}

TEST_F(PartMeshDrawTest, TableBoneAndTheOwnersDrawWord) {
  part().bone = 5;
  put_matrix(kBoneTable + 64 * 5, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1});
  run();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(matrix(u32(queued[0] + 12)),
            (std::vector<float>{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -2, 1, 8, 1}));

  slot(3).draw_word = 4;  // nothing is drawn
  run();
  EXPECT_EQ(queued.size(), 1u);
  EXPECT_EQ(u32(kPoolCount), 1u);
}

}  // namespace
}  // namespace velra::test
