// The view constant loaders of the off-screen targets: the object matrix
// times the target's view-projection into c21-c24 only while the cache's
// gate is on, c25-c28 forwarded from the cache, c29-c32 always the bare
// view-projection.
#include "offscreen_pass_test.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

constexpr uint32_t kGate = 0x83DC67FC;
constexpr uint32_t kKept = 0x83DC6180;
constexpr uint32_t kObject = 0x83238000;
constexpr float kView[16] = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};

class ViewConstantLoadersTest : public OffscreenPassTest {
 protected:
  void SetUp() override {
    OffscreenPassTest::SetUp();
    put_matrix(0x82E27FB0 + 64, kView);
    put_matrix(0x82E28180 + 64, kView);
    for (uint32_t i = 0; i < 16; ++i) put_f32(0x83DC6200 + 4 * i, 100.0f + i);
  }
  std::vector<float> constants(uint32_t first) const { return matrix(kDevice + 1792 + 16 * first); }
  std::vector<uint64_t> firsts() const {
    std::vector<uint64_t> out;
    for (const auto& r : CallLog().records("SetVertexShaderConstantF")) out.push_back(r.args[1]);
    return out;
  }
  const std::vector<float> view_{std::begin(kView), std::end(kView)};
};

TEST_F(ViewConstantLoadersTest, WithoutAnObjectBothBlocksTakeTheViewProjection) {
  put_u32(kGate, 1);
  for (auto* loader : {sub_825492D8, sub_8254C040}) {
    CallLog().clear();
    ctx.r3 = 1;
    ctx.r4 = 0;
    loader(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(firsts(), (std::vector<uint64_t>{21, 25, 29}));
    EXPECT_EQ(constants(21), view_);
    EXPECT_EQ(constants(29), view_);
    EXPECT_EQ(matrix(kKept), view_);
    EXPECT_EQ(constants(25)[0], 100.0f);
    const auto masks = CallLog().records("SetVertexShaderConstantF");
    EXPECT_EQ(masks[0].args[4], 0x0600000000000000u);
    EXPECT_EQ(masks[1].args[4], 0x0300000000000000u);
    EXPECT_EQ(masks[2].args[4], 0x0180000000000000u);
  }
}

TEST_F(ViewConstantLoadersTest, TheProductAppliesTheObjectFirstAndOnlyWhileGated) {
  const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1};
  put_matrix(kObject, scale);
  ctx.r4 = kObject;
  sub_825492D8(ctx, base);
  EXPECT_EQ(firsts(), (std::vector<uint64_t>{29})) << "gate off: the product goes nowhere";
  EXPECT_EQ(matrix(kKept), std::vector<float>(16, 0.0f));

  put_u32(kGate, 1);
  ctx.r4 = kObject;
  sub_825492D8(ctx, base);
  // Row 3 of W x V: (1, 0, 0, 1) x V = row 0 + row 3 of V.
  const auto c = constants(21);
  EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 4), (std::vector<float>{2, 4, 0, 0}));
  EXPECT_EQ(std::vector<float>(c.begin() + 12, c.end()), (std::vector<float>{6, 8, 7, 1}));
  EXPECT_EQ(constants(29), view_);
}

}  // namespace
}  // namespace velra::test
