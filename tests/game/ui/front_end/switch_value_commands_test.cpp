// Switch and value commands: option bits 4 to 7, the extra flags, the
// particle effect's words, the screen colour, the scene object commands and
// their gate, and the step past each command.
#include "handler_fixture.h"

namespace velra::test {
namespace {

class SwitchValueCommandTest : public HandlerFixture {
 protected:
  static constexpr uint32_t kOptions = kThread + 8;
  // The current, start and target colours are four floats each, inside the block whose first two
  // words hold the frame counts checked below.
  static constexpr uint32_t kCurrent = 0x834567D8 + 12840;
  static constexpr uint32_t kStart = 0x834567D8 + 12808;
  static constexpr uint32_t kTarget = 0x834567D8 + 12888;
  void SetUp() override {
    HandlerFixture::SetUp();
    // The factor for colour operands: 2, 4, -6 and 8 become 1, 2, -3 and 4.
    put_f32(0x823EB940, 0.5f);
  }
};

TEST_F(SwitchValueCommandTest, OptionBitsUseOnlyBitsFourToSevenOfTheMask) {
  // In the third case 0xFF1F is cut down to 0x0010, so 0x0207 becomes 0x0217. In the last, 0x0100
  // has a low byte of 0 and therefore switches bits 4 and 5 off.
  struct Case {
    uint16_t before, mask, on, after;
  } cases[] = {
      {0x02F7, 0x00F0, 0x0000, 0x0207},
      {0x0207, 0x00F0, 0x0001, 0x02F7},
      {0x0207, 0xFF1F, 0x0001, 0x0217},  // bits 0 to 3 and 8 to 15 of the mask ignored
      {0x02F7, 0x0030, 0x0100, 0x02C7},  // only the low byte of operand 2 counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    put_u16(kOptions, c.before);
    command(0x12, {c.mask, c.on});
    run(sub_824BB7E0);
    EXPECT_EQ(u16(kOptions), c.after);
    // The number counts 16-bit words: the opcode word and its two operands. Every expect_completed
    // here follows this rule.
    expect_completed(3);
  }
}

TEST_F(SwitchValueCommandTest, ExtraFlagsSetThenClear) {
  put_u16(0x833B4D04, 0);
  command(0x20, {0x0005});
  run(sub_824BC2D0);
  command(0x21, {0x0001});
  run(sub_824BC310);
  // The operands are bit masks: setting 0x0005 and then clearing 0x0001 leaves 0x0004.
  EXPECT_EQ(u16(0x833B4D04), 0x0004);
  expect_completed(2);
}

TEST_F(SwitchValueCommandTest, ParticleEffectStartsWithItsSignedOperandsAndStops) {
  command(0x30, {0xFFFE, 5});
  // A value other than 0, so that the reset done by the start command shows.
  put_u32(0x834656A0, 7);
  run(sub_824BBA70);
  EXPECT_EQ(u32(0x834656A8), 1u);
  EXPECT_EQ(u32(0x834656A0), 0u);
  EXPECT_EQ(u32(0x83468278), 0xFFFFFFFEu) << "the mode is sign-extended";
  EXPECT_EQ(u32(0x83459B1C), 5u);
  expect_completed(3);

  command(0x31, {});
  run(sub_824BBAC8);
  // Stopping stores 1 as the mode, neither 0 nor the mode from before the start.
  EXPECT_EQ(u32(0x83468278), 1u);
  EXPECT_EQ(u32(0x834656A8), 0u);
  EXPECT_EQ(u32(0x834656A0), 0u);
  EXPECT_EQ(u32(0x83459B1C), 0u);
  expect_completed(1);
}

TEST_F(SwitchValueCommandTest, ScreenColourChangesAtOnceOrMovesFromTheCurrentOne) {
  for (uint16_t frames : {uint16_t{0}, uint16_t{30}}) {
    SCOPED_TRACE(frames);
    // Start and target get values that no correct result contains, and the current colour differs
    // in each component, so a copy can be told from an untouched or misplaced value.
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(kCurrent + 4 * i, 100.0f + i);
      put_f32(kStart + 4 * i, -1.0f);
      put_f32(kTarget + 4 * i, -2.0f);
    }
    put_u32(0x834567D8, 77);
    put_u32(0x834567DC, 77);
    // The fifth operand is the number of frames. 0xFFFA is -6 as a signed word and gives -3.
    command(0x40, {2, 4, 0xFFFA, 8, frames});
    run(sub_824BCCE0);
    const float expected[4] = {1.0f, 2.0f, -3.0f, 4.0f};
    for (uint32_t i = 0; i < 4; ++i) {
      if (frames == 0) {
        EXPECT_EQ(f32(kCurrent + 4 * i), expected[i]);
        EXPECT_EQ(f32(kStart + 4 * i), -1.0f) << "start and target untouched";
        EXPECT_EQ(f32(kTarget + 4 * i), -2.0f);
      } else {
        EXPECT_EQ(f32(kTarget + 4 * i), expected[i]);
        EXPECT_EQ(f32(kStart + 4 * i), 100.0f + i) << "starts from the current colour";
        EXPECT_EQ(f32(kCurrent + 4 * i), 100.0f + i);
      }
    }
    // A change at once clears only the second count and leaves the first at 77; a move over 30
    // frames writes 30 to both.
    EXPECT_EQ(u32(0x834567D8), frames == 0 ? 77u : 30u);
    EXPECT_EQ(u32(0x834567DC), frames);
    expect_completed(6);
  }
}

TEST_F(SwitchValueCommandTest, SceneCommandsNeedTheSceneOptionBit) {
  constexpr uint32_t kTable = 0x83E02000;
  put_u32(0x82E2ED40, kTable);
  put_u32(kTable + 4, 0x82A79000);
  std::vector<uint32_t> entries;
  // Stands in for the routine in the second slot of the object's table. It records the entry
  // address passed in r4, so an empty list means that no call was made.
  fake(0x82A79000, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3, 0x82E2ED40u);
    entries.push_back(static_cast<uint32_t>(c.r4));
  });
  // The address is deliberately not a multiple of 16. Rounded down it is 0x83E03000, where the 16
  // bytes are cleared. The word at record + 20 lies beyond them, at 0x83E0301C, so its 0 comes
  // from a separate write.
  constexpr uint32_t kRecord = 0x83E03008;
  put_u32(0x834BD654, kRecord);
  put_u32(kRecord + 20, 9);
  put_f32(kRecord + 24, 2.5f);
  put_u32(0x83E03000, 0x11111111);
  put_u32(0x834BD63C, 5);

  put_u16(kOptions, 0x00F7);  // gate clear: nothing but completion
  command(0x50, {0xFFFF});
  run(sub_824BC350);
  command(0x51, {1});
  run(sub_824BC448);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(u32(0x834BD63C), 5u);
  expect_completed(2);

  put_u16(kOptions, 0x02F7);
  command(0x50, {0xFFFF});
  run(sub_824BC350);
  command(0x50, {2});
  run(sub_824BC350);
  // Operand 0xFFFF passes a null entry, while operand 2 passes the address 112 bytes into the
  // table, which fits entries of 56 bytes.
  EXPECT_EQ(entries, (std::vector<uint32_t>{0, 0x82E22B38 + 112}));

  command(0x51, {0});
  run(sub_824BC448);
  EXPECT_EQ(u32(0x834BD63C), 0u) << "operand 0 only clears the switch";
  EXPECT_EQ(u32(kRecord + 20), 9u);
  command(0x51, {1});
  run(sub_824BC448);
  EXPECT_EQ(u32(0x834BD63C), 1u);
  EXPECT_EQ(u32(kRecord + 20), 0u);
  EXPECT_EQ(u32(0x83E03000), 0u) << "the 16 bytes at the aligned record";
  EXPECT_EQ(f32(0x82E2ED64), 2.5f);
  expect_completed(2);
}

