// The venue camera's entry: the idle byte, the hand-over shot requests and
// the restart that resets the camera defaults, publishes the inverse
// view-projection matrices of the near and wide views in pairs and loads the
// camera of the venue mode; and the pan reset.
#include "venue_camera_test.h"

#include <algorithm>
#include <utility>

namespace velra::test {
namespace {

constexpr uint32_t kScratchView = 0x83E20000, kScratchMatrix = 0x83E20100;

// Checks the published matrices without a table of expected numbers: it runs the guest's own view
// and projection builders on a preset and multiplies their product by the inverse found in guest
// memory. The restart must have run before inversion_error is called.
class VenueRestartTest : public VenueCameraTest {
 protected:
  // Largest deviation from the identity of VP x inverse, with VP the product
  // of the builders' view and projection of `preset` (multiplied in double).
  double inversion_error(uint32_t preset, uint32_t inverse, double aspect) {
    // The preset is first expanded into a camera record: eye at +0, target at +16, then one scalar
    // at +48 that the projection takes and one at +52 that the view takes. Both matrix builders
    // below read from this record, so this call has to come first.
    ctx.r3 = kScratchView;
    ctx.r4 = preset;
    sub_82429AD8(ctx, base);
    ctx.r3 = kScratchMatrix;
    ctx.v[1] = guest::load_v128(base, kScratchView);
    ctx.v[2] = guest::load_v128(base, kScratchView + 16);
    ctx.f1 = f32(kScratchView + 52);
    sub_824199B0(ctx, base);
    ctx.r3 = kScratchMatrix + 64;
    ctx.f1 = f32(kScratchView + 48);
    ctx.f2 = aspect;
    // These two values and the vectors at +704 and +720 come from the slot as it stands now. The
    // result only means something while they still equal what the restart used for its own
    // projection.
    ctx.f3 = record().blend_a;
    ctx.f4 = record().blend_b;
    ctx.v[1] = guest::load_v128(base, kSlot + 704);
    ctx.v[2] = guest::load_v128(base, kSlot + 720);
    sub_82419DF0(ctx, base);
    // Row-major view times projection, with the view at +0 of the scratch matrix and the
    // projection at +64. Summing in double keeps the test's own rounding out of the measured
    // error.
    double vp[4][4] = {};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
          vp[i][j] += double{f32(kScratchMatrix + 16 * i + 4 * k)} *
                      f32(kScratchMatrix + 64 + 16 * k + 4 * j);
    double worst = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double e = 0;
        for (int k = 0; k < 4; ++k) e += vp[i][k] * f32(inverse + 16 * k + 4 * j);
        worst = std::max(worst, std::fabs(e - (i == j ? 1.0 : 0.0)));
      }
    return worst;
  }
};

TEST_F(VenueCameraTest, IdleByteWritesNothingEvenWithARestartPending) {
  put_u8(kIdle, 1);
  record().restartRequest = 1;
  put_vec(kPanOffset, 3, 3, 3, 3);
  // Taken after the restart request is set, so the comparison also proves that the request is not
  // consumed while the camera idles.
  const auto slot = bytes(kSlot, sizeof(timeline::SceneTrackSlot));
  for (const int32_t mode : {1, 2, 4, 0}) {
    update(mode);
    EXPECT_EQ(bytes(kSlot, sizeof(timeline::SceneTrackSlot)), slot) << mode;
    EXPECT_EQ(vec(kPanOffset), (std::array<float, 4>{3, 3, 3, 3}));
    EXPECT_EQ(u32(kInverses[0]), 0u);
  }
}

TEST_F(VenueCameraTest, HandOverRequestsSkipThePendingRestart) {
  const struct {
    int32_t mode;
    uint8_t sub_state;
    uint32_t code;
    uint32_t move_trigger_enable;
  } cases[] = {{1, 0, 675, 7}, {1, 2, 675, 7}, {2, 1, 679, 0}, {2, 2, 680, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The filler makes a written zero distinguishable from a word that was never touched, since
    // most of the expected words are 0.
    for (uint32_t i = 0; i < 12; ++i) put_u32(kSlot + 2880 + 4 * i, 0xAAAAAAAA);
    record().shotKind = 9;
    record().shotParamsSet = 0;
    record().defaultShotKind = 1;
    record().restartRequest = 1;
    record().scriptOffsetOn = 0;
    record().moveTriggerEnable = 7;
    put_vec(kPanOffset, 3, 3, 3, 3);
    put_u8(kSubState, c.sub_state);
    update(c.mode);
    // Only the sixth word varies: mode 1 sends 675 in sub-state 0 as well as 2, while mode 2 sends
    // 679 in sub-state 1 and 680 in sub-state 2.
    EXPECT_EQ(request_words(), (std::vector<uint32_t>{0, 1, 2, 0, 0, c.code, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(record().shotKind, 3);
    EXPECT_EQ(record().shotParamsSet, 1);
    EXPECT_EQ(record().defaultShotKind, 15);
    // No restart: the request stays for the dispatcher, nothing is reset or
    // published.
    EXPECT_EQ(record().restartRequest, 1);
    EXPECT_EQ(record().scriptOffsetOn, 0);
    // Mode 2 clears the move trigger even when it hands over; mode 1 leaves the 7 written above.
    EXPECT_EQ(u32(kSlot + 3632), c.move_trigger_enable);
    EXPECT_EQ(vec(kPanOffset), (std::array<float, 4>{3, 3, 3, 3}));
    for (const uint32_t inverse : kInverses) EXPECT_EQ(u32(inverse), 0u);
  }
}

TEST_F(VenueCameraTest, ModesWithoutWorkWriteNothingWithoutARestart) {
  record().moveTriggerEnable = 7;
  const auto slot = bytes(kSlot, sizeof(timeline::SceneTrackSlot));
  for (const int32_t mode : {3, 5, 0, 9, -1}) {
    update(mode);
    EXPECT_EQ(bytes(kSlot, sizeof(timeline::SceneTrackSlot)), slot) << mode;
  }
  // Mode 2 past the hand-over sub-states only drops the move trigger.
  put_u8(kSubState, 3);
  update(2);
  EXPECT_EQ(record().moveTriggerEnable, 0);
  // Putting the 7 back undoes the one expected change, so the whole-slot comparison shows that
  // nothing else was written.
  record().moveTriggerEnable = 7;
  EXPECT_EQ(bytes(kSlot, sizeof(timeline::SceneTrackSlot)), slot);
}

TEST_F(VenueCameraTest, PanResetSetsBothVectorsToRest) {
  // A rest value other than 0 proves that the reset loads this constant instead of writing literal
  // zeros.
  put_f32(0x823E9434, 0.375f);
  put_vec(kPanOffset, 1, 2, 3, 4);
  put_vec(kPanAux, 5, 6, 7, 8);
  const uint32_t sp = guest::r32(ctx.r1);
  ctx.r3 = 0x12345678;
  sub_82427D88(ctx, base);
  const std::array<float, 4> rest{0.375f, 0.375f, 0.375f, 0.375f};
  EXPECT_EQ(vec(kPanOffset), rest);
  EXPECT_EQ(vec(kPanAux), rest);
  EXPECT_EQ(guest::r32(ctx.r3), 0x12345678u);
  // The routine's side effects count as well: r3 is stored at +20 from the stack pointer, the rest
  // value stays in f0 and 16 in r12, while r3 and r1 come back unchanged.
  EXPECT_EQ(u32(sp + 20), 0x12345678u);
  EXPECT_EQ(ctx.f0, 0.375);
  EXPECT_EQ(ctx.r12, 16u);
  EXPECT_EQ(guest::r32(ctx.r1), sp);
}

TEST_F(VenueRestartTest, RestartPublishesEachInverseTwiceAndResetsTheSlot) {
  for (const uint32_t w : {3644u, 3648u, 3460u, 3464u, 3468u, 3476u, 3632u, 3636u, 3572u, 3576u})
    put_u32(kSlot + w, 5);
  put_u32(kSlot + 3100, 0);
  put_vec(kPanOffset, 3, 3, 3, 3);
  put_vec(kPanAux, 4, 4, 4, 4);
  // Snapshot of the second camera's 64 bytes, which a restart in mode 0 must not write.
  const auto second = bytes(kSlot + 64, 64);
  record().restartRequest = 1;
  update(0);

  for (const uint32_t w : {3644u, 3648u, 3460u, 3464u, 3468u, 3476u, 3632u, 3636u, 3572u, 3576u})
    EXPECT_EQ(u32(kSlot + w), 0u) << w;
  EXPECT_EQ(u32(kSlot + 3100), 1u);
  EXPECT_EQ(vec(kPanOffset), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(vec(kPanAux), (std::array<float, 4>{0, 0, 0, 0}));
  // Mode 0 loads no preset of its own: the guide camera holds the wide view
  // of the second publication, the second camera is untouched.
  EXPECT_EQ(vec(kSlot + 16), (std::array<float, 4>{-4, 1, 6, 0}));
  EXPECT_EQ(record().guideCamera.fieldOfView, 1.1f);
  EXPECT_EQ(bytes(kSlot + 64, 64), second);

  EXPECT_EQ(bytes(kInverses[0], 64), bytes(kInverses[1], 64));
  EXPECT_EQ(bytes(kInverses[2], 64), bytes(kInverses[3], 64));
  // Without this, four identical blocks, for instance all zeros, would pass the two pair checks
  // above.
  EXPECT_NE(bytes(kInverses[0], 64), bytes(kInverses[2], 64));

  // Each published matrix inverts the view-projection product of its preset.
  EXPECT_LT(inversion_error(kNearPreset, kInverses[0], 1.75), 1e-4);
  EXPECT_LT(inversion_error(kWidePreset, kInverses[2], 1.75), 1e-4);
}

TEST_F(VenueRestartTest, RestartAspectFollowsBothRenderWords) {
  const struct {
    uint32_t a, b;
    double aspect, other;
  } cases[] = {{0, 0, 1.75, 1.25}, {1, 0, 1.25, 1.75}, {0, 1, 1.25, 1.75}, {3, 3, 1.25, 1.75}};
  // The first aspect applies only when both words are 0; a nonzero value in either one selects the
  // other, as {1, 0} and {0, 1} show separately.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a * 10 + c.b);
    put_u32(kRenderA, c.a);
    put_u32(kRenderB, c.b);
    record().restartRequest = 1;
    update(0);
    for (const auto& [preset, inverse] :
         {std::pair{kNearPreset, kInverses[1]}, std::pair{kWidePreset, kInverses[3]}}) {
      EXPECT_LT(inversion_error(preset, inverse, c.aspect), 1e-4);
      // The wrong aspect must miss by over 1e-2, a hundred times the tolerance above, which shows
      // that the check can tell 1.75 from 1.25. This loop reads the second copy of each pair.
      EXPECT_GT(inversion_error(preset, inverse, c.other), 1e-2);
    }
  }
}

TEST_F(VenueRestartTest, RestartLoadsTheCameraOfTheVenueMode) {
  // These are the targets that SetUp gives the presets, so the target read back identifies the
  // preset that was loaded. The nines stand for a second camera that was not written.
  const std::array<float, 4> near{1, 2, 3, 0}, wide{-4, 1, 6, 0}, overview{7, 0.5f, -2, 0},
      own{-7, 1.5f, 2, 0}, untouched{9, 9, 9, 9};
  // In mode 2 only the first render word picks the preset, and both cameras receive it: {0, 1}
  // still loads the same one as {0, 0}. Mode 3 loads the near preset and the remaining modes here
  // keep the wide one, in the guide camera alone.
  const struct {
    int32_t mode;
    uint32_t render_a, render_b;
    std::array<float, 4> guide, second;
    float fov;
  } cases[] = {
      {2, 0, 0, own, own, 0.7f},           {2, 0, 1, own, own, 0.7f},
      {2, 1, 0, overview, overview, 0.9f}, {3, 0, 0, near, untouched, 0.8f},
      {5, 1, 1, wide, untouched, 1.1f},    {7, 0, 0, wide, untouched, 1.1f},
      {-1, 0, 0, wide, untouched, 1.1f},
  };
  // Mode 2 also runs the shot selected by this word, and a step such as 0 or 1 would load a preset
  // itself and hide the restart's choice.
  put_u32(kStep, 4);  // a shot step that does nothing
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Refilled on each pass because the mode 2 cases overwrite the second camera's target, which
    // later cases expect to find untouched.
    put_vec(kSlot + 80, 9, 9, 9, 9);
    put_u32(kRenderA, c.render_a);
    put_u32(kRenderB, c.render_b);
    record().restartRequest = 1;
    update(c.mode);
    EXPECT_EQ(vec(kSlot + 16), c.guide);
    EXPECT_EQ(record().guideCamera.fieldOfView, c.fov);
    EXPECT_EQ(record().guideCamera.roll, 0.0f);
    EXPECT_EQ(vec(kSlot + 80), c.second);
  }
}

}  // namespace
}  // namespace velra::test
