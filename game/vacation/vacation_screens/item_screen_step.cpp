// The item screen's per-frame state step: the message step runs it once a
// frame while no message is shown. One handler per state (a table indexed
// by the state word) reads the pad, moves the grid cursor, turns pages and
// lists, opens the command pop-up, the girl menu and the confirmations,
// plays the girl's reaction to an item and runs the fades and slides; the
// step reports when the screen has finished. With it the reaction sound.
#include <algorithm>
#include <iterator>

#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_screens/item_screen.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;
using namespace velra::game::vacation::item_screen;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_f32;
using guest::store_u32;
using guest::store_u8;

// Both are addresses of from/to fade pairs handed to fade_between. The page slides and the list
// fades share them.
constexpr uint32_t kSlideOutFade = 0x82BF6DDC, kSlideInFade = 0x82BF6DD8;
constexpr uint32_t kListFullRow = 0x82E5E154, kForGirlRow = 0x82E5EA9C;
constexpr uint32_t kForOtherGirlRow = 0x82E5EAC0, kBuyRow = 0x82E5E370;
constexpr uint32_t kNotGivableText = 0x823E7958;
constexpr uint32_t kMusicFade = 0x83986668, kMusicTarget = 0x8398667C;
constexpr uint32_t kMusicRecord = 0x8398A414;  // word: record with the music level at +48
// These are addresses of floats, not the volumes themselves, so they go through load_f32 or to
// music_towards, which loads them.
constexpr uint32_t kReactionVolume = 0x821CE85C, kDefaultVolume = 0x82063DE0;
constexpr uint32_t kVolumeScale = 0x823EB9D8;
constexpr uint32_t kItemWindowByte = 0x833B936E;  // window record of slot 22, 255 unmapped
constexpr uint32_t kWindowRecords = 0x833B8E08;
constexpr uint32_t kItemWindowSlot = 22;
constexpr uint32_t kScreenBelow = 0x834BCFE1, kTimeSlot = 0x83989EA7;
constexpr uint32_t kVacationMenuDone = 0x833B852A;
constexpr uint32_t kChannelState = 0x833BC7B0, kChannelFlags = 0x833BC72C;
// Reaction table rows that the back button may cut short; in the other rows the sound plays to its
// end.
constexpr uint32_t kSkippableReactions[] = {12, 19, 20};
constexpr uint32_t kBuyingType = 12;

// What every state handler sees: the values read before it runs.
struct Step {
  uint32_t list;  // current list +237
  uint32_t pos;   // cursor position +228
  uint32_t cmd;   // selected command +12
  uint32_t id;    // item under the cursor, 0xFFFF for an empty cell
  uint32_t girl;  // current girl, 254 and 255 kept
  uint32_t row;   // reaction table row address, 0 for none
};
using Handler = void (*)(PPCContext&, uint8_t*, const Step&);

InventoryScreenRecord& rec(uint8_t* base) { return record(base); }
// The count is cast to signed because it is compared with signed limits such as wait_frames.
int32_t frames(uint8_t* base) { return static_cast<int32_t>(rec(base).state_frames.get()); }

// Guest calls take their arguments in r3 and up and answer in r3, so each call loads its registers
// afresh and reads the result before the next call.
bool pad_test(PPCContext& ctx, uint8_t* base, PPCFunc* test) {
  ctx.r3 = kPad;
  test(ctx, base);
  return r32(ctx.r3) != 0;
}
bool selected(PPCContext& ctx, uint8_t* base) { return pad_test(ctx, base, sub_824C75F8); }
bool back(PPCContext& ctx, uint8_t* base) { return pad_test(ctx, base, sub_824C7648); }

// The fade value between `from` and `to` for this state's frame count.
uint32_t fade(PPCContext& ctx, uint8_t* base, uint32_t steps, uint8_t from, uint8_t to) {
  // fade_between takes the pair as a guest address, so the two bytes are placed in a temporary
  // guest stack frame, `from` first and `to` right after it.
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t pair = frame.local(0x50);
  store_u8(base, pair, from);
  store_u8(base, pair + 1, to);
  return fade_between(ctx, base, rec(base).state_frames.get(), steps, pair);
}

