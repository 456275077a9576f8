// The water-slide location object: start (sounds by view mode, node bindings,
// cycler phases, order of the steps), per-frame clocks and the phase step.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Guest addresses. The slide object and its asset are laid out by the tests in guest memory, while
// the two tables sit at addresses the routines under test look up themselves, so those values have
// to match the game's.
constexpr uint32_t kSlideObject = 0x83E00000;
constexpr uint32_t kSlideAsset = 0x83E10000;  // handle -> pointer -> header
constexpr uint32_t kSlideCyclers = 0x82B7F0E8;
constexpr uint32_t kSlideBindings = 0x82B7F00C;

// Runs the slide's guest routines with the routines they call replaced by fakes. Each fake appends
// to trace or sounds, and a test then compares those logs and guest memory with what it expects.
// Trace lines have the form "address r3 r4" in hex without a prefix, so the expected strings must
// use the same form.
class WaterSlideLocationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t target :
         {0x825B3D90u, 0x825ACF40u, 0x825A7298u, 0x825A4320u, 0x825B3C30u, 0x825F8170u, 0x825F5638u,
          0x825AFF68u, 0x825F8980u, 0x8262AFC8u, 0x8262AF50u, 0x825A4550u, 0x825B0050u}) {
      // The fake only logs and leaves the registers alone, so the caller gets its own r3 back as
      // the result.
      fake(target, [this, target](PPCContext& c, uint8_t*) {
        trace.push_back(fmt::format("{:08X} r3={:08X} r4={:X}", target, r32(c.r3), r32(c.r4)));
      });
    }
    fake(0x82667130, [this](PPCContext& c, uint8_t*) { sounds.push_back(r32(c.r4)); });
    // Hands out 17 and 0xFFFFFFFF in turn. The position carries on across several starts within
    // one test.
    fake(0x8273FA10, [this](PPCContext& c, uint8_t*) { c.r3 = randoms[next_random++ % 2]; });
    put_u32(0x82B7F218, 11);
    put_u32(0x82B7F21C, 12);
    put_u32(0x82B7F220, 13);
    // Cycler records are 28 bytes apart with their entry count in the first word: five entries for
    // the first, one for the second.
    put_u32(kSlideCyclers, 5);
    put_u32(kSlideCyclers + 28, 1);
    put_u32(kSlideObject + 40, kSlideAsset);
  }
  // The start with the effect resources logged rather than resolved.
  void start() {
    // Registered here and not in SetUp, so that the test which calls sub_825F5E20 directly runs
    // the real routine.
    fake(0x825F5E20, [this](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("825F5E20 r3={:08X}", r32(c.r3)));
    });
    ctx.r3 = kSlideObject;
    sub_825F48A8(ctx, base);
  }
  // An asset with one group of one block of two nodes at +0x100.
  void build_asset() {
    // The chain mixes absolute pointers with relative links: header + 36 and block + 28 hold
    // offsets from their own structure, the other links hold full addresses. With these values
    // node 0 lies at 0x83E10540 and node 1 lies 64 bytes further on.
    const uint32_t header = kSlideAsset + 0x40;
    put_u32(kSlideAsset, kSlideAsset + 8);
    put_u32(kSlideAsset + 8, header);
    put_u32(header + 36, 0x20);  // groups at header + 0x20
    const uint32_t groups = header + 0x20;
    put_u32(groups + 32, 1);
    put_u32(groups + 44, groups + 0x40);
    const uint32_t group = header + 0x200;
    put_u32(groups + 0x40, group);
    put_u32(group + 20, 1);
    put_u32(group + 32, group + 0x40);
    const uint32_t block = header + 0x400;
    put_u32(group + 0x40, block);
    put_u32(block + 24, 2);
    put_u32(block + 28, 0x100);
  }
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    // rfind with position 0 matches only at the start of the line, so a bare address counts every
    // call of that routine and a longer prefix narrows it by arguments.
    for (const std::string& t : trace) n += t.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> trace;
  std::vector<uint32_t> sounds;
  uint32_t randoms[2] = {17, 0xFFFFFFFF};
  uint32_t next_random = 0;
};

