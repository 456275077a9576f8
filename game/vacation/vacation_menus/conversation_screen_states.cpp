// State handlers of the event conversation screen: the running dialogue
// (state 1), the last line before the two-choice question (state 6) and the
// closing wait (state 9), with the leave routine, the partner's reaction
// line, the one picture change, the sprite rebuild and the start of the
// partner's motion script. Each handler returns the screen's next state.
#include "ui/front_end/script_thread.h"
#include "ui/text_messages/display_items.h"
#include "vacation/vacation_menus/conversation_state.h"
#include "vacation/vacation_menus/event_conversation.h"
#include "vacation/vacation_menus/girl_profile.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using ui_text::DialogueStack;

// Dialogue states the handlers look at.
constexpr int32_t kLinePageFull = 4, kLineFinished = 5, kAllLinesDone = 7;
constexpr int32_t kLineFrames = 30;
constexpr uint32_t kNoVoice = 0xFFFFFFFFu;
constexpr uint8_t kNoSpeaker = ui_text::kNoSpeaker;

constexpr uint32_t kDialogueWindow = ui_text::kDialogueStack + offsetof(DialogueStack, window);
constexpr uint32_t kDialogueCallbacks =
    ui_text::kDialogueStack + offsetof(DialogueStack, descriptor);

constexpr uint32_t kFirstCharacterByte = 0x833B8525;  // byte +5 of CharacterState 0
constexpr uint32_t kRememberedCharacter = 0x83983F36;
constexpr uint32_t kCloseDelay = 0x83986CA4;
constexpr int32_t kCloseFrames = 60;
constexpr uint32_t kScriptRunning = front_end::kLiveScriptThread;
constexpr uint32_t kSoundsStopped = 0x833B4C74;

// The portrait's fade.
constexpr uint32_t kFadePicture = 0x839715EC;  // u16
constexpr uint32_t kFadeElapsed = 0x839715B8;
constexpr uint32_t kFadeDuration = 0x83971630;
constexpr uint32_t kFadeFrom = 0x83971374, kFadeTo = 0x83971375;  // alpha bytes
constexpr uint32_t kPictureFrames = 30;

constexpr uint32_t kDisplayItems = 0x833BC720, kFadeItem = 0x833BC7C8;
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSoundIds = 0x839866A0;  // word: the sound id block
constexpr uint32_t kPictureChangeSound = 260;

constexpr uint32_t kQuestionX = 842, kQuestionY = 534;
constexpr uint32_t kMotionScripts = 0x82AB0DB0;  // 8 bytes per girl
constexpr uint32_t kNoMotionScript = 75;

constexpr uint32_t kLevelByte = kConversation + offsetof(ConversationState, meter_relation);
constexpr uint8_t kTwoPictures = 60, kFivePictures = 80;

DialogueStack& dialogue(uint8_t* base) { return ui_text::dialogue_stack(base); }

uint32_t shown_voice(uint8_t* base) {
  const DialogueStack& ds = dialogue(base);
  return static_cast<uint32_t>(ds.entries[ds.entry % ui_text::kDialogueDepth].voice.get());
}

