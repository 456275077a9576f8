// Limb capsule surface height: the tube of unit radius round root-middle and
// middle-end, the middle sphere on the upper side, the end caps on the lower
// side, and the point's own y where the capsule has no surface.
#include "render/model_instances/limb_colliders_test.h"

namespace velra::test {
namespace {

class LimbCapsuleTest : public LimbColliderTest {
 protected:
  static constexpr uint32_t kRecord = 0x83E46000;

  // Root (-3, 0), middle (0, 1), end (3, 0): both segments sqrt(10) long.
  void SetUp() override {
    LimbColliderTest::SetUp();
    put_v4(kRecord, {-3, 0, 0, 1});
    put_v4(kRecord + 16, {0, 1, 0, 1});
    put_v4(kRecord + 32, {3, 0, 0, 1});
    const float len = std::sqrt(10.0f);
    for (uint32_t side : {0u, 12u}) {
      put_f32(kRecord + 48 + side, len);
      put_f32(kRecord + 52 + side, 1.0f / len);
      put_f32(kRecord + 56 + side, len / 3.0f);
    }
  }
  float height(bool upper, V4 p) {
    ctx.r3 = kRecord;
    ctx.r4 = upper ? 7 : 0;
    for (int l = 0; l < 4; ++l) guest::v128_set_element(ctx.v[1], l, p[l]);
    sub_824ADE00(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(LimbCapsuleTest, SurfacesAndTheirLimits) {
  const float sec = std::sqrt(10.0f) / 3.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    bool upper;
    V4 p;
    float want;
  } rows[] = {
      {"beyond the radius (upper)", true, {0, 5, 1.001f, 0}, 5},
      {"beyond the radius (lower)", false, {1, 5, -1.001f, 0}, 5},
      {"beyond the end cap", false, {4, 5, 0, 0}, 5},
      {"beyond the root cap", false, {-4, 5, 0, 0}, 5},
      {"end cap sphere", false, {3.5f, 5, 0, 0}, -std::sqrt(0.75f)},
      {"root cap sphere", false, {-2.5f, 5, 0, 0}, -std::sqrt(0.75f)},
      {"lower line, end side", false, {1.5f, 5, 0, 0}, 0.5f - sec},
      {"lower line, root side", false, {-1.5f, 5, 0, 0}, 0.5f - sec},
      {"upper over the middle", true, {0, 5, 0.6f, 0}, 1.8f},
      {"upper over the middle, z 0", true, {0, 5, 0, 0}, 2},
      {"upper over the middle, z on the radius", true, {0, 5, -1, 0}, 1},
      {"middle sphere", true, {0.1f, 5, 0, 0}, 1 + std::sqrt(0.99f)},
      {"upper line", true, {1.5f, 5, 0, 0}, 0.5f + sec},
      {"upper line far beyond the end", true, {30, 5, 0, 0}, -9 + sec},
      {"upper line far beyond the root", true, {-30, 5, 0, 0}, -9 + sec},
      {"inside the cap, outside its sphere", false, {3.8f, 5, 0.9f, 0}, nan},
  };
  for (const auto& row : rows) {
    const float h = height(row.upper, row.p);
    if (std::isnan(row.want))
      EXPECT_TRUE(std::isnan(h)) << row.what;
    else
      EXPECT_NEAR(h, row.want, 1e-5f) << row.what;
  }
}

}  // namespace
}  // namespace velra::test
