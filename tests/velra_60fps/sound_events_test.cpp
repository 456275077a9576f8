// Sound event de-duplication over the sound manager's play calls: a repeat on
// the next engine frame at tick scale 0.5 is answered with the earlier
// handle, F6 switches that off, and the title voice plays at most once in
// three seconds.
#include "native60_common.h"
#include "native60_test.h"
#include "sound_probe.h"
#include "title_stamps.h"

namespace velra::test {
namespace {

constexpr uint32_t kEvent = 0x2040;
constexpr uint32_t kTitleVoiceCall = 0x824C0E10;

class SoundEventsTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    probe.ready({kEvent, kEvent + 1});
  }
  // Moves the engine frame counter on to `frame`.
  static void at_frame(uint64_t frame) {
    while (native60::EngineFrame() < frame) RecordEngineFrame();
  }
  // A request through the volume entry (the title voice's); its handle.
  uint32_t play(uint32_t event, uint32_t lr = 0x82500010) {
    ctx.r3 = probe.manager();
    ctx.r4 = event;
    ctx.r5 = 1;
    ctx.f1 = 1.0;
    ctx.lr = lr;
    sub_82666DA0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  size_t voices() const { return probe.voices().size(); }
  SoundProbe probe{ctx, base};
};

TEST_F(SoundEventsTest, ARepeatOnTheNextFrameAtHalfTickSharesTheHandle) {
  set_flag("velra_native60_tick_scale", "0.5");
  at_frame(100);
  const uint32_t first = play(kEvent);
  at_frame(101);
  EXPECT_EQ(play(kEvent), first);
  EXPECT_EQ(voices(), 1u) << "the repeat started no voice";
  // Frame 102 compares with the stored frame 100: played.
  at_frame(102);
  const uint32_t third = play(kEvent);
  EXPECT_NE(third, first);
  EXPECT_EQ(voices(), 2u);
  // Another event on the next frame is no repeat of it.
  at_frame(103);
  EXPECT_NE(play(kEvent + 1), third);
  EXPECT_EQ(voices(), 3u);
}

TEST_F(SoundEventsTest, AtFullTickRepeatsPlayButTheTableIsFilled) {
  at_frame(10);
  const uint32_t first = play(kEvent);
  at_frame(11);
  const uint32_t second = play(kEvent);
  EXPECT_NE(second, first);
  EXPECT_EQ(voices(), 2u);
  // The request of frame 11 was recorded: at 0.5 its repeat is answered.
  set_flag("velra_native60_tick_scale", "0.5");
  at_frame(12);
  EXPECT_EQ(play(kEvent), second);
  EXPECT_EQ(voices(), 2u);
}

TEST_F(SoundEventsTest, F6SwitchesTheDeduplicationOffAndOn) {
  set_flag("velra_native60_tick_scale", "0.5");
  set_flag("velra_native60_counter_scan", "true");
  native60::seam::SetKeyForTest(native60::seam::kKeyF6, true);
  at_frame(20);
  play(kEvent);
  EXPECT_EQ(core_lines("VELRA native60 sound event dedupe (F6): OFF").size(), 1u);
  at_frame(21);
  play(kEvent);  // still held: no second switch
  EXPECT_EQ(voices(), 2u) << "off: the repeat played";
  native60::seam::SetKeyForTest(native60::seam::kKeyF6, false);
  at_frame(22);
  const uint32_t third = play(kEvent);
  EXPECT_EQ(voices(), 3u);
  native60::seam::SetKeyForTest(native60::seam::kKeyF6, true);
  at_frame(23);
  EXPECT_EQ(play(kEvent), third);
  EXPECT_EQ(voices(), 3u);
  EXPECT_EQ(core_lines("VELRA native60 sound event dedupe (F6): ON").size(), 1u);
}

TEST_F(SoundEventsTest, TheTitleVoicePlaysAtMostOnceInThreeSeconds) {
  set_clock_ms(50'000);
  at_frame(1);
  const uint32_t first = play(kEvent, kTitleVoiceCall);
  EXPECT_EQ(voices(), 1u);
  EXPECT_EQ(native60::title_voice_ms.load(), 50'000);

  advance_clock_ms(2'999);
  at_frame(500);
  EXPECT_EQ(play(kEvent, kTitleVoiceCall), 0u) << "no earlier request on the frame before";
  EXPECT_EQ(voices(), 1u);
  EXPECT_EQ(core_lines("VELRA title voice requested again 2999 ms after the first: skipped "
                       "(event 8256)")
                .size(),
            1u);
  EXPECT_EQ(native60::title_voice_ms.load(), 50'000) << "a skipped voice keeps the stamp";

  // The same event from any other call site plays.
  EXPECT_NE(play(kEvent), first);
  EXPECT_EQ(voices(), 2u);

  advance_clock_ms(1);  // 3,000 ms after the first
  play(kEvent, kTitleVoiceCall);
  EXPECT_EQ(voices(), 3u);
  EXPECT_EQ(native60::title_voice_ms.load(), 53'000);
}

TEST_F(SoundEventsTest, ATitleVoiceDuplicateRightAfterARequestAnswersItsHandle) {
  // F6 off: the repeat rule is out, the title-voice rule still holds and
  // answers with the handle that the scan found.
  set_flag("velra_native60_counter_scan", "true");
  set_flag("velra_native60_tick_scale", "0.5");
  native60::seam::SetKeyForTest(native60::seam::kKeyF6, true);
  set_clock_ms(10'000);
  at_frame(7);
  const uint32_t first = play(kEvent, kTitleVoiceCall);
  at_frame(8);
  advance_clock_ms(16);
  EXPECT_EQ(play(kEvent, kTitleVoiceCall), first);
  EXPECT_EQ(voices(), 1u);
}

}  // namespace
}  // namespace velra::test
