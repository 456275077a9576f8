// Camera commands: the track sources and the restart of tracks 1 and 7, the
// current track's hand-over, the lens values and the camera sequence.
#include "handler_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Base of the track array, whose records lie 4144 bytes apart; the commands reach it through the
// pointer word planted in SetUp.
constexpr uint32_t kTracks = 0x83E40000;
// Holds the current track's index as a signed word; 0xFFFFFFFF (-1) means no track is current.
constexpr uint32_t kCurrent = 0x839BC4B8;

class CameraCommandTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    put_u32(0x839BC490, kTracks);
    // The sources are a table of words indexed by the command's operand, so operand 2 reads the
    // word at byte 8.
    put_u32(0x82E15A30 + 8, 0x83E50000);  // camera source 2
  }
  static uint32_t track(uint32_t i) { return kTracks + 4144 * i; }
  // The word at 3620 is the track's active flag; the tests accept any nonzero value as active.
  void set_active(uint32_t i, bool on) { put_u32(track(i) + 3620, on ? 1 : 0); }
};

TEST_F(CameraCommandTest, TrackZeroSourceSetsItsSourceAndAlwaysRestartsTrackOne) {
  struct Case {
    int16_t n;
    bool track0_active;
    int32_t current_before, current_after;
  } cases[] = {
      {-1, true, 1, 0},  // track 0 becomes current before track 1 restarts
      {2, true, -1, 0},
      {2, false, -1, 1},  // an inactive track 0 is left; track 1 takes the free place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const uint32_t t0 = track(0), t1 = track(1);
    set_active(0, c.track0_active);
    set_active(1, true);
    // Distinct markers fill the fields beforehand, so a field that was cleared, rewritten or left
    // alone can be told apart afterwards.
    put_u32(t0 + 3536, 0x11);
    put_f32(t0 + 3540, 5.0f);
    put_u32(t0 + 3548, 0x22);
    put_u32(t0 + 3552, 0x33);
    put_u32(t0 + 3696 + 4, 0x44);
    put_u32(t1 + 2880, 0x55);
    put_u32(t1 + 3596, 9);
    put_u32(kCurrent, static_cast<uint32_t>(c.current_before));
    // The cast turns -1 into the operand 0xFFFF, which the command has to read as negative to take
    // its no-source path.
    command(0xC0, {static_cast<uint16_t>(c.n)});
    run(sub_824BC560);

    if (!c.track0_active) {
      EXPECT_EQ(u32(t0 + 3536), 0x11u);
    } else if (c.n < 0) {
      EXPECT_EQ(u32(t0 + 3536), 0u);
      EXPECT_EQ(u32(t0 + 3548), 0u);
      EXPECT_EQ(u32(t0 + 3552), 0u);
      EXPECT_EQ(f32(t0 + 3540), 5.0f) << "the floats stay";
      EXPECT_EQ(u32(t0 + 3696 + 4), 0x44u) << "the block stays";
    } else {
      EXPECT_EQ(u32(t0 + 3536), 0x83E50000u);
      EXPECT_EQ(f32(t0 + 3540), 0.0f);
      EXPECT_EQ(u32(t0 + 3548), 2u);
      // These are three big-endian words, 0, 1 and 1; the middle one replaces the marker 0x44.
      EXPECT_EQ(bytes(t0 + 3696, 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
    }
    EXPECT_EQ(static_cast<int32_t>(u32(kCurrent)), c.current_after);
    EXPECT_NE(u32(t1 + 3620), 0u) << "track 1 re-initialised";
    EXPECT_EQ(u32(t1 + 2880), 0u);
    EXPECT_EQ(u32(t1 + 2928), 17u);
    EXPECT_EQ(u32(t1 + 2932), 1u);
    // The count covers the command word and its one operand; the operand-free 0xC5 further down
    // completes with 1.
    expect_completed(2);
  }
}

TEST_F(CameraCommandTest, TrackSevenSourceReinitialisesAnInactiveTrackFirst) {
  set_active(7, false);
  // With no track current, the restarted track 7 takes the free place, so the index ends at 7.
  put_u32(kCurrent, 0xFFFFFFFF);
  command(0xC1, {2});
  run(sub_824BC728);
  EXPECT_NE(u32(track(7) + 3620), 0u);
  EXPECT_EQ(u32(track(7) + 3536), 0x83E50000u);
  EXPECT_EQ(u32(track(7) + 3548), 2u);
  EXPECT_EQ(u32(kCurrent), 7u);
  expect_completed(2);
}

TEST_F(CameraCommandTest, LensValuesGoToTheActiveCurrentTrack) {
  put_f32(0x82063DE0, 1.0f);
  const uint32_t preset = 0x8221A3B8 + 32 * 3;
  for (uint32_t k = 0; k < 8; ++k) put_u32(preset + 4 * k, 0xA0 + k);
  // The fill covers all 32 words (128 bytes) of the lens block, so any word the command skips
  // still reads 0xEE.
  for (uint32_t k = 0; k < 32; ++k) put_u32(0x82E23320 + 4 * k, 0xEE);

  set_active(2, true);
  put_u32(kCurrent, 2);
  command(0xC2, {3});
  run(sub_824BCA68);
  const uint32_t lens = 0x82E23320;
  // The preset's eight words are scattered, not copied in order: words 4 and 5 come first, 0 and 1
  // start the second group of four, and 6, 2, 7, 3 form the third. The gaps are zeroed.
  const uint32_t expected[12] = {0xA4, 0xA5, 0, 0, 0xA0, 0xA1, 0, 0, 0xA6, 0xA2, 0xA7, 0xA3};
  for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(u32(lens + 4 * k), expected[k]) << k;
  EXPECT_EQ(u32(lens + 48), 0xEEu) << "the rest of the block keeps its values";
  EXPECT_EQ(bytes(track(2) + 2944, 128), bytes(lens, 128));
  expect_completed(2);

  // Track 2 stays active here, so only the missing current index can keep the reset lens values
  // from reaching it.
  put_u32(kCurrent, 0xFFFFFFFF);
  command(0xC3, {});
  run(sub_824BCAC0);
  EXPECT_EQ(u32(lens), 0u);
  EXPECT_EQ(f32(lens + 32), 1.0f);
  EXPECT_EQ(f32(lens + 36), 1.0f);
  EXPECT_EQ(u32(lens + 48), 0xEEu);
  EXPECT_EQ(u32(lens + 80), 0u);
  EXPECT_EQ(u32(lens + 116), 0u);
  EXPECT_EQ(u32(lens + 120), 0xEEu);
  EXPECT_EQ(u32(track(2) + 2944), 0xA4u) << "no current track: nothing copied";
}

// A point preset's fourth word is a yaw in turn units (0x10000 a turn): the
// current track is placed at the preset's position, turned by that yaw.
TEST_F(CameraCommandTest, MoveToPointPlacesTheCurrentTrackAtThePresetsPositionAndYaw) {
  place_scalar_sine_cosine(base);
  // Radians per turn unit: 0x4000 x 2 pi / 65536 is pi / 2, the quarter turn of the first case.
  put_f32(0x823EB9AC, static_cast<float>(2 * kPi / 65536));
  set_active(2, true);
  put_u32(kCurrent, 2);
  const uint32_t preset = 0x8221A38C + 16 * 3;
  put_f32(preset, 1.0f), put_f32(preset + 4, 2.0f), put_f32(preset + 8, 3.0f);
  struct Case {
    uint32_t yaw;
    float rows[12];  // the rotation rows of the basis
  } cases[] = {
      {0x4000, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},      // a quarter turn
      {0xFFFFC000, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0}},  // a quarter turn back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    put_u32(preset + 12, c.yaw);
    command(0xC7, {3});
    run(sub_824BC898);
    const uint32_t basis = track(2) + 448;
    // The rows come from computed sines and cosines and need a tolerance; the position below must
    // match the preset exactly.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(f32(basis + 4 * i), c.rows[i], 1e-6) << i;
    const float translation[4] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f32(basis + 48 + 4 * i), translation[i]) << i;
    expect_completed(2);
  }
}

