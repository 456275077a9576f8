// The flag sprint's observations through its two hooks: the region scan with
// the pointer regions of the runner records, the runner trace and the sprint
// dump.
#include "flag_sprint_traces.h"

#include <string>
#include <vector>

#include "flag_sprint_pacing.h"
#include "minigame_pacing_test.h"
#include "orun/kernel/kernel_state.h"

namespace velra::test {
namespace {

constexpr uint32_t kSprint = 0x50030000;
constexpr uint32_t kRunners = 0x50034000;

class FlagSprintTracesTest : public MinigamePacingTest {
 protected:
  void SetUp() override {
    MinigamePacingTest::SetUp();
    set_flag("velra_native60_counter_scan", "true");
    put_u32(kSprint + 32, kRunners);
  }
  // A committed guest heap block of `size` bytes.
  static uint32_t heap_block(uint32_t size) {
    const auto a = orun::GlobalKernelState().AllocateVirtual(
        0, size, orun::kMemReserve | orun::kMemCommit, orun::kPageReadWrite);
    EXPECT_NE(a.address, 0u);
    return a.address;
  }
  void runner_update(PPCFunc* body) {
    ctx.r3 = kSprint;
    native60::PublishFlagsBlend(ctx, base, body);
  }
};

std::vector<uint32_t> g_targets;
void bump_targets(PPCContext&, uint8_t* base) {
  for (uint32_t t : g_targets) guest::store_u32(base, t, guest::load_u32(base, t) + 1);
}

TEST_F(FlagSprintTracesTest, RunnerPointersBecomeRegionsSixPerRecordTwelveInAll) {
  const uint32_t block = heap_block(0x20000);
  const uint32_t end = block + 0x20000;
  g_targets.clear();
  const auto target = [&](uint32_t j) {
    const uint32_t t = block + 0x200 * j;  // one region each
    g_targets.push_back(t);
    return t;
  };
  // Runner 0: the same pointer at +8 and +12; refused at +16 to +28 (not
  // aligned, reaching past the block, uncommitted, out of range); then valid
  // pointers at +32 to +48, of which +32 to +44 complete the six.
  const uint32_t p = target(0);
  put_u32(kRunners + 8, p);
  put_u32(kRunners + 12, p);
  put_u32(kRunners + 16, p + 2);
  put_u32(kRunners + 20, end - 256);
  put_u32(kRunners + 24, 0x7F000000);
  put_u32(kRunners + 28, 0xA0000000);
  for (uint32_t f = 32; f <= 48; f += 4) put_u32(kRunners + f, target(f));
  // Runner 1: a valid pointer at every offset; six are taken.
  for (uint32_t f = 0; f < 192; f += 4) put_u32(kRunners + 192 + f, target(100 + f / 4));

  for (int i = 0; i < 301; ++i) runner_update(bump_targets);
  std::vector<std::string> names;
  for (const std::string& line : core_lines("VELRA native60 region: name=")) {
    const size_t at = line.find("name=") + 5;
    names.push_back(line.substr(at, line.find(' ', at) - at));
    EXPECT_NE(line.find("offset=0 calls=300 changes=300 "), std::string::npos) << line;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"runner0_ptr8", "runner0_ptr12", "runner0_ptr32",
                                             "runner0_ptr36", "runner0_ptr40", "runner0_ptr44",
                                             "runner1_ptr0", "runner1_ptr4", "runner1_ptr8",
                                             "runner1_ptr12", "runner1_ptr16", "runner1_ptr20"}));
}

TEST_F(FlagSprintTracesTest, SprintRecordAndRunnersAreMeasuredFromOneUpdateToTheNext) {
  g_targets = {kSprint + 508, kRunners + 192 * 3 + 188};
  for (int i = 0; i < 301; ++i) runner_update(bump_targets);
  EXPECT_EQ(core_lines("region: name=flags_game addr=50030000 offset=508 calls=300").size(), 1u);
  EXPECT_EQ(core_lines("region: name=runner3 addr=50034240 offset=188 calls=300").size(), 1u);
  EXPECT_EQ(core_lines("region: name=").size(), 2u);

  // Without a runner table only the sprint record is measured.
  put_u32(kSprint + 32, 0);
  for (int i = 0; i < 300; ++i) runner_update(bump_targets);
  EXPECT_EQ(core_lines("region: name=").size(), 3u);
}

// The runner update: runner 0's value at +32 moves by 0.25.
void runner_step(PPCContext&, uint8_t* base) {
  guest::store_f32(base, kRunners + 32, guest::load_f32(base, kRunners + 32) + 0.25f);
}

