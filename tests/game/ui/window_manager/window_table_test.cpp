// The window table: open requests with and without delay, the animation
// step's states, hold modes and callbacks, the operations by slot and the
// window-eased 16-bit value.
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

constexpr uint32_t kId = 7;
constexpr uint32_t kSlot = 12;
constexpr uint32_t kOpenFn = 0x82500000;
constexpr uint32_t kUpdateFn = 0x82500010;
constexpr uint32_t kCloseFn = 0x82500020;
constexpr uint32_t kArgument = 0x83E00100;

class UiWindowTableTest : public GameTest {
 protected:
  uint32_t record = kWindows + 20 * kId;
  uint32_t callbacks = kWindowCallbacks + 20 * kId;
  std::vector<std::string> calls;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kRestProgress, 0.0f);
    put_f32(kFullProgress, 1.0f);
    auto log = [this](const char* what) {
      return [this, what](PPCContext& c, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(c.r3), record);
        EXPECT_EQ(static_cast<uint32_t>(c.r4), kArgument);
        calls.push_back(what);
        c.r3 = 1;
      };
    };
    fake(kOpenFn, log("open"));
    fake(kUpdateFn, log("update"));
    fake(kCloseFn, log("close"));
    put_u32(callbacks + 0, kOpenFn);
    put_u32(callbacks + 4, kUpdateFn);
    put_u32(callbacks + 8, kCloseFn);
    put_u32(callbacks + 12, kArgument);
    put_u32(callbacks + 16, 0);
    // The curve's end pair: the progress shows the counter over the frames.
    put_f32(kCurveTable, 0.0f);
    put_f32(kCurveTable + 4, 0.5f);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void open(int32_t frames, int32_t delay) {
    ctx.r3 = record;
    ctx.r4 = callbacks;
    ctx.r5 = static_cast<uint64_t>(int64_t{frames});
    ctx.r6 = static_cast<uint64_t>(int64_t{delay});
    sub_824C4128(ctx, base);
  }
  void step() {
    ctx.r3 = record;
    ctx.r4 = callbacks;
    sub_824C4450(ctx, base);
  }
  uint32_t state() const { return u32(record); }
  int32_t counter() const { return static_cast<int32_t>(u32(record + 8)); }
};

TEST_F(UiWindowTableTest, OpenWithoutDelayCallsOpenInsideTheRequest) {
  put_u32(record, kWindowClosed);
  fake(kOpenFn, [this](PPCContext& c, uint8_t*) {
    // The callback runs before frames, counter and progress are set.
    EXPECT_EQ(u32(record), kWindowOpening);
    EXPECT_EQ(u16(record + 14), 0x1234);
    calls.push_back("open");
    c.r3 = 1;
  });
  put_u16(record + 14, 0x1234);
  open(0, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"open"});
  EXPECT_EQ(state(), kWindowOpening);
  EXPECT_EQ(counter(), 1);
  EXPECT_EQ(u16(record + 14), 0);

  step();
  EXPECT_EQ(f32(record + 16), 0.5f);  // no frames: the curve's far end
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "update"}));
  EXPECT_EQ(state(), kWindowOpen);
  EXPECT_EQ(u16(record + 14), 0xFFFF);
  EXPECT_EQ(counter(), 1);  // reset to 0, then counted
  step();
  EXPECT_EQ(f32(record + 16), 1.0f);
}

TEST_F(UiWindowTableTest, DelayThreeOpensOnTheFourthStep) {
  open(2, 3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(state(), kWindowOpenDelay);
  EXPECT_EQ(u16(record + 12), 4);
  for (int i = 0; i < 3; ++i) {
    step();
    EXPECT_EQ(state(), kWindowOpenDelay);
  }
  EXPECT_TRUE(calls.empty());
  step();
  EXPECT_EQ(calls, std::vector<std::string>{"open"});
  EXPECT_EQ(state(), kWindowOpening);
  EXPECT_EQ(f32(record + 16), 0.0f);
  step();
  EXPECT_EQ(f32(record + 16), 0.25f);  // counter 1 of 2 frames
  step();
  EXPECT_EQ(f32(record + 16), 0.5f);  // counter 2 of 2
  EXPECT_EQ(state(), kWindowOpen);
}

TEST_F(UiWindowTableTest, ClosingStatesAndHoldModes) {
  // A closing whose frames field reads 0xFFFF never completes.
  put_u32(record, kWindowClosing);
  put_u16(record + 14, 0xFFFF);
  for (int i = 0; i < 40; ++i) step();
  EXPECT_EQ(state(), kWindowClosing);
  EXPECT_EQ(counter(), 40);

  // A closing delay calls the close callback once the delay has run.
  calls.clear();
  put_u32(record, kWindowCloseDelay);
  put_u32(record + 8, 1);
  put_u16(record + 12, 2);
  put_u16(record + 14, 1);
  step();
  EXPECT_EQ(calls, std::vector<std::string>{"update"});
  step();
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "update", "close"}));
  EXPECT_EQ(state(), kWindowClosing);
  step();
  EXPECT_EQ(state(), kWindowClosed);

  // Hold -1 follows the pause byte: paused, state, counter and previous
  // state stay but the update callback still runs.
  put_u32(callbacks + 16, 0xFFFFFFFF);
  put_u8(kPauseByte, 1);
  put_u32(record, kWindowOpening);
  put_u32(record + 4, 9);
  put_u32(record + 8, 5);
  put_u16(record + 14, 3);
  calls.clear();
  step();
  step();
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "update"}));
  EXPECT_EQ(state(), kWindowOpening);
  EXPECT_EQ(counter(), 5);
  EXPECT_EQ(u32(record + 4), 9u);
  put_u8(kPauseByte, 0);
  step();
  EXPECT_EQ(state(), kWindowOpen);
  EXPECT_EQ(u32(record + 4), kWindowOpening);

  // Any other hold value holds; a 0 update callback is none.
  put_u32(callbacks + 16, 2);
  put_u32(callbacks + 4, 0);
  calls.clear();
  step();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(counter(), 1);
}

