// The closing sequence of a vacation, run by its own vacation screen on an
// EventStepRecord: the current character speaks a fixed line, and the day
// number decides how the vacation ends. The screen is reached once an
// activity has taken the day past 14, or before that when the player ends
// the vacation early from the menu (offered from the second vacation on): an
// early end leaves at once; a full one waits for the storage step and the
// two text objects and plays its movie (from the second vacation on a button
// cuts it short). Leaving enters state 9, whose entry work in the mode
// switch starts the next vacation and commits the play time; the closing
// question starts it on its own answer. The screen's per-frame routine
// counts the record's frames and enters the record's next state when a
// message finishes. Main thread.
#include "core/items/items.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/event_step_record.h"
#include "vacation/vacation_records/location_screen.h"
#include "velra_pch.h"

namespace {

namespace items = velra::game::items;
namespace records = velra::game::records;
namespace screens = velra::game::screens;
namespace vac = velra::game::vacation;
using vac::EventStepRecord;

enum State : uint32_t {
  kSpeak = 0,
  kAwaitLine = 1,
  kAwaitWindow = 2,
  kAwaitObjects = 3,
  kPause = 4,
  kMovie = 5,
  kMovieTail = 6,
  kCutShort = 7,
  kMovieEnd = 8,
  kLeft = 9,
  kQuestion = 11,
};

constexpr uint32_t kTextObjectA = 0x82E53F1C;  // slot 3: a step that answers 0 once done
constexpr uint32_t kTextObjectB = 0x82E53F04;  // slot 1: non-zero once ready
constexpr uint32_t kStepSlotA = 3, kReadySlotB = 1;
constexpr uint32_t kReadiness[2] = {0x83DA34E0, 0x83DA34E4};
constexpr uint32_t kFlagWord = 0x82E53F00;
constexpr uint32_t kFlagBit = 0x4;
constexpr uint32_t kAltFlag = 0x82E53EF0, kAltWord = 0x82E53EF4;
constexpr uint32_t kStorageDone = 0x8397251C;

constexpr uint32_t kPauseFrames = 21;
constexpr int32_t kLastDayGoingOn = 14;
constexpr uint32_t kRandomGirl = 5;
constexpr uint32_t kLineGroup = 151, kAltLineGroup = 152;
constexpr uint32_t kWindowOpenFrames = 8;
constexpr uint32_t kFadeWait = 0x8259BFE0;  // message-sequence wait callback
constexpr uint32_t kElementVariant = 1;
constexpr int32_t kPopUpOpen = -1, kPopUpYes = 1;
constexpr int32_t kNoResumeScreen = -1;

uint32_t r32(uint64_t v) { return guest::r32(v); }

void set_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state) {
  ctx.r3 = record;
  ctx.r4 = state;
  sub_826D0A88(ctx, base);
}

// Back to the earlier screen, one step down the history, in transition
// style 4.
void return_to_earlier_screen(PPCContext& ctx, uint8_t* base) {
  screens::ScreenManager& m = screens::manager(base);
  m.redirect_argument = 16;
  m.history_mode = 4;
  ctx.r3 = 1;
  sub_825A1428(ctx, base);
}

// The vacation is over: state 9 starts the next one (sub_826D0A88), then the
// screen returns.
void leave(PPCContext& ctx, uint8_t* base, uint32_t record) {
  set_state(ctx, base, record, kLeft);
  return_to_earlier_screen(ctx, base);
}

// From the second vacation on, the controlling player's button cuts the
// movie short.
bool cut_short(PPCContext& ctx, uint8_t* base) {
  if (records::game_state(base).repeat_count == 0) return false;
  ctx.r3 = screens::kMenuInputUsers;
  sub_824C75F8(ctx, base);
  return r32(ctx.r3) == 1;
}

bool movie_over(PPCContext& ctx, uint8_t* base) {
  sub_826B0E30(ctx, base);
  return r32(ctx.r3) != 0;
}

void end_movie(PPCContext& ctx, uint8_t* base) { sub_826E1FE8(ctx, base); }

// Object A's step; true while it is still running (low byte of the answer).
bool step_object_a(PPCContext& ctx, uint8_t* base) {
  guest::call_virtual(ctx, base, kTextObjectA, kStepSlotA);
  return (ctx.r3 & 0xFF) != 0;
}

bool object_b_ready(PPCContext& ctx, uint8_t* base) {
  for (uint32_t w : kReadiness)
    if (guest::load_u32(base, w) == 0) return false;
  guest::call_virtual(ctx, base, kTextObjectB, kReadySlotB);
  return r32(ctx.r3) != 0;
}

bool objects_flagged(const uint8_t* base) {
  return (guest::load_u32(base, kFlagWord) & kFlagBit) != 0 ||
         (guest::load_u32(base, kAltFlag) == 1 && guest::load_u32(base, kAltWord) != 0);
}

int32_t day_number(uint8_t* base) { return items::kTimeSlot(base) / 4 + 1; }

