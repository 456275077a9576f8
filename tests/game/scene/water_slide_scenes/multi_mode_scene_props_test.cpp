// MultiModeScene's prop animation: the spin outside scene mode 2, the
// free-standing props' rotation order and position, the groups skipped in
// scene mode 4, and the attached parts placed on their base part.
#include <map>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
namespace engine = velra::game::engine;

// An element is 40 bytes and starts with a pointer to its class table; the object's word +4 points
// to the element array. kFirst and kSecond are adjacent 48-byte pose records, and kGroups starts
// nine groups of five such records, so a group spans 240 bytes.
constexpr uint32_t kObject = 0x83E00000, kElementClass = 0x83E00200, kElementArray = 0x83E01000;
constexpr uint32_t kSetMatrix = 0x82500600;
constexpr uint32_t kFirst = 0x83C73800, kSecond = 0x83C73830, kGroups = 0x82B7C190;

engine::Mat4 identity() {
  engine::Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}
// The position sits in the last row, so the expected products below are read left to right: the
// leftmost factor is applied first.
engine::Mat4 translation(float x, float y, float z) {
  engine::Mat4 m = identity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}
// A rotation builder's stand-in that does not commute with the others:
// identity with the angle at (row, column).
engine::Mat4 marked(int row, int column, float angle) {
  engine::Mat4 m = identity();
  m.m[row][column] = angle;
  return m;
}

class MultiModePropsTest : public GameTest {
 protected:
  // The map keeps the last matrix for an element number, while the vector keeps each call in turn,
  // so only the vector shows the count and a repeated element.
  std::map<uint32_t, engine::Mat4> set;
  std::vector<uint32_t> order;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObject + 4, kElementArray);
    for (uint32_t i = 0; i < 243; ++i) put_u32(kElementArray + 40 * i, kElementClass);
    put_u32(kElementClass + 32, kSetMatrix);
    fake(kSetMatrix, [this](PPCContext& c, uint8_t* b) {
      // The element number comes back from the address: 0x83E011B8 - 0x83E01000 = 440, and 440 /
      // 40 = 11.
      const uint32_t e = (r32(c.r3) - kElementArray) / 40;
      set[e] = engine::matrix_argument(c, b, 1);
      order.push_back(e);
      EXPECT_EQ(guest::stack_arg<uint32_t>(c, b, 10), 0u);
    });
    // The three angles land in different off-diagonal cells, so swapping two rotations changes the
    // product.
    const std::pair<uint32_t, std::pair<int, int>> builders[] = {
        {0x82417988, {0, 1}}, {0x82417A58, {1, 2}}, {0x82417B28, {2, 0}}};
    // Each lambda copies its row and column, because this array is gone once SetUp returns and the
    // fakes run later.
    for (const auto& [address, at] : builders)
      fake(address, [at = at](PPCContext& c, uint8_t* b) {
        engine::store_mat4(b, r32(c.r3), marked(at.first, at.second, static_cast<float>(c.f1)));
      });
    // The group rotation: identity with the vector's first element at (0, 2).
    fake(
        0x82440050, +[](PPCContext& c, uint8_t* b) {
          engine::store_mat4(b, r32(c.r3), marked(0, 2, guest::v128_element(c.v[1], 0)));
        });
    // The step is 0.5 and the spin starts at 1.0, so one advance gives 1.5.
    put_f32(0x823EBE50, 0.5f);
    put_f32(0x83C73814, 1.0f);
    // The first prop gets angles at +0x10 and +0x18 only; its middle turn is expected to come from
    // the spin.
    pose(kFirst, 1, 2, 3, 11);
    put_f32(kFirst + 0x10, 2.0f);
    put_f32(kFirst + 0x18, 4.0f);
    pose(kSecond, -1, 0, 0, 12);
    // Part k of group g drives element 20 + 5g + k, which covers 20 to 64 without gaps or repeats.
    for (uint32_t g = 0; g < 9; ++g)
      for (uint32_t k = 0; k < 5; ++k) pose(kGroups + 240 * g + 48 * k, 0, 0, 0, 20 + 5 * g + k);
  }
  void pose(uint32_t at, float x, float y, float z, uint32_t element) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
    put_u32(at + 12, 0x7F800000);  // never read
    put_u32(at + 0x20, element);
  }
  static void expect_matrix(const engine::Mat4& got, const engine::Mat4& want) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(got.m[i][j], want.m[i][j]) << i << "," << j;
  }
};

