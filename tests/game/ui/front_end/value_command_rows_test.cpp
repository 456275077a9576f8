// The one-value command engine and the script value commands built on it:
// fixed-point operands, sign and byte handling, table indexes and what an
// index outside the table does.
#include "handler_fixture.h"
#include "ui/front_end/value_command_rows.h"

namespace velra::test {
namespace {

using fe::ValueCommandRow;
using fe::ValueConversion;
using fe::ValuePlace;
using fe::ValueSource;

constexpr uint32_t kPlace = 0x83E02000;
constexpr uint32_t kImageWord = 0x83E02100;

class ValueCommandEngineTest : public HandlerFixture {
 protected:
  // Runs one row on the fixture's thread and returns the word at kPlace. The result means
  // something only for rows that target kPlace itself; tests with a thread or indexed place read
  // memory directly.
  uint32_t run_row(const ValueCommandRow& row) {
    ctx.r3 = kThread;
    fe::run_value_command(ctx, base, row);
    return u32(kPlace);
  }
};

// The operand 0xFFFE tells the sources apart: 65534 unsigned, -2 signed, 0xFE as a low byte.
// Scaled gives -2 * 0.25 = -0.5. The or case fills 0x10001 up to 0x1FFFF, and the and-not case
// clears the same bits again, keeping bits 0 and 16.
TEST_F(ValueCommandEngineTest, ConversionsOnAWordPlace) {
  put_f32(kImageWord, 0.25f);
  struct Case {
    const char* name;
    ValueSource source;
    ValueConversion conversion;
    uint32_t before;
    uint32_t expected;
  } cases[] = {
      {"unsigned", ValueSource::kUnsigned, ValueConversion::kStore, 0, 0xFFFE},
      {"signed", ValueSource::kSigned, ValueConversion::kStore, 0, 0xFFFFFFFE},
      {"low byte", ValueSource::kLowByte, ValueConversion::kStore, 0, 0xFE},
      {"non-zero", ValueSource::kSigned, ValueConversion::kNonZero, 0, 1},
      {"float", ValueSource::kSigned, ValueConversion::kFloat, 0, std::bit_cast<uint32_t>(-2.0f)},
      {"scaled", ValueSource::kSigned, ValueConversion::kScaled, 0, std::bit_cast<uint32_t>(-0.5f)},
      {"or", ValueSource::kUnsigned, ValueConversion::kOr, 0x10001, 0x1FFFF},
      {"and not", ValueSource::kUnsigned, ValueConversion::kAndNot, 0x1FFFF, 0x10001},
      {"image value", ValueSource::kNone, ValueConversion::kImageValue, 5,
       std::bit_cast<uint32_t>(0.25f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    command(40, {0xFFFE});
    put_f32(kThread + 32, kStaleWait);
    put_u32(kPlace, c.before);
    // The constant is an address for the scaled and image-value conversions, which read the float
    // stored there. The bits conversion below uses the same field as a mask.
    const uint32_t got = run_row({.source = c.source,
                                  .place = ValuePlace::kGlobal,
                                  .target = kPlace,
                                  .conversion = c.conversion,
                                  .constant = c.conversion == ValueConversion::kScaled ||
                                                      c.conversion == ValueConversion::kImageValue
                                                  ? kImageWord
                                                  : 0});
    EXPECT_EQ(got, c.expected);
    // The count covers the command halfword and its one operand. It holds for the image-value row
    // too, although that row takes nothing from the operand.
    expect_completed(2);
  }
}

TEST_F(ValueCommandEngineTest, BitsFollowTheLowByteAndTouchOnlyTheirMaskInAHalfword) {
  // No place is named, so target 8 is an offset into the thread. Mask 0x0004 turns 0x02F3 into
  // 0x02F7 and back, leaving the other bits as they were.
  const ValueCommandRow row{.source = ValueSource::kLowByte,
                            .target = 8,
                            .width = 2,
                            .conversion = ValueConversion::kBits,
                            .constant = 0x0004};
  put_u16(kThread + 8, 0x02F3);
  // A store of four bytes instead of two would run into this halfword.
  put_u16(kThread + 10, 0xABCD);
  command(40, {0x0001});
  run_row(row);
  EXPECT_EQ(u16(kThread + 8), 0x02F7);
  command(40, {0x0100});  // only the low byte counts
  run_row(row);
  EXPECT_EQ(u16(kThread + 8), 0x02F3);
  EXPECT_EQ(u16(kThread + 10), 0xABCD) << "the halfword after the place is untouched";
}

TEST_F(ValueCommandEngineTest, ZeroTailIsClearedAndAnUnboundedNegativeIndexCountsBack) {
  // All four bytes start non-zero, so cleared bytes can be told from untouched ones: the value,
  // two zeros, then the 9 that must survive.
  put_bytes(kPlace + 200 - 16 + 3, {9, 9, 9, 9});
  command(40, {0xFFFF, 0x0177});  // index -1, value 0x77
  // Operands count from 1 here: the first is the index, the second the value. With no limit in the
  // row, index -1 times stride 16 lands 16 bytes before the target.
  run_row({.source = ValueSource::kLowByte,
           .operand = 2,
           .place = ValuePlace::kGlobal,
           .target = kPlace + 200 + 3,
           .width = 1,
           .index_operand = 1,
           .index_source = ValueSource::kSigned,
           .stride = 16,
           .zero_after = 2});
  EXPECT_EQ(bytes(kPlace + 200 - 16 + 3, 4), (std::vector<uint8_t>{0x77, 0, 0, 9}));
  expect_completed(3);
}

class ScriptValueCommandTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    // The factor by which the commands turn a 16.16 fixed-point number into a float: 0x00018000 is
    // 98304, and 98304 / 65536 = 1.5.
    put_f32(0x823EB9BC, 1.0f / 65536.0f);
  }
};

TEST_F(ScriptValueCommandTest, FixedPointPairsBecomeScaledFloats) {
  struct Case {
    uint16_t high, low;
    float expected;
  } cases[] = {
      {0x0001, 0x8000, 1.5f},   // 0x00018000
      {0xFFFF, 0x0000, -1.0f},  // -65536
      {0xFFFF, 0xFFFF, -1.0f / 65536.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    for (uint32_t i = 0; i < 4; ++i) {
      // The high byte 0x01 is noise: 0x0102 must still select value 2, so only the low byte serves
      // as the index.
      command(50, {static_cast<uint16_t>(0x0100 | i), c.high, c.low});
      run(sub_824BB130);
      EXPECT_EQ(f32(kThread + 396 + 4 * i), c.expected);
      expect_completed(4);
    }
    command(51, {c.high, c.low});
    put_f32(kThread + 32, kStaleWait);
    run(sub_824BB1A0);
    EXPECT_EQ(f32(kThread + 416), c.expected);
    expect_completed(3);
  }
}

TEST_F(ScriptValueCommandTest, ScriptValueIndexPastTheFourValuesChangesNothing) {
  put_u32(kThread + 412, 0x12345678);  // the voice event right after the values
  // Index 4 would address 396 + 4 * 4 = 412, the word filled above.
  command(50, {4, 0x0001, 0});
  run(sub_824BB130);
  EXPECT_EQ(u32(kThread + 412), 0x12345678u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kThread + 396 + 4 * i), 0u);
  // A rejected index skips the store but still consumes all operands, so the script goes on at the
  // next command.
  expect_completed(4);
}

TEST_F(ScriptValueCommandTest, WordAndTableCommands) {
  command(52, {0xFFFE});
  run(sub_824BB0F8);
  EXPECT_EQ(u32(0x833B4C60), 0xFFFFFFFEu);
  expect_completed(2);

  command(53, {2, 0x0123});
  // Filled with ones so that a store of a single byte would leave 0xFF in the upper bytes and
  // fail.
  put_u32(0x833B7328, 0xFFFFFFFF);
  run(sub_824BAFE0);
  EXPECT_EQ(u32(0x833B7328), 0x23u) << "the low byte, zero-extended";
  expect_completed(3);

  // With four bytes per entry and index 2 at 0x833B7328, index 4 falls on 0x833B7330 and index -1
  // on 0x833B731C. Both words must keep their patterns.
  for (uint16_t index : {uint16_t{4}, uint16_t{0xFFFF}}) {
    SCOPED_TRACE(index);
    put_u32(0x833B7330, 0xAAAAAAAA);
    put_u32(0x833B731C, 0xBBBBBBBB);
    command(53, {index, 0x0055});
    run(sub_824BAFE0);
    EXPECT_EQ(u32(0x833B7330), 0xAAAAAAAAu);
    EXPECT_EQ(u32(0x833B731C), 0xBBBBBBBBu);
    expect_completed(3);
  }

  put_bytes(0x8342D200 + 112 * 3 + 83, {1, 2, 3, 4});
  command(54, {3, 0x01C8});
  run(sub_824BAD80);
  EXPECT_EQ(bytes(0x8342D200 + 112 * 3 + 83, 4), (std::vector<uint8_t>{0xC8, 0, 0, 4}));
  expect_completed(3);

  // Four records, one per model slot: index 4 (the words after them), -1 and
  // 255 (no slot) write nothing.
  for (uint16_t index : {uint16_t{4}, uint16_t{0xFFFF}, uint16_t{255}}) {
    SCOPED_TRACE(index);
    // The index is sign-extended as a halfword, so 0xFFFF gives the address 112 bytes before the
    // table, while 255 stays positive and lands 28560 bytes after its start.
    const uint32_t record = 0x8342D200 + 112 * static_cast<uint32_t>(static_cast<int16_t>(index));
    put_bytes(record + 83, {1, 2, 3});
    command(54, {index, 0x01C8});
    run(sub_824BAD80);
    EXPECT_EQ(bytes(record + 83, 3), (std::vector<uint8_t>{1, 2, 3}));
    expect_completed(3);
  }
}

}  // namespace
}  // namespace velra::test
