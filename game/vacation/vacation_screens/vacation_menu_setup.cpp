// Set-up of the vacation menu screen, run by the screen manager when the
// screen becomes current: the place's sound bank and sound, the music of the
// time of day, the decision of the day, the scene tracks, the 2-D set of slot
// 25, the character images by relation level, message sequence 0, the
// record's fields and the screen's first state, all by the screen that was
// left and the slot of the day. Its waits give up the vacation task one frame
// at a time; the screen manager runs nothing else meanwhile.
#include <cstdint>

#include "core/items/items.h"
#include "core/main_loop/main_loop.h"
#include "guest.h"
#include "ppc/records/game_state_block.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/front_end/front_end_loaders.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/vacation_screen_record.h"
#include "vacation/vacation_records/screen_2d_set.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_u32;
using guest::store_u8;
using vacation::VacationScreenRecord;

// Place, sound bank and sound.
constexpr uint32_t kPlaceByte = 0x833B745F;
constexpr uint32_t kPlaceTable = 0x833B851C;   // byte per place: sound bank and sound index
constexpr uint32_t kPlaceSounds = 0x82B82E58;  // u32 sound event id per index
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kDefaultVolume = 0x82063DE0;
constexpr uint32_t kPlaceGroup = 5;

// Vacation mode and screen state.
constexpr uint32_t kModeWord = 0x833B84C8;
constexpr uint32_t kLayerByte = 0x8397579D;
constexpr uint32_t kEventMode = 0x839757FC;
constexpr uint32_t kVisit = 0x82E54008;
constexpr uint32_t kRectValues[4] = {0x823EBD40, 0x823EBD3C, 0x8206434C, 0x8206434C};
constexpr uint32_t kSpecialScreen = 0x82AA60DF;
constexpr uint32_t kSlotZeroFlag = 0x833B852A;  // CharacterState 0 byte +10
constexpr uint32_t kPreviewWait = 0x839715F8;
constexpr uint8_t kLastSlotScreen = 0xFE;

// Scene-timeline player and its track slots.
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kTrackSlotsWord = kPlayer + 928;
constexpr uint32_t kCurrentTrackWord = kPlayer + 968;
constexpr uint32_t kTrackSlotSize = 4144, kTrackSlots = 8;
constexpr uint32_t kTrackParams = 2880, kTrackWord2884 = 2884, kTrackMode = 2928;
constexpr uint32_t kTrackWord2932 = 2932, kTrackKind = 3580, kTrackActive = 3620;
constexpr uint32_t kTrackValue = 3668, kTrackGate = 4132;
constexpr uint32_t kTrackValueLists = 0x82E169F0;  // 44 x {u32 list, s32 count}
constexpr uint32_t kDefaultTrackList = 0x82E16B50;
constexpr int32_t kActivityCodes = 44;

// 2-D slot 25.

// The 60-frame display item of the return from screen 1.
constexpr uint32_t kItemOwner = 0x833BC720, kItem = 0x833BC7C8, kItemTemplate = 0x833BC6C0;

// Message sequence 0.
constexpr uint32_t kSequence0 = 0x834BC8E8;

// Tasks and their entries.
constexpr uint32_t kMotionTask = 9, kMotionEntry = 0x82511BB8;
constexpr uint32_t kOpeningTask = 12, kOpeningEntry = 0x826B68A0;

// States and lines.
constexpr uint32_t kStateMain = 0x101, kStateLine = 0x10D, kStateReceived = 0x201;
constexpr uint32_t kNoState = 0x207;
constexpr int32_t kFirstOpeningLine = 157;

constexpr uint32_t kFrameSize = 0x100;
constexpr uint32_t kLocalLevels = 0x50, kLocalParams = 0x80, kLocalBound = 0xB0;

int32_t s32(const uint8_t* base, uint32_t a) { return static_cast<int32_t>(load_u32(base, a)); }

void wait_frame(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_826CC548(ctx, base);
}

int32_t slot_of_day(uint8_t* base) { return records::game_state(base).time_slot % 4; }

