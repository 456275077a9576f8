// The hardware write watch: the watch items, when the driver arms them, the
// debug control register, the handler's bookkeeping of a trap, the histories
// and the writer report. Under Windows also the handler on a synthetic
// exception and one live trap of a watched guest word.
#include "write_watch.h"

#include <string>
#include <thread>

#include "native60_common.h"
#include "native60_test.h"
#include "held_counters.h"
#include "slide_pacing.h"
#include "title_flags.h"
#include "write_attribution.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace velra::test {
namespace {

namespace watch = native60::native60_watch;

class WriteWatchTest : public Native60Test {
 protected:
#if defined(_WIN32)
  // The driver's arming is real here: every thread is disarmed again, by the
  // same arming with no slot, before the next test.
  void TearDown() override {
    watch::watch_list.count.store(0);
    watch::Install(base);
    Native60Test::TearDown();
  }
#endif
  void step(int times = 1) {
    for (int k = 0; k < times; ++k) native60::Native60WriteWatchStep(base);
  }
  static bool armed() { return watch::watch_list.count.load() > 0; }
};

struct ItemsCase {
  const char* text;
  int32_t count;
  std::vector<uint32_t> addresses;
  std::vector<uint8_t> reads;
  size_t refused;
};

TEST_F(WriteWatchTest, WatchItemsTakeFourWordAddressesAndRefuseTheRest) {
  const ItemsCase cases[] = {
      {"834D8CB0*", 1, {0x834D8CB0}, {0}, 0},
      {"834D8CB0r,834D8CB4", 2, {0x834D8CB0, 0x834D8CB4}, {1, 0}, 0},
      {"834D8CB0,834D8CB4,834D8CB8,834D8CBC,834D8CC0",
       4,
       {0x834D8CB0, 0x834D8CB4, 0x834D8CB8, 0x834D8CBC},
       {0, 0, 0, 0},
       0},
      {",*,,834D8CB8r", 1, {0x834D8CB8}, {1}, 0},
      // A word the processor would only watch at its aligned address, a value
      // beyond 32 bits and text that is no address give way to the next item.
      {"834D8CB2,1834D8CB0,zz,834D8CBCr", 1, {0x834D8CBC}, {1}, 3},
      {" 0x834D8CB4", 1, {0x834D8CB4}, {0}, 0},
      {"*", 0, {}, {}, 0},
  };
  for (const ItemsCase& c : cases) {
    SCOPED_TRACE(c.text);
    const native60::WatchItems items = native60::ParseWatchItems(c.text);
    ASSERT_EQ(items.count, c.count);
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(items.address[i], c.addresses[i]) << i;
      EXPECT_EQ(items.reads[i], c.reads[i]) << i;
    }
    EXPECT_EQ(items.refused.size(), c.refused);
  }
}

TEST_F(WriteWatchTest, AnAsteriskArmsAtOnceAndLogsRefusedItems) {
  set_flag("velra_native60_write_watch", "834D8CB2,834D8CB0*");
  step();
  ASSERT_EQ(watch::watch_list.count.load(), 1);
  EXPECT_EQ(watch::watch_list.address[0].load(), 0x834D8CB0u);
  EXPECT_EQ(watch::watch_list.reads[0].load(), 0);
  EXPECT_EQ(core_lines("item \"834D8CB2\" skipped (not word aligned)").size(), 1u);
}

TEST_F(WriteWatchTest, WithoutAsteriskArmsWhenTheRaceTheSlideOrTheRaceCameraShowsUp) {
  set_flag("velra_native60_write_watch", "834D8CB0r,834D8CB4");
  for (int k = 0; k < 3; ++k) RecordEngineFrame();
  // A race update three engine frames back is over.
  native60::race_update_marker.store(native60::EngineFrame() - 3);
  step(2);
  EXPECT_FALSE(armed());
  native60::race_update_marker.store(native60::EngineFrame() - 2);
  step();
  ASSERT_EQ(watch::watch_list.count.load(), 2);
  EXPECT_EQ(watch::watch_list.reads[0].load(), 1);
  EXPECT_EQ(watch::watch_list.reads[1].load(), 0);
  EXPECT_EQ(watch::watch_list.address[1].load(), 0x834D8CB4u);

  native60::seam::ResetForTest();
  step();
  EXPECT_FALSE(armed());
  native60::slide_latch.store(1);
  step();
  EXPECT_TRUE(armed());

  native60::seam::ResetForTest();
  const uint32_t slots = 0x40010000;
  put_u32(0x839BC490, slots);
  put_u32(0x839BC4B8, 1);
  put_u32(slots + 4144 + 3580, 8);
  step();
  EXPECT_FALSE(armed());
  put_u32(slots + 4144 + 3580, 9);
  step();
  EXPECT_TRUE(armed());
}

