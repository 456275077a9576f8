// A resource whose archive entry never opens: a queued read of it ends the
// title through the damaged-disc screen, after a log line that names the
// entry and its archive's file, so that no wait for it (on the load itself or
// on the asset manager's busy byte) goes on for ever; the synchronous loads
// keep answering their failure result.
#include <functional>
#include <string>

#include "asset_streaming_fixture.h"
#include "orun/kernel/fiber.h"
#include "orun/kernel/kernel_state.h"
#include "platform/crt/crt.h"
#include "support/loaded_2d_slots.h"

namespace velra::test {
namespace {

constexpr uint16_t kId = 9;
constexpr uint32_t kBuffer = 0x40100000;
constexpr uint32_t kSizeWord = 0x40300000;
constexpr uint32_t kSchedulerWord = 0x834A3254;
constexpr uint32_t kTaskEntry = kCodeBase + 0x6400;  // test code address of the task's routine

// The damaged-disc screen ends the title; here the end unwinds into the test.
struct TitleEnded {
  int code;
};

// How a task's run ended.
struct TaskRun {
  int frames = 0;         // frames the task waited
  bool returned = false;  // its routine returned
  int end_code = -1;      // the exit code when the title ended
};

class UnopenedEntryTest : public AssetStreamingTest {
 protected:
  // A wait still not over after this many frames would never end.
  static constexpr int kFrameLimit = 2000;

  void SetUp() override {
    AssetStreamingTest::SetUp();
    previous_end_ = crt::set_end_title_handler([](int code) { throw TitleEnded{code}; });
    sm::load_queue(base).read_limit = 1;
    // Every archive reads from "arc:\archive.bin", whose directory lists
    // entries of three sectors; the file itself never opens.
    put_entry_sectors(3);
    disc.source = [](const std::string&) { return std::optional<std::vector<uint8_t>>{}; };
  }
  void TearDown() override {
    crt::set_end_title_handler(previous_end_);
    AssetStreamingTest::TearDown();
  }

  // Resource `id` is entry `entry` of archive `archive`.
  void put_file_entry(uint16_t id, uint8_t archive, uint16_t entry) {
    put_u8(sm::kResourceFileTable + 4 * id, archive);
    put_u16(sm::kResourceFileTable + 4 * id + 2, entry);
  }

  // Runs `routine` as a script task on a fiber of its own while the test's
  // thread plays the main loop: each time the task waits a frame, `frame`
  // runs one frame of the rest of the game. The run is over when the routine
  // returns, when a frame ends the title (the task then stays where it
  // waited, as at the end of the process) or after kFrameLimit frames.
  TaskRun run_task(std::function<void(PPCContext&, uint8_t*)> routine,
                   const std::function<void()>& frame) {
    TaskRun run;
    ctx.r3 = 0;
    oruncrt_ConvertThreadToFiber(ctx, base);
    const uint32_t loop_fiber = guest::r32(ctx.r3);
    fake(kTaskEntry, [&run, &routine, loop_fiber](PPCContext& c, uint8_t* b) {
      routine(c, b);
      run.returned = true;
      c.r3 = loop_fiber;
      oruncrt_SwitchToFiber(c, b);  // never resumed
    });
    ctx.r3 = 0x10000;
    ctx.r4 = kTaskEntry;
    ctx.r5 = 0;
    oruncrt_CreateFiber(ctx, base);
    const uint32_t task_fiber = guest::r32(ctx.r3);
    const uint32_t saved_word = u32(kSchedulerWord);
    put_u32(kSchedulerWord, loop_fiber);
    for (;;) {
      ctx.r3 = task_fiber;
      oruncrt_SwitchToFiber(ctx, base);  // the task runs until it waits or returns
      if (run.returned || run.frames == kFrameLimit) break;
      ++run.frames;
      try {
        frame();
      } catch (const TitleEnded& ended) {
        run.end_code = ended.code;
        break;
      }
    }
    put_u32(kSchedulerWord, saved_word);
    orun::CurrentKernelState().DeleteFiber(task_fiber);
    orun::CurrentKernelState().ConvertFiberToThread();
    return run;
  }
  // One frame of the main loop's timing call: the load pump, then the asset
  // manager's update.
  void frame() {
    sub_82669CF8(ctx, base);
    sub_8266E618(ctx, base);
  }

