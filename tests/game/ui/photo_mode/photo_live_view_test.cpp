// The live view of camera 625: focus mark moves over the grid and its row
// ends, lock and wake, the mark's visibility, the settings' bounds, the
// shutter's release tests and sounds, and the selector.
#include <functional>

#include "ui/photo_mode/photo_test.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

// The pad of slot 0 without a cast word: the default record.
constexpr uint32_t kPad = 0x839848D8;

// Runs the guest's live view routine one frame per call and checks how the pad and the photo
// object turn into mark moves, settings, sounds and state requests. SetUp makes a shot possible,
// so a test spoils only the condition it is about. A test places the mark or sets fields, writes
// the pad words with pad(), then calls view(), which clears the trace before the frame. The object
// and the pad words persist between calls, and several tests rely on that to carry a value or a
// held press into the next frame.
class PhotoLiveViewTest : public PhotoModeTest {
 protected:
  void SetUp() override {
    PhotoModeTest::SetUp();
    object().shots = 5;
    object().blink_half_period = 10;
    put_u8(0x83996995, 1);  // the play mode allows photos
    object().storage_word = 1;
    object().storage_value = kStorageNeeded;
    object().storage_limit = 4;
    put_f32(kZoomValue, 2.0f);
  }
  // Nothing clears these words between frames on the test's side: a second view() without a new
  // pad() sees the same press again.
  void pad(uint32_t held, uint32_t pressed, uint32_t repeated) {
    put_u32(kPad + 0, held);
    put_u32(kPad + 8, pressed);
    put_u32(kPad + 16, repeated);
  }
  void view(uint32_t allowed = 1) {
    clear_trace();
    ctx.r3 = kObject;
    ctx.r4 = allowed;
    sub_82500530(ctx, base);
  }
  // Also unlocks the mark, so a lock from an earlier step cannot hold it in place.
  void place(int32_t row, int32_t column, int32_t still = 0) {
    object().focus_row = row;
    object().focus_column = column;
    object().still_frames = still;
    object().focus_locked = 0;
  }
};