TEST_F(WaterSlideLocationTest, StartPlaysAmbientSoundsUnlessViewModeThreeAndAlwaysPassesTheMode) {
  for (uint32_t mode : {0u, 2u, 3u}) {
    // Both logs are emptied for each mode, since the counts below are exact for a single start.
    trace.clear();
    sounds.clear();
    put_u32(0x82E2DDD8, mode);
    start();
    if (mode == 3) {
      EXPECT_TRUE(sounds.empty());
    } else {
      EXPECT_EQ(sounds, (std::vector<uint32_t>{11, 12, 13}));
    }
    EXPECT_EQ(count(fmt::format("825ACF40 r3={:08X} r4={:X}", kSlideObject + 48, mode)), 1u);
    EXPECT_EQ(count("825B3D90 r3=82E3B7B0"), 1u);
    // Elements are 40 bytes apart: 0x82E3B7B0 + 55 * 40 = 0x82E3C048. With element 0 that makes
    // the 56 calls counted next.
    EXPECT_EQ(count("825B3D90 r3=82E3C048"), 1u);  // element 55
    EXPECT_EQ(count("825B3D90"), 56u);
  }
}

TEST_F(WaterSlideLocationTest, StartSeedsCyclersResetsClockAndRunsStepsInOrder) {
  put_u32(0x823E9434, 0x40400000);  // 3.0
  // A value other than 3.0 beforehand, so that the reset shows.
  put_f32(0x82E3C330, 9.0f);
  start();
  EXPECT_EQ(u32(kSlideCyclers + 20), 17u % 5);
  EXPECT_EQ(u32(kSlideCyclers + 28 + 20), 0u);  // n = 1 always gives entry 0
  EXPECT_EQ(f32(0x82E3C330), 3.0f);
  std::vector<std::string> order;
  for (const std::string& t : trace) {
    // The 56 element calls are left out; the remaining lines are cut to the eight-digit address.
    if (t.rfind("825B3D90", 0) != 0) order.push_back(t.substr(0, 8));
  }
  // Without an asset every node look-up fails and no binding is made.
  EXPECT_EQ(order, (std::vector<std::string>{"825ACF40", "825A7298", "825A4320", "825F8170",
                                             "825F5E20", "825F5638", "825AFF68"}));
}

TEST_F(WaterSlideLocationTest, NodeBindingsSkipIndicesOutsideTheirTables) {
  build_asset();
  struct Case {
    uint32_t a, b, c;
    bool bound;
  };
  // The asset has one group, one block and two nodes, so {0, 0, 1} is the last valid node and each
  // other case goes exactly one past the end of one table.
  const Case cases[] = {{0, 0, 1, true}, {1, 0, 0, false}, {0, 1, 0, false}, {0, 0, 2, false}};
  for (const Case& c : cases) {
    trace.clear();
    for (uint32_t k = 0; k < 3; ++k) {
      // Entries 0 and 2 name group 9, which does not exist. The valid entry between them is
      // reached only if a failed look-up moves on to the next entry.
      put_u32(kSlideBindings + 20 * k, k == 1 ? c.a : 9);
      put_u32(kSlideBindings + 20 * k + 4, c.b);
      put_u32(kSlideBindings + 20 * k + 8, c.c);
      put_u32(kSlideBindings + 20 * k + 12, 0x55);
    }
    start();
    const uint32_t node = kSlideAsset + 0x40 + 0x400 + 0x100 + 64 * c.c;
    EXPECT_EQ(count("825B3C30"), c.bound ? 1u : 0u) << c.a << c.b << c.c;
    if (c.bound) {
      EXPECT_EQ(count(fmt::format("825B3C30 r3={:08X} r4=55", node + 48)), 1u);
    }
  }
}

