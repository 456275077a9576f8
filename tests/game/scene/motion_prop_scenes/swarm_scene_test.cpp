// The swarm scene: the wander blocks and member start of its records, the
// two draw paths of its members, its emitter tick, its frame counter and
// messages, and its display-sized render texture.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Runs guest routines of the swarm scene directly. A test writes their inputs into guest memory
// and the argument registers, calls the sub_ function, then compares the memory it left and a text
// log. The routines they call are replaced by fakes that append to that one log, so comparing the
// whole log checks which calls happened, their arguments and their order together. The fixtures
// build on one another: the base supplies random draws and unit constants, and the derived ones
// add a record with members, a pair of emitters, or a table of two records.
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kPause = 0x82E2DD3C;
constexpr uint32_t kCodeBase = 0x82500100;

// The log and the draw queue sit at namespace scope because the fakes written as +[] convert to
// plain function pointers, which cannot capture the fixture. They outlive a single test, so SetUp
// has to empty them and rewind the index.
std::vector<std::string> g_swarm_log;
std::vector<float> g_swarm_uniforms;
size_t g_swarm_next = 0;

// Leaves the scene unpaused and gives the shared constants known values. A test that needs a
// paused scene or another constant overrides the word after this SetUp has run, as the track test
// does with 0x823E9434.
class SwarmSceneTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_swarm_log.clear();
    g_swarm_uniforms.clear();
    g_swarm_next = 0;
    put_u32(kPause, 0);
    put_f32(kUnit, 1.0f);
    put_f32(0x823E9434, 0.0f);
    // Hands out g_swarm_uniforms in order and returns 0 once the list is used up. Each call logs
    // "u" either way, so a surplus draw appears in the log comparison instead of reading past the
    // end of the vector.
    fake(
        0x8273F948, +[](PPCContext& c, uint8_t*) {
          g_swarm_log.push_back("u");
          c.f1 = g_swarm_next < g_swarm_uniforms.size() ? g_swarm_uniforms[g_swarm_next++] : 0.0;
        });
    fake(
        0x8273FA10, +[](PPCContext& c, uint8_t*) {
          g_swarm_log.push_back("raw");
          c.r3 = 13;
        });
    // The fixed 0.25 is the draw that the expected wander target is computed from: 5 + 2 x (0.25 -
    // 1) = 3.5.
    fake(
        0x8273F890, +[](PPCContext& c, uint8_t*) {
          g_swarm_log.push_back("bounded");
          c.f1 = 0.25;
        });
  }
  static void log(std::string text) { g_swarm_log.push_back(std::move(text)); }
  // A fake guest routine at the n-th code address that logs `name` and r3.
  uint32_t code(uint32_t n, std::function<void(PPCContext&, uint8_t*)> fn) {
    // The address depends on n alone, so two routines live in the same test need different
    // numbers. The returned address goes into a method table slot or a code pointer field, from
    // which the guest routine makes its indirect call. For n = 20 it is 0x82500100 + 80 =
    // 0x82500150.
    fake(kCodeBase + 4 * n, std::move(fn));
    return kCodeBase + 4 * n;
  }
};

// ---- Wander blocks ----

struct WanderCase {
  // The first row holds the inputs, the second the block expected afterwards. Each case starts
  // from the segment 3 to 5, so a case that ends its segment is recognised by from becoming 5.
  float phase, dt;
  float from, to, phase_after;
};

TEST_F(SwarmSceneTest, WanderStepDrawsOnceAndEndsASegmentOnlyPastThePeriod) {
  constexpr uint32_t kBlock = 0x83E00000;
  const WanderCase cases[] = {
      {0.25f, 0.5f, 3.0f, 5.0f, 0.75f},  // inside the segment
      {0.5f, 0.5f, 3.0f, 5.0f, 1.0f},    // exactly at the period: still the same segment
      {0.75f, 0.5f, 5.0f, 3.5f, 0.25f},  // past it: from = old to, to = 5 + 2 (0.25 - 1)
  };
  for (const WanderCase& c : cases) {
    // The step rewrites the block in place, so the four words are set again for each case. Their
    // layout is from at +0, to at +4, phase at +8 and the step size at +12.
    g_swarm_log.clear();
    put_f32(kBlock, 3.0f);
    put_f32(kBlock + 4, 5.0f);
    put_f32(kBlock + 8, c.phase);
    put_f32(kBlock + 12, 2.0f);
    ctx.r3 = kBlock;
    ctx.f1 = c.dt;
    sub_825DA130(ctx, base);
    // One bounded draw is expected even where the segment goes on and the target stays at 5.
    // Drawing only at a segment's end would shift the random sequence for whatever draws next.
    EXPECT_EQ(g_swarm_log, std::vector<std::string>{"bounded"}) << c.phase;
    EXPECT_FLOAT_EQ(f32(kBlock), c.from) << c.phase;
    EXPECT_FLOAT_EQ(f32(kBlock + 4), c.to) << c.phase;
    EXPECT_FLOAT_EQ(f32(kBlock + 8), c.phase_after) << c.phase;
  }
}

