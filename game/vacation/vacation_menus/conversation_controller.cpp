// The conversation between the current girl and the visited girl: a script
// fiber that sets the talk up once and then steps an eleven-state controller
// every frame (compose the lines, let them play, wait for follow-up assets
// and scenes, ask the yes/no question, close the dialogue window and pair the
// two girls when the visited girl accepted). The talk mode (the main vacation
// window's visit kind) is read, never written: 0 a visit, 1 a gift, 2 a talk
// that leads to the question, 3 a talk that pairs the girls at once.
//
// No current girl (254, 255) or a visited girl outside the nine never indexes
// a per-girl record: such writes are skipped and such reads give nothing.
#include "core/main_loop/main_loop.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "ui/text_messages/display_items.h"
#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_menus/conversation_state.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"

using namespace velra::game;
using namespace velra::game::vacation;
using guest::r32;

namespace {

enum : uint32_t {
  kCompose = 0,
  kPlaying = 1,
  kWaitAsset = 2,
  kClose = 3,
  kWaitWindow = 4,
  kWaitTransition = 5,
  kQuestionLines = 6,
  kQuestion = 7,
  kCloseAlias = 8,
  kFollowUpWait = 9,
  kFinish = 10,
};
enum : uint8_t { kVisitTalk = 0, kGiftTalk = 1, kQuestionTalk = 2, kPairingTalk = 3 };

constexpr uint32_t kSceneHeld = 0x833B4C68;  // byte: 1 while a follow-up scene holds the screen
constexpr uint32_t kAcceptThresholds = 0x8219492C;
constexpr uint32_t kEventTable = 0x82AB070C;  // 9 x 4 bytes, byte +0 = event value
constexpr uint32_t kDefaultRelations = 0x82AB0DF8;

// The scene's re-placing: the first character, the place poses, the scene.
constexpr uint32_t kFirstCharacter = 0x833B8520;
constexpr uint32_t kCharacterX = 12, kCharacterHeight = 16, kCharacterZ = 20;
constexpr uint32_t kCharacterFacing = 24, kCharacterPose = 52, kCharacterPlaced = 56;
constexpr uint32_t kPlacePoses = 0x82AB0D68;  // {x, z, facing} by place
constexpr uint32_t kGirlPoses = 0x82AB0D20;   // {u16 pose, u32 track parameter} by girl
constexpr uint32_t kPlaces = 14;
constexpr uint32_t kScene = 0x82E2DB50;
constexpr uint32_t kSceneHeightSlot = 11;
constexpr uint32_t kSceneHeightArgument = 0x82064494;
constexpr uint32_t kTimelinePlayer = 0x839BC0F0;
constexpr uint32_t kTimelineSlot = 0x839BC4B8;
constexpr uint32_t kCloseItem = 0x833BC7AC;  // display item 0; the scene's fade is item 1

// The vacation screen's follow-up, armed from ConversationState +18.
constexpr uint32_t kFollowUpAsset = 0x839715EC, kFollowUpElapsed = 0x839715B8;
constexpr uint32_t kFollowUpLength = 0x83971630;
constexpr uint32_t kFollowUpAlphaFrom = 0x83971374, kFollowUpAlphaTo = 0x83971375;

constexpr uint32_t kQuestionWidget = 0x82E2D948;
constexpr uint32_t kSharedPopUp = 8;
constexpr uint8_t kRaisedRelation = 60;
constexpr uint32_t kRefusal = 2, kAcceptance = 1;  // fixed talks
constexpr uint32_t kWelcomeVoices = 0x82C156DC;    // voice words of line record 120
constexpr uint32_t kRecordSize = ui_text::kDialogueRecordSize;
constexpr uint32_t kNoAsset = 0xFFFF;

bool is_girl(uint32_t g) { return g < kGirls; }
uint32_t visited_girl(uint8_t* base) { return visit_state(base).visit_girl; }
uint8_t talk_mode(uint8_t* base) { return menu_window(base).visit_kind; }

uint32_t call_result(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*)) {
  routine(ctx, base);
  return r32(ctx.r3);
}

