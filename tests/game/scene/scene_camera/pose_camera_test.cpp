// The pose camera: the key pair of the character's motion blended by the eased
// playback weight, mirrored yaw and x, and shot kind 2 once the motion ends.
#include <cmath>

#include "game_test.h"
#include "ppc/guest.h"

namespace velra::test {
namespace {

// The slot, charge record, list and keys sit at free guest addresses picked for the test; kState
// and kPlayback below are entries of fixed tables.
constexpr uint32_t kSlot = 0x83E40000;
constexpr uint32_t kCharge = 0x83E41000;
constexpr uint32_t kList = 0x83E42000;
constexpr uint32_t kKeys = 0x83E43000, kOtherKeys = 0x83E43100;
constexpr uint32_t kCharacter = 1;
// One record per character, 152 bytes apart: character 1 gives 0x833B8520 + 0x98 = 0x833B85B8.
constexpr uint32_t kState = 0x833B8520 + 152 * kCharacter;
constexpr uint32_t kPlayback = 0x834271A0 + 288 * kCharacter;
constexpr uint32_t kCounter = 0x83983EC0;
constexpr float kToRadians = 0.001f, kFovScale = 2.0f;
constexpr double kRate = 60.0;

// Runs the camera step on hand-built guest memory and compares the slot with values worked out
// here. SetUp links the lookup chain from character to code, motion list, key index and key pair;
// the tests then change single fields and call run. Results are read from the second camera block
// at slot + 0x40, target at 0x50 and angles at 0x60. mark_shot has to come before run wherever
// expect_shot follows, since an unposted shot is recognised by its marker.
class PoseCameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB870, kRate);
    put_f32(0x823EB9AC, kToRadians);
    put_f32(0x823EB8DC, kFovScale);
    // This value and the one at 0x82064320 are both 0 here, so the other tests see the key yaw
    // alone; the facing test stores non-zero ones.
    put_f32(0x8228B9A4, 0.0f);
    put_f32(0x82064320, 0.0f);
    // The cosine series' constant term: the rotation at angle 0 keeps x and z,
    // and the rest value of its off-axis entries feeds the turned y.
    put_f32(0x820502D0, 1.0f);
    put_f32(0x823E9434, 0.5f);
    put_u32(0x82E203F0, kCharge);
    // Must equal the slot's word at 0xDE4 below, or the step leaves the slot untouched.
    put_u32(kCharge + 0x3C8, 3);
    put_u32(kSlot + 0xDE4, 3);
    put_u32(kSlot + 0xE0C, kCharacter);
    put_u32(kSlot + 0xE28, 0);
    put_u32(0x834204BC, 0);
    put_u32(0x833B7454, 0);
    // Character code 5 is girl 2, whose list names motions 10, 20 and ends.
    put_u8(kState + 0x01, 5);
    put_u8(0x82BE4B58 + 5, 2);
    put_u32(0x82D72F0C + 8, kList);
    // The second word selects the key pair through the pointer table at 0x82D78250, 4 bytes per
    // index: motion 20 has index 1 and reaches kKeys, the terminator has index 2 and reaches
    // kOtherKeys.
    const uint32_t entries[][3] = {{10, 0, 0}, {20, 1, 1}, {0xFFFF, 2, 0}};
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) put_u32(kList + 12 * i + 4 * j, entries[i][j]);
    put_u32(0x82D78250 + 4, kKeys);
    put_u32(0x82D78250 + 8, kOtherKeys);
    key(kKeys, 1000, 2000, 0.5f, 4.0f, {1.0f, 2.0f, 3.0f});
    // The end key lies 0x30 bytes after its start key.
    key(kKeys + 0x30, 3000, -1000, 1.5f, 8.0f, {5.0f, 6.0f, 7.0f});
    // Start and end share the pitch 7000, so a result taken from this pair is recognisable
    // whatever the blend weight.
    key(kOtherKeys, 7000, 0, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f});
    key(kOtherKeys + 0x30, 7000, 0, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f});
    put_u16(kState + 0x34, 20);
    put_u8(kState + 0x3A, 1);
    put_f32(kState + 0x0C, 100.0f);
    put_f32(kState + 0x14, 300.0f);
    put_f32(0x833B5340 + 2048 * kCharacter + 4, 50.0f);
    motion(60, 0);
  }
  void key(uint32_t at, int32_t pitch, int32_t yaw, float fov, float distance,
           std::array<float, 3> offset) {
    put_u32(at + 0x00, static_cast<uint32_t>(pitch));
    put_u32(at + 0x04, static_cast<uint32_t>(yaw));
    put_f32(at + 0x0C, fov);
    put_f32(at + 0x10, distance);
    for (uint32_t i = 0; i < 3; ++i) put_f32(at + 0x20 + 4 * i, offset[i]);
    put_f32(at + 0x2C, 1.0f);
  }
  void motion(uint16_t length, int32_t frame) {
    put_u16(kPlayback + 0x70, length);
    put_u32(kPlayback + 0x50, static_cast<uint32_t>(frame));
  }
  void run() {
    ctx.r3 = kSlot;
    sub_82430628(ctx, base);
  }
  void expect_shot(bool posted) {
    EXPECT_EQ(u32(kSlot + 0xB74), posted ? 1u : 7u);
    EXPECT_EQ(u32(kSlot + 0xB70), posted ? 2u : 7u);
    EXPECT_EQ(u32(kSlot + 0xB44), posted ? 0u : 7u);
  }
  // An offset turned by the rotation the matrix service gives at the facing
  // angle 0: ((row3 + z row2) + y row1) + x row0.
  std::array<float, 3> turned(std::array<float, 3> v) {
    constexpr uint32_t kMatrix = 0x83E44000;
    // The matrix goes to scratch memory, but r3 and f1 are overwritten; run loads r3 again itself.
    ctx.r3 = kMatrix;
    ctx.f1 = -0.0f;
    sub_82417A58(ctx, base);
    const auto m = [&](uint32_t r, uint32_t c) { return f32(kMatrix + 16 * r + 4 * c); };
    std::array<float, 3> out;
    for (uint32_t j = 0; j < 3; ++j)
      out[j] =
          guest::fma(v[0], m(0, j), guest::fma(v[1], m(1, j), guest::fma(v[2], m(2, j), m(3, j))));
    return out;
  }
  // Fills the 14 words from 0xB40 to 0xB74 with 7, so a word the step did not write still reads 7
  // in expect_shot.
  void mark_shot() {
    for (uint32_t a = 0xB40; a < 0xB78; a += 4) put_u32(kSlot + a, 7);
  }
};

