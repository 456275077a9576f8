// The value-track command handlers called on their own: the straight segment,
// the move-on command and the automatic field-of-view command, each moving the
// stream by its command's signed length.
#include <vector>

#include "scene/scene_timeline/motion_track.h"
#include "track_script_fixture.h"

namespace velra::test {
namespace {

using game::scene_timeline::MotionTrack;

class MotionTrackCommandTest : public TrackScriptFixture {
 protected:
  static constexpr uint32_t kTrack = kSlots + 1216;
  static constexpr uint32_t kDefaults = 0x82D79F84;

  void SetUp() override {
    TrackScriptFixture::SetUp();
    reset();
  }
  // A track of recognisable words and K0 non-zero, so that the phase reset shows.
  void reset() {
    // Each word in the loop below holds its own offset, so an untouched word at 0x3C still reads
    // 0xA5A5003C and a stray write shows where it landed.
    put_f32(kK0, 0.25f);
    for (uint32_t i = 0; i < 140; i += 4) put_u32(kTrack + i, 0xA5A50000u + i);
  }
  MotionTrack& track() { return guest::at<MotionTrack>(base, kTrack); }
  // Handlers take the slot block in r3 and the track in r4, find the command through the track,
  // and return their result in r3. The command address must therefore be stored before the call.
  uint32_t run(void (*handler)(PPCContext&, uint8_t*), uint32_t cmd) {
    track().command = cmd;
    ctx.r3 = kSlots;
    ctx.r4 = kTrack;
    handler(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// The length is signed and counts words of 4 bytes: 5 moves the command to cmd + 20, -2 back to
// cmd - 8, and 0 leaves it in place.
TEST_F(MotionTrackCommandTest, MoveOnStepsBySignedLengthOnly) {
  for (const int16_t length : {int16_t{5}, int16_t{1}, int16_t{0}, int16_t{-2}}) {
    reset();
    const uint32_t cmd = kStreams + 0x100;
    put_u16(cmd, 5);
    put_u16(cmd + 2, static_cast<uint16_t>(length));
    const auto before = bytes(kTrack, 140);
    EXPECT_EQ(run(sub_82424320, cmd), 1u);
    EXPECT_EQ(track().command, cmd + static_cast<uint32_t>(4 * length)) << length;
    auto after = bytes(kTrack, 140);
    // The command pointer fills bytes 116 to 119 and is meant to change; putting the old bytes
    // back lets one comparison cover the other 136.
    for (uint32_t i = 116; i < 120; ++i) after[i] = before[i];
    EXPECT_EQ(after, before) << length;
  }
}

// The command is five words: header, duration at +4, ease at +8, start at +12 and end at +16. The
// track keeps the addresses of the two values, so the stream must stay unchanged while the segment
// plays.
TEST_F(MotionTrackCommandTest, StraightSegmentReadsItsValuesInPlace) {
  // frames(d) = truncate(0.5 + d / 1.0).
  const uint32_t cmd = command(2, {6, 3, bits(1.5f), bits(-2.0f)});
  EXPECT_EQ(run(sub_824240F8, cmd), 1u);
  EXPECT_EQ(track().mode, 2);
  EXPECT_EQ(bits(track().phase), bits(0.25f));
  EXPECT_EQ(bits(track().substep), bits(0.25f));
  EXPECT_EQ(track().count, 6);
  EXPECT_EQ(track().start_ref, cmd + 12);
  EXPECT_EQ(track().end_ref, cmd + 16);
  EXPECT_EQ(track().ease, 3);
  EXPECT_EQ(track().command, cmd + 20);
  // Nothing of the automatic mode is touched.
  EXPECT_EQ(guest::load_u32(base, kTrack + 0x3C), 0xA5A5003Cu);
  EXPECT_EQ(guest::load_u32(base, kTrack + 0x68), 0xA5A50068u);
}

TEST_F(MotionTrackCommandTest, AutomaticFieldOfViewTakesCommandOrDefaultValues) {
  const float from_command[5] = {10.0f, 40.0f, 0.5f, 0.7f, 0.9f};
  const float from_defaults[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  // The default values start 12 bytes into their record, the same offset as the values in a
  // command.
  for (uint32_t i = 0; i < 5; ++i) put_f32(kDefaults + 12 + 4 * i, from_defaults[i]);
  put_f32(kDefaults + 4, 99.0f);  // the default record's own duration is not used
  // Zero takes the command's values, the two non-zero selectors the defaults; 0x80000000 would be
  // missed by a test of the low bits alone.
  for (const uint32_t selector : {0u, 1u, 0x80000000u}) {
    reset();
    start_stream(kStreams + 0x200);
    const uint32_t cmd =
        command(7, {7, selector, bits(from_command[0]), bits(from_command[1]),
                    bits(from_command[2]), bits(from_command[3]), bits(from_command[4])});
    const auto before = bytes(kTrack, 140);
    EXPECT_EQ(run(sub_82424400, cmd), 1u);
    const float* expected = selector == 0 ? from_command : from_defaults;
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(bits(guest::load_f32(base, kTrack + 0x40 + 4 * i)), bits(expected[i]))
          << selector << " " << i;
    }
    EXPECT_EQ(guest::load_u32(base, kTrack + 0x3C), 1u);
    EXPECT_EQ(bits(guest::load_f32(base, kTrack + 0x68)), bits(7.0f));
    EXPECT_EQ(guest::load_u32(base, kTrack + 0x6C), bits(1.0f));
    EXPECT_EQ(track().command, cmd + 32);
    // Segment mode, parameter word, limit, phase and its companion stay.
    const auto after = bytes(kTrack, 140);
    // The five values end at 0x40 + 20 = 0x54 and the next word written is at 0x68, so the 20
    // bytes between must survive.
    for (uint32_t i = 0x54; i < 0x68; ++i) EXPECT_EQ(after[i], before[i]) << selector << " " << i;
  }
}

TEST_F(MotionTrackCommandTest, HugeDurationGivesTheLargestLimitAsRemainingTime) {
  // 1000 / 1e-30 is about 1e33, far beyond int32. The count stops at 2147483647, which has no
  // exact float and rounds up to 2147483648.
  put_f32(kDurationScale, 1.0e-30f);
  const uint32_t cmd = command(7, {1000, 0, 0, 0, 0, 0, 0});
  run(sub_82424400, cmd);
  EXPECT_EQ(bits(guest::load_f32(base, kTrack + 0x68)), bits(2147483648.0f));
}

}  // namespace
}  // namespace velra::test
