// Held counters: every other one-step change of a watched word is taken back
// at the tick scale 0.5, unless the script fiber running the routine is paced
// already; the race-event hook stamps the frame markers.
#include <vector>

#include "held_counters.h"
#include "native60_common.h"
#include "native60_test.h"

namespace velra::test {
namespace {

using namespace velra::native60;

constexpr uint32_t kMatchFlowCounter = 0x839528E4;  // stepped by sub_826886D0
constexpr uint32_t kRaceFrame = 0x839865CC;         // stepped by sub_826496A0
constexpr uint32_t kFiberSlot = 0x834A34F8;
constexpr uint32_t kWordA = 0x83A00010;
constexpr uint32_t kWordB = 0x83A00020;

// A test body that writes the next scripted values into kWordA and kWordB.
std::vector<std::pair<uint32_t, uint32_t>> g_script;
size_t g_step = 0;
void scripted_body(PPCContext&, uint8_t* base) {
  const auto [a, b] = g_script[g_step++];
  guest::store_u32(base, kWordA, a);
  guest::store_u32(base, kWordB, b);
}

class HeldCountersTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    g_script.clear();
    g_step = 0;
  }
  void tick() { sub_8258C910(ctx, base); }
  void step_match_flow() { sub_826886D0(ctx, base); }
  // The values kWordA reads after each hooked call of the script.
  template <int N>
  std::vector<int32_t> run(Native60HeldCounters<N>& record, uint32_t start,
                           std::vector<std::pair<uint32_t, uint32_t>> script) {
    put_u32(kWordA, start);
    g_script = std::move(script);
    g_step = 0;
    std::vector<int32_t> seen;
    while (g_step < g_script.size()) {
      RunHeldCounterHook(ctx, base, record, &scripted_body);
      seen.push_back(static_cast<int32_t>(u32(kWordA)));
    }
    return seen;
  }
};

TEST_F(HeldCountersTest, AtTheDefaultTickScaleTheHookIsThePlainBody) {
  put_u32(kMatchFlowCounter, 10);
  for (int i = 0; i < 4; ++i) step_match_flow();
  EXPECT_EQ(u32(kMatchFlowCounter), 14u);
  HeldCounterCounts counts;
  EXPECT_FALSE(HeldCounterCountsForTest(0x826886D0, counts)) << "no record is ever touched";
  EXPECT_TRUE(core_lines("held counter").empty());
}

TEST_F(HeldCountersTest, CounterRaisedEveryCallAdvancesOncePerTwoCalls) {
  set_flag("velra_native60_tick_scale", "0.5");
  put_u32(kMatchFlowCounter, 10);
  std::vector<uint32_t> seen;
  for (int i = 0; i < 4; ++i) {
    step_match_flow();
    seen.push_back(u32(kMatchFlowCounter));
  }
  // Calls 1 and 3 restore, calls 2 and 4 keep the step.
  EXPECT_EQ(seen, (std::vector<uint32_t>{10, 11, 11, 12}));
  HeldCounterCounts counts;
  ASSERT_TRUE(HeldCounterCountsForTest(0x826886D0, counts));
  EXPECT_EQ(counts.calls, 4u);
  EXPECT_EQ(counts.held, 2u);
  const auto lines = core_lines("VELRA native60 held counter: site=826886D0");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[3].find("calls=4 held=2 value=12"), std::string::npos) << lines[3];
}

TEST_F(HeldCountersTest, CountdownHeldAlikeJumpsAndResetsStay) {
  set_flag("velra_native60_tick_scale", "0.5");
  Native60HeldCounters<1> record{"82A00000", {kWordA}};
  // Down by one each call: held on the first and third call.
  EXPECT_EQ(run(record, 20, {{19, 0}, {19, 0}, {18, 0}, {18, 0}}),
            (std::vector<int32_t>{20, 19, 19, 18}));
  // A jump by 2 on a restoring call and a reset from 57 to 0 stay; an
  // unchanged word still flips the phase.
  Native60HeldCounters<1> other{"82A00004", {kWordA}};
  EXPECT_EQ(run(other, 57, {{59, 0}, {59, 0}, {0, 0}, {0, 0}, {1, 0}}),
            (std::vector<int32_t>{59, 59, 0, 0, 0}));
  EXPECT_EQ(other.held, 1u) << "only the step from 0 to 1 on the fifth call";
  // Wrap-around: 0x7FFFFFFF to INT_MIN is a step of +1.
  Native60HeldCounters<1> wrap{"82A00008", {kWordA}};
  EXPECT_EQ(run(wrap, 0x7FFFFFFF, {{0x80000000, 0}}), (std::vector<int32_t>{0x7FFFFFFF}));
}

