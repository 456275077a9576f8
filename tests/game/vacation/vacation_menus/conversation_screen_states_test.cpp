// The event conversation screen's handlers: the wait for a shown line and the
// counter each kind of line counts, the sprites of a new speaker, the picture
// branch, the question and its answer order, the 60-frame close, leaving,
// the reaction line, the one picture change, the sprite rebuild by level and
// the partner's motion script.
#include "sound_probe.h"
#include "ui/front_end/script_thread.h"
#include "ui/text_messages/dialogue.h"
#include "ui/text_messages/display_items.h"
#include "vacation/vacation_menus/conversation_state.h"
#include "vacation/vacation_menus/event_conversation.h"
#include "vacation/vacation_screens/item_screen_fixture.h"
#include "vacation_fixture.h"

namespace velra::test {
namespace {

using game::vacation::RelationMarker;
// The cast record of input slot 0, unbound: its word +8 holds the skip bits.
constexpr uint32_t kCastWord = 0x839848D8 + 8;
// The current girl's voice of line record 121, a welcome line.
constexpr uint32_t kWelcomeVoice = 0x82C156DC + 360 + 4 * 5;
constexpr uint32_t kWelcome = 7;
constexpr uint32_t kPartnerByte = 0x82E54050;
constexpr uint32_t kSprites = 0x83971AA8;
constexpr uint32_t kFirstCharacter = 0x833B8525, kRemembered = 0x83983F36;
constexpr uint32_t kCloseDelay = 0x83986CA4, kScriptRunning = 0x833B4C68;
constexpr uint32_t kFadePicture = 0x839715EC, kFadeElapsed = 0x839715B8;
constexpr uint32_t kFadeDuration = 0x83971630, kFadeFrom = 0x83971374, kFadeTo = 0x83971375;
constexpr uint32_t kPopupCopy = 0x833B938C;
constexpr uint32_t kCurrent = 5, kPartner = 3;

class ConvScreenTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    set_current(kCurrent);
    put_u8(kPartnerByte, kPartner);
    put_u32(kWelcomeVoice, kWelcome);
  }
  game::ui_text::DialogueStack& ds() { return game::ui_text::dialogue_stack(base); }
  game::vacation::ConversationState& conv() { return game::vacation::conversation(base); }
  RelationMarker& sprite(uint32_t k) { return guest::at<RelationMarker>(base, kSprites + 80 * k); }
  // Entry 0 is shown (voice `voice`, speaker `speaker`); entry 1 follows
  // with `next`.
  void show_line(int32_t state, int32_t voice, uint8_t speaker, uint8_t next) {
    ds().state = state;
    ds().depth = 2;
    ds().entry = 0;
    ds().lines = 1;
    ds().max_lines = 2;
    ds().entries[0].voice = voice;
    ds().entries[0].speaker = speaker;
    ds().entries[1].voice = -1;
    ds().entries[1].speaker = next;
    ds().speaker = speaker;
  }
  // r3 is given a value no answer uses, so that an answer of 1 or 0 counts.
  uint32_t run(PPCFunc* handler, uint32_t r3 = 0xDEAD0000) {
    calls.clear();
    put_u32(kCastWord, cast ? 0x00000100 : 0x00020001);  // only the mask's bits skip
    ctx.r3 = r3;
    handler(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The five sprites, cleared; a start gives each its full alpha.
  void clear_sprites() { guest::fill_guest(base, kSprites, 0, 400); }
  size_t started_sprites() {
    size_t n = 0;
    for (uint32_t k = 0; k < 5; ++k) n += sprite(k).alpha == 255 ? 1 : 0;
    return n;
  }

  bool cast = false;
};

// Both line states wait by the same rule: a line without a voice counts the
// conversation's frames, a voiced one the dialogue's; the cast flag ends
// either at once.
TEST_F(ConvScreenTest, ShownLineWaitsForItsOwnCounterOrTheCast) {
  struct Case {
    int32_t voice;
    uint8_t started;
    uint32_t frames;
    int32_t dialogue_frames;
    bool cast, advances;
  };
  const Case cases[] = {
      {-1, 0, 45, 45, false, false},  // first frame: the count starts at 0
      {-1, 1, 29, 99, false, false}, {-1, 1, 30, 0, false, true}, {-1, 1, 3, 0, true, true},
      {12, 1, 99, 29, false, false}, {12, 1, 0, 30, false, true}, {12, 1, 0, 0, true, true},
  };
  for (PPCFunc* handler : {&sub_826BDA20, &sub_826BD5D0}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << (handler == &sub_826BDA20 ? 1 : 6) << " " << k.voice << " "
                                      << k.frames << " " << k.dialogue_frames);
      show_line(5, k.voice, kCurrent, kCurrent);
      conv().line_timer = k.started;
      conv().frames = k.frames;
      ds().frame = k.dialogue_frames;
      cast = k.cast;
      EXPECT_EQ(run(handler), handler == &sub_826BDA20 ? 1u : 6u);
      EXPECT_EQ(ds().entry, k.advances ? 1 : 0);
      EXPECT_EQ(conv().line_timer, k.advances ? 0 : 1);
      if (k.started == 0) {
        EXPECT_EQ(conv().frames.get(), 0u);
      }
    }
  }
}

