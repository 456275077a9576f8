// The creature location's drawables: the effect drawable makes its shaders
// and its vector once, binds the mode's shaders unless the cache is locked
// and hands on to the next drawable; the constant drawable's sampler change
// follows the change log's limit.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kDrawable = 0x83E00000;
constexpr uint32_t kNext = 0x83E00100;
constexpr uint32_t kNextTable = 0x83E00200;
constexpr uint32_t kNextDraw = 0x82500060;
constexpr uint32_t kArgument = 0x83E00300;
constexpr uint32_t kFlagRecord = 0x83E00400;
constexpr uint32_t kLocation = 0x83E01000;
constexpr uint32_t kDevice = 0x83E10000;
constexpr uint32_t kCache = 0x83DC5D40;

// The fakes log each callee with r4 and r5, so a trace shows the order of the steps and the
// shaders handed over. The next drawable returns 7, which sets its result apart from the 1
// returned when there is none.
class CreatureDrawablesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t target : {0x824B5B60u, 0x8273EE98u, 0x8273EEF0u, 0x8273EE30u, 0x82627348u,
                            0x8274C1D8u, 0x8274C398u}) {
      fake(target, [this, target](PPCContext& c, uint8_t*) {
        trace.push_back(fmt::format("{:08X} {:X} {:X}", target, r32(c.r4), r32(c.r5)));
      });
    }
    fake(0x824B5B00, [this](PPCContext& c, uint8_t* b) {
      trace.push_back("make shaders");
      // The maker returns its handle through the address in r5. This fake fills in one handle, so
      // the second one stays 0 in the traces of the first test.
      guest::store_u32(b, r32(c.r5), 0x51);
    });
    fake(kNextDraw, [this](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("next {:X}", r32(c.r4)));
      c.r3 = 7;
    });
    put_u32(kDrawable + 8, kLocation);
    put_u32(kArgument + 12, kFlagRecord);
    put_u32(kArgument + 48, 2);
    // The 2 at offset 48 of the argument selects word 2 of both tables. These words are offsets
    // into the cache, which lead to the shaders 0xAA and 0xBB.
    put_u32(0x82AA5BC0 + 8, 0x10);
    put_u32(0x82AA5CB8 + 8, 0x20);
    put_u32(kCache + 0x10, 0xAA);
    put_u32(kCache + 0x20, 0xBB);
    put_u32(0x83DC4F30, kDevice);
  }
  void draw(void (*routine)(PPCContext&, uint8_t*)) {
    trace.clear();
    ctx.r3 = kDrawable;
    ctx.r4 = kArgument;
    routine(ctx, base);
  }
  std::vector<std::string> trace;
};

TEST_F(CreatureDrawablesTest, EffectDrawableMakesItsShadersAndVectorOnce) {
  put_f32(0x822895E4, 2.0f);
  put_f32(0x823EC744, 3.0f);
  put_f32(0x823E9434, 1.0f);
  draw(sub_82607B28);
  EXPECT_EQ(trace.front(), "make shaders");
  EXPECT_EQ(r32(ctx.r3), 1u) << "no next drawable";
  EXPECT_FLOAT_EQ(f32(0x83DC9650), 2.0f);
  EXPECT_FLOAT_EQ(f32(0x83DC9654), 3.0f);
  EXPECT_FLOAT_EQ(f32(0x83DC9658), 2.0f);
  EXPECT_FLOAT_EQ(f32(0x83DC965C), 1.0f);

  // The source value changes after the first draw, so a vector filled again would show 9.0.
  put_f32(0x822895E4, 9.0f);
  put_u32(kDrawable + 4, kNext);
  put_u32(kNext, kNextTable);
  // The draw method is word 4 of the next drawable's table. It gets the same argument, and its
  // result becomes the result of the whole chain.
  put_u32(kNextTable + 16, kNextDraw);
  draw(sub_82607B28);
  EXPECT_EQ(trace, (std::vector<std::string>{"8273EE30 51 0", "82627348 51 0",
                                             fmt::format("next {:X}", kArgument)}));
  EXPECT_EQ(r32(ctx.r3), 7u);
  EXPECT_FLOAT_EQ(f32(0x83DC9650), 2.0f) << "the vector is filled once";
}

TEST_F(CreatureDrawablesTest, EffectDrawableBindsTheModesShadersUnlessTheCacheIsLocked) {
  // Handles that are already set keep the drawable from making shaders, so the trace starts with
  // the binding.
  put_u32(0x83985E98, 0x51);
  put_u32(0x83985E9C, 0x52);
  put_u32(kCache + 2740, 1);
  put_u32(kCache + 2744, 1);
  draw(sub_82607B28);
  EXPECT_EQ(trace, (std::vector<std::string>{"8273EE98 AA 0", "8273EEF0 BB 0", "8273EE30 51 52",
                                             "82627348 51 0"}));
  EXPECT_EQ(u32(kFlagRecord + 28), 0u);
  // This word locks the cache. The draw then leaves out both bind calls and sets the word at
  // offset 28 of the flag record instead, while the remaining steps run as before.
  put_u32(kCache + 2592, 1);
  draw(sub_82607B28);
  EXPECT_EQ(trace, (std::vector<std::string>{"8273EE30 51 52", "82627348 51 0"}));
  EXPECT_EQ(u32(kFlagRecord + 28), 1u);
}

TEST_F(CreatureDrawablesTest, ConstantDrawableSamplerChangeFollowsTheChangeLog) {
  // This drawable keeps two floats at 8 and 12, so the location pointer that SetUp put at 8 is
  // overwritten.
  put_f32(kDrawable + 8, 0.25f);
  put_f32(kDrawable + 12, 0.75f);
  const uint32_t fetch = platform::d3d::fetch_constant_word0(kDevice, 0);
  const struct {
    uint8_t tracking;
    uint32_t count;
    bool applied;
    uint32_t count_after;
  } cases[] = {{0, 90, true, 90}, {1, 83, true, 84}, {1, 84, false, 84}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    put_u8(0x83DC4EE8 + 0x4C, c.tracking);
    put_u32(0x83DC4EE8 + 0x4A0, c.count);
    put_u32(fetch, 0xFFFF0000u);
    put_u64(kDevice + 0x10, 0);
    draw(sub_826090A8);
    // The change sets bit 14 of the fetch word and leaves the upper half alone. An applied change
    // also marks bit 43 of the device's 64-bit mask, so the two must go together.
    EXPECT_EQ(u32(fetch), c.applied ? 0xFFFF4000u : 0xFFFF0000u);
    EXPECT_EQ(guest::load_u64(base, kDevice + 0x10), c.applied ? 0x80000000000u : 0u);
    EXPECT_EQ(u32(0x83DC4EE8 + 0x4A0), c.count_after);
    EXPECT_EQ(trace, (std::vector<std::string>{"8274C1D8 83E00300 0", "8274C398 1 0"}));
    EXPECT_EQ(r32(ctx.r3), 1u);
  }
  // The entry written by the second case, the last slot of the log. It is read after the loop, so
  // it also shows that the full log of the third case left it alone.
  EXPECT_EQ(u32(0x83DC4EE8 + 0x200 + 8 * 83), 0u);
  EXPECT_EQ(u32(0x83DC4EE8 + 0x204 + 8 * 83), 2u);
}

}  // namespace
}  // namespace velra::test