// Number of entries the cursor may range over in a list. Modes 1, 2, 4 and 5 use the list's own
// count; the other modes add the ordinary entries less byte156. The counts are five bytes at +136
// to +140 and the page bytes follow at +141, so a list of 5 or more counts as 0 instead of reading
// into them.
uint32_t grid_rows(uint8_t* base, uint32_t list) {
  const uint32_t m = rec(base).mode;
  const uint32_t count = list < 5 ? load_u8(base, kRecord + 136 + list) : 0;
  if (m == 1 || m == 2 || m == 4 || m == 5) return count;
  return count + items::kOrdinaryEntries - rec(base).byte156;
}

// The loading states call this once a frame and stay where they are until it answers nonzero.
bool pictures_loaded(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t page) {
  ctx.r3 = kRecord;
  ctx.r4 = list;
  ctx.r5 = page;
  sub_826B7820(ctx, base);
  return r32(ctx.r3) != 0;
}
// The flag goes in r3 and the record in r4, the reverse of the usual record-first order here.
void refresh(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint32_t enable) {
  ctx.r3 = enable;
  ctx.r4 = kRecord;
  f(ctx, base);
}
// Shared by the girl confirmation and the general confirmation. It hands over the item id and
// enters no state itself.
void confirmed(PPCContext& ctx, uint8_t* base, const Step& s) {
  ctx.r3 = kRecord;
  ctx.r4 = s.id;
  sub_826E9890(ctx, base);
}
// Shows what the buffer holds, so format_message has to run first.
void buffer_message(PPCContext& ctx, uint8_t* base) {
  show_message(ctx, base, kMessageBuffer, 18, true);
}

// The music lowered or raised towards `volume` over 15 frames.
void music_towards(uint8_t* base, uint32_t volume) {
  store_u32(base, kMusicFade, 15);
  const float level = load_f32(base, load_u32(base, kMusicRecord) + 48);
  store_f32(base, kMusicTarget, (load_f32(base, volume) - level) * load_f32(base, kVolumeScale));
}

// The girl's cell of the reaction row: 0 without a row or a girl.
uint32_t reaction_cell(const Step& s) {
  return s.row == 0 || s.girl >= items::kGirlCount ? 0 : s.row + 4 + kReactionCell * s.girl;
}

// ---- States ----

void waiting(PPCContext& ctx, uint8_t* base, const Step&) {
  if (frames(base) >= static_cast<int32_t>(rec(base).wait_frames.get())) enter(ctx, base, 2);
}
void fading_in(PPCContext& ctx, uint8_t* base, const Step&) {
  // The value is stored before the frame test, so the frame that leaves the state still writes its
  // alpha. The next state, 19, waits for the pictures of the list's first page.
  rec(base).screen_alpha = static_cast<uint8_t>(fade(ctx, base, 15, 0, 255));
  if (frames(base) < 15) return;
  enter(ctx, base, 19);
  ctx.r3 = kRecord;
  ctx.r4 = 0;
  sub_826E9F30(ctx, base);
}
void fading_out(PPCContext& ctx, uint8_t* base, const Step&) {
  rec(base).screen_alpha = static_cast<uint8_t>(fade(ctx, base, 15, 255, 0));
  if (frames(base) >= 15) enter(ctx, base, kFinished);
}