TEST_F(CameraCommandTest, CameraSequenceStartsAndStops) {
  // Operand 1 picks the second word of the list table, hence the offset of 4.
  put_u32(0x8221A3AC + 4, 0x83E60000);
  // A stale count shows that starting a sequence clears it.
  put_u32(kThread + 296, 5);
  command(0xC4, {1});
  run(sub_824BCC50);
  // The thread's four sequence words are the on flag, the frame count, the current entry and the
  // list's start; the last two begin equal.
  EXPECT_EQ(u32(kThread + 292), 1u);
  EXPECT_EQ(u32(kThread + 296), 0u);
  EXPECT_EQ(u32(kThread + 300), 0x83E60000u);
  EXPECT_EQ(u32(kThread + 304), 0x83E60000u);

  // Stopping must clear this camera word along with the on flag, so it is set first.
  put_u32(0x83C21B20, 1);
  command(0xC5, {});
  run(sub_824BCCA8);
  EXPECT_EQ(u32(kThread + 292), 0u);
  EXPECT_EQ(u32(0x83C21B20), 0u);
  expect_completed(1);

  command(0xC6, {0xFFFE});
  run(sub_824BCC10);
  // The 16-bit operand 0xFFFE is stored sign-extended, as -2.
  EXPECT_EQ(u32(0x83C21B08), 0xFFFFFFFEu);
}

}  // namespace
}  // namespace velra::test