// The end-key weight of the eased progress of frame fr out of n.
float end_weight(int32_t fr, int32_t length) {
  const int32_t n = length < 1 ? 1 : length;
  // A negative frame counts as 0 and one past the end as the last, so frame 90 of 60 weighs the
  // same as frame 60. A length of 0 was raised to 1 above, which keeps the division valid.
  const int32_t k = std::clamp(fr, 0, n), g = std::clamp(fr, 0, 1);
  const float q = static_cast<float>(1.0 / kRate);
  const float p = static_cast<float>(1.0 / n);
  // From frame 1 on, 1/60 of a frame is added. Frame 30 of 60 gives t = (1/60 + 30) / 60, about
  // 0.5003, and the weight 1 - (1 - t)^2 is about 0.7503.
  const float t = (static_cast<float>(g) * q + static_cast<float>(k)) * p;
  const float u = 1.0f - t;
  // Computed in double and rounded to float once; the tests compare exact floats, so the rounding
  // steps matter.
  return static_cast<float>(guest::fma(static_cast<double>(-u), static_cast<double>(u), 1.0));
}

TEST_F(PoseCameraTest, BlendsTheKeyPairByTheEasedProgressAndMirror) {
  struct Case {
    uint16_t length;
    int32_t frame;
    bool mirror;
    bool ended;
  };
  const Case cases[] = {
      {60, 0, true, false},  {60, -5, true, false}, {60, 1, true, false},  {60, 30, false, false},
      {60, 59, true, false}, {60, 60, true, true},  {60, 90, false, true}, {0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "length " << c.length << " frame " << c.frame << " mirror " << c.mirror);
    motion(c.length, c.frame);
    put_u8(kState + 0x3A, c.mirror ? 1 : 0);
    put_u32(kCounter, 10);
    mark_shot();
    run();
    const float w = end_weight(c.frame, c.length);
    const float ws = 1.0f - w;
    const auto blend = [&](float s, float e) { return guest::fma(ws, s, e * w); };
    const std::array<float, 3> b = turned({1.0f, 2.0f, 3.0f}), e = turned({5.0f, 6.0f, 7.0f});
    // Mirrored adds the blended offset, unmirrored subtracts it: at frame 30 of 60 the offset is
    // about 4.001, so x is about 104.001 or 95.999. The subtracted form uses two plain products
    // because a fused one can round differently.
    EXPECT_EQ(f32(kSlot + 0x50),
              c.mirror ? 100.0f + blend(b[0], e[0]) : 100.0f - (e[0] * w + b[0] * ws));
    EXPECT_EQ(f32(kSlot + 0x54), 50.0f + blend(b[1], e[1]));
    EXPECT_EQ(f32(kSlot + 0x58), 300.0f + blend(b[2], e[2]));
    // The blended angle becomes an integer before it is scaled, so its fraction is lost. At frame
    // 0 the pitch is 1000 * 0.001 = 1.
    const float pitch =
        static_cast<float>(guest::to_s32(guest::fma(3000.0f, w, 1000.0f * ws))) * kToRadians;
    // The mirrored case keeps the sign of the key yaws, the unmirrored case negates both.
    const float y0 = c.mirror ? 2000.0f : -2000.0f, y1 = c.mirror ? -1000.0f : 1000.0f;
    const float yaw = static_cast<float>(guest::to_s32(guest::fma(y0, ws, y1 * w))) * kToRadians;
    const float fov = kFovScale * blend(0.5f, 1.5f);
    EXPECT_EQ(f32(kSlot + 0x60), pitch);
    EXPECT_EQ(f32(kSlot + 0x64), yaw);
    EXPECT_EQ(f32(kSlot + 0x6C), blend(4.0f, 8.0f));
    EXPECT_EQ(f32(kSlot + 0x70), fov);
    // Without a restart the angles, distance and view still reach the first block; only its target
    // is left alone.
    EXPECT_EQ(f32(kSlot + 0x20), pitch);
    EXPECT_EQ(f32(kSlot + 0x24), yaw);
    EXPECT_EQ(f32(kSlot + 0x2C), blend(4.0f, 8.0f));
    EXPECT_EQ(f32(kSlot + 0x30), fov);
    // The counter advances by one per update while the motion plays and stands still once it has
    // ended.
    EXPECT_EQ(u32(kCounter), c.ended ? 10u : 11u);
    expect_shot(c.ended);
  }
  // The rotation kept x and z and mixed them into y through the rest value.
  EXPECT_EQ(turned({1.0f, 2.0f, 3.0f})[0], 1.0f);
  // 4 is 2 + 0.5 * (1 + 3), with the rest value 0.5 from SetUp.
  EXPECT_EQ(turned({1.0f, 2.0f, 3.0f})[1], 4.0f);
  // The weights really move: frame 0 is the start key alone, the end is not.
  EXPECT_EQ(end_weight(0, 60), 0.0f);
  EXPECT_GT(end_weight(60, 60), 0.99f);
}