TEST_F(ConvScreenTest, NextSpeakerDecidesTheSprites) {
  struct Case {
    int32_t voice;
    uint8_t next;
    bool rebuilt;
    uint8_t shown;
  };
  const Case cases[] = {
      {-1, kPartner, true, 1}, {-1, kCurrent, false, 0}, {-1, 0xFE, false, 0},
      {7, kPartner, true, 1},  {7, kCurrent, false, 9},  // voiced, same speaker: untouched
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.voice << " " << int{k.next});
    show_line(5, k.voice, kCurrent, k.next);
    conv().line_timer = 1;
    conv().frames = 30;
    ds().frame = 30;
    conv().meter_shown = 9;
    clear_sprites();
    EXPECT_EQ(run(&sub_826BD5D0), 6u);
    EXPECT_EQ(started_sprites(), k.rebuilt ? 5u : 0u);
    EXPECT_EQ(conv().meter_shown, k.shown);
  }
}

TEST_F(ConvScreenTest, VoicedLineOfAGiftTalkMayChangeThePictureOnce) {
  struct Case {
    int32_t voice, next_voice;
    uint32_t gift_talk, block;
    uint32_t result;
    bool checked;  // the after-line check decided the branch
  };
  // The next line, a welcome line of the current girl, asks for the branch.
  const Case cases[] = {
      {7, kWelcome, 1, 0, 2, true},     {7, kWelcome, 1, 1, 1, true},
      {7, kWelcome + 1, 1, 0, 1, true}, {7, kWelcome, 0, 0, 1, false},
      {-1, kWelcome, 1, 0, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << k.voice << " " << k.next_voice << " " << k.gift_talk << k.block);
    show_line(5, k.voice, kCurrent, kCurrent);
    ds().entries[1].voice = k.next_voice;
    conv().line_timer = 1;
    ds().frame = 30;
    conv().frames = 30;
    conv().gift_talk = k.gift_talk;
    conv().branch = 0xB7;
    conv().branch_block = k.block;
    EXPECT_EQ(run(&sub_826BDA20), k.result);
    EXPECT_EQ(conv().branch.get(), k.checked ? (k.result == 2 ? 1u : 0u) : 0xB7u);
    EXPECT_EQ(conv().branch_block.get(), k.result == 2 ? 1u : k.block);
  }
}

TEST_F(ConvScreenTest, AllLinesDoneEndsTheDialogueState) {
  for (int32_t state : {0, 3, 6, 8}) {
    show_line(state, -1, kCurrent, kCurrent);
    conv().line_timer = 1;
    conv().frames = 99;
    EXPECT_EQ(run(&sub_826BDA20), 1u) << state;
  }
  struct Case {
    int32_t voice;
    uint8_t started;
    uint32_t frames;
    int32_t dialogue_frames;
    bool cast;
    uint32_t result;
  };
  const Case cases[] = {
      {-1, 0, 99, 99, false, 1}, {-1, 1, 29, 99, false, 1}, {-1, 1, 30, 0, false, 3},
      {-1, 0, 0, 0, true, 3},    {4, 0, 99, 29, false, 1},  {4, 0, 0, 30, false, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.voice << " " << k.frames << " " << k.dialogue_frames);
    show_line(7, k.voice, kCurrent, kCurrent);
    conv().line_timer = k.started;
    conv().frames = k.frames;
    ds().frame = k.dialogue_frames;
    cast = k.cast;
    EXPECT_EQ(run(&sub_826BDA20), k.result);
  }
}