// The switches test the whole operand, so 0x0100 becomes 1 although its low byte is 0. The byte
// rows keep just the low byte: 0x0123 becomes 0x23.
TEST_F(SwitchValueCommandTest, SwitchRowsStoreNonZeroAsOneAndBytesAsLowBytes) {
  struct Case {
    PPCFunc* handler;
    uint32_t address;
    uint8_t width;
    uint16_t operand;
    uint32_t expected;
  } cases[] = {
      {sub_824BBF80, 0x82C3143C, 4, 0x0100, 1}, {sub_824BBFC0, 0x82C3192C, 4, 0, 0},
      {sub_824BCB10, 0x82D7A030, 4, 7, 1},      {sub_824BC1F8, 0x833B8514, 1, 0x0123, 0x23},
      {sub_824BC528, 0x83950563, 1, 0xFF01, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Fills the destination with a value that no row expects, so a handler that writes nothing
    // fails.
    put_u32(c.address, 0xAAAAAAAA);
    command(0x60, {c.operand});
    run(c.handler);
    EXPECT_EQ(c.width == 1 ? u8(c.address) : u32(c.address), c.expected);
    expect_completed(2);
  }
  // The volleyball value and its table entry.
  put_u32(0x82AED2E8 + 8, 0x1234);
  // Operand 2 selects the word at offset 8, as entries take 4 bytes. The command stores both the
  // operand and the entry it found.
  command(0x61, {2});
  run(sub_824BC4D8);
  EXPECT_EQ(u32(0x839525A0), 2u);
  EXPECT_EQ(u32(0x8395259C), 0x1234u);
}

}  // namespace
}  // namespace velra::test
