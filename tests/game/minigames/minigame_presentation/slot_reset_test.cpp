// The start of a card-table presentation: the handle that names the kind's
// record and the reset of that record.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Starts presentations through sub_82461620 and checks the handle it answers in r3 together with
// the bytes its reset changed. The slot area is filled with 0xA5 before each test, so untouched
// bytes stay recognisable and changed() can bound the writes as a whole while other checks look at
// single fields. A handle comes back even when the kind, slot or card is out of range; such a
// start just writes nothing.
constexpr uint32_t kFirst = 0x83A92134;  // first slot record (kind 10)
constexpr uint32_t kEnd = 0x83A96000;    // past the last card slot
constexpr uint8_t kFill = 0xA5;

class SlotResetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    refill();
  }
  void refill() {
    std::vector<uint8_t> fill(kEnd - kFirst, kFill);
    put_bytes(kFirst, fill.data(), fill.size());
  }
  // The last two arguments are swapped against the registers: parameter travels in r7 and the
  // optional source address in r6.
  uint32_t start(uint32_t kind, uint32_t slot, uint32_t parameter, uint32_t source = 0) {
    ctx.r3 = 0x83A920E0;
    ctx.r4 = kind;
    ctx.r5 = slot;
    ctx.r6 = source;
    ctx.r7 = parameter;
    sub_82461620(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // The number of bytes of the slot area that are no longer the fill.
  int changed() const {
    const std::vector<uint8_t> now = bytes(kFirst, kEnd - kFirst);
    int n = 0;
    for (uint8_t b : now) n += b != kFill;
    return n;
  }
};

// The kind starts at bit 26 and the slot's low two bits fill bits 24-25. Kind 1, slot 2, card 4
// gives 0x04000000 + 0x02000000 + 0x00800000 = 0x06800000; kind 4 with slot 6 keeps 6 & 3 = 2 and
// gives 0x12000000.
TEST_F(SlotResetTest, HandleCarriesKindSlotAndTheKindsParameterBits) {
  struct Case {
    uint32_t kind, slot, parameter, handle;
  };
  for (const Case& c : {
           Case{1, 2, 4, 0x06800000},    // card 4 in bits 21-23
           Case{1, 1, 0xD, 0x05A00000},  // card & 7
           Case{7, 1, 0x1AB, 0x1DAB0000},
           Case{8, 1, 0x1AB, 0x21AB0000},
           Case{4, 6, 0x1AB, 0x12000000},  // slot & 3, no parameter bits
           Case{5, 3, 0xFF, 0x17000000},
           Case{10, 0, 7, 0x28000000},
       }) {
    EXPECT_EQ(start(c.kind, c.slot, c.parameter, 0x83E00000), c.handle)
        << c.kind << " " << c.slot << " " << c.parameter;
  }
}

TEST_F(SlotResetTest, KindOutsideOneToTenWritesNothingAndStillAnswersAHandle) {
  EXPECT_EQ(start(0, 2, 4), 0x02000000u);
  EXPECT_EQ(start(11, 3, 4), 0x2F000000u);
  EXPECT_EQ(start(64, 1, 4), 0x01000000u);  // the kind bits truncated away
  EXPECT_EQ(changed(), 0);
}

TEST_F(SlotResetTest, SlotAboveThreeOrCardAboveFourWritesNothing) {
  for (uint32_t kind = 1; kind <= 10; ++kind) start(kind, 4, 0, 0x83E00000);
  EXPECT_EQ(start(1, 3, 5), 0x07A00000u);  // card 5 still named in the handle
  EXPECT_EQ(changed(), 0);
}

TEST_F(SlotResetTest, CardSlotOfSlotTwoCardFourIsMarkedHidden) {
  EXPECT_EQ(start(1, 2, 4), 0x06800000u);
  EXPECT_EQ(bytes(0x83A95E28, 12),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, kFill, kFill, kFill, 1, kFill, kFill, kFill}));
  EXPECT_EQ(changed(), 6);
}

TEST_F(SlotResetTest, ChipKindsResetTheSameRecordAndKeepTheWholeParameter) {
  constexpr uint32_t kRecord = 0x83A92350 + 528;
  for (uint32_t kind : {7u, 8u}) {
    // Both kinds write the same record, so without a new fill the bytes left by kind 7 would count
    // as changed for kind 8 too.
    refill();
    start(kind, 1, 0x1AB);
    EXPECT_EQ(u32(kRecord), 0u);
    EXPECT_EQ(u8(kRecord + 4), 0u);
    EXPECT_EQ(u32(kRecord + 496), kRecord + 16);
    EXPECT_EQ(u32(kRecord + 504), 0x1ABu);
    EXPECT_EQ(u32(kRecord + 508), 0u);
    EXPECT_EQ(u32(kRecord + 512), 0u);
    EXPECT_EQ(u8(kRecord + 516), 0u);
    EXPECT_EQ(u8(kRecord + 517), kFill);
    EXPECT_EQ(changed(), 22) << kind;  // header 5, four words 16, byte +516
  }
}

TEST_F(SlotResetTest, ThrowInAndRevealClearTheirSubRecordsOnly) {
  constexpr uint32_t kThrowIn = 0x83A92F60 + 176 * 3;
  start(2, 3, 0);
  // Five 32-byte sub-records follow a 16-byte head. In each, bytes 0-4, 8 and 16-31 are cleared,
  // while 5-7 and 9-15 keep the fill.
  for (uint32_t sub = kThrowIn + 16; sub < kThrowIn + 176; sub += 32) {
    std::vector<uint8_t> want(32, kFill);
    for (int i : {0, 1, 2, 3, 4, 8}) want[i] = 0;
    for (int i = 16; i < 32; ++i) want[i] = 0;
    EXPECT_EQ(bytes(sub, 32), want) << sub - kThrowIn;
  }
  EXPECT_EQ(u32(kThrowIn + 8), 0xA5A5A5A5u);

  constexpr uint32_t kReveal = 0x83A92150 + 128 * 2;
  start(4, 2, 0);
  for (uint32_t off : {8u, 32u, 56u, 80u, 104u}) EXPECT_EQ(u32(kReveal + off), 0u) << off;
  EXPECT_EQ(u32(kReveal + 12), 0xA5A5A5A5u);
  EXPECT_EQ(u32(kReveal + 28), 0xA5A5A5A5u);
}

TEST_F(SlotResetTest, HandSlotEndsAsACopyOfTheSourceBlock) {
  constexpr uint32_t kSource = 0x83E00000;
  constexpr uint32_t kHand = 0x83A93F90 + 156;
  std::vector<uint8_t> seat(144);
  // Because 7 is odd, the 144 values all differ modulo 256, so a shifted copy cannot match.
  for (size_t i = 0; i < seat.size(); ++i) seat[i] = static_cast<uint8_t>(i * 7 + 1);
  put_bytes(kSource, seat.data(), seat.size());
  start(5, 1, 0, kSource);
  EXPECT_EQ(bytes(kHand + 12, 144), seat);
  EXPECT_EQ(u32(kHand + 8), 0u);
  EXPECT_EQ(u32(kHand), 0u);
  // The copy ends at 12 + 144 = 156, the distance between hand records, so this byte already
  // belongs to the next slot.
  EXPECT_EQ(u8(kHand + 156), kFill);
}

}  // namespace
}  // namespace velra::test
