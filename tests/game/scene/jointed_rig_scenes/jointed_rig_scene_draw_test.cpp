// The jointed-rig scene's draws: the order of the full and the reduced
// draw's steps and what view mode, sequences and enable words leave out;
// the prop pass's hooks and exclusions; the flipbook entries by period; the
// gated composite commands; and the render target's ground point.
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRigDrawScene = 0x83ED4000;
constexpr uint32_t kRigDrawClass = 0x83ED4100;
constexpr uint32_t kRigDrawProps = 0x83ED5000;  // 154 props of 40 bytes
// Fakes that are reached through pointers in guest memory are installed from this address on, four
// bytes apart.
constexpr uint32_t kRigDrawFakes = 0x82500780;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kSequenceState = 0x833B4C68;
constexpr uint32_t kSequenceNumber = 0x833B4C6E;

// The steps of a draw are replaced by fakes that append a name and the r3 they received to calls,
// so a whole draw can be compared as one ordered list. Tests shape the draw only through guest
// memory and the active flag.
class RigDrawTest : public RenderQueueTest {
 protected:
  std::vector<std::string> calls;
  // The fakes standing for the activity test read this member when they are called, so a test can
  // change it between runs without installing them again.
  uint32_t active = 1;

  // The argument is logged before r3 is overwritten with the result. A step whose result gates
  // another one needs a nonzero result, as with "shown" and "placed?".
  void log_call(uint32_t address, const char* name, uint32_t result = 0) {
    fake(address, [this, name, result](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("{} {:X}", name, guest::r32(c.r3)));
      c.r3 = result;
    });
  }

  void SetUp() override {
    RenderQueueTest::SetUp();
    lay_out();
    // The scene's first word points to its class table, whose entry at offset 68 is the scene's
    // own hook, logged as "own". Offset 4 holds the prop array, and offset 32 the code 9 that is
    // compared with the word at 0x82E2DDD0.
    put_u32(kRigDrawScene, kRigDrawClass);
    put_u32(kRigDrawScene + 4, kRigDrawProps);
    put_u32(kRigDrawScene + 32, 9);
    put_u32(kRigDrawClass + 68, kRigDrawFakes);
    log_call(kRigDrawFakes, "own");
  }

  std::vector<std::string> run(PPCFunc* routine) {
    calls.clear();
    // r3 doubles as the return register, so the scene has to be set again before each run.
    ctx.r3 = kRigDrawScene;
    routine(ctx, base);
    return calls;
  }
};

// Two full lists are compared, so an added, dropped or moved step fails the test. The second run
// changes view mode, activity, an enable word and the sequence together and pins their joint
// effect: the set, matrix, model and rig steps vanish and the track step appears.
TEST_F(RigDrawTest, TheFullDrawIssuesItsStepsInOrder) {
  const char* names[][2] = {
      {"82613B88", "pass"},   {"82615088", "fades"},  {"825A4798", "set"},
      {"82613E88", "fixed"},  {"825A75D0", "view"},   {"825BA400", "holder"},
      {"826238A0", "emit"},   {"825AE108", "track"},  {"82615350", "composite"},
      {"82614710", "screen"}, {"825B4B50", "matrix"}, {"825B3F78", "model"},
      {"825A6F18", "object"}, {"8261BAB0", "rig"},    {"8261BF80", "placed"},
  };
  for (const auto& n : names) log_call(std::stoul(n[0], nullptr, 16), n[1]);
  fake(0x82611FA0, [this](PPCContext& c, uint8_t*) { c.r3 = active; });
  log_call(0x82618918, "shown", 1);
  log_call(0x8261BB20, "placed?", 1);
  // Three prop indices that must come out as matrix and model pairs, in this order.
  put_u32(0x82B78FD4, 3);
  put_u32(0x82B78FD8, 4);
  put_u32(0x82B78FDC, 5);
  // The list of sequence numbers includes 230, the number made current below.
  put_u32(0x82B79160, 300);
  put_u32(0x82B79164, 230);
  put_u32(0x8398A528, 1);
  put_u32(0x8398A530, 1);
  put_u8(kSequenceState, 1);
  put_u16(kSequenceNumber, 230);
  put_u32(kViewMode, 1);
  // Prop i lies 40 bytes per index into the array, so prop 3 is 0x83ED5078.
  const auto p = [](uint32_t i) { return fmt::format("{:X}", kRigDrawProps + 40 * i); };
  const std::string s = fmt::format("{:X}", kRigDrawScene);
  // The objects lie 0x150 bytes apart from 82E4E2B0, object 0: 82E4E6A0 is 0x3F0 further on and so
  // object 3, and 82E4E7F0 is object 4.
  std::vector<std::string> expected = {
      "own " + s,       "pass " + s,       "fades " + s,      "set 82E4E0A0",    "fixed " + s,
      "view 83C4502C",  "holder 83C87240", "emit " + s,       "composite " + s,  "screen " + s,
      "matrix " + p(3), "model " + p(3),   "matrix " + p(4),  "model " + p(4),   "matrix " + p(5),
      "model " + p(5),  "shown 0",         "object 82E4E2B0", "object 82E4E6A0", "object 82E4E7F0",
      "rig 0",          "placed? 0",       "placed 0"};
  EXPECT_EQ(run(sub_82612BD0), expected) << "active scene: no track step; 230 draws objects 3, 4";

  // View mode 3, inactive scene, one enable word, sequence 121 not running.
  put_u32(kViewMode, 3);
  active = 0;
  put_u32(0x8398A528, 0);
  put_u8(kSequenceState, 0);
  put_u16(kSequenceNumber, 121);
  expected = {"own " + s,       "pass " + s,       "fades " + s, "fixed " + s,
              "view 83C4502C",  "holder 83C87240", "emit " + s,  "track 82E4E0C0",
              "composite " + s, "screen " + s,     "shown 0",    "object 82E4E2B0",
              "placed? 0",      "placed 0"};
  EXPECT_EQ(run(sub_82612BD0), expected);

  // Sequence 121 running: objects 5 and 6 in two steps.
  put_u8(kSequenceState, 1);
  const auto drawn = run(sub_82612BD0);
  // Counting checks that each object is drawn exactly once although two steps are involved; the
  // rest of the list isn't compared here.
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "object 82E4E940"), 1);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "object 82E4EA90"), 1);
}

