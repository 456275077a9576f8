// The view settings copied into the game state and back, and the frame-by-
// frame waits for the storage work, inside a task of the scheduler.
#include <numbers>

#include "core/main_loop/main_loop_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kState = 0x83986D98;
constexpr uint32_t kSettings = 0x82E25DD8;

class ViewSettingsTest : public MainLoopTest {
 protected:
  // Blocks handed to the graphics library's free since the log was cleared.
  static std::vector<uint64_t> freed_blocks() {
    std::vector<uint64_t> blocks;
    for (const auto& call : platform::d3d::CallLog().records("GraphicsFree"))
      blocks.push_back(call.args[0]);
    return blocks;
  }
};

TEST_F(ViewSettingsTest, SaveAndRestoreRoundTripWithStorageIdle) {
  const uint32_t words[] = {0x24, 0x14, 0x88, 0x60, 0x54, 0x28, 0x18};
  for (uint32_t i = 0; i < 7; ++i) put_u32(kSettings + words[i], 0x1100 + 0x11 * (i + 1));
  put_f32(kSettings + 0xA4, 2.5f);
  put_f32(0x8343780C, -4.0f);
  put_u32(kSettings + 0x9C, 5);
  put_u32(0x82E95C64, 0x82D30000);
  put_u32(0x82D30000 + 36, 1);  // storage in use, already idle
  put_u32(0x82E1D360, 7);
  answer = [](uint32_t, PPCContext&, uint8_t*) {};
  sub_82502408(ctx, base);
  EXPECT_EQ(u8(kState + 0x35D0), 0x11);
  EXPECT_EQ(u8(kState + 0x35DD), 0x77);
  EXPECT_EQ(f32(kState + 0x35D8), -4.0f);
  EXPECT_EQ(f32(kState + 0x35E0), 2.5f);
  EXPECT_EQ(u32(kSettings + 0x9C), 0u);

  for (uint32_t w : words) put_u32(kSettings + w, 0xFFFFFFFF);
  put_u16(kState + 0x35D6, 0x1234);
  put_u32(0x83296DA8, 0x40001000);
  platform::d3d::CallLog().clear();
  sub_82502230(ctx, base);
  EXPECT_EQ(freed_blocks(), std::vector<uint64_t>{0x40001000});
  // The album storage context was (re)opened: its file step reads 1.
  EXPECT_EQ(u32(0x83983C5C), 1u) << "no open handle: the next profile operation is started";
  EXPECT_EQ(u32(0x83296DA8), 0u);
  EXPECT_EQ(u32(0x83296D9C), 1u);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(u32(kSettings + words[i]), 0x11u * (i + 1)) << i;
  EXPECT_EQ(f32(0x82D791E4), 4660.0f);
  EXPECT_EQ(u32(0x83983E74), 1u);
}

// The two routines inside a task of their own, driven pass by pass by the
// task scheduler: `step` runs on the scheduler's side after each pass.
class ViewSettingsTaskTest : public ViewSettingsTest {
 protected:
  static constexpr uint32_t kEntry = 0x82A79300;
  static constexpr uint32_t kTaskId = 20;
  static constexpr uint32_t kSaveData = 0x82D30000;
  static constexpr uint32_t kOpState = 0x82E1D360;
  static constexpr uint32_t kOpHandle = 0x82E1D0E8;
  static constexpr uint32_t kListCount = 0x82E1CF94;  // cleared by the close of an open operation
  static constexpr uint32_t kWorkBusy = 0x83296CA0;
  static constexpr uint32_t kWorkBuffer = 0x83296DA8;

  void SetUp() override {
    ViewSettingsTest::SetUp();
    put_u32(0x82E95C64, kSaveData);
    answer = [](uint32_t, PPCContext&, uint8_t*) {};
  }
  void storage(bool in_use, uint32_t state) {
    put_u32(kSaveData + 36, in_use ? 1 : 0);
    put_u32(kOpState, state);
  }
  // Runs `routine` in the task for at most `passes` scheduler passes; returns
  // the pass in which it returned (-1 when it did not).
  int run(void (*routine)(PPCContext&, uint8_t*), int passes, std::function<void(int)> step = {}) {
    std::atomic<bool> finished{false};
    fake(kEntry, std::function<void(PPCContext&, uint8_t*)>([&](PPCContext& c, uint8_t* b) {
           routine(c, b);
           finished = true;
           for (;;) wait_frames(c, b, 1);
         }));
    int finished_in = -1;
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      make_scheduler_fiber(c, b);
      create_task(c, b, kTaskId, kEntry);
      for (int pass = 0; pass < passes && finished_in < 0; ++pass) {
        sub_8258CC00(c, b);
        if (finished) finished_in = pass;
        if (step) step(pass);
      }
      c.r3 = kTaskId;
      sub_8258CE60(c, b);
    });
    return finished_in;
  }
};

TEST_F(ViewSettingsTaskTest, SaveWithStorageIdlePassesNoFrameAndStillClosesTheOperation) {
  storage(true, 7);
  put_u32(kOpHandle, 1);
  put_u32(kListCount, 3);
  put_u32(0x83296D9C, 5);
  put_u32(kSettings + 0x24, 0x42);
  EXPECT_EQ(run(sub_82502408, 3), 0);
  EXPECT_EQ(u32(kListCount), 0u) << "the operation is closed";
  EXPECT_EQ(u32(0x83296D9C), 0u);
  EXPECT_EQ(u8(kState + 0x35D0), 0x42);
  EXPECT_EQ(u32(velra::game::kGameFlowFrameCounter.address), 0u);
}

