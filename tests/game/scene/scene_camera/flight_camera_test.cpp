// Scripted flight camera: the stored path at the progress of the scene clock
// (the eye on the curve, the target on the line, neither clamped), the four
// variants, and what a restart sets.
#include <cmath>
#include <numbers>
#include <vector>

#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;

class FlightCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 0x83E70000;
  static constexpr uint32_t kEngineRandom = 0x83DC6870;
  static constexpr uint32_t kVariant = 0x83983EBC;
  static constexpr float kRest = 0.0f, kOne = 1.0f, kKnotA = 0.25f, kKnotB = 0.75f;
  static constexpr float kDeadZoneScale = 2.0f, kDivisorScale = 4.0f, kMirror = -1.0f;
  static constexpr float kTurn = std::numbers::pi_v<float>;

  // E0, E3, E1, L1, E2, L0 in the order they are stored.
  static constexpr float kPath[6][4] = {{1, 2, 3, 9},   {7, 5, 2, 9},    {3, 3, 3, 9},
                                        {4, 8, 10, 12}, {5, 4, 2.5f, 9}, {2, 4, 6, 8}};
  static constexpr int kE0 = 0, kE3 = 1, kL1 = 3, kL0 = 5;

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);  // the rotation's sine and cosine
    put_f32(0x823E9434, kRest);
    put_f32(0x82063DE0, kOne);
    put_f32(0x823EB984, kKnotA);
    put_f32(0x823EB9C8, kKnotB);
    put_f32(0x82064494, kDeadZoneScale);
    put_f32(0x8228A5C0, kDivisorScale);
    put_f32(0x82064320, kTurn);
    put_f32(0x8228B9B0, kMirror);
    for (uint32_t p = 0; p < 6; ++p) {
      for (uint32_t i = 0; i < 4; ++i) put_f32(0x839F1CD0 + 16 * p + 4 * i, kPath[p][i]);
    }
    guest::fill_guest(base, kSlot, 0xAB, st::kSlotSize);
    clock(0.0f, 0.0f, 1);
  }
  st::SceneTrackSlot& slot() { return guest::at<st::SceneTrackSlot>(base, kSlot); }
  void clock(float now, float start, int32_t end) {
    put_f32(0x833B8DBC, now);
    put_f32(0x83984914, start);
    put_u32(0x834205F4, static_cast<uint32_t>(end));
  }
  void run(int32_t restart) {
    slot().restartRequest = restart;
    ctx.r3 = kSlot;
    sub_82430208(ctx, base);
  }
  std::vector<float> eye() const { return {f32(kSlot + 64), f32(kSlot + 68), f32(kSlot + 72)}; }
  std::vector<float> target() const {
    return {f32(kSlot + 80), f32(kSlot + 84), f32(kSlot + 88), f32(kSlot + 92)};
  }
  static std::vector<float> point(int p, int lanes) {
    return std::vector<float>(kPath[p], kPath[p] + lanes);
  }
};

TEST_F(FlightCameraTest, StoredPathAtTheProgressOfTheClock) {
  // The line between the targets is exact for these values; the eye passes
  // the stored points at the knots 0 and 1.
  const struct {
    const char* what;
    float now, start;
    int32_t end;
    std::vector<float> target;
    int eye;  // the stored eye point expected, or -1
  } cases[] = {
      {"start", 0.0f, 0.0f, 1, point(kL0, 4), kE0},
      {"end", 2.0f, 0.0f, 2, point(kL1, 4), kE3},
      {"half way, end 0 counts as 1", 0.5f, 0.0f, 0, {3, 6, 8, 10}, -1},
      {"half way, negative end counts as 1", 0.5f, 0.0f, -5, {3, 6, 8, 10}, -1},
      {"half way from a later start", 3.0f, 2.0f, 4, {3, 6, 8, 10}, -1},
      {"past the end, unclamped", 3.0f, 0.0f, 2, {5, 10, 12, 14}, -1},
      {"before the start, unclamped", -2.0f, 0.0f, 2, {0, 0, 2, 4}, -1},
      {"end equal to start: at the start", 7.0f, 3.0f, 3, point(kL0, 4), kE0},
  };
  put_u32(kVariant, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clock(c.now, c.start, c.end);
    slot().moveTriggerBlock = 0;
    run(0);
    EXPECT_EQ(target(), c.target);
    if (c.eye >= 0) {
      EXPECT_EQ(eye(), point(c.eye, 3));
    }
    for (float v : eye()) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(slot().moveTriggerBlock, 1) << "copied at once on every update";
    EXPECT_EQ(u32(kSlot + 76), 0xABABABABu) << "the eye's fourth lane is not written";
  }
}

