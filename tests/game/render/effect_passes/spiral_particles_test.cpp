// The spiral particle effect: when it idles, respawns and updates, and the
// updater's motion, height band and fades on chosen records.
#include <cmath>

#include "render/effect_passes/particle_pass_test.h"
#include "render/effect_passes/pass_requests.h"
#include "render/render_helpers/render_queue.h"
#include "render/effect_passes/spiral_particles.h"

namespace velra::test {
namespace {

using game::effect_passes::kSpiralPoolA;
using game::effect_passes::kSpiralPoolB;
using game::effect_passes::spiral_record;
using game::effect_passes::SpiralParticle;

constexpr uint32_t kMode = 0x833B4C68, kSelector = 0x833B4C6E, kCounter = 0x833B4C84;
constexpr uint32_t kPause = 0x833B74B1, kTriggers = 0x82BDCFA0, kPoolTexture = 0x834319DC;
constexpr uint32_t kOrigin = 0x83441450;
// The blur-and-combine request: its callback and the ready texture it stores.
constexpr uint32_t kMergeCallback = 0x82540D68, kMergeTexture = 0x834563A4;

class SpiralParticlesTest : public ParticlePassTest {
 protected:
  void SetUp() override {
    ParticlePassTest::SetUp();
    put_f32(0x821CE4A4, 2.0f);     // spawn height base and the band's top
    put_f32(0x823EBE18, 1.8f);     // band: upper
    put_f32(0x82200B40, 1.0f);     // lower
    put_f32(0x8228BBA8, 0.5f);     // bottom
    put_f32(0x823EBE1C, 2.0f);     // slope
    put_f32(0x8228A5C0, 0.25f);    // origin height and fade-in step
    put_f32(0x823EB9D8, 0.0625f);  // lifetime fade step
    put_f32(0x82E72078, 0.125f);   // fall per frame
    put_f32(0x823EBE08, 0.03f);    // omega
    put_u32(kPoolTexture, 0x40500000);
    put_u8(kMode, 1);
    // Gives the nine trigger words the values 100 to 108, so a word read back tells which entry
    // was chosen: 100 for selector 53, 101 for 75, 103 for 117 and 108 for 235.
    for (uint32_t i = 0; i < 9; ++i) put_u32(kTriggers + 4 * i, 100 + i);
    // A render queue over the test's scratch space, every list empty.
    auto& queue = game::render_helpers::render_queue(base, game::render_helpers::kRenderQueue);
    // A list is empty when next equals begin. The seven lists start 0x400 bytes apart and their
    // marks point at their beginnings, so whatever the effect queues can be found between begin
    // and next.
    for (uint32_t k = 0; k < 7; ++k) {
      const uint32_t begin = scratch + 0x20000 + 0x400 * k;
      queue.records[k].begin = begin;
      queue.records[k].capacity = k == 0 ? 0x400 : 16;
      queue.records[k].next = begin;
      queue.records[k].requests = 0;
      queue.marks[k] = begin;
    }
  }
  // The blur-and-combine requests queued so far, as the command value words;
  // every command must carry the request's callback.
  std::vector<uint32_t> merge_requests() {
    const auto& list = game::render_helpers::render_queue(base, game::render_helpers::kRenderQueue)
                           .records[game::effect_passes::kPassRequestList];
    std::vector<uint32_t> out;
    // The list holds the guest addresses of commands, 4 bytes apiece. A command starts with its
    // value word, followed by the callback.
    for (uint32_t at = list.begin; at < list.next; at += 4) {
      const uint32_t command = u32(at);
      EXPECT_EQ(u32(command + 4), kMergeCallback);
      out.push_back(u32(command));
    }
    return out;
  }
  SpiralParticle& a(uint32_t i) {
    return guest::at<SpiralParticle>(base, spiral_record(kSpiralPoolA, i));
  }
  SpiralParticle& b(uint32_t i) {
    return guest::at<SpiralParticle>(base, spiral_record(kSpiralPoolB, i));
  }
  // Runs one frame of the effect with the scene selector and its time counter set; mode and pause
  // keep what the test gave them.
  void frame(uint16_t selector, float counter) {
    put_u16(kSelector, selector);
    put_f32(kCounter, counter);
    sub_825359F0(ctx, base);
  }
  // Marks the first and last records of both pools, as a spawn would not.
  void mark_records() {
    // Colour 0 and lifetime 999 cannot come from a spawn, which writes 0xFFFFFFFF and 50 to 65.
    // Taking both ends of the pools of 300 and 500 records catches a spawn that reaches just part
    // of them.
    for (SpiralParticle* p : {&a(0), &a(299), &b(0), &b(499)}) {
      p->colour = 0;
      p->lifetime = 999;
    }
  }
  bool records_marked() {
    for (SpiralParticle* p : {&a(0), &a(299), &b(0), &b(499)})
      if (p->colour != 0 || p->lifetime != 999) return false;
    return true;
  }
};

TEST_F(SpiralParticlesTest, IdlesOutsideItsScenes) {
  // Mode 1 and a selector with a trigger word are both needed. The rows break one condition at a
  // time: 54 and 0 have no trigger, while 53 has one but meets mode 0 or 2. The counter of 100
  // would match 53's trigger, so the mode is what stops those two.
  const struct {
    uint8_t mode;
    uint16_t selector;
  } cases[] = {{1, 54}, {0, 53}, {2, 53}, {1, 0}};
  for (const auto& c : cases) {
    put_u8(kMode, c.mode);
    put_u16(kSelector, c.selector);
    sub_82532CB8(ctx, base);
    EXPECT_EQ(ctx.r3, 0u) << int{c.mode} << " " << c.selector;
    mark_records();
    put_u32(kSpiralPoolA.visible_count, 77);
    // A spawn draws random words, so an unchanged supply shows that none took place, even in
    // records the marks do not cover.
    const uint32_t left = random_words_left();
    frame(c.selector, 100.0f);
    EXPECT_TRUE(records_marked());
    EXPECT_EQ(u32(kSpiralPoolA.visible_count), 77u) << "not updated";
    EXPECT_EQ(random_words_left(), left) << "no draw";
  }
  EXPECT_TRUE(merge_requests().empty());
  // The trigger words by selector value; other values have none.
  const std::pair<uint32_t, uint32_t> triggers[] = {{53, 100}, {117, 103}, {235, 108}, {54, 0}};
  for (const auto& [selector, word] : triggers) {
    ctx.r3 = selector;
    sub_82535660(ctx, base);
    EXPECT_EQ(ctx.r3, word) << selector;
  }
}

TEST_F(SpiralParticlesTest, ATriggerHeldRespawnsOnEveryFrameAndUpdatesFromItOn) {
  put_f32(0x833B852C, 7.0f);  // first character's x and z
  put_f32(0x833B8534, -3.0f);
  std::vector<uint32_t> delays;
  for (int f = 0; f < 3; ++f) {
    mark_records();
    // The stored texture is cleared in each round, so the check below sees this frame's hand-over
    // and not the last one's.
    put_u32(kMergeTexture, 0);
    frame(75, 101.9f);  // truncates to the trigger word 101
    for (SpiralParticle* p : {&a(0), &a(299), &b(0), &b(499)}) {
      EXPECT_EQ(p->colour, 0xFFFFFFFFu) << f;
      EXPECT_GE(p->lifetime, 50u);
      EXPECT_LE(p->lifetime, 65u);
      EXPECT_LE(p->delay, 60u);
    }
    uint32_t sum = 0;
    // Packs the 300 delays into one value that depends on their order. The factor 61 fits delays
    // of 0 to 60, and unsigned overflow simply wraps, which does no harm to a comparison.
    for (uint32_t i = 0; i < 300; ++i) sum = sum * 61 + a(i).delay;
    delays.push_back(sum);
    EXPECT_EQ(f32(kOrigin), 7.0f);
    EXPECT_EQ(f32(kOrigin + 4), 0.25f);
    EXPECT_EQ(f32(kOrigin + 8), -3.0f);
    EXPECT_EQ(u32(kMergeTexture), 0x40500000u) << "the pool texture handed over";
    // The test does not drain the queue, so one request a frame makes the size grow to 1, 2 and 3.
    ASSERT_EQ(merge_requests().size(), size_t(f + 1));
    EXPECT_EQ(merge_requests().back(), 0u);
  }
  EXPECT_NE(delays[0], delays[1]) << "fresh delays on each frame";
  EXPECT_NE(delays[1], delays[2]);

  // Past the trigger: updated and requested, not respawned.
  mark_records();
  // 12345 is more than the 500 records of pool B, so the updater cannot produce it; any other
  // value afterwards means the updater ran. The marks survive because updating changes neither
  // colour nor lifetime.
  put_u32(kSpiralPoolB.visible_count, 12345);
  frame(75, 102.0f);
  EXPECT_TRUE(records_marked());
  EXPECT_NE(u32(kSpiralPoolB.visible_count), 12345u);
  EXPECT_EQ(merge_requests().size(), 4u);
  // Before the trigger: nothing at all.
  frame(75, 100.5f);
  EXPECT_TRUE(records_marked());
  EXPECT_EQ(merge_requests().size(), 4u);
}

TEST_F(SpiralParticlesTest, PausedOnTheTriggerFrameUpdatesWithoutSpawningOrCounting) {
  mark_records();
  a(1).delay = 3;
  a(1).life_left = 20;
  // The lifetime is again 999 so that records_marked() still holds for this record. With age 4 and
  // a fall of 0.125 a frame the height 1.5 gives y = 1.5 - 4 x 0.125 = 1, and the zero angle puts
  // the whole radius of 2 on x.
  b(0).delay = 0, b(0).age = 4, b(0).life_left = 30, b(0).lifetime = 999, b(0).height = 1.5f;
  b(0).radius = 2.0f, b(0).omega = 0.0f, b(0).phi = 0.0f;
  put_u8(kPause, 1);
  const uint32_t left = random_words_left();
  frame(53, 100.0f);
  EXPECT_EQ(random_words_left(), left);
  EXPECT_TRUE(records_marked());
  EXPECT_EQ(a(1).delay, 3u);
  EXPECT_EQ(a(1).life_left, 20u);
  EXPECT_EQ(b(0).age, 4u);
  EXPECT_EQ(b(0).life_left, 30u);
  EXPECT_EQ(b(0).position[0], 2.0f) << "the position is still computed";
  EXPECT_EQ(b(0).position[1], 1.0f);
  EXPECT_EQ(b(0).visible, 1u);
  EXPECT_EQ(merge_requests().size(), 1u);
}

TEST_F(SpiralParticlesTest, UpdaterMovesBandsAndFades) {
  put_f32(kOrigin, 10.0f);
  put_f32(kOrigin + 8, 20.0f);
  // The rows test three factors of the alpha. Height: full from 1.0 to 1.8, falling by 2 per unit
  // outside, hidden above 2.0 and from 0.5 down. Fade counter: raised first, then times 0.25, so 0
  // gives 0.25 and 3 gives 1. Remaining life: lowered first, then times 0.0625, so 11 gives 10 /
  // 16 = 0.625.
  const struct {
    float d;
    uint32_t fade, life_left, lifetime;
    bool visible;
    float alpha;
  } cases[] = {
      {2.5f, 10, 30, 60, false, 0},  // above the top
      {2.0f, 10, 30, 60, true, 1.0f - (2.0f - 1.8f) * 2.0f},
      {1.9f, 10, 30, 60, true, 1.0f - (1.9f - 1.8f) * 2.0f},
      {1.5f, 10, 30, 60, true, 1.0f},
      {0.75f, 10, 30, 60, true, 0.5f},
      {0.5f, 10, 30, 60, false, 0},      // at the bottom
      {1.5f, 0, 30, 60, true, 0.25f},    // first visible frame: fade-in x 1/4
      {1.5f, 3, 30, 60, true, 1.0f},     // fade counter 4: x 4/4
      {1.5f, 10, 11, 60, true, 0.625f},  // ten frames left: x 10/16
      {1.5f, 10, 1, 60, true, 0.0f},     // lifetime over
      {1.5f, 10, 60, 60, true, 0.125f},  // just spawned: 1 - 14/16
  };
  for (const auto& c : cases) {
    // The other records wait, so record 7 alone decides the visible count. The delays are set
    // again for each case because every update takes one off, as record 8 shows with 5 becoming 4.
    for (uint32_t i = 0; i < 300; ++i) a(i).delay = 5;
    SpiralParticle& p = a(7);
    // The angle is omega x age + phi = 0.5 x 2 - 1 = 0, which places the particle at the origin's
    // x plus the radius, 10 + 3, and at its z. The age is used before it is raised to 3.
    p.delay = 0, p.age = 2, p.omega = 0.5f, p.phi = -1.0f, p.radius = 3.0f, p.height = c.d;
    // The 5 here and the -9 for alpha below are values the updater does not produce, so leftovers
    // cannot pass for results.
    p.fade = c.fade, p.life_left = c.life_left, p.lifetime = c.lifetime, p.visible = 5;
    p.alpha = -9.0f;
    sub_825341A8(ctx, base);
    EXPECT_EQ(p.position[0], 13.0f) << c.d;
    // The position has dropped by 0.25, but the height band is judged by the height field itself:
    // the row with 2.0 expects the alpha for 2.0 and not for 1.75.
    EXPECT_EQ(p.position[1], c.d - 2 * 0.125f);
    EXPECT_EQ(p.position[2], 20.0f);
    EXPECT_EQ(p.age, 3u);
    EXPECT_EQ(p.life_left, c.life_left - 1);
    EXPECT_EQ(p.visible, c.visible ? 1u : 0u) << c.d;
    EXPECT_EQ(u32(kSpiralPoolA.visible_count), c.visible ? 1u : 0u);
    if (c.visible) {
      EXPECT_FLOAT_EQ(p.alpha, c.alpha) << c.d << " " << c.life_left;
    }
    EXPECT_EQ(a(8).delay, 4u);
    EXPECT_EQ(a(8).visible, 0u);
  }
}

TEST_F(SpiralParticlesTest, AParticleWaitingLongerThanItLivesIsDrawnWithAlphaZero) {
  // A delay of 200 outlasts the 61 updates of this test, so record 3 is the one record that can
  // become visible.
  for (uint32_t i = 0; i < 500; ++i) b(i).delay = 200;
  SpiralParticle& p = b(3);
  // Life is counted down during the delay as well. It reaches 0 after 50 of the 60 waiting frames
  // and must stay there without wrapping. Height 1.5 and fade 10 both give a factor of 1, so the
  // alpha of 0 in the end comes from the lifetime.
  p.delay = 60, p.life_left = 50, p.lifetime = 50, p.height = 1.5f, p.fade = 10;
  for (int f = 0; f < 60; ++f) {
    sub_825331B0(ctx, base);
    ASSERT_EQ(p.visible, 0u) << f;
  }
  EXPECT_EQ(p.life_left, 0u);
  // The 60th update brings the delay to 0 but still hides the particle; the next one shows it and
  // counts it, though nothing of it can be seen.
  sub_825331B0(ctx, base);
  EXPECT_EQ(p.visible, 1u);
  EXPECT_EQ(p.alpha, 0.0f);
  EXPECT_EQ(u32(kSpiralPoolB.visible_count), 1u);
}

}  // namespace
}  // namespace velra::test