int32_t schedule_answer(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = sign_extend(int32_t{records::game_state(base).time_slot});
  ctx.r4 = static_cast<uint8_t>(screens::manager(base).current);
  sub_826CC098(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

int8_t facility(uint8_t* base) {
  return guest::at<vacation::VacationVisitState>(base, kVisit).place;
}

bool event_mode_4_or_5(const uint8_t* base) {
  const uint8_t mode = load_u8(base, kEventMode);
  return mode == 4 || mode == 5;
}

int32_t activity_code(PPCContext& ctx, uint8_t* base, int32_t kind, int32_t slot) {
  ctx.r3 = sign_extend(kind);
  ctx.r4 = sign_extend(slot);
  ctx.r5 = 255;
  sub_826B8978(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// Starts the activity of kind k in slot t: its code goes to the location
// switch (which installs the activity-done routine); in vacation mode 4 the
// switch's entry is the one other than the held scene's.
void start_activity(PPCContext& ctx, uint8_t* base, int32_t kind, int32_t slot) {
  const int32_t code = activity_code(ctx, base, kind, slot);
  velra::game::vacation::request_location_scene(ctx, base, static_cast<uint32_t>(code));
}

// The current track slot's record, or 0 when there is none (-1, 8 or more)
// or it is not active.
uint32_t active_track(const uint8_t* base) {
  const uint32_t c = load_u32(base, kCurrentTrackWord);
  if (c >= kTrackSlots) return 0;
  const uint32_t slot = load_u32(base, kTrackSlotsWord) + kTrackSlotSize * c;
  return load_u32(base, slot + kTrackActive) != 0 ? slot : 0;
}

void create_task(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t entry) {
  ctx.r3 = id;
  ctx.r4 = entry;
  sub_8258CD58(ctx, base);
}

void set_up_dialogue_window(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 3;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = sign_extend(-2);
  sub_826CF340(ctx, base);
}

void enter_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state) {
  ctx.r3 = record;
  ctx.r4 = state;
  ctx.r5 = 0;
  sub_826DC568(ctx, base);
}

// The place's sound bank of group 5: requested when it exists and the group
// holds no record of it, then waited for.
void load_place_bank(PPCContext& ctx, uint8_t* base) {
  const uint32_t b = load_u8(base, kPlaceTable + load_u8(base, kPlaceByte));
  ctx.r3 = b;
  sub_826709A0(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = kPlaceGroup;
  ctx.r4 = b;
  ctx.r5 = 0;
  sub_826703A8(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) != -1) return;
  ctx.r3 = b;
  sub_826712A0(ctx, base);
  const uint32_t slot = r32(ctx.r3);
  ctx.r3 = kPlaceGroup;
  ctx.r4 = slot;
  ctx.r5 = b;
  ctx.r6 = 0;
  ctx.r7 = 1;
  ctx.r8 = 0;
  sub_8266FEE0(ctx, base);
  for (;;) {
    ctx.r3 = kPlaceGroup;
    ctx.r4 = b;
    ctx.r5 = 0;
    sub_82670308(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) != -1) break;
    wait_frame(ctx, base);
  }
}

void play_place_sound(PPCContext& ctx, uint8_t* base) {
  const uint32_t b = load_u8(base, kPlaceTable + load_u8(base, kPlaceByte));
  ctx.r3 = load_u32(base, kSoundManagerWord);
  ctx.r4 = load_u32(base, kPlaceSounds + 4 * b);
  ctx.f1 = guest::load_f32(base, kDefaultVolume);
  ctx.r6 = 1;
  ctx.r7 = sign_extend(-1);
  sub_82666DA0(ctx, base);
}

// The display item of the return from screen 1: 60 frames from its template.
void start_return_item(PPCContext& ctx, uint8_t* base) {
  const uint32_t t = kItemTemplate;
  store_u8(base, t + 0, 1);
  store_u8(base, t + 1, 1);
  store_u8(base, t + 2, 0);
  store_u8(base, t + 3, 0);
  store_u32(base, t + 4, 0);
  guest::store_u16(base, t + 8, 60);
  guest::store_u16(base, t + 10, 0);
  store_u8(base, t + 16, 3);
  store_u8(base, t + 17, 0);
  store_u32(base, t + 20, 0);
  ctx.r3 = kItemOwner;
  ctx.r4 = kItem;
  ctx.r5 = kItemTemplate;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

// The track value of the night activity: the first value of its list (the
// default list when its own is empty); -1 for a code outside the lists or an
// empty default list.
int32_t night_track_value(const uint8_t* base, int32_t code) {
  if (code < 0 || code >= kActivityCodes) return -1;
  const uint32_t entry = kTrackValueLists + 8 * static_cast<uint32_t>(code);
  if (s32(base, entry + 4) > 0) return static_cast<int16_t>(load_u16(base, load_u32(base, entry)));
  if (s32(base, kDefaultTrackList + 4) <= 0) return -1;
  return static_cast<int16_t>(load_u16(base, load_u32(base, kDefaultTrackList)));
}

void set_night_track(PPCContext& ctx, uint8_t* base, uint32_t params) {
  const int32_t v = night_track_value(base, activity_code(ctx, base, facility(base), 3));
  const uint32_t slot = active_track(base);
  if (slot != 0 && load_u32(base, slot + kTrackKind) == 3 && s32(base, slot + kTrackValue) == v)
    return;
  guest::fill_guest(base, params, 0, 48);
  store_u32(base, params + 0, 1);
  store_u32(base, params + 4, 1);
  store_u32(base, params + 8, 2);
  store_u32(base, params + 20, static_cast<uint32_t>(v));
  ctx.r3 = kPlayer;
  ctx.r4 = load_u32(base, kCurrentTrackWord);
  ctx.r5 = 3;
  ctx.r6 = params;
  sub_82418D10(ctx, base);
}

void reset_sequence_0(uint8_t* base) {
  const uint32_t s = kSequence0;
  for (uint32_t k = 0; k < 5; ++k) store_u32(base, s + 4 * k, 2);
  for (uint32_t k = 5; k < 8; ++k) store_u32(base, s + 4 * k, 0);
  guest::store_u16(base, s + 44, 0);
  guest::store_u16(base, s + 46, 0);
  store_u8(base, s + 48, 0);
  store_u8(base, s + 49, 0);
  store_u8(base, s + 50, 1);
  store_u8(base, s + 51, 0);
  store_u8(base, s + 52, 0);
  guest::store_u16(base, s + 54, 0);
  store_u32(base, s + 56, 0xFFFFFFFF);
}

void reset_record(uint8_t* base, VacationScreenRecord& r) {
  r.state = kStateMain;
  r.return_state = kStateMain;
  r.previous_state = kStateMain;
  r.word12 = kNoState;
  r.word16 = kNoState;
  r.state_frames = 0;
  r.counter = 0;
  r.handed_over = 0;
  r.received_lines = 0;
  r.pairing_answer = 0;
  r.return_at_once = 0;
  r.advance_owed = 0;
  r.button_latch = 0;
  r.text_loop_to_201 = 0;
  r.item_id = 0xFFFF;
  r.item_asset = 0xFFFF;
  r.previous_asset = 0xFFFF;
  r.fixed_menu = screens::manager(base).current == 24 ? 1 : 0;
}

// The opening line of the last slot: 157 to 159 for characters 1 to 3, 157
// or 158 for the others.
int32_t opening_line(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  const uint32_t girl = items::current_girl(base);
  if (girl >= 1 && girl <= 3) {
    store_u32(base, bound, 3);
    ctx.r3 = bound;
    sub_8273FB98(ctx, base);
    return kFirstOpeningLine + static_cast<int32_t>(r32(ctx.r3));
  }
  sub_8273FA10(ctx, base);
  return (r32(ctx.r3) & 1) != 0 ? kFirstOpeningLine : kFirstOpeningLine + 1;
}

void show_line(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state, int32_t line) {
  ctx.r3 = record;
  ctx.r4 = state;
  ctx.r5 = sign_extend(line);
  sub_826DD3F0(ctx, base);
}

}  // namespace

// Set-up of the vacation menu screen: r3 = the ScreenManager, r4 = the
// screen's VacationScreenRecord. Waits for its loads frame by frame. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DAD48) {
  const uint32_t record = r32(ctx.r4);
  auto& r = guest::at<VacationScreenRecord>(base, record);
  const auto p = static_cast<int8_t>(screens::manager(base).previous);
  guest::Frame frame(ctx, base, kFrameSize);
  bool f = false;

  if (p != 4 && p != 6) sub_826E3ED8(ctx, base);
  load_place_bank(ctx, base);
  play_place_sound(ctx, base);

  const int32_t slot = slot_of_day(base);
  if (p == 7 || p == 16) {
    f = !(p == 7 && event_mode_4_or_5(base));
  } else if (p == 8 || p == 3) {
    const uint8_t place = load_u8(base, kPlaceByte);
    if (load_u32(base, kModeWord) == 4 &&
        int32_t{place} == static_cast<int8_t>(load_u8(base, kLayerByte))) {
      store_u8(base, kPlaceByte, place ^ 1);
    }
  } else if (p == 1 && slot == 3) {
    f = true;
  }

  sub_826E5790(ctx, base);
  sub_826CC1C8(ctx, base);
  auto& visit = guest::at<vacation::VacationVisitState>(base, kVisit);
  for (uint32_t k = 0; k < 4; ++k) visit.preview_rect[k] = guest::load_f32(base, kRectValues[k]);

  if (slot == 3) {
    store_u8(base, kSpecialScreen, kLastSlotScreen);
    if (p == 8 || p == 22 || (p == 7 && event_mode_4_or_5(base))) {
      start_activity(ctx, base, facility(base), 3);
    }
    set_night_track(ctx, base, frame.local(kLocalParams));
  } else {
    ctx.r3 = sign_extend(-2);
    sub_826CDEF0(ctx, base);
    if (p == 4) {
      if (const uint32_t track = active_track(base); track != 0)
        store_u32(base, track + kTrackGate, 0);
    } else {
      sub_82511C28(ctx, base);
      sub_826CEB08(ctx, base);
    }
    if (schedule_answer(ctx, base) != 0) {
      if (p == 7) start_activity(ctx, base, 11, slot);
      sub_826CA8B0(ctx, base);
      store_u8(base, kSpecialScreen, static_cast<uint8_t>(ctx.r3));
      if (load_u8(base, kSlotZeroFlag) == 0) store_u8(base, kSlotZeroFlag, 1);
    } else {
      sub_826CA9F0(ctx, base);
      store_u8(base, kSpecialScreen, static_cast<uint8_t>(ctx.r3));
      vacation::reload_screen_2d_set(ctx, base);
    }
    if (p == 1) {
      start_return_item(ctx, base);
      start_activity(ctx, base, 11, slot);
    }
    if ((task(base, kMotionTask).flags.get() & kTaskInUse) == 0) {
      create_task(ctx, base, kMotionTask, kMotionEntry);
    }
  }

  const uint32_t levels = frame.local(kLocalLevels);
  ctx.r3 = levels;
  sub_826E47E0(ctx, base);
  ctx.r3 = levels;
  sub_824C24F8(ctx, base);
  for (;;) {
    velra::game::front_end::poll_slot_group_for_wait(ctx, base);
    if (r32(ctx.r3) != 0) break;
    wait_frame(ctx, base);
  }
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  ctx.r3 = 1;
  sub_8259FCA8(ctx, base);
  for (;;) {
    sub_824DA8B0(ctx, base);
    if (r32(ctx.r3) == 0) break;
    wait_frame(ctx, base);
  }
  if (p == 1) {
    while (load_u8(base, kPreviewWait) != 0) wait_frame(ctx, base);
  }

  reset_sequence_0(base);
  reset_record(base, r);

  if (p == 0) {
    ctx.r3 = record;
    sub_826DB9E0(ctx, base);
    if (schedule_answer(ctx, base) != 0) {
      ctx.r3 = 1;
      return;
    }
  } else if (f || p == 8 || p == 1 || (p == 7 && event_mode_4_or_5(base))) {
    sub_826B6CF8(ctx, base);
    ctx.r3 = record;
    ctx.r4 = 1;
    sub_826DFA58(ctx, base);
    set_up_dialogue_window(ctx, base);
    if (slot != 3) {
      enter_state(ctx, base, record, f ? kStateLine : kStateMain);
    } else if (!f) {
      enter_state(ctx, base, record, kStateMain);
    } else {
      const int32_t line = opening_line(ctx, base, frame.local(kLocalBound));
      r.text_loop_to_201 = 1;
      if (p != 1) {
        ctx.r3 = 8;
        ctx.r4 = 0;
        sub_824D9A08(ctx, base);
        show_line(ctx, base, record, kStateLine, line);
      } else {
        show_line(ctx, base, record, slot_of_day(base) == 3 ? kStateLine : kStateReceived, line);
      }
    }
  } else {
    if (p == 4 || p == 6 || p == 22) sub_826B6CF8(ctx, base);
    enter_state(ctx, base, record, kStateMain);
  }

  sub_826B7B10(ctx, base);
  if (r32(ctx.r3) != 0) {
    if (const uint32_t track = active_track(base); track != 0)
      store_u32(base, track + kTrackGate, 0);
  }
  ctx.r3 = 1;
}

// Start of a vacation from screen 0: r3 = the VacationScreenRecord. With an
// event due at this slot and screen the screen changes to screen 1; else the
// opening entry starts: the dialogue window, the event texts of kind 0, the
// music, window 18, the current track's reset, task 12 and the facility's
// activity.
PPC_FUNC_IMPL(__imp__sub_826DB9E0) {
  const uint32_t record = r32(ctx.r3);
  if (schedule_answer(ctx, base) != 0) {
    screens::manager(base).history_mode = 1;
    ctx.r3 = 1;
    sub_825A15D8(ctx, base);
    return;
  }
  set_up_dialogue_window(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = record;
  sub_826D64C0(ctx, base);
  sub_826E3ED8(ctx, base);
  ctx.r3 = 18;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  if (const uint32_t track = active_track(base); track != 0) {
    store_u32(base, track + kTrackWord2932, 1);
    store_u32(base, track + kTrackMode, 16);
    guest::fill_guest(base, track + kTrackParams, 0, 48);
    store_u32(base, track + kTrackWord2884, 0);
  }
  create_task(ctx, base, kOpeningTask, kOpeningEntry);
  start_activity(ctx, base, facility(base), slot_of_day(base));
}