TEST_F(RigDrawTest, TheReducedDrawTakesTheLocalInstanceSetAndItsOwnCommands) {
  const char* names[][2] = {{"82613B88", "pass"},      {"82615088", "fades"}, {"825A4798", "set"},
                            {"825A4818", "local"},     {"82613E88", "fixed"}, {"825AE108", "track"},
                            {"82615438", "composite"}, {"826147E8", "screen"}};
  // The track step is faked although the scene is active, so that a stray call to it would show up
  // in the list.
  for (const auto& n : names) log_call(std::stoul(n[0], nullptr, 16), n[1]);
  fake(0x82611FA0, [this](PPCContext& c, uint8_t*) { c.r3 = active; });
  const std::string s = fmt::format("{:X}", kRigDrawScene);
  put_u32(kViewMode, 1);
  // The scene's own code is 9. With 9 in the global word the two match and the local instance set
  // is used; with 8 the ordinary one is.
  for (const uint32_t local : {9u, 8u}) {
    SCOPED_TRACE(local);
    put_u32(0x82E2DDD0, local);
    const std::string set = local == 9 ? "local 82E4E0A0" : "set 82E4E0A0";
    EXPECT_EQ(run(sub_82612F80),
              (std::vector<std::string>{"own " + s, "pass " + s, "fades " + s, set, "fixed " + s,
                                        "composite " + s, "screen " + s}));
  }
}

