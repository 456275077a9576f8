// The head look-at of a fixture character (slot 1) and its neck and head
// bones. The fixture's channel table blends the neck and head entries
// linearly, so the pose shows the look angles weighted by the look weight.
#include "limb_test.h"

namespace velra::test {
namespace {

// Each case writes the look state into the body record, runs the look-at and compares the result
// with aim(), a host-side model of the target angles. Tests that loop over cases restore or
// overwrite the state first, because a look changes weight, mode and angles.
class HeadLookAtTest : public LimbTest {
 protected:
  static constexpr uint32_t kBody1 = 0x8342CA30 + 412;
  static constexpr uint32_t kBones1 = 0x833B5310 + 2048;
  static constexpr uint32_t kState1 = 0x833B8520 + 152;
  static constexpr uint32_t kBall = 0x8394E878;
  static constexpr float kFadeOutStep = -1.0f, kNeck = 0.5f, kOriginHeight = 0.25f;
  // The pitch limits are not a plain clamp; aim() shows how the three values work together.
  static constexpr float kMinDepth = 0.125f, kPitchLow = -0.5f, kPitchHigh = 0.9f;
  static constexpr float kPitchTop = 0.6f, kYawLow = -1.0f, kYawHigh = 1.0f;
  // The new and old shares add up to 1, so the stored angles approach the aim without overshooting
  // it.
  static constexpr float kNew = 0.25f, kOld = 0.75f, kHead = 0.375f, kRoll = 0.125f;