TEST_F(SwarmSceneTest, MemberStartMakesNineUniformDrawsThenOneRawDraw) {
  constexpr uint32_t kMember = 0x83E00100;
  put_f32(0x82064494, 0.5f);  // radius step factor
  put_f32(0x82064468, 2.0f);  // radius spread
  put_f32(0x821E0854, 4.0f);  // angle range
  put_f32(0x82B49034, 0.5f);  // angle step
  put_f32(0x820BD90C, 0.0f);  // eased values stay at their from-values
  put_f32(0x82064320, 1.0f);
  // Listed in draw order and called u1 to u9 below: u3 = 0.125 becomes the radius phase and u5 =
  // 0.5 the elevation target 0.5 x 0.5 = 0.25. Moving a value, or changing the order in which the
  // routine draws, changes the expected fields.
  g_swarm_uniforms = {0.25f, 0.5f, 0.125f, 0.0f, 0.5f, 0.75f, 0.0f, 0.5f, 0.375f};
  ctx.r3 = kMember;
  ctx.f1 = 2.0;  // scale
  ctx.r5 = 1;    // rows
  ctx.r6 = 5;    // columns
  sub_825DA1C8(ctx, base);

  std::vector<std::string> expected(9, "u");
  expected.push_back("raw");
  EXPECT_EQ(g_swarm_log, expected);
  // A new member starts with its counter at 3 and presence 1, the state in which the draw tests
  // below find a member in the batch and no longer drawn directly.
  EXPECT_EQ(u32(kMember + 84), 3u);
  EXPECT_FLOAT_EQ(f32(kMember + 80), 1.0f);
  // Radius: step 1, from (1 - 0.5^2) x 2 = 1.5, to 1.5 + 0.5, phase u3.
  EXPECT_FLOAT_EQ(f32(kMember + 32), 1.5f);
  EXPECT_FLOAT_EQ(f32(kMember + 36), 2.0f);
  EXPECT_FLOAT_EQ(f32(kMember + 40), 0.125f);
  EXPECT_FLOAT_EQ(f32(kMember + 44), 1.0f);
  // Elevation 0 and azimuth 0 put the member at (C, 0, 0, 0) with C the radius's
  // eased value (its from-value here).
  EXPECT_FLOAT_EQ(f32(kMember + 52), 0.25f);  // elevation to = 0 + 0.5 x u5
  EXPECT_FLOAT_EQ(f32(kMember), 1.5f);
  EXPECT_FLOAT_EQ(f32(kMember + 4), 0.0f);
  // The previous position at +16 starts as a copy of the current one. The direct draw path places
  // members from +16, so a value left there from earlier would put a new member in the wrong place
  // on its first draw.
  EXPECT_EQ(bytes(kMember + 16, 16), bytes(kMember, 16));
  // 13 modulo 1 x 5 = 3: tick 3, frame 3 / 5 = 0.
  EXPECT_EQ(u32(kMember + 92), 3u);
  EXPECT_EQ(u32(kMember + 88), 0u);
}

// ---- The two draw paths ----

class SwarmDrawTest : public SwarmSceneTest {
 protected:
  static constexpr uint32_t kRecord = 0x83E01000;
  static constexpr uint32_t kBatches = 0x83E02000;
  static constexpr uint32_t kBatchTable = 0x83E03000;
  static constexpr uint32_t kModels = 0x83E03100;
  static constexpr uint32_t kMembers = 0x83E03200;
  static constexpr uint32_t kObjects[2] = {0x83E03800, 0x83E03900};

  void SetUp() override {
    SwarmSceneTest::SetUp();
    put_u32(kRecord + 260, kMembers);
    put_u32(kRecord + 264, 4);
    put_u32(kRecord + 268, kModels);
    put_u32(kRecord + 272, 2);  // frames
    // The slot picks the first batch and a frame moves on by two, so with 1 here frame 0 uses
    // batch 1 and frame 1 uses batch 3. The other batches must not show up in the log.
    put_u32(kRecord + 280, 1);  // first batch
    put_u32(kRecord + 284, kBatches);
    put_u32(kModels, kObjects[0]);
    put_u32(kModels + 4, kObjects[1]);
    put_f32(kRecord + 192, 10.0f);  // this frame's centre
    put_f32(kRecord + 224, 20.0f);  // last frame's
    // Members j = 0..3: full-presence counters 0..3, frames 1, 0, 1, 0.
    for (uint32_t j = 0; j < 4; ++j) {
      const uint32_t m = kMembers + 96 * j;
      put_f32(m, static_cast<float>(j));  // position x
      put_f32(m + 16, 100.0f + j);        // previous x
      put_f32(m + 80, 0.25f * static_cast<float>(j));
      put_u32(m + 84, j);
      put_u32(m + 88, j % 2 == 0 ? 1 : 0);
    }
    // Turns the object address in r3 back into a batch index, for example (kBatches + 600 -
    // kBatches) / 200 = 3.
    auto batch = [](PPCContext& c) { return (r32(c.r3) - kBatches) / 200; };
    const std::pair<uint32_t, const char*> slots[] = {
        {3, "close"}, {5, "model"}, {11, "begin"}, {13, "add"}};
    for (uint32_t k = 0; k < 4; ++k) {
      const auto [slot, name] = slots[k];
      // The slot number times 4 is the byte offset in the table, so "add" at slot 13 sits at +52.
      // The name is copied into a std::string because comparing a const char* with "add" would
      // compare addresses instead of text.
      put_u32(kBatchTable + 4 * slot,
              code(k, [batch, name = std::string(name)](PPCContext& c, uint8_t* b) {
                if (name == "add") {
                  log(fmt::format("add {} x={}", batch(c), guest::load_f32(b, r32(c.r4) + 48)));
                } else {
                  log(fmt::format("{} {}", name, batch(c)));
                }
              }));
    }
    for (uint32_t k = 0; k < 8; ++k) put_u32(kBatches + 200 * k, kBatchTable);
    // The rotation builders give the identity: the orientation is 0.
    for (const uint32_t builder : {0x82417988u, 0x82417A58u, 0x82417B28u}) {
      fake(
          builder, +[](PPCContext& c, uint8_t* b) {
            // In a 4 x 4 matrix stored as 16 floats, e % 5 is 0 for elements 0, 5, 10 and 15,
            // which form the diagonal. With identity rotations the logged x at +48 is a plain sum
            // of translations.
            for (uint32_t e = 0; e < 16; ++e)
              guest::store_f32(b, r32(c.r3) + 4 * e, e % 5 ? 0.0f : 1.0f);
          });
    }
    // The returned address moves on by 16 bytes for each log entry so far, so two calls with
    // something logged between them get different addresses.
    fake(
        0x8275A6E0,
        +[](PPCContext& c, uint8_t*) { c.r3 = 0x83E04000 + 0x10 * g_swarm_log.size(); });
    fake(
        0x825B4B50, +[](PPCContext& c, uint8_t* b) {
          // r4 points to a word that holds the address of a second block, and the opacity is at +8
          // of that block. Hence the two loads, while the matrix in r5 is read directly.
          const uint32_t hook = guest::load_u32(b, r32(c.r4));
          log(fmt::format("direct {:08X} opacity={} x={}", r32(c.r3), guest::load_f32(b, hook + 8),
                          guest::load_f32(b, r32(c.r5) + 48)));
        });
    fake(
        0x825B3F78, +[](PPCContext& c, uint8_t* b) {
          log(fmt::format("model {:08X} mode={}", r32(c.r3), guest::load_u16(b, r32(c.r3) + 8)));
        });
  }
};

