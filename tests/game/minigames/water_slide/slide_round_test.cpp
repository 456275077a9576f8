// The slide's round: the dispatcher's title-card hand-over, the phases it
// runs paused and unpaused with the displays, the round initialisation's
// waiting motion, and the end of a round with its mark and record time.
#include <string>

#include "drawn_2d_reader.h"
#include "loaded_2d_slots.h"
#include "minigames/water_slide/course_fixture.h"
#include "slide_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTexts = 0x83E40000;
constexpr uint32_t kGirlTable = 0x82BE4B58;
constexpr uint32_t kRecordTime = 0x83989EE8;
constexpr uint32_t kMarks = 0x8398816C;

class SlideRoundTest : public SlideFixture {
 protected:
  // The 2D world the displays draw into, with their texts: times at 60
  // updates a second (frame interval 0), the record label "BEST" and the
  // speed unit "KM". Clears what was drawn.
  void display_world() {
    set_up_drawn_2d_world(base);
    wide(0x823E588C, u"%d:%02d.%02d");
    wide(0x823E58B8, u"%.1f%s");
    wide(kTexts, u"BEST");
    put_u32(0x82E60848, kTexts);
    wide(kTexts + 0x40, u"KM");
    put_u32(0x82E6074C, kTexts + 0x40);
  }
  void wide(uint32_t a, std::u16string_view t) {
    for (size_t i = 0; i <= t.size(); ++i)
      put_u16(a + 2 * static_cast<uint32_t>(i), i < t.size() ? t[i] : 0);
  }
  // The title card's 2D slots 11 and 12 loaded (the group empty), so that
  // the card ends on its frame count.
  void title_card_loaded() { place_title_card_slots(base, true); }
};

TEST_F(SlideRoundTest, TitleCardEndRunsOnlyTheRoundInitialisation) {
  // The card waits (loaded, its block word set, no button, frame 0).
  title_card_loaded();
  display_world();
  put_u32(0x834204C8, 1);
  put_u8(0x833B74B3, 7);
  run(sub_826A4288);
  EXPECT_EQ(phase().phase, 0);
  EXPECT_TRUE(drawn_strings(base).empty()) << "no display while the title card shows";
  EXPECT_EQ(u8(0x833B74B3), 7);

  // The card ends by its frame count; the intro motion has already ended,
  // so an intro step run in this frame would move to step 1.
  put_u32(0x834204CC, 300);
  put_u32(0x834271F0, 50);
  put_u16(0x83427210, 40);
  run(sub_826A4288);
  EXPECT_EQ(phase().phase, kSlidePhaseIntro);
  EXPECT_EQ(phase().step, 0) << "the intro's first step runs in the next frame";
  EXPECT_EQ(phase().started, 1);
  EXPECT_EQ(u8(0x833B74B3), 0);
  EXPECT_EQ(u8(0x833B8514), 1);
  EXPECT_EQ(u8(0x83957D4D), 1);
  EXPECT_TRUE(drawn_strings(base).empty());

  run(sub_826A4288);
  EXPECT_EQ(phase().step, 1);
  EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{u"0:00.00", u"0:00.00", u"BEST"}))
      << "the time display, without the speed";
}

TEST_F(SlideRoundTest, EntryPlacesTheRiderMidCourseAndKeepsTheCountdown) {
  put_u32(0x82E53AFC, 6);
  put_f32(0x820BD90C, 0.25f);
  put_f32(0x82064494, 2.0f);
  put_u8(0x833B8515, 1);
  phase().countdown = 77;
  phase().phase = 7;
  state().fallen = 1;
  put_f32(0x83957DF0, 5.0f);  // previous velocity: not zeroed
  put_f32(0x83957DE0, 5.0f);
  run(sub_826A43D8);
  EXPECT_EQ(phase().phase, 0);
  EXPECT_EQ(phase().countdown, 77);
  EXPECT_EQ(f32(0x83957D34), 1.5f);
  EXPECT_EQ(f32(0x83957D30), 2.0f);
  EXPECT_EQ(f32(0x83957D48), 2.0f);
  EXPECT_EQ(state().ride_clock, 1) << "the mode byte's 1";
  EXPECT_EQ(u32(0x82BE4A90), 1u);
  EXPECT_EQ(state().on_slide, 1);
  EXPECT_EQ(state().fallen, 0);
  EXPECT_EQ(f32(0x83957DE0), 0.0f);
  EXPECT_EQ(f32(0x83957DF0), 5.0f);
  EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu);
}