void start_item(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t tpl) {
  ctx.r3 = ui_text::kDisplayItemSet;
  ctx.r4 = item;
  ctx.r5 = tpl;
  sub_824DABF0(ctx, base);
}

void open_dialogue_window(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 8;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);
}

void start_dialogue(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824D9420(ctx, base);
}

void rebuild_meter(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_826BF6F8(ctx, base);
}

void fixed_talk(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  ctx.r3 = kind;
  sub_826BDC70(ctx, base);
}

void pair(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
  ctx.r3 = a;
  ctx.r4 = b;
  sub_826B9BD8(ctx, base);
}

// Re-places the scene for the visited girl at the visit's place: a 30-frame
// fade item, the first character at the place's pose on the scene's ground,
// and the girl's track on the timeline. A girl or place outside the tables
// gets the fade only.
void replace_scene(PPCContext& ctx, uint8_t* base) {
  ui_text::start_transition_item(ctx, base, 0, 30, 0);
  const uint32_t g = visited_girl(base);
  const int32_t p = visit_state(base).place;
  if (!is_girl(g) || p < 0 || static_cast<uint32_t>(p) >= kPlaces) return;
  const uint32_t pose = kPlacePoses + 12 * static_cast<uint32_t>(p);
  guest::store_u8(base, kFirstCharacter + kCharacterPlaced, 1);
  guest::store_u16(base, kFirstCharacter + kCharacterPose,
                   guest::load_u16(base, kGirlPoses + 8 * g));
  const float x = guest::load_f32(base, pose), z = guest::load_f32(base, pose + 4);
  guest::store_f32(base, kFirstCharacter + kCharacterX, x);
  guest::store_f32(base, kFirstCharacter + kCharacterZ, z);
  ctx.r6 = 0;
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = guest::load_f32(base, kSceneHeightArgument);
  guest::call_virtual(ctx, base, kScene, kSceneHeightSlot);
  guest::store_f32(base, kFirstCharacter + kCharacterHeight, static_cast<float>(ctx.f1));
  guest::store_u32(base, kFirstCharacter + kCharacterFacing, guest::load_u32(base, pose + 8));

  guest::Frame frame(ctx, base, 144);
  const uint32_t block = frame.local(80);
  guest::fill_guest(base, block, 0, 48);
  const uint32_t words[6] = {0, 1, 3, 0, 0, guest::load_u32(base, kGirlPoses + 8 * g + 4)};
  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, block + 4 * i, words[i]);
  ctx.r3 = kTimelinePlayer;
  ctx.r4 = guest::load_u32(base, kTimelineSlot);
  ctx.r5 = 3;
  ctx.r6 = block;
  sub_82418D10(ctx, base);
}

// The voice of the dialogue entry on show, -1 while the dialogue is idle.
int32_t shown_voice(uint8_t* base) {
  const auto& ds = ui_text::dialogue_stack(base);
  if (ds.state == 0 || ds.entry >= ui_text::kDialogueDepth) return -1;
  return ds.entries[ds.entry].voice;
}

// The dialogue window closes unless it is already closing or gone.
void close_dialogue_window(PPCContext& ctx, uint8_t* base) {
  auto& ds = ui_text::dialogue_stack(base);
  const uint32_t state = ds.window.state;
  if (state >= 3 && state <= 6) return;
  ds.window.state = ui::kWindowClosing;
  ds.window.delay = 0;
  if (const uint32_t close = ds.descriptor.close; close != 0) {
    ctx.r3 = ui_text::kDialogueStack + offsetof(ui_text::DialogueStack, window);
    ctx.r4 = ds.descriptor.argument;
    guest::call_indirect(ctx, base, close);
  }
  ds.window.frames = 8;
  ds.window.counter = 1;
}