TEST_F(WriteWatchTest, AnEmptyTextNeverArms) {
  native60::slide_latch.store(1);
  step(3);
  EXPECT_FALSE(armed());
}

TEST_F(WriteWatchTest, ControlRegisterKeepsOnlyTheBitsOutsideTheWatchFields) {
  struct Case {
    uint64_t before;
    int32_t slots;
    std::array<uint8_t, 4> reads;
    uint64_t after;
  };
  const Case cases[] = {
      // No slot: bits 0 to 7 and 16 to 31 cleared, 8 to 15 and 32 to 63 kept.
      {0xFFFFFFFFFFFFFFFF, 0, {1, 1, 1, 1}, 0xFFFFFFFF0000FF00},
      // Slot i: enable bit 2i, length 3 at 18+4i, condition 1 or 3 at 16+4i.
      {0, 4, {1, 0, 0, 1}, 0xFDDF0055},
      {0x1234500000000700, 1, {0, 1, 1, 1}, 0x12345000000D0701},
      {0xFFFFFFFFFFFFFFFF, 2, {0, 1, 0, 0}, 0xFFFFFFFF00FDFF05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots);
    EXPECT_EQ(watch::ArmedDr7(c.before, c.slots, c.reads), c.after);
  }
}

TEST_F(WriteWatchTest, TrapsOfOtherKindsPassOn) {
  int captures = 0;
  const auto capture = [&] {
    ++captures;
    return watch::Chain{0x1000};
  };
  EXPECT_FALSE(watch::OnTrap({0xC0000005, 0x1}, capture));     // access violation
  EXPECT_FALSE(watch::OnTrap({0x80000003, 0x1}, capture));     // breakpoint
  EXPECT_FALSE(watch::OnTrap({0x80000004, 0x4000}, capture));  // plain single step
  EXPECT_EQ(captures, 0);
  EXPECT_TRUE(watch::WritersForTest().empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(watch::hit_counters[i].load(), 0);
}

TEST_F(WriteWatchTest, OneAccessInTwoSlotsCountsBothWithOneChain) {
  int captures = 0;
  const watch::Chain chain{0x140001234, 0x140005678};
  const auto capture = [&] {
    ++captures;
    return chain;
  };
  EXPECT_TRUE(watch::OnTrap({0x80000004, 0x4005}, capture));  // slots 0 and 2
  EXPECT_EQ(captures, 1);
  EXPECT_TRUE(watch::OnTrap({0x80000004, 0x1}, capture));
  const watch::WriterMap writers = watch::WritersForTest();
  ASSERT_EQ(writers.size(), 2u);
  EXPECT_EQ(writers.at({0, chain}), 2u);
  EXPECT_EQ(writers.at({2, chain}), 1u);
  EXPECT_EQ(watch::hit_counters[0].load(), 2);
  EXPECT_EQ(watch::hit_counters[1].load(), 0);
  EXPECT_EQ(watch::hit_counters[2].load(), 1);
}

TEST_F(WriteWatchTest, WriterTextNamesSymbolsAndMarksMissingEntries) {
  watch::WriterMap writers;
  writers[{1, {0x140001234, 0x140005678, 0, 0, 0, 0}}] = 3;
  writers[{1, {0x140000010, 0, 0, 0, 0, 0}}] = 1;
  writers[{0, {0x140009999, 0, 0, 0, 0, 0}}] = 7;
  const native60::host_symbols::Lookup lookup =
      [](uint64_t address) -> std::optional<native60::host_symbols::Symbol> {
    if (address == 0x140005678) return native60::host_symbols::Symbol{"sub_82411C10", 0x2A};
    return std::nullopt;
  };
  EXPECT_EQ(watch::WriterText(writers, 1, lookup),
            " [140000010 <- - <- - <- - <- - <- - x1]"
            " [140001234 <- sub_82411C10+2A <- - <- - <- - <- - x3]");
  EXPECT_EQ(watch::WriterText(writers, 3, lookup), " none");
}

TEST_F(WriteWatchTest, HistoriesAndReportsEveryThreeHundredUpdatesOrOnRequest) {
  set_flag("velra_native60_write_watch", "834D8CB0r,834D8CB4*");
  step();  // arms
  ASSERT_TRUE(armed());
  const watch::Chain chain{0x140001234};
  watch::OnTrap({0x80000004, 0x1}, [&] { return chain; });
  step(2);
  EXPECT_EQ(native60::WatchHistory(0), " 1 0");
  EXPECT_EQ(native60::WatchHistory(1), " 0 0");
  step(298);
  auto writers = core_lines("writers (300 updates)");
  ASSERT_EQ(writers.size(), 2u);
  EXPECT_NE(writers[0].find("VELRA native60 write watch 834D8CB0 (reads+writes) writers (300 "
                            "updates): [140001234 <- - <- - <- - <- - <- - x1]"),
            std::string::npos)
      << writers[0];
  EXPECT_NE(writers[1].find("VELRA native60 write watch 834D8CB4 writers (300 updates): none"),
            std::string::npos)
      << writers[1];
  EXPECT_EQ(
      core_lines("VELRA native60 write watch 834D8CB0 writes per update (last 40): 0 0").size(),
      1u);

  // A request pending at the 600th update is served at the next one, and a
  // report right after another finds no writer.
  step(299);
  native60::drop_scene_event.store(1);
  step();
  EXPECT_EQ(core_lines("writers (300 updates)").size(), 4u);
  step();
  writers = core_lines("writers (300 updates)");
  ASSERT_EQ(writers.size(), 6u);
  EXPECT_NE(writers[4].find("834D8CB0 (reads+writes) writers (300 updates): none"),
            std::string::npos)
      << writers[4];
  EXPECT_EQ(native60::drop_scene_event.load(), 0);
}

TEST_F(WriteWatchTest, HistoryStartsAgainAtABlankWhenItOutgrowsItsLimit) {
  set_flag("velra_native60_write_watch", "834D8CB0*");
  step();
  for (int k = 0; k < 41; ++k) {
    watch::hit_counters[0].store(123);
    step();
  }
  // 41 entries of four characters make 164: the last 150 begin inside an
  // entry, so the history starts at the next blank, 37 entries on.
  std::string expected;
  for (int k = 0; k < 37; ++k) expected += " 123";
  EXPECT_EQ(native60::WatchHistory(0), expected);
}

TEST_F(WriteWatchTest, SlotCountZeroStillInstalls) {
  set_flag("velra_native60_write_watch", "*");
  step();
  EXPECT_EQ(watch::watch_list.count.load(), 0);
  step(300);
  // Installed: the report runs but has no slot to print.
  EXPECT_TRUE(core_lines("writers (300 updates)").empty());
}

#if defined(_WIN32)

TEST_F(WriteWatchTest, HandlerOnSyntheticExceptions) {
  CONTEXT context{};
  RtlCaptureContext(&context);
  context.Dr6 = 0x4003;  // slots 0 and 1
  EXCEPTION_RECORD record{};
  record.ExceptionCode = EXCEPTION_SINGLE_STEP;
  EXCEPTION_POINTERS pointers{&record, &context};
  const DWORD64 rip = context.Rip;
  EXPECT_EQ(watch::Handler(&pointers), EXCEPTION_CONTINUE_EXECUTION);
  EXPECT_EQ(context.Dr6, 0u);
  const watch::WriterMap writers = watch::WritersForTest();
  ASSERT_EQ(writers.size(), 2u);
  EXPECT_EQ(writers.begin()->first.chain[0], rip);
  EXPECT_EQ(writers.begin()->first.chain, writers.rbegin()->first.chain);
  EXPECT_EQ(watch::hit_counters[0].load(), 1);
  EXPECT_EQ(watch::hit_counters[1].load(), 1);

  record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  context.Dr6 = 0x1;
  EXPECT_EQ(watch::Handler(&pointers), EXCEPTION_CONTINUE_SEARCH);
  EXPECT_EQ(context.Dr6, 0x1u);
  EXPECT_EQ(watch::hit_counters[0].load(), 1);
}

TEST_F(WriteWatchTest, LiveWriteOfAWatchedWordOnAnotherThread) {
  constexpr uint32_t kWatched = 0x834D8CB0;
  put_u32(kWatched, 0);  // committed before the watch
  std::atomic<bool> go{false};
  std::thread writer([&] {
    while (!go.load()) std::this_thread::yield();
    guest::store_u32(base, kWatched, 0x11223344);
  });
  watch::watch_list.address[0].store(kWatched);
  watch::watch_list.count.store(1);
  watch::Install(base);
  go.store(true);
  writer.join();
  const int32_t hits = watch::hit_counters[0].load();
  const watch::WriterMap writers = watch::WritersForTest();
  watch::Report();
  // Disarm every thread again: the same arming with no slot.
  watch::watch_list.count.store(0);
  watch::Install(base);

  const auto armed_lines = core_lines("VELRA native60 write watch armed on ");
  ASSERT_EQ(armed_lines.size(), 2u);
  if (armed_lines[0].find("armed on 0 threads") != std::string::npos) {
    GTEST_SKIP() << "no thread could be armed here: " << armed_lines[0];
  }
  EXPECT_EQ(guest::load_u32(base, kWatched), 0x11223344u);
  EXPECT_EQ(hits, 1);
  ASSERT_EQ(writers.size(), 1u);
  EXPECT_EQ(writers.begin()->first.slot, 0);
  EXPECT_NE(writers.begin()->first.chain[0], 0u);
  EXPECT_EQ(core_lines("write watch 834D8CB0 writers (300 updates): [").size(), 1u);
}

#endif

}  // namespace
}  // namespace velra::test
