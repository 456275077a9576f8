// The close-view sparkle trail object: 21 frames with the done byte on the
// last, the trail started once on the first frame from the first card's place
// to the fifth's, its opening burst of 10 to 20 sparkles.
#include <random>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/casino_games/particle_pools.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;
using E = cg::SparkleEffect;

constexpr uint32_t kPlayer = 0x83E00000;
constexpr uint32_t kRecord = 0x83A938A0;
constexpr uint32_t kSeed = 99;

class CloseSparkleTrailTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = 0x83DC6870;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    put_f32(0x82063DE0, 1.0f);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_f32(0x821CE4A4, 2.0f);
    for (uint32_t layout = 0; layout < 2; ++layout)
      for (uint32_t e = 10; e < 15; ++e) {
        const uint32_t at = (layout ? 0x83A961E0 : 0x83A96050) + 16 * e;
        put_f32(at, 100.0f * static_cast<float>(e) + 1000.0f * static_cast<float>(layout));
        put_f32(at + 4, 50.0f + static_cast<float>(e));
      }
  }
  void step() {
    ctx.r3 = kPlayer;
    sub_8246E418(ctx, base);
  }
  game::engine::Vec4 device(uint32_t entry) {
    game::engine::set_vreg(ctx, 1, game::engine::load_vec4(base, entry));
    sub_82445760(ctx, base);
    return game::engine::vreg(ctx, 1);
  }
};

TEST_F(CloseSparkleTrailTest, TrailStartsOnceAndTheObjectEndsOnFrameTwentyOne) {
  put_u32(0x834A3250, 1);
  step();
  const uint32_t fx = cg::kSparkleEffect;
  EXPECT_EQ(u32(fx + E::kTrail), 20u);
  const auto first = device(0x83A961E0 + 160), fifth = device(0x83A961E0 + 224);
  EXPECT_FLOAT_EQ(f32(fx + E::kStart), first[0]);
  EXPECT_FLOAT_EQ(f32(fx + E::kStart + 4), first[1]);
  EXPECT_FLOAT_EQ(f32(fx + E::kEnd), fifth[0]);
  EXPECT_FLOAT_EQ(f32(fx + E::kEnd + 4), fifth[1]);
  EXPECT_NE(first[0], fifth[0]);
  // The opening burst: 10 plus an integer from 0 to 10, the generator's
  // first draw.
  std::mt19937 reference(kSeed);
  const auto n =
      static_cast<uint32_t>(0x1p-32f * (static_cast<float>(double(reference())) * 11.0f));
  EXPECT_EQ(u32(fx + E::kPoolA + cg::ParticlePool::kUsedCount) +
                u32(fx + E::kPoolB + cg::ParticlePool::kUsedCount),
            10 + n);
  put_u32(fx + E::kTrail, 77);  // a second start would set it back to 20
  for (int frame = 2; frame <= 20; ++frame) {
    step();
    EXPECT_EQ(u8(kRecord + 4), 0) << frame;
  }
  step();
  EXPECT_EQ(u8(kRecord + 4), 1);
  EXPECT_EQ(u32(kRecord), 21u);
  EXPECT_EQ(u32(fx + E::kTrail), 77u);
}

}  // namespace
}  // namespace velra::test
