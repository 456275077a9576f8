// The disturbance texture's set-up (shared resources once, the fill and the
// valid flag) and its per-frame step (whole-texel window, contact constants,
// the two passes and the sampler changes they record).
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/render_context.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Drives the set-up and the per-frame step of a ripple texture record with the guest's graphics
// calls replaced by fakes that log their arguments as text. The set-up tests follow the shared
// resources, which hang on one declaration word, and the fields each record gets for itself. The
// step tests start from a record and shared words planted as if set-up had run, then read the
// device's constant and sampler words and the order of the logged calls. Both fixtures share the
// record, context and work target addresses.
constexpr uint32_t kRecord = 0x83E40050;
constexpr uint32_t kDevice = 0x83E48000;  // a zeroed device record
constexpr uint32_t kContext = 0x83DC4EE8;
constexpr uint32_t kWorkTarget = 0x82E537A0;
constexpr uint32_t kVertexBlock = 0x83E60000;  // room for the rectangle

// Fixture for the set-up routine. The fakes create nothing except the declaration, whose value a
// test can choose through the declaration member.
class RippleTextureSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.125f);
    put_f32(0x8228BD50, 40.0f);
    put_f32(0x821CE4B8, -0.5f);
    put_u32(0x82B76DDC, 128);
    put_u32(0x82B77180, 128);
    // The tail word at +60 points at +52, and appending writes the new element to tail + 4. On an
    // empty list that is +56, the head word.
    put_u32(kContext + 60, kContext + 52);  // an empty record list
    for (uint32_t target :
         {0x82410D68u, 0x824B5B00u, 0x824B5B60u, 0x826264E0u, 0x82626478u, 0x82626760u}) {
      fake(target, [this, target](PPCContext& x, uint8_t*) {
        std::string line = fmt::format("{:08X} {:08X}", target, r32(x.r3));
        // These two targets are logged with r3 alone; r4 and r5 are no part of what the tests
        // compare for them.
        if (target != 0x826264E0 && target != 0x82626760)
          line += fmt::format(" {:08X} {:08X}", r32(x.r4), r32(x.r5));
        if (target == 0x82626478) line += fmt::format(" {:08X} {}", r32(x.r6), r32(x.r7));
        calls.push_back(line);
        // The creator returns its object through the pointer in r5, here 0x83986304. That word
        // later decides whether the shared resources are made again, so storing 0 plays a failed
        // creation.
        if (target == 0x82410D68) put_u32(r32(x.r5), declaration);
      });
    }
  }
  void setup(uint32_t record) {
    ctx.r3 = record;
    ctx.f4 = 2.0;
    ctx.f5 = 3.0;
    sub_82626638(ctx, base);
  }
  std::vector<std::string> calls;
  uint32_t declaration = 0x83E41000;
};

TEST_F(RippleTextureSetupTest, TheFirstSetUpMakesTheSharedResourcesAndEveryOneFillsItsTexture) {
  // A nonzero word at +52 stands for the record's texture memory; without it the fill and the
  // valid flag would be skipped.
  put_u32(kRecord + 52, kRecord);
  setup(kRecord);
  const std::vector<std::string> first = {"82410D68 83DC4EE8 821D19BC 83986304",
                                          "824B5B00 83DC4EE8 821D19E0 83986308",
                                          "824B5B60 83DC4EE8 821D1AD0 8398630C",
                                          "824B5B60 83DC4EE8 821D1BD8 83986310",
                                          "824B5B60 83DC4EE8 821D2068 83986314",
                                          "824B5B60 83DC4EE8 821D22F0 83986318",
                                          "826264E0 82E537A0",
                                          "82626478 82E537A0 00000080 00000080 18280186 0",
                                          "82626760 83E40050"};
  EXPECT_EQ(calls, first);
  EXPECT_EQ(u32(kContext + 56), kWorkTarget);  // the work surface joined the list
  EXPECT_EQ(u32(kContext + 60), kWorkTarget);
  // Nine consecutive floats from +60: window origin, last movement, window size (40 by 40), -0.5,
  // and the two arguments passed in f4 and f5.
  const float fields[] = {0.125f, 0.125f, 0.125f, 0.125f, 40.0f, 40.0f, -0.5f, 2.0f, 3.0f};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(f32(kRecord + 60 + 4 * i), fields[i]) << i;
  EXPECT_EQ(u32(kRecord + 56), 1u);

  // A second object only fills its own texture.
  calls.clear();
  // The declaration word is now nonzero, so of the nine calls only the fill remains, with the
  // second record's address 0x83E40150.
  put_u32(kRecord + 0x100 + 52, kRecord + 0x100);
  setup(kRecord + 0x100);
  EXPECT_EQ(calls, (std::vector<std::string>{"82626760 83E40150"}));
  EXPECT_EQ(u32(kRecord + 0x100 + 56), 1u);
}