TEST_F(HeldCountersTest, TwoWordsShareOnePhaseAndCountEachWord) {
  set_flag("velra_native60_tick_scale", "0.5");
  Native60HeldCounters<2> record{"82A0000C", {kWordA, kWordB}};
  put_u32(kWordB, 100);
  run(record, 5, {{6, 99}});
  EXPECT_EQ(u32(kWordA), 5u);
  EXPECT_EQ(u32(kWordB), 100u);
  EXPECT_EQ(record.held, 2u);
  run(record, 5, {{6, 99}});
  EXPECT_EQ(u32(kWordA), 6u);
  EXPECT_EQ(u32(kWordB), 99u);
  // Reports at calls 1 to 4, then every 1,800th; the first word only.
  for (int i = 2; i < 3600; ++i) run(record, 6, {{6, 99}});
  const auto lines = core_lines("VELRA native60 held counter: site=82A0000C");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find("calls=1 held=2 value=5"), std::string::npos) << lines[0];
  EXPECT_NE(lines[4].find("calls=1800 "), std::string::npos) << lines[4];
  EXPECT_NE(lines[5].find("calls=3600 "), std::string::npos) << lines[5];
}

TEST_F(HeldCountersTest, RaceEventsStampBothMarkersAtEveryTickScale) {
  EXPECT_EQ(minigame_update_marker.load(), ~uint64_t{0});
  EXPECT_EQ(race_update_marker.load(), ~uint64_t{0});
  tick();
  tick();
  put_u32(kRaceFrame, 7);
  sub_826496A0(ctx, base);
  EXPECT_EQ(minigame_update_marker.load(), 2u);
  EXPECT_EQ(race_update_marker.load(), 2u);
  EXPECT_EQ(u32(kRaceFrame), 8u) << "the body ran";
}

TEST_F(HeldCountersTest, PacedFiberIsNotHeldTwice) {
  set_flag("velra_native60_tick_scale", "0.5");
  set_flag("velra_native60_script_fibers_30hz", "true");
  struct Case {
    int frames_after_marker;  // -1: no minigame update yet
    int32_t slot;
    bool paced;
  };
  const Case cases[] = {
      {2, 5, true},   {3, 5, false}, {-1, 5, false}, {0, 23, true},  {2, 24, false},
      {2, -1, false}, {2, 0, false}, {2, 10, false}, {2, 14, false}, {2, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames_after_marker << " frames, slot " << c.slot);
    seam::ResetForTest();
    if (c.frames_after_marker >= 0) {
      sub_826496A0(ctx, base);
      for (int i = 0; i < c.frames_after_marker; ++i) tick();
    }
    put_u32(kFiberSlot, static_cast<uint32_t>(c.slot));
    EXPECT_EQ(Native60FiberPacedAt30Hz(base), c.paced);
    // The hook of a paced fiber leaves the step; otherwise the first is held.
    put_u32(kMatchFlowCounter, 30);
    step_match_flow();
    EXPECT_EQ(u32(kMatchFlowCounter), c.paced ? 31u : 30u);
  }
}

TEST_F(HeldCountersTest, FiberContextNotedOncePerSiteWithTheCounterScan) {
  set_flag("velra_native60_tick_scale", "0.5");
  put_u32(kFiberSlot, 7);
  step_match_flow();
  EXPECT_TRUE(core_lines("fiber context").empty()) << "counter scan off";
  set_flag("velra_native60_counter_scan", "true");
  step_match_flow();
  put_u32(kFiberSlot, 3);
  step_match_flow();
  Native60NoteFiberContext(base, "82A00010");
  EXPECT_EQ(core_lines("fiber context"),
            (std::vector<std::string>{"VELRA native60 fiber context: site=826886D0 slot=7",
                                      "VELRA native60 fiber context: site=82A00010 slot=3"}));
}

}  // namespace
}  // namespace velra::test
