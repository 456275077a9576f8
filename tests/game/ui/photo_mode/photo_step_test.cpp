// The photo mode step: the camera check with the film reload, the entry
// state, the overlay fades and the storage poll after every state.
#include "ui/photo_mode/photo_test.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

class PhotoStepTest : public PhotoModeTest {
 protected:
  void step(uint32_t allowed = 1) {
    ctx.r3 = kObject;
    ctx.r4 = allowed;
    sub_82500178(ctx, base);
  }
};

// Each case runs one step of the live view from marker values and checks what the step wrote. An
// empty camera with a film gets the shot count its item was defined with, 24 for item 625 and 36
// for 627, and one film is used up: 627 with two films ends at 36 shots and one film.
TEST_F(PhotoStepTest, TheEquippedCameraChoosesTheViewAndAnEmptyCameraTakesAFilm) {
  struct Case {
    const char* what;
    uint32_t camera;  // 0: none
    int16_t shots, films;
    int32_t want_shots;
    uint32_t want_kind;
    int view;  // the view that runs: 0 none, 1 the first kind's, 2 the second kind's
    int16_t films_left;
  } cases[] = {
      {"625 with shots", 625, 5, 1, 5, 0, 1, 1},
      {"625 empty, no film", 625, 0, 0, 0, 0, 1, 0},
      {"625 empty, a film reloads it", 625, 0, 1, 24, 0, 1, 0},
      {"627 empty, two films", 627, 0, 2, 36, 1, 2, 1},
      {"no camera", 0, 0, 0, 0, 9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear(kGirl);
    // 9 is neither of the two kinds, so the case without a camera shows that the step leaves this
    // word alone.
    put_u32(kCameraKind, 9);
    object().state = kPhotoLiveView;
    object().first_frame = 1;
    // No case expects 77, so a match proves that the step wrote the count, even the 0 for no
    // camera.
    object().shots = 77;
    object().focus_locked = 0;
    object().still_frames = 0;
    if (c.camera != 0) equip(c.camera, c.shots, c.films);
    clear_trace();
    step();
    EXPECT_EQ(object().shots.get(), c.want_shots);
    EXPECT_EQ(u32(kCameraKind), c.want_kind);
    EXPECT_EQ(object().camera_625.get(), c.camera == 625 ? 1u : 0u);
    EXPECT_EQ(object().camera_627.get(), c.camera == 627 ? 1u : 0u);
    // Either view takes the first frame; only the first kind's counts the
    // frames since the aim mark last moved.
    EXPECT_EQ(object().first_frame, c.view != 0 ? 0 : 1);
    EXPECT_EQ(object().still_frames.get(), c.view == 1 ? 1 : 0);
    if (c.films > 0) {
      EXPECT_EQ(call(sub_82504EA8, 626), c.films_left);
    }
  }
}

TEST_F(PhotoStepTest, TheEntryStateRunsItsActionAndTheLiveViewInOneFrame) {
  equip(625, 3, 0);
  object().state = kPhotoEntry;
  object().first_frame = 1;
  clear_trace();
  step();
  EXPECT_EQ(entry_actions, 1);
  EXPECT_EQ(object().camera_625.get(), 1u);
  EXPECT_EQ(object().shots.get(), 3);
  // Stopping after the entry action would leave the first-frame flag at 1.
  EXPECT_EQ(object().first_frame, 0) << "the live view took its first frame";
}

TEST_F(PhotoStepTest, TheOverlayFadesInStepByStepAndOutInOneFrame) {
  put_f32(0x821CE4BC, 0.25f);
  put_f32(kFadeInValue, 0.9f);  // ignored on the first frame
  object().state = kPhotoFadeIn;
  object().first_frame = 1;
  const float want[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
  // The first frame starts from 0, not 0.9, and adds 0.25. The fourth frame reaches exactly 1.0,
  // which does not end the fade, so a fifth raises it to 1.25 before the state changes. Multiples
  // of 0.25 are exact floats, so EXPECT_EQ is enough.
  for (int frame = 0; frame < 5; ++frame) {
    step();
    EXPECT_EQ(f32(kFadeInValue), want[frame]) << frame;
    EXPECT_EQ(f32(kOverlayVisibility), want[frame]) << frame;
    EXPECT_EQ(u32(kOverlayActive), 1u);
    EXPECT_EQ(object().state.get(), frame < 4 ? kPhotoFadeIn : kPhotoShown) << "1.0 is not above A";
  }
  // Cleared so that the shown state has to set it again; the same step brings the 1.25 left by the
  // fade back to 1.0.
  put_u32(kOverlayActive, 0);
  step();
  EXPECT_EQ(object().first_frame, 0);
  EXPECT_EQ(f32(kOverlayVisibility), kA);
  EXPECT_EQ(u32(kOverlayActive), 1u);

  states.clear();
  object().state = kPhotoFadeOut;
  object().first_frame = 1;
  step();
  EXPECT_EQ(f32(kFadeOutValue), kZ);
  EXPECT_EQ(f32(kOverlayVisibility), kZ);
  EXPECT_EQ(states, std::vector<uint32_t>{kPhotoEntry});
}

TEST_F(PhotoStepTest, IdleAndUnknownStatesDoNothingAndTheStoragePollKeepsZeroOut) {
  constexpr uint32_t kSave = 0x83E20200;
  put_u32(0x82E95C64, kSave);
  put_u32(kSave + 36, 1);
  for (uint32_t state : {uint32_t{kPhotoIdle}, 8u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(state);
    object().state = state;
    // Wider than 32 bits, so a change to either half would show in the snapshot compared below.
    object().storage_value = 0x123456789ull;
    const auto before = bytes(kObject, sizeof(PhotoModeController));
    clear_trace();
    step();
    EXPECT_EQ(bytes(kObject, sizeof(PhotoModeController)), before)
        << "a poll with nothing available leaves +192";
    EXPECT_TRUE(states.empty());
  }
}

TEST_F(PhotoStepTest, ReadyWhenAllFourServiceWordsAreZero) {
  // The last pass, busy = 4, matches no index and leaves all four words zero; the earlier passes
  // set one word each.
  for (uint32_t busy = 0; busy < 5; ++busy) {
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83296D88 + 4 * i, i == busy ? 1 : 0);
    sub_82501F00(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), busy == 4 ? 1u : 0u) << busy;
  }
}

}  // namespace
}  // namespace velra::test
