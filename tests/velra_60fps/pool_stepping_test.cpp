// Pool-stepping pacing: every second same-direction one-step change of a word
// of the minigame record is taken back in 60 Hz mode; a countdown reaching 0
// is never held.
#include <vector>

#include "held_counters.h"
#include "native60_test.h"
#include "pool_stepping.h"

namespace velra::test {
namespace {

using namespace velra::native60;

constexpr uint32_t kPoolRecord = 0x83952DE0;
constexpr uint32_t kPoolClock = kPoolRecord + 18340;  // +1 on every update
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kWord = kPoolRecord + 400;

std::vector<uint32_t> g_values;
size_t g_next = 0;
void scripted_body(PPCContext&, uint8_t* base) {
  guest::store_u32(base, kWord, g_values[g_next++]);
}

class PoolSteppingTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    // State 9 runs no handler and the pause byte skips the rest: the update
    // only advances its clock.
    put_u32(kPoolRecord, 9);
    put_u8(kPauseByte, 1);
  }
  std::vector<uint32_t> updates(int n) {
    std::vector<uint32_t> seen;
    for (int i = 0; i < n; ++i) {
      ctx.r3 = kPoolRecord;
      sub_82695940(ctx, base);
      seen.push_back(u32(kPoolClock));
    }
    return seen;
  }
  std::vector<uint32_t> scripted(uint32_t start, std::vector<uint32_t> values) {
    put_u32(kWord, start);
    g_values = std::move(values);
    g_next = 0;
    std::vector<uint32_t> seen;
    while (g_next < g_values.size()) {
      ctx.r3 = kPoolRecord;
      RunPoolSteppingHook(ctx, base, &scripted_body);
      seen.push_back(u32(kWord));
    }
    return seen;
  }
};

TEST_F(PoolSteppingTest, ClockOfTheUpdateAdvancesAtHalfPace) {
  set_flag("velra_native60_tick_scale", "0.5");
  put_u32(kPoolClock, 5);
  // 5, 6, 7, 8 over four updates reads 6, 6, 7, 7: the first step stands (a
  // new direction), then every second one is taken back.
  EXPECT_EQ(updates(4), (std::vector<uint32_t>{6, 6, 7, 7}));
  EXPECT_EQ(minigame_update_marker.load(), 0u);
}

TEST_F(PoolSteppingTest, CountdownsJumpsAndTurns) {
  set_flag("velra_native60_tick_scale", "0.5");
  struct Case {
    const char* name;
    uint32_t start;
    std::vector<uint32_t> body, seen;
  };
  const Case cases[] = {
      {"countdown to 0 is never held", 3, {2, 1, 1, 0}, {2, 2, 1, 0}},
      {"1 to 0 right after a step stays", 2, {1, 0}, {1, 0}},
      {"a jump resets the parity", 10, {11, 12, 14, 15, 16}, {11, 11, 14, 15, 15}},
      {"a turn starts a new direction", 10, {11, 12, 10, 9, 9}, {11, 11, 10, 10, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seam::ResetForTest();
    EXPECT_EQ(scripted(c.start, c.body), c.seen);
  }
}

TEST_F(PoolSteppingTest, OutsideSixtyHzModeOrForAnotherRecordNothingIsHeld) {
  put_u32(kPoolClock, 5);
  EXPECT_EQ(updates(3), (std::vector<uint32_t>{6, 7, 8}));
  set_flag("velra_native60_tick_scale", "0.5");
  put_u32(kWord, 1);
  ctx.r3 = kPoolRecord + 4;
  g_values = {2, 3};
  g_next = 0;
  RunPoolSteppingHook(ctx, base, &scripted_body);
  RunPoolSteppingHook(ctx, base, &scripted_body);
  EXPECT_EQ(u32(kWord), 3u);
  EXPECT_EQ(minigame_update_marker.load(), ~uint64_t{0}) << "no stamp";
}

TEST_F(PoolSteppingTest, ReportWithTheCounterScan) {
  set_flag("velra_native60_tick_scale", "0.5");
  set_flag("velra_native60_counter_scan", "true");
  put_u32(kPoolClock, 5);
  updates(61);
  const auto lines = core_lines("VELRA native60 pool hopping");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find("calls=2 held_now=1 held_total=1 clock=6 "), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[3].find("calls=60 held_now=1 held_total=30 clock=35 "), std::string::npos)
      << lines[3];
}

}  // namespace
}  // namespace velra::test
