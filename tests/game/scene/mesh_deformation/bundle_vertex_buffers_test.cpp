// Vertex buffers of a packed model bundle by number.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kModel = 0x83100000, kBundle = 0x83200000;

class BundleVertexBuffersTest : public GameTest {
 protected:
  // A bundle of five resources: the directory (resource 0) names resource 2
  // as the first vertex buffer; resource k's record lies at 0x100 x (k + 1)
  // from bundle + 12.
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kModel, kBundle);
    put_u32(kBundle + 12, 5);
    for (uint32_t k = 0; k < 5; ++k) put_u32(kBundle + 20 + 16 * k, 0x100 * (k + 1));
    put_u32(record(0) + 20, 2);
  }
  static uint32_t record(uint32_t k) { return kBundle + 12 + 0x100 * (k + 1); }
};

TEST_F(BundleVertexBuffersTest, NumberCountsFromTheDirectorysFirstVertexBuffer) {
  for (uint32_t n = 0; n < 3; ++n) {
    ctx.r3 = kModel, ctx.r4 = n;
    sub_8248A818(ctx, base);
    EXPECT_EQ(ctx.r3, record(2 + n)) << "vertex buffer " << n;
  }
}

}  // namespace
}  // namespace velra::test