TEST_F(SwarmDrawTest, CountersOneAndTwoTakeBothPathsAndThreeOnlyTheBatch) {
  // The first routine begins both batches before adding any member and closes them after the last
  // one. Member 0 has counter 0 and is left out; member 2 has frame 1 and lands in batch 3 with x
  // = 10 + 2.
  ctx.r3 = kRecord;
  sub_825DAD18(ctx, base);
  // Batches b0 + 2k = 1 and 3; members 1..3 by their frames; T(p) x T(centre).
  EXPECT_EQ(g_swarm_log, (std::vector<std::string>{"begin 1", "begin 3", "add 1 x=11", "add 3 x=12",
                                                   "add 1 x=13", "close 1", "close 3"}));
  g_swarm_log.clear();
  // Here the member with counter 3 is left out and the one with counter 0 is drawn, so a member
  // with counter 1 or 2 appears in both logs. Opacity is the member's presence: member 1 gives
  // 0.25 x 1 at x = 20 + 101 = 121. After each direct draw the same model is called again with the
  // halfword at its +8 reading 32.
  ctx.r3 = kRecord;
  sub_825DB188(ctx, base);
  // Members 0..2 directly, with last frame's centre and their previous position.
  EXPECT_EQ(g_swarm_log,
            (std::vector<std::string>{
                "model 1", "model 3", "direct 83E03900 opacity=0 x=120", "model 83E03900 mode=32",
                "direct 83E03800 opacity=0.25 x=121", "model 83E03800 mode=32",
                "direct 83E03900 opacity=0.5 x=122", "model 83E03900 mode=32"}));
}

// ---- Emitters ----

class SwarmEmitterTest : public SwarmSceneTest {
 protected:
  static constexpr uint32_t kEmitterTable = 0x83E05000;
  void SetUp() override {
    SwarmSceneTest::SetUp();
    auto emitter = [](PPCContext& c) { return (r32(c.r3) - 0x82E34B98) / 96; };
    put_u32(kEmitterTable + 12, code(10, [emitter](PPCContext& c, uint8_t*) {
              log(fmt::format("begin {} r4={}", emitter(c), r32(c.r4)));
            }));
    put_u32(kEmitterTable + 16, code(11, [emitter](PPCContext& c, uint8_t*) {
              log(fmt::format("end {}", emitter(c)));
            }));
    put_u32(kEmitterTable + 20, code(12, [emitter](PPCContext& c, uint8_t* b) {
              const uint32_t p = r32(c.r4);
              log(fmt::format("spawn {} ({}, {}, {}, {})", emitter(c), guest::load_f32(b, p),
                              guest::load_f32(b, p + 4), guest::load_f32(b, p + 8),
                              guest::load_f32(b, p + 12)));
            }));
    put_u32(0x82E34B98, kEmitterTable);
    put_u32(0x82E34BF8, kEmitterTable);
    put_u32(0x82B8155C, 1);  // emitter 0 spawns one particle a tick
    put_u32(0x82B81560, 0);  // emitter 1 none
    // Sets one vector to zero and the other to (10, 20, 30, 40). The differing components show
    // which draw feeds which axis in the spawn position.
    for (uint32_t c = 0; c < 4; ++c) {
      put_f32(0x83C545E0 + 4 * c, 0.0f);
      put_f32(0x83C54120 + 4 * c, 10.0f * static_cast<float>(c + 1));
    }
  }
};

TEST_F(SwarmEmitterTest, PausedTicksSpawnNothingYetEndBothEmitters) {
  g_swarm_uniforms = {0.25f, 0.5f, 0.75f};
  sub_825D9278(ctx, base);
  // The three draws go to z, y and x in that order: z = 30 x 0.25 = 7.5, y = 20 x 0.5 = 10, x = 10
  // x 0.75 = 7.5, and w stays 0 without a draw. Both emitters begin before either ends. The paused
  // tick keeps the two end calls but drops the begin calls and the draws.
  EXPECT_EQ(g_swarm_log,
            (std::vector<std::string>{"begin 0 r4=0", "u", "u", "u", "spawn 0 (7.5, 10, 7.5, 0)",
                                      "begin 1 r4=0", "end 0", "end 1"}));
  g_swarm_log.clear();
  put_u32(kPause, 1);
  sub_825D9278(ctx, base);
  EXPECT_EQ(g_swarm_log, (std::vector<std::string>{"end 0", "end 1"}));
}

// ---- Frame counter and messages ----

struct CounterCase {
  uint32_t pause, counter, cycle;
  uint32_t counter_after, cycle_after;
};

TEST_F(SwarmSceneTest, FrameCounterAdvancesTheCycleEveryFourthCountedFrame) {
  fake(
      0x825DB600, +[](PPCContext&, uint8_t*) { log("flipbooks"); });
  // The multiple-of-4 test applies to the counter after it is raised: 3 becomes 4 and moves the
  // cycle from 5 to 6, while 0 becomes 1 and leaves it. In the wrap case 7 becomes 8 and 31 + 1 =
  // 32 returns to 0.
  const CounterCase cases[] = {
      {0, 0, 5, 1, 5},   // not a multiple of 4
      {0, 3, 5, 4, 6},   // the fourth frame
      {0, 7, 31, 8, 0},  // wraps at 32
      {1, 3, 5, 3, 5},   // paused: nothing
  };
  for (const CounterCase& c : cases) {
    g_swarm_log.clear();
    put_u32(kPause, c.pause);
    put_u32(0x834BD8B0, c.counter);
    put_u32(0x834BD8AC, c.cycle);
    ctx.r3 = 0x83E06000;
    sub_825D8C60(ctx, base);
    EXPECT_EQ(u32(0x834BD8B0), c.counter_after) << c.counter;
    EXPECT_EQ(u32(0x834BD8AC), c.cycle_after) << c.counter;
    // The flipbook routine is expected in the paused case too, so the pause holds back the two
    // counters but not this call.
    EXPECT_EQ(g_swarm_log, std::vector<std::string>{"flipbooks"});
  }
}