// The player's choice on an item under the cursor, by screen mode.
void choose_item(PPCContext& ctx, uint8_t* base, const Step& s) {
  ctx.r3 = s.list;
  ctx.r4 = s.pos;
  sub_826E5B48(ctx, base);
  // Only the low byte of the answer is the item's state; it decides between a refusal, the locked
  // texts and the normal choice.
  const uint32_t kind = r32(ctx.r3) & 0xFF;
  if (kind == items::kWornOutfit) {
    play(ctx, base, kSoundRefuse);
    return;
  }
  const uint32_t m = rec(base).mode;
  // Ids from 794 up have no definition. Address 0 stands for that and is tested before each read
  // below.
  const uint32_t definition = s.id < 794 ? items::definition_address(base, s.id) : 0;
  // States 10 to 19 name the girl an item belongs to as state minus 10. With state 13 and girl 3
  // current, the text names the item; with girl 2 current, it names girl 3 instead.
  const bool opened_later = kind >= items::kFirstLockedState && kind <= 19;
  if (m == 4) {
    // A definition whose first halfword is 12 goes through state 22, which records the chosen id
    // while closing. Any other item ends the screen at once, without the closing states.
    if (definition != 0 && static_cast<int16_t>(load_u16(base, definition)) == 12) {
      enter(ctx, base, 22);
      play(ctx, base, kSoundDecide);
    } else {
      play(ctx, base, kSoundBack);
      rec(base).state = kFinished;
    }
  } else if (m == 2 && opened_later) {
    if (kind >= 10 && kind != s.girl + 10)
      format_message(ctx, base, language_text(base, kForOtherGirlRow), girl_name(base, kind - 10));
    else
      format_message(ctx, base, language_text(base, kForGirlRow), item_name(ctx, base, s.id));
    buffer_message(ctx, base);
    play(ctx, base, kSoundDecide);
  } else if (m == 2) {
    // This text is given by its own address, while the other messages here are looked up through
    // language_text.
    format_message(ctx, base, kNotGivableText, 0);
    ctx.r3 = kRecord;
    ctx.r4 = rec(base).state.get();
    ctx.r5 = kMessageBuffer;
    sub_826E8510(ctx, base);
    play(ctx, base, kSoundBack);
  } else if (m == 1) {
    sub_8259EFC0(ctx, base);
    // The answer is compared as signed, so zero and negative values both refuse; otherwise the
    // girl menu opens.
    if (static_cast<int32_t>(r32(ctx.r3)) < 1) {
      play(ctx, base, kSoundRefuse);
    } else {
      enter(ctx, base, 5);
      play(ctx, base, kSoundDecide);
    }
  } else if (m == 5) {
    // The word at +8 of the definition is halved for the message, rounding down: 1500 shows as 750
    // and 25 as 12. Without a definition the amount is 0.
    const int32_t price =
        definition == 0 ? 0 : static_cast<int32_t>(load_u32(base, definition + 8));
    format_message(ctx, base, language_text(base, kBuyRow), item_name(ctx, base, s.id),
                   static_cast<uint32_t>(price >> 1));
    buffer_message(ctx, base);
    play(ctx, base, kSoundDecide);
  } else {
    // State 17 is entered even when the command count is zero; the count only picks the sound. It
    // is read from the menu element after enter has run.
    enter(ctx, base, 17);
    const uint32_t commands = load_u8(base, rec(base).menu_element.get() + 23);
    play(ctx, base, commands == 0 ? kSoundRefuse : kSoundDecide);
  }
}

