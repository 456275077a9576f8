// Location commands: the override, the gate of the follow-up and the wait
// for a location.
#include "handler_fixture.h"
#include "task_frames.h"

namespace velra::test {
namespace {

class LocationCommandTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    put_u8(kThread + 388, 0xFF);
  }
  // Runs the handler as a task whose waits see every busy location slot
  // finish loading its location in the first frame they wait. The frames waited.
  int run_loading_locations(void (*handler)(PPCContext&, uint8_t*)) {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] {
          for (uint32_t slot = 0; slot < 2; ++slot) {
            const uint32_t at = kLocationSlots + 16 * slot;
            if (u8(at) == 0xFF) continue;
            put_u8(at, 0xFF);
            put_u8(at + 3, u8(at + 2));
          }
        });
    run(handler);
    return task.frames;
  }
  static constexpr uint32_t kLocationSlots = 0x8394743C;
};

TEST_F(LocationCommandTest, RequestAndMakeCurrentTakeTheOverride) {
  for (auto [forced, id] : {std::pair{0xFF, 9u}, std::pair{3, 3u}}) {
    SCOPED_TRACE(id);
    calls.clear();
    put_u8(kThread + 388, static_cast<uint8_t>(forced));
    command(100, {0x0101, 0x0209});
    run(sub_824BC000);
    // Location slot 1 asks for the location, with priority 0.
    constexpr uint32_t kSlot1 = 0x8394743C + 16;
    EXPECT_EQ(u8(kSlot1), 0);
    EXPECT_EQ(u8(kSlot1 + 1), 0);
    EXPECT_EQ(u8(kSlot1 + 2), id);
    expect_completed(3);

    put_u32(0x82E2DD28, 0);
    put_u8(0x833B745F, 0);
    command(101, {0x0209, 0});
    EXPECT_EQ(run_loading_locations(sub_824BC0D8), 1) << "making it current waits for the load";
    EXPECT_EQ(u8(0x833B745F), 1) << "the slot loading the location became current";
    EXPECT_EQ(u8(0x833B851C + 1), id);
    EXPECT_EQ(u32(0x82E2DD28), 1u) << "the scene refresh ran";
    expect_completed(3);
  }
}

TEST_F(LocationCommandTest, FollowUpNeedsTheSoundBitAndANonZeroOperand) {
  struct Case {
    uint16_t options, op2;
    bool follows;
  } cases[] = {{0x02F7, 1, true}, {0x02F7, 0, false}, {0x02F6, 1, false}};
  // Location 4 has a group 5 bank; group 5 searches no slot, so the
  // follow-up requests the bank (into slot 11) and has no slot to wait for.
  constexpr uint32_t kSlot11 = 0x8394745C + 24 * 11;
  put_u16(0x82B20F70 + 4 * 4, 0x0123);
  put_bytes(0x82B2151C + 3 * 5, {10, 0, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.options << " " << c.op2);
    calls.clear();
    put_bytes(kSlot11, {0xFF, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    put_u16(kThread + 8, c.options);
    put_u32(0x82E2DD28, 0);
    command(101, {4, c.op2});
    run_loading_locations(sub_824BC0D8);
    EXPECT_EQ(u8(kSlot11 + 3), c.follows ? 5 : 0xFF) << "requested group";
    EXPECT_EQ(u16(kSlot11 + 6), c.follows ? 4 : 0xFFFF) << "requested key";
    EXPECT_EQ(u8(kSlot11 + 2), c.follows ? 30 : 0) << "the follow-up's tag";
    EXPECT_EQ(u32(0x82E2DD28), 1u) << "the scene refresh ran";
  }
}

TEST_F(LocationCommandTest, ReleaseOnlyAnEntryThatHoldsTheLocation) {
  // Slot 1 holds location 7 idle, or is still loading with 7 as its last one.
  constexpr uint32_t kSlot1 = 0x8394743C + 16;
  for (auto [state, releases] : {std::pair{uint8_t{3}, false}, std::pair{uint8_t{0xFF}, true}}) {
    put_bytes(kSlot1, {state, 0, 7, 7});
    command(102, {0x0307});
    run(sub_824BC188);
    EXPECT_EQ(u8(kSlot1), releases ? 0xFF : 3);
    EXPECT_EQ(u8(kSlot1 + 3), releases ? 0xFF : 7) << "only the idle holder is unloaded";
    expect_completed(2);
  }
}

TEST_F(LocationCommandTest, WaitForLocationCompletesOnTheCurrentEntrysLocation) {
  put_u8(0x833B745F, 1);
  put_bytes(0x833B851C, {5, 4});
  command(103, {5});
  run(sub_824BC228);
  EXPECT_EQ(u8(kThread + 1), 1);
  EXPECT_EQ(u32(kThread + 52), kScript);

  put_u8(kThread + 1, 0);
  put_u8(0x833B851D, 5);
  run(sub_824BC228);
  expect_completed(2);

  put_u8(0x833B851D, 0xFF);
  command(103, {0xFFFF});  // -1 never matches a location byte
  run(sub_824BC228);
  EXPECT_EQ(u8(kThread + 1), 1);
}

}  // namespace
}  // namespace velra::test
