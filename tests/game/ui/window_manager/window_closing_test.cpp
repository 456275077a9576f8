// Closing of UI windows: immediate, animated and delayed closes, the states
// that refuse a close, and the close by slot with its slot-27 wrapper.
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

// Checks the closing half of a window's life on a single window record. close() starts a close
// with a length and a delay in frames, and step() runs one frame of the window's update, which
// moves the record through its delay and closing states. The close callback is a fake that counts
// its calls, so the tests can tell when it runs as well as where the state ends up. The last tests
// reach the same window through the slot map.
constexpr uint32_t kId = 9;
// Differs from the window number, so using a slot directly as a window would miss the record.
constexpr uint32_t kSlot = 14;
constexpr uint32_t kCloseFn = 0x82500100;
constexpr uint32_t kUpdateFn = 0x82500110;
constexpr uint32_t kArgument = 0x83E00300;

class WindowClosingTest : public GameTest {
 protected:
  // The record holds the state in word 0, the frame counter in word 8, the delay in the half word
  // at 12 and the animation length in the half word at 14.
  uint32_t record = window_address(kId);
  uint32_t callbacks = callbacks_address(kId);
  int close_calls = 0;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kRestProgress, 0.0f);
    put_f32(kFullProgress, 1.0f);
    fake(kCloseFn, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(static_cast<uint32_t>(c.r3), record);
      EXPECT_EQ(static_cast<uint32_t>(c.r4), kArgument);
      ++close_calls;
    });
    fake(kUpdateFn, [this](PPCContext& c, uint8_t*) { c.r3 = close_calls >= 0 ? 1 : 0; });
    put_u32(callbacks + 4, kUpdateFn);
    put_u32(callbacks + 8, kCloseFn);
    put_u32(callbacks + 12, kArgument);
    put_u8(kSlotMap + kSlot, kId);
    // Unbuilt routines reached on the way return 0.5 in f1.
    game::set_unbuilt_observer([](uint32_t, PPCContext& c, uint8_t*) { c.f1 = 0.5; });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void close(int32_t frames, int32_t delay) {
    ctx.r3 = record;
    ctx.r4 = callbacks;
    ctx.r5 = guest::sign_extend(frames);
    ctx.r6 = guest::sign_extend(delay);
    sub_824C41A0(ctx, base);
  }
  void step() {
    ctx.r3 = record;
    ctx.r4 = callbacks;
    sub_824C4450(ctx, base);
  }
  uint32_t state() const { return u32(record); }
};

TEST_F(WindowClosingTest, ImmediateAndAnimatedCloses) {
  // A length of zero or less closes at once, a positive one starts the animation. The callback
  // runs immediately either way, as there is no delay.
  struct Case {
    uint32_t from;
    int32_t frames;
    uint32_t state;
    uint16_t length;
  } cases[] = {
      {kWindowOpen, 0, kWindowClosed, 0},
      {kWindowOpen, 10, kWindowClosing, 10},
      {kWindowOpening, -2, kWindowClosed, 0xFFFE},  // low 16 bits kept
      {kWindowOpenDelay, 6, kWindowClosing, 6},     // an open still waiting is closed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    close_calls = 0;
    put_u32(record, c.from);
    // Stale delay and counter values, which the close must replace with 0 and 1.
    put_u16(record + 12, 9);
    put_u32(record + 8, 77);
    close(c.frames, 0);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(close_calls, 1);
    EXPECT_EQ(u16(record + 12), 0);
    EXPECT_EQ(u16(record + 14), c.length);
    EXPECT_EQ(u32(record + 8), 1u);
  }
  // The animated close ends in state 5 after its ten frames.
  put_u32(record, kWindowOpen);
  close(10, 0);
  // The counter starts at 1, so after nine steps the window is still closing and the tenth step
  // ends it.
  for (int frame = 0; frame < 9; ++frame) step();
  EXPECT_EQ(state(), kWindowClosing);
  step();
  EXPECT_EQ(state(), kWindowClosed);
}

TEST_F(WindowClosingTest, DelayedCloseRunsTheCallbackWhenTheDelayHasPassed) {
  put_u32(record, kWindowOpen);
  close(5, 3);
  EXPECT_EQ(state(), kWindowCloseDelay);
  // The delay is stored plus one because the counter starts at 1, not 0.
  EXPECT_EQ(u16(record + 12), 4);
  EXPECT_EQ(u16(record + 14), 5);
  EXPECT_EQ(close_calls, 0);
  for (int frame = 0; frame < 3; ++frame) step();  // counter 1, 2, 3 -> 4
  EXPECT_EQ(close_calls, 0);
  EXPECT_EQ(state(), kWindowCloseDelay);
  // The counter now equals the stored 4: the callback runs and the animation begins.
  step();
  EXPECT_EQ(close_calls, 1);
  EXPECT_EQ(state(), kWindowClosing);
}

TEST_F(WindowClosingTest, ClosingOrClosedWindowsIgnoreASecondClose) {
  // A close that is still waiting counts as closing too, so a second request can neither shorten
  // its delay nor change its length.
  for (uint32_t from = kWindowCloseDelay; from <= kWindowAbsent; ++from) {
    SCOPED_TRACE(from);
    put_u32(record, from);
    put_u32(record + 8, 7);
    put_u16(record + 12, 2);
    put_u16(record + 14, 3);
    close(20, 0);
    close(0, 4);
    EXPECT_EQ(state(), from);
    EXPECT_EQ(u32(record + 8), 7u);
    EXPECT_EQ(u16(record + 12), 2);
    EXPECT_EQ(u16(record + 14), 3);
  }
  EXPECT_EQ(close_calls, 0);
}

TEST_F(WindowClosingTest, CloseBySlot) {
  put_u32(record, kWindowOpen);
  ctx.r3 = kSlot;
  ctx.r4 = 8;
  sub_824C42E0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(state(), kWindowClosing);
  EXPECT_EQ(u16(record + 14), 8);
  // No delay is passed by slot, so the callback has already run.
  EXPECT_EQ(close_calls, 1);

  put_u32(record, kWindowAbsent);
  ctx.r3 = kSlot;
  ctx.r4 = 8;
  sub_824C42E0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(state(), kWindowAbsent);

  put_u8(kSlotMap + kSlot, kNoWindow);
  ctx.r3 = kSlot;
  sub_824C42E0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  // Still the one call from the first close: neither an absent window nor an unbound slot reaches
  // the callback.
  EXPECT_EQ(close_calls, 1);
}

TEST_F(WindowClosingTest, SlotTwentySevenWrapper) {
  put_u8(kSlotMap + 27, kId);
  put_u32(record, kWindowOpen);
  // The wrapper takes only the length, in r3 where the general routine expects the slot, and
  // passes its result on.
  ctx.r3 = 8;
  sub_824C79D8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(state(), kWindowClosing);
  EXPECT_EQ(u16(record + 14), 8);
  put_u8(kSlotMap + 27, kNoWindow);
  ctx.r3 = 8;
  sub_824C79D8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace
}  // namespace velra::test