// Select wins over back when both are pressed, and the cursor moves only when neither is. A move
// within the page is applied at once, while a page turn or list change goes through its own chain
// of states.
void browsing(PPCContext& ctx, uint8_t* base, const Step& s) {
  const bool select = selected(ctx, base);
  const bool leave = back(ctx, base);
  if (!select && !leave) {
    const uint32_t rows = grid_rows(base, s.list);
    // Both grid calls take the same arguments, and the registers are loaded again each time
    // because the first call may have changed them.
    const auto grid_call = [&](PPCFunc* f) {
      ctx.r3 = kRecord + 208;
      ctx.r4 = kPad;
      ctx.r5 = 5;
      ctx.r6 = 20;
      ctx.r7 = rows;
      f(ctx, base);
      return r32(ctx.r3);
    };
    const uint32_t moved_to = grid_call(sub_8259D5D8) & 0xFFFF;
    // A list change is looked for only when the cursor stayed put. It runs states 14, 15 and 16:
    // fade out, load, fade in.
    if (moved_to == s.pos) {
      if (grid_call(sub_8259DBE8) != 0) {
        enter(ctx, base, 14);
        play(ctx, base, kSoundTurn);
      }
    } else if (rec(base).cursor.page_moved == 0) {
      // Both fields are written together so that the calls below see the new position in this
      // frame; the step itself copies position to selected only at the start of a frame.
      rec(base).selected = static_cast<uint16_t>(moved_to);
      rec(base).cursor.position = static_cast<uint16_t>(moved_to);
      reset_display(base, 1);
      refresh(ctx, base, sub_826B8260, 1);
      play(ctx, base, kSoundMove);
      reset_dialogue(ctx, base);
      ctx.r3 = kRecord;
      sub_826E9DE0(ctx, base);
    } else {
      // On a page turn the position is not written here. The target is kept in landing while
      // states 11, 12 and 13 slide out, load the page and slide in.
      rec(base).landing = static_cast<uint16_t>(moved_to);
      enter(ctx, base, 11);
      play(ctx, base, kSoundTurn);
    }
    return;
  }
  if (!select) {
    bool full = false;
    // In mode 3 the player cannot go straight out while the list holds the full number of ordinary
    // entries; a message is shown instead of entering state 21.
    if (rec(base).mode == 3) {
      sub_826CC1C8(ctx, base);
      full = r32(ctx.r3) >= items::kOrdinaryEntries;
    }
    if (full)
      show_message(ctx, base, language_text(base, kListFullRow), 20, true);
    else
      enter(ctx, base, 21);
    play(ctx, base, kSoundBack);
    return;
  }
  // Select on an empty cell does nothing, not even a sound.
  if (s.id != items::kEmptyId) choose_item(ctx, base, s);
}