TEST_F(ConvScreenTest, QuestionAfterThirtyFramesWithTheAnswerOrderOfPartners2And4) {
  // Without a voice: the first frame starts the count; the cast flag does not
  // shorten the question's wait.
  show_line(7, -1, kCurrent, kCurrent);
  conv().frames = 77;
  cast = true;
  EXPECT_EQ(run(&sub_826BD5D0), 6u);
  EXPECT_EQ(conv().line_timer, 1);
  EXPECT_EQ(conv().frames.get(), 0u);
  conv().frames = 29;
  EXPECT_EQ(run(&sub_826BD5D0), 6u);
  for (uint8_t partner : {0, 2, 3, 4, 8}) {
    SCOPED_TRACE(int{partner});
    put_u8(kPartnerByte, partner);
    put_u8(kPopupCopy + 4, 0xEE);
    conv().frames = 30;
    EXPECT_EQ(run(&sub_826BD5D0), 7u);
    EXPECT_EQ(u16(kPopupCopy), 842);
    EXPECT_EQ(u16(kPopupCopy + 2), 534);
    EXPECT_EQ(u8(kPopupCopy + 4), partner == 2 || partner == 4 ? 0 : 1);
    EXPECT_EQ(bytes(kPopupCopy + 5, 4), (std::vector<uint8_t>{0, 1, 1, 255}));
  }
  // A voiced last line counts the dialogue's frames.
  show_line(7, 9, kCurrent, kCurrent);
  conv().line_timer = 0;
  conv().frames = 99;
  ds().frame = 29;
  EXPECT_EQ(run(&sub_826BD5D0), 6u);
  ds().frame = 30;
  EXPECT_EQ(run(&sub_826BD5D0), 7u);
}

TEST_F(ConvScreenTest, CloseWaitsExactlySixtyFramesWithTheWindowOpen) {
  put_u8(kScriptRunning, 1);
  for (uint32_t window : {1u, 2u}) {
    SCOPED_TRACE(window);
    show_line(7, -1, kCurrent, kCurrent);
    ds().window.state = window;
    put_u32(kCloseDelay, 0);
    conv().meter_shown = 1;
    for (int n = 1; n < 60; ++n) ASSERT_EQ(run(&sub_826BD040), 9u) << n;
    EXPECT_EQ(ds().window.state.get(), window);
    EXPECT_EQ(run(&sub_826BD040), 9u);
    EXPECT_EQ(ds().window.state.get(), game::ui::kWindowClosing);
    EXPECT_EQ(ds().window.frames.get(), 8);
    EXPECT_EQ(conv().meter_shown, 0);
  }
  // Not counted while lines remain or the window is not open.
  for (auto [window, state] : {std::pair{2u, 5}, std::pair{0u, 7}}) {
    show_line(state, -1, kCurrent, kCurrent);
    ds().window.state = window;
    put_u32(kCloseDelay, 59);
    run(&sub_826BD040);
    EXPECT_EQ(u32(kCloseDelay), 59u);
    EXPECT_EQ(ds().window.state.get(), window);
  }
}

TEST_F(ConvScreenTest, ClosingReactsToTheCharacterAndStartsTheNextTurn) {
  show_line(7, -1, kCurrent, kCurrent);
  ds().window.state = 2;
  put_u8(kFirstCharacter, 4);
  put_u8(kRemembered, 1);
  put_u32(kCloseDelay, 40);
  put_u8(kScriptRunning, 1);
  conv().meter_shown = 0;
  EXPECT_EQ(run(&sub_826BD040), 9u);
  EXPECT_EQ(conv().meter_shown, 1);  // the reaction line shows the sprites
  EXPECT_EQ(u32(kCloseDelay), 1u);
  EXPECT_EQ(u8(kRemembered), 4);
  conv().meter_shown = 0;
  ds().state = 7;
  EXPECT_EQ(run(&sub_826BD040), 9u);
  EXPECT_EQ(conv().meter_shown, 0);

  put_u8(kScriptRunning, 0);
  conv().continuations = 2;
  conv().state = 9;
  EXPECT_EQ(run(&sub_826BD040), 1u);
  EXPECT_EQ(conv().state.get(), 1u);  // the next turn plays on
  EXPECT_EQ(conv().meter_shown, 1);
  EXPECT_EQ(conv().continuations.get(), 1u);
}

