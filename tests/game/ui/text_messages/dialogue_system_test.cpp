// The dialogue system: the stack, the reveal of each entry into the line
// buffers, page and entry waits, voices, markup waits, the completion
// callback, speaker changes and the window's callbacks.
#include "game_test.h"
#include "sound_probe.h"
#include "ui/text_messages/dialogue.h"

namespace velra::test {
namespace {

namespace ut = velra::game::ui_text;
namespace ui = velra::game::ui;

class DialogueRevealTest : public GameTest {
 protected:
  static constexpr uint32_t kTexts = 0x83E00000;
  static constexpr uint32_t kRecord = 0x83E01000;
  static constexpr uint32_t kDone = 0x82500200;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_u32(0x83DC8680, 1280);
    sub_824D88E0(ctx, base);
    fake(kDone, [this](PPCContext& c, uint8_t*) { done.push_back(guest::r32(c.r3)); });
  }
  ut::DialogueStack& ds() { return ut::dialogue_stack(base); }
  uint32_t put_text(int n, std::u16string_view text) {
    const uint32_t a = kTexts + 0x200 * n;
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * i, text[i]);
    put_u16(a + 2 * text.size(), 0);
    return a;
  }
  uint32_t push(uint32_t text, int32_t voice = -1, uint8_t speaker = ut::kNoSpeaker) {
    put_u32(kRecord, text);
    put_u32(kRecord + 4, static_cast<uint32_t>(voice));
    put_u8(kRecord + 8, speaker);
    ctx.r3 = kRecord;
    sub_824D9588(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Starts the stacked entries with the window already open.
  void start() {
    ds().window.state = ui::kWindowOpen;
    ctx.r3 = 0;
    sub_824D9420(ctx, base);
  }
  void update(int frames = 1) {
    for (int i = 0; i < frames; ++i) sub_824D8B98(ctx, base);
  }
  std::u16string line(int k) {
    std::u16string s;
    for (uint32_t a = ut::dialogue_line_address(k); guest::load_u16(base, a) != 0; a += 2)
      s.push_back(guest::load_u16(base, a));
    return s;
  }
  std::vector<uint32_t> done;
  // A ready sound manager whose voice list tells whether a voice plays.
  SoundProbe sounds{ctx, base};
};

TEST_F(DialogueRevealTest, EleventhPushIsRefusedAndANullTextShowsTheDefault) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(push(i == 0 ? 0 : kTexts), 1u) << i;
  EXPECT_EQ(push(kTexts), 0u);
  EXPECT_EQ(ds().depth, 10);
  EXPECT_EQ(ds().entries[0].text.get(), 0x823BCF38u);
  EXPECT_EQ(ds().entries[9].text.get(), kTexts);
}

TEST_F(DialogueRevealTest, EmptyStackDoesNotStart) {
  ctx.r3 = 0;
  sub_824D9420(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(ds().state.get(), 0);
}

TEST_F(DialogueRevealTest, UnvoicedLinesRevealTwoCharactersAPeriodVoicedOne) {
  sounds.ready({42});
  struct Case {
    int32_t voice;
    std::u16string after_two_steps;
  };
  for (const Case& c : {Case{-1, u"abcd"}, Case{42, u"ab"}}) {
    sub_824D88E0(ctx, base);
    push(put_text(0, u"abcdef"), c.voice);
    start();
    update();  // speaker change over: revealing
    EXPECT_EQ(ds().state.get(), 3);
    update(2);
    EXPECT_EQ(line(0), c.after_two_steps) << c.voice;
  }
  EXPECT_EQ(sounds.cues(), std::vector<uint32_t>{42}) << "only the voiced line plays its voice";
}

TEST_F(DialogueRevealTest, ThirdLineOfATwoLineWindowWaitsForThePlayer) {
  push(put_text(0, u"ab\ncd\nef\n"));
  push(put_text(1, u"gh"));
  start();
  update(4);
  EXPECT_EQ(ds().state.get(), 4);
  EXPECT_EQ(line(0), u"ab");
  EXPECT_EQ(line(1), u"cd");
  sub_824D9648(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  update(3);
  // The continuation keeps line 0 and overwrites line 1; the final line feed
  // ends the entry without an empty line.
  EXPECT_EQ(line(0), u"ab");
  EXPECT_EQ(line(1), u"ef");
  update();
  EXPECT_EQ(ds().state.get(), 5);
  sub_824D9648(ctx, base);
  update(2);
  // The next entry would need a third line: all lines are cleared.
  EXPECT_EQ(line(0), u"gh");
  EXPECT_EQ(line(1), u"");
  EXPECT_EQ(ds().entry, 1);
}

// The append keeps within the destination's line buffer: the last slot of a
// line holds the terminator and the word right past the line stays as it was.
TEST_F(DialogueRevealTest, AppendStopsAtTheEndOfItsLineBuffer) {
  struct Case {
    int line, slot;
    uint32_t markup;
    bool line_feed;
    std::u16string_view written;
    int slot_after;
  };
  const Case cases[] = {
      {0, 10, 2, false, u"ABE", 13},  // in range: markup and character
      {1, 5, 2, true, u"AB", 7},      // in range: a line feed copies the markup only
      {0, 253, 3, false, u"AB", 255}, {1, 254, 3, true, u"A", 255},
      {2, 255, 0, false, u"", 255},   // a full line takes nothing more
      {3, 254, 2, false, u"A", 255},  // past the last line lie the line counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line * 1000 + c.slot);
    std::u16string text = std::u16string(u"ABCD").substr(0, c.markup);
    text.push_back(c.line_feed ? u'\n' : u'E');
    const uint32_t src = put_text(0, text);
    for (int k = 0; k < ut::kDialogueLines; ++k)
      for (int i = 0; i < ut::kLineChars; ++i)
        put_u16(ut::dialogue_line_address(k) + 2 * i, 0x7777);
    ds().lines = 2;
    ds().max_lines = 2;  // a line feed fills the page and keeps the destination
    ds().state = 3;
    const uint32_t past = ut::dialogue_line_address(c.line + 1);
    const uint16_t guard = guest::load_u16(base, past);
    ds().source = src;
    ds().destination = ut::dialogue_line_address(c.line) + 2 * c.slot;
    ctx.r4 = src + 2 * c.markup;
    ctx.r5 = c.markup;
    sub_824D9020(ctx, base);
    const uint32_t at = ut::dialogue_line_address(c.line) + 2 * c.slot;
    for (size_t i = 0; i < c.written.size(); ++i)
      EXPECT_EQ(guest::load_u16(base, at + 2 * i), c.written[i]) << i;
    EXPECT_EQ(guest::load_u16(base, at + 2 * c.written.size()), 0);
    EXPECT_EQ(guest::load_u16(base, past), guard);
    EXPECT_EQ(ds().destination.get(), ut::dialogue_line_address(c.line) + 2 * c.slot_after);
    EXPECT_EQ(ds().source.get(), src + 2 * c.markup + 2);
    EXPECT_EQ(ds().state.get(), c.line_feed ? 4 : 3);
  }
}

TEST_F(DialogueRevealTest, AppendOutsideTheLineBuffersWritesNothing) {
  const uint32_t src = put_text(0, u"AB");
  const uint32_t outside = ut::dialogue_line_address(ut::kDialogueLines);
  ds().lines = 1;
  ds().max_lines = 2;
  ds().source = src;
  ds().destination = outside;
  ctx.r4 = src + 2;
  ctx.r5 = 1;
  sub_824D9020(ctx, base);
  EXPECT_EQ(ds().lines, 1);
  EXPECT_EQ(ds().max_lines, 2);
  EXPECT_EQ(ds().destination.get(), outside);
  EXPECT_EQ(ds().source.get(), src + 4);
}

TEST_F(DialogueRevealTest, ALineLongerThanItsBufferKeepsItsFirst255Characters) {
  std::u16string text;
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  push(put_text(0, text));
  start();
  put_u16(ut::dialogue_line_address(1), 0xBEEF);
  update(160);                     // two characters a step
  EXPECT_EQ(ds().state.get(), 7);  // the whole text was revealed
  EXPECT_EQ(line(0), text.substr(0, 255));
  EXPECT_EQ(guest::load_u16(base, ut::dialogue_line_address(1)), 0xBEEF);
}

TEST_F(DialogueRevealTest, MarkupWaitCountsRevealStepsNotFrames) {
  push(put_text(0, u"a@w3 b"), 7);  // voiced: one character a step
  ds().period = 2;
  start();
  update();   // revealing from here; reveal steps on every second frame
  update(2);  // step 1: a
  EXPECT_EQ(line(0), u"a");
  update(7);  // steps 2 (the wait of 3) to 4: six frames at period 2
  EXPECT_EQ(line(0), u"a");
  update(1);  // step 5
  EXPECT_EQ(line(0), u"a@w3 b");
}

TEST_F(DialogueRevealTest, VoicedEntryHoldsUntilTheVoiceEndsAndTheCallbackRunsOnce) {
  push(put_text(0, u"ab"), 9);
  start();
  ds().callback = kDone;
  ds().callback_argument = 0x1234;
  sounds.ready({9});
  sounds.play(9);  // voice 9 plays
  update(5);
  EXPECT_EQ(ds().state.get(), 6);
  EXPECT_TRUE(done.empty());
  sounds.forget();  // and has ended
  update(3);
  EXPECT_EQ(ds().state.get(), 7);
  EXPECT_EQ(done, std::vector<uint32_t>{0x1234});
}

TEST_F(DialogueRevealTest, InstantTextShowsTheFirstPageAndFinishesOnce) {
  ds().window.state = ui::kWindowOpen;
  ctx.r3 = put_text(0, u"one\ntwo\nthree");
  sub_824D9788(ctx, base);
  EXPECT_EQ(ds().reveal_mode, 0);
  ds().callback = kDone;
  ds().callback_argument = 5;
  update(3);
  EXPECT_EQ(ds().state.get(), 7);
  EXPECT_EQ(line(0), u"one");
  EXPECT_EQ(line(1), u"two");
  EXPECT_EQ(done, std::vector<uint32_t>{5});
}

TEST_F(DialogueRevealTest, ClosedWindowAtDrawingTimeGoesIdle) {
  push(put_text(0, u"abc"));
  start();
  ds().window.state = ui::kWindowClosing;
  ds().window.frames = 10;
  update();
  EXPECT_EQ(ds().state.get(), 0);
}

TEST_F(DialogueRevealTest, SpeakerChangeFadesAndSlidesAndOutOfRangeSpeakersCountAsNone) {
  put_f32(0x821CE354, 16.0f);
  put_f32(0x821CE85C, 0.25f);
  put_f32(0x821CD7A4, 0.75f);
  put_f32(0x82C0AB54, 2.0f);
  put_f32(0x82C0AB50, 1.0f);
  put_f32(0x82064494, 0.5f);
  put_f32(0x82064468, 1.0f);
  ctx.r3 = ut::kDialogueStack;
  ctx.r4 = 3;
  sub_824D9D48(ctx, base);
  EXPECT_EQ(ds().state.get(), 2);
  EXPECT_EQ(ds().speaker, 3);
  EXPECT_EQ(ds().first_appearance[3], 0);
  EXPECT_EQ(ds().alpha_from, 0);
  EXPECT_EQ(ds().alpha_to, 0xFF);
  EXPECT_EQ(ds().change_counter.get(), 1u);
  EXPECT_EQ(ds().slide_to.get(), 903);
  EXPECT_EQ(ds().slide_length.get(), 16u);  // the whole width difference
  // Spring start from the first-appearance level 0.25: a = 0.75 x 2 = 1.5,
  // v = 0.75, x = 0.75 x 0.5 + 0.25.
  const auto& spring = guest::at<ui::UiSpring>(base, ut::kPlateSpring);
  EXPECT_FLOAT_EQ(spring.velocity.get(), 0.75f);
  EXPECT_FLOAT_EQ(spring.position.get(), 0.625f);
  // The same speaker again: the plates show at once.
  ctx.r4 = 3;
  sub_824D9D48(ctx, base);
  EXPECT_EQ(ds().change_counter.get(), 8u);
  EXPECT_EQ(ds().slide_length.get(), 1u);
  // Speaker 9 has no plate or flag: it is none, and no flag past the nine moves.
  put_u8(ut::kDialogueStack + 2116 + 9, 0x5A);
  ctx.r4 = 9;
  sub_824D9D48(ctx, base);
  EXPECT_EQ(ds().speaker, ut::kNoSpeaker);
  EXPECT_EQ(ds().previous_speaker, 3);
  EXPECT_EQ(u8(ut::kDialogueStack + 2116 + 9), 0x5A);
  EXPECT_EQ(ds().alpha_from, 0xFF);
  EXPECT_EQ(ds().slide_to.get(), 1044);
}

TEST_F(DialogueRevealTest, TimedCallbacksFireOnceWhenTheirPageIsReached) {
  std::vector<uint32_t> fired;
  fake(0x82500300, [&fired](PPCContext& c, uint8_t*) { fired.push_back(guest::r32(c.r3)); });
  push(put_text(0, u"ab\ncd"));
  start();
  auto& t = ds().triggers[0];
  t.entry = 0;
  t.state = 1;
  t.page = 1;
  t.argument = 77;
  t.callback = 0x82500300;
  ds().trigger_count = 1;
  update(2);
  EXPECT_TRUE(fired.empty());
  update(3);
  EXPECT_EQ(fired, std::vector<uint32_t>{77});
  EXPECT_EQ(t.state, 2);
}

TEST_F(DialogueRevealTest, WindowOpeningAndCloseCallbacks) {
  push(put_text(0, u"ab"), 3, 2);
  ds().max_lines = 1;
  ctx.r3 = 12;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);
  EXPECT_EQ(ds().window.state.get(), ui::kWindowOpening);
  EXPECT_EQ(ds().window.frames.get(), 12);
  EXPECT_EQ(ds().width.get(), 903);
  EXPECT_EQ(ds().speaker, 2);
  EXPECT_EQ(ds().margin_x.get(), 20);  // the open callback ran
  EXPECT_EQ(ds().margin_y.get(), 5);
  ds().state = 3;
  ctx.r3 = ut::kDialogueStack + 2264;
  ctx.r4 = ut::kDialogueStack;
  sub_824D9C88(ctx, base);
  EXPECT_EQ(ds().state.get(), 0);
  EXPECT_EQ(ds().depth, 0);
  EXPECT_EQ(ds().speaker, ut::kNoSpeaker);
  for (int s = 0; s < 9; ++s) EXPECT_EQ(ds().first_appearance[s], 1);
}

TEST_F(DialogueRevealTest, EraseCutsTheTextUntilNothingIsLeft) {
  put_bytes(0x82E719E8, {1, 2, 1});
  push(put_text(0, u"abcde"));
  start();
  update(4);
  ASSERT_EQ(line(0), u"abcde");
  ds().state = 8;
  ds().frame = 0;
  ds().erase_countdown = 4;
  ds().erase_lines = 1;
  update();  // 4 - 1
  EXPECT_EQ(line(0), u"abc");
  update();  // 3 - 2
  EXPECT_EQ(line(0), u"a");
  put_u32(0x83DC89E8, 1);  // held: the countdown stays
  update();
  EXPECT_EQ(line(0), u"a");
  put_u32(0x83DC89E8, 0);
  update(2);  // 1 - 1, then below 0
  EXPECT_EQ(ds().state.get(), 7);
  EXPECT_EQ(line(0), u"");
}

TEST_F(DialogueRevealTest, ResetClearsAndEndsARunningDialogue) {
  push(put_text(0, u"abc"));
  start();
  update(2);
  sub_824D98F0(ctx, base);
  EXPECT_EQ(ds().state.get(), 7);
  EXPECT_EQ(ds().depth, 0);
  EXPECT_EQ(line(0), u"");
}

}  // namespace
}  // namespace velra::test
