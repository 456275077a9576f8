// The model control commands: channels, enabled parameters, stamped values,
// the second stamp, and commands whose actor or slot is out of range.
#include "game_test.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {
namespace {

namespace fe = velra::game::front_end;

constexpr uint32_t kThread = fe::kLiveScriptThread;
constexpr uint32_t kCommand = 0x83E10000;
constexpr uint32_t kRecords = 0x833A10D0;
constexpr uint32_t kFrameCounter = 0x833B8DE4;

class ModelControlCommandsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(fe::kZeroConstant, 0.0f);
    put_f32(fe::kScaleConstant, 0.5f);
    swap_order(false);
    // Characters 0 to 3 stand on model slots 3, 2, 1, 0.
    for (uint32_t c = 0; c < 4; ++c) put_u8(fe::character_state_address(c) + 3, 3 - c);
    put_u32(kFrameCounter, 50);
  }
  void swap_order(bool swapped) {
    const uint8_t straight[4] = {0, 1, 2, 3}, swap[4] = {1, 0, 3, 2};
    put_bytes(fe::kLiveOrderMap, swapped ? swap : straight, 4);
  }
  // Runs `handler` on a three-word command with operands 1 and 2.
  void run(PPCFunc* handler, uint16_t operand1, int16_t operand2) {
    put_u16(kCommand, (3 << 10) | 0x55);
    put_u16(kCommand + 2, operand1);
    put_u16(kCommand + 4, static_cast<uint16_t>(operand2));
    put_u32(kThread + 52, kCommand);
    put_f32(kThread + 32, 9.0f);
    ctx.r3 = kThread;
    handler(ctx, base);
    EXPECT_EQ(u32(kThread + 52), kCommand + 6);
    EXPECT_EQ(f32(kThread + 32), 0.0f);
  }
  static uint32_t record(uint32_t slot) { return kRecords + 384 * slot; }
};

TEST_F(ModelControlCommandsTest, ChannelsTakeTheValueAndModeOnlyForOne) {
  for (const auto& [value, mode] :
       {std::pair<int16_t, uint32_t>{1, 0x7FFFFFFF}, {0, 0}, {2, 0}, {-1, 0}}) {
    run(sub_824BB270, 0x0100, value);  // actor 0 (the high byte is not read): model slot 3
    for (uint32_t channel : {100u, 212u, 324u}) {
      EXPECT_EQ(u32(record(3) + channel), mode) << value;
      EXPECT_EQ(u32(record(3) + channel + 4), static_cast<uint32_t>(int32_t{value})) << value;
    }
    EXPECT_EQ(u32(record(3) + 356), 50u);
  }
  swap_order(true);
  run(sub_824BB270, 0, 1);  // actor 0 is now character 1: model slot 2
  EXPECT_EQ(u32(record(2) + 100), 0x7FFFFFFFu);
}

TEST_F(ModelControlCommandsTest, ParametersAreEnabledOnlyAboveZero) {
  struct Case {
    PPCFunc* handler;
    uint32_t value_offset, stamp_offset, bit;
  };
  for (const Case& c : {Case{sub_824BB418, 336, 364, 1}, Case{sub_824BB4E0, 340, 368, 2}}) {
    const uint32_t r = record(3);
    put_u32(r + 352, 0);
    run(c.handler, 0, 5);
    EXPECT_EQ(f32(r + c.value_offset), 2.5f);
    EXPECT_EQ(u32(r + 352), c.bit);
    EXPECT_EQ(u32(r + c.stamp_offset), 50u);
    for (int16_t n : {int16_t{0}, int16_t{-4}}) {
      put_u32(r + 352, 0xFFFFFFFF);
      run(c.handler, 0, n);
      EXPECT_EQ(f32(r + c.value_offset), 2.5f) << n;  // kept
      EXPECT_EQ(u32(r + 352), 3u & ~c.bit) << n;      // own bit and all above bit 1 cleared
    }
  }
}

TEST_F(ModelControlCommandsTest, StampedValueKeepsOnlyParametersOfTheSameFrame) {
  const uint32_t r = record(3);
  put_u32(r + 352, 0);
  run(sub_824BB418, 0, 2);
  run(sub_824BB4E0, 0, 2);
  run(sub_824BB340, 0, -3);
  EXPECT_EQ(u32(r + 348), 0xFFFFFFFDu);
  EXPECT_EQ(u32(r + 360), 50u);
  EXPECT_EQ(u32(r + 352), 3u);
  put_u32(kFrameCounter, 51);
  run(sub_824BB418, 0, 2);  // only parameter A is renewed in the new frame
  run(sub_824BB340, 0, 4);
  EXPECT_EQ(u32(r + 352), 1u);
  put_u32(kFrameCounter, 52);
  run(sub_824BB340, 0, 4);
  EXPECT_EQ(u32(r + 352), 0u);
}

TEST_F(ModelControlCommandsTest, SecondStampAddsTheTopBitToTheFrameCounter) {
  for (const auto& [now, stamp] : {std::pair<uint32_t, uint32_t>{5, 0x80000005}, {0x80000001, 1}}) {
    put_u32(kFrameCounter, now);
    run(sub_824BB5A8, 2, 0);  // model slot 2 given directly
    EXPECT_EQ(u32(record(2) + 376), stamp);
  }
}

TEST_F(ModelControlCommandsTest, OutOfRangeActorsAndSlotsCompleteWithoutEffect) {
  const std::vector<uint8_t> before = bytes(kRecords, 384 * 4 + 64);
  put_u8(fe::kLiveOrderMap + 4, 4);
  run(sub_824BB270, 4, 1);  // actor 4 reads the byte after the map: character 4
  put_u8(fe::kLiveOrderMap + 255, 0xFF);
  run(sub_824BB418, 0xFF, 1);    // actor 255: character 255
  run(sub_824BB5A8, 4, 0);       // model slot 4
  run(sub_824BB5A8, 0xFFFF, 0);  // model slot -1
  put_u8(fe::character_state_address(0) + 3, 7);
  run(sub_824BB340, 0, 1);  // character 0 stands on model slot 7
  put_u8(fe::kLiveOrderMap + 1, 9);
  run(sub_824BB4E0, 1, 1);  // actor 1 maps to character 9
  EXPECT_EQ(bytes(kRecords, 384 * 4 + 64), before);
}

}  // namespace
}  // namespace velra::test