void compose(PPCContext& ctx, uint8_t* base, ConversationState& cs) {
  const uint8_t mode = talk_mode(base);
  const uint32_t c = current_girl(ctx, base);
  if (cs.gift_talk != 0) {
    sub_826BE690(ctx, base);
  } else if (mode == kQuestionTalk) {
    fixed_talk(ctx, base, 0);
  } else if (mode == kPairingTalk) {
    sub_826BDE88(ctx, base);
    pair(ctx, base, c, visited_girl(base));
    auto& done = records::game_state(base).event_done;
    for (uint32_t i = 0; i < kGirls; ++i) {
      done[i] = 1;
      if (guest::load_u8(base, kEventTable + 4 * i) == 1) break;
    }
  } else {
    sub_826BE0A8(ctx, base);
  }
  start_dialogue(ctx, base);
  const uint8_t speaker = ui_text::dialogue_stack(base).speaker;
  if (speaker != c && speaker != kNoGirl) {
    rebuild_meter(ctx, base);
    cs.meter_shown = 1;
  }
  cs.frames = 0;
  cs.state = mode == kQuestionTalk ? kQuestionLines : kPlaying;
}

}  // namespace

// The conversation fiber: sets the talk up, opens the dialogue window and
// builds the meter, then steps the talk (and draws the meter while it shows)
// once per scheduler pass. Never returns.
PPC_FUNC_IMPL(__imp__sub_826BC7B8) {
  sub_826BF240(ctx, base);
  open_dialogue_window(ctx, base);
  rebuild_meter(ctx, base);
  for (;;) {
    sub_826BC838(ctx, base);
    if (conversation(base).meter_shown == 1) {
      ctx.r3 = 0;
      sub_826BF940(ctx, base);
    }
    auto& t = task(base, static_cast<uint32_t>(kCurrentTask(base).get()));
    t.wait = 1;
    t.flags = t.flags.get() & ~kTaskFresh;
    ctx.r3 = kSchedulerFiber(base);
    sub_82783210(ctx, base);
  }
}

// One frame of the talk: the controller, the frame counter and, in talk modes
// 2 and 3, the scene's re-placing on the frame after a follow-up scene let go
// of the screen.
PPC_FUNC_IMPL(__imp__sub_826BC838) {
  sub_826BD170(ctx, base);
  auto& cs = conversation(base);
  const uint8_t mode = talk_mode(base);
  if (mode != kQuestionTalk && mode != kPairingTalk) {
    cs.frames = cs.frames + 1;
    return;
  }
  const uint32_t held = guest::load_u8(base, kSceneHeld) == 1 ? 1 : 0;
  const uint32_t before = guest::load_u32(base, kConversationSceneHeld);
  if (before != 0 && before != held) replace_scene(ctx, base);
  cs.frames = cs.frames + 1;
  guest::store_u32(base, kConversationSceneHeld, held);
}

