// The poolside part draws: the pool-stepping elements (event gate, group
// list, heading, one draw per active element) and the sway angles of a part.
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// The element pool starts here with a header whose words at +4, +20 and +88 are the extra group
// count, the side and the heading. The elements are 160 bytes each, the first group at +96 and the
// second at +9216.
constexpr uint32_t kHop = 0x83952DE0;
constexpr uint32_t kPartScene = 0x83E90000;
constexpr uint32_t kPartProps = 0x83E91000;
constexpr uint32_t kPartClass = 0x83E98000;
constexpr uint32_t kPartMethod = 0x82A78000;
constexpr uint32_t kSwaySet = 0x83E9A000;
constexpr uint32_t kSwayOut = 0x83E9B000;

struct Turn {
  char axis;
  float angle;
};

// Both kinds of draw build their matrices from the x, y and z rotation routines. The fixture fakes
// these, records axis and angle in call order and returns identity matrices, so positions simply
// add up and angles are checked through the turns list.
class PoolsidePartDrawsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const std::pair<uint32_t, char> builders[] = {
        {0x82417988, 'x'}, {0x82417A58, 'y'}, {0x82417B28, 'z'}};
    for (const auto& [a, axis] : builders) {
      const char ax = axis;
      fake(a, std::function<void(PPCContext&, uint8_t*)>([this, ax](PPCContext& c, uint8_t* b) {
             turns.push_back({ax, static_cast<float>(c.f1)});
             for (uint32_t i = 0; i < 16; ++i)
               guest::store_f32(b, r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
           }));
    }
  }
  std::vector<Turn> turns;
};

TEST_F(PoolsidePartDrawsTest, HopElementsDrawPerActiveElementOfEachListedGroup) {
  put_u32(kPartScene + 4, kPartProps);
  // The draw reaches its routine in three steps: the element's kind indexes this table for a prop
  // number, the prop's first word is its class, and the class word at +32 is the method. Here kind
  // 2 leads to prop 7 and then to the fake.
  put_u32(0x82B7FCA8 + 4 * 2, 7);  // kind 2 draws with prop 7
  put_u32(kPartProps + 40 * 7, kPartClass);
  put_u32(kPartClass + 32, kPartMethod);
  put_f32(0x823EB9AC, 0.5f);
  std::vector<std::pair<float, float>> placed;  // row 3 x, y of each matrix
  fake(kPartMethod, [&](PPCContext& c, uint8_t* b) {
    // The prop is shared by all elements of its kind, so its draw fields are checked during the
    // call. Bit 0 at +28 has to be set here and is clear again once the pass ends.
    EXPECT_EQ(u16(r32(c.r3) + 8), 2u);
    EXPECT_EQ(u32(r32(c.r3) + 28) & 1, 1u);
    EXPECT_EQ(guest::load_u32(b, r32(c.r1) + 100), 0u);
    // Doubleword 6 (r10) holds row 3's x and y.
    placed.push_back({std::bit_cast<float>(static_cast<uint32_t>(c.r10 >> 32)),
                      std::bit_cast<float>(static_cast<uint32_t>(c.r10))});
  });
  size_t draws = 0;
  fake(0x825B4458, [&](PPCContext&, uint8_t*) { ++draws; });
  fake(0x825B4D90, std::function<void(PPCContext&, uint8_t*)>([](PPCContext&, uint8_t*) {}));
  // Element 3 of the first group and element 5 of the second, both kind 2.
  auto element = [&](uint32_t at, float x) {
    put_u32(at + 8, 2);
    put_u32(at + 12, 1);
    put_f32(at + 32, x);
    put_f32(at + 36, 1.0f);
    put_f32(at + 64, 0.25f);
  };
  element(kHop + 96 + 160 * 3, 10.0f);
  element(kHop + 9216 + 160 * 5, 20.0f);
  // The stored heading of -0x4000 comes out as yaw 0 on side 0. Side 1 is half a turn further,
  // 0x8000, and the scale of 0.5 set above makes that 16384.
  put_u32(kHop + 88, static_cast<uint32_t>(-0x4000));
  struct Case {
    uint32_t active, event, extra, side;
    size_t draws;
    float yaw;
  };
  // The number of groups drawn is the extra count plus one, limited to four: 0 gives 1, 2 gives 3
  // and 7 gives 4. 0xFFFFFFFF is -1 and gives no group. The first two cases fail the event gate,
  // which wants an active event with id 2.
  const Case cases[] = {
      {0, 2, 0, 0, 0, 0},
      {1, 3, 0, 0, 0, 0},
      {1, 2, 0, 0, 1, 0.0f},
      {1, 2, 1, 0, 2, 0.0f},
      {1, 2, 2, 1, 3, 0x8000 * 0.5f},
      {1, 2, 7, 0, 4, 0.0f},  // clamped to four groups
      {1, 2, 0xFFFFFFFF, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.event);
    put_u32(kHop + 4, c.extra);
    put_u32(kHop + 20, c.side);
    draws = 0;
    placed.clear();
    turns.clear();
    ctx.r3 = kPartScene;
    ctx.r4 = 0;
    sub_825F1298(ctx, base);
    EXPECT_EQ(draws, c.draws);
    // This has to stop the test on a mismatch, because the checks below index into the vector.
    ASSERT_EQ(placed.size(), c.draws);
    if (c.draws == 0) continue;
    // With identity turns the element sits at offset + position.
    EXPECT_FLOAT_EQ(placed[0].first, 10.25f);
    EXPECT_FLOAT_EQ(placed[0].second, 1.0f);
    if (c.draws > 1) {
      EXPECT_FLOAT_EQ(placed[1].first, 20.25f);
    }
    ASSERT_GE(turns.size(), 4u);
    // The first three turns come before the heading, so the fourth, about y, is the one that
    // carries the yaw.
    EXPECT_EQ(turns[3].axis, 'y');
    EXPECT_FLOAT_EQ(turns[3].angle, c.yaw);
    EXPECT_EQ(u32(kPartProps + 40 * 7 + 28) & 1, 0u);
  }
}

