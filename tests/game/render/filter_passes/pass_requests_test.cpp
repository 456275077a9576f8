// Pass requests of the filter passes: the parameters each routine stores
// before it queues its command, also when the request is dropped.
#include "render/effect_passes/pass_requests_test.h"

namespace velra::test {
namespace {

namespace ep = game::effect_passes;

// Calls the request routines with known registers and compares the guest words they store and the
// command they queue. A dropped request still changes its parameters, which the tests show by
// calling lay_out(0) so that there is no command memory.
constexpr uint32_t kSource = 0x83104000;
constexpr uint32_t kSecondTexture = 0x83456760;
constexpr uint32_t kStrength = 0x83456724;

TEST_F(PassRequestTest, MergeRequestKeepsItsWordsAndCarriesR4AsTheValue) {
  for (const uint32_t arena : {0x400u, 0u}) {
    SCOPED_TRACE(arena);
    lay_out(arena);
    ctx.r3 = 0x40001000, ctx.r4 = 10, ctx.r5 = 0x55, ctx.r6 = 0x77;
    sub_82540C80(ctx, base);
    EXPECT_EQ(u32(0x834563A4), 0x40001000u);
    EXPECT_EQ(u32(0x834566CC), 0x77u);
    ASSERT_EQ(queued(), arena ? 1u : 0u);
    if (arena) expect_command(command(0), 10, 0x82540D68);
  }
}

TEST_F(PassRequestTest, FrameFilterRequestStoresItsParameterBlock) {
  const float floats[5] = {0.5f, 1.5f, 2.0f, -1.0f, 0.25f};
  for (uint32_t i = 0; i < 5; ++i) put_f32(kSource + 4 * i, floats[i]);
  // Five floats from 0x83456710 end at 0x83456724, where the strength goes; the next word,
  // 0x83456728, must keep its 9.0.
  put_f32(0x83456728, 9.0f);  // the copy texture header behind the block
  ctx.r3 = kSource, ctx.r5 = 0x40002000, ctx.f1 = 0.75;
  sub_825456D8(ctx, base);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(f32(0x83456710 + 4 * i), floats[i]);
  EXPECT_EQ(f32(kStrength), 0.75f);
  EXPECT_EQ(f32(0x83456728), 9.0f);
  EXPECT_EQ(u32(kSecondTexture), 0x40002000u);
  ASSERT_EQ(queued(), 1u);
  expect_command(command(0), 0, 0x825457E0);
}

TEST_F(PassRequestTest, ColourLevelsRequestClearsTheTextureAndSetsTheStrengthToOne) {
  put_f32(ep::kK1, 1.0f);
  for (uint32_t i = 0; i < 15; ++i) put_f32(kSource + 4 * i, 0.1f * static_cast<float>(i));
  put_u32(kSecondTexture, 0x40003000);
  // Neither this old 4.0 nor the 3.0 passed in f1 may remain: the strength becomes the 1.0 planted
  // at kK1.
  put_f32(kStrength, 4.0f);
  lay_out(0);
  ctx.r3 = kSource, ctx.r5 = 0, ctx.r6 = 30, ctx.f1 = 3.0;
  sub_82545810(ctx, base);
  // Fifteen floats take 60 bytes and start right behind the second texture's word at 0x83456760.
  EXPECT_EQ(bytes(0x83456764, 60), bytes(kSource, 60));
  EXPECT_EQ(u32(kSecondTexture), 0u);
  EXPECT_EQ(f32(kStrength), 1.0f);
  EXPECT_EQ(queued(), 0u) << "dropped with no command memory, parameters kept";
  lay_out();
  // r3 is loaded again because the first call may have changed it.
  ctx.r3 = kSource;
  sub_82545810(ctx, base);
  ASSERT_EQ(queued(), 1u);
  expect_command(command(0), 0, 0x82545918);
}

}  // namespace
}  // namespace velra::test
