// A seeded launch flown for 600 frames through the ball's frame update: the
// ball falls into a bowl rising toward the axis, bounces and rolls pressed
// against the rim, so every frame takes the resting-contact path with
// friction and spin, many sub-steps each. The final state of everything the
// simulation writes (the ball, the drawing output, the borrowed matrices and
// the stack scratch of its frames) is pinned bit for bit, so that a faster
// form of any routine on the way must give exactly the same results.
#include <cstdint>
#include <numbers>
#include <utility>

#include "platform/kernel/kernel_exports.h"
#include "roulette_ball_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kMatrixStack = 0x83986368, kMatrixStore = 0x40004000;
constexpr uint32_t kIdentity = 0x82B77110;
constexpr uint32_t kCurrentMatrix = 0x834C1230, kMatrixScratch = 0x834C0E30;
constexpr uint32_t kFrameCounters = 0x83DC88B8;

class BallSimTrajectoryTest : public BallSimTest {
 protected:
  void SetUp() override {
    BallSimTest::SetUp();
    ctx.r3 = 0x83DC7238;
    RtlInitializeCriticalSection(ctx, base);
    ctx.r3 = 0x83DC6870;
    ctx.r4 = 2024;
    sub_824707C0(ctx, base);
    const std::pair<uint32_t, float> constants[] = {
        {0x823EC6FC, -0.05f},  // free fall
        {0x823EC6F4, 0.05f},   // normal load
        {0x821CB0B8, 0.02f},   // friction
        {0x823EC700, -1.5f},   // track restitution
        {0x823EC6F0, -1.5f},   // deflector restitution
        {0x821CB124, 0.5f},    // angular coupling
        {0x823EC6F8, 1.0f},    // spin gain
        {bs::kFloorHeight, -50.0f}, {bs::kLaunchHeight, 10.0f},
        {0x823EC090, 0x1p-32f},     {0x83A76594, 0.05f},  // launch speed, low
        {0x83A76590, 0.15f},                              // and high
        {0x823EC6D8, 1.0f},         {bs::kAngleUnits, 1000.0f},
    };
    for (const auto& [a, v] : constants) put_f32(a, v);
    put_f64(0x823EC6E8, 0.01);
    // The floor from (100, 0) to (0, 20) and a wall up the axis.
    profile(0, 100, 0);
    profile(1, 0, 20);
    profile(2, 0, 120);
    for (uint32_t z = 0; z < 7; ++z) zone(z, 0, 1, 2);
    for (uint32_t i = 0; i < 16; ++i) put_f32(kIdentity + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put_u32(kMatrixStack, kMatrixStore);
    put_u32(kMatrixStack + 4, 4);
    put_u32(kMatrixStack + 8, 4);
    sub_82451E28(ctx, base);
    ball().in_flight = 1;
  }

  // FNV-1a over guest bytes.
  uint64_t digest(uint32_t at, uint32_t size) const {
    uint64_t h = 0xcbf29ce484222325u;
    for (uint32_t i = 0; i < size; ++i) h = (h ^ u8(at + i)) * 0x100000001b3u;
    return h;
  }
};

TEST_F(BallSimTrajectoryTest, SixHundredSeededFramesEndOnPinnedBits) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "the pinned bits come from the native build's math library";
#endif
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  for (int frame = 0; frame < 600; ++frame) sub_82451F08(ctx, base);
  ASSERT_EQ(static_cast<uint32_t>(ctx.r1), sp);
  // theta, omega, alpha, r, dr, ddr, h, dh, ddh, the spin axis (x, y, z, w),
  // the orientation angles and the spin rate: pressed against the rim at
  // r = 60, rolling at h = 9.
  constexpr uint32_t kBallWords[17] = {
      0x4095D58D, 0x3DC1C056, 0x363FD4C2, 0x4270088A, 0x3E7E568D, 0x3F097860,
      0x41104A49, 0xBDDC7C46, 0xBD4CCCCD, 0x3F751AC2, 0x3E48D29B, 0x3E58DB38,
      0x00000000, 0xBF8C0E7E, 0xBF610767, 0xBF9C7371, 0x40B5BE9C,
  };
  for (uint32_t w = 0; w < 17; ++w) EXPECT_EQ(u32(bs::kRouletteBall + 4 * w), kBallWords[w]) << w;
  EXPECT_EQ(digest(bs::kRouletteBall, 0x68), 0xDC65ACBC7111D403u);
  EXPECT_EQ(digest(bs::kRouletteRenderState, 28), 0x946EE67B0A60B1BFu);
  // The product scratch, the axis rotation rows and the current matrix.
  EXPECT_EQ(digest(kMatrixScratch, 0x480), 0x5F39745C969ECF43u);
  EXPECT_EQ(digest(kMatrixStore, 0x200), 0x7DA144B97D054B25u);
  EXPECT_EQ(digest(sp - 0x1000, 0x1000), 0xFA86E42C433DF8D5u);
  EXPECT_EQ(u8(kFrameCounters), 0);       // airborne frames
  EXPECT_EQ(u8(kFrameCounters + 1), 77);  // contact frames, counted round past 255
}

}  // namespace
}  // namespace velra::test