TEST_F(PhotoLiveViewTest, TheMarkStepsOverThePointsAndTheRowEndsLeadToTheMiddleRow) {
  constexpr uint32_t kLeft = 0x40000, kRight = 0x80000, kUp = 0x10000, kDown = 0x20000;
  // Several columns can share a point: row 0, columns 1 and 3 are both point 0. At a row's end the
  // mark goes one row towards row 3, so point 13 in row 0 leads to point 30 in row 1. Row 3 has
  // nowhere further to go. With 0x10000 or 0x20000 held, a left step moves one column, which may
  // leave the point unchanged.
  struct Case {
    const char* what;
    int32_t row, column;
    uint32_t held, repeated;
    int32_t want_point, want_row, want_column;
  } cases[] = {
      {"left from point 0", 0, 3, 0, kLeft, 14, 1, 1},
      {"right from point 116", 6, 33, 0, kRight, 102, 5, 33},
      {"right from point 13", 0, 30, 0, kRight, 30, 1, 33},
      {"left from point 50 reaches 49", 3, 2, 0, kLeft, 49, 3, 0},
      {"right from point 1 to point 2", 0, 6, 0, kRight, 2, 0, 8},
      {"left from point 49 stays", 3, 0, 0, kLeft, 49, 3, 0},
      {"up from row 0 stays", 0, 10, 0, kUp, 3, 0, 10},
      {"down from row 6 stays", 6, 10, 0, kDown, 106, 6, 10},
      {"up into row 0 leaves column 0", 1, 0, 0, kUp, 0, 0, 1},
      {"a held column step moves one cell", 2, 5, 0x10000, kLeft, 33, 2, 4},
      {"a held column step at column 0 stays", 2, 0, 0x20000, kLeft, 31, 2, 0},
      {"idle after 60 frames ignores the pad", 2, 5, 0, kLeft, 33, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first letter of the description picks the idle case: a new case starting with "i" would
    // begin with 60 still frames.
    place(c.row, c.column, c.what[0] == 'i' ? 60 : 0);
    pad(c.held, 0, c.repeated);
    view();
    EXPECT_EQ(object().focus_point.get(), c.want_point);
    EXPECT_EQ(object().focus_row.get(), c.want_row);
    EXPECT_EQ(object().focus_column.get(), c.want_column);
    EXPECT_EQ(object().mark_frozen.get(), 0u);
  }

  place(3, 2);
  object().focus_point = 50;
  // The same left step from this place reaches column 0 in the table above, so the unchanged
  // column is due to the held 0x20.
  pad(0x20, 0, kLeft);
  view();
  EXPECT_EQ(object().mark_frozen.get(), 1u) << "held 0x20 freezes the mark";
  EXPECT_EQ(object().focus_column.get(), 2);
  EXPECT_EQ(object().still_frames.get(), 0);
}

TEST_F(PhotoLiveViewTest, LockWakeAndTheMarkVisibilityFollowTheStillFrames) {
  place(2, 4, 5);
  // The press stays set for the next two frames as well: the first locks, the second unlocks, and
  // the third meets an idle mark.
  pad(0, 0x400, 0);
  view();
  EXPECT_EQ(object().focus_locked.get(), 1u);
  EXPECT_EQ(object().single_mark.get(), 0u);
  // A nonzero counter shows that unlocking restarts the blink.
  object().blink = 7;
  view();
  EXPECT_EQ(object().focus_locked.get(), 0u) << "the button unlocks";
  EXPECT_EQ(object().single_mark.get(), 1u);
  EXPECT_EQ(object().still_frames.get(), 0);
  EXPECT_EQ(object().blink.get(), 0);

  place(2, 4, 61);
  object().mark_visibility = 0.5f;
  view();
  EXPECT_EQ(object().focus_locked.get(), 0u) << "an idle mark wakes instead of locking";
  EXPECT_EQ(object().still_frames.get(), 0);
  EXPECT_EQ(object().mark_visibility.get(), kA);

  pad(0, 0, 0);
  // The samples sit on both sides of each switch: kA up to 14, kZ from 15, kA from 30, kZ from 45
  // through 60, and kA again from 61.
  struct Vis {
    int32_t still;  // after this frame's count
    float want;
  } table[] = {{1, kA},  {14, kA}, {15, kZ}, {29, kZ}, {30, kA},
               {44, kA}, {45, kZ}, {60, kZ}, {61, kA}, {90, kA}};
  for (const Vis& v : table) {
    // The routine counts the frame before it picks the visibility, so the start value is one
    // lower.
    place(2, 4, v.still - 1);
    object().mark_visibility = 0.5f;
    view();
    EXPECT_EQ(object().mark_visibility.get(), v.want) << v.still;
  }

  place(2, 4);
  // With a half period of 10 the counter goes from 19 to 20 and wraps to 0.
  object().blink = 19;
  view();
  EXPECT_EQ(object().blink.get(), 0) << "the blink counter wraps at twice the half period";
  object().blink_half_period = 0;
  object().blink = 4;
  view();
  EXPECT_EQ(object().blink.get(), 5) << "a zero half period only counts up";
}

TEST_F(PhotoLiveViewTest, SettingsStayInsideTheirBoundsAndReapplyOnlyWhenChanged) {
  // Both maxima are inclusive: the indexes may reach 3 and 10 but not pass them.
  put_u32(kFirstSettingMax, 3);
  put_u32(kShutterSettingMax, 10);
  // 0x8 raises and 0x4 lowers the first setting; 0x1 raises and 0x2 lowers the second. With 0x8
  // and 0x4 together the raise wins, so the last case goes from 1 to 2. The call columns serve as
  // yes or no.
  struct Case {
    int32_t first, second;
    uint32_t repeated;
    int32_t want_first, want_second;
    int first_calls, second_calls;
  } cases[] = {
      {2, 5, 0x8 | 0x1, 3, 6, 1, 1}, {3, 10, 0x8 | 0x1, 3, 10, 0, 0}, {0, 0, 0x4 | 0x2, 0, 0, 0, 0},
      {1, 1, 0x4 | 0x2, 0, 0, 1, 1}, {1, 4, 0x8 | 0x4, 2, 4, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.second << " " << c.repeated);
    object().first_index[0] = c.first;
    object().shutter_index[0] = c.second;
    // 99 lies outside both ranges, so finding it afterwards shows that the setting was not applied
    // again.
    put_u32(kFirstSettingIndex, 99);
    put_u32(kShutterSetting, 99);
    pad(0x80, 0, c.repeated);
    view();
    EXPECT_EQ(object().settings_held.get(), 1u);
    EXPECT_EQ(object().first_index[0].get(), c.want_first);
    EXPECT_EQ(object().shutter_index[0].get(), c.want_second);
    // A derived setting takes its new index as the accepted one.
    EXPECT_EQ(u32(kFirstSettingIndex), c.first_calls ? uint32_t(c.want_first) : 99u);
    EXPECT_EQ(u32(kShutterSetting), c.second_calls ? uint32_t(c.want_second) : 99u);
  }
  // Without 0x80 held, the repeated 0x8 must not move the index, which is still 2 from the last
  // case.
  pad(0, 0, 0x8);
  view();
  EXPECT_EQ(object().settings_held.get(), 0u);
  EXPECT_EQ(object().first_index[0].get(), 2);
  EXPECT_EQ(object().settings_frame.get(), 0);
}

TEST_F(PhotoLiveViewTest, TheShutterPassesTheReleaseTestsOrIsRefusedWithItsTimer) {
  struct Case {
    const char* what;
    std::function<void()> set;
    int timer;  // -1: released; 2: refused without a timer
  } cases[] = {
      {"everything in place", [] {}, -1},
      {"play mode forbids", [this] { put_u8(0x83996995, 0); }, 1},
      {"a failed capture", [this] { object().capture_failed = 1; }, 0},
      {"no storage", [this] { object().storage_word = 0; }, 1},
      {"one byte short", [this] { object().storage_value = 0x0FFFFF; }, 0},
      {"no counter left", [this] { object().storage_used = 4; }, 0},
      {"all album slots waiting",
       [this] {
         for (uint32_t i = 0; i < 4; ++i) put_u32(0x83296D88 + 4 * i, 1);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every condition is restored before c.set() spoils one, so no case inherits the refusal of
    // the one before.
    put_u8(0x83996995, 1);
    object().capture_failed = 0;
    object().storage_word = 1;
    object().storage_value = kStorageNeeded;
    object().storage_used = 0;
    put_u32(kFocusMarkY, 0);
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83296D88 + 4 * i, 0);
    c.set();
    object().state = kPhotoLiveView;
    object().refusal_timer[0] = 0;
    object().refusal_timer[1] = 0;
    pad(0, 0x2000, 0);
    states.clear();
    probe.forget();
    view();
    if (c.timer < 0) {
      EXPECT_EQ(sounds(), std::vector<uint32_t>{424});
      EXPECT_EQ(states, std::vector<uint32_t>{kPhotoShutter});
      EXPECT_EQ(object().released.get(), 1u);
      EXPECT_EQ(u32(kFocusMarkY), 11u) << "the aim point of a zero table entry";
      EXPECT_EQ(object().storage_used.get(), 1u) << "the shot was booked";
      EXPECT_EQ(object().selection_anim.get(), 0.5f) << "frame 0's animation value";
    } else {
      EXPECT_EQ(sounds(), std::vector<uint32_t>{440});
      EXPECT_TRUE(states.empty());
      // Timer 2 matches neither index, so that case requires both timers to stay 0.
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(object().refusal_timer[k].get(), k == c.timer ? 59 : 0)
            << "60, counted down in the same frame";
      }
    }
    // Neither a release nor a refusal takes a shot off in this frame.
    EXPECT_EQ(object().shots.get(), 5);
  }
}

TEST_F(PhotoLiveViewTest, NoShotsPlaysOnlyItsSoundAndAForbiddenShutterNothing) {
  object().shots = 0;
  pad(0, 0x2000, 0);
  view();
  EXPECT_EQ(sounds(), std::vector<uint32_t>{428});
  object().shots = 5;
  // The shutter press is still in the pad words, so the silence that follows comes from the zero
  // argument. The recorded 428 has to go first.
  probe.forget();
  view(0);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(states.empty());
}

TEST_F(PhotoLiveViewTest, TheSelectorWrapsBothWaysAndRestartsItsAnimationOnAChange) {
  // The selector has five places, 0 to 4: 0x4 steps down from 0 to 4 and 0x8 steps up from 4 to 0.
  // Both together cancel out.
  struct Case {
    int32_t from;
    uint32_t pressed;
    int32_t want;
  } cases[] = {{0, 0x4, 4}, {4, 0x8, 0}, {2, 0x4 | 0x8, 2}, {3, 0, 3}};
  for (const Case& c : cases) {
    object().selector = c.from;
    object().selection_frame = 8;
    pad(0x40, c.pressed, 0);
    view();
    EXPECT_EQ(object().selector.get(), c.want) << c.from;
    EXPECT_EQ(object().selector_held.get(), 1u);
    // A change restarts the count and the same frame then adds one, giving 1; without a change 8
    // goes on to 9.
    EXPECT_EQ(object().selection_frame.get(), c.want == c.from ? 9 : 1) << c.from;
  }
  pad(0, 0x8, 0);
  view();
  EXPECT_EQ(object().selector_held.get(), 0u);
  EXPECT_EQ(object().selector_frame.get(), 0);
  EXPECT_EQ(object().selector.get(), 3);
}

TEST_F(PhotoLiveViewTest, TheTriggersMoveTheZoomPositionInsideItsRange) {
  // Zoom constants with F = 1 / (1 + u), u in [0, 1], and C7 = 0.5; axis
  // values pass the trigger reader unchanged (no dead zone, no plateau).
  put_f32(0x823EBE0C, 1.0f);
  put_f32(0x821CB190, 0.5f);
  put_f32(0x823EBC0C, 1.0f);
  put_f32(0x8206434C, -1.0f);
  put_f32(0x82064494, 0.0f);
  put_f32(0x821CE85C, 0.0f);
  put_f32(0x821CE4BC, 0.0f);
  put_f32(0x82200800, 1.0f);
  put_u32(0x83426228, 0);
  // The position moves by half the axis value each frame and stays within 0 to 1. From zoom 1.0 (u
  // = 0), axis 5 at 0.5 gives u = 0.25 and 1 / 1.25 = 0.8. In the last case u goes from 0.5 down
  // to 0.4, then up to 0.7, all in one frame.
  struct Case {
    const char* what;
    float zoom, t4, t5, want;
  } cases[] = {
      {"no trigger", 0.8f, 0.0f, 0.0f, 0.8f},
      {"axis 5 raises the position", 1.0f, 0.0f, 0.5f, 0.8f},
      {"axis 4 lowers it", 0.8f, 0.5f, 0.0f, 1.0f},
      {"not below the bottom", 0.8f, 1.0f, 0.0f, 1.0f},
      {"not above the top", 0.6f, 0.0f, 1.0f, 0.5f},
      {"axis 5 goes on from where axis 4 left it", 1.0f / 1.5f, 0.2f, 0.6f, 1.0f / 1.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_f32(kZoomValue, c.zoom);
    // The axes are consecutive floats starting 20 bytes in: axis 4 is 16 bytes further, axis 5 is
    // 20.
    put_f32(0x834A3508 + 20 + 16, c.t4);
    put_f32(0x834A3508 + 20 + 20, c.t5);
    pad(0, 0, 0);
    view();
    // The zoom is turned into a position and back, so rounding rules out an exact comparison.
    EXPECT_NEAR(f32(kZoomValue), c.want, 1e-5);
  }
}

}  // namespace
}  // namespace velra::test
