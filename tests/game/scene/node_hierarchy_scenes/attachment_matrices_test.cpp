// Class C's animated models and attachment matrices: six updates first, then
// the models' base matrices from the table as it stands after them, then
// eight attachments from the angles of models 4 and 5.
#include "scene/location_scenes/rig_test.h"

namespace velra::test {
namespace {

using ls::RigAxis;

class AttachmentMatricesTest : public RigTest {
 protected:
  static uint32_t model(uint32_t i) { return ls::kRigModels + ls::kRigModelStride * i; }
  static uint32_t entry(uint32_t k) { return ls::kSceneMatrixTable + 64 * k; }
  static Mat4 numbered(float n) {
    Mat4 m = ls::rig_identity();
    m.m[0][1] = n, m.m[3][0] = 2 * n;
    return m;
  }
};

TEST_F(AttachmentMatricesTest,
       ModelsUpdateThenTakeTheirBasesAndAttachmentsFollowModelsFourAndFive) {
  std::vector<uint32_t> updated;
  // The last update changes entry 9: the base copied into model 1 must see it.
  fake(ls::kUpdateModel, [&](PPCContext& c, uint8_t* b) {
    updated.push_back(guest::r32(c.r3));
    if (updated.size() == 6) engine::store_mat4(b, entry(9), numbered(9.5f));
  });
  for (uint32_t k = 0; k < 16; ++k) put_matrix(entry(k), numbered(static_cast<float>(k)));
  put_f32(model(4) + ls::kModelAngle, 0.0f);
  put_f32(model(5) + ls::kModelAngle, 0.4f);
  for (uint32_t i = 0; i < 8; ++i)
    put_vector(ls::kAttachmentOffsets + 16 * i, 1.0f + i, -1.0f * i, 0.5f, 77);

  sub_825D6258(ctx, base);

  EXPECT_EQ(updated,
            (std::vector<uint32_t>{model(0), model(1), model(2), model(3), model(4), model(5)}));
  const uint32_t bases[4] = {3, 9, 7, 13};
  for (uint32_t i = 0; i < 4; ++i)
    expect_matrix(matrix(model(i) + ls::kModelBaseMatrix), matrix(entry(bases[i])), "base");
  expect_matrix(matrix(model(1) + ls::kModelBaseMatrix), numbered(9.5f), "base after updates");
  for (uint32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const float angle = i < 4 ? 0.0f : 0.4f;
    const Mat4 expected =
        product({rotation(RigAxis::X, angle), ls::rig_translation(1.0f + i, -1.0f * i, 0.5f),
                 matrix(entry(i < 4 ? 3 : 9))});
    expect_matrix(matrix(ls::kAttachmentMatrices + 64 * i), expected, "attachment");
  }
  // With angle 0, attachment 0 is T(offset 0) x entry 3.
  expect_matrix(matrix(ls::kAttachmentMatrices),
                product({ls::rig_translation(1, 0, 0.5f), numbered(3)}), "attachment 0");
}

}  // namespace
}  // namespace velra::test