TEST_F(FlightCameraTest, VariantsTurnAndMirrorBothPoints) {
  // A half turn about Y maps (x, y, z) to (-x, y, -z); the mirror negates z
  // after the turn.
  const struct {
    uint32_t variant;
    float sx, sz;
  } cases[] = {{0, 1, 1}, {1, -1, -1}, {2, 1, -1}, {3, -1, 1}, {4, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    put_u32(kVariant, c.variant);
    run(0);
    const auto e = eye(), t = target();
    EXPECT_NEAR(e[0], c.sx * kPath[kE0][0], 1e-5f);
    EXPECT_NEAR(e[1], kPath[kE0][1], 1e-5f);
    EXPECT_NEAR(e[2], c.sz * kPath[kE0][2], 1e-5f);
    EXPECT_NEAR(t[0], c.sx * kPath[kL0][0], 1e-5f);
    EXPECT_NEAR(t[1], kPath[kL0][1], 1e-5f);
    EXPECT_NEAR(t[2], c.sz * kPath[kL0][2], 1e-5f);
    // The goal's angles and distance come from its eye and target.
    const float dx = e[0] - t[0], dy = e[1] - t[1], dz = e[2] - t[2];
    EXPECT_NEAR(slot().secondCamera.distance, std::sqrt(dx * dx + dy * dy + dz * dz), 1e-4f);
    EXPECT_EQ(u32(kVariant), c.variant) << "kept until the next restart";
  }
}

TEST_F(FlightCameraTest, RestartSetsTheFlightUpAndDrawsTheVariant) {
  // Constants of the reset (the dead-zone factor is one of them); its zero is
  // K0.
  const struct {
    uint32_t address;
    float value;
  } reset[] = {{0x821CD504, 1.5f}, {0x821CE5A0, 2.5f}, {0x821CE354, 3.5f}, {0x821CB0B8, 5.5f},
               {0x823EB8DC, 6.5f}, {0x823EBE54, 7.5f}, {0x82064468, 8.5f}};
  for (const auto& r : reset) put_f32(r.address, r.value);
  const float divisors[14] = {6, 6, 6, 0, 10, 14, 10, 0, 6, 6, 6, 10, 14, 6};   // reset x 4
  const float dead_zones[14] = {4, 11, 4, 0, 4, 11, 4, 0, 13, 15, 0, 4, 0, 0};  // reset x 2

  // The variant is the low two bits of the generator's next word.
  const auto seed = [&] {
    ctx.r3 = kEngineRandom;
    ctx.r4 = 1234;
    sub_824707C0(ctx, base);
  };
  seed();
  sub_8273FA10(ctx, base);
  const uint32_t drawn = static_cast<uint32_t>(ctx.r3) & 3;
  seed();
  put_u32(kVariant, 0xFFFFFFFF);

  run(1);
  EXPECT_EQ(u32(kVariant), drawn);
  const struct {
    uint32_t offset, value;
  } words[] = {{3576, 1}, {3572, 1}, {3632, 1}, {3636, 1}, {3644, 0}, {3100, 1}, {3460, 1}};
  for (const auto& w : words) EXPECT_EQ(u32(kSlot + w.offset), w.value) << w.offset;
  for (uint32_t i = 0; i < 14; ++i) {
    EXPECT_EQ(f32(kSlot + 256 + 4 * i), divisors[i]) << i;
    EXPECT_EQ(f32(kSlot + 320 + 4 * i), dead_zones[i]) << i;
  }
  for (uint32_t block : {256u, 320u}) {
    EXPECT_EQ(u32(kSlot + block + 56), 0xABABABABu) << "entries 14 and 15 are not the reset's";
  }
  EXPECT_EQ(f32(kSlot + 384), 8.5f) << "the step limits are not scaled";

  // Without a restart nothing of that is touched again.
  guest::fill_guest(base, kSlot + 256, 0xAB, 128);
  slot().autoShot = 1;
  run(0);
  EXPECT_EQ(bytes(kSlot + 256, 128), std::vector<uint8_t>(128, 0xAB));
  EXPECT_EQ(slot().autoShot, 1);
  EXPECT_EQ(u32(kVariant), drawn);
}

}  // namespace
}  // namespace velra::test