void girl_menu(PPCContext& ctx, uint8_t* base, const Step&) {
  if (selected(ctx, base)) {
    enter(ctx, base, 6);
    play(ctx, base, kSoundGirlConfirm);
  } else if (back(ctx, base)) {
    enter(ctx, base, kBrowsing);
    play(ctx, base, kSoundBack);
  } else {
    // A zero answer means the choice did not move; otherwise the new choice is copied into the
    // record.
    ctx.r3 = 0;
    ctx.r4 = kPad;
    sub_8259F498(ctx, base);
    if (r32(ctx.r3) == 0) return;
    rec(base).girl_menu = load_u8(base, kGirlMenuChoice);
    play(ctx, base, kSoundMove);
  }
}
void girl_confirm(PPCContext& ctx, uint8_t* base, const Step& s) {
  if (selected(ctx, base)) {
    confirmed(ctx, base, s);
  } else if (back(ctx, base)) {
    // Back returns to the girl menu, not to the grid.
    enter(ctx, base, 5);
    play(ctx, base, kSoundBack);
  }
}
// Serves both state 7 and state 27, the latter being the one-frame step after a reaction.
void to_browsing(PPCContext& ctx, uint8_t* base, const Step&) { enter(ctx, base, kBrowsing); }
void closing_wait(PPCContext& ctx, uint8_t* base, const Step&) {
  if (frames(base) >= 5) enter(ctx, base, 3);
}
// Asked again each frame until the answer is no longer -1; then state 10 shows the picture.
void picture_wait(PPCContext& ctx, uint8_t* base, const Step& s) {
  ctx.r3 = s.id;
  ctx.r4 = 255;
  sub_8266F6A8(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) != -1) enter(ctx, base, 10);
}
void picture_shown(PPCContext& ctx, uint8_t* base, const Step&) {
  const int32_t duration = static_cast<int32_t>(load_u32(base, kShowFrames));
  // A missing picture id or a duration of zero or less ends the state without calling
  // fade_between, so that call gets a positive step count. Otherwise the state ends when the fade
  // value reaches 0.
  bool done = load_u16(base, kShowId) == 0xFFFF || duration <= 0;
  if (!done) done = fade_between(ctx, base, load_u32(base, kShowStart), duration, kShowFrom) == 0;
  if (done) enter(ctx, base, kBrowsing);
}
// One frame of a page slide, with direction 0 for out and 1 for in. The slide call decides when
// the state ends; the indicators follow their own 7-step fade.
void slide(PPCContext& ctx, uint8_t* base, uint32_t direction, uint32_t fade_pair, uint32_t next) {
  ctx.r3 = kRecord + 208;
  ctx.r4 = direction;
  ctx.r5 = 12;
  ctx.r6 = rec(base).state_frames.get();
  ctx.r7 = kRecord + 158;
  sub_8259DDE8(ctx, base);
  // Taken from r3 before fade_between, which uses the same registers.
  const bool done = r32(ctx.r3) != 0;
  rec(base).indicator_alpha =
      static_cast<uint8_t>(fade_between(ctx, base, rec(base).state_frames.get(), 7, fade_pair));
  if (done) enter(ctx, base, next);
}
void slide_out(PPCContext& ctx, uint8_t* base, const Step&) {
  slide(ctx, base, 0, kSlideOutFade, 12);
}
void page_load(PPCContext& ctx, uint8_t* base, const Step& s) {
  if (pictures_loaded(ctx, base, s.list, rec(base).cursor.page_requested)) enter(ctx, base, 13);
}
void slide_in(PPCContext& ctx, uint8_t* base, const Step&) {
  slide(ctx, base, 1, kSlideInFade, kBrowsing);
}
// Cells and indicators fade together over 7 frames, and both values are stored before the frame
// test.
void list_fade(PPCContext& ctx, uint8_t* base, uint32_t fade_pair, uint32_t next) {
  const uint8_t value =
      static_cast<uint8_t>(fade_between(ctx, base, rec(base).state_frames.get(), 7, fade_pair));
  rec(base).cell_alpha = value;
  rec(base).indicator_alpha = value;
  if (frames(base) >= 7) enter(ctx, base, next);
}
void list_fade_out(PPCContext& ctx, uint8_t* base, const Step&) {
  list_fade(ctx, base, kSlideOutFade, 15);
}
void list_load(PPCContext& ctx, uint8_t* base, const Step&) {
  // The requested list is used, not the current one in the step, and its page comes from that
  // list's byte at +141 plus the list number. A list of 5 or more falls back to page 0.
  const uint32_t list = rec(base).cursor.list_requested;
  const uint32_t page = list < 5 ? load_u8(base, kRecord + 141 + list) : 0;
  if (pictures_loaded(ctx, base, list, page)) enter(ctx, base, 16);
}
void list_fade_in(PPCContext& ctx, uint8_t* base, const Step&) {
  list_fade(ctx, base, kSlideInFade, kBrowsing);
}
// Back is tested first, then movement, then select. A frame that moves the choice therefore never
// runs a command, and the command in `s`, read before the handler, is still right when select is
// handled.
void commands(PPCContext& ctx, uint8_t* base, const Step& s) {
  if (back(ctx, base)) {
    enter(ctx, base, kBrowsing);
    play(ctx, base, kSoundBack);
    return;
  }
  ctx.r3 = kPopUpList;
  ctx.r4 = kPad;
  ctx.r5 = 1;
  sub_8259CF40(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = kPopUpList;
    sub_824C4B80(ctx, base);
    rec(base).command = static_cast<uint16_t>(ctx.r3);
    play(ctx, base, kSoundMove);
  } else if (selected(ctx, base)) {
    ctx.r3 = kRecord;
    ctx.r4 = s.id;
    // Command codes are words from +16 on, and the call gets the address of the chosen one:
    // command 2 is at +24.
    ctx.r5 = kRecord + 16 + 4 * s.cmd;
    sub_826E8DC0(ctx, base);
    close_popup(ctx, base);
  }
}
// Polls a two-way question; -1 means no answer yet. `first` is passed on in r4: 0 for the general
// confirmation and 1 for the leave question.
int32_t answer(PPCContext& ctx, uint8_t* base, uint32_t first) {
  ctx.r3 = kPad;
  ctx.r4 = first;
  ctx.r5 = 1;
  sub_8259CA88(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}
void confirmation(PPCContext& ctx, uint8_t* base, const Step& s) {
  const int32_t a = answer(ctx, base, 0);
  if (a == -1) return;
  if (a == 1) {
    confirmed(ctx, base, s);
  } else if (a == 0) {
    // A command code with bit 0x0800 or 0x8000 set returns to the grid when declined; with neither
    // set, the command pop-up comes back.
    const bool browse = (rec(base).command_code.get() & (0x0800 | 0x8000)) != 0;
    enter(ctx, base, browse ? kBrowsing : 17);
    if (selected(ctx, base))
      play(ctx, base, kSoundDecide);
    else if (back(ctx, base))
      play(ctx, base, kSoundBack);
  }
  // Both answers clear up the question and the dialogue, whatever state was entered above.
  if (a == 0 || a == 1) {
    ctx.r3 = 8;
    sub_824C54F0(ctx, base);
    reset_dialogue(ctx, base);
  }
}
void first_page(PPCContext& ctx, uint8_t* base, const Step& s) {
  if (pictures_loaded(ctx, base, s.list, 0)) enter(ctx, base, kBrowsing);
}
void leave_question(PPCContext& ctx, uint8_t* base, const Step&) {
  const int32_t a = answer(ctx, base, 1);
  if (a == -1) return;
  // Answer 0 stays on the screen; any other answer goes on to state 21.
  enter(ctx, base, a == 0 ? kBrowsing : 21);
}
// Leaving: once the item window is closed; back over the storage screen in
// mode 0 before the day's last slot the vacation menu state closes first.
void leaving(PPCContext& ctx, uint8_t* base, const Step& s) {
  const uint32_t slot = load_u8(base, kItemWindowByte);
  // Window records are 20 bytes each, so slot 3 starts at +60. Until the first word reads 5 the
  // handler returns and tries again next frame.
  if (slot == 255 || load_u32(base, kWindowRecords + 20 * slot) != 5) return;
  const int8_t time = static_cast<int8_t>(load_u8(base, kTimeSlot));
  // The remainder is 3 for the last of each four slots: 7 counts as last, 6 does not.
  if (load_u8(base, kScreenBelow) == 5 && time % 4 != 3 && rec(base).mode == 0) {
    ctx.r3 = s.girl;
    sub_826B80F8(ctx, base);
    // Zero means not done yet. The state is unchanged, so the whole handler runs again next frame,
    // and the calls below are reached only in the frame that leaves this state.
    if (r32(ctx.r3) == 0) return;
    sub_8259AE90(ctx, base);
    sub_826B7B10(ctx, base);
    if (r32(ctx.r3) != 0) store_u8(base, kVacationMenuDone, 1);
  }
  enter(ctx, base, 3);
}
// Serves states 22 and 23, which differ only in that 22 records the chosen item.
void closing(PPCContext& ctx, uint8_t* base, const Step& s) {
  close_popup(ctx, base);
  refresh(ctx, base, sub_826B8260, 0);
  refresh(ctx, base, sub_826B8328, 0);
  ctx.r3 = kItemWindowSlot;
  ctx.r4 = 8;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
  close_window(ctx, base, kDialogueWindow, kDialogueDescriptor);
  fade_out_text_element(base);
  // This test has to come before enter replaces the state with 24. The id in `s` was read before
  // the handler ran, so the closing calls above cannot change it.
  if (rec(base).state.get() == 22) rec(base).chosen_id = static_cast<uint16_t>(s.id);
  sub_8259FE68(ctx, base);
  enter(ctx, base, 24);
}
void closed_wait(PPCContext&, uint8_t* base, const Step&) {
  const uint32_t channel = load_u32(base, kChannelState);
  // The screen finishes when the channel state is 2 or 4, or when both low flag bits are clear.
  if (channel == 4 || channel == 2 || (load_u8(base, kChannelFlags) & 3) == 0)
    rec(base).state = kFinished;
}
void reaction_start(PPCContext& ctx, uint8_t* base, const Step& s) {
  // Cleared first so that a sound number from an earlier reaction is not mistaken for this one.
  rec(base).reaction_sound = -1;
  rec(base).reaction_id = static_cast<uint16_t>(s.id);
  if (s.row != 0) {
    music_towards(base, kReactionVolume);
    ctx.r3 = kRecord;
    // The reaction sound function at the end of this file; it stores the sound number that state
    // 26 then watches.
    sub_826E7340(ctx, base);
    const uint32_t cell = reaction_cell(s);
    // Bit 0 of the cell's flags asks for a picture. The shown item's id is read only after the
    // call that is given the selected position.
    if (cell != 0 && (load_u16(base, cell + 8) & 1) != 0) {
      ctx.r3 = rec(base).selected.get();
      sub_826E5CB0(ctx, base);
      show_picture(base, load_u16(base, kShownItem));
      refresh(ctx, base, sub_826B8328, 0);
    }
  }
  enter(ctx, base, 26);
}
void reaction(PPCContext& ctx, uint8_t* base, const Step& s) {
  if (s.row == 0) {
    enter(ctx, base, kBrowsing);
    return;
  }
  const int32_t sound = rec(base).reaction_sound.get();
  if (sound == -1) {
    enter(ctx, base, 27);
    return;
  }
  ctx.r3 = sign_extend(sound);
  sub_826696D0(ctx, base);
  // Zero means the sound has ended: the music is brought back to its default volume and state 27
  // returns to the grid.
  if (r32(ctx.r3) == 0) {
    enter(ctx, base, 27);
    music_towards(base, kDefaultVolume);
    return;
  }
  const uint32_t row = static_cast<uint8_t>(rec(base).reaction_row);
  const bool skippable = std::find(std::begin(kSkippableReactions), std::end(kSkippableReactions),
                                   row) != std::end(kSkippableReactions);
  // The pad is tested before the row, so back is read in every row but acts only in the skippable
  // ones.
  if (!back(ctx, base) || !skippable) return;
  {
    // Cuts the sound short. The call takes a guest address in r9 for a word holding 15, and
    // negative arguments are sign-extended to fill the register.
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t block = frame.local(0x50);
    store_u32(base, block, 15);
    ctx.r3 = screens::kSoundManager(base);
    ctx.r4 = 0;
    ctx.r5 = sign_extend(sound);
    ctx.r6 = sign_extend(-2);
    ctx.r7 = sign_extend(-1);
    ctx.r8 = sign_extend(-2);
    ctx.r9 = block;
    sub_82667B00(ctx, base);
  }
  music_towards(base, kDefaultVolume);
  // A skipped reaction goes straight to browsing, without passing through state 27.
  enter(ctx, base, kBrowsing);
  play(ctx, base, kSoundBack);
}
void full_picture_fade(PPCContext& ctx, uint8_t* base, const Step& s) {
  rec(base).screen_alpha = static_cast<uint8_t>(fade(ctx, base, 15, 255, 0));
  // From frame 15 on, the calls below repeat each frame until the second one answers nonzero, so
  // this state can last longer than the fade.
  if (frames(base) < 15) return;
  ctx.r3 = s.id;
  sub_826E5D58(ctx, base);
  sub_824C23F8(ctx, base);
  if (r32(ctx.r3) != 0) enter(ctx, base, 29);
}
void full_picture(PPCContext& ctx, uint8_t* base, const Step&) {
  if (!back(ctx, base)) return;
  enter(ctx, base, 30);
  play(ctx, base, kSoundBack);
}
void full_picture_back(PPCContext& ctx, uint8_t* base, const Step&) {
  // Runs the fade of state 28 in reverse and then returns to the grid.
  rec(base).screen_alpha = static_cast<uint8_t>(fade(ctx, base, 15, 0, 255));
  if (frames(base) >= 15) enter(ctx, base, kBrowsing);
}

// The handler of each state 1 to 30 (index = state).
constexpr Handler kStates[] = {
    nullptr,           waiting,      fading_in,   fading_out,        browsing,
    girl_menu,         girl_confirm, to_browsing, closing_wait,      picture_wait,
    picture_shown,     slide_out,    page_load,   slide_in,          list_fade_out,
    list_load,         list_fade_in, commands,    confirmation,      first_page,
    leave_question,    leaving,      closing,     closing,           closed_wait,
    reaction_start,    reaction,     to_browsing, full_picture_fade, full_picture,
    full_picture_back,
};
// Guards the length only, not the order: a handler added or moved in the middle shifts the states
// after it. kFinished, 31, lies just past the table, so it has no handler.
static_assert(std::size(kStates) == 31);

}  // namespace

