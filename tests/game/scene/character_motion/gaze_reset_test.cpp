// The gaze reset: identity world frame, cleared path states and request
// stamps that differ from the frame counter, on the first call only.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

class GazeResetTest : public GameTest {
 protected:
  static constexpr uint32_t kDone = 0x83DC8A6C;
  static constexpr uint32_t kWorldFrame = 0x83C11860;
  static constexpr uint32_t kStates = 0x8342D3D0;
  static constexpr uint32_t kStamps = 0x8342D3C0;
  static constexpr uint32_t kFrameCounter = 0x833B8DE4;

  // Fills the matrix, the states and the stamps with non-zero bytes.
  void scribble(uint8_t value) {
    for (uint32_t i = 0; i < 64; ++i) put_u8(kWorldFrame + i, value);
    for (uint32_t i = 0; i < 128; ++i) put_u8(kStates + i, value);
    for (uint32_t i = 0; i < 16; ++i) put_u8(kStamps + i, value);
  }
};

TEST_F(GazeResetTest, FirstCallSetsIdentityClearsStatesAndStampsNoSlotForThisFrame) {
  for (uint32_t counter : {0u, 1u, 0x80000000u, 0x7FFFFFFFu, 0x12345678u}) {
    SCOPED_TRACE(counter);
    put_u32(kDone, 0);
    put_u32(kFrameCounter, counter);
    scribble(0x5A);
    put_u32(kStates + 32 * 4, 0xA5A5A5A5);  // the word after the states stays
    sub_82518888(ctx, base);
    EXPECT_EQ(u32(kDone), 1u);
    for (uint32_t row = 0; row < 4; ++row) {
      for (uint32_t column = 0; column < 4; ++column) {
        EXPECT_EQ(f32(kWorldFrame + 16 * row + 4 * column), row == column ? 1.0f : 0.0f);
      }
    }
    EXPECT_EQ(bytes(kStates, 128), std::vector<uint8_t>(128, 0));
    EXPECT_EQ(u32(kStates + 128), 0xA5A5A5A5u);
    for (uint32_t slot = 0; slot < 4; ++slot) {
      EXPECT_EQ(u32(kStamps + 4 * slot), counter ^ 0x80000000u);
      EXPECT_NE(u32(kStamps + 4 * slot), counter);
    }
  }
}

TEST_F(GazeResetTest, LaterCallsChangeNothingNotEvenRunningPaths) {
  put_u32(kFrameCounter, 10);
  sub_82518888(ctx, base);
  // A path runs in slot 2 and the frame moves on.
  put_u32(kStates + 2 * 32 + 24, 1);
  put_u32(kStates + 2 * 32 + 28, 0xFFFFFFFE);
  put_u32(kStamps + 8, 11);
  put_f32(kWorldFrame + 12, 3.0f);
  put_u32(kFrameCounter, 11);
  const auto matrix = bytes(kWorldFrame, 64), states = bytes(kStates, 128),
             stamps = bytes(kStamps, 16);
  sub_82518888(ctx, base);
  sub_82518888(ctx, base);
  EXPECT_EQ(bytes(kWorldFrame, 64), matrix);
  EXPECT_EQ(bytes(kStates, 128), states);
  EXPECT_EQ(bytes(kStamps, 16), stamps);
  EXPECT_EQ(u32(kDone), 1u);
}

}  // namespace
}  // namespace velra::test
