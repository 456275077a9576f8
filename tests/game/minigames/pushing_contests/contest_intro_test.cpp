// The pushing contest's load and intro states: the match set-up, the wait
// for the start step, the intro's count with its camera change and the
// start-button skip.
#include "contest_state_fixture.h"
#include "sound_probe.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {
namespace {

constexpr uint32_t kTextItem = 0x833BC7AC;
constexpr uint32_t kTransitionItem = 0x833BC7C8;
constexpr uint32_t kRequests = 0x8342CA10;  // one request byte per motion slot

class PushContestIntroTest : public ContestStateFixture {
 protected:
  void update() {
    ctx.r3 = kR;
    sub_8269A738(ctx, base);
  }
  void enter() {
    ctx.r3 = kR;
    sub_8269A520(ctx, base);
  }
  const game::ui_text::DisplayItem& item(uint32_t address) {
    return guest::at<game::ui_text::DisplayItem>(base, address);
  }
};

// The intro's set-up: the count, the platform at rest in its start place,
// two different opening moves of group 79, the request bytes of both motion
// slots cleared after the starts and the intro's text item.
TEST_F(PushContestIntroTest, SetUpStartsTwoDifferentOpeningMoves) {
  put_f32(0x821CB07C, 4.0f);
  put_f32(0x820B8E8C, 5.0f);
  put_f32(0x821CB084, 6.0f);
  put_u8(character(0) + 3, 2);
  put_u8(character(1) + 3, 5);
  // Group 79 holds moves 40 and 41; player 0's draw takes the second.
  put_move(40, 400, 1, 79, 6);
  put_move(41, 410, 1, 79, 6);
  set_draws({draw_of(1, 2)});
  for (uint32_t k = 0; k < 6; ++k) put_u8(kRequests + k, 9);
  contest::kModeByte(base) = 1;
  r().new_bout = 1;
  r().tilt_84 = 7.0f;
  enter();
  EXPECT_EQ(r().phase_frames, 90);
  EXPECT_EQ(r().intro_skip, 1);
  EXPECT_EQ(r().platform_enabled, 1);
  EXPECT_EQ(r().tilt_84, kZero);
  EXPECT_EQ(r().platform_centre.x, 4.0f);
  EXPECT_EQ(r().platform_centre.y, 5.0f);
  EXPECT_EQ(r().platform_centre.z, 6.0f);
  EXPECT_EQ(r().platform_centre.w, kZero);
  EXPECT_EQ(contest::kPlatformShown(base), 1);
  EXPECT_EQ(r().camera_words[2], 1);
  EXPECT_EQ(r().new_bout, 0);
  EXPECT_EQ(u32(0x82BE4A90), 1u);  // a word, as the launcher reads it
  EXPECT_EQ(u8(character(0) + 10), 1);
  EXPECT_EQ(draws_made(), 1u) << "player 1 has only the move player 0 left";
  EXPECT_EQ(p(0).move_id, 41);
  EXPECT_EQ(p(1).move_id, 40);
  EXPECT_EQ(u16(character(0) + 52), 410u);
  EXPECT_EQ(u16(character(1) + 52), 400u);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(u8(kRequests + k), k == 2 || k == 5 ? 0 : 9) << k;
  EXPECT_EQ(item(kTextItem).variant, 1);
  EXPECT_EQ(item(kTextItem).length, 15);
}

// The first update only clears the skip flag; the next 90 count down, the
// camera turning to player 1 on the update that takes the count from 46 to
// 45, platform sounds (the creak, here let go every frame) from a count below
// 85 and the tilt rates held while the count is above 86; the update after
// them requests state 2 with both contestants in move 0 and the screen
// transition.
TEST_F(PushContestIntroTest, NinetyFrameCountWithTheCameraChangeAtFortySix) {
  SoundProbe probe{ctx, base};
  probe.ready({430, 431});
  put_f32(0x823EB8F8, 2.0f);
  put_f32(0x82E53AA8, 3.0f);
  put_f32(0x82E53AB0, 9.0f);
  put_move(0, 123, 0, contest::kNoMove);
  enter();
  EXPECT_EQ(p(0).move_id, 79) << "group 79 has no member here";
  int camera_update = 0, request_update = 0, first_sound = 0, last_rest = 0;
  for (int n = 1; n <= 100 && request_update == 0; ++n) {
    r().tilt_rate_z = 1.0f;
    r().clock = 0;
    update();
    if (first_sound == 0 && !probe.take_cues().empty()) first_sound = n;
    if (r().tilt_rate_z == kZero) last_rest = n;
    if (camera_update == 0 && r().camera_focus == 2) camera_update = n;
    if (r().next_state == contest::kStateReady) request_update = n;
  }
  EXPECT_EQ(camera_update, 46);
  EXPECT_EQ(r().camera_target.x, 6.0f);
  EXPECT_EQ(r().camera_params[2], 9.0f);
  EXPECT_EQ(r().camera_mode, 1);
  EXPECT_EQ(r().camera_mode_param, kOne);
  EXPECT_EQ(first_sound, 8);
  EXPECT_EQ(last_rest, 4);
  EXPECT_EQ(request_update, 92);
  EXPECT_EQ(r().phase_frames, 0);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(p(i).move_id, 0) << i;
    EXPECT_EQ(u16(character(i) + 52), 123u) << i;
  }
  EXPECT_EQ(item(kTransitionItem).variant, 2);
  EXPECT_EQ(item(kTransitionItem).length, 29);
}

