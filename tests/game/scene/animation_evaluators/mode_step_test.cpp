// The mode-indexed step record: table entries and counter parity of the mode,
// and the folded value.
#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs sub_825AD290 on a 32-byte record in guest memory and checks which words it leaves there. A
// case fills the words under test with the marker 0xAAAAAAAA, puts the mode in r4 and the value in
// f1, makes the call and reads the record back. One test varies the mode and the hold byte with a
// fixed value, the other varies the value with a fixed mode.
class ModeStepTest : public GameTest {
 protected:
  static constexpr uint32_t kRecord = 0x83E00000;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x821E0854, 6.0f);  // span, and the most a value may be
    put_f32(0x82064320, 5.0f);  // threshold of the fold
    // The entries are 5, 7, 9 and 11. An odd entry leaves 1 when divided by 2, so an expected 0
    // must come from mode 3's divisor or from bit 0 of the hold byte.
    for (uint32_t m = 0; m < 4; ++m) put_u32(0x82E2DD84 + 4 * m, 5 + 2 * m);  // all odd
    for (uint32_t i = 0; i < 32; i += 4) put_u32(kRecord + i, 0xAAAAAAAAu);
  }
};

TEST_F(ModeStepTest, ModeSelectsTheEntriesAndTheCounterParity) {
  struct Case {
    const char* what;
    uint32_t r4, view_mode;
    uint8_t hold;
    int mode;  // -1: nothing written
    uint32_t remainder;
  } cases[] = {
      {"mode 2 given", 2, 0, 0, 2, 1},
      {"mode 0 given", 0, 3, 0, 0, 1},
      {"r4 = 7 takes view mode 2", 7, 2, 0, 2, 1},
      {"r4 = 7 with view mode 5 writes nothing", 7, 5, 0, -1, 0},
      {"mode 3 divides by 1", 3, 0, 0, 3, 0},
      {"hold byte 1", 1, 0, 1, 1, 0},
      {"hold byte 3", 0, 0, 3, 0, 0},
      {"hold byte 2 keeps the counter", 1, 0, 2, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The marker is renewed because the record still holds the words of the previous case.
    for (uint32_t i = 0; i < 32; i += 4) put_u32(kRecord + i, 0xAAAAAAAAu);
    put_u32(0x82E2DDD8, c.view_mode);
    put_u8(0x833B851B, c.hold);
    const auto before = bytes(kRecord, 32);
    ctx.r3 = kRecord;
    ctx.r4 = c.r4;
    ctx.f1 = 1.0;
    sub_825AD290(ctx, base);
    if (c.mode < 0) {
      EXPECT_EQ(bytes(kRecord, 32), before);
      continue;
    }
    // Both addresses advance 8 bytes per mode: mode 2 gives 0x82B8350C here and 0x82B83528 below.
    EXPECT_EQ(u32(kRecord + 16), 0x82B834FCu + 8 * c.mode);
    EXPECT_EQ(u32(kRecord + 20), 0x82B83518u + 8 * c.mode);
    EXPECT_EQ(u32(kRecord + 24), c.remainder);
    EXPECT_EQ(f32(kRecord + 28), 1.0f);
    EXPECT_EQ(u32(kRecord + 12), 0xAAAAAAAAu);
  }
}

// From 5 up to and including 6 the span is subtracted, so 5 is stored as -1 and 6 as 0.
TEST_F(ModeStepTest, ValueIsFoldedBackOnceItReachesTheThreshold) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float t;
    bool written;
    float stored;
  } cases[] = {
      {"below the threshold", 4.5f, true, 4.5f}, {"at the threshold", 5.0f, true, 5.0f - 6.0f},
      {"at the span", 6.0f, true, 0.0f},         {"above the span: left", 6.5f, false, 0.0f},
      {"unordered keeps t", nan, true, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kRecord + 28, 0xAAAAAAAAu);
    put_u32(kRecord + 24, 0xAAAAAAAAu);
    ctx.r3 = kRecord;
    ctx.r4 = 1;
    ctx.f1 = c.t;
    sub_825AD290(ctx, base);
    EXPECT_EQ(u32(kRecord + 24), 1u);  // updated either way
    if (!c.written) {
      EXPECT_EQ(u32(kRecord + 28), 0xAAAAAAAAu);
    } else if (std::isnan(c.stored)) {
      // NaN is unequal even to itself, so an equality check would fail here.
      EXPECT_TRUE(std::isnan(f32(kRecord + 28)));
    } else {
      EXPECT_EQ(f32(kRecord + 28), c.stored);
    }
  }
}

}  // namespace
}  // namespace velra::test