TEST_F(RigDrawTest, ThePropPassRunsEveryPropsHooksAndDrawsThoseNotExcluded) {
  constexpr uint32_t kHooks = 0x82E4DF30, kExcluded = 0x82B784B0, kVariants = 0x82E4DCE0;
  // No prop index (0 to 153) and no variant key (1000 to 1153) equals 999, so the filled rows
  // match nothing. Zeroed rows in the hook and exclusion tables would match prop 0.
  for (uint32_t k = 0; k < 23; ++k) put_u32(kHooks + 16 * k, 999);
  for (uint32_t k = 0; k < 55; ++k) put_u32(kExcluded + 4 * k, 999);
  for (uint32_t k = 0; k < 49; ++k) put_u32(kVariants + 12 * k, 999);
  // The variant key lives at offset 20 and is kept different from the index, so a lookup by index
  // instead of key would fail.
  for (uint32_t i = 0; i < 154; ++i) put_u32(kRigDrawProps + 40 * i + 20, 1000 + i);
  // Prop 3 has two hook entries (the first test negative), and is excluded;
  // prop 7 takes a variant row.
  const uint32_t entries[][4] = {{3, kRigDrawFakes + 8, kRigDrawFakes + 12, kRigDrawFakes + 16},
                                 {3, kRigDrawFakes + 20, kRigDrawFakes + 12, kRigDrawFakes + 16}};
  // The rows go to places 5 and 6, so the search has to pass non-matching rows and must not stop
  // at the first match.
  for (uint32_t k = 0; k < 2; ++k) {
    for (uint32_t w = 0; w < 4; ++w) put_u32(kHooks + 16 * (k + 5) + 4 * w, entries[k][w]);
  }
  put_u32(kExcluded + 40, 3);
  // Row 10 carries prop 7's key. The low half of the next word, 6, ends up as the variant at prop
  // + 8, and 77 goes to prop + 12.
  put_u32(kVariants + 12 * 10, 1007);
  put_u32(kVariants + 12 * 10 + 4, 0x00050006);
  put_u32(kVariants + 12 * 10 + 8, 77);
  fake(
      kRigDrawFakes + 8, +[](PPCContext& c, uint8_t*) { c.r3 = guest::sign_extend(-2); });
  fake(
      kRigDrawFakes + 20, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  log_call(kRigDrawFakes + 12, "set");
  log_call(kRigDrawFakes + 16, "clear");
  std::vector<uint32_t> drawn;
  fake(0x825B4458, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r5), 0u);
    drawn.push_back((guest::r32(c.r3) - kRigDrawProps) / 40);
  });
  const auto p3 = fmt::format("{:X}", kRigDrawProps + 120);
  // Prop 3 is excluded from drawing, yet both of its hooks still run.
  EXPECT_EQ(run(sub_82613B88), (std::vector<std::string>{"set " + p3, "clear " + p3}));
  EXPECT_EQ(drawn.size(), 153u);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 3u), 0);
  EXPECT_EQ(u16(kRigDrawProps + 40 * 7 + 8), 6u);
  EXPECT_EQ(u32(kRigDrawProps + 40 * 7 + 12), 77u);
  EXPECT_EQ(u16(kRigDrawProps + 40 * 8 + 8), 1u) << "no row: variant 1";
  // The lookup routine alone: no row leaves variant 1, word 0.
  put_u16(kRigDrawProps + 8, 9);
  put_u32(kRigDrawProps + 12, 9);
  ctx.r3 = kRigDrawProps;
  sub_82613628(ctx, base);
  EXPECT_EQ(u16(kRigDrawProps + 8), 1u);
  EXPECT_EQ(u32(kRigDrawProps + 12), 0u);
}

TEST_F(RigDrawTest, FlipbookEntriesAdvanceWhenTheCounterIsAMultipleOfTheirPeriod) {
  // Entries are 32 bytes: the number of values at offset 4, the period at 24 and the current
  // position at 28.
  constexpr uint32_t kEntries = 0x82B78B40;
  for (uint32_t k = 0; k < 16; ++k) {
    put_u32(kEntries + 32 * k, 0x83ED8000);
    put_u32(kEntries + 32 * k + 4, 3);   // three values
    put_u32(kEntries + 32 * k + 24, 5);  // period 5
    put_u32(kEntries + 32 * k + 28, 0);
  }
  put_u32(kEntries + 32 * 2 + 24, 4);
  put_u32(kEntries + 32 * 9 + 24, 6);
  put_u32(kEntries + 32 * 9 + 28, 2);
  // Entry 0 keeps period 5 and is the control: neither 12 nor 6 is a multiple of 5, so it must
  // stay at 0.
  auto positions = [&] {
    std::vector<uint32_t> v;
    for (uint32_t k : {2u, 9u, 0u}) v.push_back(u32(kEntries + 32 * k + 28));
    return v;
  };
  // 12 is divisible by both 4 and 6. Entry 2 goes from 0 to 1, and entry 9 from 2 to 3, which
  // equals its count and wraps to 0.
  put_u32(kRigDrawScene + 44, 12);
  ctx.r3 = kRigDrawScene;
  sub_82614EA0(ctx, base);
  EXPECT_EQ(positions(), (std::vector<uint32_t>{1, 0, 0})) << "periods 4 and 6; 2 of 3 wraps";
  put_u32(kRigDrawScene + 44, 6);
  sub_82614EA0(ctx, base);
  EXPECT_EQ(positions(), (std::vector<uint32_t>{1, 1, 0})) << "period 6 alone";
  // Counter 12 would move both entries again, so unchanged positions show that the nonzero pause
  // word holds them.
  put_u32(0x82E2DD3C, 1);
  put_u32(kRigDrawScene + 44, 12);
  sub_82614EA0(ctx, base);
  EXPECT_EQ(positions(), (std::vector<uint32_t>{1, 1, 0})) << "held while paused";
}

