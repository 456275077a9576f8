// The second camera kind's viewing frame: the settings under the hold
// button, the zoom along its position scale, the shot tests with their
// message timers and sounds, and the bookkeeping of a shot with the photo
// counter that stops at 99,999.
#include <functional>

#include "ui/photo_mode/photo_test.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

constexpr uint32_t kPad = 0x839848D8;  // slot 0 without a cast word: the default record
constexpr uint32_t kCounter = 0x8398A364;

class SecondCameraViewTest : public PhotoModeTest {
 protected:
  void SetUp() override {
    PhotoModeTest::SetUp();
    // The base fixture readies cues 416 and 420 in the probe but leaves their configuration words
    // unset; the shutter and empty-camera checks need both.
    for (uint32_t k : {416u, 420u}) put_u32(kSoundConfig + k, 0x7000 + k);
    put_u32(kCameraKind, 1);
    put_u32(kSecondKindAMax, 8);
    put_u32(kSecondKindBMax, 11);
    object().state = kPhotoLiveView;
    object().camera_627 = 1;
    // A baseline in which a shot passes: shots left, a device, exactly the space needed and room
    // in the album. Tests then break single conditions.
    object().shots = 5;
    object().storage_word = 1;
    object().storage_value = kStorageNeeded;
    object().storage_limit = 100;
    object().zoom = 2.0f;
    put_u8(0x83996995, 1);  // permission
    put_f32(0x82064494, 0.0f);
  }
  void pad(uint32_t held, uint32_t pressed, uint32_t buttons) {
    put_u32(kPad, held);
    put_u32(kPad + 8, pressed);
    put_u32(kPad + 16, buttons);
  }
  void view(uint32_t allowed = 1) {
    states.clear();
    probe.forget();
    ctx.r3 = kObject;
    ctx.r4 = allowed;
    sub_825014A0(ctx, base);
  }
};