bool cast_skip(PPCContext& ctx, uint8_t* base) {
  sub_826CEA20(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// Starts the conversation's own frame count once.
void start_line_count(ConversationState& cs) {
  if (cs.line_timer != 0) return;
  cs.line_timer = 1;
  cs.frames = 0;
}

// A shown line is done when the cast skips it or after 30 frames: of the
// dialogue's own count for a voiced line, of the conversation's count else.
bool line_done(PPCContext& ctx, uint8_t* base, bool voiced) {
  const bool skip = cast_skip(ctx, base);
  const int32_t frames = voiced ? int32_t{dialogue(base).frame}
                                : static_cast<int32_t>(conversation(base).frames.get());
  return skip || frames >= kLineFrames;
}

void rebuild_sprites(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_826BF6F8(ctx, base);
}

// Marks the sprites for a new speaker: shown again unless the speaker is the
// current girl or nobody.
void show_speaker_sprites(PPCContext& ctx, uint8_t* base) {
  ConversationState& cs = conversation(base);
  cs.meter_shown = 0;
  const uint32_t speaker = dialogue(base).speaker;
  if (speaker == current_girl(ctx, base) || speaker == kNoSpeaker) return;
  rebuild_sprites(ctx, base);
  cs.meter_shown = 1;
}

enum class LineWait { kWaiting, kSameSpeaker, kNext };

// The shown line of dialogue states 4 and 5: waits for it, then begins the
// next entry. A voiced line that keeps its speaker leaves the sprites alone.
LineWait advance_shown_line(PPCContext& ctx, uint8_t* base, bool& voiced) {
  ConversationState& cs = conversation(base);
  start_line_count(cs);
  voiced = shown_voice(base) != kNoVoice;
  if (!line_done(ctx, base, voiced)) return LineWait::kWaiting;
  cs.line_timer = 0;
  const uint8_t before = dialogue(base).speaker;
  sub_824D9968(ctx, base);
  sub_824D9648(ctx, base);
  if (voiced && dialogue(base).speaker == before) return LineWait::kSameSpeaker;
  show_speaker_sprites(ctx, base);
  return LineWait::kNext;
}

// Closes the dialogue window over `frames` frames (0: at once), running its
// close callback; a window closing, closed or absent is left alone.
void close_dialogue_window(PPCContext& ctx, uint8_t* base, uint32_t frames) {
  ctx.r3 = kDialogueWindow;
  ctx.r4 = kDialogueCallbacks;
  ctx.r5 = frames;
  ctx.r6 = 0;
  sub_824C41A0(ctx, base);
}

void start_fade(uint8_t* base, uint16_t picture, uint32_t duration, uint8_t from, uint8_t to) {
  guest::store_u16(base, kFadePicture, picture);
  guest::store_u32(base, kFadeElapsed, 0);
  guest::store_u32(base, kFadeDuration, duration);
  guest::store_u8(base, kFadeFrom, from);
  guest::store_u8(base, kFadeTo, to);
}

// A girl's character code: 254 and 255 stand for themselves, other values
// above 8 read girl 0's code.
uint32_t character_code(const uint8_t* base, uint32_t girl) {
  if (girl == 254 || girl == 255) return girl;
  return guest::load_u8(base, items::kModelVariants + (girl < kGirls ? girl : 0));
}

void remember_character(uint8_t* base) {
  guest::store_u8(base, kRememberedCharacter, guest::load_u8(base, kFirstCharacterByte));
}

}  // namespace

// State 1, the dialogue running: 1 while lines are shown, 2 after the one
// picture change, 3 once the last line is done.
PPC_FUNC_IMPL(__imp__sub_826BDA20) {
  ConversationState& cs = conversation(base);
  const int32_t state = dialogue(base).state;
  if (state == kLinePageFull || state == kLineFinished) {
    bool voiced = false;
    const LineWait wait = advance_shown_line(ctx, base, voiced);
    if (wait != LineWait::kWaiting && voiced && cs.gift_talk == 1) {
      sub_826BF0E0(ctx, base);
      if (cs.branch == 1 && cs.branch_block == 0) {
        sub_826BEED8(ctx, base);
        ctx.r3 = 2;
        return;
      }
    }
    ctx.r3 = 1;
    return;
  }
  if (state == kAllLinesDone) {
    const bool voiced = shown_voice(base) != kNoVoice;
    if (!voiced) start_line_count(cs);
    ctx.r3 = line_done(ctx, base, voiced) ? 3 : 1;
    return;
  }
  ctx.r3 = 1;
}

// State 6, the last line before the question: 6 while lines are shown and
// for 30 frames after the last one, then the two-choice message opens and 7.
PPC_FUNC_IMPL(__imp__sub_826BD5D0) {
  guest::Frame frame(ctx, base, 128);
  ConversationState& cs = conversation(base);
  const int32_t state = dialogue(base).state;
  ctx.r3 = 6;
  if (state == kLinePageFull || state == kLineFinished) {
    bool voiced = false;
    advance_shown_line(ctx, base, voiced);
    ctx.r3 = 6;
    return;
  }
  if (state != kAllLinesDone) return;
  int32_t frames;
  if (shown_voice(base) != kNoVoice) {
    frames = dialogue(base).frame;
  } else {
    if (cs.line_timer == 0) {
      start_line_count(cs);
      return;
    }
    frames = static_cast<int32_t>(cs.frames.get());
  }
  if (frames < kLineFrames) return;
  // The question: partners 2 and 4 take its other answer order.
  const uint32_t request = frame.local(80);
  const uint32_t partner = guest::load_u8(base, kEventPartner);
  guest::fill_guest(base, request, 0, 20);
  guest::store_u16(base, request, kQuestionX);
  guest::store_u16(base, request + 2, kQuestionY);
  guest::store_u8(base, request + 4, partner == 2 || partner == 4 ? 0 : 1);
  guest::store_u8(base, request + 5, 0);
  guest::store_u8(base, request + 6, 1);
  guest::store_u8(base, request + 7, 1);
  guest::store_u8(base, request + 8, 255);
  guest::store_u32(base, request + 12, 0);
  guest::store_u32(base, request + 16, 0);
  ctx.r3 = request;
  sub_824C5140(ctx, base);
  ctx.r3 = 7;
}

// State 9, closing: a change of the first character brings the partner's
// reaction line and restarts the close delay; 60 frames after the last line
// finished with the window open, the window closes. 9 while the partner's
// script runs, then the next turn and 1.
PPC_FUNC_IMPL(__imp__sub_826BD040) {
  ConversationState& cs = conversation(base);
  if (guest::load_u8(base, kFirstCharacterByte) != guest::load_u8(base, kRememberedCharacter)) {
    sub_826BCD28(ctx, base);
    guest::store_u32(base, kCloseDelay, 0);
  }
  const uint32_t window = dialogue(base).window.state;
  if ((window == ui::kWindowOpening || window == ui::kWindowOpen) &&
      dialogue(base).state == kAllLinesDone) {
    const int32_t delay = static_cast<int32_t>(guest::load_u32(base, kCloseDelay)) + 1;
    guest::store_u32(base, kCloseDelay, static_cast<uint32_t>(delay));
    if (delay >= kCloseFrames) {
      close_dialogue_window(ctx, base, 8);
      cs.meter_shown = 0;
    }
  }
  remember_character(base);
  if (guest::load_u8(base, kScriptRunning) == 1) {
    ctx.r3 = 9;
    return;
  }
  sub_826BCE00(ctx, base);
  cs.continuations = cs.continuations - 1;
  ctx.r3 = 1;
}

// Leaves the conversation for the closing state: sounds stopped, dialogue
// reset and its window closed at once, a 15-frame fade started and the
// current picture faded out.
PPC_FUNC_IMPL(__imp__sub_826BCBC8) {
  guest::Frame frame(ctx, base, 128);
  ConversationState& cs = conversation(base);
  cs.state = 9;
  remember_character(base);
  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_82669290(ctx, base);
  ctx.r3 = 5;
  sub_82669B48(ctx, base);
  guest::store_u32(base, kSoundsStopped, 1);
  sub_824D98F0(ctx, base);
  close_dialogue_window(ctx, base, 0);

  const uint32_t tpl = frame.local(80);
  guest::fill_guest(base, tpl, 0, sizeof(ui_text::DisplayItemTemplate));
  auto& t = guest::at<ui_text::DisplayItemTemplate>(base, tpl);
  t.kind = 1;
  t.fade_in = 15;
  t.fade_mode = 3;
  ctx.r3 = kDisplayItems;
  ctx.r4 = kFadeItem;
  ctx.r5 = tpl;
  sub_824DABF0(ctx, base);

  // A fade of duration 0 shows the old picture at alpha 0 at once.
  start_fade(base, cs.follow_up, 0, 255, 0);
  cs.meter_shown = 0;
  cs.follow_up = 0xFFFF;
}

// The partner's reaction line for the conversation's sub-state, alone on a
// fresh dialogue, with her sprites.
PPC_FUNC_IMPL(__imp__sub_826BCD28) {
  ctx.r3 = 8;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);
  empty_dialogue(base);
  sub_826BED68(ctx, base);
  const uint32_t line = guest::r32(ctx.r3);
  const uint32_t partner = guest::load_u8(base, kEventPartner);
  const uint32_t column = ui_text::language_column(base, ui_text::kCurrentLanguage);
  ctx.r3 = line_text(base, line, partner, column);
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(line_voice(base, line, partner)));
  ctx.r5 = partner;
  sub_826BEAE8(ctx, base);
  ctx.r3 = 0;
  sub_824D9420(ctx, base);
  rebuild_sprites(ctx, base);
  conversation(base).meter_shown = 1;
}