TEST_F(SlideRoundTest, PausedFramesRunNoPhaseAndNoSoundButTheTimeDisplay) {
  // The rider in the air above a flat course (x, 0, s), still and without
  // gravity: a ride step only counts her ride clock up and goes on.
  slide_course::put_course_constants(base);
  slide_course::put_course_grid(base, 5, 41, [](int32_t r, int32_t k) {
    return game::engine::Vec4{static_cast<float>(r), 0.0f, static_cast<float>(k), 0.0f};
  });
  struct Case {
    int32_t phase;
    uint8_t paused;
    bool step, sound;
    std::u16string elapsed;  // 30 updates, 31 after a ride step
    bool speed;
  } cases[] = {
      {3, 0, true, true, u"0:00.52", true},    {3, 1, false, false, u"0:00.50", true},
      {2, 1, false, false, u"0:00.50", false}, {5, 0, false, false, u"0:00.50", false},
      {6, 0, false, false, u"0:00.50", false}, {8, 0, false, false, u"0:00.50", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase * 10 + c.paused);
    display_world();
    phase().phase = c.phase;
    phase().step = 0;
    phase().countdown = 50;
    state().ride_clock = 30;
    state().on_slide = 0;
    state().lateral_x = 2.0f;
    state().course_s = 5.0f;
    game::engine::store_vec4(base, kSlideFrameAddress, {2.0f, 0.0f, 5.0f, 0.0f});
    state().sound.airborne = 1;
    state().sound.course_started = 1;
    state().sound.ride_started = 1;
    state().sound.end_voice_played = 1;
    state().sound.voice_cooldown = 5;
    put_u8(0x833B74B1, c.paused);
    run(sub_826A4288);
    EXPECT_EQ(phase().phase, c.phase);
    EXPECT_EQ(state().ride_clock, c.step ? 31 : 30) << "the ride step";
    if (c.phase != 3) {
      EXPECT_EQ(phase().countdown, 50) << "no phase step";
    }
    EXPECT_EQ(state().sound.voice_cooldown, c.sound ? 4 : 5) << "the sound logic";
    const std::vector<std::u16string> drawn = drawn_strings(base);
    ASSERT_EQ(drawn.size(), c.speed ? 4u : 3u) << "the time display's three texts, the speed";
    EXPECT_EQ(drawn[0], c.elapsed) << "drawn after the phase step";
    EXPECT_EQ(drawn[2], u"BEST");
    if (c.speed) {
      EXPECT_TRUE(drawn[3].ends_with(u"KM")) << "the speed readout last";
    }
  }
}

TEST_F(SlideRoundTest, RoundInitialisationStartsTheGirlsWaitingMotion) {
  // Code 6 is girl 4 (motion 3102); code 7 has no girl and gets no request.
  put_u8(kGirlTable + 6, 4);
  put_u8(kGirlTable + 7, 9);
  for (const auto& [code, motion] : {std::pair<uint8_t, uint16_t>{6, 3102}, {7, 0x5555}}) {
    SCOPED_TRACE(code);
    put_u8(kRiderState + 1, code);
    put_u16(kRiderState + 52, 0x5555);
    put_u8(kRiderState + 56, 0);
    put_u8(kRiderState + 3, 2);
    put_u8(0x8342CA12, 9);
    put_u32(0x83957EA0, 29);
    run(sub_826A4630);
    EXPECT_EQ(u16(kRiderState + 52), motion);
    EXPECT_EQ(u8(kRiderState + 56), motion == 3102 ? 1 : 0);
    EXPECT_EQ(u8(0x8342CA12), 0) << "the motion slot's request byte";
    EXPECT_EQ(u32(kRiderState + 24), 0x4000u);
    EXPECT_EQ(u32(0x83957EA0), 0u) << "voice cool-down cleared";
    EXPECT_EQ(item(0x833BC7AC).length, 5);
  }
}