TEST_F(ConvScreenTest, LeavingClosesAtOnceAndFadesTheCurrentPictureOut) {
  for (uint32_t window : {2u, 4u}) {
    SCOPED_TRACE(window);
    show_line(3, -1, kCurrent, kCurrent);
    ds().window.state = window;
    put_u8(kFirstCharacter, 6);
    conv().follow_up = 0x2D0;
    conv().meter_shown = 1;
    put_u32(kFadeDuration, 30);
    put_u32(kFadeElapsed, 12);
    run(&sub_826BCBC8);
    EXPECT_EQ(conv().state.get(), 9u);
    EXPECT_EQ(u8(kRemembered), 6);
    EXPECT_EQ(u32(0x833B4C74), 1u);
    EXPECT_EQ(ds().state.get(), 7);  // a dialogue under way ends
    EXPECT_EQ(ds().depth, 0);
    EXPECT_EQ(ds().window.state.get(), window == 2 ? game::ui::kWindowClosed : window);
    const auto& item = guest::at<game::ui_text::DisplayItem>(base, 0x833BC7C8);
    EXPECT_EQ(item.kind, 1);
    EXPECT_EQ(item.phase.get(), game::ui_text::kItemFadeIn);
    EXPECT_EQ(u16(kFadePicture), 0x2D0);
    EXPECT_EQ(u32(kFadeElapsed), 0u);
    EXPECT_EQ(u32(kFadeDuration), 0u);
    EXPECT_EQ(u8(kFadeFrom), 255);
    EXPECT_EQ(u8(kFadeTo), 0);
    EXPECT_EQ(conv().follow_up.get(), 0xFFFF);
    EXPECT_EQ(conv().meter_shown, 0);
  }
}

TEST_F(ConvScreenTest, ReactionLineOfThePartnerForTheSubState) {
  constexpr uint32_t kLine = 140, kLanguage = 1, kText = 0x83B00000;
  put_u32(0x82E95C64, 0x83A00000);
  put_u8(0x83A00000 + 4, kLanguage);
  put_u32(0x82194950 + 4 * 35, kLine);  // sub-state 2 speaks kind 35
  conv().talk_kind = 2;
  put_u32(0x82C0ACD8 + 360 * kLine + 36 * kPartner + 4 * kLanguage, kText);
  put_u32(0x82C0ACD8 + 360 * kLine + 324 + 4 * kPartner, 0x321);
  ds().depth = 3;
  ds().entry = 2;
  conv().meter_shown = 0;
  clear_sprites();
  run(&sub_826BCD28);
  ASSERT_EQ(ds().depth, 1);  // the line alone on the emptied stack
  EXPECT_EQ(ds().entries[0].text.get(), kText);
  EXPECT_EQ(ds().entries[0].voice.get(), 0x321);
  EXPECT_EQ(ds().entries[0].speaker, kPartner);
  EXPECT_EQ(ds().entry, 0);
  EXPECT_EQ(started_sprites(), 5u);
  EXPECT_EQ(conv().meter_shown, 1);
}

