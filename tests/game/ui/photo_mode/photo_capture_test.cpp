// The shutter release (the sound pause countdown from the shutter table, the
// wait for the exposure) and the five-frame capture with its cut-out, the
// thumbnail file and a failed resolve.
#include "platform/misc/console.h"
#include "ui/photo_mode/photo_test.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

// Runs the guest's shutter release and capture routines one frame per call against prepared guest
// memory, then checks the words, state changes and file calls they leave behind. The fixture
// points the guest at an audio device marked as paused, so a resume shows as a cleared word. Each
// test first fills the photo object and globals with values the routine has to overwrite. The
// release tests follow the countdown and the wait for the exposure; the capture tests walk the
// step counter and check the tags, the thumbnail call, the cut-out and the failure path.
constexpr uint32_t kDevice = 0x83E20400;  // audio device: the resume clears its paused word
constexpr uint32_t kScale = 0x821E277C;

class PhotoShutterCaptureTest : public PhotoModeTest {
 protected:
  void SetUp() override {
    PhotoModeTest::SetUp();
    // The expected countdown is floor(scale / shutter value) + 3, so with 100 a value of 1000
    // covers a quotient below one.
    put_f32(kScale, 100.0f);
    put_u32(0x8398A3F4, kDevice);
    put_u32(kDevice + 16, 1);
  }
  void TearDown() override {
    // The video mode outlives the guest memory of one test, so it is put back here for the next.
    velra::platform::console::ResetVideoMode();
    PhotoModeTest::TearDown();
  }
  void release() {
    ctx.r3 = kObject;
    sub_825018A0(ctx, base);
  }
  void capture() {
    ctx.r3 = kObject;
    sub_82501A18(ctx, base);
  }
};

TEST_F(PhotoShutterCaptureTest, TheShutterValueArmsTheSoundPauseOnTheFirstFrameOnly) {
  struct Case {
    uint32_t kind, index, value;
    uint32_t want_pause, want_resume;
  } cases[] = {
      {0, 2, 8, 15, 0xFFFFFFFFu},    // floor(100 / 8) + 3
      {1, 5, 30, 6, 0xFFFFFFFFu},    // floor(3.33) + 3
      {0, 0, 0, 77, 88},             // no value arms nothing
      {1, 1, 1000, 3, 0xFFFFFFFFu},  // floor(0.1) + 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.index << " " << c.value);
    put_u32(kCameraKind, c.kind);
    put_u32(kShutterSetting + 4 * c.kind, c.index);
    // Each kind owns a run of 33 words: kind 1, index 5 is entry 38, at byte offset 152.
    put_u32(kShutterTable + 4 * (33 * c.kind + c.index), c.value);
    // 77 and 88 are markers; the case with shutter value 0 must leave both untouched.
    put_u32(kSoundPauseCountdown, 77);
    put_u32(kSoundResumeCountdown, 88);
    object().first_frame = 1;
    object().settings_frame = 9;
    object().selection_frame = 9;
    release();
    EXPECT_EQ(u32(kSoundPauseCountdown), c.want_pause);
    EXPECT_EQ(u32(kSoundResumeCountdown), c.want_resume);
    EXPECT_EQ(object().first_frame, 0);
    EXPECT_EQ(object().release_level.get(), kA);
    EXPECT_EQ(object().settings_frame.get(), 0);
    EXPECT_EQ(object().selection_frame.get(), 0);
    EXPECT_EQ(object().selector_anim.get(), 0.5f);
  }
  // The last case cleared first_frame, while the table still holds 1000. Arming again would write
  // 3 over the 40.
  put_u32(kSoundPauseCountdown, 40);
  release();
  EXPECT_EQ(u32(kSoundPauseCountdown), 40u) << "later frames leave the countdown";
}

TEST_F(PhotoShutterCaptureTest, TheReleaseWaitsAtFullVisibilityUntilTheExposureIsOver) {
  put_u32(kCaptureSurface, 0x83E20500);
  object().first_frame = 1;
  object().capture_step = 3;
  for (int frame = 0; frame < 3; ++frame) {
    // Both overlay words are spoiled before every call, so the release has to write them each
    // frame, not just once.
    put_f32(kOverlayVisibility, 0.25f);
    put_u32(kOverlayActive, 0);
    // The exposure word is 1 for two frames and 2 on the third, the only one that may request the
    // capture state.
    put_u32(kExposureState, frame < 2 ? 1 : 2);
    release();
    EXPECT_EQ(f32(kOverlayVisibility), kA);
    EXPECT_EQ(u32(kOverlayActive), 1u);
    EXPECT_EQ(states.size(), frame < 2 ? 0u : 1u) << frame;
  }
  EXPECT_EQ(states, std::vector<uint32_t>{kPhotoCapture});
  EXPECT_EQ(object().capture_step.get(), 0);
  EXPECT_EQ(object().capture_surface.get(), 0x83E20500u);
}