TEST_F(UiWindowTableTest, SlotOperationsAndRegistration) {
  for (uint32_t s = 0; s < 34; ++s) put_u8(kSlotMap + s, 0xFF);
  put_bytes(0x83E00000, {0x82, 0x50, 0x00, 0x00, 0x82, 0x50, 0x00, 0x10, 0,    0,
                         0,    0,    0x83, 0xE0, 0x01, 0x00, 0xEE, 0xEE, 0xEE, 0xEE});
  put_u32(callbacks + 16, 0);
  put_u32(record, kWindowAbsent);
  put_f32(record + 16, 0.75f);
  ctx.r3 = 0x83E00000;
  ctx.r4 = kSlot;
  ctx.r5 = kId;
  sub_824C43C8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u8(kSlotMap + kSlot), kId);
  EXPECT_EQ(state(), kWindowClosed);
  EXPECT_EQ(u32(record + 4), kWindowClosed);
  EXPECT_EQ(f32(record + 16), 0.0f);
  EXPECT_EQ(u32(callbacks + 8), 0u);
  EXPECT_EQ(u32(callbacks + 16), 0u);  // only 16 bytes copied

  // Slots of 34 or more are not registered and are unbound.
  ctx.r3 = 0x83E00000;
  ctx.r4 = 40;
  ctx.r5 = 3;
  sub_824C43C8(ctx, base);
  EXPECT_EQ(u32(kWindows + 60), 0u);

  struct Case {
    const char* what;
    uint32_t slot;
    uint32_t state;
    uint64_t close_now, open_by_slot;
  } cases[] = {
      {"unbound slot", 3, kWindowClosed, 6, 0},
      {"slot past the map", 40, kWindowClosed, 6, 0},
      {"absent window", kSlot, kWindowAbsent, 0, 0},
      {"open window", kSlot, kWindowOpen, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(record, c.state);
    put_u32(record + 8, 4);
    put_f32(record + 16, 1.0f);
    ctx.r3 = c.slot;
    sub_824C4368(ctx, base);
    EXPECT_EQ(ctx.r3, c.close_now);
    EXPECT_EQ(state(), c.close_now == 1 ? kWindowClosed : c.state);
    EXPECT_EQ(f32(record + 16), c.close_now == 1 ? 0.0f : 1.0f);
    EXPECT_EQ(counter(), 4);

    put_u32(record, c.state);
    ctx.r3 = c.slot;
    ctx.r4 = 6;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
    EXPECT_EQ(ctx.r3, c.open_by_slot);
    EXPECT_EQ(state(), c.open_by_slot == 1 ? kWindowOpening : c.state);
  }
}

TEST_F(UiWindowTableTest, EasedValueFollowsTheState) {
  constexpr uint32_t kPair = 0x83E00200;
  constexpr uint32_t kOut = 0x83E00210;
  put_u16(kPair, static_cast<uint16_t>(-40));
  put_u16(kPair + 2, 200);
  // Frame 3 of 8 of the ease-out cubic: 1 - (5/8)^3 = 0.755859375 of the way,
  // rounded half away from zero.
  put_f32(0x820BD90C, 0.5f);
  put_u32(record + 8, 3);
  put_u16(record + 14, 8);
  for (uint32_t s : {0u, 3u, 5u, 6u}) {
    put_u32(record, s);
    put_u16(kOut, 0xABCD);
    ctx.r3 = record;
    ctx.r4 = kPair;
    ctx.r5 = kOut;
    sub_824C4698(ctx, base);
    EXPECT_EQ(u16(kOut), 0xABCD) << "state " << s;
  }
  // Opening eases from -40 to 200 (141.4), closing from 200 to -40 (18.6).
  uint16_t want[] = {141, 200, 19};
  uint32_t states[] = {kWindowOpening, kWindowOpen, kWindowClosing};
  for (int i = 0; i < 3; ++i) {
    put_u32(record, states[i]);
    ctx.r3 = record;
    ctx.r4 = kPair;
    ctx.r5 = kOut;
    sub_824C4698(ctx, base);
    EXPECT_EQ(u16(kOut), want[i]);
  }
}

}  // namespace
}  // namespace velra::test