TEST_F(ConvScreenTest, PictureChangesOnlyOnce) {
  constexpr uint32_t kSound = 0x1B7;
  SoundProbe probe{ctx, base};
  probe.ready({kSound});
  put_u32(0x839866A0, 0x83A10000);
  put_u32(0x83A10000 + 260, kSound);
  put_f32(0x823EBD40, 1.5f);
  put_f32(0x823EBD3C, -2.5f);
  put_f32(0x8206434C, 0.75f);

  conv().branch_block = 1;
  run(&sub_826BEED8);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(f32(0x82E54024), 0.0f);

  // The gift's picture fades in.
  conv().branch_block = 0;
  conv().line_end = 1;
  conv().gift_kind = 11;
  // The entry chosen on the item screen (slot 6, given in its word
  // 0x83DC8FE4) holds the variant asset 0x2C7.
  finish_item_screen(base, 0xFFFF, 6);
  put_u16(game::items::entry_address(kCurrent, 6) + 6, 0x2C7);
  run(&sub_826BEED8);
  EXPECT_EQ(conv().follow_up.get(), 0x2C7);
  EXPECT_EQ(u16(kFadePicture), 0x2C7);
  EXPECT_EQ(u32(kFadeDuration), 30u);
  EXPECT_EQ(u8(kFadeFrom), 0);
  EXPECT_EQ(u8(kFadeTo), 255);
  EXPECT_EQ(conv().branch_block.get(), 1u);
  EXPECT_EQ(f32(0x82E54024), 1.5f);
  EXPECT_EQ(f32(0x82E54028), -2.5f);
  EXPECT_EQ(f32(0x82E5402C), 0.75f);
  EXPECT_EQ(f32(0x82E54030), 0.75f);
  EXPECT_TRUE(probe.cues().empty());

  // Otherwise the second picture replaces the current one, with a sound.
  conv().branch_block = 0;
  conv().line_end = 0;
  conv().follow_up = 0x2D1;
  conv().gift_item = 0x2D9;
  run(&sub_826BEED8);
  EXPECT_EQ(u16(kFadePicture), 0x2D1);  // the current picture fades out over the second
  EXPECT_EQ(u32(kFadeDuration), 30u);
  EXPECT_EQ(u8(kFadeFrom), 255);
  EXPECT_EQ(u8(kFadeTo), 0);
  EXPECT_EQ(u16(0x83971378 + 2), 0x2D9);  // the second picture in the portrait record
  EXPECT_EQ(conv().follow_up.get(), 0x2D9);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{kSound}));
}

TEST_F(ConvScreenTest, SpriteRebuildByLevel) {
  struct Case {
    uint8_t level;
    uint32_t first;
  };
  for (const Case& k : {Case{59, 0}, Case{60, 1}, Case{79, 1}, Case{80, 1}, Case{0, 0}}) {
    SCOPED_TRACE(int{k.level});
    for (uint32_t a = kSprites; a < kSprites + 400; a += 4) put_u32(a, 0xA5A5A5A5);
    conv().meter_relation = k.level;
    run(&sub_826BF6F8, 0);
    EXPECT_EQ(started_sprites(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(sprite(i).frames.get(), 0u);
      EXPECT_EQ(sprite(i).active.get(), i == 0 ? k.first : 0u);
    }
    EXPECT_EQ(u32(kSprites + 396) & 0xFFFFFF, 0u);  // the whole block is cleared: the padding too
  }
  // r3 names another level byte.
  conv().meter_relation = 90;
  put_u8(0x834A3AC7, 59);
  run(&sub_826BF6F8, 0x834A3AC7);
  EXPECT_EQ(sprite(0).active.get(), 0u);
}

TEST_F(ConvScreenTest, PartnerMotionScript) {
  namespace fe = game::front_end;
  put_u8(0x82E54009, 0xF6);  // kind -10
  set_slot(6);               // time of day 2
  conv().gift_item = 0x2CA;
  for (uint32_t g = 0; g < 9; ++g) put_u32(0x82AB0DB0 + 8 * g, 200 + g);
  // Kind -10 reads place 0's codes; only the one of part 2 is 0x2A.
  for (uint32_t part = 0; part < 4; ++part) put_u8(0x82AB106C + 4 + part, 0x28 + part);
  for (auto [partner, script, code] : {std::tuple{3u, 203u, 13u}, std::tuple{9u, 75u, 10u}}) {
    SCOPED_TRACE(partner);
    put_u8(kPartnerByte, static_cast<uint8_t>(partner));
    put_u16(fe::kScriptQueueCount, 0);
    run(&sub_826BCAE0);
    ASSERT_EQ(u16(fe::kScriptQueueCount), 1);
    const auto& queued = guest::at<fe::ScriptQueueEntry>(base, fe::kScriptQueue);
    EXPECT_EQ(queued.script_id.get(), script);
    const uint32_t p = fe::kScriptQueue + 4;
    EXPECT_EQ(u32(p), 1u);  // the reset's option word
    EXPECT_EQ(u32(p + 4), 0u);
    EXPECT_EQ(u8(p + 8), code);
    EXPECT_EQ(u16(p + 10), 0xFFFF);  // no outfit worn
    EXPECT_EQ(u8(p + 20), 0xF6);
    EXPECT_EQ(u16(p + 22), 0x2CA);
    EXPECT_EQ(u8(p + 56), 0x2A);
    EXPECT_EQ(u8(p + 57), 2);
  }
}

}  // namespace
}  // namespace velra::test
