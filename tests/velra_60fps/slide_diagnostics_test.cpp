// The slide dump: when it samples, how a changed word is printed and the end
// of a dump after the ride stops; the true-state restore around a guest call.
#include "native60_common.h"
#include "native60_test.h"
#include "slide_diagnostics.h"
#include "slide_smoothing.h"

namespace velra::test {
namespace {

constexpr uint32_t kManager = 0x40400000;

class SlideDiagnosticsTest : public Native60Test {};

TEST_F(SlideDiagnosticsTest, WithoutTheScanNothingIsSampled) {
  EXPECT_EQ(native60::Native60SlideDumpSample(base, kManager), 0u);
  for (int k = 0; k < 30; ++k) native60::Native60SlideDumpIdle();
  EXPECT_TRUE(core_lines("slide dump").empty());
}

TEST_F(SlideDiagnosticsTest, AChangedWordPrintsAllItsSamplesAsFloatsOrHex) {
  set_flag("velra_native60_counter_scan", "true");
  // Manager word 1: 0, 1.0, 0 (float-like); word 2: 0, 1 (a denormal), 0.
  const uint32_t word1[] = {0, 0x3F800000, 0};
  const uint32_t word2[] = {0, 1, 0};
  for (int k = 0; k < 3; ++k) {
    put_u32(kManager + 4, word1[k]);
    put_u32(kManager + 8, word2[k]);
    EXPECT_EQ(native60::Native60SlideDumpSample(base, kManager), static_cast<uint32_t>(k + 1));
  }
  // The ride stopped: the dump ends after 30 updates without a sample.
  for (int k = 0; k < 29; ++k) native60::Native60SlideDumpIdle();
  EXPECT_TRUE(core_lines("slide dump: ").empty());
  native60::Native60SlideDumpIdle();
  EXPECT_EQ(core_lines("VELRA native60 slide dump start: manager=40400000").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 slide dump: 3 samples over 3 calls").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 slide mgr+4: 0 1 0").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 slide mgr+8: 00000000 00000001 00000000").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 slide state+").size(), 0u);  // unchanged words
}

TEST_F(SlideDiagnosticsTest, RestoreRawGivesTheCallTheTrueStateAndTakesItBack) {
  constexpr uint32_t kA = 0x833A10E4, kB = kA + 4, kC = kA + 8, kD = kA + 12;
  native60::Native60SlideSmoothingSite site;
  site.regions = {{kA, 4}};
  site.raw = {10, 20, 30, 40};
  site.smoothed = {15, 25, 30, 45};
  site.applied = {1, 1, 1, 1};
  site.changed.assign(4, 0);
  site.written = true;
  put_u32(kA, 15);  // still the midpoint
  put_u32(kB, 99);  // overwritten since smoothing
  put_u32(kC, 30);  // midpoint equals the raw value
  put_u32(kD, 45);
  std::vector<native60::Native60SlideUndoEntry> undo;
  native60::Native60SlideRestoreRaw(undo, base);
  EXPECT_EQ(u32(kA), 10u);
  EXPECT_EQ(u32(kB), 99u);
  EXPECT_EQ(u32(kC), 30u);
  EXPECT_EQ(u32(kD), 40u);
  ASSERT_EQ(undo.size(), 2u);
  put_u32(kD, 41);  // the guest call changed it: its value stays
  native60::SlideUndo(undo, base);
  EXPECT_EQ(u32(kA), 15u);
  EXPECT_EQ(u32(kD), 41u);
  site.written = false;
}

}  // namespace
}  // namespace velra::test