  void SetUp() override {
    LimbTest::SetUp();
    put_f32(0x8228B9B0, kFadeOutStep);
    put_f32(0x8228BBA8, kNeck);
    put_f32(0x82194838, kOriginHeight);
    put_f32(0x82064494, kMinDepth);
    put_f32(0x823EBFAC, kPitchLow);
    put_f32(0x823EBFA8, kPitchHigh);
    put_f32(0x823EBE54, kPitchTop);
    put_f32(0x823EBFA4, kYawLow);
    put_f32(0x823EBE00, kYawHigh);
    put_f32(0x821CE554, kNew);
    put_f32(0x821CD814, kOld);
    put_f32(0x82200B40, kHead);
    put_f32(0x821CB0B8, kRoll);
    // Channel groups: entries 1 (+48) and 9 (+200) are three floats blended
    // linearly; everything else is never blended.
    const uint32_t groups[][3] = {
        {0x1, 7, 9}, {0x2, 0, 3}, {0x4, 7, 35}, {0x200, 0, 3}, {0x8, 7, 10}};
    // Groups past the fifth get mask 0 and so match no entry. In the first five, the masks 0x2 and
    // 0x200 are bits 1 and 9, the head and neck entries, with three floats to blend.
    for (uint32_t g = 0; g < 24; ++g) {
      const uint32_t at = 0x82BE1FF8 + 16 * g;
      put_u32(at, g < 5 ? groups[g][0] : 0);
      put_u32(at + 8, g < 5 ? groups[g][1] : 7);
      put_u32(at + 12, g < 5 ? groups[g][2] : 0);
    }
    put_u8(kBody1 + 398, 1);
    put_u32(kBody1 + 40, kSkeleton);
    // Bone 0 of this character at (0, 1, 0) unturned; of the partner at
    // (2, 0.75, 3).
    put_matrix(kBones1, HostMatrix::translation(0, 1, 0));
    put_matrix(0x833B5310, HostMatrix::translation(2, 0.75, 3));
    // Seen from bone 0 at height 1, this ball lies at (0.5, 0.5, 2.0), the vector the fading test
    // passes to aim().
    put_f32(kBall, 0.5f);
    put_f32(kBall + 4, 1.5f);
    put_f32(kBall + 8, 2.0f);
    reset();
  }
  // The pose and the look state every case starts from: an event of id 0
  // in a partner mode, fading in over 4 frames.
  void reset() {
    for (uint32_t i = 0; i < 63; ++i) put_f32(kPose + 4 * i, 0.01f * static_cast<float>(i));
    // An integer marker in the first pose word: a look that builds a pose turns it into 0, and an
    // untouched pose keeps 7.
    put_u32(kPose, 7);
    put_u8(0x833B74B1, 0);
    put_u32(0x834204BC, 1);
    put_u32(0x833B7454, 0);
    put_u8(0x833B745D, 2);
    put_u8(kBody1 + 396, 1);
    // Weight 0.25, fade-in over 4 frames and fade-out over 2, followed by the smoothed pitch and
    // yaw of the previous frame.
    put_f32(kBody1 + 388, 0.25f);
    put_u16(kBody1 + 392, 4);
    put_u16(kBody1 + 394, 2);
    put_f32(kBody1 + 380, 0.2f);
    put_f32(kBody1 + 384, -0.1f);
  }
  // Returns 1 while the look has weight and the pose was blended, otherwise 0.
  uint32_t look() {
    ctx.r3 = kBody1;
    ctx.r4 = kBones1;
    ctx.r5 = kPose;
    sub_82515748(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Pitch and yaw the look-at aims at for a target in bone 0's frame.
  static std::array<double, 2> aim(Vec local) {
    // Height counts from kOriginHeight, and a target looking down gives a positive pitch. For
    // (0.5, 0.5, 2.0) the height is 0.25, so pitch is about -0.121 and yaw about 0.245.
    const double y = local[1] - kOriginHeight;
    // The least depth keeps a target beside or behind the character in front of it, so yaw stays
    // within a quarter turn before it is clamped.
    const double z = std::max<double>(local[2], kMinDepth);
    double pitch = std::atan2(-y, std::sqrt(z * z + local[0] * local[0]));
    const double yaw = std::clamp<double>(std::atan2(local[0], z), kYawLow, kYawHigh);
    // A pitch outside -0.5 to 0.9 becomes -0.5 whichever side it left, while one between 0.6 and
    // 0.9 is held at 0.6.
    if (pitch < kPitchLow || pitch > kPitchHigh) {
      pitch = kPitchLow;
    } else if (pitch > kPitchTop) {
      pitch = kPitchTop;
    }
    return {pitch, yaw};
  }
};

TEST_F(HeadLookAtTest, FadingLookTurnsNeckAndHeadTowardTheBall) {
  std::array<float, 63> before{};
  for (uint32_t i = 0; i < 63; ++i) before[i] = f32(kPose + 4 * i);
  EXPECT_EQ(look(), 1u);
  const double w = 0.5;  // 0.25 plus a quarter
  EXPECT_FLOAT_EQ(f32(kBody1 + 388), 0.5f);
  EXPECT_EQ(u8(kBody1 + 396), 1);
  const auto [pitch, yaw] = aim({0.5, 0.5, 2.0});
  // Three quarters of the old angle plus one quarter of the aim: pitch 0.15 - 0.030 = 0.120, yaw
  // -0.075 + 0.061 = -0.014.
  const double sp = 0.2 * kOld + pitch * kNew, sy = -0.1 * kOld + yaw * kNew;
  EXPECT_NEAR(f32(kBody1 + 380), sp, 1e-6);
  EXPECT_NEAR(f32(kBody1 + 384), sy, 1e-6);
  // The animated pose is kept aside, then blended with the look pose.
  for (uint32_t i = 1; i < 63; ++i) EXPECT_EQ(f32(0x8342D0F0 + 4 * i), before[i]) << i;
  // The neck takes half of both angles and no roll. The head takes 0.375 of both, and its third
  // angle comes from the pitch, not the yaw.
  const double look[6] = {sp * kNeck, sy * kNeck, 0, sp * kHead, sy * kHead, sp * kRoll};
  const uint32_t at[6] = {200, 204, 208, 48, 52, 56};
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(f32(kPose + at[k]), (1 - w) * before[at[k] / 4] + w * look[k], 1e-6) << at[k];
  EXPECT_EQ(u32(kPose), 0u);
  // Offset 60 is the float right behind the head entry, so a blend of four floats instead of three
  // would show here.
  EXPECT_EQ(f32(kPose + 60), before[15]);  // entries outside the mask stay
}

TEST_F(HeadLookAtTest, ModeAndWeightFollowEventGameModeAndFadeLengths) {
  struct Case {
    const char* name;
    uint32_t active, id;
    uint8_t game_mode, mode, flag62;
    int16_t fade_in, fade_out;
    uint8_t want_mode;
    float want_weight;
    int16_t want_fade_out;
  };
  // The weight moves by 1 / length per frame from 0.25 and stops at 0 and 1. A fade-in length of 0
  // or less jumps to 1. In game mode 4 a look in mode 2 fades out over at least 45 frames: 8
  // becomes 45 while 60 stays, giving 0.25 - 1/45 = 0.228.
  const Case cases[] = {
      {"no event: fade out from zero", 0, 0, 2, 1, 0, 4, 2, 0, 0.0f, 2},
      {"id 0 fades in", 1, 0, 2, 1, 0, 4, 2, 1, 0.5f, 2},
      {"id 0 full-frame fade-in", 1, 0, 2, 4, 0, 0, 2, 4, 1.0f, 2},
      {"negative fade-in length", 1, 0, 2, 1, 0, -3, 2, 1, 1.0f, 2},
      {"mode 2 in game mode 3", 1, 0, 3, 2, 0, 2, 2, 1, 0.75f, 2},
      {"mode 2 with byte 62 set", 1, 0, 3, 2, 1, 2, 2, 0, 0.0f, 2},
      {"mode 2 in game mode 4", 1, 0, 4, 2, 0, 2, 8, 0, 0.25f - 1.0f / 45, 45},
      {"game mode 4 keeps other modes", 1, 0, 4, 1, 0, 2, 8, 1, 0.75f, 8},
      {"long fade-out kept", 1, 0, 4, 2, 0, 2, 60, 0, 0.25f - 1.0f / 60, 60},
      {"game mode 1 resets", 1, 0, 1, 1, 0, 2, 2, 0, 0.0f, 2},
      {"game mode 6 resets", 1, 0, 6, 1, 0, 2, 2, 0, 0.0f, 2},
      {"unknown event", 1, 7, 2, 1, 0, 2, 2, 0, 0.0f, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    reset();
    put_u32(0x834204BC, k.active);
    put_u32(0x833B7454, k.id);
    put_u8(0x833B745D, k.game_mode);
    put_u8(kBody1 + 396, k.mode);
    put_u8(kState1 + 62, k.flag62);
    put_u16(kBody1 + 392, static_cast<uint16_t>(k.fade_in));
    // The lengths are signed 16-bit values in memory; the cast keeps the bit pattern of -3.
    put_u16(kBody1 + 394, static_cast<uint16_t>(k.fade_out));
    // Game modes 1 and 6 also clear the smoothed angles. A look that merely reaches weight 0 keeps
    // them.
    const bool resets = k.game_mode == 1 || k.game_mode == 6;
    EXPECT_EQ(look(), k.want_weight > 0 ? 1u : 0u);
    EXPECT_EQ(u8(kBody1 + 396), k.want_mode);
    EXPECT_FLOAT_EQ(f32(kBody1 + 388), k.want_weight);
    EXPECT_EQ(static_cast<int16_t>(u16(kBody1 + 394)), k.want_fade_out);
    if (resets) {
      EXPECT_EQ(f32(kBody1 + 380), 0.0f);
    }
    if (!resets && k.want_weight == 0) {
      EXPECT_EQ(f32(kBody1 + 380), 0.2f);
    }
    if (k.want_weight == 0) {
      EXPECT_EQ(u32(kPose), 7u);
    }  // the pose is not touched
  }
}

TEST_F(HeadLookAtTest, PauseOrReplayLeavesTheBodyButBuildsNeckAndHead) {
  // The first pass is paused; the second runs unpaused in game mode 5. Both must leave the body
  // and the pose byte for byte alike.
  for (uint8_t paused : {1, 0}) {
    reset();
    put_u8(0x833B74B1, paused);
    if (!paused) put_u8(0x833B745D, 5);
    const auto body = bytes(kBody1, 412);
    const auto pose = bytes(kPose, 252);
    ctx.r3 = kBody1;
    ctx.r4 = kBones1;
    ctx.r5 = kPose;
    sub_82515C28(ctx, base);
    EXPECT_EQ(bytes(kBody1, 412), body);
    EXPECT_EQ(bytes(kPose, 252), pose);
    // Turns about axes 0, 1 and 2 in that order, with row vectors, so the leftmost factor acts
    // first.
    auto angles = [&](uint32_t at) {
      return HostMatrix::rotation(0, f32(kPose + at)) *
             HostMatrix::rotation(1, f32(kPose + at + 4)) *
             HostMatrix::rotation(2, f32(kPose + at + 8));
    };
    const Vec o20 = offset(kSkeleton, 20), o1 = offset(kSkeleton, 1);
    // The neck is bone 20 and hangs on bone 0; the head is bone 1 and hangs on the neck. The neck
    // must therefore be built before the head.
    const HostMatrix neck = angles(200) * HostMatrix::translation(o20[0], o20[1], o20[2]) *
                            HostMatrix::translation(0, 1, 0);
    const HostMatrix head = angles(48) * HostMatrix::translation(o1[0], o1[1], o1[2]) * neck;
    for (int i = 0; i < 4; ++i) {
      expect_vec(matrix(kBones1 + 64 * 20).row(i), neck.row(i));
      expect_vec(matrix(kBones1 + 64 * 1).row(i), head.row(i));
      // The work matrix is left holding the head, the last bone built.
      expect_vec(matrix(kWork).row(i), head.row(i));
    }
  }
}

TEST_F(HeadLookAtTest, TargetsOfPartnerAndEventPointsAndTheirLimits) {
  struct Case {
    const char* name;
    uint32_t id;
    uint8_t game_mode;
    bool stamped;
    Vec ball;
    Vec local;  // the target in bone 0's frame
  };
  // The partner's target is its bone 0 raised by 0.5, seen from height 1: 0.75 + 0.5 - 1 = 0.25.
  // For the target far aside, yaw atan2(-4, 0.5) = -1.45 is held at -1.
  const Case cases[] = {
      {"partner in game mode 4", 3, 4, false, {0.5, 1.5, 2.0}, {2, 0.75 + kNeck - 1, 3}},
      {"event point this frame", 4, 2, true, {0.5, 1.5, 2.0}, {-1, 1.25, 0.5}},
      {"behind: at the least depth", 4, 2, true, {0, 0, 0}, {0.25, -0.5, -3}},
      {"far above: pitch to the low limit", 4, 2, true, {0, 0, 0}, {0, 9, 0.5}},
      {"below: pitch to the top limit", 4, 2, true, {0, 0, 0}, {0.1, -3, 1}},
      {"far aside: yaw limit", 4, 2, true, {0, 0, 0}, {-4, 0.25, 0.5}},
  };
  // An event point counts in the frame whose counter equals its stamp.
  put_u32(0x833B8DE4, 1234);
  put_u32(0x8342D0EC, 1234);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    put_u32(0x833B7454, k.id);
    put_u8(0x833B745D, k.game_mode);
    // Starting from zero angles, the smoothing leaves exactly a quarter of the aim.
    put_f32(kBody1 + 380, 0.0f);
    put_f32(kBody1 + 384, 0.0f);
    put_f32(kBody1 + 388, 0.0f);
    // The point is stored in world space, so the height 1 of bone 0 is added back to y.
    if (k.id == 4) {
      for (int c = 0; c < 3; ++c)
        put_f32(0x8342D0E0 + 4 * c, static_cast<float>(k.local[c] + (c == 1 ? 1 : 0)));
    }
    ASSERT_EQ(look(), 1u);
    EXPECT_EQ(u8(kBody1 + 396), 1);
    const auto [pitch, yaw] = aim(k.local);
    EXPECT_NEAR(f32(kBody1 + 380), pitch * kNew, 1e-6);
    EXPECT_NEAR(f32(kBody1 + 384), yaw * kNew, 1e-6);
  }
  // An event point from an earlier frame: the ball, fading out from zero.
  put_u32(0x8342D0EC, 1233);
  // The last case left a weight of 0.25, and one step of a 2-frame fade-out takes 0.5, so the
  // weight ends at 0.
  EXPECT_EQ(look(), 0u);
  EXPECT_EQ(u8(kBody1 + 396), 0);
}

}  // namespace
}  // namespace velra::test
