// The vacation view's photo driver: the view gate, the state machine run
// while the camera is up (else held in state 0), the camera button that is
// ignored while a shot is processed or captured, the album words, and the
// leaving routine's paths that need no wait.
#include <string>

#include "loaded_2d_slots.h"
#include "task_frames.h"
#include "ui/photo_mode/photo_test.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

constexpr uint32_t kPad = 0x839848D8;
constexpr uint32_t kSave = 0x83E21000;
constexpr uint32_t kStorageOperation = 0x82E1D0E8;
constexpr uint32_t kSubArea4 = 0x40400000, kSlot24Ids = 0x83E2A000;

class PhotoViewDriverTest : public PhotoModeTest {
 protected:
  void SetUp() override {
    PhotoModeTest::SetUp();
    // The screen's 2D resource (slot 24, in sub-area 4) is loaded.
    put_u32(game::drawing_2d::kResource2DArea + 8 * 4, kSubArea4);
    set_up_free_load_queue(base);
    put_loaded_2d_slot(base, 24, kSlot24Ids, 0x318, kSubArea4, 0x8000);
    put_u8(0x833B4C68, 1);
    put_u32(0x839BC4B8, 1);
    object().state = kPhotoIdle;  // the state machine does nothing in it
  }
  void frame(uint32_t camera_on, uint32_t button) {
    put_u32(kCameraOn, camera_on);
    put_u32(kPad + 8, button ? 0x10 : 0x100);
    states.clear();
    sub_82501F38(ctx, base);
  }
};

TEST_F(PhotoViewDriverTest, TheCameraButtonTogglesExceptInStatesTwoAndSeven) {
  struct Case {
    const char* what;
    uint32_t state, camera_on, button;
    uint32_t want_on;
    bool held_in_zero;
  } cases[] = {
      {"raising", kPhotoIdle, 0, 1, 1, true},
      {"lowering", kPhotoIdle, 1, 1, 0, false},
      {"no press", kPhotoIdle, 1, 0, 1, false},
      {"state 2 ignores it", kPhotoShutter, 1, 1, 1, false},
      {"state 7 ignores it", kPhotoCapture, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object().state = c.state;
    object().first_frame = 0;
    object().capture_step = 1;  // a capture step that waits
    frame(c.camera_on, c.button);
    EXPECT_EQ(u32(kCameraOn), c.want_on);
    EXPECT_EQ(states,
              c.held_in_zero ? std::vector<uint32_t>{kPhotoEntry} : std::vector<uint32_t>{});
    EXPECT_EQ(object().state.get(), c.held_in_zero ? kPhotoEntry : c.state);
  }
}

TEST_F(PhotoViewDriverTest, TheViewWordsGateTheFrame) {
  put_u32(0x833B84C8, 3);
  frame(1, 1);
  EXPECT_EQ(u32(kCameraOn), 1u) << "outside the view nothing happens, not even the button";
  EXPECT_TRUE(states.empty());
  put_u32(0x833B84C8, 4);
  put_u8(0x833B8515, 1);
  frame(1, 0);
  EXPECT_EQ(states, std::vector<uint32_t>{kPhotoEntry}) << "no shooting: held in state 0";
  put_u8(0x833B8515, 0);
  put_u32(0x839BC4B8, 2);
  object().state = kPhotoIdle;
  frame(1, 1);
  EXPECT_EQ(u32(kCameraOn), 0u) << "a view that does not allow the camera lowers it";
}

TEST_F(PhotoViewDriverTest, AFinishedStorageOperationOfKindSevenClearsTheAlbumWords) {
  put_u32(0x82E95C64, kSave);
  put_u32(kSave + 36, 1);
  put_u32(kStorageOperation + 632, 7);
  object().storage_word = 2;
  object().storage_value = 5;
  object().storage_used = 3;
  object().storage_limit = 100;
  put_u32(kStorageOperation + 20, 1);
  frame(0, 0);
  EXPECT_EQ(u32(kSave + 36), 1u) << "an operation with a result keeps them";
  put_u32(kStorageOperation + 20, 0);
  frame(0, 0);
  EXPECT_EQ(u32(kSave + 36), 0u);
  EXPECT_EQ(object().storage_word.get(), 0u);
  EXPECT_EQ(object().storage_value.get(), 0u);
  EXPECT_EQ(object().storage_used.get(), 0u);
  EXPECT_EQ(object().storage_limit.get(), 0u);
}

// The screen's 2D resource not in yet and the queue full: the refused load
// is asked for again each frame until the queue takes it (here after the
// first frame), and the frame goes on once it has arrived.
TEST_F(PhotoViewDriverTest, ALoadOfTheScreenSlotTheQueueRefusedIsAskedForAgain) {
  set_up_free_load_queue(base);
  fill_load_queue(base);
  std::vector<std::vector<std::string>> queued;
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        drain_then_complete_loads(ctx, base, queued));
    frame(0, 0);
    EXPECT_EQ(task.frames, 2);
  }
  EXPECT_EQ(queued, (std::vector<std::vector<std::string>>{{}, {"queue 318 40400000 5"}}));
  EXPECT_EQ(states, std::vector<uint32_t>{kPhotoEntry}) << "the frame went on";
}

TEST_F(PhotoViewDriverTest, LeavingAnIdleViewEndsAtOnceAndDropsThePictureBuffer) {
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x83296D88 + 4 * i, 1);  // writes pending
  put_u32(0x83296DA8, 0x40001000);
  sub_825020F0(ctx, base);
  EXPECT_EQ(u32(0x83296DA8), 0u) << "no album device: the pending writes are not waited for";
  EXPECT_EQ(object().state.get(), kPhotoIdle) << "the state machine did not run";
}

}  // namespace
}  // namespace velra::test