TEST_F(PoseCameraTest, EventZeroHoldsTheEndAndUsesTheEventCharacter) {
  put_u32(0x834204BC, 1);
  put_u8(0x833B745D, 0);
  put_u8(0x83986BCB, kCharacter);
  put_u32(kSlot + 0xE0C, 0);  // the slot's own character would be 0
  motion(60, 60);
  mark_shot();
  run();
  // The motion is at its last frame, which would post a shot outside this event.
  expect_shot(false);
  const std::array<float, 3> b = turned({1.0f, 2.0f, 3.0f}), e = turned({5.0f, 6.0f, 7.0f});
  const float w = end_weight(60, 60);
  // The height 50 is stored for character 1 only, so this also shows whose records were read.
  EXPECT_EQ(f32(kSlot + 0x54), 50.0f + guest::fma(1.0f - w, b[1], e[1] * w));
}

TEST_F(PoseCameraTest, UnlistedMotionTakesTheTerminatorEntry) {
  // Motion 30 is not in the list, so the search runs on to the 0xFFFF entry and its key index 2.
  put_u16(kState + 0x34, 30);
  run();
  EXPECT_EQ(f32(kSlot + 0x60), 7000.0f * kToRadians);
}

TEST_F(PoseCameraTest, FacingAddsToTheYawAndTheTurnFromTheLimitOn) {
  put_u16(kState + 0x34, 30);  // key yaws 0: the yaw is the facing angle alone
  put_u32(kState + 0x18, 500);
  put_f32(kState + 0x20, 0.25f);
  put_f32(0x82064320, 0.5f);
  put_f32(0x8228B9A4, 0.125f);
  struct Case {
    float angle;
    float expected;
  };
  // |angle| at or above the limit adds the turn; below it does not.
  const Case cases[] = {{0.125f, 0.125f + guest::fma(500.0f, kToRadians, 0.75f)},
                        {-0.5f, 0.125f + guest::fma(500.0f, kToRadians, 0.75f)},
                        {0.0625f, 0.125f + guest::fma(500.0f, kToRadians, 0.25f)}};
  // Below the limit the yaw is 500 * 0.001 + 0.25 + 0.125 = 0.875; from the limit on the turn of
  // 0.5 makes it 1.375. The negative angle shows that the sign does not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    put_f32(kState + 0x24, c.angle);
    run();
    EXPECT_EQ(f32(kSlot + 0x64), 0.0f + c.expected);
  }
}