// The controller: one state step per call (a state above 10 closes).
PPC_FUNC_IMPL(__imp__sub_826BD170) {
  auto& cs = conversation(base);
  uint32_t state = cs.state;
  if (state > kFinish) state = kClose;
  switch (state) {
    case kCompose: compose(ctx, base, cs); break;
    case kPlaying: {
      const uint32_t next = call_result(ctx, base, sub_826BDA20);
      cs.state = next;
      if (next == 3 && cs.continuations != 0) {
        if (cs.continuations == 1)
          sub_826BCE00(ctx, base);
        else if (cs.continuations == 2)
          sub_826BCBC8(ctx, base);
        cs.continuations = cs.continuations - 1;
      }
      break;
    }
    case kWaitAsset:
      ctx.r3 = cs.follow_up.get();
      ctx.r4 = 255;
      if (static_cast<int32_t>(call_result(ctx, base, sub_8266F6A8)) != -1) {
        cs.branch = 0;
        cs.branch_block = 0;
        cs.state = kPlaying;
      }
      break;
    case kClose:
      cs.meter_shown = 0;
      sub_824D98F0(ctx, base);
      close_dialogue_window(ctx, base);
      if (cs.follow_up != kNoAsset) {
        guest::store_u16(base, kFollowUpAsset, cs.follow_up);
        guest::store_u32(base, kFollowUpElapsed, 0);
        guest::store_u32(base, kFollowUpLength, 30);
        guest::store_u8(base, kFollowUpAlphaFrom, 255);
        guest::store_u8(base, kFollowUpAlphaTo, 0);
      }
      cs.state = kWaitWindow;
      cs.line_timer = 0;
      break;
    case kWaitWindow: {
      const uint32_t window = ui_text::dialogue_stack(base).window.state;
      if (window == ui::kWindowClosed || window == ui::kWindowAbsent) {
        auto& t = guest::at<ui_text::DisplayItemTemplate>(base, ui_text::kDisplayItemTemplate);
        t.kind = 0;
        t.variant = 1;
        t.priority = 0;
        t.stay = 1;
        t.fade_mode = 18;
        t.white = 0;
        t.running = 0;
        t.fade_in = 30;
        t.curve = 1;
        t.delay = 0;
        start_item(ctx, base, kCloseItem, ui_text::kDisplayItemTemplate);
        cs.state = kWaitTransition;
      }
      break;
    }
    case kWaitTransition: {
      const int32_t phase = guest::at<ui_text::DisplayItem>(base, kCloseItem).phase;
      const uint8_t fading = ui_text::display_item_set(base).mode & 0x3;
      if (phase == ui_text::kItemIdle || phase == ui_text::kItemHold || fading == 0)
        cs.state = kFinish;
      break;
    }
    case kQuestionLines: cs.state = call_result(ctx, base, sub_826BD5D0); break;
    case kQuestion: cs.state = call_result(ctx, base, sub_826BD898); break;
    case kCloseAlias: cs.state = kClose; break;
    case kFollowUpWait: cs.state = call_result(ctx, base, sub_826BD040); break;
    case kFinish: {
      cs.state = kCompose;
      if (cs.gift_talk == 0 && talk_mode(base) != kQuestionTalk && cs.accepted != 0)
        pair(ctx, base, current_girl(ctx, base), cs.new_partner);
      auto& sm = screens::manager(base);
      sm.fiber_state = 2;
      sm.screen_after_fiber = screens::kBackOneStep;
      break;
    }
  }
}

