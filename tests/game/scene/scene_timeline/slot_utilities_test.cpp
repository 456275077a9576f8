// Shot requests posted into a slot and the slot constructor.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Calls four slot routines directly: the shot request post, the constructor, the clearing of the
// steering latches and the product of two slot matrices. Slots lie kStride bytes apart from
// kSlots, and the player word at +928 leads the post routine to them. Most tests fill memory with
// marks first and then check untouched bytes as well as written ones, because a stray store would
// damage neighbouring slot state.
class SlotUtilitiesTest : public GameTest {
 protected:
  static constexpr uint32_t kPlayer = 0x83E00000;
  static constexpr uint32_t kSlots = 0x83E01000;
  static constexpr uint32_t kStride = 4144;
  static constexpr uint32_t kShotRequest = 3108;
  static constexpr uint32_t kActive = 3620;
  static constexpr uint32_t kRestAddress = 0x823E9434;
  static constexpr uint32_t kUnitAddress = 0x82063DE0;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kPlayer + 928, kSlots);
  }
  static uint32_t slot(uint32_t k) { return kSlots + kStride * k; }
  // Arguments go in through r3 to r5 and the result comes back in r3: 1 for a stored request, 0
  // for a refused one.
  uint32_t post(uint32_t index, uint32_t value) {
    ctx.r3 = kPlayer;
    ctx.r4 = index;
    ctx.r5 = value;
    sub_8241A338(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(SlotUtilitiesTest, ShotRequestStoresTheValueModulo31) {
  put_u32(slot(3) + kActive, 1);
  const struct {
    uint32_t value, stored;
  } cases[] = {{0, 0}, {30, 30}, {31, 0}, {62, 0}, {100, 7}, {0xFFFFFFFF, 3}};
  for (const auto& c : cases) {
    // 99 cannot be a remainder of 31, so it shows when nothing was stored.
    put_u32(slot(3) + kShotRequest, 99);
    EXPECT_EQ(post(3, c.value), 1u) << c.value;
    EXPECT_EQ(u32(slot(3) + kShotRequest), c.stored) << c.value;
  }
}

TEST_F(SlotUtilitiesTest, ShotRequestRefusesBadIndexAndInactiveSlot) {
  for (uint32_t k = 0; k < 8; ++k) put_u32(slot(k) + kShotRequest, 99);
  // Slot 8 is marked active so that just the index check can refuse it.
  put_u32(slot(8) + kActive, 1);  // what would lie past the array
  put_u32(slot(8) + kShotRequest, 99);
  EXPECT_EQ(post(8, 5), 0u);
  EXPECT_EQ(post(0xFFFFFFFF, 5), 0u);
  EXPECT_EQ(post(2, 5), 0u) << "slot 2 is inactive";
  for (uint32_t k = 0; k <= 8; ++k) EXPECT_EQ(u32(slot(k) + kShotRequest), 99u) << k;
}

TEST_F(SlotUtilitiesTest, ConstructorResetsTheCameraBlocksAndShakesOnly) {
  const float rest = 0.5f, unit = 2.0f;  // a non-zero rest value shows its stores
  put_f32(kRestAddress, rest);
  put_f32(kUnitAddress, unit);
  const uint32_t s = slot(1);
  std::vector<uint8_t> before(kStride);
  // Neighbouring bytes differ by 7 and the pattern repeats every 256 bytes, so shifted or copied
  // data stands out as well as cleared data.
  for (uint32_t i = 0; i < kStride; ++i) before[i] = static_cast<uint8_t>(0x11 + i * 7);
  for (uint32_t i = 0; i < kStride; ++i) put_u8(s + i, before[i]);
  ctx.r3 = s;
  sub_8241A3A0(ctx, base);

  // Marks each byte the constructor may change; the last loop demands the old value everywhere
  // else.
  std::vector<bool> written(kStride, false);
  const uint32_t views[] = {0, 64, 128, 192, 256, 320, 384, 1984, 2048, 2736, 2800, 4000, 4064};
  for (uint32_t v : views) {
    for (uint32_t i = 0; i < 48; ++i) EXPECT_EQ(u8(s + v + i), 0) << v << "+" << i;
    EXPECT_EQ(f32(s + v + 48), rest) << v;
    EXPECT_EQ(f32(s + v + 52), rest) << v;
    // A view takes 56 bytes, 48 of zeros and two floats. The views are at least 64 apart, so the 8
    // bytes behind each must survive.
    for (uint32_t i = 0; i < 56; ++i) written[v + i] = true;
  }
  for (uint32_t i = 2944; i < 2976; ++i) EXPECT_EQ(u8(s + i), 0) << i;
  EXPECT_EQ(f32(s + 2976), unit);
  EXPECT_EQ(f32(s + 2980), unit);
  EXPECT_EQ(u32(s + 2984), 0u);
  EXPECT_EQ(u32(s + 2988), 0u);
  for (uint32_t i = 2944; i < 2992; ++i) written[i] = true;
  for (uint32_t i = 3024; i < 3064; ++i) {
    EXPECT_EQ(u8(s + i), 0) << i;
    written[i] = true;
  }
  // The view-volume block's first 48 bytes are started by its own routine.
  EXPECT_EQ(f32(s + 752 + 28), unit);
  // All 48 bytes are exempt from the untouched check, though just the word at +28 is compared with
  // a value.
  for (uint32_t i = 752; i < 800; ++i) written[i] = true;

  // Shake targets, script words, wobble channels and everything else stay.
  for (uint32_t i = 0; i < kStride; ++i) {
    if (!written[i]) {
      // A fatal check, so a wide overwrite reports its first byte and not thousands.
      ASSERT_EQ(u8(s + i), before[i]) << "byte +" << i;
    }
  }
}

TEST_F(SlotUtilitiesTest, SteeringLatchesAreCleared) {
  const uint32_t block = slot(0) + 3776;
  for (uint32_t i = 0; i < 400; i += 4) put_u32(block + i, 0xA5A50000 + i);
  ctx.r3 = block;
  sub_8241D4A8(ctx, base);
  for (uint32_t i = 0; i < 400; i += 4) {
    // Selects ten words: nine from +16 to +208 in steps of 24, and the one at +352. Every other
    // word must keep its own distinct mark.
    const bool latch = (i >= 16 && i <= 208 && (i - 16) % 24 == 0) || i == 352;
    EXPECT_EQ(u32(block + i), latch ? 0u : 0xA5A50000 + i) << "+" << i;
  }
}

TEST_F(SlotUtilitiesTest, PublishedProductOfTheTwoMatrices) {
  const uint32_t s = slot(0), a = s + 512, b = s + 576, q = s + 640;
  for (uint32_t i = 0; i < 16; ++i) put_f32(b + 4 * i, 0.5f * i - 3.0f);
  // With an identity as the left factor, the product must equal b exactly.
  for (uint32_t i = 0; i < 16; ++i) put_f32(a + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);  // identity
  ctx.r3 = s;
  sub_8241B080(ctx, base);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(q + 4 * i), f32(b + 4 * i)) << i;

  // Q[i][j] = row i of +512 . column j of +576; both factors stay.
  for (uint32_t i = 0; i < 16; ++i) put_f32(a + 4 * i, static_cast<float>(i) + 1.0f);
  // r3 is not set again, so this call relies on it still holding the slot address.
  sub_8241B080(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t j = 0; j < 4; ++j) {
      float e = 0.0f;
      // All factors are small multiples of 0.5, so the sums are exact and the order of additions
      // does not matter. For Q[0][0]: 1 * -3 + 2 * -1 + 3 * 1 + 4 * 3 = 10.
      for (uint32_t k = 0; k < 4; ++k) e += (4.0f * i + k + 1.0f) * (0.5f * (4 * k + j) - 3.0f);
      EXPECT_EQ(f32(q + 16 * i + 4 * j), e) << i << "," << j;
    }
  }
  EXPECT_EQ(f32(a + 60), 16.0f);
  EXPECT_EQ(f32(b + 60), 4.5f);
}

}  // namespace
}  // namespace velra::test