// The one picture change of a conversation: the gift's picture fades in, or
// the second picture replaces the current one with a sound.
PPC_FUNC_IMPL(__imp__sub_826BEED8) {
  ConversationState& cs = conversation(base);
  if (cs.branch_block == 1) return;
  guest::store_f32(base, 0x82E54024, guest::load_f32(base, 0x823EBD40));
  guest::store_f32(base, 0x82E54028, guest::load_f32(base, 0x823EBD3C));
  const float scale = guest::load_f32(base, 0x8206434C);
  guest::store_f32(base, 0x82E5402C, scale);
  guest::store_f32(base, 0x82E54030, scale);
  if (cs.line_end == 1) {
    ctx.r3 = cs.gift_kind;
    sub_826E3D88(ctx, base);
    const auto picture = static_cast<uint16_t>(ctx.r3);
    cs.follow_up = picture;
    start_fade(base, picture, kPictureFrames, 0, 255);
  } else {
    ctx.r3 = guest::load_u32(base, kSoundManagerWord);
    ctx.r4 = guest::load_u32(base, guest::load_u32(base, kSoundIds) + kPictureChangeSound);
    sub_82666EB0(ctx, base);
    ctx.r3 = cs.follow_up;
    ctx.r4 = cs.gift_item;
    ctx.r5 = kPictureFrames;
    sub_826BC750(ctx, base);
    cs.follow_up = uint16_t{cs.gift_item};
  }
  cs.branch_block = 1;
}