// The expected numbers fit ax = b + a * cos(p + k2) and az = k3 * (b + a * sin(p)), with k3 = 2
// and a period of 1. For the quarter period, a = 0.25 and b = 0 give ax = 0.25 * 0 = 0 and az = 2
// * 0.25 * 1 = 0.5.
TEST_F(PoolsidePartDrawsTest, SwayAnglesFromPhasePeriodAmplitudeAndBase) {
  const float pi = std::acos(-1.0f);
  put_f32(0x821E0854, 1.0f);  // k1
  put_f32(0x820BD90C, 2.0f);  // k3
  put_u32(kSwaySet + 44, kSwaySet + 0x100);
  put_u32(kSwaySet + 48, kSwaySet + 0x200);
  put_u32(kSwaySet + 52, kSwaySet + 0x300);
  put_f32(kSwaySet + 0x100 + 16, 3.0f);  // part 1's offset x
  put_f32(kSwaySet, 4.0f);               // the set's x
  struct Case {
    const char* name;
    float p, d, a, b, k2;
    float ax, az;
  };
  const Case cases[] = {
      {"no amplitude", 1.0f, 2.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f},
      {"negative cosine", 0.0f, 1.0f, 0.25f, 0.5f, pi, 0.25f, 1.0f},
      {"zero phase", 0.0f, 1.0f, 0.25f, 0.5f, 0.0f, 0.75f, 1.0f},
      {"quarter period", pi / 2, 1.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The four floats form one 16-byte record per part, and the + 16 selects part 1, matching r5
    // below. Part 0's record is left alone, so a wrong index would show in the angles.
    put_f32(kSwaySet + 0x300 + 16, c.p);
    put_f32(kSwaySet + 0x304 + 16, c.d);
    put_f32(kSwaySet + 0x308 + 16, c.a);
    put_f32(kSwaySet + 0x30C + 16, c.b);
    put_f32(0x821E0820, c.k2);
    turns.clear();
    ctx.r3 = kSwayOut;
    ctx.r4 = kSwaySet;
    ctx.r5 = 1;
    sub_825EB9A0(ctx, base);
    ASSERT_EQ(turns.size(), 8u);
    // The first x and z turns are the sway itself. Two full x, y, z rotations follow, and the
    // matrix products depend on that order.
    const char axes[] = "xzxyzxyz";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(turns[i].axis, axes[i]) << i;
    EXPECT_NEAR(turns[0].angle, c.ax, 1e-6f);
    EXPECT_NEAR(turns[1].angle, c.az, 1e-6f);
    EXPECT_FLOAT_EQ(f32(kSwayOut + 48), 7.0f);  // offset + set position
    EXPECT_FLOAT_EQ(f32(kSwayOut + 60), 1.0f);
  }
}

TEST_F(PoolsidePartDrawsTest, SwayPartsDrawTheBaseThenEachPartWhileTheCountHolds) {
  constexpr uint32_t kSet = 0x83E9C000;
  constexpr uint32_t kObjects = 0x83E9D000;
  put_u32(kSet + 40, kObjects);
  put_u32(kSet + 32, 4);  // base object number
  put_u32(kSet + 36, 2);
  put_u32(kSet + 56, kSet + 0x100);
  put_u32(kSet + 0x100, 1);
  // These are object numbers, so part 0 is object 1 and part 1 is object 3. The base, object 4, is
  // given by number in the set itself.
  put_u32(kSet + 0x104, 3);
  for (uint32_t n = 0; n < 5; ++n) put_u32(kObjects + 40 * n, kPartClass);
  put_u32(kPartClass + 32, kPartMethod);
  std::vector<std::pair<uint32_t, float>> placed;  // object number, row 3 x
  fake(kPartMethod, [&](PPCContext& c, uint8_t*) {
    placed.push_back(
        {(r32(c.r3) - kObjects) / 40, std::bit_cast<float>(static_cast<uint32_t>(c.r10 >> 32))});
  });
  std::vector<uint32_t> drawn;
  fake(0x825B4458, [&](PPCContext& c, uint8_t*) {
    drawn.push_back((r32(c.r3) - kObjects) / 40);
    EXPECT_EQ(r32(c.r5), 0u);
  });
  put_u16(kObjects + 160 + 8, 7);  // the base object's draw fields are set too
  put_u32(kObjects + 160 + 12, 9);
  // Each part's matrix has row 3 x = 10 + part; part 0 drops the count to 1.
  fake(0x825EB9A0, [&](PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 16; ++i)
      guest::store_f32(b, r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    guest::store_f32(b, r32(c.r3) + 48, 10.0f + r32(c.r5));
    EXPECT_EQ(r32(c.r4), kSet);
    // Lowering the count while part 0 is being built shows that the loop reads it again on each
    // round. Object 3 is never drawn, although the count was 2 at the start.
    put_u32(kSet + 36, 1);
  });
  ctx.r3 = kSet;
  sub_825EC7F0(ctx, base);
  EXPECT_EQ(placed, (std::vector<std::pair<uint32_t, float>>{{4, 0.0f}, {1, 10.0f}}));
  EXPECT_EQ(drawn, (std::vector<uint32_t>{4, 1}));
  EXPECT_EQ(u16(kObjects + 40 + 8), 2u);
  EXPECT_EQ(u16(kObjects + 160 + 8), 2u);
  EXPECT_EQ(u32(kObjects + 160 + 12), 0u);
}

}  // namespace
}  // namespace velra::test
