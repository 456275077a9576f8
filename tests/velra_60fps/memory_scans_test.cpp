// The memory scans: which guest words the spike scan counts and reports,
// the counter scan's segment lines, the race intro's rate and transition
// scans and the animation memory sweep's file.
#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "diagnostic_storage.h"
#include "held_counters.h"
#include "memory_scans.h"
#include "native60_common.h"
#include "native60_test.h"
#include "orun/kernel/kernel_state.h"

namespace velra::test {
namespace {

namespace fs = std::filesystem;

// Screen byte as the spike scan reads it: the tests count updates while it holds 7, and the first
// call that finds another value (6 or 0 below) ends the scene and triggers the report.
constexpr uint32_t kScreen = 0x834BCFE0;
// Start of the static words the counter and rate scans read. Expected addresses in the log follow
// from it: word i lies at 83300000 + 4 * i, so word 12 is 83300030.
constexpr uint32_t kStatic = 0x83300000;
// Zero while the intro runs; the transition test stores 1 here to make the next call write its
// result instead of sampling.
constexpr uint32_t kIntroOver = 0x834D8CB0;
// Holds the intro's frame number as 32 bits. The scans compare it with their thresholds, so a test
// moves through the intro by storing a number here and calling the scan, without running any game
// code.
constexpr uint32_t kIntroFrames = 0x834D8CB4;

// Fixture for the scans that read guest memory. Its core_lines hides the one of the base class and
// looks only at lines logged after the last mark(), which lets a test that loops over several
// cases count each case's lines apart from those before it.
class MemoryScansTest : public Native60Test {
 protected:
  // The "core" lines containing a text, logged since the last mark().
  void mark() { mark_ = log_texts("core").size(); }
  // Before the first mark() the search covers the whole log. Matching is by substring, so a needle
  // must be long enough to tell a result line from a "done" or "snapshot" line of the same scan.
  std::vector<std::string> core_lines(std::string_view needle) const {
    const std::vector<std::string> all = log_texts("core");
    std::vector<std::string> found;
    for (size_t i = mark_; i < all.size(); ++i) {
      if (all[i].find(needle) != std::string::npos) found.push_back(all[i]);
    }
    return found;
  }
  size_t mark_ = 0;
  // Removes the parent folders made by logs_folder, so the "logs" entry goes with them, whether it
  // is a folder or a plain file. The error_code overload keeps a failed removal from throwing out
  // of the teardown and skipping the base class.
  void TearDown() override {
    std::error_code error;
    for (const fs::path& folder : folders_) fs::remove_all(folder, error);
    Native60Test::TearDown();
  }
  // A committed read-write block of the guest's virtual heap.
  uint32_t heap_block(uint32_t bytes) {
    // Address 0 leaves the choice of place to the kernel, so tests must build their expected
    // addresses from the returned block and not from a constant.
    const auto block = orun::GlobalKernelState().AllocateVirtual(
        0, bytes, orun::kMemReserve | orun::kMemCommit, orun::kPageReadWrite);
    // A non-fatal check, because the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_NE(block.address, 0u);
    return block.address;
  }
  // Points the diagnostics at a "logs" path below a new random folder and returns that path.
  // Neither folder is created here: a test that needs the parent must create it first, as the one
  // that blocks the path with a plain file does.
  fs::path logs_folder() {
    folders_.push_back(fs::temp_directory_path() /
                       ("velra_scans_" + std::to_string(std::random_device{}())));
    native60::seam::SetDiagnosticsFolderForTest(folders_.back() / "logs");
    return folders_.back() / "logs";
  }
  std::vector<fs::path> folders_;
};

// ---- Spike scan ----

// Over 60 counted updates of a relax scene each word follows its pattern; a
// pattern with a period repeats every 10 updates.
TEST_F(MemoryScansTest, SpikeScanReportsRepeatedOneUpdateJumpsOnly) {
  set_flag("velra_spike_scan", "true");
  // The block must exist before the first scan call, which logs the regions it will watch. 0x1000
  // bytes is one region and, in whole megabytes, 0 MB.
  const uint32_t block = heap_block(0x1000);
  struct Word {
    uint32_t offset;
    float rest, jump;
    bool every_update;
  };
  const Word words[] = {
      {0x10, 1.0f, 5.0f, false},          // 1, 5, 1: one spike each time
      {0x20, 100.0f, 100.2f, false},      // a small step: none
      {0x30, 1.0f, 5.0f, true},           // flips every update: left out
      {0x40, 20000.0f, 20004.0f, false},  // above 10,000: never counted
      {0x50, 2.0f, 0.0f, false},          // 2, 0, 2 (u = 2, w = 2 > 0.55): spikes
  };
  put_u8(kScreen, 7);
  // The first two calls are not counted, so 62 calls give the expected updates=60.
  for (uint32_t k = 1; k <= 62; ++k) {
    for (const Word& w : words) {
      // The jumps fall on k = 5, 15, 25, 35, 45 and 55, which is where spikes=6 comes from. The
      // word that flips does so on even k, so it never rests for two updates in a row.
      const bool jump = w.every_update ? k % 2 == 0 : k % 10 == 5;
      put_f32(block + w.offset, jump ? w.jump : w.rest);
    }
    native60::ScanSpikes(base);
  }
  EXPECT_EQ(core_lines("VELRA spike scan: 1 regions, 0 MB").size(), 1u);
  EXPECT_TRUE(core_lines("report").empty()) << "no report inside the scene";
  // Leaving the scene is what produces the report. The words keep what they got at k = 62, a
  // resting update, hence now=1 and now=2 rather than the jump values.
  put_u8(kScreen, 6);
  native60::ScanSpikes(base);
  const std::vector<std::string> want = {
      "VELRA spike scan: report 1 updates=60 words_with_spikes=2",
      fmt::format("VELRA spike scan: addr={:08X} spikes=6 now=1", block + 0x10),
      fmt::format("VELRA spike scan: addr={:08X} spikes=6 now=2", block + 0x50),
  };
  const auto lines = core_lines("VELRA spike scan: ");
  // The region line from the first call, the report's head and two word lines. The count has to be
  // fatal, because the next line steps past the first element.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), want);
}

// Pins the lower limit from both sides: 31 scene calls count as 29 updates and give no report, 32
// count as 30 and give one. With the flag off, even 62 calls give none.
TEST_F(MemoryScansTest, SpikeScanNeedsThirtyCountedUpdatesAndItsFlag) {
  const uint32_t block = heap_block(0x1000);
  for (const auto& [flag, updates, reports] :
       {std::tuple{"true", 31, 0u}, std::tuple{"true", 32, 1u}, std::tuple{"false", 62, 0u}}) {
    // Starts each case from fresh scan state; otherwise updates counted for the 31-call case would
    // carry into the next one. The flag is set after the reset, in that order.
    native60::seam::ResetForTest();
    set_flag("velra_spike_scan", flag);
    put_u8(kScreen, 7);
    for (int k = 1; k <= updates; ++k) {
      // Spikes at every fifth call, so a missing report comes from the update count or the flag
      // and not from a lack of jumps.
      put_f32(block, k % 5 == 0 ? 5.0f : 1.0f);
      native60::ScanSpikes(base);
    }
    put_u8(kScreen, 0);
    // Set just before the call that leaves the scene, so the count below sees that call's report
    // and none from an earlier case.
    mark();
    native60::ScanSpikes(base);
    EXPECT_EQ(core_lines("VELRA spike scan: report").size(), reports)
        << flag << " after " << updates << " scene updates";
  }
}

// ---- Counter scan ----

// One 600-update segment, cut by the 602nd call.
TEST_F(MemoryScansTest, CounterScanSegmentFindsCountersLaneTicksAndAlternatingRuns) {
  set_flag("velra_native60_counter_scan", "true");
  // A clock fixed at 0 makes the segment's time span predictable: t=0.0-0.0s in each expected
  // line.
  set_clock_ms(0);
  const auto word = [](uint32_t i) { return kStatic + 4 * i; };
  // The first call only gives values to compare with, calls 2 to 601 are the 600 updates, and call
  // 602 cuts the segment. The logged values are those of call 602, for example 1000 + 602 = 1602.
  for (uint32_t k = 1; k <= 602; ++k) {
    put_f32(word(1), 1000.0f + static_cast<float>(k));  // a float counter
    put_u32(word(2), 0x70000000 - k);                   // an integer countdown
    // Adding 0x100 moves the second lowest byte by one. That byte wraps from FF to 00 at k = 256
    // and 512, yet ticks=600 equals changes=600, so a wrap counts as a step. At k = 602 (0x25A)
    // the word is 12365A56.
    put_u32(word(3), 0x12340056 + 0x100 * k);           // its second byte counts
    put_f32(word(4), 0.5f * static_cast<float>(k));     // half steps only
    // Changes by 3 on every other update: alternating; words 10 and 14 make
    // one run (a gap of three), word 19 a second one (a gap of four).
    for (uint32_t i : {10u, 14u, 19u}) put_u32(word(i), 0x100 + 3 * (k / 2));
    // Words 11 and 12 lie inside the run formed by words 10 and 14. They must neither break that
    // run nor be counted in it, hence words=2 for a range five words long.
    put_u32(word(11), 0x100 + 3 * k);  // changes on every update: not alternating
    // Steps at even k, so calls 2 to 601 bring 300 changes, each by one: ticks=300 and changes=300
    // in the short counter line.
    put_u32(word(12), 0x100 + k / 2);  // steps of one: ticks, not alternating
    native60::ScanNative60Counters(base, 9, 2);
  }
  // Mode and index are the second and third arguments of the scan call, repeated in each line so
  // that a segment can be matched to the game state it was taken in.
  const std::string head = "seg=1 t=0.0-0.0s mode=9 index=2 updates=600 ";
  EXPECT_EQ(core_lines("VELRA native60 counter: " + head +
                       "addr=83300004 kind=float hits=600 "
                       "half=0 value=1602.000000")
                .size(),
            1u);
  EXPECT_EQ(core_lines("VELRA native60 counter: " + head +
                       "addr=83300008 kind=int hits=600 half=0 value=1879047590")
                .size(),
            1u);
  // Two lines mean words 1 and 2 alone: the half steps of word 4, the steps of 0x100 in word 3 and
  // those of 3 in word 11 do not qualify.
  EXPECT_EQ(core_lines("VELRA native60 counter: ").size(), 2u) << "half steps are not counters";
  EXPECT_EQ(core_lines("VELRA native60 short counter: " + head +
                       "addr=8330000C kind=byte2 ticks=600 changes=600 raw=12365A56")
                .size(),
            1u);
  EXPECT_EQ(core_lines("VELRA native60 short counter: " + head +
                       "addr=83300030 kind=u32 ticks=300 changes=300")
                .size(),
            1u);
  const auto runs = core_lines("VELRA native60 alternating: ");
  ASSERT_EQ(runs.size(), 2u);
  // The end of a range is exclusive: word 14 is at 83300038 and the range ends at 8330003C. Each
  // word changes on 300 of the 600 updates, while alternations=600 counts the switches between
  // changing and staying.
  EXPECT_NE(runs[0].find(head + "range=83300028-8330003C words=2 changes=300 alternations=600"),
            std::string::npos)
      << runs[0];
  EXPECT_NE(runs[1].find("range=8330004C-83300050 words=1 "), std::string::npos) << runs[1];
}

TEST_F(MemoryScansTest, CounterScanLogsOnlySegmentsOfMoreThan44Updates) {
  set_flag("velra_native60_counter_scan", "true");
  for (const uint32_t updates : {44u, 45u}) {
    native60::seam::ResetForTest();
    set_flag("velra_native60_counter_scan", "true");
    // Runs one call more than the number of updates, since the first call only sets the values to
    // compare with.
    for (uint32_t k = 0; k <= updates; ++k) {
      put_u32(kStatic, k);
      native60::ScanNative60Counters(base, 0, 3);
    }
    // A different index closes the open segment at once, long before 600 updates. With 45 updates
    // the counter at kStatic is logged, with 44 the segment is dropped without a line.
    native60::ScanNative60Counters(base, 0, 4);  // the slot index changed
    EXPECT_EQ(core_lines("VELRA native60 counter: seg=1 ").size(), updates == 45 ? 1u : 0u)
        << updates;
    mark();
  }
}

// ---- Race intro scans ----

TEST_F(MemoryScansTest, RateScanLogsWordsOfASteadyRate) {
  set_flag("velra_native60_counter_scan", "true");
  set_flag("velra_native60_anim_sweep", "true");
  struct Word {
    uint32_t address;
    float s[3];
  };
  const Word words[] = {
      {kStatic + 0x10, {1.0f, 3.0f, 5.0f}},    // steady
      {kStatic + 0x14, {1.0f, 3.0f, 4.0f}},    // |d1 - d2| = 1 > 0.5
      {kStatic + 0x18, {9.0f, 7.0f, 5.5f}},    // steady downwards (|d1 - d2| = 0.5 = 0.25 x 2)
      {0x834F8000, {1.0f, 3.0f, 5.0f}},        // in the excluded block
      {kStatic + 0x1C, {1e-35f, 1.0f, 2.0f}},  // a tiny start
  };
  // The intro frame counter jumps from 80 to 300: the first snapshot at 300,
  // the second at the next update.
  const int32_t frames[] = {80, 300, 300, 449, 450};
  // Which sample the words must hold before each call, or -1 when that call should take no
  // snapshot. One call takes at most one: the second comes at the next call although the counter
  // still stands at 300, 449 is too early for the third and 450 is enough.
  const int snapshot_at[] = {-1, 0, 1, -1, 2};
  for (int c = 0; c < 5; ++c) {
    if (snapshot_at[c] >= 0) {
      for (const Word& w : words) put_f32(w.address, w.s[snapshot_at[c]]);
    }
    put_u32(kIntroFrames, static_cast<uint32_t>(frames[c]));
    native60::Native60JetIntroRateScan(base);
  }
  const auto snapshots = core_lines("jet rate scan snapshot");
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_NE(snapshots[0].find("snapshot 0 at frames=300"), std::string::npos);
  EXPECT_NE(snapshots[1].find("snapshot 1 at frames=300"), std::string::npos);
  EXPECT_NE(snapshots[2].find("snapshot 2 at frames=450"), std::string::npos);
  // The needle ends in 8, the first digit of the addresses, which keeps the "jet rate scan" lines
  // out. A line holds the first value and the two differences: 9, 7, 5.5 gives 9 -2 -1.5.
  EXPECT_EQ(core_lines("VELRA native60 jet rate 8"),
            (std::vector<std::string>{"VELRA native60 jet rate 83300010 1 2 2",
                                      "VELRA native60 jet rate 83300018 9 -2 -1.5"}));
  EXPECT_EQ(core_lines("VELRA native60 jet rate scan done: 2 steady words").size(), 1u);
}

TEST_F(MemoryScansTest, TransitionScanKeepsEachWordsLargestChange) {
  set_flag("velra_native60_counter_scan", "true");
  set_flag("velra_native60_anim_sweep", "true");
  // Marks the race as updated in the current engine frame. The F9 sweeps, which run outside the
  // race, leave this marker alone.
  native60::race_update_marker.store(native60::EngineFrame());
  const uint32_t a = kStatic + 0x20, skipped = 0x834F8000;
  // Frames 0 (start), 5 (no sample), 9, 18; then the intro ends.
  const float values[] = {1.0f, 1.0f, 1.5f, 1.6f};
  const int32_t frames[] = {0, 5, 9, 18};
  for (int c = 0; c < 4; ++c) {
    put_f32(a, values[c]);
    // Changes ten times as much as the other word, so it would surely be reported if its block
    // were not left out.
    put_f32(skipped, values[c] * 10.0f);
    put_u32(kIntroFrames, static_cast<uint32_t>(frames[c]));
    native60::Native60JetTransitionScan(base);
  }
  // The differences at the two samples are 0.5 and 0.1, so the line carries the first value 1, the
  // larger change 0.5 and the last value 1.6.
  put_u32(kIntroOver, 1);
  native60::Native60JetTransitionScan(base);
  EXPECT_EQ(
      core_lines("VELRA native60 jet transition"),
      (std::vector<std::string>{"VELRA native60 jet transition 83300020 1 0.5 1.6",
                                "VELRA native60 jet transition scan done: 2 samples, 1 words"}));
}

class HeapSweepTest : public MemoryScansTest {
 protected:
  // Scans once with the key down and once with it up. The second call is needed for the next press
  // to be seen as a new one, and it must not take a snapshot itself.
  void press_f9() {
    native60::seam::SetKeyForTest(native60::seam::kKeyF9, true);
    native60::Native60JetHeapScan(base);
    native60::seam::SetKeyForTest(native60::seam::kKeyF9, false);
    native60::Native60JetHeapScan(base);
  }
};

// Three F9 presses outside the race: two snapshots, then the file.
TEST_F(HeapSweepTest, ThreeF9PressesWriteTheSweepFileNamedForTheRate) {
  for (const auto& [tick, rate] : {std::pair{"1.0", "30"}, std::pair{"0.5", "60"}}) {
    native60::seam::ResetForTest();
    // The seam reset is followed by a reset of the guest heap, so the block of the first rate is
    // not swept again with the second.
    orun::GlobalKernelState().virtual_heap().Reset();
    mark();
    set_flag("velra_native60_counter_scan", "true");
    set_flag("velra_native60_anim_sweep", "true");
    set_flag("velra_native60_tick_scale", tick);
    const fs::path logs = logs_folder();
    const uint32_t block = heap_block(0x2000);
    const float steady[] = {1.0f, 2.0f, 4.0f};
    const float small[] = {5.0f, 5.005f, 5.01f};  // moves 0.01 in all: left out
    // A first or last value is kept when it is 0 or at least 1e-20 in
    // magnitude; a smaller one leaves its word out.
    const float from_zero[] = {0.0f, 1.0f, 3.0f};
    const float from_least[] = {1e-20f, 1.0f, 3.0f};
    const float from_tiny[] = {-1e-21f, 1.0f, 3.0f};
    const float to_tiny[] = {3.0f, 1.0f, 1e-21f};
    for (int press = 0; press < 3; ++press) {
      put_f32(block + 0x1008, steady[press]);
      put_f32(block + 0x100C, small[press]);
      put_f32(block + 0x1010, from_zero[press]);
      put_f32(block + 0x1014, from_least[press]);
      put_f32(block + 0x1018, from_tiny[press]);
      put_f32(block + 0x101C, to_tiny[press]);
      press_f9();
    }
    const fs::path file = logs / fmt::format("anim_sweep_{}_1.txt", rate);
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Comparing the whole text also proves that the three unwanted words are absent. A line is the
    // address, the first value and the two differences, in address order: 1, 2, 4 gives 1 1 2.
    EXPECT_EQ(text, fmt::format("{:08X} 1 1 2\n{:08X} 0 1 2\n{:08X} 1e-20 1 2\n", block + 0x1008,
                                block + 0x1010, block + 0x1014))
        << rate;
    EXPECT_EQ(
        core_lines(fmt::format("VELRA native60 jet heap scan done: 3 lines -> {}", file.string()))
            .size(),
        1u);
    EXPECT_EQ(core_lines("VELRA native60 jet heap snapshot").size(), 2u);
  }
}

// In the race intro the sweep runs by itself at intro frames 225, 414 and
// 612, once per process.
TEST_F(HeapSweepTest, TheIntroSweepsByItselfOnce) {
  set_flag("velra_native60_counter_scan", "true");
  set_flag("velra_native60_anim_sweep", "true");
  const fs::path logs = logs_folder();
  const uint32_t block = heap_block(0x1000);
  native60::race_update_marker.store(native60::EngineFrame());
  // Holds each threshold together with the frame before it, so a sweep that fired one frame early
  // would log 224 or 413 as its snapshot frame.
  const int32_t frames[] = {224, 225, 226, 413, 414, 611, 612, 700};
  for (const int32_t f : frames) {
    // The word carries the frame number, so the file shows when it was sampled: 225, then 414 -
    // 225 = 189 and 612 - 414 = 198.
    put_f32(block, static_cast<float>(f));
    put_u32(kIntroFrames, static_cast<uint32_t>(f));
    native60::Native60JetHeapScan(base);
  }
  const auto snapshots = core_lines("VELRA native60 jet heap snapshot");
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_NE(snapshots[0].find("snapshot 0 at frames=225"), std::string::npos);
  EXPECT_NE(snapshots[1].find("snapshot 1 at frames=414"), std::string::npos);
  std::ifstream in(logs / "anim_sweep_30_1.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, fmt::format("{:08X} 225 189 198\n", block));
  // Passes the three thresholds again in the same process; the snapshot count must stay at 2.
  for (const int32_t f : {225, 414, 612}) {
    put_u32(kIntroFrames, static_cast<uint32_t>(f));
    native60::Native60JetHeapScan(base);
  }
  EXPECT_EQ(core_lines("VELRA native60 jet heap snapshot").size(), 2u) << "once per process";
}

TEST_F(HeapSweepTest, ASweepThatCannotOpenItsFileStillReportsItsCount) {
  set_flag("velra_native60_counter_scan", "true");
  set_flag("velra_native60_anim_sweep", "true");
  // The logs folder is taken by a plain file.
  const fs::path logs = logs_folder();
  fs::create_directories(logs.parent_path());
  // The temporary stream closes at the end of this statement, so the plain file is in place before
  // the sweep tries to use its path as a folder.
  std::ofstream(logs) << "x";
  const uint32_t block = heap_block(0x1000);
  for (int press = 0; press < 3; ++press) {
    put_f32(block, 1.0f + static_cast<float>(press));
    press_f9();
  }
  EXPECT_EQ(core_lines("VELRA native60 jet heap scan: cannot open").size(), 1u);
  // The word goes 1, 2, 3 and qualifies, so the count is 1 although nothing could be written.
  EXPECT_EQ(core_lines("VELRA native60 jet heap scan done: 1 lines -> ").size(), 1u);
}

TEST_F(HeapSweepTest, ASweepFileStopsAtAMillionLines) {
  set_flag("velra_native60_counter_scan", "true");
  set_flag("velra_native60_anim_sweep", "true");
  const fs::path logs = logs_folder();
  // 1024 words more than the limit. Each of them goes 1, 2, 3 over the presses and would earn a
  // line, so the limit alone decides the count.
  constexpr uint32_t kWords = 1'000'000 + 1024;
  const uint32_t block = heap_block(kWords * 4);
  for (int press = 0; press < 3; ++press) {
    const uint32_t raw = std::bit_cast<uint32_t>(1.0f + static_cast<float>(press));
    for (uint32_t w = 0; w < kWords; ++w) put_u32(block + 4 * w, raw);
    press_f9();
  }
  std::ifstream in(logs / "anim_sweep_30_1.txt");
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 1'000'000u);
  EXPECT_EQ(core_lines("cut at 1000000 lines").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 jet heap scan done: 1000000 lines").size(), 1u);
}

// ---- Storage ----

// Arrays that cannot be had switch a scan off after one line; the game goes
// on.
TEST_F(MemoryScansTest, AScanWithoutItsArraysLogsOnceAndStaysOff) {
  set_flag("velra_native60_counter_scan", "true");
  set_flag("velra_spike_scan", "true");
  set_flag("velra_native60_anim_sweep", "true");
  heap_block(0x1000);
  // Set before the first call of any scan, with room for 1024 bytes, so the failure happens where
  // each scan first asks for its arrays.
  native60::SetNative60AllocationLimitForTest(1024);
  put_u8(kScreen, 7);
  put_u32(kIntroFrames, 100);
  for (int k = 0; k < 3; ++k) {
    native60::ScanNative60Counters(base, 0, 0);
    native60::ScanSpikes(base);
    native60::Native60JetIntroRateScan(base);
    // Down, up, down: two separate presses, so the single line expected from the heap scan shows
    // that it stays off at the second press too.
    native60::seam::SetKeyForTest(native60::seam::kKeyF9, k % 2 == 0);
    native60::Native60JetHeapScan(base);
  }
  EXPECT_EQ(core_lines("VELRA native60 counter scan: cannot allocate").size(), 1u);
  EXPECT_EQ(core_lines("VELRA spike scan: cannot allocate").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 jet rate scan: cannot allocate").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 jet heap scan: cannot allocate").size(), 1u);
}

}  // namespace
}  // namespace velra::test