// Rebuilds the five sprites for the level byte at r3 (0: the conversation's
// level byte): below 60 none shows a picture, from 60 the first one does.
PPC_FUNC_IMPL(__imp__sub_826BF6F8) {
  const uint32_t source = guest::r32(ctx.r3) == 0 ? kLevelByte : guest::r32(ctx.r3);
  const uint8_t level = guest::load_u8(base, source);
  const uint32_t mode = level < kTwoPictures ? 0 : level < kFivePictures ? 2 : 5;
  guest::fill_guest(base, kRelationMarkers, 0, kRelationMarkerCount * sizeof(RelationMarker));
  for (uint32_t k = 0; k < kRelationMarkerCount; ++k) {
    const uint32_t address = kRelationMarkers + sizeof(RelationMarker) * k;
    ctx.r3 = address;
    sub_826BF7B0(ctx, base);
    auto& sprite = guest::at<RelationMarker>(base, address);
    sprite.frames = 0;
    if (k == 0 && mode > 0) sprite.active = 1;
  }
}

// Starts the partner's motion script with her code, outfit, the screen kind,
// the second picture and the place's activity code for the time of day.
PPC_FUNC_IMPL(__imp__sub_826BCAE0) {
  guest::Frame frame(ctx, base, 176);
  ConversationState& cs = conversation(base);
  const uint32_t record = frame.local(96);
  const uint32_t partner = guest::load_u8(base, kEventPartner);
  const uint8_t kind = guest::load_u8(base, kEventScreenKind);
  const uint32_t time = time_of_day(base);
  ctx.r3 = record;
  sub_824C0558(ctx, base);
  guest::store_u8(base, record + 8, static_cast<uint8_t>(character_code(base, partner)));
  ctx.r3 = partner;
  sub_82504A78(ctx, base);
  guest::store_u16(base, record + 10, static_cast<uint16_t>(ctx.r3));
  guest::store_u8(base, record + 20, kind);
  guest::store_u16(base, record + 22, cs.gift_item);
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(static_cast<int8_t>(kind)));
  ctx.r4 = time;
  ctx.r5 = 255;
  sub_826B8978(ctx, base);
  guest::store_u8(base, record + 56, static_cast<uint8_t>(ctx.r3));
  guest::store_u8(base, record + 57, static_cast<uint8_t>(time));
  guest::store_u32(base, record + 4, 0);
  ctx.r3 = partner < kGirls ? guest::load_u32(base, kMotionScripts + 8 * partner) : kNoMotionScript;
  ctx.r4 = record;
  sub_824B9518(ctx, base);
}
