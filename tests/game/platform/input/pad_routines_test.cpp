// The console's pad state, capabilities and vibration routines over a pad
// source.
#include "game_test.h"
#include "pad_source.h"

namespace velra::test {
namespace {

using platform::input::LastVibration;

// Calls the pad routines for a port and compares their result codes and the bytes they write with
// the state a test has placed in TestPads. That object installs itself as the pad source while it
// lives, so the routines ask it for a port's state instead of real hardware. An empty port counts
// as a pad that is not connected.
constexpr uint32_t kBuffer = 0x83100000;

class PadRoutinesTest : public GameTest {
 protected:
  // Routines that take two arguments simply find an unused 0 in r5.
  uint32_t call(PPCFunc* routine, uint32_t port, uint32_t r4, uint32_t r5 = 0) {
    ctx.r3 = port;
    ctx.r4 = r4;
    ctx.r5 = r5;
    routine(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  TestPads pads;
};

TEST_F(PadRoutinesTest, ConnectedPadStateIsWrittenBigEndian) {
  orun::input::PadState state;
  state.packet_number = 0x01020304;
  state.buttons = 0x1010;
  state.left_trigger = 200;
  state.right_trigger = 7;
  state.thumb_lx = -32768;
  state.thumb_ly = 32767;
  state.thumb_rx = -2;
  state.thumb_ry = 5;
  pads.ports[2] = state;
  EXPECT_EQ(call(sub_82782BF0, 2, kBuffer), 0u);
  // Packet number, buttons, one byte per trigger, then four 16-bit sticks: -32768 becomes 80 00,
  // 32767 becomes 7F FF and -2 becomes FF FE.
  EXPECT_EQ(bytes(kBuffer, 16), (std::vector<uint8_t>{1, 2, 3, 4, 0x10, 0x10, 200, 7, 0x80, 0, 0x7F,
                                                      0xFF, 0xFF, 0xFE, 0, 5}));
  EXPECT_EQ(call(sub_82782BE8, 2, 1, kBuffer + 32), 0u);
  EXPECT_EQ(u8(kBuffer + 32), 1u);
  EXPECT_EQ(u8(kBuffer + 33), 1u) << "a standard gamepad";
}

TEST_F(PadRoutinesTest, MissingPadsAndBadPortsAreErrorsThatLeaveTheBufferAlone) {
  put_u32(kBuffer, 0xCAFEF00D);
  // 1167 means device not connected. Port 4 is outside 0 to 3 and gives 160, bad arguments,
  // instead.
  EXPECT_EQ(call(sub_82782BF0, 1, kBuffer), 1167u);
  EXPECT_EQ(call(sub_82782BE8, 1, 1, kBuffer), 1167u);
  EXPECT_EQ(call(sub_82782BF0, 4, kBuffer), 160u);
  EXPECT_EQ(u32(kBuffer), 0xCAFEF00Du);
  platform::input::SetPadSource(nullptr);  // no runtime here: nothing connected
  // The port is filled while no source is installed, so the error shows that the object is no
  // longer asked.
  pads.ports[0] = orun::input::PadState{};
  EXPECT_EQ(call(sub_82782BF0, 0, kBuffer), 1167u);
  platform::input::SetPadSource(&pads);
}

TEST_F(PadRoutinesTest, VibrationIsKeptPerConnectedPort) {
  pads.ports[0] = orun::input::PadState{};
  put_u16(kBuffer, 0x1234);
  put_u16(kBuffer + 2, 0xFFFF);
  EXPECT_EQ(call(sub_82782C00, 0, kBuffer), 0u);
  EXPECT_EQ(call(sub_82782C00, 0, kBuffer), 0u);
  EXPECT_EQ(call(sub_82782C00, 3, kBuffer), 1167u);
  EXPECT_EQ(LastVibration(0).left, 0x1234u);
  EXPECT_EQ(LastVibration(0).right, 0xFFFFu);
  // Two equal requests count as two; the refused one on port 3 leaves its counter at 0.
  EXPECT_EQ(LastVibration(0).requests, 2u);
  EXPECT_EQ(LastVibration(3).requests, 0u);
}

}  // namespace
}  // namespace velra::test