TEST_F(ViewSettingsTaskTest, SaveWaitsFrameByFrameForTheStorageOperation) {
  storage(true, 3);
  put_u32(kOpHandle, 1);
  put_u32(kListCount, 3);
  put_u32(0x83296D9C, 5);
  put_u32(kSettings + 0x24, 0x42);
  put_u32(kSettings + 0x9C, 9);
  const int finished = run(sub_82502408, 8, [&](int pass) {
    if (pass < 4) {
      EXPECT_EQ(u32(0x83296D9C), 0u) << pass;
      EXPECT_EQ(u8(kState + 0x35D0), 0) << "nothing copied while waiting, pass " << pass;
      EXPECT_EQ(u32(kSettings + 0x9C), 9u) << pass;
      EXPECT_EQ(u32(kListCount), 3u) << "not closed while busy, pass " << pass;
    }
    if (pass == 3) put_u32(kOpState, 7);
  });
  EXPECT_EQ(finished, 4);
  EXPECT_EQ(u32(kListCount), 0u);
  EXPECT_EQ(u8(kState + 0x35D0), 0x42);
  EXPECT_EQ(u32(kSettings + 0x9C), 0u);
  EXPECT_EQ(u32(velra::game::kGameFlowFrameCounter.address), 0u) << "these waits are not counted";
}

TEST_F(ViewSettingsTaskTest, RestoreWaitsForTheWorkBlockThenForTheOperation) {
  storage(true, 3);
  put_u32(kOpHandle, 1);
  put_u32(kListCount, 3);
  put_u32(kWorkBusy, 1);
  put_u32(kWorkBuffer, 0x40002000);
  put_u8(kState + 0x35D0, 0x5A);
  put_u32(kSettings + 0x24, 0xFFFFFFFF);
  platform::d3d::CallLog().clear();
  const int finished = run(sub_82502230, 10, [&](int pass) {
    if (pass < 5) {
      EXPECT_EQ(u32(kSettings + 0x24), 0xFFFFFFFFu) << pass;
      EXPECT_EQ(u32(kWorkBuffer), 0x40002000u) << pass;
      EXPECT_EQ(u32(kListCount), 3u) << pass;
      EXPECT_TRUE(freed_blocks().empty()) << pass;
    }
    if (pass == 1) put_u32(kOpState, 7);  // idle early: the busy work block still holds the task
    if (pass == 2) put_u32(kOpState, 3);
    if (pass == 2) put_u32(kWorkBusy, 0);
    if (pass == 4) put_u32(kOpState, 7);
  });
  EXPECT_EQ(finished, 5);
  EXPECT_EQ(u32(kListCount), 0u);
  EXPECT_EQ(freed_blocks(), std::vector<uint64_t>{0x40002000});
  EXPECT_EQ(u32(kWorkBuffer), 0u);
  EXPECT_EQ(u32(0x83296D9C), 1u);
  EXPECT_EQ(u32(0x83983C5C), 0u) << "an open handle: no further operation";
  EXPECT_EQ(u32(kSettings + 0x24), 0x5Au);
  EXPECT_EQ(u32(velra::game::kGameFlowFrameCounter.address), 0u);
}

TEST_F(ViewSettingsTaskTest, WithoutStorageInUseTheSettingsAreCopiedAndTheWorkBlockLeftAlone) {
  storage(false, 3);  // an operation that never goes idle is not waited for
  put_u32(0x83296D9C, 5);
  put_u32(kWorkBuffer, 0x40002000);
  put_u32(0x83296D30, 6);
  put_u32(kSettings + 0x24, 0x42);
  EXPECT_EQ(run(sub_82502408, 3), 0);
  EXPECT_EQ(u8(kState + 0x35D0), 0x42);
  platform::d3d::CallLog().clear();
  put_u32(kSettings + 0x24, 0);
  EXPECT_EQ(run(sub_82502230, 3), 0);
  EXPECT_EQ(u32(kSettings + 0x24), 0x42u);
  EXPECT_EQ(u32(0x83296D9C), 5u);
  EXPECT_EQ(u32(kWorkBuffer), 0x40002000u);
  EXPECT_EQ(u32(0x83296D30), 6u);
  EXPECT_TRUE(freed_blocks().empty());
  EXPECT_EQ(u32(0x83983C5C), 0u);
}

TEST_F(ViewSettingsTaskTest, ProjectionScaleKeepsItsLow16BitsAndComesBackAsAFloat) {
  storage(false, 7);
  // Scale = K2 / tan(K1 x fov) x K1 with K1 = 1 and tan(fov) = 1.
  put_f32(0x820BD90C, 1.0f);
  put_f32(0x821CE4C8, 70000.0f);
  put_f32(0x839BC2C0, static_cast<float>(std::numbers::pi / 4));
  sub_82502408(ctx, base);
  ASSERT_EQ(u32(0x834A369C), 70000u);
  EXPECT_EQ(u16(kState + 0x35D6), 70000u & 0xFFFF);
  put_u32(0x834A369C, 123);
  sub_82502230(ctx, base);
  EXPECT_EQ(f32(0x82D791E4), static_cast<float>(70000u & 0xFFFF));
  EXPECT_EQ(u32(0x834A369C), 123u) << "the scale word itself is not restored";
}

}  // namespace
}  // namespace velra::test
