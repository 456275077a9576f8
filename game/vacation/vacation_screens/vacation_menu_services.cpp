// The services the vacation menu screen's state handlers share (see the
// header). Main thread only.
#include "vacation/vacation_screens/vacation_menu_services.h"

#include <iterator>

#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace velra::game::vacation {

namespace {

using guest::load_u32;
using guest::sign_extend;
using guest::store_u32;
using guest::store_u8;

// The two tables lie back to back: ten 4-byte addresses from 0x82C0ABA8 end at 0x82C0ABD0, so an
// index of 10 in the first would read the second's first name.
constexpr uint32_t kNamesFirstLanguage = 0x82C0ABA8, kNamesOtherLanguages = 0x82C0ABD0;
constexpr uint32_t kNameEntries = 10;
constexpr uint32_t kDialogueDepth = 0x833BC3A9, kDialogueCurrent = 0x833BC3A7;
constexpr uint32_t kWaitSlots = 3;
constexpr uint32_t kNoReturnStyle = 4;  // transition style kept by a screen change
constexpr uint32_t kMenuPlace = 11;

// Sound id table offsets of the activity codes 30, 31 and 32: opening, close.
struct ActivitySounds {
  uint32_t opening, closing;
};
// The activity code minus this value is the row in the table below, so the rows must stay in code
// order: 31 gives row 1, with 0xE8 for the opening and 0xEC for the close.
constexpr uint32_t kFirstActivity = 30;
constexpr ActivitySounds kActivitySounds[] = {{0xD8, 0xDC}, {0xE8, 0xEC}, {0xE0, 0xE4}};

}  // namespace

int32_t menu_time_slot(const uint8_t* base) { return items::kTimeSlot(const_cast<uint8_t*>(base)); }
int32_t menu_slot_of_day(const uint8_t* base) { return menu_time_slot(base) % 4; }
// Division truncates toward zero: counter 7 gives 7 / 4 + 1 = day 2, while -1 gives day 1, the
// same as counters 0 to 3.
int32_t menu_day(const uint8_t* base) { return menu_time_slot(base) / 4 + 1; }

uint32_t menu_language(const uint8_t* base) { return ui_text::player_language(base); }

uint32_t language_text(const uint8_t* base, uint32_t table) {
  const uint32_t language = menu_language(base);
  return load_u32(base, table + 4 * (language < ui_text::kLanguageColumns ? language : 0));
}

uint32_t girl_name(const uint8_t* base, uint32_t girl) {
  // Only language 0 has names of its own; all other language values share the second table.
  const uint32_t names = menu_language(base) == 0 ? kNamesFirstLanguage : kNamesOtherLanguages;
  return load_u32(base, names + 4 * (girl < kNameEntries ? girl : 0));
}

// Each call writes to the same buffer, so a text formatted earlier is lost with the next one.
void format_into_buffer(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t argument) {
  ctx.r3 = kMenuTextBuffer;
  ctx.r4 = format;
  ctx.r5 = argument;
  sub_82781950(ctx, base);
}

void fill_menu_line(uint8_t* base, uint32_t text, uint8_t style) {
  store_u32(base, kMenuLine, text);
  store_u32(base, kMenuLine + 4, 0xFFFFFFFFu);
  store_u8(base, kMenuLine + 8, style);
}

void clear_dialogue_stack(uint8_t* base) {
  store_u8(base, kDialogueDepth, 0);
  store_u8(base, kDialogueCurrent, 0);
}

void push_line(PPCContext& ctx, uint8_t* base, uint32_t line) {
  ctx.r3 = line;
  sub_824D9588(ctx, base);
}

void push_line_record(PPCContext& ctx, uint8_t* base, uint32_t line) {
  // Both bytes are zeroed before the push, so the new line starts on an empty stack instead of
  // landing on top of earlier entries.
  clear_dialogue_stack(base);
  push_line(ctx, base, line);
}

void push_menu_line(PPCContext& ctx, uint8_t* base, uint32_t text, uint8_t style) {
  // The push receives only the record's address, so the record must be filled first.
  fill_menu_line(base, text, style);
  push_line_record(ctx, base, kMenuLine);
}

void reset_sequence(uint8_t* base) {
  screens::clear_screen_state_counters(screens::screen_state_entry(base, 0));
}

void queue_sequence_state(PPCContext& ctx, uint8_t* base, uint32_t state) {
  ctx.r3 = 0;
  ctx.r4 = state;
  sub_8259E330(ctx, base);
}

void set_sequence_state(PPCContext& ctx, uint8_t* base, uint32_t state) {
  ctx.r3 = 0;
  ctx.r4 = state;
  sub_8259E0B8(ctx, base);
}

// The callback goes into the first free slot. Call this after reset_sequence, which clears the
// callbacks already added.
void add_sequence_wait(uint8_t* base, uint32_t routine, uint32_t argument) {
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  const uint32_t n = s.conditions;
  // A fourth callback is dropped without any sign to the caller.
  if (n >= kWaitSlots) return;
  s.condition[n] = routine;
  s.argument[n] = argument;
  // The count is also the next free index: with two callbacks held, the new one goes to index 2
  // and the count becomes 3.
  s.conditions = static_cast<uint8_t>(n + 1);
}

void enter_menu_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state,
                      uint32_t after_message) {
  ctx.r3 = record;
  ctx.r4 = state;
  ctx.r5 = after_message;
  sub_826DC568(ctx, base);
}

void menu_change_screen(PPCContext& ctx, uint8_t* base, uint32_t screen) {
  auto& m = screens::manager(base);
  // The style is settled before the call that changes the screen; a value of 4 set beforehand
  // survives.
  if (m.history_mode.get() != static_cast<int32_t>(kNoReturnStyle)) m.history_mode = 0;
  ctx.r3 = screen;
  sub_825A15D8(ctx, base);
}

void menu_back_one_screen(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_825A1428(ctx, base);
}

void menu_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  screens::play_menu_sound(ctx, base, offset);
}

void close_menu_popup(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPopupFrames;
  sub_824C54F0(ctx, base);
}

void reset_dialogue_mode(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 3;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = sign_extend(-2);
  sub_826CF340(ctx, base);
}

uint32_t slot_activity_code(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kMenuPlace;
  // The slot can be negative, so its sign is carried through the full register width.
  ctx.r4 = sign_extend(menu_slot_of_day(base));
  ctx.r5 = 0xFF;
  sub_826B8978(ctx, base);
  return guest::r32(ctx.r3);
}

void play_activity_sound(PPCContext& ctx, uint8_t* base, bool closing) {
  // The subtraction is unsigned, so one bound check rejects both sides: code 29 wraps to
  // 0xFFFFFFFF and code 33 gives 3, and neither plays a sound.
  const uint32_t k = slot_activity_code(ctx, base) - kFirstActivity;
  if (k >= std::size(kActivitySounds)) return;
  menu_sound(ctx, base, closing ? kActivitySounds[k].closing : kActivitySounds[k].opening);
}

}  // namespace velra::game::vacation