// State step: r3 = ItemScreenRecord (always 0x83DA3C70), r4 = the pad block.
// Runs the handler of the current state, then counts the frame. r3 = 1 when
// the screen has finished (state 31; the display request is reset), else 0.
PPC_FUNC_IMPL(__imp__sub_826E5EC0) {
  InventoryScreenRecord& r = rec(base);
  r.selected = r.cursor.position.get();
  // A snapshot taken before the handler. A handler that moves the cursor or changes the command
  // has to read the record to see the new values.
  Step s{};
  s.list = static_cast<uint8_t>(r.list_index);
  s.pos = r.cursor.position.get();
  s.cmd = r.command.get();
  ctx.r3 = s.list;
  ctx.r4 = s.pos;
  sub_826E5C00(ctx, base);
  s.id = r32(ctx.r3) & 0xFFFF;
  s.girl = items::current_girl(base);
  // The row is signed, and a negative or too large one gives address 0, which the reaction states
  // take as no reaction. Rows are 112 bytes, so row 3 starts 336 bytes into the table.
  const int32_t row = rec(base).reaction_row;
  s.row = row >= 0 && row < static_cast<int32_t>(kReactionRows)
              ? kReactionTable + 112 * static_cast<uint32_t>(row)
              : 0;
  const uint32_t state = rec(base).state.get();
  // State 0 and states past the table run no handler, but the frame is still counted.
  if (state < std::size(kStates) && kStates[state] != nullptr) kStates[state](ctx, base, s);
  InventoryScreenRecord& after = rec(base);
  after.state_frames = after.state_frames.get() + 1;
  // Tested after the handler, so a handler that sets kFinished ends the screen in the same call.
  if (after.state.get() == kFinished) {
    reset_display(base, 1);
    ctx.r3 = 1;
  } else {
    ctx.r3 = 0;
  }
}

