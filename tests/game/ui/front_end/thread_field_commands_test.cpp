// Thread field, switch and global value commands: option bits by the low
// byte, the condition flags, the order map, the timers, the render value
// pair's limit and the global factor.
#include <array>

#include "handler_fixture.h"

namespace velra::test {
namespace {

class ThreadFieldCommandTest : public HandlerFixture {};

TEST_F(ThreadFieldCommandTest, OptionBitCommandsSwitchOnlyTheirBitByTheLowByte) {
  // Each handler owns one bit and must leave the other fifteen alone. Operand 0x00FF on bit 0x0004
  // therefore gives 0x0004, not 0x00FF.
  struct Case {
    PPCFunc* handler;
    uint16_t bit, operand, before, after;
  } cases[] = {
      {sub_824BD920, 0x0001, 0x0100, 0x02F7, 0x02F6},  // only the low byte counts
      {sub_824BD920, 0x0001, 0x0001, 0x02F6, 0x02F7},
      {sub_824BD200, 0x0002, 0x0000, 0x02F7, 0x02F5},
      {sub_824BE510, 0x0004, 0x00FF, 0x0000, 0x0004},
      {sub_824BE490, 0x0008, 0x0000, 0xFFFF, 0xFFF7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    put_u16(kThread + 8, c.before);
    command(0x70, {c.operand});
    run(c.handler);
    EXPECT_EQ(u16(kThread + 8), c.after);
    expect_completed(2);
  }
}

TEST_F(ThreadFieldCommandTest, ConditionFlagsAndScriptIdAndThreadByte) {
  put_u16(kThread + 10, 0x0010);
  command(0x71, {0x0101});
  run(sub_824BE560);
  // All 16 bits of the operand are ORed in: 0x0010 and 0x0101 make 0x0111. The next command clears
  // the bits named in its operand, here every one.
  EXPECT_EQ(u16(kThread + 10), 0x0111);
  command(0x72, {0xFFFF});
  run(sub_824BE598);
  EXPECT_EQ(u16(kThread + 10), 0);

  // Starts from another id, so the new one is seen to replace it.
  put_u16(kThread + 6, 3);
  command(0x73, {0x0042});
  run(sub_824BDF48);
  EXPECT_EQ(u16(kThread + 6), 0x42);
  expect_completed(2);  // the command pointer stays in the script

  command(0x74, {0x01AB});
  run(sub_824BD5F0);
  // Of 0x01AB only the low byte fits the field.
  EXPECT_EQ(u8(kThread + 152), 0xAB);
}

TEST_F(ThreadFieldCommandTest, OrderMapWritesActorsIntoTheNamedEntries) {
  // The nibbles are read from the lowest up, one for each actor, and name the entry that receives
  // the actor's number. For 0x2301 they are 1, 0, 3, 2: actor 0 goes to entry 1, actor 1 to entry
  // 0, actor 2 to entry 3 and actor 3 to entry 2. In 0x0510 a single 5 cancels the whole command,
  // including its valid nibbles.
  struct Case {
    uint16_t nibbles;
    std::array<uint8_t, 4> expected;
  } cases[] = {
      {0x3210, {0, 1, 2, 3}},
      {0x2301, {1, 0, 3, 2}},
      {0x0000, {3, 9, 9, 9}},  // every write lands in entry 0; the last wins
      {0x0510, {9, 9, 9, 9}},  // a nibble above 3 would write past the map
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nibbles);
    set_order_map({9, 9, 9, 9});
    // A guard in the two bytes right behind the four-entry map; entry 5 would fall on its second
    // byte.
    put_u16(kThread + 142, 0x7777);
    command(0x75, {c.nibbles});
    run(sub_824BDF78);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u8(kThread + 138 + i), c.expected[i]) << i;
    EXPECT_EQ(u16(kThread + 142), 0x7777);
    expect_completed(2);
  }
}

TEST_F(ThreadFieldCommandTest, TimerCommands) {
  // Not 0, so that the clear shows. The first command resets this timer and stores its operand,
  // sign-extended to -30, at offset 16; the second writes -30 into the timer itself.
  put_f32(kThread + 40, 12.0f);
  command(0x76, {0xFFE2});
  run(sub_824BE5D0);
  EXPECT_EQ(f32(kThread + 40), 0.0f);
  EXPECT_EQ(u32(kThread + 16), 0xFFFFFFE2u);

  command(0x77, {0xFFE2});
  run(sub_824BE608);
  EXPECT_EQ(f32(kThread + 40), -30.0f);
  expect_completed(2);
}

TEST_F(ThreadFieldCommandTest, RenderPairIsWrittenOnlyUpToTwoHundred) {
  for (uint16_t choice : {uint16_t{200}, uint16_t{201}}) {
    SCOPED_TRACE(choice);
    put_u32(0x82B8CE50, 0xAA);
    put_u32(0x82B8CE54, 0xBB);
    // The operands land in reverse order: the second goes to the first address, and the first,
    // sign-extended, to the address after it. Only the second is limited, and at 201 neither word
    // is written.
    command(0x78, {0xFFFF, choice});
    run(sub_824BCE18);
    EXPECT_EQ(u32(0x82B8CE50), choice == 200 ? 200u : 0xAAu);
    EXPECT_EQ(u32(0x82B8CE54), choice == 200 ? 0xFFFFFFFFu : 0xBBu);
    expect_completed(3);
  }
}

TEST_F(ThreadFieldCommandTest, GlobalBytesAndFactor) {
  put_f32(0x823EB940, 0.25f);
  // The value that the last command, which has no operand, puts back as the factor.
  put_f32(0x82063DE0, 1.0f);
  command(0x79, {0x0201});
  run(sub_824BD620);
  EXPECT_EQ(u8(0x833B74B1), 1);
  command(0x7A, {0x0203});
  run(sub_824BE4E0);
  EXPECT_EQ(u8(0x833B4C5E), 3);
  // 0xFFF6 is -10 as a signed word, and -10 times 0.25 gives -2.5.
  command(0x7B, {0xFFF6});
  run(sub_824BDE70);
  EXPECT_EQ(f32(0x834262A4), -2.5f);
  command(0x7C, {});
  run(sub_824BDEC0);
  EXPECT_EQ(f32(0x834262A4), 1.0f);
  expect_completed(1);
}

}  // namespace
}  // namespace velra::test