TEST_F(RippleTextureSetupTest, AFailedDeclarationRetriesButTheWorkSurfaceJoinsTheListOnce) {
  declaration = 0;
  put_u32(kRecord + 52, kRecord);
  setup(kRecord);
  setup(kRecord);
  // Nine calls for each of the two set-ups, the fill included.
  EXPECT_EQ(calls.size(), 18u);  // every creation tried twice
  EXPECT_EQ(u32(kContext + 60), kWorkTarget);
  // A second append would find the work target as tail and write its own address to its +4,
  // turning the list into a loop.
  EXPECT_EQ(u32(kWorkTarget + 4), 0u);  // not linked to itself
}

TEST_F(RippleTextureSetupTest, ARecordWithoutTextureMemoryIsNeitherFilledNorValid) {
  // A nonzero declaration word makes the set-up skip all shared creation, so an empty call log
  // means the fill was skipped too.
  put_u32(0x83986304, declaration);  // shared resources made already
  setup(kRecord);                    // +52 = 0: its allocation failed
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(u32(kRecord + 56), 0u);
  // The plain fields are still written, the window size among them.
  EXPECT_EQ(f32(kRecord + 76), 40.0f);
}

// Fixture for the step routine. It plants the words that set-up would leave behind, and each
// graphics fake logs only the arguments that matter for the order and targets of the passes.
class RippleTextureStepTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.125f);  // Z
    put_f32(0x82063DE0, 1.0f);    // F
    put_f32(0x820BD90C, 0.5f);    // K
    put_u32(0x82B76DDC, 128);
    put_u32(0x82B77180, 128);
    put_u32(kContext + 72, kDevice);
    put_u32(0x82E537B8, 0x83E44400);
    put_u32(0x83986304, 0x83E44500);
    put_u32(0x83986308, 0x83E44600);
    put_u32(0x83986310, 0x83E44710);
    put_u32(0x83986314, 0x83E44714);
    put_u32(kRecord + 52, kRecord);
    // 128 texels over 64 world units, so one texel is half a unit.
    put_f32(kRecord + 76, 64.0f);  // two texels a world unit
    put_f32(kRecord + 80, 64.0f);
    auto trace = [this](uint32_t target, auto format) {
      fake(target, [this, format](PPCContext& x, uint8_t*) { calls.push_back(format(x)); });
    };
    // Plays the contact collector: it leaves a count of 1 and the point (1, 2, 3, 4) in the first
    // entry.
    trace(0x82627A60, [this](PPCContext& x) {
      put_u32(0x8398631C, 1);  // one contact point
      for (uint32_t i = 0; i < 4; ++i) put_f32(0x834C0A90 + 4 * i, 1.0f + i);
      return fmt::format("contacts {:08X}", r32(x.r3));
    });
    trace(0x82703438,
          [](PPCContext& x) { return fmt::format("target {} {:08X}", r32(x.r4), r32(x.r5)); });
    trace(0x82703768, [](PPCContext& x) { return fmt::format("depth {:08X}", r32(x.r4)); });
    trace(0x8273C920,
          [](PPCContext& x) { return fmt::format("state {} {}", r32(x.r4), r32(x.r5)); });
    trace(0x826F6F88,
          [](PPCContext& x) { return fmt::format("texture {} {:08X}", r32(x.r4), r32(x.r5)); });
    trace(0x8273EE30,
          [](PPCContext& x) { return fmt::format("shaders {:08X} {:08X}", r32(x.r4), r32(x.r5)); });
    // The step writes its rectangle's vertices through the returned pointer, so the fake has to
    // hand back writable guest memory.
    trace(0x826F9E58, [](PPCContext& x) {
      x.r3 = kVertexBlock;
      return fmt::format("begin {} {} {}", r32(x.r4), r32(x.r5), r32(x.r6));
    });
    trace(0x8273BAC8, [](PPCContext&) { return std::string("colour"); });
    trace(0x826F90B0, [](PPCContext& x) { return fmt::format("resolve {:08X}", r32(x.r6)); });
    trace(0x8273C720, [](PPCContext&) { return std::string("rebind"); });
  }
  void step(float x, float z) {
    ctx.r3 = kRecord;
    ctx.f1 = x;
    ctx.f2 = z;
    sub_82626900(ctx, base);
  }
  // Reads one lane of a pixel constant from the device record: 16 bytes a constant, 4 bytes a
  // lane.
  float pixel(uint32_t c, uint32_t lane) const { return f32(kDevice + 5888 + 16 * c + 4 * lane); }
  std::vector<std::string> calls;
};