TEST_F(SlideRoundTest, EndOfRoundKeepsTheRecordUnlessStrictlyFaster) {
  put_u8(kGirlTable + 3, 2);
  put_u8(kRiderState + 1, 3);
  struct Case {
    int32_t success, time;
    uint32_t override_word;
    int32_t record;
    uint8_t mark;
  } cases[] = {
      {1, 499, 0, 499, 1},                       // faster: the new record
      {1, 500, 0, 500, 1},                       // equal: no record
      {1, 501, 0, 500, 1}, {0, 100, 0, 500, 1},  // a failed ride sets none
      {2, 100, 0, 500, 1},                       // success means exactly 1
      {1, 100, 1, 500, 0},                       // the override keeps mark and record
      {1, -1, 0, -1, 1},                         // signed compare
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    put_u32(kRecordTime, 500);
    put_u8(kMarks + 312 * 2, 0);
    put_u32(0x833B7458, c.override_word);
    phase().phase = 7;
    phase().success = c.success;
    state().ride_clock = c.time;
    put_u32(0x82E253F4, 2);
    put_u8(0x833B74B3, 0);
    run(sub_826A4040);
    EXPECT_EQ(static_cast<int32_t>(u32(kRecordTime)), c.record);
    EXPECT_EQ(u8(kMarks + 312 * 2), c.mark);
    EXPECT_EQ(phase().phase, 0);
    EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu);
    EXPECT_EQ(u8(0x833B74B3), 1);
  }
}

TEST_F(SlideRoundTest, EndOfRoundMarksNoGirlForACodeWithoutOne) {
  put_u8(kGirlTable + 3, 9);
  put_u8(kRiderState + 1, 3);
  for (uint32_t g = 0; g < 10; ++g) put_u8(kMarks + 312 * g, 0);
  run(sub_826A4040);
  for (uint32_t g = 0; g < 10; ++g) EXPECT_EQ(u8(kMarks + 312 * g), 0) << g;
}

TEST_F(SlideRoundTest, EndOfRoundReleasesTheSlideCameraAndIdlesBothChannels) {
  put_u32(0x839BC4B8, 3);
  put_u32(slot(3) + 3620, 1);
  put_u32(slot(3) + 3596, 7);
  put_u32(slot(3) + 4132, 5);
  for (uint32_t e : {0x8397A5B0u, 0x8397A5D8u}) {
    put_u16(e + 28, 189);
    put_u8(e + 37, 1);
  }
  put_u16(0x8397A600 + 28, 191);  // the third entry is not touched
  run(sub_826A4040);
  EXPECT_EQ(u32(slot(3) + 3620), 0u);
  EXPECT_EQ(u32(slot(3) + 3596), 0u);
  EXPECT_EQ(u32(0x839BC4B8), 0xFFFFFFFFu);
  EXPECT_EQ(u32(slot(3) + 4132), 5u) << "the cleared slot is no longer current";
  for (uint32_t e : {0x8397A5B0u, 0x8397A5D8u}) {
    EXPECT_EQ(u16(e + 28), 130);
    EXPECT_EQ(u8(e + 37), 0);
    EXPECT_EQ(f32(e + 20), 1.0f);
  }
  EXPECT_EQ(u16(0x8397A600 + 28), 191);
}

}  // namespace
}  // namespace velra::test