// A start button in word +8 of pad slot 0's cast record (the assigned record,
// else the default one) ends the intro at once; on the update that finds the
// count at 0 it ends it a second time. An end starts move 0 for both; a
// second start of the motion that already plays sends no request, so the
// request byte of a motion slot past 0 and 1 (which the end leaves alone)
// tells one end from two.
TEST_F(PushContestIntroTest, StartButtonOfPadSlotZeroSkipsTheIntro) {
  constexpr uint32_t kDefault = 0x839848D8, kAssigned = 0x834A3508 + 44 * 3;
  put_move(0, 123, 0, contest::kNoMove, 6);
  put_u8(character(0) + 3, 2);
  struct Case {
    uint32_t slot_set;
    uint32_t pressed_in;
    uint32_t buttons;
    int32_t phase;
    int ends;
  };
  for (const Case& c : {Case{0, kDefault, 0x10, 60, 1}, Case{1, kAssigned, 0x100, 60, 1},
                        Case{1, kDefault, 0x110, 60, 0}, Case{0, kDefault, 0x20, 60, 0},
                        Case{0, kDefault, 0x10, 0, 2}}) {
    put_u32(0x83426238, c.slot_set);
    put_u32(0x83426248, 3);
    put_u32(kDefault + 8, 0);
    put_u32(kAssigned + 8, 0);
    put_u32(c.pressed_in + 8, c.buttons);
    r().intro_skip = 0;
    r().phase_frames = c.phase;
    r().next_state = contest::kStateIntro;
    p(0).move_id = 33;
    put_u16(character(0) + 52, 330);
    put_u8(character(0) + 56, 1);  // the motion update has not taken a start: no chaining
    put_u8(character(1) + 56, 1);
    put_u8(kRequests + 2, 9);
    update();
    EXPECT_EQ(r().next_state, c.ends != 0 ? 2 : 1) << c.buttons;
    EXPECT_EQ(p(0).move_id, c.ends != 0 ? 0 : 33) << c.buttons;
    EXPECT_EQ(u8(kRequests + 2), c.ends == 0 ? 9 : c.ends == 1 ? 6 : 0) << c.buttons;
  }
}

// State 0 requests nothing while the launcher's start step is not done
// (here: assets still streaming).
TEST_F(PushContestIntroTest, LoadStateWaitsForTheStartStep) {
  r().next_state = 0;
  put_u8(0x839472D8, 1);
  for (int n = 0; n < 3; ++n) {
    ctx.r3 = kR;
    sub_8269A338(ctx, base);
  }
  EXPECT_EQ(r().next_state, 0);
  EXPECT_EQ(u32(0x82E2DD28), 0u);
}

// State 0's exit: each of the four characters takes the motion and model
// slot of its own index (the record after them is not one), and the motion
// task's hold byte follows the suspend record's.
TEST_F(PushContestIntroTest, LoadExitGivesEachCharacterItsOwnSlots) {
  for (uint32_t c = 0; c < 5; ++c) {
    put_u8(character(c) + 3, 9);
    put_u8(character(c) + 4, 9);
  }
  put_u8(0x839578B0 + 24, 1);
  ctx.r3 = kR;
  sub_8269A398(ctx, base);
  for (uint32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(u8(character(c) + 3), c) << c;
    EXPECT_EQ(u8(character(c) + 4), c) << c;
  }
  EXPECT_EQ(u8(character(4) + 3), 9);
  EXPECT_EQ(u8(character(4) + 4), 9);
  EXPECT_EQ(u8(0x833B74B1), 1);
}

// State 0's set-up: the match reset, player 0 on the pad and player 1 on the
// computer with their motion fields, and no cue.
TEST_F(PushContestIntroTest, LoadSetUpPutsPlayerZeroOnThePad) {
  for (uint32_t i = 0; i < 2; ++i) {
    put_u8(character(i), 7);
    put_u8(character(i) + 10, 1);
    put_u16(character(i) + 66, 3);
  }
  contest::kPlatformShown(base) = 1;
  r().fade_max = 3;
  ctx.r3 = kR;
  sub_8269A208(ctx, base);
  EXPECT_EQ(u8(character(0)), 0);
  EXPECT_EQ(u8(character(1)), 1);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(u8(character(i) + 10), 0);
    EXPECT_EQ(u16(character(i) + 66), 0xFFFF);
    EXPECT_EQ(u8(character(i) + 56), 1);
  }
  EXPECT_EQ(contest::kPlatformShown(base), 0);
  EXPECT_EQ(r().fade_max, 20);
  EXPECT_EQ(u8(0x83420500), 20);
  EXPECT_EQ(static_cast<int32_t>(u32(0x82E253F4)), -1);
}

}  // namespace
}  // namespace velra::test
