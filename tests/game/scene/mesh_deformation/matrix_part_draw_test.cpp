// The matrix part draw: the matrix command queued after the part entry (one
// matrix, or two for the kinds of three operands), the product of the kind's
// matrix with the draw matrix, and the partial turn towards the element.
#include <cmath>
#include <numbers>
#include <vector>

#include "scene/mesh_deformation/deform_render_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using Rows = std::vector<float>;  // 16 floats, row-major

class DeformMatrixPartDrawTest : public DeformRenderTest {
 protected:
  void put_matrix(uint32_t address, const Rows& m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(address + 4 * i, m[i]);
  }
  Rows matrix(uint32_t address) {
    Rows out;
    for (uint32_t i = 0; i < 16; ++i) out.push_back(f32(address + 4 * i));
    return out;
  }
  static Rows translation(float x, float y, float z, float scale = 1.0f) {
    return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, z, 1};
  }
  void expect_near(const Rows& got, const Rows& want) {
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "element " << i;
  }
};

// Table entry k: rotation rows (k + 1) x identity, translation (k, 2k, 3k).
// The draw matrix adds (10, 20, 30), so W = (j + 1) x identity with the
// translation (a + 10, 2a + 20, 3a + 30), j being the entry the kind's table
// offset names and a the kind.
TEST_F(DeformMatrixPartDrawTest, KindPicksRotationRowsAndItsOwnEntrysTranslation) {
  for (uint32_t k = 0; k < 16; ++k)
    put_matrix(kMatrixTable + 64 * k, translation(float(k), 2.0f * k, 3.0f * k, k + 1.0f));
  put_matrix(kDrawMatrix, translation(10, 20, 30));
  struct Case {
    uint32_t kind, entry;
    uint32_t table;
  } cases[] = {{1, 0, 0x822A7954}, {5, 4, 0x822A7954},   {14, 0, 0x822A7954},
               {4, 8, 0x822A7978}, {13, 12, 0x822A7978}, {2, 2, 0x822A7954}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    restart_ring();
    ctx.r3 = c.kind;
    ctx.r4 = 0;
    sub_8248CA68(ctx, base);
    const auto parts = entries_of(0x822A78C4);
    const auto singles = entries_of(0x822A7954), doubles = entries_of(0x822A7978);
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(singles.size() + doubles.size(), 1u);
    const uint32_t entry = singles.empty() ? doubles[0] : singles[0];
    EXPECT_EQ(u32(entry), c.table);
    EXPECT_EQ(u32(parts[0] + 4), entry) << "queued after the part entry";
    const float a = float(c.kind);
    const Rows w = translation(a + 10, 2 * a + 20, 3 * a + 30, c.entry + 1.0f);
    expect_near(matrix(entry + 16), w);
    if (!doubles.empty()) {
      const Rows s = matrix(entry + 80);
      for (int i = 12; i < 16; ++i) EXPECT_NEAR(s[i], w[i], 1e-5f) << "S keeps W's translation";
    }
  }
}

TEST_F(DeformMatrixPartDrawTest, APartTheModelDoesNotHaveQueuesNothing) {
  put_matrix(kDrawMatrix, translation(10, 20, 30));
  restart_ring();
  ctx.r3 = 1;
  ctx.r4 = 1;  // the fixture's model has one part
  sub_8248CA68(ctx, base);
  EXPECT_TRUE(entries_of(0x822A78C4).empty());
  EXPECT_TRUE(entries_of(0x822A7954).empty());
  EXPECT_TRUE(entries_of(0x822A7978).empty());
}

TEST_F(DeformMatrixPartDrawTest, SecondMatrixTurnsPartOfTheWayTowardsTheElement) {
  constexpr uint32_t kW = 0x83E73000, kE = 0x83E73100, kS = 0x83E73200;
  const float h = std::numbers::sqrt2_v<float> / 2;
  struct Case {
    const char* what;
    Rows e, want;
  } cases[] = {
      {"a quarter turn about z gives an eighth",
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
       {h, h, 0, 0, -h, h, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
      {"no turn keeps W", translation(1, 2, 3), translation(1, 2, 3)},
  };
  place_scalar_sine_cosine(base);  // the axis rotation's sine and cosine
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_matrix(kW, translation(1, 2, 3));
    put_matrix(kE, c.e);
    ctx.r3 = kS;
    ctx.r4 = kW;
    ctx.r5 = kE;
    sub_8248C278(ctx, base);
    expect_near(matrix(kS), c.want);
  }
}

TEST_F(DeformMatrixPartDrawTest, AxisRotationNormalisesItsAxisAndKeepsAZeroOne) {
  constexpr uint32_t kOut = 0x83E73300;
  struct Case {
    const char* what;
    float axis[3];
    double angle;
    Rows want;
  } cases[] = {
      {"long z axis, quarter turn",
       {0, 0, 2},
       std::numbers::pi / 2,
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"x axis, quarter turn",
       {3, 0, 0},
       std::numbers::pi / 2,
       {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
      {"zero axis, half turn",
       {0, 0, 0},
       std::numbers::pi,
       {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
  };
  place_scalar_sine_cosine(base);  // the sine and cosine come from the curve core
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    guest::v128 axis{};
    for (int k = 0; k < 3; ++k) guest::v128_set_element(axis, k, c.axis[k]);
    ctx.v[1] = axis;
    ctx.f1 = c.angle;
    ctx.r3 = kOut;
    sub_82460D20(ctx, base);
    expect_near(matrix(kOut), c.want);
  }
}

}  // namespace
}  // namespace velra::test