// Reaction sound: r3 = ItemScreenRecord. Plays the current girl's sound of
// the reaction row +254 (kept in +256, -1 for none) and the decide sound.
PPC_FUNC_IMPL(__imp__sub_826E7340) {
  const uint32_t girl = items::current_girl(base);
  const int32_t row = rec(base).reaction_row;
  int32_t sound = -1;
  // The row and the girl are both checked before the table is read. The 8 is the row's leading
  // word plus the sound's offset of 4 in the cell.
  if (row >= 0 && row < static_cast<int32_t>(kReactionRows) && girl < items::kGirlCount)
    sound = static_cast<int32_t>(load_u32(
        base, kReactionTable + 112 * static_cast<uint32_t>(row) + kReactionCell * girl + 8));
  // Stored even when it is -1, since state 26 reads it to tell whether there is a sound to wait
  // for.
  rec(base).reaction_sound = sound;
  if (sound != -1) {
    ctx.r3 = screens::kSoundManager(base);
    ctx.r4 = static_cast<uint32_t>(sound);
    ctx.r6 = 1;
    ctx.r7 = sign_extend(-1);
    ctx.f1 = load_f32(base, kDefaultVolume);
    sub_82666EB0(ctx, base);
  }
  // Played with or without a reaction sound.
  play(ctx, base, kSoundDecide);
}