TEST_F(RigDrawTest, CompositeCommandsAreQueuedOnlyWhileTheSceneIsActive) {
  fake(0x82611FA0, [this](PPCContext& c, uint8_t*) { c.r3 = active; });
  put_u32(0x82E2DDD0, 9);
  // A callback of 0 means that nothing may be queued. The second routine picks its own callback
  // when the scene's code equals the global 9 and otherwise falls back to the first routine's.
  struct Case {
    PPCFunc* routine;
    uint32_t active, code, callback;
  } cases[] = {
      {sub_82615350, 1, 9, 0x826152B0}, {sub_82615350, 0, 9, 0}, {sub_82615438, 1, 9, 0x82615300},
      {sub_82615438, 1, 8, 0x826152B0}, {sub_82615438, 0, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{:X} active {} code {}", c.callback, c.active, c.code));
    // Every case reads its command from the start of the arena, so the queue is laid out anew each
    // time.
    lay_out();
    active = c.active;
    put_u32(kRigDrawScene + 32, c.code);
    ctx.r3 = kRigDrawScene;
    c.routine(ctx, base);
    // next and begin are byte addresses and a queue entry is one word, hence the division by 4.
    const uint32_t queued = (uint32_t{record(5).next} - record(5).begin) / 4;
    EXPECT_EQ(queued, c.callback != 0 ? 1u : 0u);
    EXPECT_EQ(uint32_t{record(0).requests}, c.callback != 0 ? 16u : 0u);
    if (c.callback == 0) continue;
    // The command is three words: a marker of all ones, the callback, and the scene as its
    // argument.
    EXPECT_EQ(u32(kArena), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kArena + 4), c.callback);
    EXPECT_EQ(u32(kArena + 8), kRigDrawScene);
  }
}

TEST_F(RigDrawTest, TheGroundPointIsTheScaledMidpointOrDuringEventSixTheNearerPoint) {
  constexpr uint32_t kA = 0x833B5700, kB = 0x833B5F00, kC = 0x839BC290;
  put_f32(0x820BD90C, 0.5f);
  // The midpoint is ((2 + 6) x 0.5, (4 + 8) x 0.5) = (4, 6), all different from the coordinates of
  // A and B.
  put_f32(0x833B7698, 2.0f);
  put_f32(0x833B76A0, 4.0f);
  put_f32(0x833B7A98, 6.0f);
  put_f32(0x833B7AA0, 8.0f);
  // A list rather than a single pair, so that no call and a repeated call can both be told from
  // one correct placement.
  std::vector<std::pair<float, float>> placed;
  fake(0x82626900, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), kRigDrawScene + 80);
    placed.emplace_back(float(c.f1), float(c.f2));
  });
  auto put3 = [&](uint32_t a, float x, float y, float z) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
  };
  put3(kC, 0, 0, 0);
  struct Case {
    const char* name;
    uint8_t state, mode;
    uint32_t event;
    float a[3], b[3];
    std::vector<std::pair<float, float>> expected;
  } cases[] = {
      {"sequence runs", 1, 0, 6, {1, 0, 1}, {3, 0, 3}, {}},
      {"game mode 2", 0, 2, 6, {1, 0, 1}, {3, 0, 3}, {}},
      {"event 5: midpoint", 0, 0, 5, {1, 0, 1}, {3, 0, 3}, {{4.0f, 6.0f}}},
      {"A nearer", 0, 0, 6, {1, 0, 1}, {3, 0, 3}, {{1.0f, 1.0f}}},
      {"B nearer; y counts", 0, 0, 6, {1, 9, 1}, {3, 0, 3}, {{3.0f, 3.0f}}},
      {"tie: B", 0, 0, 6, {3, 0, 4}, {4, 0, 3}, {{4.0f, 3.0f}}},
      {"A at the reference", 0, 0, 6, {0, 0, 0}, {0.5f, 0, 0}, {{0.0f, 0.0f}}},
  };
  put_u32(0x834204BC, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    placed.clear();
    put_u8(kSequenceState, c.state);
    put_u8(0x833B851B, c.mode);
    put_u32(0x833B7454, c.event);
    put3(kA, c.a[0], c.a[1], c.a[2]);
    put3(kB, c.b[0], c.b[1], c.b[2]);
    ctx.r3 = kRigDrawScene;
    sub_82621080(ctx, base);
    EXPECT_EQ(placed, c.expected);
  }
}

}  // namespace
}  // namespace velra::test