TEST_F(PoseCameraTest, RestartCopiesBlockOneWholeAndLaterUpdatesKeepTheTarget) {
  put_u32(kSlot + 0xE28, 1);
  put_u32(kCounter, 10);
  put_f32(kSlot + 0x10, -1.0f);
  run();
  EXPECT_EQ(u32(kSlot + 0xE34), 1u);
  EXPECT_EQ(u32(kSlot + 0xE30), 1u);
  // The old count of 10 is dropped: a plain advance would have given 11.
  EXPECT_EQ(u32(kCounter), 1u);
  EXPECT_EQ(f32(kSlot + 0x10), f32(kSlot + 0x50));

  put_u32(kSlot + 0xE28, 0);
  put_f32(kSlot + 0x10, -1.0f);
  run();
  // The flag is cleared again by an update without a request, and the -1 shows that the first
  // block's target was not copied.
  EXPECT_EQ(u32(kSlot + 0xE34), 0u);
  EXPECT_EQ(f32(kSlot + 0x10), -1.0f);
}

TEST_F(PoseCameraTest, ASlotNotInChargeIsLeftUntouched) {
  // The slot still holds 3 at 0xDE4, so the numbers no longer match.
  put_u32(kCharge + 0x3C8, 4);
  put_u32(kCounter, 10);
  put_f32(kSlot + 0x50, -9.0f);
  run();
  EXPECT_EQ(f32(kSlot + 0x50), -9.0f);
  EXPECT_EQ(u32(kCounter), 10u);
}

}  // namespace
}  // namespace velra::test
