// Object deltas and region statistics: which words change, by which steps,
// how often they are reported and when their counts are cleared.
#include "change_statistics.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "flag_sprint_pacing.h"
#include "game_step.h"
#include "minigame_pacing_test.h"

namespace velra::test {
namespace {

// Drives the object delta and the region statistics over guest words that change on a known
// schedule, then checks the log lines and the counters. In both, a Begin takes a copy of the words
// and an End counts those that differ from it, so the writes have to fall between the two. Object
// deltas report every 600 calls and measure a word against all calls so far, while regions report
// every 300 Ends. Two tests go through HalveFlagsCameraClock and ReportNative60GameStep instead of
// calling Begin and End themselves.
constexpr uint32_t kObject = 0x40030000;

class ChangeStatisticsTest : public MinigamePacingTest {
 protected:
  void SetUp() override {
    MinigamePacingTest::SetUp();
    set_flag("velra_native60_counter_scan", "true");
  }
};

// Per call: +1 as an integer at +8, +1.0 at +12, +0.5 at +16, and a change
// on 149 of 600 calls at +20 and on 150 at +24.
int g_call = 0;
void object_body(PPCContext& c, uint8_t* base) {
  const uint32_t o = guest::r32(c.r3);
  guest::store_u32(base, o + 8, guest::load_u32(base, o + 8) + 1);
  guest::store_f32(base, o + 12, guest::load_f32(base, o + 12) + 1.0f);
  guest::store_f32(base, o + 16, guest::load_f32(base, o + 16) + 0.5f);
  // Runs on calls 0, 4, ... 592, which makes 149 changes, one short of the 600 / 4 = 150 that a
  // report asks for. The stored value differs each time, so no store goes uncounted.
  if (g_call % 4 == 0 && g_call < 596) guest::store_u32(base, o + 20, g_call + 1);
  // Also runs on call 596, so it reaches exactly 150 changes and is just enough.
  if (g_call % 4 == 0) guest::store_u32(base, o + 24, g_call + 7);
  ++g_call;
}

TEST_F(ChangeStatisticsTest, ObjectDeltaReportsWordsChangedInAQuarterOfTheCallsByStep) {
  put_f32(kObject + 12, 2.0f);
  put_f32(kObject + 16, 1.0f);
  ctx.r3 = kObject;
  g_call = 0;
  for (int i = 0; i < 599; ++i) native60::HalveFlagsCameraClock(ctx, base, object_body);
  // One call short of a report, so nothing may be logged yet.
  EXPECT_TRUE(core_lines("object delta").empty());
  native60::HalveFlagsCameraClock(ctx, base, object_body);
  const auto lines =
      core_lines("VELRA native60 object delta: fn=826AC790 object=40030000 calls=600");
  // The words at +8, +12, +16 and +24 qualify; +20 with its 149 changes does not.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("offset=8 changes=600 int1=600 float1=0 half=0 int=600 "),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("offset=12 changes=600 int1=0 float1=600 half=0"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("offset=16 changes=600 int1=0 float1=0 half=600"), std::string::npos)
      << lines[2];
  EXPECT_NE(lines[3].find("offset=24 changes=150 "), std::string::npos) << lines[3];

  // The counts start again after a report, but calls keep counting: at 1200
  // a word needs 300 changes, so the 150 of +24 are no longer enough.
  for (int i = 0; i < 600; ++i) native60::HalveFlagsCameraClock(ctx, base, object_body);
  EXPECT_EQ(core_lines("calls=1200 offset=8 changes=600 int1=600").size(), 1u);
  EXPECT_TRUE(core_lines("calls=1200 offset=24").empty());

  // Off, or below the guest heap: nothing is armed.
  ctx.r3 = 0x3FFFFF00;
  for (int i = 0; i < 600; ++i) native60::HalveFlagsCameraClock(ctx, base, object_body);
  // Four lines from calls=600 and three from calls=1200 (+8, +12 and +16); the 600 calls with the
  // low address add none.
  EXPECT_EQ(core_lines("object delta").size(), 7u);
}

TEST_F(ChangeStatisticsTest, ObjectDeltaStopsClearingAfter200Reports) {
  native60::Native60ObjectDelta r{"test"};
  const auto calls = [&](int n) {
    for (int i = 0; i < n; ++i) {
      native60::Native60ObjectDeltaBegin(r, base, kObject);
      put_u32(kObject, u32(kObject) + 1);
      native60::Native60ObjectDeltaEnd(base, r);
    }
  };
  calls(200 * 600);
  EXPECT_EQ(r.changes[0], 0u) << "the 200th report clears";
  // The word changes 600 times per report while its threshold grows with the calls: 150, 300, 450
  // and 600 at the first four reports, then 750 at the fifth, which it can no longer reach.
  EXPECT_EQ(core_lines("fn=test").size(), 4u) << "until calls / 4 passes 600";
  calls(600);
  EXPECT_EQ(r.changes[0], 600u) << "the 201st report neither prints nor clears";
  calls(600);
  EXPECT_EQ(r.changes[0], 1200u);
  EXPECT_EQ(core_lines("fn=test").size(), 4u);
  // A new object restarts the statistics.
  native60::Native60ObjectDeltaBegin(r, base, kObject + 4);
  // Begin alone has to reset both counts, since no End has run for the new address.
  EXPECT_EQ(r.calls, 0u);
  EXPECT_EQ(r.changes[0], 0u);
}

TEST_F(ChangeStatisticsTest, RegionReportsWordsChangedInAThirdOfTheEnds) {
  native60::Native60RegionStats r{"probe"};
  put_f32(0x833B84CC, 0.5f);
  const float inf = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 300; ++i) {
    // Six words cover +0 to +20. Begin runs again on each pass, so a difference is one pass's step
    // and not the sum since the start.
    r.Begin(base, kObject, 6);
    put_f32(kObject, f32(kObject) + 0.5f);                          // every End
    if (i % 3 == 0) put_u32(kObject + 4, u32(kObject + 4) + 1);     // 100 of 300
    if (i % 3 == 0 && i > 0) put_u32(kObject + 8, i);               // 99
    if (i % 3 == 0) put_f32(kObject + 12, i / 3 % 2 ? 0.0f : inf);  // 0 -> inf -> 0
    if (i % 3 == 0) put_f32(kObject + 16, f32(kObject + 16) + 20000.0f);
    if (i % 3 == 0) put_u32(kObject + 20, i / 3 % 2 ? 0 : 0x7FC00000);  // NaN
    r.End(base);
  }
  const auto lines = core_lines("VELRA native60 region: name=probe addr=40030000");
  // A word needs 300 / 3 = 100 changes, so only +8 with its 99 is left out.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("offset=0 calls=300 changes=300 mean_delta=0.500000 float=150 "),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("step=0.5"), std::string::npos);
  EXPECT_NE(lines[1].find("offset=4 calls=300 changes=100 "), std::string::npos) << lines[1];
  // Infinite, NaN or too large differences are changes without a delta.
  EXPECT_NE(lines[2].find("offset=12 calls=300 changes=100 mean_delta=0.000000"), std::string::npos)
      << lines[2];
  EXPECT_NE(lines[3].find("offset=16 calls=300 changes=100 mean_delta=0.000000"), std::string::npos)
      << lines[3];
  EXPECT_NE(lines[4].find("offset=20 calls=300 changes=100 mean_delta=0.000000"), std::string::npos)
      << lines[4];
  EXPECT_EQ(r.calls, 0u);
  EXPECT_EQ(r.changes[0], 0u);
}

TEST_F(ChangeStatisticsTest, RegionReportLimitStillClearsTheCounts) {
  native60::Native60RegionStats r{"limit"};
  // One Begin serves all the Ends. The word only grows, so it differs from that first copy at each
  // End and counts 300 changes out of 300.
  r.Begin(base, kObject, 1);
  for (int report = 0; report < 3001; ++report) {
    for (int i = 0; i < 300; ++i) {
      put_u32(kObject, u32(kObject) + 1);  // End never renews the copy
      r.End(base);
    }
  }
  // The 3001st report prints nothing but still clears, unlike the object delta, which stops doing
  // both.
  EXPECT_EQ(core_lines("name=limit").size(), 3000u);
  EXPECT_EQ(r.calls, 0u);
  EXPECT_EQ(r.changes[0], 0u);
}

TEST_F(ChangeStatisticsTest, RacerRegionsMeasureFromOneGameStepToTheNext) {
  // The first step has nothing earlier to compare with, so 301 steps give the 300 intervals of one
  // report.
  for (int i = 0; i < 301; ++i) {
    put_u32(0x834F7F40 + 8, i);                // jet_rec2 +8
    put_u32(0x834CDB00 + 4 * 208, 2 * i + 1);  // jet_racer0's last word
    native60::ReportNative60GameStep(base);
  }
  EXPECT_EQ(core_lines("region: name=jet_rec2 addr=834F7F40 offset=8 calls=300 changes=300").size(),
            1u);
  EXPECT_EQ(core_lines("region: name=jet_racer0 addr=834CDB00 offset=832 calls=300").size(), 1u);
  // Just the two words written above are reported, so no other racer region adds a line.
  EXPECT_EQ(core_lines("region: name=").size(), 2u);
}

}  // namespace
}  // namespace velra::test