// When opposite buttons are held together the upward one wins, while the two settings move
// independently in the same frame: buttons 0x4 and 0x2 take 3, 3 to 2, 2. A frame moves a setting
// by one step at most, and it stops at 0 and at its maximum.
TEST_F(SecondCameraViewTest, TheHoldButtonStepsBothSettingsWithinTheirBounds) {
  struct Case {
    const char* what;
    uint32_t held, buttons;
    int32_t a, b, want_a, want_b;
  } cases[] = {
      {"A-up with A-down goes up", 0x80, 0x8 | 0x4, 3, 3, 4, 3},
      {"B-up with B-down goes up", 0x80, 0x1 | 0x2, 3, 3, 3, 4},
      {"both at once, downward", 0x80, 0x4 | 0x2, 3, 3, 2, 2},
      {"A stays at its highest", 0x80, 0x8, 8, 11, 8, 11},
      {"B stays at its highest", 0x80, 0x1, 0, 11, 0, 11},
      {"both stay at 0", 0x80, 0x4 | 0x2, 0, 0, 0, 0},
      {"without the hold button nothing moves", 0, 0x8 | 0x1, 3, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object().first_index[1] = c.a;
    object().shutter_index[1] = c.b;
    // 99 is within the fixture's limits of 100 and no case produces it, so finding it afterwards
    // means the derived word was not written.
    put_u32(kFirstSettingIndex + 4, 99);
    put_u32(kShutterSetting + 4, 99);
    pad(c.held, 0, c.buttons);
    view();
    EXPECT_EQ(object().first_index[1].get(), c.want_a);
    EXPECT_EQ(object().shutter_index[1].get(), c.want_b);
    EXPECT_EQ(object().settings_held.get(), c.held != 0 ? 1u : 0u);
    // Only a changed index is derived (and accepted) again.
    EXPECT_EQ(u32(kFirstSettingIndex + 4), c.want_a != c.a ? uint32_t(c.want_a) : 99u);
    EXPECT_EQ(u32(kShutterSetting + 4), c.want_b != c.b ? uint32_t(c.want_b) : 99u);
  }
}

// The position t is worked out from the zoom, moved by axis times rate, clamped to 0 to 1 and
// turned back into a zoom. From z = 2, t = 1 / 4 = 0.25; adding 0.5 gives 0.75 and z = 4 / 0.5 =
// 8.
TEST_F(SecondCameraViewTest, TheAxesMoveTheZoomPositionAndStopAtItsEnds) {
  // A = 2, B = 1, C = 4: z = 4 / (2t - 1) and t = (z - 1) / (2z). The axis
  // values pass the reader unchanged (no dead zone, no plateau).
  put_f32(0x821E2D34, 2.0f);
  put_f32(0x823E9438, 1.0f);
  put_f32(0x821E285C, 4.0f);
  put_f32(0x821CE85C, 0.0f);
  put_f32(0x821CE4BC, 0.0f);
  put_f32(0x82200800, 1.0f);
  struct Case {
    const char* what;
    float z, in, out, rate, want;
  } cases[] = {
      {"no axis", 2.0f, 0.0f, 0.0f, 0.5f, 2.0f},
      {"axis 5 raises t from 0.25 to 0.75", 2.0f, 0.0f, 1.0f, 0.5f, 8.0f},
      {"axis 5 stops at t = 1", 2.0f, 0.0f, 1.0f, 1.0f, 4.0f},
      {"axis 4 lowers t from 0.4375 to 0.1875", 8.0f, 1.0f, 0.0f, 0.25f, -6.4f},
      {"axis 4 stops at t = 0", 8.0f, 1.0f, 0.0f, 1.0f, -4.0f},
      {"axis 4 first, then axis 5 from where it left t", 8.0f, 1.0f, 1.0f, 0.25f, 4.0f / 0.65625f},
  };
  // These constants do not make the two formulas inverses, so the last case depends on t being
  // worked out afresh for the second axis. Axis 4 takes t from 0.4375 to 0.1875, giving z = -6.4;
  // from that z, t is -7.4 / -12.8 = 0.578125, and adding 0.25 gives 0.828125, so z = 4 / 0.65625.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_f32(0x821CB190, c.rate);
    object().zoom = c.z;
    put_f32(kZoomValue, 0.0f);
    put_f32(0x834A3508 + 36, c.in);  // record 0 is the first cast slot's
    put_f32(0x834A3508 + 40, c.out);
    pad(0, 0, 0);
    view();
    EXPECT_FLOAT_EQ(object().zoom.get(), c.want);
    EXPECT_EQ(f32(kZoomValue), c.in == 0.0f && c.out == 0.0f ? 0.0f : object().zoom.get())
        << "each new zoom is mirrored";
  }
}