TEST_F(RippleTextureStepTest, TheWindowMovesInWholeTexelsOnly) {
  // For x = 10.3 the texel is trunc(20.6) = 20, giving 20 x 0.5 - 32 = -22; 10.45 gives
  // trunc(20.9) = 20 and the same window. For -1.2, trunc(-2.4) = -2 gives -33, where rounding
  // down would give -33.5. The moved values are new minus old origin.
  struct Case {
    float old_x, old_z, x, z;
    float new_x, new_z, moved_x, moved_z;
  };
  // x = trunc(2 x follow) x 64 / 128 - 32.
  const Case cases[] = {
      {-22.0f, -28.5f, 10.3f, 3.9f, -22.0f, -28.5f, 0.0f, 0.0f},  // the same texels
      {-22.0f, -28.5f, 10.45f, 3.6f, -22.0f, -28.5f, 0.0f, 0.0f},
      {-23.0f, -30.0f, 10.3f, 3.9f, -22.0f, -28.5f, 1.0f, 1.5f},
      {0.0f, 0.0f, -1.2f, 0.0f, -33.0f, -32.0f, -33.0f, -32.0f},  // truncation toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    put_f32(kRecord + 60, c.old_x);
    put_f32(kRecord + 64, c.old_z);
    step(c.x, c.z);
    // Exact comparison works because each expected value is a multiple of one half.
    EXPECT_EQ(f32(kRecord + 60), c.new_x);
    EXPECT_EQ(f32(kRecord + 64), c.new_z);
    EXPECT_EQ(f32(kRecord + 68), c.moved_x);
    EXPECT_EQ(f32(kRecord + 72), c.moved_z);
    // c30: the movement in window units, Z and one texel.
    EXPECT_EQ(pixel(30, 0), c.moved_x / 64.0f);
    EXPECT_EQ(pixel(30, 1), c.moved_z / 64.0f);
    EXPECT_EQ(pixel(30, 2), 0.125f);
    EXPECT_EQ(pixel(30, 3), 1.0f / 128.0f);
  }
}

TEST_F(RippleTextureStepTest, ContactsGoToTheConstantsAndBothPassesResolveIntoTheTexture) {
  // Eight points of four floats hold 9.0, so a point that survives from the last frame shows up in
  // the constants. The reset has to come before the collector runs, or it would wipe the new point
  // 0.
  for (uint32_t i = 0; i < 32; ++i) put_f32(0x834C0A90 + 4 * i, 9.0f);  // last frame's points
  put_u32(0x8398631C, 5);
  step(0.0f, 0.0f);
  // Each pass samples the record's texture and resolves back into it, so the second pass reads
  // what the first one wrote. The passes differ only in the second shader. States 40 and 48 are
  // turned off before the passes and on again at the end.
  const std::vector<std::string> expected = {
      "contacts 83E40050", "target 0 83E44400", "depth 00000000", "state 40 0", "state 48 0",
      "state 96 0", "state 60 0",
      // pass 1
      "texture 10 83E40050", "shaders 83E44600 83E44710", "begin 8 3 20", "colour",
      "resolve 83E40050",
      // pass 2
      "texture 10 83E40050", "shaders 83E44600 83E44714", "begin 8 3 20", "colour",
      "resolve 83E40050", "rebind", "state 40 1", "state 48 1"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u32(kDevice + 11536), 0x83E44500u);  // the passes' declaration
  // Point 0 (the one the collector added) in c28, the reset ones in c21..c27.
  for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(pixel(28, lane), 1.0f + lane);
  for (uint32_t c = 21; c < 28; ++c)
    for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(pixel(c, lane), 0.125f) << c;
  EXPECT_EQ(u32(0x8398631C), 1u);
}

TEST_F(RippleTextureStepTest, SamplerChangesAreRecordedWhileTrackingAndAppliedWhenTheListIsFull) {
  auto& context = guest::at<game::engine::RenderContext>(base, kContext);
  context.tracking = 1;
  // Sampler 10 clamped and filtered before the step; sampler 11 clamped.
  const uint32_t word0 = kDevice + 1024 + 24 * 10, word3 = word0 + 12;
  // The low bit is no part of the clamp fields and has to survive; bit 23 of the word below serves
  // the same purpose.
  put_u32(word0, (2u << 10) | (2u << 13) | 1u);
  put_u32(word3, (1u << 19) | (1u << 21) | (1u << 23));
  put_u32(word0 + 24, (2u << 10) | (2u << 13));
  step(0.0f, 0.0f);
  // Pairs of sampler and change type in the order recorded: the four changes of sampler 10 twice,
  // then the first two types for samplers 10 and 11.
  const uint32_t types[][2] = {{10, 1}, {10, 2}, {10, 5}, {10, 6}, {10, 1}, {10, 2},
                               {10, 5}, {10, 6}, {10, 1}, {10, 2}, {11, 1}, {11, 2}};
  ASSERT_EQ(context.sampler_change_count, 12u);
  for (uint32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(context.sampler_changes[i][0], types[i][0]) << i;
    EXPECT_EQ(context.sampler_changes[i][1], types[i][1]) << i;
  }
  EXPECT_EQ(u32(word0), 1u);  // wrap again, the other bits kept
  EXPECT_EQ(u32(word3), 1u << 23);
  EXPECT_EQ(u32(word0 + 24), 0u);
  // The device's 64-bit change mask counts samplers downward from bit 43, so sampler 10 is bit 33.
  EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << (43 - 10)), 0u);

  // A full change list: the changes still reach the device.
  context.sampler_change_count = 84;
  put_u32(word0 + 24, 2u << 10);
  step(0.0f, 0.0f);
  EXPECT_EQ(context.sampler_change_count, 84u);
  EXPECT_EQ(u32(word0 + 24), 0u);
}

}  // namespace
}  // namespace velra::test
