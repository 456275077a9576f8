// RaceCourseScene's scenery draw: the phase props, one model draw per
// placement record, and the view-mode offset of the first phase's prop.
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

// The fixture swaps the routines reached by the scenery draw for recorders, so one call of
// sub_825E2F80 becomes three lists: props drawn, placement models drawn and matrices set. Prop
// addresses are reduced to indices, which lets a test compare small numbers. Each test changes
// only guest memory and then calls run(), which empties the lists first so that several cases can
// share one fixture.
constexpr uint32_t kScene = 0x83E50000;
constexpr uint32_t kProps = 0x83E51000;
constexpr uint32_t kPropTable = 0x83E55000;
constexpr uint32_t kSetMatrixCode = 0x82A79600;  // an unused code address

class RaceSceneryDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EBA70, 5.0f);
    put_u32(kScene + 4, kProps);
    // All 98 props share one class table, so whichever prop is drawn reaches the same fake and is
    // told apart by r3 alone.
    for (uint32_t k = 0; k < 98; ++k) put_u32(kProps + 40 * k, kPropTable);
    put_u32(kPropTable + 32, kSetMatrixCode);
    fake(kSetMatrixCode, [this](PPCContext& c, uint8_t* b) {
      const auto m = game::engine::matrix_argument(c, b, 1);
      matrices.push_back({prop_index(guest::r32(c.r3)), m.m[3][1]});
    });
    fake(0x825B4458,
         [this](PPCContext& c, uint8_t*) { drawn.push_back(prop_index(guest::r32(c.r3))); });
    fake(0x825B3F78,
         [this](PPCContext& c, uint8_t*) { models.push_back(prop_index(guest::r32(c.r3))); });
    for (const uint32_t a : {0x825ACEE0u, 0x825AC708u, 0x82417A58u, 0x825B4B50u, 0x8263A588u}) {
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    }
    fake(0x82440050, [this](PPCContext& c, uint8_t*) {
      // Writes an identity matrix: k % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal.
      for (uint32_t k = 0; k < 16; ++k) put_f32(guest::r32(c.r3) + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    });
  }
  static uint32_t prop_index(uint32_t prop) { return (prop - kProps) / 40; }
  void run() {
    drawn.clear();
    models.clear();
    matrices.clear();
    ctx.r3 = kScene;
    sub_825E2F80(ctx, base);
  }
  std::vector<uint32_t> drawn, models;
  std::vector<std::pair<uint32_t, float>> matrices;
};

TEST_F(RaceSceneryDrawTest, PhaseOneDrawsObject86AndPhases12And16Object55) {
  // The neighbours 0, 2, 11, 13 and 17 show that the extra props belong to single phases, not to
  // ranges.
  struct Case {
    uint32_t phase;
    std::vector<uint32_t> drawn;
  } cases[] = {{0, {48}},      {1, {48, 86}}, {2, {48}},      {11, {48}},
               {12, {48, 55}}, {13, {48}},    {16, {48, 55}}, {17, {48}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    put_u32(0x834D86B0, c.phase);
    run();
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_TRUE(models.empty()) << "empty placement tables draw no models";
  }
}

TEST_F(RaceSceneryDrawTest, EachPlacementRecordDrawsItsPropOnce) {
  put_u32(0x83CA4FD0 + 68, 3);
  put_u32(0x83CA4FD0 + 72, 2);
  run();
  EXPECT_EQ(models, (std::vector<uint32_t>{53, 53, 53, 54, 54}));
}

TEST_F(RaceSceneryDrawTest, ViewMode1OffsetsThePhaseOneProp) {
  put_u32(0x834D86B0, 1);
  for (const uint32_t mode : {0u, 1u, 2u}) {
    SCOPED_TRACE(mode);
    put_u32(0x82E2DDD8, mode);
    run();
    // Stops the test here if an entry is absent, because the next lines index matrices[1].
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[1].first, 86u);
    // Mode 2 is tried as well, so an offset applied for every nonzero mode would fail.
    EXPECT_EQ(matrices[1].second, mode == 1 ? 5.0f : 0.0f);
  }
}

}  // namespace
}  // namespace velra::test
