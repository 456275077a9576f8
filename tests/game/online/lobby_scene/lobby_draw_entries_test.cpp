// The lobby's 3D draw entries: every shown character is snapped to the floor
// the scene object answers before it is drawn; the local player's marker
// needs its model.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kActors = 0x834721F0;
// The object's first word leads to its method table, whose entry at +44 is the floor query;
// SetUp() wires this chain so that the call reaches the fake.
constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kSceneTable = 0x83100000;
constexpr uint32_t kFloorCode = 0x82500200;

class LobbyDrawEntriesTest : public GameTest {
 protected:
  struct FloorQuery {
    uint32_t object;
    double x, z, start;
    uint64_t r6;
  };
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82064494, 3.5f);
    put_u32(kSceneObject, kSceneTable);
    put_u32(kSceneTable + 44, kFloorCode);
    fake(kFloorCode, [this](PPCContext& c, uint8_t*) {
      queries.push_back({guest::r32(c.r3), c.f1, c.f2, c.f3, c.r6});
      // Weighting z by 100 gives swapped coordinates another answer: (1, 2) gives 201, while (2,
      // 1) would give 102.
      c.f1 = c.f1 + 100.0 * c.f2;  // the floor height at (x, z)
    });
  }
  static uint32_t actor(uint32_t k) { return kActors + 1696 * k; }
  void place(uint32_t k, float x, float z, uint8_t hidden = 0) {
    put_u8(actor(k), 1);
    put_u8(actor(k) + 479, hidden);
    put_f32(actor(k) + 24, x);
    // -7 is a height the floor answers here do not give, so a character still at -7 was not
    // snapped.
    put_f32(actor(k) + 28, -7.0f);
    put_f32(actor(k) + 32, z);
  }
  void snap_and_draw(uint64_t pass) {
    ctx.r3 = 0x83C29A58;
    ctx.r4 = pass;
    sub_82577898(ctx, base);
  }
  std::vector<FloorQuery> queries;
};

TEST_F(LobbyDrawEntriesTest, ShownCharactersAreSnappedInSlotOrderInEveryPass) {
  place(0, 1.0f, 2.0f);
  place(4, 3.0f, 5.0f, 1);  // hidden
  place(16, 0.5f, 0.25f);
  for (uint64_t pass : {0u, 1u}) {
    SCOPED_TRACE(pass);
    // The second pass starts from heights the first has already snapped. The query takes x, z and
    // a fixed start of 3.5, so the same answers are expected again.
    queries.clear();
    snap_and_draw(pass);
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].object, kSceneObject);
    EXPECT_EQ(queries[0].x, 1.0);
    EXPECT_EQ(queries[0].z, 2.0);
    EXPECT_EQ(queries[0].start, 3.5);
    EXPECT_EQ(queries[0].r6, 0u);
    EXPECT_EQ(queries[1].x, 0.5);
    EXPECT_EQ(f32(actor(0) + 28), 201.0f);
    EXPECT_EQ(f32(actor(16) + 28), 25.5f);
    EXPECT_EQ(f32(actor(4) + 28), -7.0f);
  }
}

TEST_F(LobbyDrawEntriesTest, NoShownCharacterMakesNoCall) {
  place(3, 1.0f, 1.0f, 1);
  snap_and_draw(0);
  EXPECT_TRUE(queries.empty());
}

TEST_F(LobbyDrawEntriesTest, MarkerWithoutItsModelLeavesTheMatrixAndCameraAlone) {
  // Known values, 3 to 18 in the matrix and 4 in the word at 0x83986370, reveal a write, as no
  // model is set up before the call.
  for (uint32_t i = 0; i < 16; ++i) put_f32(0x834C1230 + 4 * i, 3.0f + i);
  put_u32(0x83986368, 0x83E30000);
  put_u32(0x8398636C, 4);
  put_u32(0x83986370, 4);
  const uint32_t sp = guest::r32(ctx.r1);
  ctx.r3 = actor(0);
  sub_82576548(ctx, base);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(0x834C1230 + 4 * i), 3.0f + i);
  EXPECT_EQ(u32(0x83986370), 4u);
  // r1 is the stack pointer, so the path without a model must also give back any frame it took.
  EXPECT_EQ(guest::r32(ctx.r1), sp);
}

}  // namespace
}  // namespace velra::test