TEST_F(PhotoShutterCaptureTest, FiveFramesTagTheFileTheThumbnailAndResolveWithTheVideoModesCutOut) {
  struct Mode {
    bool wide, hd;
    int32_t rect[4];
  } modes[] = {
      {false, false, {85, 83, 1193, 637}},
      {true, false, {224, 83, 1055, 637}},
      {false, true, {224, 83, 1055, 637}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(testing::Message() << m.wide << m.hd);
    velra::platform::console::SetVideoMode({.width = m.hd ? 1280u : 640u,
                                            .height = m.hd ? 720u : 480u,
                                            .widescreen = m.wide,
                                            .high_definition = m.hd});
    // Every album slot waits for storage: the capture has no slot to fill
    // and its resolve fails.
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83296D88 + 4 * i, 1);
    put_u32(0x83983C4C, 0x83E20600);  // the thumbnail texture word
    put_u8(0x833B8520 + 10, 0);
    put_u8(0x833B85B8 + 10, 0);
    put_u16(0x82D9D554, 0x1234);
    object().capture_step = 0;
    object().storage_value = 0x500000;
    // The failed resolve of the previous mode left this at 1 and its resume cleared the device
    // word, so each pass sets both again.
    object().capture_failed = 0;
    put_u32(kDevice + 16, 1);
    put_u32(kResolveResult, 99);
    states.clear();
    velra::platform::d3d::CallLog().clear();
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    // Four calls take the step from 0 to 4 without a state change; the fifth call, below, resolves
    // and leaves.
    for (int frame = 0; frame < 4; ++frame) {
      capture();
      EXPECT_EQ(object().capture_step.get(), frame + 1);
      EXPECT_TRUE(states.empty());
    }
    EXPECT_EQ(u16(0x82D9D554), 0xFFFFu) << "no character present: both tags -1";
    const auto files = velra::platform::d3d::CallLog().records("TextureToFileInMemory");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].args[0], 0x83296D1Cu + 4 * u32(0x83296DA4));
    EXPECT_EQ(files[0].args[1], 3u);
    EXPECT_EQ(files[0].args[2], 0x83E20600u);

    // The countdown still has frames to run, yet the last step must disarm it and resume the sound
    // at once.
    put_u32(kSoundPauseCountdown, 5);
    capture();
    // The cut-out handed to the resolve stays in the capture's frame.
    const uint32_t rect = sp - 112 - 176 + 128;
    // The address comes to sp - 160, below the caller's stack pointer, so these words must be read
    // before another guest call reuses that stack.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int32_t>(u32(rect + 4 * i)), m.rect[i]);
    EXPECT_EQ(u32(kResolveResult), 0u);
    EXPECT_EQ(u32(kSoundPauseCountdown), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kDevice + 16), 0u) << "the sound resumed";
    EXPECT_EQ(object().capture_failed.get(), 1u);
    EXPECT_EQ(object().storage_value.get(), 0u);
    EXPECT_EQ(f32(kOverlayVisibility), kZ);
    EXPECT_EQ(states, std::vector<uint32_t>{kPhotoEntry});
    EXPECT_EQ(object().capture_step.get(), 4) << "the last step does not advance";
  }
}

TEST_F(PhotoShutterCaptureTest, PresentCharactersTagThePhotoWithTheirSignedCodes) {
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x83296D88 + 4 * i, 1);
  // An absent character gives -1 whatever its code byte holds. A present one is read as a signed
  // byte: 200 becomes 200 - 256 = -56.
  struct Case {
    uint8_t present0, code0, present1, code1;
    int64_t want0, want1;  // the codes the tag routine gets
  } cases[] = {{1, 3, 0, 5, 3, -1}, {0, 3, 1, 7, -1, 7}, {1, 200, 1, 0, -56, 0}};
  for (const Case& c : cases) {
    put_u8(0x833B8520 + 10, c.present0);
    put_u8(0x833B8521, c.code0);
    put_u8(0x833B85B8 + 10, c.present1);
    put_u8(0x833B85B9, c.code1);
    object().capture_step = 0;
    capture();
    // The tags are saved first because the direct call below writes the same word. That call
    // supplies the expected value, so the test does not repeat how two codes are packed.
    const uint16_t tags = u16(0x82D9D554);
    ctx.r3 = static_cast<uint64_t>(c.want0);
    ctx.r4 = static_cast<uint64_t>(c.want1);
    sub_82412AC8(ctx, base);
    EXPECT_EQ(tags, u16(0x82D9D554)) << int(c.code0) << " " << int(c.code1);
  }
}

}  // namespace
}  // namespace velra::test