TEST_F(FlagSprintTracesTest, RunnerTraceStartsAtTheFirstMoveAndKeeps600Samples) {
  put_f32(0x834271D4, 12.5f);
  // The value before the body is 0: no sample until runner 0 moved.
  put_f32(kRunners + 32, -0.25f);
  runner_update(runner_step);
  EXPECT_TRUE(core_lines("runner trace").empty());
  for (int i = 0; i < 699; ++i) runner_update(runner_step);
  const auto runner0 = core_lines("VELRA native60 runner trace: runner0 ");
  ASSERT_EQ(runner0.size(), 20u);
  EXPECT_EQ(runner0[0].substr(runner0[0].find("runner0 "), 28), "runner0 0.2500 0.5000 0.7500");
  EXPECT_EQ(core_lines("runner trace: record0_frame 12.50 12.50").size(), 20u);
  EXPECT_EQ(core_lines("runner trace:").size(), 160u);
  EXPECT_EQ(core_lines("runner trace: player0_z").size(), 20u);
}

TEST_F(FlagSprintTracesTest, RunnerTraceNeedsTheScanOfTheSameCall) {
  set_flag("velra_native60_counter_scan", "false");
  for (int i = 0; i < 60; ++i) runner_update(runner_step);
  EXPECT_TRUE(core_lines("runner trace").empty());
}

// The sprint dump through the camera clock hook. A call's body writes the
// camera words: +0 alternating 1.0 and 2.0, +4 1.0 with 0x80000000 once.
int g_update = 0;
void camera_body(PPCContext&, uint8_t* base) {
  guest::store_u32(base, 0x839BC1D0, g_update % 2 ? 0x40000000 : 0x3F800000);
  guest::store_u32(base, 0x839BC1D4, g_update == 250 ? 0x80000000 : 0x3F800000);
  ++g_update;
}

class FlagSprintDumpTest : public FlagSprintTracesTest {
 protected:
  static constexpr uint32_t kSlots = 0x50040000;
  void SetUp() override {
    FlagSprintTracesTest::SetUp();
    put_u32(0x839BC490, kSlots);
    put_u32(0x839BC4B8, 1);
    g_update = 0;
  }
  void sprint(bool on) { put_u32(kSlots + 4144 + 3580, on ? 13 : 12); }
  void updates(int n) {
    for (int i = 0; i < n; ++i) native60::HalveFlagsCameraClock(ctx, base, camera_body);
  }
};

TEST_F(FlagSprintDumpTest, SprintDumpsAfterWarmUpAtEndOrAt300Samples) {
  struct Case {
    int updates;
    std::vector<std::string> headers;
  };
  // Each sprint is followed by one update outside it.
  const Case cases[] = {
      {250, {}},
      {260, {"flags dump 1: 60 updates"}},
      {700, {"flags dump 1: 60 updates", "flags dump 2: 300 updates"}},
      {260, {"flags dump 1: 60 updates", "flags dump 2: 300 updates", "flags dump 3: 60 updates"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.updates);
    g_update = 0;
    sprint(true);
    updates(c.updates);
    sprint(false);
    updates(1);
    std::vector<std::string> headers;
    for (const std::string& line : core_lines(" updates ending at engine frame")) {
      headers.push_back(line.substr(line.find("flags dump"),
                                    line.find(" updates") - line.find("flags dump") + 8));
    }
    EXPECT_EQ(headers, c.headers);
  }
}

TEST_F(FlagSprintDumpTest, DumpPrintsPlainFloatsElseHex) {
  const uint32_t runners = heap_block(0x1000);
  put_u32(0x8398A4C0, runners);
  g_targets = {runners + 192 + 4};
  sprint(true);
  for (int i = 0; i < 260; ++i) {
    bump_targets(ctx, base);
    updates(1);
  }
  sprint(false);
  updates(1);
  const auto camera0 = core_lines("VELRA native60 flags dump 1 camera+0: 1 2 1 2");
  ASSERT_EQ(camera0.size(), 1u);
  EXPECT_EQ(camera0[0].substr(camera0[0].size() - 4), " 1 2");
  const auto camera4 = core_lines("VELRA native60 flags dump 1 camera+4: 3F800000 3F800000");
  ASSERT_EQ(camera4.size(), 1u);
  EXPECT_NE(camera4[0].find(" 80000000 3F800000"), std::string::npos);
  // The second runner record from the race table, its word as an integer.
  EXPECT_EQ(core_lines("flags dump 1 runner1+4: 000000C9 000000CA").size(), 1u);
  EXPECT_TRUE(core_lines("flags dump 1 runner0+").empty());
}

}  // namespace
}  // namespace velra::test
