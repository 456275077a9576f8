// The craft's parameter block of the racer states 5 to 8.
#include "route_fixture.h"

namespace velra::test {
namespace {

class RacerStateBlockTest : public RouteFixture {
 protected:
  static constexpr uint32_t kBlock = 0x7F000100;

  void SetUp() override {
    RouteFixture::SetUp();
    put_u32(0x823E9434, 0x7FA00001);  // a signalling NaN keeps its bits
    put_f32(0x8228BBA8, 2.0f);
    put_f32(0x821CE80C, 3.0f);
    put_f32(0x82063DE0, 4.0f);
    put_f32(0x821CE85C, 5.0f);
    put_f32(0x82064494, 6.0f);
  }
  uint32_t fill(uint32_t i) {
    std::vector<uint8_t> junk(36, 0xAB);
    put_bytes(kBlock, junk.data(), junk.size());
    ctx.r3 = kBlock;
    ctx.r4 = i;
    sub_82630210(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(RacerStateBlockTest, WritesTheBlockOnlyInStatesFiveToEight) {
  const std::vector<uint32_t> block = {0x7FA00001, 0x40000000, 0x40400000, 0x40800000, 0x40A00000,
                                       0x40A00000, 0x40A00000, 0x7FA00001, 0x40C00000};
  for (int32_t state : {4, 5, 8, 9}) {
    racer(base, 1).state = state;
    const bool writes = state == 5 || state == 8;
    EXPECT_EQ(fill(1), writes ? 1u : 0u) << state;
    for (uint32_t n = 0; n < 9; ++n) {
      EXPECT_EQ(u32(kBlock + 4 * n), writes ? block[n] : 0xABABABABu) << state << " " << n;
    }
  }
}

TEST_F(RacerStateBlockTest, AnIndexPastTheFourRacersAnswersNothing) {
  // Where a fifth racer record would lie, a state word of 6.
  put_u32(racer_address(4) + 72, 6);
  EXPECT_EQ(fill(4), 0u);
  EXPECT_EQ(u32(kBlock), 0xABABABABu);
}

}  // namespace
}  // namespace velra::test
