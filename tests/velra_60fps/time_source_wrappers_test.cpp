// The timing consumers' wrappers: the body runs once with its context; the
// census, the scene-index check and the write scope act only with their flags.
#include "native60_common.h"
#include "native60_test.h"
#include "time_source_wrappers.h"
#include "write_attribution.h"

namespace velra::test {
namespace {

using native60::TimeSourceConsumer;
using native60::TimingWrapperRow;

constexpr uint32_t kSceneIndex = 0x839BC4B8;
constexpr uint32_t kPlayer0X = 0x833B852C;
int g_runs = 0;
// Stands in for a wrapped routine. Setting r3 shows that the caller's own context reaches the
// body, and the two stores give the flagged checks something to find: the scene index goes from 3
// to 5, and the player word goes up by one, so it changes whatever it held before.
void body_moves_scene_and_player(PPCContext& ctx, uint8_t* base) {
  ++g_runs;
  ctx.r3 = 77;
  guest::store_u32(base, kSceneIndex, 5);
  guest::store_u32(base, kPlayer0X, guest::load_u32(base, kPlayer0X) + 1);
}

class TimeSourceWrappersTest : public Native60Test {
 protected:
  // The scene index is put back to 3 first, so that the body's 5 is a change on each run. The
  // return address set here is the value the caller slot must hold once the probe is on.
  void run() {
    put_u32(kSceneIndex, 3);
    ctx.lr = 0x82612340;
    native60::timing_wrapper(ctx, base,
                             TimingWrapperRow{0x8265E7B8, TimeSourceConsumer::kGameplayCountdowns},
                             &body_moves_scene_and_player);
  }
  static uint64_t count() {
    return native60::time_source_consumers[static_cast<size_t>(
                                               TimeSourceConsumer::kGameplayCountdowns)]
        .load();
  }
};

TEST_F(TimeSourceWrappersTest, FlagsOffOnlyTheBodyRuns) {
  g_runs = 0;
  run();
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(ctx.r3, 77u);
  EXPECT_EQ(count(), 0u);
  // With the scan flag off there are no counts for the name, which is different from counts of
  // zero.
  EXPECT_FALSE(native60::PosWriterCounts(
                   native60::TimeSourceConsumerName(TimeSourceConsumer::kGameplayCountdowns))
                   .has_value());
  EXPECT_TRUE(core_lines("scene index changed").empty());
}

TEST_F(TimeSourceWrappersTest, ProbeAndScanCountTheCallItsWritesAndTheSceneChange) {
  set_flag("velra_time_source_probe", "true");
  set_flag("velra_native60_counter_scan", "true");
  run();
  EXPECT_EQ(count(), 1u);
  EXPECT_EQ(
      native60::time_source_callers[static_cast<size_t>(TimeSourceConsumer::kGameplayCountdowns)]
          .load(),
      0x82612340u);
  EXPECT_EQ(core_lines("scene index changed inside sub_8265E7B8: 3 -> 5").size(), 1u);
  const auto writes = native60::PosWriterCounts(
      native60::TimeSourceConsumerName(TimeSourceConsumer::kGameplayCountdowns));
  ASSERT_TRUE(writes.has_value());
  // The body stores two words but one write is expected here; the scene index change is reported
  // by its own log line.
  EXPECT_EQ(writes->writes, 1u);
}

}  // namespace
}  // namespace velra::test
