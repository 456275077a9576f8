// Tests of the 2D resource switch: a key in no entry changes nothing, an
// entry without a slot unloads the old one and returns without waiting, the
// slot loaded already is kept, and a new slot is waited for frame by frame.
#include <array>
#include <string>
#include <vector>

#include "../../core/main_loop/main_loop_test.h"
#include "game_test.h"
#include "load_queue_world.h"
#include "loaded_2d_slots.h"
#include "task_frames.h"

namespace velra::test {
namespace {

constexpr uint32_t kKey = 0x83E00000;
constexpr uint32_t kCurrent = 0x83E00004;
constexpr uint32_t kTable = 0x83E00010;
constexpr uint32_t kBuffer = 0x83E10000;
constexpr uint32_t kOldSlot = 5;

class ResourceSwitchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_bytes(kTable, {3, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0});
    put_bytes(kTable + 12, {0xFE, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1});
    put_u32(kCurrent, kOldSlot);
    put_u32(0x82C09888 + 8 * kOldSlot + 4, 0x40001000);  // the old slot's content
  }
  void run(int8_t key, uint32_t count = 2) {
    put_u8(kKey, static_cast<uint8_t>(key));
    ctx.r3 = kKey;
    ctx.r4 = kBuffer;
    ctx.r5 = kCurrent;
    ctx.r6 = kTable;
    ctx.r7 = count;
    sub_8259BE58(ctx, base);
  }
};

TEST_F(ResourceSwitchTest, AKeyInNoEntryChangesNothing) {
  run(4);
  run(-2, 1);  // the matching entry lies past the count
  EXPECT_EQ(u32(kCurrent), kOldSlot);
  EXPECT_EQ(u32(0x82C09888 + 8 * kOldSlot + 4), 0x40001000u);
}

TEST_F(ResourceSwitchTest, AnEntryWithoutASlotUnloadsTheOldOneAndReturns) {
  run(-2);  // signed key byte 0xFE
  EXPECT_EQ(u32(kCurrent), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x82C09888 + 8 * kOldSlot + 4), 0u);
}

TEST_F(ResourceSwitchTest, TheSlotLoadedAlreadyIsKept) {
  constexpr uint32_t kIds = 0x83E00100;
  put_u32(kCurrent, 7);
  put_u32(0x82BFC920 + 4 * 7, 0x83E20000);  // slot 7's registered references
  put_u32(0x83E20000, 0x83E30000);
  set_up_free_load_queue(base);
  // The slot's resource lies loaded in the caller's buffer.
  put_loaded_2d_slot(base, 7, kIds, 0x52A, kBuffer, 0x800);
  // A switch that requested the slot again would wait a frame for it: the
  // frame finishes the queued load so that the wait ends.
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [this] { complete_queued_loads(ctx, base); });
  run(3);
  EXPECT_EQ(task.frames, 0);
  EXPECT_EQ(u32(kCurrent), 7u);
  EXPECT_EQ(u32(0x82C09888 + 8 * 7 + 4), kBuffer);
}

class ResourceSwitchWaitTest : public MainLoopTest {};

TEST_F(ResourceSwitchWaitTest, ANewSlotIsRequestedAndWaitedForOneFrameAtATime) {
  constexpr uint32_t kTask = 11, kEntry = 0x82500000, kSlot = 7, kVariants = 0x83E00100;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, kKey, 0x03000000);
    guest::store_u32(b, kCurrent, 0xFFFFFFFFu);
    guest::copy_to_guest(
        b, kTable, std::array<uint8_t, 12>{3, 0, 0, 0, 0, 0, 0, kSlot, 0, 0, 0, 1}.data(), 12);
    guest::store_u32(b, 0x834A3250, 1);                   // page selector bit 0
    guest::store_u16(b, 0x82C09498 + 12 * kSlot + 2, 2);  // two variants
    guest::store_u32(b, 0x82C09498 + 12 * kSlot + 8, kVariants);
    guest::store_u32(b, kVariants + 4, 0x61B);  // variant 1 is resource 0x61B
    set_up_free_load_queue(b);
    guest::store_u32(b, 0x82BFC920 + 4 * kSlot, 0x83E20000);
    guest::store_u32(b, 0x83E20000, 1);  // a bundle is registered already
    fake(kEntry, [&](PPCContext& t, uint8_t* tb) {
      t.r3 = kKey;
      t.r4 = kBuffer;
      t.r5 = kCurrent;
      t.r6 = kTable;
      t.r7 = 1;
      sub_8259BE58(t, tb);
      mark("ready");
      for (;;) {
        auto& task = game::task(tb, kTask);
        task.wait = 1;
        t.r3 = game::kSchedulerFiber(tb);
        sub_82783210(t, tb);
      }
    });
    make_scheduler_fiber(c, b);
    create_task(c, b, kTask, kEntry);
    // The request stays queued for two frames and has finished by the third.
    std::vector<std::string> queued;
    for (int frame = 0; frame < 5 && position("ready") < 0; ++frame) {
      if (frame == 2) {
        queued = queued_loads(b);
        complete_queued_loads(c, b);
      }
      sub_8258CC00(c, b);
      mark("frame");
    }
    EXPECT_EQ(queued, std::vector<std::string>{fmt::format("queue 61B {:X} 5", kBuffer)});
    EXPECT_EQ(u32(kCurrent), kSlot);
    EXPECT_EQ(guest::load_u16(b, 0x82C09498 + 12 * kSlot), 1u);  // variant from the page bit
    EXPECT_EQ(guest::load_u32(b, 0x82C09888 + 8 * kSlot + 4), kBuffer);
    EXPECT_EQ(count("frame"), 3);  // ready on the third frame's poll
    c.r3 = kTask;
    sub_8258CE60(c, b);
  });
}

}  // namespace
}  // namespace velra::test