void speak(PPCContext& ctx, uint8_t* base, uint32_t record) {
  sub_826BFDE8(ctx, base);
  ctx.r3 = kWindowOpenFrames;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);
  sub_826CA8B0(ctx, base);
  uint32_t group = kLineGroup;
  if (r32(ctx.r3) == kRandomGirl) {
    sub_8273FA10(ctx, base);
    group = kAltLineGroup - (r32(ctx.r3) & 1);
  }
  ctx.r3 = record;
  ctx.r5 = group;
  sub_826D10D8(ctx, base);
}

// The line's message finished: a message that only waits for the fade,
// with the text element shown, leads to state 2.
void await_fade(PPCContext& ctx, uint8_t* base, uint32_t record) {
  sub_826BFDE8(ctx, base);
  screens::ScreenStateEntry& e = screens::screen_state_entry(base, 0);
  e.previous = e.state.get();
  e.state = 0;
  e.condition[0] = kFadeWait;
  e.argument[0] = 0;
  e.conditions = 1;
  ctx.r3 = kElementVariant;
  sub_8259FDD0(ctx, base);
  guest::at<EventStepRecord>(base, record).next_state = kAwaitWindow;
}

void await_window(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t window = guest::load_u32(base, vac::kDialogueWindow);
  if (window != velra::game::ui::kWindowClosed && window != velra::game::ui::kWindowAbsent) return;
  if (day_number(base) <= kLastDayGoingOn) {
    leave(ctx, base, record);
  } else if (guest::load_u32(base, kStorageDone) != 0) {
    set_state(ctx, base, record, kAwaitObjects);
  } else {
    sub_826BFDE8(ctx, base);
  }
}

void question(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = screens::kMenuInputUsers;
  ctx.r4 = 1;
  ctx.r5 = 1;
  sub_8259CA88(ctx, base);
  const auto answer = static_cast<int32_t>(r32(ctx.r3));
  if (answer == kPopUpOpen) return;
  if (answer == kPopUpYes) {
    sub_826CA8B0(ctx, base);
    const uint32_t girl = r32(ctx.r3);
    sub_826CB660(ctx, base);
    ctx.r3 = guest::sign_extend(kNoResumeScreen);
    ctx.r4 = girl;
    sub_826E4650(ctx, base);
  }
  set_state(ctx, base, record, vac::kLeaveEventScreen);
  return_to_earlier_screen(ctx, base);
  vac::close_dialogue_window(ctx, base);
}

void step(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t state = guest::at<EventStepRecord>(base, record).state;
  switch (state) {
    case kSpeak: speak(ctx, base, record); break;
    case kAwaitLine: await_fade(ctx, base, record); break;
    case kAwaitWindow: await_window(ctx, base, record); break;
    case kAwaitObjects:
      step_object_a(ctx, base);
      if (object_b_ready(ctx, base) && objects_flagged(base)) set_state(ctx, base, record, kPause);
      break;
    case kPause:
      step_object_a(ctx, base);
      if (guest::at<EventStepRecord>(base, record).frames >= kPauseFrames)
        set_state(ctx, base, record, kMovie);
      break;
    case kMovie:
      step_object_a(ctx, base);
      if (movie_over(ctx, base)) {
        end_movie(ctx, base);
        set_state(ctx, base, record, kMovieTail);
      } else if (cut_short(ctx, base)) {
        end_movie(ctx, base);
        set_state(ctx, base, record, kCutShort);
      }
      break;
    case kMovieTail:
      if (!step_object_a(ctx, base))
        set_state(ctx, base, record, kMovieEnd);
      else if (cut_short(ctx, base))
        set_state(ctx, base, record, kCutShort);
      break;
    case kCutShort:
      if (!step_object_a(ctx, base)) leave(ctx, base, record);
      break;
    case kMovieEnd:
      if (movie_over(ctx, base) || cut_short(ctx, base)) {
        end_movie(ctx, base);
        leave(ctx, base, record);
      }
      break;
    case kQuestion: question(ctx, base, record); break;
    default: break;  // 9 and 10 wait; above 11 idle
  }
}

}  // namespace

// One step of the closing sequence: r3 = the screen (not read), r4 = the
// EventStepRecord. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D05C0) {
  step(ctx, base, r32(ctx.r4));
  ctx.r3 = 1;
}

// The sequence's fixed line: r3 = the EventStepRecord, r5 = the line group.
// The current character speaks the group's line on message sequence 0; the
// record's next state becomes 1.
PPC_FUNC_IMPL(__imp__sub_826D10D8) {
  const uint32_t record = r32(ctx.r3), group = r32(ctx.r5);
  guest::at<EventStepRecord>(base, record).next_state = kAwaitLine;
  const uint32_t girl = items::current_girl(base);
  auto& stack = velra::game::ui_text::dialogue_stack(base);
  stack.depth = 0;
  stack.entry = 0;
  ctx.r4 = group;
  ctx.r5 = girl;
  sub_8259E2B8(ctx, base);
  for (int k = 0; k < 2; ++k) {
    ctx.r3 = 0;
    ctx.r4 = 1;
    sub_8259E0B8(ctx, base);
  }
}