TEST_F(SwarmSceneTest, MessagesTickTheEmittersOrBuildEveryRecord) {
  fake(
      0x825D9278, +[](PPCContext& c, uint8_t*) { log(fmt::format("tick {:08X}", r32(c.r3))); });
  fake(
      0x825DAD18, +[](PPCContext& c, uint8_t*) { log(fmt::format("build {:08X}", r32(c.r3))); });
  // Message 4 walks the record array through the pointer and the count stored here. Records are
  // 288 bytes long, which puts the second one at 0x83E07000 + 0x120. Message 0 passes the scene
  // itself on instead.
  put_u32(0x82E34C58, 0x83E07000);
  put_u32(0x82E34C5C, 2);
  const std::pair<uint32_t, std::vector<std::string>> cases[] = {
      {0, {"tick 83E06000"}},
      {4, {"build 83E07000", "build 83E07120"}},
      {1, {}},
      {2, {}},
      {3, {}},
      {5, {}},
  };
  for (const auto& [code, expected] : cases) {
    g_swarm_log.clear();
    ctx.r3 = 0x83E06000;
    ctx.r4 = code;
    sub_825D8F40(ctx, base);
    EXPECT_EQ(g_swarm_log, expected) << code;
  }
}

// ---- Render texture ----

TEST_F(SwarmSceneTest, RenderTextureIsDisplaySizedTakenThroughTheOwnersReserveAndProtected) {
  constexpr uint32_t kScene = 0x83E08000, kOwner = 0x83E08100, kOwnerTable = 0x83E08200;
  put_u32(kScene + 36, 0);
  put_u8(0x833B851C, 44);  // a code of 44 or more keeps the slot index
  put_u32(0x82B82CF8, kOwner);
  put_u32(kOwner, kOwnerTable);
  // The cursor is not on a 4 KB boundary, so padding is reserved first: 0x2000 - 0x1234 = 0xDCC.
  // The fake reserve leaves this word alone, which is why the protection entry below names address
  // 00001234.
  put_u32(kOwner + 12, 0x1234);
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  put_u32(kOwnerTable, code(20, [](PPCContext& c, uint8_t*) {
            log(fmt::format("reserve {:X}", r32(c.r4)));
            c.r3 = 0x83E90000;
          }));
  ctx.r3 = kScene;
  sub_825DB728(ctx, base);
  // The scene's texture pointer must hold the address of the header that was filled in, the same
  // 0x834BD878 that appears as the tenth header argument and in the address offset call.
  EXPECT_EQ(u32(0x834BD824), 0x834BD878u);
  const auto headers = platform::d3d::CallLog().records("SetTextureHeader");
  ASSERT_EQ(headers.size(), 1u);
  const auto& a = headers[0].args;
  ASSERT_GE(a.size(), 11u);
  EXPECT_EQ(std::vector<uint64_t>(a.begin(), a.begin() + 10),
            (std::vector<uint64_t>{1280, 720, 1, 0, 0x18280186, 0, 0, 0xFFFFFFFF, 0, 0x834BD878}));
  // The size is taken from the recorded header call instead of a constant. The reserve and the
  // protection range must both match it, so the three calls are checked against one another.
  const uint32_t size = static_cast<uint32_t>(a[10]);
  // Padding from the owner's +12 up to 4 KB, then the texture, both by slot 0.
  EXPECT_EQ(g_swarm_log,
            (std::vector<std::string>{"reserve DCC", fmt::format("reserve {:X}", size)}));
  const auto offsets = platform::d3d::CallLog().records("OffsetResourceAddress");
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0].args, (std::vector<uint64_t>{0x834BD878, 0x83E90000}));
  EXPECT_TRUE(logged("kernel", fmt::format("protection 0x400 for 0x{:X} bytes at 00001234", size)));
}

// ---- Member step and presence ----

struct PresenceCase {
  // The first pair is the state before the step, the second the state after it. shown counts
  // consecutive steps at full presence and is the counter the two draw paths choose by.
  float presence;
  uint32_t shown;
  float presence_after;
  uint32_t shown_after;
};

TEST_F(SwarmSceneTest, MemberPresenceCountsFullFramesAndIsClamped) {
  constexpr uint32_t kMember = 0x83E0A000;
  put_f64(0x823EB800, 0.0625);  // L0
  put_f64(0x823EB870, 1.0);     // H1
  put_u32(kPause, 1);           // only the presence bookkeeping runs
  // Counting comes before clamping: 1.5 counts as a full step, raising shown from 0 to 1, and is
  // then cut to 1. A step below full presence sets the counter back to 0 at once, so a member that
  // had reached 3 returns to the directly drawn path as soon as it fades.
  const PresenceCase cases[] = {
      {1.0f, 2, 1.0f, 3},       // exactly K1 is full presence
      {1.0f, 3, 1.0f, 3},       // the counter stays at 3
      {1.5f, 0, 1.0f, 1},       // above: counted, then clamped to H1
      {0.5f, 2, 0.5f, 0},       // fading: the counter restarts
      {-0.25f, 1, 0.0625f, 0},  // below 0: L0
  };
  for (const PresenceCase& c : cases) {
    put_f32(kMember + 80, c.presence);
    put_u32(kMember + 84, c.shown);
    put_u32(kMember + 92, 7);
    ctx.r3 = kMember;
    ctx.r4 = 1;
    ctx.r5 = 4;
    ctx.f1 = 2.0;
    sub_825DA310(ctx, base);
    EXPECT_FLOAT_EQ(f32(kMember + 80), c.presence_after) << c.presence;
    EXPECT_EQ(u32(kMember + 84), c.shown_after) << c.presence;
    EXPECT_EQ(u32(kMember + 92), 7u) << "paused ticks do not count";
  }
}

