// Scripted shots of the venue camera: the preset shots, the follow shot on
// the focus point, the timed sequence (its 70-update eased blend and advance
// test, the wait for the venue object, the 5-update blend) and the parked
// second camera.
#include "venue_camera_test.h"

namespace velra::test {
namespace {

using V = std::array<float, 4>;

class VenueShotsTest : public VenueCameraTest {
 protected:
  static constexpr uint32_t kCounter = 0x83DC8824, kPhase = 0x83DC8828;
  static constexpr uint32_t kAdvanceWord = 0x82E22714, kGate = 0x83323BA0;
  static constexpr float kRest = 0.0f;
  // Focus entry 1: count 4 scaled by 0.5 on base y 1, lifted and shaped to 2.
  static constexpr V kFocus{5, 2, -3, kRest};
  static constexpr V kT0{0, 1, 0, 0}, kT1{1, 1, 0, 0}, kE0{0, 2, 8, 0}, kE1{4, 3, 8, 0},
      kT2{2, 0, 0, 0}, kE2{0, 5, 6, 0};

  void SetUp() override {
    VenueCameraTest::SetUp();
    put_u8(0x83A7646E, 1);
    put_u16(0x832D4820 + 2028 + 2004, 4);
    put_vec(0x82D6B110 + 16, 5, 1, -3, 9);
    put_f32(0x82289970, 0.5f);
    put_f32(0x821CB0B4, 0.25f);
    put_f32(0x821CE348, 0.5f);
    put_f32(0x823EC210, 0.5f);
    put_f32(0x821CD6D4, 0.125f);
    const std::pair<uint32_t, V> offsets[] = {{0x8228BB40, kT0}, {0x8228BB50, kT1},
                                              {0x8228BB60, kE0}, {0x8228BB70, kE1},
                                              {0x8228BB80, kT2}, {0x8228BB90, kE2}};
    for (const auto& [a, v] : offsets) put_vec(a, v[0], v[1], v[2], v[3]);
    put_f32(0x823EC208, 1.0f / 128);  // first blend step
    put_f32(0x8228A5C0, 0.125f);      // last blend step
    put_f32(0x821CB16C, 3.0f);        // ease 3 t^2 - 2 t^3
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x8228BB34, 0.5f);  // field-of-view factor
    put_f32(0x823EBE18, 0.5f);  // end of the wait
    put_u8(kSubState, 0);
  }
  void shot(uint32_t step) {
    put_u32(kStep, step);
    update(2);
  }
  static V plus(const V& a, const V& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
  }
  static V mix(float u, const V& a, float w, const V& b) {
    V r;
    for (int i = 0; i < 4; ++i) r[i] = u * a[i] + w * b[i];
    return r;
  }
  V guide_target() const { return vec(kSlot + 16); }
  V guide_eye() const { return vec(kSlot); }
};

TEST_F(VenueShotsTest, TimedSequenceFirstBlendAndItsAdvanceTest) {
  const struct {
    const char* what;
    int32_t counter;
    int32_t word;
    int16_t value;
    uint8_t excluded, gate;
    bool advances;
  } cases[] = {
      {"n = 70 blends, even when it could advance", 69, 1, 0, 0, 2, false},
      {"n = 71 with the venue word advances", 70, 1, 0, 0, 2, true},
      {"the gate must be 2", 70, 1, 0, 0, 1, false},
      {"a positive entry value advances", 70, 0, 3, 0, 2, true},
      {"an excluded entry does not", 70, 0, 3, 1, 2, false},
      {"a value of 0 or below does not", 70, -5, -2, 0, 2, false},
      {"nothing to advance on", 90, 0, 0, 0, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kCounter, static_cast<uint32_t>(c.counter));
    put_u32(kPhase, 0);
    put_u32(kAdvanceWord, static_cast<uint32_t>(c.word));
    put_u16(0x83A7631A + 44, static_cast<uint16_t>(c.value));
    put_u8(0x83A76320 + 44, c.excluded);
    put_u8(kGate, c.gate);
    record().guideCamera.fieldOfView = 1.0f;
    shot(6);
    const int32_t n = c.counter + 1;
    const float t = n > 70 ? 1.0f : static_cast<float>(n) * (1.0f / 128);
    const float t2 = t * t, t3 = t2 * t;
    const float w = 3.0f * t2 - 2.0f * t3, u = 1.0f - w;
    EXPECT_EQ(guide_target(), mix(u, plus(kFocus, kT0), w, plus(kFocus, kT1)));
    EXPECT_EQ(guide_eye(), mix(u, plus(kFocus, kE0), w, plus(kFocus, kE1)));
    EXPECT_EQ(u32(kPhase), c.advances ? 1u : 0u);
    EXPECT_EQ(u32(kCounter), c.advances ? 0u : static_cast<uint32_t>(n));
    EXPECT_EQ(record().guideCamera.fieldOfView, 0.5f);  // scaled in the same update
  }
}

TEST_F(VenueShotsTest, TimedSequenceResetStartsOverAndPansAreCleared) {
  put_u32(kCounter, 50);
  put_u32(kPhase, 2);
  put_u8(kShotReset, 1);
  put_vec(kPanOffset, 3, 3, 3, 3);
  shot(6);
  EXPECT_EQ(u32(kPhase), 0u);
  EXPECT_EQ(u32(kCounter), 1u);
  const float t = 1.0f / 128, w = 3.0f * t * t - 2.0f * (t * t * t);
  EXPECT_EQ(guide_target(), mix(1.0f - w, plus(kFocus, kT0), w, plus(kFocus, kT1)));
  EXPECT_EQ(vec(kPanOffset), (V{0, 0, 0, 0}));
}

TEST_F(VenueShotsTest, TimedSequenceWaitsForTheVenueObjectThenBlendsOnce) {
  // The venue object is the first chip drop: a single chip whose height the
  // shot reads as chip 0.
  constexpr uint32_t kDrop = 0x83A765C0;
  put_u32(kDrop + 1652, 1);  // one chip, no column
  float object_y = 0;
  auto place_object = [&] { put_f32(kDrop + 4, object_y); };
  put_vec(kSlot, 7, 7, 7, 7);
  put_vec(kSlot + 16, 8, 8, 8, 8);
  record().guideCamera.fieldOfView = 1.0f;
  put_u32(kPhase, 1);
  put_u32(kCounter, 3);
  object_y = 0.5f;  // not below the end value
  place_object();
  shot(6);
  EXPECT_EQ(u32(kPhase), 1u);
  EXPECT_EQ(u32(kCounter), 4u);
  EXPECT_EQ(guide_eye(), (V{7, 7, 7, 7}));  // not moved while waiting
  EXPECT_EQ(guide_target(), (V{8, 8, 8, 8}));
  EXPECT_EQ(record().guideCamera.fieldOfView, 0.5f);
  object_y = 0.25f;
  place_object();
  shot(6);
  EXPECT_EQ(u32(kPhase), 2u);
  EXPECT_EQ(u32(kCounter), 0u);

  // The last blend: n = 5 still mixes, from n = 6 the cameras sit on T2, E2.
  for (const int32_t counter : {4, 5, 12}) {
    put_u32(kCounter, static_cast<uint32_t>(counter));
    shot(6);
    const int32_t n = counter + 1;
    const float t = n > 5 ? 1.0f : static_cast<float>(n) * 0.125f;
    EXPECT_EQ(guide_target(), mix(1.0f - t, plus(kFocus, kT1), t, plus(kFocus, kT2))) << n;
    EXPECT_EQ(guide_eye(), mix(1.0f - t, plus(kFocus, kE1), t, plus(kFocus, kE2))) << n;
    EXPECT_EQ(u32(kPhase), 2u);
  }
  EXPECT_EQ(guide_target(), plus(kFocus, kT2));

  // Phases from 3 on (unsigned) only count.
  for (const uint32_t phase : {3u, 0xFFFFFFFFu}) {
    put_u32(kPhase, phase);
    put_u32(kCounter, 8);
    record().guideCamera.fieldOfView = 1.0f;
    put_vec(kSlot, 7, 7, 7, 7);
    shot(6);
    EXPECT_EQ(u32(kCounter), 9u);
    EXPECT_EQ(record().guideCamera.fieldOfView, 1.0f);
    EXPECT_EQ(guide_eye(), (V{7, 7, 7, 7}));
  }
}

TEST_F(VenueShotsTest, FollowShotPlacesBothCamerasOnTheFocusPoint) {
  put_f32(0x823EC20C, 0.625f);
  shot(3);
  EXPECT_EQ(guide_target(), plus(kFocus, kT0));
  EXPECT_EQ(guide_eye(), plus(kFocus, kE0));  // measured from, not moved
  EXPECT_NEAR(record().guideCamera.distance, std::sqrt(1.0f + 64.0f), 1e-5);
  EXPECT_EQ(vec(kSlot + 80), plus(kFocus, kT0));
  EXPECT_EQ(record().secondCamera.fieldOfView, 0.625f);
}

TEST_F(VenueShotsTest, PresetShotsAndStepsWithoutAShot) {
  // Steps 1 and 2 load the rail preset; 1 also drops the move trigger.
  for (const uint32_t step : {1u, 2u}) {
    record().moveTriggerEnable = 7;
    put_vec(kSlot + 16, 9, 9, 9, 9);
    shot(step);
    EXPECT_EQ(guide_target(), (V{0.5f, 0.25f, 8, 0})) << step;
    EXPECT_EQ(record().guideCamera.fieldOfView, 0.6f);
    EXPECT_EQ(record().moveTriggerEnable, 0);
  }
  // Steps 4, 5 and 8 on leave the slot as it was, the move trigger aside.
  record().moveTriggerEnable = 0;
  const auto slot = bytes(kSlot, sizeof(timeline::SceneTrackSlot));
  for (const uint32_t step : {4u, 5u, 8u, 0x80000000u}) {
    shot(step);
    EXPECT_EQ(bytes(kSlot, sizeof(timeline::SceneTrackSlot)), slot) << step;
  }
}

TEST_F(VenueShotsTest, StepZeroLoadsTheOverviewAndPansIt) {
  const struct {
    uint32_t render_a;
    uint32_t preset;
    V target;
  } cases[] = {{0, kOverviewOwn, {-7, 1.5f, 2, 0}}, {2, kOverview, {7, 0.5f, -2, 0}}};
  for (const auto& c : cases) {
    uint32_t pan_view = 0, pan_preset = 0;
    game::set_unbuilt_observer([&](uint32_t address, PPCContext& x, uint8_t*) {
      if (address == 0x824297D8) pan_view = guest::r32(x.r3), pan_preset = guest::r32(x.r4);
    });
    put_u32(kRenderA, c.render_a);
    shot(0);
    EXPECT_EQ(record().guideCamera.fieldOfView, f32(c.preset + 32));
    if (pan_view == 0) continue;  // the pad pan is built: its own test covers the target
    EXPECT_EQ(pan_view, kSlot);
    EXPECT_EQ(pan_preset, c.preset);
    EXPECT_EQ(guide_target(), c.target);
  }
}

TEST_F(VenueShotsTest, StepZeroPanDecaysByTheFactorAndTheHeightByItsSquare) {
  bool pan_built = true;
  game::set_unbuilt_observer([&](uint32_t address, PPCContext&, uint8_t*) {
    if (address == 0x824297D8) pan_built = false;
  });
  const float d = 0.75f;
  put_preset(kOverviewOwn, {-7, 1.5f, 2, 0}, {0.1f, 1.0f, 0, 12}, 0.7f, d, 1.0f);
  put_f32(0x8228BBA8, 0.5f);  // pad thresholds; the default pad record rests at 0
  put_f32(0x820B8E8C, -0.5f);
  const V pan{2, 4, -8, 1}, aux{1, 2, 3, 4};
  put_vec(kPanOffset, pan[0], pan[1], pan[2], pan[3]);
  put_vec(kPanAux, aux[0], aux[1], aux[2], aux[3]);
  shot(0);
  if (!pan_built) GTEST_SKIP() << "the pad pan is not in this tree";
  const V decayed{pan[0] * d, pan[1] * d * d, pan[2] * d, pan[3] * d};
  EXPECT_EQ(vec(kPanOffset), decayed);
  EXPECT_EQ(vec(kPanAux), (V{aux[0] * d, aux[1] * d, aux[2] * d, aux[3] * d}));
  EXPECT_EQ(guide_target(), plus(decayed, V{-7, 1.5f, 2, 0}));
}

TEST_F(VenueShotsTest, ParkedSecondCameraAroundTheGuideTarget) {
  put_f32(0x821CE354, 0.375f);
  put_f32(0x823EC214, 0.9f);
  put_f32(0x823EC218, 0.0f);
  put_f32(0x823EC21C, 0.0f);
  put_f32(0x821CE5A8, 6.0f);
  put_vec(kSlot + 16, 1, 2, 3, 4);
  const auto guide = bytes(kSlot, 64);
  shot(7);
  EXPECT_EQ(record().moveTriggerEnable, 1);
  EXPECT_EQ(vec(kSlot + 272), (V{0.375f, 0.375f, 0.375f, kRest}));
  EXPECT_EQ(vec(kSlot + 256), (V{0.375f, 0.375f, 0.375f, kRest}));
  EXPECT_EQ(f32(kSlot + 304), 0.375f);
  EXPECT_EQ(record().secondCamera.fieldOfView, 0.9f);
  EXPECT_EQ(vec(kSlot + 80), (V{1, 2, 3, 4}));
  EXPECT_EQ(vec(kSlot + 96), (V{0, 0, kRest, 6}));
  EXPECT_EQ(vec(kSlot + 64)[2], 9.0f);  // eye at the distance on the target's +z side
  EXPECT_EQ(bytes(kSlot, 64), guide);
}

}  // namespace
}  // namespace velra::test