TEST_F(WaterSlideLocationTest, UpdateAdvancesClocksOnlyUnpausedAndTheManagerOnlyWhileRunning) {
  put_f32(0x82E2DD44, 0.5f);
  struct Case {
    uint32_t paused, running;
    float manager, scene;
  };
  // The step is 0.5: the manager goes from 1.0 to 1.5 only when unpaused and running, the scene
  // clock from 2.0 to 2.5 whenever unpaused. These values are exact in binary, so plain equality
  // works.
  const Case cases[] = {{0, 1, 1.5f, 2.5f}, {0, 0, 1.0f, 2.5f}, {1, 1, 1.0f, 2.0f}};
  for (const Case& c : cases) {
    trace.clear();
    put_u32(0x82E3C270, 0);
    put_u32(0x82E2DD3C, c.paused);
    put_u32(0x82E3C310, c.running);
    put_f32(0x82E3C2FC, 1.0f);
    put_f32(0x82E3C330, 2.0f);
    ctx.r3 = kSlideObject;
    sub_825F4B20(ctx, base);
    // The counter rises in all three cases, the paused one included.
    EXPECT_EQ(u32(0x82E3C270), 1u);
    EXPECT_EQ(f32(0x82E3C2FC), c.manager);
    EXPECT_EQ(f32(0x82E3C330), c.scene);
    EXPECT_EQ(count("825F8980 r3=83E00000"), 1u);
    EXPECT_EQ(count("8262AFC8 r3=83C73630"), 1u);  // the effect centre, paused or not
  }
}

TEST_F(WaterSlideLocationTest, PhaseStepCallsOnlyOnPhasesTwoAndThree) {
  for (uint32_t phase : {0u, 1u, 2u, 3u, 4u, 7u}) {
    trace.clear();
    ctx.r3 = kSlideObject;
    ctx.r4 = phase;
    sub_825F4F30(ctx, base);
    std::vector<std::string> want;
    if (phase == 2) want.push_back("825A4550 r3=82E3C260 r4=2");
    if (phase == 3) want.push_back("825B0050 r3=82E3C2E0 r4=3");
    // The whole trace is compared, so phases 0, 1, 4 and 7 must log no call at all.
    EXPECT_EQ(trace, want) << phase;
  }
}

TEST_F(WaterSlideLocationTest, ResourcesWithoutASharedSetAreZeroAndTheShadersStillFollow) {
  put_u32(0x83985694, 7);
  put_u32(0x839850C4, 0);
  // A non-zero filling, so that the zeros checked below must have been written by the routine.
  for (uint32_t i = 0; i < 40; ++i) put_u32(0x834BE200 + 4 * i, 0xDEAD);
  double f1 = 0;
  fake(0x826299E8, [&](PPCContext& c, uint8_t*) {
    trace.push_back(fmt::format("826299E8 r3={:08X}", r32(c.r3)));
    f1 = c.f1;
  });
  put_f32(0x823BD028, 0.25f);
  ctx.r3 = kSlideObject;
  sub_825F5E20(ctx, base);
  EXPECT_EQ(u32(0x83985694), 0u);
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(u32(0x834BE200 + 4 * i), 0u) << i;
  EXPECT_EQ(trace, (std::vector<std::string>{"826299E8 r3=83C73630"}));
  EXPECT_EQ(f1, 0.25);
}

TEST_F(WaterSlideLocationTest, CameraTakesElement55AndTheIdentityFromR6) {
  put_u32(kSlideObject + 4, 0x82E3B7B0);
  std::vector<uint64_t> args;
  fake(0x825A5530, [&](PPCContext& c, uint8_t* b) {
    // Behind a matrix that starts in r6 every stack slot n lies 8 bytes above
    // its plain place, at the caller's +24 + 8n.
    const auto slot = [&](uint32_t n) { return guest::load_u64(b, r32(c.r1) + 24 + 8 * n); };
    // Doubleword k holds matrix floats 2k and 2k + 1, and the ones sit at floats 0, 5, 10 and 15.
    // So r6 is doubleword 0, r10 is 4, stack slot 8 is 5 and slot 10 is 7.
    args = {c.r3, c.r4, c.r5, c.r6, c.r10, slot(8), slot(10), slot(11), slot(12), slot(13)};
  });
  ctx.r3 = kSlideObject;
  sub_825F5638(ctx, base);
  // Doubleword k in argument slot 3 + k: 0 and 5 hold {1, 0}, 4 holds
  // {0, 0} and 7 holds {0, 1}; the words 0, 0, 1 follow in slots 11 to 13.
  const uint64_t one_zero = 0x3F80000000000000ull, zero_one = 0x3F800000ull;
  EXPECT_EQ(args, (std::vector<uint64_t>{0x82E3C100, 0x82E3B7B0 + 55 * 40, 0, one_zero, 0, one_zero,
                                         zero_one, 0, 0, 1}));
}