// The device test comes before the album test: with no device and a limit of 0, a used count of 0
// would already be full and start timer 0, yet timer 1 is expected. With all four pending writes
// busy the refusal sounds but starts neither timer.
TEST_F(SecondCameraViewTest, TheShotTestsDecideTheTimerAndTheSound) {
  struct Case {
    const char* what;
    std::function<void()> set;
    int timer;  // -1: stored; 2: refused without a timer
  } cases[] = {
      {"free space exactly 1 MiB passes", [] {}, -1},
      {"one byte less", [this] { object().storage_value = kStorageNeeded - 1; }, 0},
      {"permission 0", [this] { put_u8(0x83996995, 0); }, 1},
      {"blocking word", [this] { object().capture_failed = 1; }, 0},
      {"no device", [this] { object().storage_word = 0; }, 1},
      {"album full", [this] { object().storage_used = 100; }, 0},
      {"no device and no capacity: the device test decides",
       [this] {
         object().storage_word = 0;
         object().storage_limit = 0;
       },
       1},
      {"all pending writes busy",
       [this] {
         for (uint32_t i = 0; i < 4; ++i) put_u32(0x83296D88 + 4 * i, 1);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u8(0x83996995, 1);
    object().capture_failed = 0;
    object().storage_word = 1;
    object().storage_value = kStorageNeeded;
    object().storage_used = 0;
    object().storage_limit = 100;
    object().refusal_timer[0] = 0;
    object().refusal_timer[1] = 0;
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83296D88 + 4 * i, 0);
    // Runs after the reset, so each case fails only through what it changes itself.
    c.set();
    pad(0, 0x2000, 0);
    view();
    if (c.timer < 0) {
      EXPECT_EQ(sounds(), std::vector<uint32_t>{416});
      EXPECT_EQ(states, std::vector<uint32_t>{kPhotoShutter});
      EXPECT_EQ(object().released.get(), 1u);
      EXPECT_EQ(object().storage_used.get(), 1u) << "booked";
    } else {
      EXPECT_EQ(sounds(), std::vector<uint32_t>{440});
      EXPECT_TRUE(states.empty());
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(object().refusal_timer[k].get(), k == c.timer ? 59 : 0)
            << "set to 60 and counted down at the end of the frame";
      }
    }
  }
}

TEST_F(SecondCameraViewTest, AnEmptyCameraSoundsEvenWhenShootingIsNotAllowed) {
  object().shots = 0;
  // The timer runs down even in a frame where shooting is not allowed, so 3 becomes 2.
  object().refusal_timer[1] = 3;
  pad(0, 0x2000, 0);
  view(0);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{420});
  EXPECT_EQ(object().refusal_timer[1].get(), 2);
  object().shots = 5;
  view(0);
  EXPECT_TRUE(sounds().empty()) << "no shutter and no refusal without permission to shoot";
  EXPECT_TRUE(states.empty());
}

// The photo count sits above the low 15 bits, so one photo adds 1 << 15. Its 17 bits could hold
// 131,071, so the stop at 99,999 is an explicit limit and not an overflow; the album's used count
// still rises from 7 to 8 there.
TEST_F(SecondCameraViewTest, BookingAShotCountsThePhotoUpTo99999AndKeepsTheLowBits) {
  struct Case {
    uint32_t before, after;
  } cases[] = {
      {5u << 15 | 0x1234, 6u << 15 | 0x1234},
      {99998u << 15 | 0x7FFF, 99999u << 15 | 0x7FFF},
      {99999u << 15 | 0x0001, 99999u << 15 | 0x0001},
  };
  for (const Case& c : cases) {
    put_u32(kCounter, c.before);
    object().storage_used = 7;
    ctx.r3 = kObject;
    sub_82501BF0(ctx, base);
    EXPECT_EQ(u32(kCounter), c.after);
    EXPECT_EQ(object().storage_used.get(), 8u);
  }
}

TEST_F(SecondCameraViewTest, BookingAShotHandsOverTheFrameAndUsesUpAShot) {
  equip(627, 4, 0);
  put_u32(0x834A36B0, 9);
  put_f32(kOverlayVisibility, 0.0f);
  // The order matters: 5 must leave the 4 stored before it, and 0 must then replace it, which
  // shows that 0 is a valid frame and not taken as none.
  for (const auto& [frame, want_frame] : {std::pair{4, 4u}, std::pair{5, 4u}, std::pair{0, 0u}}) {
    object().selector = frame;
    put_u32(0x834A390C, 0);  // no shot pending
    ctx.r3 = kObject;
    sub_82501BF0(ctx, base);
    EXPECT_EQ(u32(0x834A36B0), want_frame) << "frames 0 to 4 only";
    EXPECT_EQ(u32(0x834A390C), 1u) << "a shot is pending";
  }
  EXPECT_EQ(item(kGirl, 0).count.get(), 1) << "three shots used";
  EXPECT_EQ(f32(kOverlayVisibility), kA);
}

}  // namespace
}  // namespace velra::test