// Sets the talk up: the record's start values, the visited girl's talk count
// and relation, the gift and its reaction (talk mode 1) or whether she
// accepts the current girl (talk mode 0), and her talk byte.
PPC_FUNC_IMPL(__imp__sub_826BF240) {
  auto& cs = conversation(base);
  guest::fill_guest(base, kConversation, 0, 60);
  cs.talk_kind = 6;
  cs.gift_item = kNoAsset;
  cs.follow_up = kNoAsset;
  cs.new_partner = kNoGirl;
  cs.old_partner = static_cast<uint8_t>(current_partner(ctx, base));
  const uint32_t g = visited_girl(base);
  const uint32_t c = current_girl(ctx, base);
  const bool other = is_girl(g) && g != c;
  cs.talk_count = other ? profile(base, g).flags >> 6 : 0;
  cs.line_end = 1;
  if (g == 7 && cs.talk_count == 1) change_relation(ctx, base, -30, 7, c);
  const uint32_t r = relation_value(ctx, base, g, c);
  cs.relation_before = cs.relation_after = cs.meter_relation = static_cast<uint8_t>(r);
  const uint8_t mode = talk_mode(base);
  if (mode == kGiftTalk) {
    guest::Frame frame(ctx, base, 112);
    const uint32_t position_word = frame.local(80);
    ctx.r3 = position_word;
    sub_826E5AA8(ctx, base);
    const uint32_t item = r32(ctx.r3) & 0xFFFF;
    cs.gift_item = static_cast<uint16_t>(item);
    const uint32_t position = guest::load_u32(base, position_word);
    cs.gift_entry = position;
    items::ItemEntry* gift =
        is_girl(c) && position < items::kListEntries ? &items::entry(base, c, position) : nullptr;
    cs.gift_kind = gift != nullptr ? gift->state : 0;
    ctx.r3 = cs.gift_kind;
    sub_826E3D88(ctx, base);
    cs.follow_up = static_cast<uint16_t>(r32(ctx.r3));
    cs.line_end = 1;
    ctx.r3 = g;
    ctx.r4 = item;
    ctx.r5 = 0xFFFF;
    sub_826BA950(ctx, base);
    const uint32_t k = r32(ctx.r3);
    cs.talk_kind = k;
    cs.relation_after = static_cast<uint8_t>(relation_value(ctx, base, g, c));
    const bool taken = k <= 5 || k == 8;
    cs.gift_taken = taken ? 1 : 0;
    if (k == 8) cs.continuations = 2;
    if (taken) {
      ctx.r3 = cs.gift_entry.get();
      ctx.r4 = c;
      sub_826CB998(ctx, base);
    } else if (k == 7 && gift != nullptr && !items::is_empty(*gift) &&
               gift->state >= items::kFirstLockedState) {
      gift->state = 0;
    }
    cs.gift_talk = 1;
  } else if (mode == kVisitTalk) {
    const bool paired = is_girl(g) && profile(base, g).partner < kGirls;
    bool accept = is_girl(g) && r >= guest::load_u8(base, kAcceptThresholds + 4 * g + paired);
    cs.accepted = accept ? 1 : 0;
    const int32_t day = items::kTimeSlot(base) / 4;
    if (day == 0) {
      ctx.r3 = 2;
      ctx.r4 = 1;
      sub_826CC098(ctx, base);
      if (static_cast<int32_t>(r32(ctx.r3)) != -1) {
        accept = false;
        cs.accepted = 0;
      }
    }
    const uint32_t q = cs.old_partner;
    if (accept) {
      cs.new_partner = static_cast<uint8_t>(g);
      if (paired) change_relation(ctx, base, -30, profile(base, g).partner, g);
      if (q != kNoGirl) change_relation(ctx, base, -30, q, c);
    } else {
      cs.new_partner = kNoGirl;
      if (q != kNoGirl) change_relation(ctx, base, -5, q, c);
    }
  }
  if (other) {
    uint8_t& talk = profile(base, g).flags;
    talk = static_cast<uint8_t>(((talk & 0xC0) + 0x40) | (talk & 0x2F) | kMetFlag);
  }
  if (mode == kVisitTalk || mode == kGiftTalk) {
    ctx.r3 = 2;
    ctx.r4 = c;
    sub_826E4650(ctx, base);
  }
}

// The yes/no question (state 7): r3 = 7 while unanswered, else 1 after the
// answer's lines were pushed. Girls 2 and 4 accept on answer 0, the others on
// answer 1; an accepting girl is paired with the current girl and her
// relation towards her is raised to at least 60.
PPC_FUNC_IMPL(__imp__sub_826BD898) {
  ctx.r3 = kQuestionWidget;
  ctx.r4 = 1;
  ctx.r5 = 1;
  const auto answer = static_cast<int32_t>(call_result(ctx, base, sub_8259CA88));
  if (answer == -1) {
    ctx.r3 = kQuestion;
    return;
  }
  const uint32_t g = visited_girl(base);
  const uint32_t c = current_girl(ctx, base);
  const int32_t reversed = g == 2 || g == 4 ? 1 : 0;
  if ((reversed ^ answer) != 0) {
    pair(ctx, base, c, g);
    fixed_talk(ctx, base, kAcceptance);
    if (is_girl(c) && is_girl(g)) {
      const uint32_t relation = items::kGameMode(base).get() == items::kVacationMode
                                    ? profile(base, c).relation[g]
                                    : guest::load_u8(base, kDefaultRelations + 9 * c + g);
      if (relation < kRaisedRelation)
        change_relation(ctx, base, static_cast<int16_t>(kRaisedRelation - relation), g, c);
    }
  } else {
    fixed_talk(ctx, base, kRefusal);
  }
  start_dialogue(ctx, base);
  auto& cs = conversation(base);
  cs.frames = 0;
  cs.line_timer = 0;
  ctx.r3 = kSharedPopUp;
  sub_824C54F0(ctx, base);
  ctx.r3 = kPlaying;
}