  bool screen_shown() const { return logged("kernel", "damaged-disc screen"); }
  crt::EndTitleHandler previous_end_;
};

// A script's wait for one load (the 2D layer's waiting load) ends with the
// title in the frame whose pump starts the read; the log names the entry,
// the archive and the file it lives in.
TEST_F(UnopenedEntryTest, AWaitForOneLoadEndsThroughTheDamagedDiscScreen) {
  constexpr uint32_t kSlot = 5, kIds = 0x40200000;
  put_file_entry(kId, 3, 0x102);
  place_2d_slot(base, kSlot, kIds, kId, kBuffer);
  const TaskRun run = run_task(
      [&](PPCContext& c, uint8_t* b) {
        c.r3 = kSlot;
        c.r4 = kBuffer;
        sub_824DBC50(c, b);
      },
      [this] { frame(); });
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.end_code, 1);
  EXPECT_EQ(run.frames, 1);
  EXPECT_TRUE(screen_shown());
  EXPECT_TRUE(logged("sound",
                     "resource 9 cannot be opened: entry 258 of archive 3 (file "
                     "\"arc:\\archive.bin\", 259 entries), given up after 64 attempts"));
  EXPECT_EQ(file_calls(game::streaming::kTraceOpenEntry), 64u);
}

// The start-up loads wait on the asset manager's busy byte while the global
// motion set loads; its files lie in an archive whose directory is not
// loaded, so they never open: the title ends once the set's first read
// starts, instead of the set queueing its files again each frame.
TEST_F(UnopenedEntryTest, AWaitOnTheBusyByteEndsThroughTheDamagedDiscScreen) {
  put_u16(0x82B29EDC, 300);  // motion set 0: files 300 and 301
  put_u16(0x82B29EDE, 301);
  put_file_entry(300, 7, 0x21);
  put_file_entry(301, 7, 0x22);
  put_u32(game::streaming::kArchiveTable + 4 * 7, 0);
  const TaskRun run =
      run_task([](PPCContext& c, uint8_t* b) { sub_8266ECC0(c, b); }, [this] { frame(); });
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.end_code, 1);
  EXPECT_EQ(run.frames, 2);  // the set queues its files in the first frame
  EXPECT_TRUE(screen_shown());
  EXPECT_TRUE(logged("sound",
                     "resource 300 cannot be opened: entry 33 of archive 7 (no "
                     "directory loaded), given up after 64 attempts"));
}

// The synchronous loads keep their failure answers, which their callers
// handle: no screen, the load into new memory gives 0 and its size word 0,
// the load into a buffer -1 once its own reads keep ending without data.
TEST_F(UnopenedEntryTest, TheSynchronousLoadsAnswerTheirFailureWithoutTheScreen) {
  put_file_entry(kId, 3, 0x102);
  put_u32(kSizeWord, 0x1234);
  EXPECT_EQ(call(sub_8266A8F0, kId, kSizeWord), 0u);
  EXPECT_EQ(u32(kSizeWord), 0u);
  EXPECT_EQ(call(sub_82669F88, kId, kBuffer, 0), 0xFFFFFFFFu);
  EXPECT_EQ(request(0).state, sm::kRequestFree);
  EXPECT_FALSE(screen_shown());
  EXPECT_FALSE(logged("sound", "cannot be opened"));
  // A queued read that the synchronous load's pump starts for another
  // resource is a queued read like any other.
  put_file_entry(kId + 1, 3, 0x101);
  EXPECT_EQ(call(sub_82669FF8, kId + 1, kBuffer + 0x10000, 5, 0), 0u);
  bool ended = false;
  try {
    call(sub_82669F88, kId, kBuffer, 0);
  } catch (const TitleEnded&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(logged("sound", "resource 10 cannot be opened: entry 257 of archive 3"));
}

}  // namespace
}  // namespace velra::test