TEST_F(WaterSlideLocationTest, EffectCommandRendersTheSelectedResourceAndEndsTheChainWithOne) {
  constexpr uint32_t kCommand = 0x83E20000;
  put_u32(0x83985694, 3);
  // Index 3 selects the word 3 * 4 = 12 bytes into the resource table.
  put_u32(0x834BE200 + 12, 0x83E30000);
  put_u32(0x83985698, 0x834BDE2C);
  put_u32(0x8398569C, 0x834BDDF8);
  // Two distinct patterns, so that the checks at + 48 and + 76 show which source word went to
  // which field.
  put_u32(0x83C73620, 0x11111111);
  put_u32(0x83C72B1C, 0x22222222);
  std::vector<std::string> calls;
  fake(0x8262A0B0, [&](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("render {:08X} {:08X} {:08X} {:08X} {}", r32(c.r3), r32(c.r4),
                                r32(c.r5), r32(c.r6), r32(c.r7)));
  });
  fake(0x8273C920, [&](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("state {:08X} {:X} {}", r32(c.r3), r32(c.r4), r32(c.r5)));
  });
  ctx.r3 = kCommand;
  ctx.r4 = 9;
  sub_825F5718(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{"render 83C73630 83E30000 834BDE2C 83C72C80 1",
                                             "state 83DC4EE8 30 0"}));
  EXPECT_EQ(r32(ctx.r3), 1u);
  EXPECT_EQ(u32(0x83C72C80 + 48), 0x11111111u);
  EXPECT_EQ(u32(0x83C72C80 + 76), 0x22222222u);
  EXPECT_EQ(u32(0x83C72C80 + 128), 0x834BDDF8u);
}

TEST_F(WaterSlideLocationTest, AnimationBindingSpreadsThePoseBaseAndHandsTheTableOn) {
  constexpr uint32_t kPoses = 0x83E50000;
  put_u32(0x839850C8, kPoses);
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B7F184 + 4 * k, 0x83E60000 + 0x40 * k);
  // Each 16-byte record has an index at + 8 and receives a pointer at + 12. A pose takes 40 bytes,
  // so index 2g gives kPoses + 80g; for g = 5, index 10 gives 0x83E50190.
  for (uint32_t g = 0; g < 6; ++g) put_u32(0x82E3C288 + 16 * g, g * 2);
  put_u32(kSlideObject + 36, 1);
  std::vector<uint32_t> manager;
  fake(0x825AFDA8, [&](PPCContext& c, uint8_t*) {
    manager = {r32(c.r3), r32(c.r4), r32(c.r5), r32(c.r6), r32(c.r7)};
  });
  ctx.r3 = kSlideObject;
  sub_825F8AD8(ctx, base);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(0x83E60000 + 0x40 * k + 12), kPoses);
  EXPECT_EQ(u32(0x83C6D7E8), kPoses);
  EXPECT_EQ(u32(0x83C6D7E8 + 96 * 28), kPoses);
  // Records 0 and 28 are filled and the word where a record 29 would start stays zero, which
  // catches a loop running one too far.
  EXPECT_EQ(u32(0x83C6D7E8 + 96 * 29), 0u);
  for (uint32_t g = 0; g < 6; ++g) EXPECT_EQ(u32(0x82E3C28C + 16 * g), kPoses + 80 * g) << g;
  EXPECT_EQ(manager, (std::vector<uint32_t>{0x82E3C2E0, kSlideObject, 1, 6, 0x82E3C280}));
}

}  // namespace
}  // namespace velra::test