// Resumes the talk after a follow-up (state 1): runs the visited girl's
// pending item action, sets the gift's flag, re-places the scene and pushes
// one farewell line of hers with the meter shown again.
PPC_FUNC_IMPL(__imp__sub_826BCE00) {
  auto& cs = conversation(base);
  cs.state = kPlaying;
  const uint32_t g = visited_girl(base);
  if (is_girl(g)) {
    // The byte is an entry of her item list; 0xFF (none) or an entry past
    // the list is only cleared.
    uint8_t& action = profile(base, g).item_slot;
    if (action != 0) {
      if (action < items::kListEntries) {
        ctx.r3 = action;
        ctx.r4 = g;
        sub_82503940(ctx, base);
      }
      action = 0xFF;
    }
  }
  ctx.r3 = guest::sign_extend(static_cast<int16_t>(cs.gift_item.get()));
  ctx.r4 = g;
  sub_826CC838(ctx, base);
  replace_scene(ctx, base);
  open_dialogue_window(ctx, base);
  auto& ds = ui_text::dialogue_stack(base);
  ds.depth = 0;
  ds.entry = 0;
  const uint32_t record = call_result(ctx, base, sub_826BEE68);
  ctx.r3 = record;
  ctx.r4 = g;
  const uint32_t text = call_result(ctx, base, sub_826BCA20);
  const int32_t voice =
      ui_text::is_dialogue_line(record, g)
          ? static_cast<int32_t>(guest::load_u32(base, ui_text::dialogue_voice_id(record, g)))
          : -1;
  ctx.r3 = text;
  ctx.r4 = guest::sign_extend(voice);
  ctx.r5 = g;
  sub_826BEAE8(ctx, base);
  start_dialogue(ctx, base);
  rebuild_meter(ctx, base);
  cs.meter_shown = 1;
}

// After a line of a gift talk: when the closing line of the talk kind is on
// show, the branch and line-end flags say what follows and the meter shows
// the relation after the gift; otherwise a welcome line of the current girl
// asks for the branch.
PPC_FUNC_IMPL(__imp__sub_826BF0E0) {
  auto& cs = conversation(base);
  const int32_t shown = shown_voice(base);
  const uint32_t g = visited_girl(base);
  const uint32_t closing = call_result(ctx, base, sub_826BED68);
  const bool known = ui_text::is_dialogue_line(closing, g);
  const int32_t expected =
      known ? static_cast<int32_t>(guest::load_u32(base, ui_text::dialogue_voice_id(closing, g)))
            : -1;
  if (known && shown == expected && cs.branch_block == 0 &&
      (cs.gift_taken == 1 || cs.talk_kind == 7)) {
    const bool quiet = cs.talk_kind == 5 || cs.talk_kind == 6;
    cs.line_end = quiet ? 1 : 0;
    cs.branch = quiet ? 0 : 1;
    cs.meter_relation = cs.relation_after;
    return;
  }
  const bool welcome = call_result(ctx, base, sub_826BEFE0) == 1;
  if (welcome && cs.branch_block == 0) {
    cs.branch = 1;
    cs.line_end = 1;
  } else {
    cs.branch = 0;
  }
}

// r3 = 1 when the line on show has the voice of the current girl's line in
// record 120 or 121, else 0 (0 too without a current girl).
PPC_FUNC_IMPL(__imp__sub_826BEFE0) {
  const int32_t shown = shown_voice(base);
  const uint32_t c = current_girl(ctx, base);
  if (!is_girl(c)) {
    ctx.r3 = 0;
    return;
  }
  const auto voice = [&](uint32_t record) {
    return static_cast<int32_t>(
        guest::load_u32(base, kWelcomeVoices + kRecordSize * record + 4 * c));
  };
  ctx.r3 = shown == voice(0) || shown == voice(1) ? 1 : 0;
}