TEST_F(SwarmSceneTest, MemberFrameAdvancesOnEveryTickThatIsAMultipleOfTheRate) {
  constexpr uint32_t kMember = 0x83E0A100;
  put_f32(0x821CE554, 0.5f);  // inner radius factor
  std::vector<uint32_t> frames;
  for (uint32_t i = 0; i < 9; ++i) {
    // The argument registers are loaded again on each pass because a callee may overwrite them
    // under the PowerPC calling convention. The member block is left as it is, since the ticks
    // have to build up from call to call. Its tick is not set beforehand, so the expected values
    // rely on that word starting at 0.
    ctx.r3 = kMember;
    ctx.r4 = 3;  // frames
    ctx.r5 = 4;  // ticks a frame
    ctx.f1 = 2.0;
    sub_825DA310(ctx, base);
    frames.push_back(u32(kMember + 88));
  }
  // The tick is raised before it is tested, so the fourth call reaches tick 4 and moves to frame
  // 1, and the eighth reaches tick 8 and moves to frame 2. Nine calls end before tick 12, where
  // the three frames would run out.
  EXPECT_EQ(frames, (std::vector<uint32_t>{0, 0, 0, 1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(u32(kMember + 92), 9u);
  // The radius block is pulled into [R x 0.5, R] = [1, 2].
  EXPECT_GE(f32(kMember + 32), 1.0f);
  EXPECT_LE(f32(kMember + 36), 2.0f);
}

TEST_F(SwarmSceneTest, RecordPresenceSkipsMemberDistancesWhenTheShellIsOutOfReach) {
  constexpr uint32_t kRecord = 0x83E0B000, kMembers = 0x83E0B200;
  put_u32(kPause, 1);           // the centre stays; no record method is called
  put_f32(0x82064494, 0.125f);  // presence step S
  put_f32(0x821CD814, 2.0f);    // near distance N
  // A ceiling below 0.625 would clamp the gained presence and hide the step of 0.125 that the test
  // measures.
  put_f64(0x823EB870, 8.0);     // H1, out of the way
  put_u32(kRecord + 260, kMembers);
  put_u32(kRecord + 264, 2);
  put_u32(kRecord + 272, 1);
  put_u32(kRecord + 276, 1);
  put_f32(kRecord + 256, 1.0f);   // R
  put_f32(kRecord + 192, 5.0f);   // centre (5, 0, 0)
  put_f32(kMembers + 96, -3.0f);  // member 1 at exactly N from the camera at the origin
  struct Case {
    float camera_x;
    float after0, after1;
  };
  // Camera at 5: member 0 (at the centre) loses, member 1 (N away) gains.
  // Camera at -10: more than R + N from the centre, both gain.
  for (const Case c : {Case{5.0f, 0.375f, 0.625f}, Case{-10.0f, 0.625f, 0.625f}}) {
    // The shell reaches R + N = 1 + 2 = 3 from the centre at x = 5. The camera at 5 is inside it,
    // so members are judged one by one; the camera at -10 is 15 away, and both members gain 0.125
    // to reach 0.625.
    put_f32(0x839BC290, c.camera_x);
    put_f32(kMembers + 80, 0.5f);
    put_f32(kMembers + 96 + 80, 0.5f);
    // Member positions are relative to the centre: -2 puts member 1 at x = 3, exactly 2 from the
    // camera at 5. It gains, so a distance equal to N already counts as far enough and only a
    // smaller one makes a member fade.
    put_f32(kMembers + 96, c.camera_x == 5.0f ? -2.0f : -3.0f);
    ctx.r3 = kRecord;
    sub_825DAAE0(ctx, base);
    EXPECT_FLOAT_EQ(f32(kMembers + 80), c.after0) << c.camera_x;
    EXPECT_FLOAT_EQ(f32(kMembers + 96 + 80), c.after1) << c.camera_x;
    EXPECT_FLOAT_EQ(f32(kRecord + 224), 5.0f) << "last frame's centre is copied while paused";
  }
}

TEST_F(SwarmSceneTest, PlacementAddsThePreviousPositionToTheTranslationRow) {
  constexpr uint32_t kMember = 0x83E0C000, kOut = 0x83E0C100;
  // Set at +16, the previous position, while the current one at +0 is left alone. The last row of
  // the identity (0, 0, 0, 1) becomes (1, 2, 3, 1), so x, y and z are added and w is kept.
  put_f32(kMember + 16, 1.0f);
  put_f32(kMember + 20, 2.0f);
  put_f32(kMember + 24, 3.0f);
  const game::engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  guest::Frame frame(ctx, base, 0x100);
  game::engine::pass_matrix(ctx, base, identity, 2);
  ctx.r3 = kOut;
  ctx.r4 = kMember;
  sub_825DA590(ctx, base);
  std::vector<float> m;
  for (uint32_t e = 0; e < 16; ++e) m.push_back(f32(kOut + 4 * e));
  EXPECT_EQ(m, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
}

// ---- Particles and tracks ----

TEST_F(SwarmSceneTest, ParticleArrayOfNoneStillTakesItsHeader) {
  constexpr uint32_t kScene = 0x83E0D000, kTable = 0x83E0D100, kArena = 0x83E0E000;
  put_u32(kScene, kTable);
  put_u32(kScene + 16, kArena);
  // Stands in for the method that moves the scene's storage cursor at +16 forward. The array is a
  // 16-byte header followed by 128 bytes a particle: 16 bytes for none and 16 + 2 x 128 = 272 for
  // two.
  put_u32(kTable + 4, code(30, [](PPCContext& c, uint8_t* b) {
            log(fmt::format("commit {}", r32(c.r4)));
            const uint32_t cursor = r32(c.r3) + 16;
            guest::store_u32(b, cursor, guest::load_u32(b, cursor) + r32(c.r4));
          }));
  for (const uint32_t n : {0u, 2u}) {
    g_swarm_log.clear();
    // Filling the count word with ones proves that a count of 0 is really written. The cursor goes
    // back to the start as well, because the previous pass moved it.
    put_u32(kArena, 0xFFFFFFFF);
    put_u32(kScene + 16, kArena);
    ctx.r3 = kScene;
    ctx.r4 = n;
    sub_825DBA78(ctx, base);
    EXPECT_EQ(r32(ctx.r3), kArena + 16);
    EXPECT_EQ(u32(kArena), n);
    EXPECT_EQ(g_swarm_log, std::vector<std::string>{fmt::format("commit {}", 16 + 128 * n)});
  }
  // These two reads see the first particle of the last pass, the one with n = 2. The pass with n =
  // 0 has no particle to look at.
  EXPECT_EQ(u32(kArena + 16 + 104), 1u);
  EXPECT_FLOAT_EQ(f32(kArena + 16 + 96), 1.0f);  // lifetime K1
  // No work area: nothing built, the address 0.
  put_u32(kScene + 16, 0);
  ctx.r3 = kScene;
  ctx.r4 = 1;
  sub_825DBA78(ctx, base);
  EXPECT_EQ(r32(ctx.r3), 0u);
}

// Age equal to lifetime already counts as expired, and none of the 128 bytes may change. With the
// lifetime raised to 4 the same particle is stepped: age 2 + 1 = 3 and x = 0 + velocity 1.
TEST_F(SwarmSceneTest, ParticleAtItsLifetimeIsLeftUnchanged) {
  constexpr uint32_t kParticle = 0x83E0F000;
  put_f32(kParticle + 32, 1.0f);  // velocity x
  put_f32(kParticle + 92, 2.0f);  // age
  put_f32(kParticle + 96, 2.0f);  // lifetime
  const auto before = bytes(kParticle, 128);
  ctx.r3 = kParticle;
  sub_825D96E8(ctx, base);
  EXPECT_EQ(bytes(kParticle, 128), before);
  put_f32(kParticle + 96, 4.0f);
  ctx.r3 = kParticle;
  sub_825D96E8(ctx, base);
  EXPECT_FLOAT_EQ(f32(kParticle + 92), 3.0f);
  EXPECT_FLOAT_EQ(f32(kParticle), 1.0f);
  EXPECT_EQ(u32(kParticle + 116), 1u);
}

TEST_F(SwarmSceneTest, TrackRatesFollowTheFrameCounts) {
  constexpr uint32_t kScene = 0x83E10000, kHandle = 0x83E10100, kImage = 0x83E10200;
  constexpr uint32_t kSub = kImage + 0x40, kTracks = 0x83E10300;
  put_u32(kScene + 4, 0x83E11000);  // props
  // The image is reached through two pointers, the handle and the word it points to. From there
  // the links differ: the image's +36 and D's +28 are offsets from their own block, while the
  // track table and the links to B and D hold full addresses.
  put_u32(kScene + 40, kHandle);
  put_u32(kHandle, 0x83E10180);
  put_u32(0x83E10180, kImage);
  put_u32(kImage + 36, 0x40);
  put_u32(kSub + 32, 3);  // three tracks
  put_u32(kSub + 44, kTracks);
  // Track i: B at 0x83E10400 + 0x100 i, D at B + 0x40, T at D + 0x20.
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t b = 0x83E10400 + 0x100 * i, d = b + 0x40;
    put_u32(kTracks + 4 * i, b);
    put_u32(b + 20, 1);
    put_u32(b + 32, b + 0x80);
    put_u32(b + 0x80, d);
    put_u32(d + 24, 1);
    put_u32(d + 28, 0x20);
    put_u32(0x82B81B3C + 4 * i, i);
  }
  put_f32(0x823E9434, 0.5f);  // K0, to tell it from 0
  // The magnitude of the count decides: -3 gives rate 1/3 and last frame 2, and 4 gives 0.25 and
  // 3. A count of 0 takes the constant 0.5 as its rate and 0 as its last frame, so it neither
  // divides by zero nor ends at -1.
  const int32_t counts[3] = {0, -3, 4};
  for (uint32_t i = 0; i < 3; ++i) put_u32(0x82B81B48 + 4 * i, static_cast<uint32_t>(counts[i]));
  ctx.r3 = kScene;
  sub_825DB820(ctx, base);
  const float rates[3] = {0.5f, 1.0f / 3.0f, 0.25f};
  const uint32_t last[3] = {0, 2, 3};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t t = 0x83E10400 + 0x100 * i + 0x60;
    EXPECT_FLOAT_EQ(f32(t + 48), rates[i]) << i;
    EXPECT_FLOAT_EQ(f32(t + 52), 0.5f) << i;
    EXPECT_EQ(u32(t + 56), last[i]) << i;
  }
}

TEST_F(SwarmEmitterTest, ResetReattachesOnlyStoredEmittersAndRunsThirtyTicksAhead) {
  put_u32(kEmitterTable + 4, code(13, [](PPCContext& c, uint8_t*) {
            log(fmt::format("attach {:08X} {} {:08X} {:08X}", r32(c.r4), r32(c.r5), r32(c.r6),
                            r32(c.r7)));
          }));
  put_u32(kEmitterTable + 8, code(14, [](PPCContext& c, uint8_t*) {
            log(fmt::format("configure {:08X}", r32(c.r3)));
          }));
  fake(
      0x825D9278, +[](PPCContext&, uint8_t*) { log("tick"); });
  constexpr uint32_t kScene = 0x83E12000;
  put_u32(kScene + 44, 5);
  // A non-zero particle address at +12 is what makes the reset attach an emitter again. The count
  // at +48 and the buffer addresses at +16 and +20 are passed back as they were stored. Emitter 1
  // has 0 here and is configured without being attached.
  put_u32(0x82E34B98 + 12, 0x83E12100);  // emitter 0 has its particles
  put_u32(0x82E34B98 + 48, 7);
  put_u32(0x82E34B98 + 16, 0x83E12200);
  put_u32(0x82E34B98 + 20, 0x83E12300);
  put_u32(0x82E34BF8 + 12, 0);  // emitter 1 has none
  put_u32(0x821E10DC + 4, 0xABCD);
  ctx.r3 = kScene;
  sub_825D9170(ctx, base);
  std::vector<std::string> expected{"configure 82E34B98", "attach 83E12100 7 83E12200 83E12300",
                                    "configure 82E34BF8"};
  for (int i = 0; i < 30; ++i) expected.push_back("tick");
  EXPECT_EQ(g_swarm_log, expected);
  // The tick is faked, so the reset itself must raise the scene's counter once for each tick: 5 +
  // 30 = 35.
  EXPECT_EQ(u32(kScene + 44), 35u);
  EXPECT_EQ(u32(0x82E34BF8 + 80), 0xABCDu);
  EXPECT_EQ(u32(0x82E34BF8 + 44), 1u);
  EXPECT_EQ(u32(0x82E34BF8 + 60), 2u);
}

TEST_F(SwarmSceneTest, GuardedActionRunsOnlyWhenItsTestPasses) {
  constexpr uint32_t kEmitter = 0x83E13000;
  // Static, so the lambda can read it without a capture and sees the value of the current pass.
  static uint32_t verdict;
  // The emitter holds these code addresses in its own fields at +92 and +84, not in a method
  // table. The test gets the object from r4 and the value from r6; the action gets the emitter,
  // the object and the value from r5.
  put_u32(kEmitter + 92, code(40, [](PPCContext& c, uint8_t*) {
            log(fmt::format("test {:08X} {}", r32(c.r3), r32(c.r4)));
            c.r3 = verdict;
          }));
  put_u32(kEmitter + 84, code(41, [](PPCContext& c, uint8_t*) {
            log(fmt::format("act {:08X} {:08X} {}", r32(c.r3), r32(c.r4), r32(c.r5)));
          }));
  for (const uint32_t v : {0u, 1u}) {
    g_swarm_log.clear();
    verdict = v;
    ctx.r3 = kEmitter;
    ctx.r4 = 0x83E13100;
    ctx.r5 = 5;
    ctx.r6 = 6;
    sub_825D8FB0(ctx, base);
    std::vector<std::string> expected{"test 83E13100 6"};
    if (v != 0) expected.push_back("act 83E13000 83E13100 5");
    EXPECT_EQ(g_swarm_log, expected);
  }
}

// The scene's record loops over a table of two records, and over none.
class SwarmTableTest : public SwarmSceneTest {
 protected:
  static constexpr uint32_t kScene = 0x83E15000, kRecords = 0x83E16000, kArrays = 0x83E17000;
  void SetUp() override {
    SwarmSceneTest::SetUp();
    put_u32(0x82E34C58, kRecords);
    put_u32(0x82E34C5C, 2);
    // Array a holds 10a + 1 for record 0 and 10a + 2 for record 1, so a logged number names its
    // source: 31 is array 3 for record 0 and 52 is array 5 for record 1. Arrays 2 and 4 are read
    // as floats and are overwritten below.
    for (uint32_t a = 0; a < 6; ++a) {
      put_u32(0x82E34C60 + 4 * a, kArrays + 0x10 * a);
      put_u32(kArrays + 0x10 * a, 10 * a + 1);
      put_u32(kArrays + 0x10 * a + 4, 10 * a + 2);
    }
    put_f32(kArrays + 0x20, 1.5f);  // reset C of record 0
    put_f32(kArrays + 0x40, 2.5f);  // radius of record 0
    put_f32(kArrays + 0x24, 3.5f);
    put_f32(kArrays + 0x44, 4.5f);
    // The props' table: loads and matrices do nothing.
    for (uint32_t i = 0; i < 63; ++i) put_u32(0x82E341C0 + 40 * i, 0x83E15200);
    put_u32(kScene + 4, 0x82E341C0);
    put_u32(0x83E15200 + 12, code(61, [](PPCContext&, uint8_t*) {}));
    put_u32(0x83E15200 + 32, code(62, [](PPCContext&, uint8_t*) {}));
    // The slot index, which the record start is expected to receive as its first batch.
    put_u32(kScene + 36, 1);
    fake(
        0x825DA858, +[](PPCContext& c, uint8_t*) {
          log(fmt::format("start {:08X} {} {:08X} {}", r32(c.r3), r32(c.r4), r32(c.r5), r32(c.r6)));
        });
    fake(
        0x825DA930, +[](PPCContext& c, uint8_t*) {
          log(fmt::format("reset {:08X} {} {} {} {} {}", r32(c.r3), r32(c.r4), r32(c.r5), c.f1,
                          r32(c.r8), c.f2));
        });
    fake(
        0x825DAAE0, +[](PPCContext& c, uint8_t*) { log(fmt::format("update {:08X}", r32(c.r3))); });
    fake(
        0x82555D18, +[](PPCContext& c, uint8_t*) { log(fmt::format("clear {:08X}", r32(c.r3))); });
  }
};

TEST_F(SwarmTableTest, ResetAndUpdateHandEachRecordItsOwnArguments) {
  put_u32(0x834BD824, 0x834BD878);
  // A non-zero mark that the reset has to bring back to 0, so the check below cannot pass on
  // memory that was 0 from the start.
  put_u32(0x82B81844 + 32 * 6, 9);
  fake(
      0x825D9170, +[](PPCContext&, uint8_t*) {});
  fake(
      0x825DB820, +[](PPCContext&, uint8_t*) {});
  ctx.r3 = kScene;
  sub_825D8A38(ctx, base);
  EXPECT_EQ(g_swarm_log,
            (std::vector<std::string>{"clear 834BD878", "reset 83E16000 1 11 1.5 31 2.5",
                                      "reset 83E16120 2 12 3.5 32 4.5"}));
  EXPECT_EQ(u32(0x82B81844 + 32 * 6), 0u);
  g_swarm_log.clear();
  ctx.r3 = kScene;
  sub_825D8BB8(ctx, base);
  EXPECT_EQ(g_swarm_log, (std::vector<std::string>{"update 83E16000", "update 83E16120"}));
  // With no records nothing of theirs runs.
  put_u32(0x82E34C5C, 0);
  g_swarm_log.clear();
  ctx.r3 = kScene;
  sub_825D8BB8(ctx, base);
  ctx.r3 = kScene;
  ctx.r4 = 4;
  sub_825D8F40(ctx, base);
  EXPECT_TRUE(g_swarm_log.empty());
}

TEST_F(SwarmTableTest, StartUpGivesEveryRecordTheSlotAsFirstBatchAndItsMemberCount) {
  fake(
      0x825DB728, +[](PPCContext&, uint8_t*) { log("texture"); });
  fake(
      0x825D9090, +[](PPCContext&, uint8_t*) { log("emitters"); });
  constexpr uint32_t kSceneTable = 0x83E15100;
  put_u32(kScene, kSceneTable);
  put_u32(kSceneTable,
          code(60, [](PPCContext& c, uint8_t*) { log(fmt::format("reserve {:X}", r32(c.r4))); }));
  ctx.r3 = kScene;
  sub_825D8940(ctx, base);
  EXPECT_EQ(u32(kScene + 8), 63u);
  EXPECT_EQ(u32(kScene + 4), 0x82E341C0u);
  // Storage is reserved before anything else, and both records start before the emitters are set
  // up. The last number comes from the sixth array, 51 and 52, and gives each record its own
  // member count.
  EXPECT_EQ(g_swarm_log,
            (std::vector<std::string>{"reserve 153D810", "texture", "start 83E16000 1 83E15000 51",
                                      "start 83E16120 1 83E15000 52", "emitters"}));
}

TEST_F(SwarmSceneTest, RecordStartTakesRoundedMemberStorageAndSizesEachFramesBatch) {
  constexpr uint32_t kScene = 0x83E18000, kSceneTable = 0x83E18100, kRecord = 0x83E18200;
  constexpr uint32_t kBatches = 0x83E18400, kModels = 0x83E18800;
  put_u32(kScene, kSceneTable);
  put_u32(kScene + 16, 0x83E19008);
  // This commit only logs and leaves the cursor where it is, so both passes start from 0x83E19008.
  put_u32(kSceneTable + 4,
          code(70, [](PPCContext& c, uint8_t*) { log(fmt::format("commit {}", r32(c.r4))); }));
  fake(
      0x825AC358, +[](PPCContext& c, uint8_t*) {
        log(fmt::format("prepare {:08X} {:08X} {:08X}", r32(c.r3), r32(c.r4), r32(c.r5)));
      });
  put_u32(kRecord + 268, kModels);
  put_u32(kModels, 0x11111111);
  put_u32(kModels + 4, 0x22222222);
  put_u32(kRecord + 272, 2);
  put_u32(kRecord + 284, kBatches);
  for (const uint32_t count : {0u, 3u}) {
    g_swarm_log.clear();
    ctx.r3 = kRecord;
    ctx.r4 = 1;
    ctx.r5 = kScene;
    ctx.r6 = count;
    sub_825DA858(ctx, base);
    // Members begin at the cursor as it stands; the rounding applies to the end of the block.
    // Three members take 3 x 96 = 288 bytes and 8 more bring the end to 0x83E19130, a multiple of
    // 16. Both frames' batches get the full member count, not a share of it.
    EXPECT_EQ(u32(kRecord + 260), 0x83E19008u);
    EXPECT_EQ(u32(kBatches + 200 * 1 + 4), count);
    EXPECT_EQ(u32(kBatches + 200 * 3 + 4), count);
    // From 0x...08: 0 members take 8 bytes to the next 16, 3 take 288 + 8.
    EXPECT_EQ(g_swarm_log, (std::vector<std::string>{fmt::format("commit {}", count == 0 ? 8 : 296),
                                                     "prepare 83E184C8 11111111 83E18000",
                                                     "prepare 83E18658 22222222 83E18000"}));
  }
}

TEST_F(SwarmEmitterTest, StorageGivesEachEmitterItsParticlesAndTwoAdjacentBuffers) {
  constexpr uint32_t kScene = 0x83E1A000, kSceneTable = 0x83E1A100, kArena = 0x83E1B000;
  put_u32(kScene, kSceneTable);
  put_u32(kScene + 16, kArena);
  // The commit has to move the cursor here, because the addresses for emitter 1 follow from the
  // space emitter 0 took.
  put_u32(kSceneTable + 4, code(80, [](PPCContext& c, uint8_t* b) {
            const uint32_t cursor = r32(c.r3) + 16;
            guest::store_u32(b, cursor, guest::load_u32(b, cursor) + r32(c.r4));
          }));
  put_u32(kEmitterTable + 4, code(81, [](PPCContext& c, uint8_t*) {
            log(fmt::format("attach {:08X} {:08X} {} {:X} {:X} {} {}", r32(c.r3), r32(c.r4),
                            r32(c.r5), r32(c.r6), r32(c.r7), r32(c.r8), r32(c.r9)));
          }));
  put_u32(0x821E10CC, 2);
  put_u32(0x821E10D0, 1);
  ctx.r3 = kScene;
  sub_825D9090(ctx, base);
  // Emitter 0: particles at +16, buffers of 192 bytes after its 272-byte array.
  const uint32_t a0 = kArena + 16 + 256, b0 = a0 + 192;
  // Emitter 1 starts where the second buffer of emitter 0 ends, again with a 16-byte header:
  // particles at 0x83E1B2A0, buffers at 0x83E1B320 and 0x83E1B380. With one particle the array
  // takes 128 bytes after its header and each buffer 96.
  const uint32_t p1 = b0 + 192 + 16, a1 = p1 + 128, b1 = a1 + 96;
  EXPECT_EQ(g_swarm_log,
            (std::vector<std::string>{
                fmt::format("attach 82E34B98 {:08X} 2 {:X} {:X} 0 0", kArena + 16, a0, b0),
                fmt::format("attach 82E34BF8 {:08X} 1 {:X} {:X} 0 0", p1, a1, b1)}));
}

TEST_F(SwarmSceneTest, RecordConstructorSetsItsTablesAndFrameGrid) {
  constexpr uint32_t kRecord = 0x83E1C000;
  fake(
      0x825D9AD8, +[](PPCContext& c, uint8_t*) { log(fmt::format("base {:08X}", r32(c.r3))); });
  // The block from +128 to +191 is filled with ones first, so the zeros expected there must come
  // from the constructor and not from untouched memory.
  for (uint32_t e = 128; e < 192; e += 4) put_u32(kRecord + e, 0xFFFFFFFF);
  ctx.r3 = kRecord;
  ctx.r4 = 0x82B81568;
  ctx.r7 = 0x83C542C0;
  sub_825DA7D0(ctx, base);
  EXPECT_EQ(g_swarm_log, std::vector<std::string>{"base 83E1C000"});
  EXPECT_EQ(u32(kRecord), 0x823C05E0u);
  EXPECT_EQ(u32(kRecord + 112), 0x823C0544u);
  EXPECT_EQ(u32(kRecord + 116), 2u);
  EXPECT_EQ(bytes(kRecord + 128, 64), std::vector<uint8_t>(64, 0));
  // r4 and r7 are kept as the model table at +268 and the batch array at +284, the fields the draw
  // paths read. The grid starts at one frame with 5 at +276.
  EXPECT_EQ(u32(kRecord + 268), 0x82B81568u);
  EXPECT_EQ(u32(kRecord + 272), 1u);
  EXPECT_EQ(u32(kRecord + 276), 5u);
  EXPECT_EQ(u32(kRecord + 284), 0x83C542C0u);
}

}  // namespace
}  // namespace velra::test