TEST_F(MultiModePropsTest, SpinAndGroupsFollowTheSceneMode) {
  struct Case {
    uint32_t mode;
    float angle;
    size_t matrices;
  };
  // Two free props plus 9 * 5 group parts make 47 matrices; mode 4 leaves the two props. Mode 2
  // stops the spin but still places the groups.
  for (const Case& c : {Case{0, 1.5f, 47}, Case{2, 1.0f, 47}, Case{4, 1.5f, 2}}) {
    SCOPED_TRACE(c.mode);
    // A run stores the advanced spin back, so each case has to start from 1.0 again.
    put_f32(0x83C73814, 1.0f);
    put_u32(0x82E22544, c.mode);
    order.clear();
    ctx.r3 = kObject;
    sub_825FA960(ctx, base);
    EXPECT_EQ(f32(0x83C73814), c.angle);
    ASSERT_EQ(order.size(), c.matrices);
    EXPECT_EQ(order[0], 11u);
    EXPECT_EQ(order[1], 12u);
    if (c.matrices > 2) {
      EXPECT_EQ(order[2], 20u);
      EXPECT_EQ(order.back(), 64u);
    }
  }
}

TEST_F(MultiModePropsTest, FreePropTurnsXThenYThenZThenMoves) {
  put_u32(0x82E22544, 0);
  ctx.r3 = kObject;
  sub_825FA960(ctx, base);
  // The middle angle is 1.5, the spin after this call's advance, not the stored 1.0. Multiplying
  // the first two turns gives 2 * 1.5 = 3 at (0, 2) in one order and 0 in the other.
  const engine::Mat4 want =
      engine::multiply(engine::multiply(engine::multiply(marked(0, 1, 2.0f), marked(1, 2, 1.5f)),
                                        marked(2, 0, 4.0f)),
                       translation(1, 2, 3));
  expect_matrix(set[11], want);
  expect_matrix(
      set[12],
      engine::multiply(engine::multiply(engine::multiply(marked(0, 1, 0.0f), marked(1, 2, 0.0f)),
                                        marked(2, 0, 0.0f)),
                       translation(-1, 0, 0)));
}

TEST_F(MultiModePropsTest, AttachedPartsFollowTheirBasePart) {
  // Part 2 of this group sits at (1, 2, 3) relative to a base at (4, 5, 6), so element 37 = 20 + 5
  // * 3 + 2 ends at (5, 7, 9).
  const uint32_t group = kGroups + 240 * 3;
  pose(group, 4, 5, 6, 35);
  put_f32(group + 0x10, 0.0f);  // base E = identity
  pose(group + 48, 0, 0, 0, 36);
  pose(group + 96, 1, 2, 3, 37);
  pose(group + 192, -4, 0, 1, 39);
  const uint32_t turned = kGroups + 240 * 5;
  pose(turned, 1, 0, 0, 45);
  put_f32(turned + 0x10, 3.0f);
  pose(turned + 48, 0, 1, 0, 46);
  put_u32(0x82E22544, 0);
  ctx.r3 = kObject;
  sub_825FA960(ctx, base);
  expect_matrix(set[35], translation(4, 5, 6));
  expect_matrix(set[36], translation(4, 5, 6));
  expect_matrix(set[37], translation(5, 7, 9));
  expect_matrix(set[39], translation(0, 5, 7));
  // The base turns before it moves: the other order would carry its x of 1 through the turn and
  // leave 1 * 3.0 in the last row's third cell. The attached part inherits the same turn.
  const engine::Mat4 base_part = engine::multiply(marked(0, 2, 3.0f), translation(1, 0, 0));
  expect_matrix(set[45], base_part);
  expect_matrix(set[46], engine::multiply(translation(0, 1, 0), base_part));
}

}  // namespace
}  // namespace velra::test
